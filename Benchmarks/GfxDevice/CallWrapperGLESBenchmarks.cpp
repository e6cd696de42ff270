/*
 * Times the GL call wrapper against the same GL calls made directly, on one shared OpenGL ES 3
 * context. The set-up function handed to RunEngineBenchmarks fills the two globals that both
 * benchmarks read, so it has to run before them, and the tear-down function empties them again.
 * One benchmark checks for errors when there are none, the other repeats binds that change
 * nothing. The second also resets the wrapper's cached state before and after its work, because it
 * makes and deletes GL objects without going through the wrapper.
 */
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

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
            // Passing each result to DoNotOptimize keeps it in use, here and in the baseline.
            for (int i = 0; i < kChecksPerRound; ++i)
                benchmark::DoNotOptimize(api.CheckError("bench", "", 0));
        },
        [] {
            for (int i = 0; i < kChecksPerRound; ++i)
                benchmark::DoNotOptimize(glGetError());
        });
}
BENCHMARK(BM_CheckErrorWithoutPendingError);

const int kBindsPerRound = 1000;

// A linked program that draws nothing, for glUseProgram to accept.
GLuint MakeBenchmarkProgramGLES()
{
    const char* vertex = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
    const char* fragment = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex},
                                       std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, fragment}})
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // Deleting an attached shader only marks it: GL keeps it until the program goes, so
        // deleting the program later frees everything.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

// The binds a draw repeats most (program, a texture on a unit, the array
// buffer, an enable) when nothing changed: through the state cache against
// the same GL calls made every time.
void BM_RedundantBindsThroughTheStateCache(benchmark::State& state)
{
    CallWrapperGLES& api = *s_BenchmarkWrapperGLES;
    const uint64_t context = api.GetCurrentContextId();
    // Starts the cache from a known state, whatever ran earlier on this context.
    api.ResetState({{0, context}, {0, context}});
    const GLuint program = MakeBenchmarkProgramGLES();
    GLuint texture = 0, buffer = 0;
    glGenTextures(1, &texture);
    glGenBuffers(1, &buffer);
    // Both sides bind the same objects to the same places, so the baseline's direct calls leave GL
    // as the cache remembers it. Only the first pass through the wrapper can find something to
    // change.
    BenchmarkRatio::Run(
        state, kBindsPerRound,
        [&api, program, texture, buffer] {
            for (int i = 0; i < kBindsPerRound; ++i)
            {
                api.UseProgram(program, false);
                api.BindTexture(0, texture, GL_TEXTURE_2D);
                benchmark::DoNotOptimize(api.BindBuffer(buffer, kBufferTargetArray));
                api.Enable(kEnableBlend);
            }
        },
        [program, texture, buffer] {
            for (int i = 0; i < kBindsPerRound; ++i)
            {
                glUseProgram(program);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, texture);
                glBindBuffer(GL_ARRAY_BUFFER, buffer);
                glEnable(GL_BLEND);
            }
        });
    // Done before the deletes, so the cache does not go on naming objects that are gone; GL may
    // give the same names to new ones.
    api.ResetState({{0, context}, {0, context}});
    glDeleteProgram(program);
    glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &buffer);
}
BENCHMARK(BM_RedundantBindsThroughTheStateCache);

void SetUpBenchmarkContextGLES()
{
    // Tells Mesa's llvmpipe to rasterise without worker threads, which would disturb the timing.
    // It must be set before the context is created to take effect.
    setenv("LP_NUM_THREADS", "0", 1);
    s_BenchmarkContextGLES = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    if (s_BenchmarkContextGLES == nullptr || !EAGLContext::SetCurrentContext(s_BenchmarkContextGLES))
    {
        std::fprintf(stderr, "no OpenGL ES context\n");
        // Ends the process, as the benchmarks use the wrapper without testing it for null.
        std::exit(1);
    }
    s_BenchmarkWrapperGLES = new CallWrapperGLES();
    int level = kContextLevelES30;
    s_BenchmarkWrapperGLES->Init(s_BenchmarkContextGLES, level);
}

void TearDownBenchmarkContextGLES()
{
    // The wrapper goes first, while its context is still current; the context is then released and
    // only after that destroyed.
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
