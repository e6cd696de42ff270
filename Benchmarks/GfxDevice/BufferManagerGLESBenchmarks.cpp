#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
EAGLContext* s_BufferBenchContextGLES = nullptr;
CallWrapperGLES* s_BufferBenchWrapperGLES = nullptr;

// The dynamic vertex data of one frame: sprite batches, particle systems and
// UI meshes of mixed sizes.
const uint32_t kBufferBenchSizes[] = {256, 1024, 4096, 640, 16384, 2048, 512, 8192,
                                      384, 1536, 3072, 768, 12288, 256, 6144, 1024};
const int kBufferBenchUploadsPerFrame = 32;

uint32_t BufferBenchSize(int upload)
{
    return kBufferBenchSizes[upload % (sizeof(kBufferBenchSizes) / sizeof(kBufferBenchSizes[0]))];
}

// One frame through the manager: each upload takes a streamed vertex buffer
// of its size, fills it, is drawn from (marked used) and handed back; then
// the frame advances.
void StreamFrameThroughManager(const std::vector<uint8_t>& bytes)
{
    BufferManagerGLES& manager = BufferManagerGLES::Get();
    for (int i = 0; i < kBufferBenchUploadsPerFrame; ++i)
    {
        const uint32_t size = BufferBenchSize(i);
        DataBufferGLES* buffer = manager.Acquire(size, kDataBufferStreamVertex, false);
        buffer->Upload(0, size, bytes.data());
        buffer->MarkUsed();
        buffer->Release();
    }
    manager.AdvanceFrame();
}

// Streamed vertex data through BufferManagerGLES against orphaning one GL
// buffer with glBufferData for each upload of the same sizes. Reported:
// engine_ns / baseline_ns per upload and the GL buffers the manager creates
// per frame once it has warmed up.
void BM_StreamedVertexDataThroughTheBufferManager(benchmark::State& state)
{
    CallWrapperGLES& api = *s_BufferBenchWrapperGLES;
    const FunctionTableGLES loaded = api.gl;
    std::vector<uint8_t> bytes(16384, 0x5A);

    // Warm the pools, then count the buffers a steady frame still creates.
    for (int frame = 0; frame < 30; ++frame)
        StreamFrameThroughManager(bytes);
    const int countedFrames = 50;
    {
        CountingFunctionTableGLES counting(loaded);
        api.SetFunctionTable(counting.Table());
        for (int frame = 0; frame < countedFrames; ++frame)
            StreamFrameThroughManager(bytes);
        api.SetFunctionTable(loaded);
        state.counters["allocations_per_frame"] =
            static_cast<double>(counting.Count(kGLESSlot_glGenBuffers)) / countedFrames;
    }

    GLuint orphaned = 0;
    glGenBuffers(1, &orphaned);
    BenchmarkRatio::Run(
        state, kBufferBenchUploadsPerFrame, [&bytes] { StreamFrameThroughManager(bytes); },
        [&bytes, orphaned] {
            for (int i = 0; i < kBufferBenchUploadsPerFrame; ++i)
            {
                glBindBuffer(GL_ARRAY_BUFFER, orphaned);
                glBufferData(GL_ARRAY_BUFFER, BufferBenchSize(i), bytes.data(), GL_STREAM_DRAW);
            }
        });
    glDeleteBuffers(1, &orphaned);
    state.counters["pooled_buffers"] = static_cast<double>(
        BufferManagerGLES::Get().GetPooledCount(kDataBufferStreamVertex) + BufferManagerGLES::Get().GetPendingCount());
    BufferManagerGLES::Destroy();
    api.ResetState({{0, api.GetCurrentContextId()}, {0, api.GetCurrentContextId()}});
}
BENCHMARK(BM_StreamedVertexDataThroughTheBufferManager);

void SetUpBufferBenchContextGLES()
{
    setenv("LP_NUM_THREADS", "0", 1);
    s_BufferBenchContextGLES = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    if (s_BufferBenchContextGLES == nullptr || !EAGLContext::SetCurrentContext(s_BufferBenchContextGLES))
    {
        std::fprintf(stderr, "no OpenGL ES context\n");
        std::exit(1);
    }
    s_BufferBenchWrapperGLES = new CallWrapperGLES();
    int level = kContextLevelES30;
    s_BufferBenchWrapperGLES->Init(s_BufferBenchContextGLES, level);
    const uint64_t context = s_BufferBenchWrapperGLES->GetCurrentContextId();
    s_BufferBenchWrapperGLES->ResetState({{0, context}, {0, context}});
}

void TearDownBufferBenchContextGLES()
{
    delete s_BufferBenchWrapperGLES;
    s_BufferBenchWrapperGLES = nullptr;
    EAGLContext::SetCurrentContext(nullptr);
    EAGLContext::Destroy(s_BufferBenchContextGLES);
    s_BufferBenchContextGLES = nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, SetUpBufferBenchContextGLES, TearDownBufferBenchContextGLES);
}
