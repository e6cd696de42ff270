// The camera image effects' OnRenderImage at 1280 x 720 on Mesa's OpenGL ES
// (LP_NUM_THREADS=0), CPU time per frame with glFinish, beside one plain
// Graphics.Blit of the same size in the same program: the ratio is the
// effect's cost in full-screen-pass equivalents. Goals: BloomOptimized
// within 3, Bloom at high quality (no flares) within 8, BlurOptimized (downsample 1, two iterations) within 2.5,
// ColorCorrectionCurvesSaturation and the lookup cube (the identity) within
// 1.5. And the strip-to-cube
// conversion of a 32^3 strip (ConvertStripToLut, pixels read, cube made and
// uploaded) beside a C++ triple loop of the same index formula over the same
// colours: within 3x. The depth effects beside the same blit: the older
// depth of field without bokeh within 10, the lens blur's disc path at half
// size within 4, GlobalFog within 1.5 and Fisheye within 1.3; and
// QuadMeshBatch.MeshesFor of 20,000 cells (rebuilt each time) beside a C++
// loop filling the same vertex and index arrays: within 3x. The lens and
// grain effects beside the same blit: the vignette with blur within 4,
// fixed tonemapping within 1.5, adaptive tonemapping (256) within 3,
// occlusion (downsampling 2, blur 2) within 5, the filmic grain's quad grid
// within 3, noise and scratches within 1.5.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/ImageEffects/Bloom.h"
#include "Managed/ImageEffects/BloomOptimized.h"
#include "Managed/ImageEffects/BlurOptimized.h"
#include "Managed/ImageEffects/ColorCorrection3DLookupTexture.h"
#include "Managed/ImageEffects/ColorCorrectionCurvesSaturation.h"
#include "Managed/ImageEffects/DepthOfFieldDeprecated.h"
#include "Managed/ImageEffects/DepthOfFieldLensBlurScatterDX11.h"
#include "Managed/ImageEffects/Fisheye.h"
#include "Managed/ImageEffects/GlobalFog.h"
#include "Managed/ImageEffects/NoiseAndGrainFilmic.h"
#include "Managed/ImageEffects/NoiseAndScratches.h"
#include "Managed/ImageEffects/QuadMeshBatch.h"
#include "Managed/ImageEffects/ScreenSpaceAmbientOcclusion.h"
#include "Managed/ImageEffects/Tonemapping.h"
#include "Managed/ImageEffects/VignetteAndChromaticAberration.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"

#include <GLES3/gl3.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace ImageEffects;

// Measures what each image effect costs as a multiple of one plain blit, and two CPU jobs, the
// strip conversion and the grid meshes, against C++ loops. An effect benchmark opens a device, has
// MakeFrame start scripting and build the textures and camera, adds the effect and its shaders,
// and lets EffectVsBlit check and time it. EndFrame must then run before the device goes, because
// the pool, mapper and shader list are shared by all calls in the process. Later benchmarks put
// the same steps behind DepthEffectVsBlit and supply just a setup function.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Each benchmark call makes its own device, so everything a call puts into
// the engine's slots is undone at its end (EndFrame): the temporaries' pool,
// the script mapper and the shaders named in it, the blit materials and the
// cached quad meshes. Kept, they would outlive their device and the next
// call would draw into and from textures that no longer exist there.
RenderBufferPool s_EffectPool;
// Null between calls: EffectShader creates it on demand, EndFrame destroys it, and MakeFrame takes
// a non-null value as a sign that an earlier call was not undone.
ScriptMapper* s_EffectMapper = nullptr;
// Holds the shaders EndFrame has to destroy, including those that failed to load.
std::vector<::Shader*> s_EffectShaders;

