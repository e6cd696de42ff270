/*
 * Measures what the render state cache costs per draw, once when every state changes and once when
 * none does, against plain GL calls with the same effect. Setup makes one context and one call
 * wrapper that both benchmarks share, while each benchmark builds its own cache over them. The
 * baselines call GL directly, behind the cache's back, so each benchmark resets the device state
 * before it starts and after it ends. The changing case also counts the engine's GL calls first,
 * to show that the two sides do comparable work.
 */
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
EAGLContext* s_RenderStateBenchContext = nullptr;
CallWrapperGLES* s_RenderStateBenchWrapper = nullptr;

// Must stay even for the changing case: a round then ends on set 1 and the next starts on set 0,
// so the first draw changes state as well. With 999 draws a round would end on set 0 and the next
// one would begin with a draw that changes nothing.
const int kRenderStateDrawsPerRound = 1000;

// Two sets of states a draw alternates between: alpha against additive
// blending, less-equal against greater depth tests, back against front
// culling.
struct RenderStateBenchStates
{
    const DeviceBlendState* blend[2];
    const DeviceDepthState* depth[2];
    const DeviceRasterState* raster[2];
};

// Set 0 relies on the default depth and raster descriptions, and set 1 changes one property of
// each. Both have to match the values the baselines pass to GL, or the two sides stop doing the
// same work. The pointers come from this cache and are meant to be bound through it.
RenderStateBenchStates MakeRenderStateBenchStates(RenderStateCacheGLES& cache)
{
    RenderStateBenchStates states;
    GfxBlendState alpha;
    alpha.srcBlend = alpha.srcBlendAlpha = 5;
    alpha.dstBlend = alpha.dstBlendAlpha = 10;
    GfxBlendState additive = alpha;
    additive.dstBlend = additive.dstBlendAlpha = 1;
    states.blend[0] = cache.CreateBlendState(alpha);
    states.blend[1] = cache.CreateBlendState(additive);
    GfxDepthState lessEqual;
    GfxDepthState greater;
    greater.depthFunc = 5;
    states.depth[0] = cache.CreateDepthState(lessEqual);
    states.depth[1] = cache.CreateDepthState(greater);
    GfxRasterState back;
    GfxRasterState front;
    front.cullMode = 1;
    states.raster[0] = cache.CreateRasterState(back);
    states.raster[1] = cache.CreateRasterState(front);
    return states;
}

