// The streamed texture upload against reading the same bytes with pread and
// handing them straight to the device, on the null device (so that what is
// measured is the manager, the reads and the copies, not a GPU).
//
// BM_AsyncUploadSlices/<side>/<convert>: textures of side x side RGBA32 read
// from one file and uploaded through 2 ms slices (with a reader wait when a
// slice had nothing to upload) beside pread + UploadTexture2D of each.
// Reports MB/s of texture data, the ratio (goal: at most 1.3 without
// conversion) and the worst overrun of a 2 ms slice in microseconds. The
// texture count shrinks with the side so that the file stays at 64 MiB or
// less (64 textures up to 512, then 16 and 4).
//
// BM_SyncAsyncResourceUpload_1024: one queued 1024 x 1024 texture finished
// by the synchronous wait, beside the upload of the same bytes from memory
// (goal: at most 1.5).
//
// The ...VsRequiredSteps variants keep the engine side and put beside it the
// steps the manager cannot leave out, done inline on one thread: a staging
// ring of the capacity the manager makes for these requests, allocated for
// the round and freed at its end (the manager frees its ring once all it was
// given is retired), each texture read into it with one pread (the
// synchronous wait: one read through the read thread, whose hand-off it
// waits on), the device texture deleted and then uploaded from the ring.
// Each texture holds its bytes and the format's one-pixel tail of the ring,
// as the manager reserves them, so a texture goes where the manager puts
// it. When a texture and its tail do not fit in the asked buffer, the
// manager first makes a ring of the asked size, finds the request too large
// and makes the larger ring at the next slice; it gives that first ring no
// memory (nothing can be reserved in it), so nothing is allocated for it
// here either.
// What is left of the ratio is the manager's own cost: the slices, the read
// thread's hand-off in the sliced runs and the bookkeeping. The required
// ring is a plain allocation; the manager asks for large pages for a ring of
// 4 MiB or more, which is its own saving on the faults of a fresh ring
// (whether the kernel grants them depends on its settings and free memory).
// Each side runs one untimed round first. engine_faults and required_faults
// (or baseline_faults) count the process's minor page faults per round of
// each side, the read thread's included.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace
{
struct UploadBenchFile
{
    std::string path;
    UploadBenchFile(size_t bytes)
    {
        char pattern[] = "/tmp/dorod-upload-bench-XXXXXX";
        const int fd = mkstemp(pattern);
        path = pattern;
        std::vector<uint8_t> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<uint8_t>(i * 31);
        for (size_t written = 0; written < bytes;)
        {
            const size_t n = std::min(block.size(), bytes - written);
            if (write(fd, block.data(), n) != static_cast<ssize_t>(n))
                break;
            written += n;
        }
        close(fd);
    }
    ~UploadBenchFile() { std::remove(path.c_str()); }
};

// Minor page faults of the whole process (the read thread's included).
long ProcessMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void PrepareUploadBenchEngine()
{
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    if (GetAsyncReadManager() == nullptr)
        CreateAsyncReadManager();
    GetGraphicsCaps().maxTextureSize = 4096;
    GetGraphicsCaps().npotSupport = 2;
}

AsyncUploadRequest* QueueBenchRequest(AsyncUploadManager& manager, const std::string& path, uint32_t id, int side,
                                      uint64_t offset, bool convert, uint32_t& version)
{
    AsyncUploadRequest* request = manager.AcquireRequest();
    request->textureID = TextureID(id);
    request->secondTextureID = TextureID(id + 100000);
    request->width = request->dataWidth = side;
    request->height = request->dataHeight = side;
    request->format = kTexFormatRGBA32;
    request->dataSize = static_cast<uint64_t>(side) * side * 4;
    request->settings = PackAsyncUploadSettings(1, 1, kTexDim2D, 0, 1, 0, 0, 0);
    request->filePath = path.c_str();
    request->fileOffset = offset;
    if (convert)
    {
        // One pixel short of the next power of two on each side's copy.
        request->flags = kAsyncUploadConvert | kAsyncUploadSecondTexture;
        request->width = request->dataWidth = side - 1;
        request->height = request->dataHeight = side - 1;
        request->dataSize = static_cast<uint64_t>(side - 1) * (side - 1) * 4;
        for (AsyncUploadImage* image : {&request->firstConverted, &request->secondConverted})
        {
            image->format = kTexFormatRGBA32;
            image->width = image->height = side;
            image->imageSize = static_cast<uint64_t>(side) * side * 4;
            image->imageCount = 1;
            image->mipCount = 1;
        }
    }
    version = manager.QueueRequest(request);
    return request;
}

// The ring the manager makes for a round of these requests: the asked
// buffer, or the next power of two above a request that does not fit in it.
uint64_t BenchRingCapacity(uint64_t reservedPerTexture, uint64_t askedBytes)
{
    uint64_t capacity = 1;
    while (capacity < std::max(askedBytes, reservedPerTexture))
        capacity <<= 1;
    return capacity;
}

// The steps the manager must take for count textures, inline: the staging
// ring for the round (the larger one when a texture does not fit in the asked
// size), a pread into it (or, with path, one read through the process's read
// thread, as the manager's reads go) and a delete and upload of each texture.
void RequiredUploadSteps(GfxDeviceNull& device, int fd, int count, int side, uint64_t bytesPerTexture,
                         uint64_t askedBytes, const char* path = nullptr)
{
    const uint64_t reserved = bytesPerTexture + static_cast<uint64_t>(GetTextureGuardBytes(kTexFormatRGBA32));
    const uint64_t ringCapacity = BenchRingCapacity(reserved, askedBytes);
    uint8_t* ring = static_cast<uint8_t*>(MemoryAllocate(static_cast<size_t>(ringCapacity), 16, kMemTexture,
                                                          kAllocateOptionNone, __FILE__, __LINE__));
    if (ring == nullptr)
        return;
    uint64_t at = 0;
    for (int i = 0; i < count; ++i)
    {
        if (at + reserved > ringCapacity)
            at = 0;
        if (path != nullptr)
        {
            AsyncReadCommand command;
            command.path = path;
            command.buffer = ring + at;
            command.size = bytesPerTexture;
            command.offset = bytesPerTexture * i;
            GetAsyncReadManager()->Request(&command);
            GetAsyncReadManager()->WaitForCompletion(&command);
        }
        else
        {
            const ssize_t n = pread(fd, ring + at, bytesPerTexture, static_cast<off_t>(bytesPerTexture * i));
            benchmark::DoNotOptimize(n);
        }
        device.DeleteTexture(TextureID(11 + i));
        UploadTexture2DWithSkip(device, TextureID(11 + i), ring + at, bytesPerTexture, side, side, 1,
                                kTexFormatRGBA32, 1, 0, 0);
        at += reserved;
    }
    benchmark::ClobberMemory();
    MemoryFree(ring, kMemTexture);
}

template <bool required> void AsyncUploadSlices(benchmark::State& state)
{
    PrepareUploadBenchEngine();
    const int side = static_cast<int>(state.range(0));
    const bool convert = state.range(1) != 0;
    const int count = side <= 512 ? 64 : (side <= 1024 ? 16 : 4);
    const uint64_t bytesPerTexture = static_cast<uint64_t>(side) * side * 4;
    UploadBenchFile file(bytesPerTexture * count);
    GfxDeviceNull device;
    AsyncUploadManager manager;
    std::vector<uint8_t> buffer(bytesPerTexture);
    const int fd = open(file.path.c_str(), O_RDONLY);
    double worstOverrunUs = 0.0;
    long engineFaults = 0, otherFaults = 0;
    bool engineFailed = false;

    auto engineRound = [&] {
        const long faultsBefore = ProcessMinorFaults();
        std::vector<std::pair<AsyncUploadRequest*, uint32_t>> queued;
        for (int i = 0; i < count; ++i)
        {
            uint32_t version = 0;
            AsyncUploadRequest* request =
                QueueBenchRequest(manager, file.path, 11 + i, side, bytesPerTexture * i, convert, version);
            queued.emplace_back(request, version);
        }
        for (;;)
        {
            const uint64_t before = manager.GetCompletedCount();
            const auto start = std::chrono::steady_clock::now();
            manager.AsyncResourceUpload(device, 2, 16, TextureID());
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                                  .count();
            worstOverrunUs = std::max(worstOverrunUs, us - 2000.0);
            if (!manager.HasQueuedRequests())
                break;
            if (static_cast<uint64_t>(manager.GetCompletedCount()) == before)
                manager.WaitForCurrentRead();
        }
        // Every request retired by its upload: a failed read would leave the
        // engine's round with less to do than the other side.
        for (const auto& entry : queued)
            engineFailed |= !AsyncUploadManager::IsRequestDone(entry.first, entry.second) ||
                            manager.TakeRequestFailure(entry.first, entry.second);
        engineFaults += ProcessMinorFaults() - faultsBefore;
    };
    auto otherRound = [&] {
        const long faultsBefore = ProcessMinorFaults();
        if (required)
        {
            RequiredUploadSteps(device, fd, count, side, bytesPerTexture, uint64_t(16) << 20);
            otherFaults += ProcessMinorFaults() - faultsBefore;
            return;
        }
        for (int i = 0; i < count; ++i)
        {
            const ssize_t n = pread(fd, buffer.data(), bytesPerTexture, static_cast<off_t>(bytesPerTexture * i));
            benchmark::DoNotOptimize(n);
            UploadTexture2DWithSkip(device, TextureID(11 + i), buffer.data(), bytesPerTexture, side, side, 1,
                                    kTexFormatRGBA32, 1, 0, 0);
        }
        benchmark::ClobberMemory();
        otherFaults += ProcessMinorFaults() - faultsBefore;
    };
    // One untimed round of each side first: the device's textures, the
    // heap under them and the file's pages exist before either is timed
    // (otherwise the side that goes first pays for making them all).
    engineRound();
    otherRound();
    worstOverrunUs = 0.0;
    engineFaults = otherFaults = 0;
    BenchmarkRatio::Run(state, 1, engineRound, otherRound);
    close(fd);
    if (engineFailed)
        state.SkipWithError("a request of the engine's rounds was not uploaded");
    const double rounds = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["engine_faults"] = static_cast<double>(engineFaults) / rounds;
    state.counters[required ? "required_faults" : "baseline_faults"] = static_cast<double>(otherFaults) / rounds;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * count * static_cast<int64_t>(bytesPerTexture));
    state.counters["worst_overrun_us"] = worstOverrunUs;
}