// The call's shaders by name, loaded from their descriptions and named in
// the call's script mapper (the plain blit's copy among them).
Shader_o* EffectShader(const char* file, const char* name)
{
    // The first shader of a call creates the mapper. In the effect benchmarks that is the blit's
    // copy shader loaded by MakeFrame, so the effect's own shaders find the mapper in place.
    if (s_EffectMapper == nullptr)
    {
        s_EffectMapper = static_cast<ScriptMapper*>(Object::Produce(
            TypeOf<ScriptMapper>(), TypeOf<ScriptMapper>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        SetGameManager(kScriptMapper, s_EffectMapper);
    }
    auto* shader = static_cast<::Shader*>(
        Object::Produce(TypeOf<::Shader>(), TypeOf<::Shader>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // Recorded before loading, so a shader that fails below is still destroyed by EndFrame.
    s_EffectShaders.push_back(shader);
    if (!ShaderAssetWriter::LoadShaderFromDescription(file, *shader) || !shader->IsSupported())
        return nullptr;
    shader->SetName(name);
    s_EffectMapper->AddShader(PPtr<::Shader>(shader), name);
    // A blit material made before this shader was registered must not be reused, so the next blit
    // has to build its material afresh.
    ClearBlitMaterialCache();
    return static_cast<Shader_o*>(GetOrCreateScriptingWrapper(shader));
}

// The null and zero defaults matter: EndFrame tests them, so it can undo a frame that MakeFrame
// left half built.
struct EffectFrame
{
    RenderTexture_o* source = nullptr;
    RenderTexture_o* destination = nullptr;
    GameObject_o* camera = nullptr;
    uint32_t handles[2] = {};
};

bool MakeFrame(benchmark::State& state, EffectFrame& frame)
{
    // The caller must have a live device by now, since shaders and render textures are created
    // below. A false return comes with the skip message already set, and the caller still owes an
    // EndFrame.
    if (!StartBenchmarkScripting({kImageEffectsAssembly}))
    {
        state.SkipWithError("no scripting runtime");
        return false;
    }
    // What an earlier call left would belong to its device, which is gone.
    if (s_EffectPool.GetFreeCount() != 0 || s_EffectPool.GetTakenCount() != 0 || s_EffectMapper != nullptr)
    {
        state.SkipWithError("an earlier call's temporaries or shaders are still in the engine");
        return false;
    }
    // The temporaries' pool, as the player has one.
    SetRenderBufferManager(&s_EffectPool);
    if (EffectShader(DOROD_BENCH_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders/Hidden-BlitCopy.shader",
                     "Hidden/BlitCopy") == nullptr)
    {
        state.SkipWithError("the copy shader did not build");
        return false;
    }
    // Both textures take identical arguments, so the baseline blit is a one to one copy of 1280 x
    // 720 = 921,600 pixels.
    frame.source = vo::New<RenderTexture_o>(kWidth, kHeight, 0, 7);
    frame.destination = vo::New<RenderTexture_o>(kWidth, kHeight, 0, 7);
    // A strong handle keeps its texture from being collected until EndFrame frees it. Slot 0
    // belongs to the source and slot 1 to the destination.
    frame.handles[0] = vo::GCHandleNew(frame.source, vo::kGCHandleKindStrong);
    frame.handles[1] = vo::GCHandleNew(frame.destination, vo::kGCHandleKindStrong);
    frame.source->Create();
    frame.destination->Create();
    frame.camera = vo::New<GameObject_o>(vo::StringNew("Effect Camera"));
    // The effects are added to this same object later and so find a Camera beside them.
    GameObject_AddComponentOf<Camera_o>(frame.camera);
    return true;
}

// Undoes the call's frame and its engine-wide state while its device lives.
void EndFrame(EffectFrame& frame)
{
    // Runs after success and after a failed MakeFrame alike, hence the null tests. The order goes
    // from users to what they use: the scene objects first, then pooled textures, meshes and blit
    // materials, and the mapper and shaders last.
    if (frame.camera != nullptr)
        Object_o::DestroyImmediate(frame.camera);
    for (RenderTexture_o* texture : {frame.source, frame.destination})
        if (texture != nullptr)
        {
            texture->Release();
            Object_o::DestroyImmediate(texture);
        }
    // Freed after the textures are destroyed, so they stay rooted while the loop above works on
    // them. Zero means the handle was never taken.
    for (uint32_t handle : frame.handles)
        if (handle != 0)
            vo::GCHandleFree(handle);
    // Forgets the pointers and handles just given up, so a second call with the same frame would
    // skip those steps.
    frame = EffectFrame();
    // Brings the free and taken counts back to what the next MakeFrame demands. The engine keeps
    // pointing at the pool, which is static and outlives the call.
    s_EffectPool.Cleanup();
    QuadMeshBatch_o::ReleaseMeshes();
    ClearBlitMaterialCache();
    if (s_EffectMapper != nullptr)
    {
        // The slot is emptied before the mapper is destroyed, so no lookup can reach a dead
        // object.
        SetGameManager(kScriptMapper, nullptr);
        DestroySingleObject(s_EffectMapper);
        s_EffectMapper = nullptr;
    }
    // By now neither the mapper nor the cached blit materials refer to these shaders.
    for (::Shader* shader : s_EffectShaders)
        DestroySingleObject(shader);
    s_EffectShaders.clear();
}

// The effect's frame beside one plain blit.
template <class Effect> void EffectVsBlit(benchmark::State& state, const EffectFrame& frame, Effect* effect)
{
    // Tested after the shaders are assigned. On each early return here the caller still runs
    // EndFrame, so nothing is cleaned up in this function.
    if (effect == nullptr || !effect->get_enabled())
    {
        state.SkipWithError("the effect did not start");
        return;
    }
    auto engineFrame = [&] {
        // Called directly instead of through a camera render, so culling and scene drawing stay
        // out of the measurement.
        effect->OnRenderImage(frame.source, frame.destination);
        // GL calls may return before the drawing is done. Waiting here charges the work to the
        // round that issued it, not to the next round of the other side.
        glFinish();
    };
    auto blitFrame = [&] {
        Graphics_o::Blit(frame.source, frame.destination);
        glFinish();
    };
    // The device's draws of one frame of each (the first also warms up): a
    // side that draws nothing measures nothing.
    GfxDeviceStats& stats = GetGfxDevice()->GetFrameStatsRecord();
    // Zeroes the device's counters, runs one round and reads its draw calls, so the result covers
    // that round alone. It returns a double because benchmark counters hold doubles.
    auto drawsOf = [&stats](auto& round) {
        stats.ResetCounters();
        round();
        return double(stats.GetDrawStats().drawCalls);
    };
    const double engineDraws = drawsOf(engineFrame);
    const double blitDraws = drawsOf(blitFrame);
    // The counts are whole numbers, so comparing a double with 0 is exact.
    if (engineDraws == 0 || blitDraws == 0)
    {
        state.SkipWithError("a frame of the effect or of the blit drew nothing");
        return;
    }
    BenchmarkRatio::Run(state, 1, engineFrame, blitFrame);
    // These come from the single check frames above, not from an average over the timed ones.
    state.counters["engine_draws_per_frame"] = engineDraws;
    state.counters["baseline_draws_per_frame"] = blitDraws;
}

const char* EffectShaderPath(const char* file)
{
    // The returned pointer lies inside this one static string and is good until the next call.
    // Callers hand it straight to EffectShader, which has finished with it before another path is
    // built; two calls among the arguments of one function would overwrite each other.
    static std::string s_Path;
    s_Path = std::string(DOROD_BENCH_SOURCE_ROOT "/Managed/ImageEffects/Shaders/") + file;
    return s_Path.c_str();
}

void BM_BloomOptimizedVsBlit(benchmark::State& state)
{
    // Declared before the frame and alive until the function returns, so each EndFrame below still
    // has a device to release into.
    HeadlessGLESTestDevice gles;
    EffectFrame frame;
    if (gles.Get() == nullptr)
    {
        // Nothing has been built yet, so this exit needs no EndFrame.
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    if (!MakeFrame(state, frame))
    {
        // A failed MakeFrame may already have created the mapper and the copy shader. Left in
        // place, they would make the next call's leftover check fail as well.
        EndFrame(frame);
        return;
    }
    auto* bloom = GameObject_AddComponentOf<BloomOptimized_o>(frame.camera);
    // The component has to exist before its shader field can be set, and the field has to be set
    // before EffectVsBlit draws the first frame.
    bloom->bloomShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-BloomOptimized.shader"),
                                      "Hidden/ImageEffects/BloomOptimized");
    EffectVsBlit(state, frame, bloom);
    EndFrame(frame);
}
// A fixed count stops the library from calling the function again and again to find one. Each such
// call would open a device and load the shaders anew.
BENCHMARK(BM_BloomOptimizedVsBlit)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_BloomHighQualityVsBlit(benchmark::State& state)
{
    HeadlessGLESTestDevice gles;
    EffectFrame frame;
    if (gles.Get() == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    if (!MakeFrame(state, frame))
    {
        EndFrame(frame);
        return;
    }
    auto* bloom = GameObject_AddComponentOf<Bloom_o>(frame.camera);
    // The component is given its four shaders and a quality value; its other settings keep their
    // defaults, and a change of those would change the ratio.
    bloom->compositeShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-BloomComposite.shader"),
                                          "Hidden/ImageEffects/BloomComposite");
    bloom->ghostShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-BloomGhosts.shader"),
                                      "Hidden/ImageEffects/BloomGhosts");
    bloom->flareBlurShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-BloomFlareBlur.shader"),
                                          "Hidden/ImageEffects/BloomFlareBlur");
    bloom->brightPassShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-BloomBrightPass.shader"),
                                           "Hidden/ImageEffects/BloomBrightPass");
    bloom->quality = 1;
    EffectVsBlit(state, frame, bloom);
    EndFrame(frame);
}
BENCHMARK(BM_BloomHighQualityVsBlit)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_BlurOptimizedVsBlit(benchmark::State& state)
{
    HeadlessGLESTestDevice gles;
    EffectFrame frame;
    if (gles.Get() == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    if (!MakeFrame(state, frame))
    {
        EndFrame(frame);
        return;
    }
    auto* blur = GameObject_AddComponentOf<BlurOptimized_o>(frame.camera);
    blur->blurShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-BlurOptimized.shader"),
                                    "Hidden/ImageEffects/BlurOptimized");
    // Downsampling and iteration count decide how many pixels and passes the blur costs, so the
    // goal of 2.5 holds for this pair of values alone.
    blur->downsample = 1;
    blur->blurIterations = 2;
    EffectVsBlit(state, frame, blur);
    EndFrame(frame);
}
BENCHMARK(BM_BlurOptimizedVsBlit)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_ColorCorrectionCurvesVsBlit(benchmark::State& state)
{
    HeadlessGLESTestDevice gles;
    EffectFrame frame;
    if (gles.Get() == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    if (!MakeFrame(state, frame))
    {
        EndFrame(frame);
        return;
    }
    auto* curves = GameObject_AddComponentOf<ColorCorrectionCurvesSaturation_o>(frame.camera);
    // Loaded once and shared by three fields. Three EffectShader calls would create three shaders
    // and register the same name three times.
    Shader_o* shader = EffectShader(EffectShaderPath("Hidden-ImageEffects-ColorCorrectionCurves.shader"),
                                    "Hidden/ImageEffects/ColorCorrectionCurves");
    curves->simpleShader = shader;
    curves->depthShader = shader;
    curves->selectiveShader = shader;
    curves->saturation = 0.5f;
    EffectVsBlit(state, frame, curves);
    EndFrame(frame);
}
BENCHMARK(BM_ColorCorrectionCurvesVsBlit)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_LookupCubeVsBlit(benchmark::State& state)
{
    HeadlessGLESTestDevice gles;
    EffectFrame frame;
    if (gles.Get() == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    if (!MakeFrame(state, frame))
    {
        EndFrame(frame);
        return;
    }
    auto* lut = GameObject_AddComponentOf<ColorCorrection3DLookupTexture_o>(frame.camera);
    // No strip is converted here, so the frame uses the identity cube the effect starts with.
    lut->lutShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-ColorCorrection3DLookup.shader"),
                                  "Hidden/ImageEffects/ColorCorrection3DLookup");
    EffectVsBlit(state, frame, lut);
    EndFrame(frame);
}
BENCHMARK(BM_LookupCubeVsBlit)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_ConvertStripToLutVsTripleLoop(benchmark::State& state)
{
    // The strip is 32 * 32 = 1024 pixels wide and 32 high, 32,768 colours in all, the same number
    // the cube holds.
    constexpr int32_t dim = 32;
    // The cube is uploaded to the device, as in the player.
    HeadlessGLESTestDevice gles;
    if (gles.Get() == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    // Neither render textures nor effect shaders are needed, so this benchmark does without
    // MakeFrame and EndFrame and destroys its own objects at the end.
    if (!StartBenchmarkScripting({kImageEffectsAssembly}))
    {
        state.SkipWithError("no scripting runtime");
        return;
    }
    auto* strip = vo::New<Texture2D_o>(dim * dim, dim, 5, false);
    // Keeps the strip from being collected while the timed rounds use it.
    const uint32_t stripHandle = vo::GCHandleNew(strip, vo::kGCHandleKindStrong);
    GameObject_o* holder = vo::New<GameObject_o>(vo::StringNew("Lookup"));
    GameObject_AddComponentOf<Camera_o>(holder);
    auto* lut = GameObject_AddComponentOf<ColorCorrection3DLookupTexture_o>(holder);
    if (lut == nullptr)
    {
        state.SkipWithError("the lookup effect was not added");
        return;
    }
    // One colour throughout is enough: the loop copies without looking at values, so its cost lies
    // in the order of the memory accesses.
    std::vector<Color_v> old(size_t(dim) * dim * dim, Color_v{0.25f, 0.5f, 0.75f, 1.0f});
    std::vector<Color_v> cube(old.size());
    // Made once, outside the timed round, so that creating the string is not counted as
    // conversion.
    vo::Vo2ZozString* name = vo::StringNew("bench");
    BenchmarkRatio::Run(
        state, 1, [&] { lut->ConvertStripToLut(strip, name); },
        [&] {
            const int64_t d = dim;
            // The strip is a row of 32 tiles. Slice k starts at column k * 32, and j is flipped to
            // row 31 - j. For i = 1, j = 0, k = 2, the loop writes cube[1 + 2 * 1024] = cube[2049]
            // from old[1 + 64 + 31 * 1024] = old[31809].
            for (int64_t i = 0; i < d; ++i)
                for (int64_t j = 0; j < d; ++j)
                    for (int64_t k = 0; k < d; ++k)
                        cube[size_t(i + j * d + k * d * d)] = old[size_t(i + k * d + (d - 1 - j) * d * d)];
            benchmark::DoNotOptimize(cube.data());
        });
    Object_o::DestroyImmediate(holder);
    Object_o::DestroyImmediate(strip);
    // Freed last, so the strip stays rooted until it has been destroyed.
    vo::GCHandleFree(stripHandle);
}
BENCHMARK(BM_ConvertStripToLutVsTripleLoop)->Unit(benchmark::kMicrosecond)->Iterations(50);
} // namespace

// The benchmarks defined below this function run too, because BENCHMARK registers them during
// static initialisation, before main starts. No start-up callback is passed: each benchmark starts
// scripting itself.
int main(int argc, char** argv)
{
    // Mesa reads its thread count when the display opens.
    setenv("LP_NUM_THREADS", "0", 1);
    return RunEngineBenchmarks(argc, argv);
}

// One effect on the frame's camera with its shaders, beside the blit.
template <class Effect, class Setup> void DepthEffectVsBlit(benchmark::State& state, Setup setup)
{
    // Runs the same steps as the benchmarks written out above, with the setup as the part that
    // varies. Effect appears in no argument, so callers have to name it, while Setup is deduced
    // from the lambda.
    HeadlessGLESTestDevice gles;
    EffectFrame frame;
    if (gles.Get() == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    if (!MakeFrame(state, frame))
    {
        EndFrame(frame);
        return;
    }
    auto* effect = GameObject_AddComponentOf<Effect>(frame.camera);
    // Runs between MakeFrame and the first drawn frame: the mapper and device are ready for
    // EffectShader, and what it sets is in place when EffectVsBlit tests the effect.
    setup(effect);
    EffectVsBlit(state, frame, effect);
    EndFrame(frame);
}

void BM_DepthOfFieldDeprecatedVsBlit(benchmark::State& state)
{
    DepthEffectVsBlit<DepthOfFieldDeprecated_o>(state, [](DepthOfFieldDeprecated_o* dof) {
        // Just the two shaders are set, so the path without bokeh is the one the component's
        // defaults select.
        dof->blurShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-DepthOfFieldDeprecatedBlur.shader"),
                                       "Hidden/ImageEffects/DepthOfFieldDeprecatedBlur");
        dof->focusShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-DepthOfFieldDeprecatedFocus.shader"),
                                        "Hidden/ImageEffects/DepthOfFieldDeprecatedFocus");
    });
}
BENCHMARK(BM_DepthOfFieldDeprecatedVsBlit)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_LensBlurDiscHalfVsBlit(benchmark::State& state)
{
    DepthEffectVsBlit<DepthOfFieldLensBlurScatterDX11_o>(state, [](DepthOfFieldLensBlurScatterDX11_o* dof) {
        // The disc path at half size comes from the component's defaults too. Changing those would
        // move this result without a change here.
        dof->dofShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-DepthOfFieldLensBlur.shader"),
                                      "Hidden/ImageEffects/DepthOfFieldLensBlur");
    });
}
BENCHMARK(BM_LensBlurDiscHalfVsBlit)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_GlobalFogVsBlit(benchmark::State& state)
{
    DepthEffectVsBlit<GlobalFog_o>(state, [](GlobalFog_o* fog) {
        // No scene is rendered before the effect, so the figure is the cost of the fog's own
        // drawing, not of producing depth.
        fog->fogShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-GlobalFog.shader"),
                                      "Hidden/ImageEffects/GlobalFog");
    });
}
BENCHMARK(BM_GlobalFogVsBlit)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_FisheyeVsBlit(benchmark::State& state)
{
    DepthEffectVsBlit<Fisheye_o>(state, [](Fisheye_o* fisheye) {
        fisheye->fisheyeShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-Fisheye.shader"),
                                              "Hidden/ImageEffects/Fisheye");
    });
}
BENCHMARK(BM_FisheyeVsBlit)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_QuadMeshBatchVsLoop(benchmark::State& state)
{
    // Opens no GL device of its own and loads no shaders, so there is no frame to undo; releasing
    // the meshes at the end is the whole cleanup.
    if (!StartBenchmarkScripting({kImageEffectsAssembly}))
    {
        state.SkipWithError("no scripting runtime");
        return;
    }
    // 200 * 100 gives the 20,000 cells. With four vertices and six indices each, a round fills
    // 80,000 vertices and 120,000 indices.
    constexpr int32_t width = 200;
    constexpr int32_t height = 100;
    struct Corner
    {
        float x, y;
    };
    struct Position
    {
        float x, y, z;
    };
    // Kept outside the timed lambda so that later rounds reuse the memory. The second batch
    // overwrites the first, so after a round they hold the last batch.
    std::vector<Position> positions;
    std::vector<Corner> corners;
    std::vector<Corner> places;
    std::vector<int32_t> indices;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // MeshesFor caches its result. Without this release, the rounds after the first would
            // time a lookup instead of a build.
            QuadMeshBatch_o::ReleaseMeshes();
            benchmark::DoNotOptimize(QuadMeshBatch_o::MeshesFor(width, height));
        },
        [&] {
            // The same arrays for the same two meshes, filled in plain C++.
            const int32_t cells = width * height;
            for (int32_t first = 0; first < cells; first += kQuadBatchCells)
            {
                // The last batch takes what is left over. If a batch held 16,000 cells, the two
                // would get 16,000 and 4,000.
                const int32_t count = std::min(kQuadBatchCells, cells - first);
                // Assign writes zeros over the whole array before the loop fills it, so each round
                // touches this memory twice.
                positions.assign(size_t(count) * 4, Position{});
                corners.assign(size_t(count) * 4, Corner{});
                places.assign(size_t(count) * 4, Corner{});
                indices.assign(size_t(count) * 6, 0);
                static const Corner kCorners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
                // The two triangles of a cell share the edge from corner 1 to corner 2.
                static const int32_t kIndices[6] = {0, 1, 2, 1, 2, 3};
                for (int32_t k = 0; k < count; ++k)
                {
                    // n counts cells over the whole grid and places the cell, while k counts
                    // within the batch and addresses the arrays. Indices use k, so they start at 0
                    // again in the second mesh.
                    const int32_t n = first + k;
                    // The remainder gives the column and the integer division the row. Cell 250 is
                    // column 50 of row 1, so x = 50 / 200 = 0.25 and y = 1 / 100 = 0.01.
                    const float x = float(n % width) / float(width);
                    const float y = float(n / width) / float(height);
                    for (int c = 0; c < 4; ++c)
                    {
                        // Maps 0..1 to -1..1, so cell 250 lands at (-0.5, -0.98). All four
                        // vertices of a cell get this same position and differ just in their
                        // corner value.
                        positions[size_t(k * 4 + c)] = Position{2 * x - 1, 2 * y - 1, 1};
                        corners[size_t(k * 4 + c)] = kCorners[c];
                        places[size_t(k * 4 + c)] = Corner{x, y};
                    }
                    for (int i = 0; i < 6; ++i)
                        indices[size_t(k * 6 + i)] = 4 * k + kIndices[i];
                }
                benchmark::DoNotOptimize(positions.data());
                benchmark::DoNotOptimize(indices.data());
            }
        });
    // The cache would otherwise keep the last round's meshes after the benchmark ends.
    QuadMeshBatch_o::ReleaseMeshes();
}
BENCHMARK(BM_QuadMeshBatchVsLoop)->Unit(benchmark::kMicrosecond)->Iterations(20);

