// 1,000 DrawGUITexture calls, half of them nine-sliced, on the null device,
// against writing the same quads into chunks of their own with the same pass
// applied directly (goal: ratio at most 1.5).
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Graphics/GUITexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
constexpr int kGUIBenchDraws = 1000;

int GUIBenchPass(Material&, int, GlobalShaderState&)
{
    return 0x0D;
}

Shader* MakeGUIBenchShader()
{
    SerializedSubShader sub;
    SerializedPass pass;
    pass.m_Type = kPassTypeNormal;
    pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
    pass.m_Programs[kProgramSlotVertex].m_SubPrograms.resize(1);
    pass.m_Programs[kProgramSlotFragment].m_SubPrograms.resize(1);
    sub.m_Passes.push_back(pass);
    Shader* shader =
        static_cast<Shader*>(Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemShader, kCreateObjectDefault));
    shader->GetParsedForm()->m_Name = "Bench/GUI";
    shader->GetParsedForm()->m_SubShaders.push_back(sub);
    SerializedProperty texture;
    texture.m_Name = "_MainTex";
    texture.m_Type = kSerializedPropertyTexture;
    texture.m_DefTexture.m_DefaultName = "white";
    texture.m_DefTexture.m_TexDim = 2;
    shader->GetParsedForm()->m_PropInfo.m_Props.push_back(texture);
    shader->SetShaderIsBaked(true);
    shader->EnsureRuntimeForm();
    return shader;
}

void BM_DrawGUITextureAgainstDirectQuads(benchmark::State& state)
{
    StartEngineClassesForTests();
    GfxDeviceNull device;
    SetGfxDevice(&device);
    SetGUITexturePassApplyFunc(&GUIBenchPass);
    Shader* shader = MakeGUIBenchShader();
    Material* material = Material::CreateMaterial(shader, 0);
    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(16, 16, kTexFormatRGBA32, 0);
    const ColorRGBA32 white(255, 255, 255, 255);
    GlobalShaderState& context = GetGlobalShaderState();
    DynamicVBO& vbo = device.GetDynamicVBO();
    MeshVertexFormat* format = gVertexFormatPositionColorUV.GetVertexFormat();
    uint32_t frame = 0;

    BenchmarkRatio::Run(
        state, kGUIBenchDraws,
        [&] {
            for (int i = 0; i < kGUIBenchDraws; ++i)
            {
                const Rectf rect(float(i % 40) * 10.0f, float(i / 40) * 10.0f, 9.5f, 9.5f);
                if (i % 2 == 0)
                    DrawGUITexture(rect, texture, white, material, 0);
                else
                    DrawGUITexture(rect, texture, 2, 2, 2, 2, white, material, 1.0f, 0);
            }
            vbo.NewFrame(frame++);
        },
        [&] {
            for (int i = 0; i < kGUIBenchDraws; ++i)
            {
                const Rectf rect(float(i % 40) * 10.0f, float(i / 40) * 10.0f, 9.5f, 9.5f);
                GUITextureGeometry geometry;
                BuildGUITextureGeometry(rect, Rectf(0, 0, 1, 1), i % 2 ? 2 : 0, i % 2 ? 2 : 0, i % 2 ? 2 : 0,
                                        i % 2 ? 2 : 0, white, 1.0f, 1.0f, 1.0f, 1.0f / 16, 1.0f / 16, geometry);
                DynamicVBO::ChunkHandle chunk;
                if (!vbo.GetChunk(sizeof(GUITextureVertex), uint32_t(geometry.vertexCount),
                                  uint32_t(geometry.indexCount), kPrimitiveTriangles, &chunk))
                    continue;
                std::memcpy(chunk.vertexData, geometry.vertices, sizeof(GUITextureVertex) * size_t(geometry.vertexCount));
                std::memcpy(chunk.indexData, geometry.indices, sizeof(uint16_t) * size_t(geometry.indexCount));
                vbo.ReleaseChunk(chunk, uint32_t(geometry.vertexCount), uint32_t(geometry.indexCount));
                const int channels = GUIBenchPass(*material, 0, context);
                vbo.DrawChunk(chunk, uint32_t(channels), gVertexFormatPositionColorUV.GetChannelMask(),
                              format != nullptr ? format->GetVertexDeclaration(uint32_t(channels), nullptr, false)
                                                : nullptr);
            }
            vbo.NewFrame(frame++);
        });

    SetGUITexturePassApplyFunc(nullptr);
    ClearGUITextureMaterials();
    DestroySingleObject(texture);
    DestroySingleObject(material);
    DestroySingleObject(shader);
    SetGfxDevice(nullptr);
}
} // namespace

BENCHMARK(BM_DrawGUITextureAgainstDirectQuads)->Unit(benchmark::kMicrosecond);

DOROD_ENGINE_BENCHMARK_MAIN()