// A change of blend, depth and raster state every draw: through the cache,
// against the GL calls a hand-written renderer would make for the same
// changes.
void BM_ChangedStatesPerDraw(benchmark::State& state)
{
    CallWrapperGLES& api = *s_RenderStateBenchWrapper;
    const uint64_t context = api.GetCurrentContextId();
    DirectFramebufferBindingGLES framebuffer(api);
    LocalTextureRecordsGLES textures(api);
    RenderStateCacheGLES cache(api, framebuffer, textures);
    // The cache is new, while the context may still hold state from a benchmark that ran before.
    cache.ResetDeviceStateAll({{0, context}, {0, context}});
    const RenderStateBenchStates states = MakeRenderStateBenchStates(cache);
    // The baseline sets only factors, depth function and face, so blending and culling are
    // switched on once here, outside the timed part.
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    // Used for both the counted and the timed rounds, so the count describes exactly the code that
    // is measured.
    auto engineRound = [&cache, &states] {
        for (int i = 0; i < kRenderStateDrawsPerRound; ++i)
        {
            const int k = i & 1;
            cache.SetBlendState(states.blend[k]);
            cache.SetDepthState(states.depth[k]);
            cache.SetRasterState(states.raster[k]);
        }
    };
    // The cache must make at least the hand-written frame's three GL calls a
    // draw (blend function, depth function, culled face), or the comparison
    // measures less work on its side.
    {
        // A copy, kept so that the wrapper can be given its own functions back after the counting.
        const FunctionTableGLES real = api.gl;
        CountingFunctionTableGLES counting(real);
        // This round is not counted: it takes the cache past its first binds, so the count shows
        // only the steady alternation.
        engineRound();
        api.SetFunctionTable(counting.Table());
        engineRound();
        // Restored before the early return and before the timing, so counting is never timed and
        // the wrapper does not keep using a table that ends with this block.
        api.SetFunctionTable(real);
        // Three calls in each of 1000 draws give 3000 / 1000 = 3.0, the least that is accepted.
        const double perDraw = double(counting.Total()) / kRenderStateDrawsPerRound;
        state.counters["engine_gl_calls_per_draw"] = perDraw;
        if (perDraw < 3.0)
        {
            state.SkipWithError("the cache made fewer GL calls than the hand-written state changes");
            return;
        }
    }
    BenchmarkRatio::Run(
        state, kRenderStateDrawsPerRound, engineRound,
        [] {
            for (int i = 0; i < kRenderStateDrawsPerRound; ++i)
            {
                // Alternates in step with the engine round and also ends on set 1, so GL holds the
                // same blend factors, depth function and face whichever side ran last.
                const int k = i & 1;
                glBlendFuncSeparate(GL_SRC_ALPHA, k != 0 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA,
                                    k != 0 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
                glDepthFunc(k != 0 ? GL_GREATER : GL_LEQUAL);
                glCullFace(k != 0 ? GL_FRONT : GL_BACK);
            }
        });
    cache.ResetDeviceStateAll({{0, context}, {0, context}});
}
BENCHMARK(BM_ChangedStatesPerDraw);

// The same states bound again every draw: through the cache (no GL call),
// against setting every value of them unconditionally.
void BM_UnchangedStatesPerDraw(benchmark::State& state)
{
    CallWrapperGLES& api = *s_RenderStateBenchWrapper;
    const uint64_t context = api.GetCurrentContextId();
    DirectFramebufferBindingGLES framebuffer(api);
    LocalTextureRecordsGLES textures(api);
    RenderStateCacheGLES cache(api, framebuffer, textures);
    cache.ResetDeviceStateAll({{0, context}, {0, context}});
    const RenderStateBenchStates states = MakeRenderStateBenchStates(cache);
    BenchmarkRatio::Run(
        state, kRenderStateDrawsPerRound,
        [&cache, &states] {
            for (int i = 0; i < kRenderStateDrawsPerRound; ++i)
            {
                // Only the first draw can find a different state bound; after that the same three
                // pointers come in again.
                cache.SetBlendState(states.blend[0]);
                cache.SetDepthState(states.depth[0]);
                cache.SetRasterState(states.raster[0]);
            }
        },
        [] {
            for (int i = 0; i < kRenderStateDrawsPerRound; ++i)
            {
                // Eleven GL calls a draw. They set the values of set 0, so what the cache believes
                // to be bound remains true although it does not see these calls.
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
                glDepthFunc(GL_LEQUAL);
                glDepthMask(GL_TRUE);
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                glPolygonOffset(0.0f, 0.0f);
                glDisable(GL_POLYGON_OFFSET_FILL);
            }
        });
    cache.ResetDeviceStateAll({{0, context}, {0, context}});
}
BENCHMARK(BM_UnchangedStatesPerDraw);

void SetUpRenderStateBenchContext()
{
    // Set before the context exists, because llvmpipe reads it at startup; 0 makes it rasterize on
    // the calling thread.
    setenv("LP_NUM_THREADS", "0", 1);
    s_RenderStateBenchContext = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    // The context must be current as well as created, since the wrapper and the baselines call GL
    // on whatever context is current.
    if (s_RenderStateBenchContext == nullptr || !EAGLContext::SetCurrentContext(s_RenderStateBenchContext))
    {
        std::fprintf(stderr, "no OpenGL ES context\n");
        std::exit(1);
    }
    s_RenderStateBenchWrapper = new CallWrapperGLES();
    int level = kContextLevelES30;
    s_RenderStateBenchWrapper->Init(s_RenderStateBenchContext, level);
}

void TearDownRenderStateBenchContext()
{
    // The wrapper goes first, while its context is still current; the context is then unbound
    // before it is destroyed.
    delete s_RenderStateBenchWrapper;
    s_RenderStateBenchWrapper = nullptr;
    EAGLContext::SetCurrentContext(nullptr);
    EAGLContext::Destroy(s_RenderStateBenchContext);
    s_RenderStateBenchContext = nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, SetUpRenderStateBenchContext, TearDownRenderStateBenchContext);
}