// A 64 x 64 tiling texture for the grain effects.
Texture2D_o* GrainBenchTexture()
{
    auto* texture = vo::New<Texture2D_o>(64, 64);
    vo::GCHandleNew(texture, vo::kGCHandleKindStrong);
    // No pixels are written first, as the cost matters here and not the look. The call's device
    // must be alive, which holds because the setup lambdas run inside DepthEffectVsBlit.
    texture->Apply();
    return texture;
}

void BM_VignetteWithBlurVsBlit(benchmark::State& state)
{
    DepthEffectVsBlit<VignetteAndChromaticAberration_o>(state, [](VignetteAndChromaticAberration_o* v) {
        v->vignetteShader =
            EffectShader(EffectShaderPath("Hidden-ImageEffects-Vignette.shader"), "Hidden/ImageEffects/Vignette");
        v->separableBlurShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-SeparableBlur.shader"),
                                              "Hidden/ImageEffects/SeparableBlur");
        v->aberrationShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-ChromaticAberration.shader"),
                                           "Hidden/ImageEffects/ChromaticAberration");
        // A value above 0 puts the separable blur into the measured frame, which is the case the
        // goal of 4 is stated for.
        v->vignetteBlur = 0.5f;
        v->aberrationMode = 1;
    });
}
BENCHMARK(BM_VignetteWithBlurVsBlit)->Unit(benchmark::kMicrosecond)->Iterations(20);

