// The media back end's hot paths, each beside its baseline in the same run:
//
// - ChunkBufferPool Acquire and Release of one buffer of each class beside
//   aligned_alloc and free of the same size (16-byte alignment), in ns per
//   buffer; one benchmark per class.
// - A 64 MiB range of an engine file served through the media loader's
//   resource-loader answer (4 MiB chunks from the pool, read under the
//   provider's lock, handed over without a copy) beside pread of the same
//   4 MiB chunks into one buffer, in ns per MiB.
// - A 1280x720 BGRA frame turned into a GL texture through CMVideoSampling
//   (the texture cache's texture, filters and wraps) beside a plain
//   glTexSubImage2D of the same bytes into a texture made once, in ns per
//   frame.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Classes/Dorod/AVFoundationMediaLoader.h"
#include "Classes/Dorod/CMVideoSampling.h"
#include "Classes/Dorod/ChunkBufferPool.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
void BM_ChunkBufferPoolAcquireRelease(benchmark::State& state)
{
    const int sizeClass = static_cast<int>(state.range(0));
    const size_t size = ChunkBufferPool::GetClassBytes(sizeClass);
    ChunkBufferPool pool;
    const int kRound = 64;
    BenchmarkRatio::Run(
        state, kRound,
        [&] {
            for (int i = 0; i < kRound; ++i)
            {
                int c = -1;
                void* buffer = pool.Acquire(size, c);
                static_cast<volatile char*>(buffer)[0] = 1;
                pool.Release(buffer, c);
            }
        },
        [&] {
            for (int i = 0; i < kRound; ++i)
            {
                void* buffer = std::aligned_alloc(16, size);
                static_cast<volatile char*>(buffer)[0] = 1;
                std::free(buffer);
            }
        });
}
BENCHMARK(BM_ChunkBufferPoolAcquireRelease)->DenseRange(0, 7)->UseRealTime();

// The main queue of the loader's few queued blocks: run at once.
void RunAtOnce(std::function<void()> block)
{
    block();
}

void BM_ResourceLoaderRange64MiB(benchmark::State& state)
{
    const size_t kRange = size_t(64) << 20;
    const size_t kChunk = size_t(4) << 20;
    const std::string path = "/tmp/dorod_media_bench_" + std::to_string(getpid()) + ".bin";
    {
        std::ofstream out(path, std::ios::binary);
        std::vector<char> block(1 << 20, 'm');
        for (size_t i = 0; i < kRange; i += block.size())
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const bool madeFileSystem = GetFileSystem() == nullptr;
    if (madeFileSystem)
        CreateFileSystem();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    avf::SetMainQueueDispatcher(&RunAtOnce);
    PlayerPriv priv;
    auto loader = AVFoundationMediaLoader::Create(&priv, false);
    const core::string corePath(path.c_str(), path.size(), kMemString);
    // Open without preparing: the asset's keys load on their thread while
    // the range is served here (chunks of 4 MiB before readiness).
    loader->OpenWithFile(&corePath, 0, 0);
    avf::AssetResourceLoader& resourceLoader = loader->GetAsset()->GetResourceLoader();
    const int fd = open(path.c_str(), O_RDONLY);
    std::vector<uint8_t> buffer(kChunk);
    BenchmarkRatio::Run(
        state, 64,
        [&] {
            for (size_t offset = 0; offset < kRange; offset += size_t(8) << 20)
            {
                avf::AssetResourceLoadingRequest request;
                request.url = loader->GetAsset()->GetURL();
                request.dataRequest = std::make_unique<avf::DataRequest>();
                request.dataRequest->keepReceived = false;
                request.dataRequest->requestedOffset = static_cast<int64_t>(offset);
                request.dataRequest->requestedLength = int64_t(8) << 20;
                loader->ShouldWaitForLoadingOfRequestedResource(resourceLoader, request);
                benchmark::DoNotOptimize(request.dataRequest->GetReceivedBytes());
            }
        },
        [&] {
            for (size_t offset = 0; offset < kRange; offset += kChunk)
                benchmark::DoNotOptimize(pread(fd, buffer.data(), kChunk, static_cast<off_t>(offset)));
        });
    close(fd);
    loader->StopOutput();
    loader->Close();
    loader.reset();
    avf::ShutdownGlobalQueues();
    avf::SetMainQueueDispatcher(nullptr);
    std::remove(path.c_str());
    if (madeFileSystem)
        DestroyFileSystem();
}
BENCHMARK(BM_ResourceLoaderRange64MiB)->UseRealTime();

void BM_CMVideoSamplingFrame720p(benchmark::State& state)
{
    PrepareGLESTestEnvironment();
    EAGLContext* context = EAGLContext::Create(3);
    EAGLContext::SetCurrentContext(context);
    SetSelectedRenderingAPI(3);
    avf::CMSampleBuffer sample;
    sample.imageBuffer = std::make_shared<avf::CVPixelBuffer>();
    sample.imageBuffer->width = 1280;
    sample.imageBuffer->height = 720;
    sample.imageBuffer->bytesPerRow = 1280 * 4;
    sample.imageBuffer->bytes.assign(size_t(1280) * 720 * 4, 0x5a);
    CMVideoSampling sampling;
    CMVideoSamplingCreate(&sampling);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, 1280, 720, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    BenchmarkRatio::Run(
        state, 4,
        [&] {
            for (int i = 0; i < 4; ++i)
            {
                uint64_t w = 0, h = 0;
                benchmark::DoNotOptimize(CMVideoSamplingTextureFromSampleBuffer(&sampling, sample, &w, &h));
            }
            glFinish();
        },
        [&] {
            for (int i = 0; i < 4; ++i)
            {
                GLint previous = 0;
                glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
                glBindTexture(GL_TEXTURE_2D, texture);
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1280, 720, GL_BGRA_EXT, GL_UNSIGNED_BYTE, sample.imageBuffer->bytes.data());
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
            }
            glFinish();
        });
    glDeleteTextures(1, &texture);
    CMVideoSamplingRelease(&sampling);
    SetSelectedRenderingAPI(0);
    EAGLContext::SetCurrentContext(nullptr);
    EAGLContext::Destroy(context);
}
BENCHMARK(BM_CMVideoSamplingFrame720p)->UseRealTime();
} // namespace
DOROD_ENGINE_BENCHMARK_MAIN()
