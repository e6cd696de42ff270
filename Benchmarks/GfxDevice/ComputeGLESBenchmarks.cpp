/*
 * Measures what the engine's compute object adds to an empty compute dispatch by timing it against
 * the bare GL call. The set-up function makes a context current and fills the file-scope pointers,
 * the benchmark borrows the wrapper from them, and the tear-down releases them in reverse; main
 * hands both functions to the shared runner. The set-up has to run first, because the benchmark
 * dereferences the wrapper without testing it.
 */
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/opengles/StateCacheGLES.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
EAGLContext* s_ComputeBenchContext = nullptr;
CallWrapperGLES* s_ComputeBenchWrapper = nullptr;
DeviceBindingsGLES* s_ComputeBenchBindings = nullptr;

const int kComputeBenchDispatchesPerRound = 200;

const char* const kComputeBenchEmptyKernel = R"(#version 310 es
layout(local_size_x = 1) in;
void main()
{
}
)";

// An empty kernel dispatched through the compute object (program bind
// skipped when current, the barrier pass with nothing pending), against
// glDispatchCompute called directly with the program current. Each round
// ends with glFinish, so that both pay for the dispatches they queued.
void BM_DispatchEmptyKernel(benchmark::State& state)
{
    CallWrapperGLES& api = *s_ComputeBenchWrapper;
    const GraphicsCaps caps = GetGraphicsCaps();
    GfxDeviceNull device(&caps);
    ComputeGLES compute(api, device);
    ComputeProgramGLES* program = compute.CreateComputeProgram(kComputeBenchEmptyKernel);
    if (program == nullptr)
    {
        state.SkipWithError("the empty kernel did not build");
        // SkipWithError only marks the state and does not leave the function, so the return keeps
        // the null program from being used.
        return;
    }
    const GLuint name = program->program;
    BenchmarkRatio::Run(
        state, kComputeBenchDispatchesPerRound,
        [&compute, program] {
            for (int i = 0; i < kComputeBenchDispatchesPerRound; ++i)
                compute.DispatchComputeProgram(program, 1, 1, 1);
            glFinish();
        },
        [name] {
            // This is the name the compute object dispatches too, so whatever it remembers as the
            // current program still holds when its next round starts.
            glUseProgram(name);
            for (int i = 0; i < kComputeBenchDispatchesPerRound; ++i)
                glDispatchCompute(1, 1, 1);
            glFinish();
        });
    compute.DestroyComputeProgram(program);
}
BENCHMARK(BM_DispatchEmptyKernel);

void SetUpComputeBenchContext()
{
    // llvmpipe reads this when its screen is created, so it is set before the context; 0
    // rasterises on the calling thread, without workers.
    setenv("LP_NUM_THREADS", "0", 1);
    s_ComputeBenchContext = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    if (s_ComputeBenchContext == nullptr || !EAGLContext::SetCurrentContext(s_ComputeBenchContext))
    {
        std::fprintf(stderr, "no OpenGL ES context\n");
        std::exit(1);
    }
    s_ComputeBenchWrapper = new CallWrapperGLES();
    int level = kContextLevelES31;
    s_ComputeBenchWrapper->Init(s_ComputeBenchContext, level);
    // The context was requested as ES 3, while compute needs ES 3.1, so the run ends here if
    // dispatching is not possible.
    if (!ComputeGLES::HasCompute())
    {
        std::fprintf(stderr, "no compute shaders at ES 3.1\n");
        std::exit(1);
    }
    s_ComputeBenchBindings = new DeviceBindingsGLES();
    s_ComputeBenchWrapper->SetDeviceBindings(s_ComputeBenchBindings);
    const uint64_t context = s_ComputeBenchWrapper->GetCurrentContextId();
    s_ComputeBenchBindings->ResetDeviceStateAll(*s_ComputeBenchWrapper, {{0, context}, {0, context}});
}

void TearDownComputeBenchContext()
{
    // The wrapper lets go of the bindings before they are deleted, so it does not hold a dangling
    // pointer.
    s_ComputeBenchWrapper->SetDeviceBindings(nullptr);
    delete s_ComputeBenchBindings;
    s_ComputeBenchBindings = nullptr;
    delete s_ComputeBenchWrapper;
    s_ComputeBenchWrapper = nullptr;
    EAGLContext::SetCurrentContext(nullptr);
    EAGLContext::Destroy(s_ComputeBenchContext);
    s_ComputeBenchContext = nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, SetUpComputeBenchContext, TearDownComputeBenchContext);
}
