// A full-target BlitWithMaterial on Mesa's OpenGL ES (a texture through the
// built-in "Hidden/BlitCopy" into a render texture of its size, 16 x 16 where
// the CPU's part shows and 256 x 256 where the rasterising outweighs it),
// CPU time per blit, beside the same quad drawn through the device's dynamic
// vertex buffer with the material's pass applied directly: the same target,
// matrices and main texture, no state saved or restored. Each round ends
// with glFinish on both sides, so Mesa's rasterising (on the drawing thread,
// LP_NUM_THREADS=0) is counted alike. Goal: ratio at most 1.5.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <GLES3/gl3.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

constexpr int kBlits = 100;

template<class T>
T* Produce()
{
    return static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

void BM_BlitWithMaterial_GLES(benchmark::State& state)
{
    const int kSize = int(state.range(0));
    HeadlessGLESTestDevice gles;
    GfxDeviceGLES* device = gles.Get();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }

    Shader* shader = Produce<Shader>();
    ScriptMapper* mapper = Produce<ScriptMapper>();
    if (!ShaderAssetWriter::LoadShaderFromDescription(
            DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Hidden-BlitCopy.shader", *shader) ||
        !shader->IsSupported() || !mapper->AddShader(PPtr<Shader>(shader), "Hidden/BlitCopy"))
    {
        state.SkipWithError("the copy shader did not build");
        return;
    }
    SetGameManager(kScriptMapper, mapper);
    ClearBlitMaterialCache();
    Material* material = GetBlitMaterial(kBlitMaterialCopy);

    Texture2D* source = Produce<Texture2D>();
    source->InitTexture(kSize, kSize, kTexFormatRGBA32, 0);
    std::memset(source->GetImageDataForWriting()->GetImageData(), 0x80, size_t(kSize) * kSize * 4);
    source->Apply(false, false);
    RenderTexture* destination = Produce<RenderTexture>();
    destination->SetWidth(kSize);
    destination->SetHeight(kSize);
    destination->SetColorFormat(kRTFormatARGB32);
    destination->SetDepthFormat(0);
    destination->Create();

    GlobalShaderState context(kMemShader);
    const float scale[2] = {1.0f, 1.0f};
    const float offset[2] = {0.0f, 0.0f};

    // The baseline's fixed parts: the quad's layout and the sheet with the
    // source as main texture.
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelPosition] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kVertexFormatFloat, 2};
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    const uint32_t chunkChannels = (1u << kShaderChannelPosition) | (1u << kShaderChannelTexCoord0);
    constexpr uint32_t kStride = 20;
    const float quad[4][5] = {{0, 0, 0.1f, 0, 0}, {0, 1, 0.1f, 0, 1}, {1, 1, 0.1f, 1, 1}, {1, 0, 0.1f, 1, 0}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    ShaderTextureSource sourceInfo;
    source->FillShaderTextureSource(sourceInfo);
    ShaderPropertySheet sheet(kMemTempAlloc);
    sheet.SetTextureWithScaleOffset(TexturePropertyName(ShaderLab_Property("_MainTex").index), &sourceInfo, scale,
                                    offset);
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);

    // A blit a frame on both sides: the dynamic buffer starts each one anew,
    // as it does when a game blits a few times a frame.
    uint32_t frame = 0;
    BenchmarkRatio::Run(
        state, kBlits,
        [&] {
            for (int i = 0; i < kBlits; ++i)
            {
                BlitWithMaterial(context, source, destination, 0, material, -1, kBlitBindDestination, -1, scale,
                                 offset);
                device->NewDynamicVBOFrame(frame++);
            }
            glFinish();
        },
        [&] {
            for (int i = 0; i < kBlits; ++i)
            {
                RenderTexture::SetActive(destination, 0, -1, 0, 0);
                device->SetProjectionMatrix(ortho);
                device->SetViewMatrix(Matrix4x4f::identity);
                device->SetWorldMatrix(Matrix4x4f::identity);
                const int channels = ApplyBlitPass(*material, 0, context);
                device->ApplyShaderProperties(sheet);
                DynamicVBO& vbo = device->GetDynamicVBO();
                DynamicVBO::ChunkHandle handle;
                if (!vbo.GetChunk(kStride, 4, 6, kPrimitiveTriangles, &handle))
                    continue;
                std::memcpy(handle.vertexData, quad, sizeof(quad));
                std::memcpy(handle.indexData, indices, sizeof(indices));
                vbo.ReleaseChunk(handle, 4, 6);
                vbo.DrawChunk(handle, uint32_t(channels), chunkChannels, declaration);
                device->NewDynamicVBOFrame(frame++);
            }
            glFinish();
        });

    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    SetGameManager(kScriptMapper, nullptr);
    ClearBlitMaterialCache();
    DestroySingleObject(mapper);
    DestroySingleObject(destination);
    DestroySingleObject(source);
    DestroySingleObject(shader);
}
} // namespace

BENCHMARK(BM_BlitWithMaterial_GLES)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond)->Iterations(20);

int main(int argc, char** argv)
{
    // Mesa reads its thread count when the display opens.
    setenv("LP_NUM_THREADS", "0", 1);
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
