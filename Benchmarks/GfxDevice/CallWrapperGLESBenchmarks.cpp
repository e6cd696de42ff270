#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
EAGLContext* s_BenchmarkContextGLES = nullptr;
CallWrapperGLES* s_BenchmarkWrapperGLES = nullptr;

const int kChecksPerRound = 1000;

// CheckError with nothing pending (one glGetError through the table, and
// the test of its slot) against glGetError called directly.
void BM_CheckErrorWithoutPendingError(benchmark::State& state)
{
    CallWrapperGLES& api = *s_BenchmarkWrapperGLES;
    BenchmarkRatio::Run(
        state, kChecksPerRound,
        [&api] {
            for (int i = 0; i < kChecksPerRound; ++i)
                benchmark::DoNotOptimize(api.CheckError("bench", "", 0));
        },
        [] {
            for (int i = 0; i < kChecksPerRound; ++i)
                benchmark::DoNotOptimize(glGetError());
        });
}
BENCHMARK(BM_CheckErrorWithoutPendingError);

void SetUpBenchmarkContextGLES()
{
    setenv("LP_NUM_THREADS", "0", 1);
    s_BenchmarkContextGLES = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    if (s_BenchmarkContextGLES == nullptr || !EAGLContext::SetCurrentContext(s_BenchmarkContextGLES))
    {
        std::fprintf(stderr, "no OpenGL ES context\n");
        std::exit(1);
    }
    s_BenchmarkWrapperGLES = new CallWrapperGLES();
    int level = kContextLevelES30;
    s_BenchmarkWrapperGLES->Init(s_BenchmarkContextGLES, level);
}

void TearDownBenchmarkContextGLES()
{
    delete s_BenchmarkWrapperGLES;
    s_BenchmarkWrapperGLES = nullptr;
    EAGLContext::SetCurrentContext(nullptr);
    EAGLContext::Destroy(s_BenchmarkContextGLES);
    s_BenchmarkContextGLES = nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, SetUpBenchmarkContextGLES, TearDownBenchmarkContextGLES);
}