void BM_AsyncUploadSlices(benchmark::State& state)
{
    AsyncUploadSlices<false>(state);
}

void BM_AsyncUploadSlicesVsRequiredSteps(benchmark::State& state)
{
    AsyncUploadSlices<true>(state);
}

template <bool required> void SyncAsyncResourceUpload1024(benchmark::State& state)
{
    PrepareUploadBenchEngine();
    const int side = 1024;
    const uint64_t bytes = static_cast<uint64_t>(side) * side * 4;
    UploadBenchFile file(bytes);
    GfxDeviceNull device;
    AsyncUploadManager manager;
    std::vector<uint8_t> pixels(bytes + 4, 7);
    const int fd = open(file.path.c_str(), O_RDONLY);
    auto engineRound = [&] {
        uint32_t version = 0;
        AsyncUploadRequest* request = QueueBenchRequest(manager, file.path, 11, side, 0, false, version);
        manager.SyncAsyncResourceUpload(device, TextureID(11), request, version, 4);
        // The next slice retires the ring, as the following frame would.
        manager.AsyncResourceUpload(device, 2, 4, TextureID());
    };
    auto otherRound = [&] {
        if (required)
        {
            // The 4 MB asked does not hold the texture and its tail: the
            // manager makes the next power of two. The wait reads through
            // the read thread, as the manager does.
            RequiredUploadSteps(device, fd, 1, side, bytes, uint64_t(4) << 20, file.path.c_str());
            return;
        }
        UploadTexture2DWithSkip(device, TextureID(11), pixels.data(), bytes, side, side, 1, kTexFormatRGBA32, 1,
                                0, 0);
        benchmark::ClobberMemory();
    };
    // One untimed round of each side first, as for the slices.
    engineRound();
    otherRound();
    BenchmarkRatio::Run(state, 1, engineRound, otherRound);
    close(fd);
}

void BM_SyncAsyncResourceUpload_1024(benchmark::State& state)
{
    SyncAsyncResourceUpload1024<false>(state);
}

void BM_SyncAsyncResourceUpload_1024VsRequiredSteps(benchmark::State& state)
{
    SyncAsyncResourceUpload1024<true>(state);
}
} // namespace

BENCHMARK(BM_AsyncUploadSlices)
    ->ArgsProduct({{256, 512, 1024, 2048}, {0}})
    ->Args({256, 1})
    ->Args({512, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncAsyncResourceUpload_1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AsyncUploadSlicesVsRequiredSteps)
    ->ArgsProduct({{256, 512, 1024, 2048}, {0}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncAsyncResourceUpload_1024VsRequiredSteps)->Unit(benchmark::kMicrosecond);

// The file reads' thread is stopped before the allocators are torn down.
int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, {}, [] { DestroyAsyncReadManager(); });
}