// The operator is a template argument because a registered benchmark function takes just the
// state. As a compile-time constant, it can also be used in the lambda without a capture.
template <int Operator> void BM_TonemappingVsBlit(benchmark::State& state)
{
    DepthEffectVsBlit<Tonemapping_o>(state, [](Tonemapping_o* t) {
        t->tonemapShader =
            EffectShader(EffectShaderPath("Hidden-ImageEffects-Tonemapping.shader"), "Hidden/ImageEffects/Tonemapping");
        t->tonemapperType = Operator;
        // Set for both instances so they differ in the operator alone; the 256 in the second one's
        // name is this value.
        t->adaptiveTextureSize = 256;
    });
}
// Name replaces the template form in the report, so the two instances can be told apart by what
// they measure.
BENCHMARK(BM_TonemappingVsBlit<3>)->Name("BM_TonemappingFixedVsBlit")->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_TonemappingVsBlit<6>)
    ->Name("BM_TonemappingAdaptive256VsBlit")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20);

void BM_AmbientOcclusionVsBlit(benchmark::State& state)
{
    DepthEffectVsBlit<ScreenSpaceAmbientOcclusion_o>(state, [](ScreenSpaceAmbientOcclusion_o* ssao) {
        ssao->occlusionShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-AmbientOcclusion.shader"),
                                             "Hidden/ImageEffects/AmbientOcclusion");
        ssao->occlusionNoise = GrainBenchTexture();
        // The goal of 5 is stated for these two values; both change the amount of work in a frame.
        ssao->occlusionDownsampling = 2;
        ssao->occlusionBlur = 2;
        // Called by hand because no player loop runs here to do it. It comes after the shader,
        // noise and settings so that it sees them.
        ssao->Start();
    });
}
BENCHMARK(BM_AmbientOcclusionVsBlit)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_FilmicGrainGridVsBlit(benchmark::State& state)
{
    DepthEffectVsBlit<NoiseAndGrainFilmic_o>(state, [](NoiseAndGrainFilmic_o* grain) {
        grain->grainShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-NoiseAndGrain.shader"),
                                          "Hidden/ImageEffects/NoiseAndGrain");
        // Without a noise texture the grain would have nothing to sample. The rest, the quad grid
        // included, is left at the component's defaults.
        grain->noiseTexture = GrainBenchTexture();
    });
}
BENCHMARK(BM_FilmicGrainGridVsBlit)->Unit(benchmark::kMicrosecond)->Iterations(20);

void BM_NoiseAndScratchesVsBlit(benchmark::State& state)
{
    DepthEffectVsBlit<NoiseAndScratches_o>(state, [](NoiseAndScratches_o* noise) {
        // Both shaders are supplied, and which of them draws is left to the component's default
        // settings.
        noise->monoShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-NoiseAndScratchesMono.shader"),
                                         "Hidden/ImageEffects/NoiseAndScratchesMono");
        noise->colorShader = EffectShader(EffectShaderPath("Hidden-ImageEffects-NoiseAndScratchesColor.shader"),
                                          "Hidden/ImageEffects/NoiseAndScratchesColor");
        // Two calls give two separate textures, so grain and scratches do not share one object.
        noise->grainTexture = GrainBenchTexture();
        noise->scratchTexture = GrainBenchTexture();
    });
}
BENCHMARK(BM_NoiseAndScratchesVsBlit)->Unit(benchmark::kMicrosecond)->Iterations(20);
