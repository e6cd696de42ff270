// A canvas frame on Mesa's OpenGL ES beside a naive per-element draw list:
// 5,000 image elements over 10 overlay canvases, every element's colour
// changed each frame, so the frame runs the renderer sync, the batch and
// geometry jobs and the overlay draws; the baseline writes the same
// elements' vertices itself and draws each element with its own draw on the
// same device and material (its default white texture, the elements' own
// texture being white too) through one buffer rewritten per element. Both rounds end with glFinish. CPU time
// per element, and the draws of one frame of each (draws_engine,
// draws_baseline). Goals: at least 10x fewer draws and less CPU time.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGeometryJobs.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/RectTransform.h"

#include <GLES3/gl3.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int kCanvasGLBenchCanvases = 10;
constexpr int kCanvasGLBenchElementsPerCanvas = 500;
constexpr int kCanvasGLBenchSize = 256;
// The quad of every element, 16 x 16 units around its pivot.
constexpr float kCanvasGLBenchHalfQuad = 8.0f;

template<class T>
T* CanvasGLBenchProduce()
{
    return static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

GameObject* CanvasGLBenchObject(GameObject* parent, const Vector2f& position)
{
    GameObject* go = CanvasGLBenchProduce<GameObject>();
    auto* rect = CanvasGLBenchProduce<UI::RectTransform>();
    go->AddComponentInternal(rect);
    if (parent != nullptr)
        rect->SetParent(parent->QueryTransform(), 0);
    rect->SetAnchoredPosition(position);
    go->Activate();
    return go;
}

Mesh* CanvasGLBenchQuad()
{
    Mesh* mesh = CanvasGLBenchProduce<Mesh>();
    mesh->Reset();
    mesh->AwakeAfterLoad(4);
    const float h = kCanvasGLBenchHalfQuad;
    const Vector3f positions[4] = {{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}};
    const ColorRGBA32 white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                  {255, 255, 255, 255}};
    const float uvs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetColors32(white, 4);
    mesh->SetUVs(0, uvs, 2, 4);
    mesh->SetIndices(0, indices, 6, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

// The baseline's vertex: what the canvas writes without extra channels.
struct CanvasGLBenchVertex
{
    Vector3f position;
    ColorRGBA32 colour;
    Vector2f uv;
};
static_assert(sizeof(CanvasGLBenchVertex) == 24, "the canvas' vertex without additional channels");

void BM_CanvasFrameVsPerElementDraws_GLES(benchmark::State& state)
{
    HeadlessGLESTestDevice gles(kCanvasGLBenchSize, kCanvasGLBenchSize);
    GfxDeviceGLES* device = gles.Get();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    ScreenManagerIPhone screen(kCanvasGLBenchSize, kCanvasGLBenchSize);
    SetScreenManager(&screen);
    InitializeJobSystem(2);
    Shader* shader = CanvasGLBenchProduce<Shader>();
    if (!ShaderAssetWriter::LoadShaderFromDescription(DOROD_UI_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/UI-Default.shader",
                                                      *shader) ||
        !shader->IsSupported())
    {
        state.SkipWithError("the UI shader did not build");
        return;
    }
    Material* material = Material::CreateMaterial(shader, 0);
    Texture2D* white = CanvasGLBenchProduce<Texture2D>();
    const ColorRGBA32 texels[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                   {255, 255, 255, 255}};
    white->InitTexture(2, 2, kTexFormatRGBA32, 0);
    white->SetPixels32(0, texels, 4);
    white->Apply(false, false);
    Mesh* quad = CanvasGLBenchQuad();

    // Elements at seeded random places, a third of them overlapping others.
    std::mt19937 rng(5000);
    std::uniform_real_distribution<float> place(-kCanvasGLBenchSize / 2.0f + 8, kCanvasGLBenchSize / 2.0f - 8);
    std::vector<GameObject*> roots;
    std::vector<UI::CanvasRenderer*> renderers;
    std::vector<Vector2f> centres;
    for (int c = 0; c < kCanvasGLBenchCanvases; ++c)
    {
        GameObject* root = CanvasGLBenchObject(nullptr, Vector2f(0, 0));
        UI::Canvas* canvas = AddComponent<UI::Canvas>(*root);
        canvas->SetRenderMode(UI::kScreenSpaceOverlay);
        canvas->SetSortingOrder(int16_t(c));
        roots.push_back(root);
        for (int e = 0; e < kCanvasGLBenchElementsPerCanvas; ++e)
        {
            const Vector2f centre(place(rng), place(rng));
            UI::CanvasRenderer* renderer = AddComponent<UI::CanvasRenderer>(*CanvasGLBenchObject(root, centre));
            renderer->SetMesh(quad);
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(material, 0);
            renderer->SetTexture(white);
            renderers.push_back(renderer);
            centres.push_back(centre);
        }
    }
    UI::CanvasManager& manager = UI::GetCanvasManager();
    manager.SortCanvases();

    // The baseline's buffers: one quad's vertices rewritten per element.
    GfxBufferDesc vertexDesc;
    vertexDesc.size = 4 * sizeof(CanvasGLBenchVertex);
    vertexDesc.mode = kGfxBufferModeDynamic;
    vertexDesc.stride = sizeof(CanvasGLBenchVertex);
    GfxBuffer* vertexBuffer = device->CreateBuffer(vertexDesc);
    GfxBufferDesc indexDesc;
    indexDesc.size = 6 * sizeof(uint16_t);
    indexDesc.target = kGfxBufferTargetIndex;
    indexDesc.stride = sizeof(uint16_t);
    GfxBuffer* indexBuffer = device->CreateBuffer(indexDesc);
    const uint16_t quadIndices[6] = {0, 1, 2, 0, 2, 3};
    device->UpdateBuffer(indexBuffer, quadIndices, sizeof(quadIndices));
    VertexDeclaration* declaration = device->GetVertexDeclaration(BuildCanvasVertexLayout(0));
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, float(kCanvasGLBenchSize), 0.0f, float(kCanvasGLBenchSize), -1000.0f, 1000.0f);

    int frame = 0;
    auto colourOf = [&frame](size_t i) {
        return ColorRGBAf(float((i + size_t(frame)) % 7) / 6.0f, 0.5f, 1.0f, 1.0f);
    };
    auto engineFrame = [&] {
        ++frame;
        for (size_t i = 0; i < renderers.size(); ++i)
            renderers[i]->SetColor(colourOf(i));
        manager.UpdateCanvasRectTransforms();
        manager.WillRenderCanvases();
        manager.DrawOverlays(0);
        glFinish();
    };
    auto baselineFrame = [&] {
        ++frame;
        device->SetViewport(RectInt{0, 0, kCanvasGLBenchSize, kCanvasGLBenchSize});
        device->SetProjectionMatrix(ortho);
        device->SetViewMatrix(Matrix4x4f::identity);
        device->SetWorldMatrix(Matrix4x4f::identity);
        material->SetPass(0, GetGlobalShaderState());
        VertexStreamSource stream;
        stream.buffer = vertexBuffer;
        stream.stride = sizeof(CanvasGLBenchVertex);
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangles;
        range.indexCount = 6;
        range.vertexCount = 4;
        const float h = kCanvasGLBenchHalfQuad;
        const float cx = kCanvasGLBenchSize / 2.0f, cy = kCanvasGLBenchSize / 2.0f;
        for (size_t i = 0; i < centres.size(); ++i)
        {
            const ColorRGBAf c = colourOf(i);
            const ColorRGBA32 colour(uint8_t(c.r * 255.0f + 0.5f), uint8_t(c.g * 255.0f + 0.5f),
                                     uint8_t(c.b * 255.0f + 0.5f), 255);
            const float x = cx + centres[i].x, y = cy + centres[i].y;
            const CanvasGLBenchVertex vertices[4] = {{{x - h, y - h, 0}, colour, {0, 0}},
                                                     {{x - h, y + h, 0}, colour, {0, 1}},
                                                     {{x + h, y + h, 0}, colour, {1, 1}},
                                                     {{x + h, y - h, 0}, colour, {1, 0}}};
            device->UpdateBuffer(vertexBuffer, vertices, sizeof(vertices));
            device->DrawBuffers(indexBuffer, &stream, 1, &range, 1, declaration);
        }
        glFinish();
    };

    // One frame of each to count its draws.
    auto drawsOf = [device](auto& round) {
        device->GetFrameStatsRecord().ResetCounters();
        round();
        return double(device->GetFrameStatsRecord().GetDrawStats().drawCalls);
    };
    const double engineDraws = drawsOf(engineFrame);
    const double baselineDraws = drawsOf(baselineFrame);
    BenchmarkRatio::Run(state, int64_t(renderers.size()), engineFrame, baselineFrame);
    state.counters["draws_engine"] = engineDraws;
    state.counters["draws_baseline"] = baselineDraws;

    device->DeleteBuffer(vertexBuffer);
    device->DeleteBuffer(indexBuffer);
    for (GameObject* root : roots)
        DestroyGameObjectHierarchy(root);
    DestroyObjectHighLevel(quad);
    DestroyObjectHighLevel(white);
    DestroyObjectHighLevel(material);
    DestroyObjectHighLevel(shader);
    DestroyJobSystem();
    SetScreenManager(nullptr);
}
} // namespace

BENCHMARK(BM_CanvasFrameVsPerElementDraws_GLES)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
