// The procedural-material glue beside plain baselines: reading a cached
// 1024 x 1024 RGBA output (file, checks, LZ4 block) beside liblz4 decoding the
// same block from memory (goal: ratio at most 1.2), and a command's round
// trip through the system's queues and worker beside a mutex and condition
// variable hand-off to a thread (goal: ratio at most 2).
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/SubstanceOutputCache.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{
const int kSubstanceBenchSide = 1024;

void SubstanceCacheRead(benchmark::State& state)
{
    const size_t size = size_t(kSubstanceBenchSide) * kSubstanceBenchSide * 4;
    std::vector<uint8_t> pixels(size);
    std::mt19937 rng(152);
    // Soft noise over gradients: compresses like a generated texture.
    for (size_t i = 0; i < size; ++i)
        pixels[i] = uint8_t((i / 4 % kSubstanceBenchSide) / 4 + (rng() % 4 == 0 ? rng() % 8 : 0));
    const std::string folder = (std::filesystem::temp_directory_path() / "dorod-substance-bench").string();
    std::filesystem::create_directories(folder);
    SubstanceOutput output;
    output.deviceFormat = kTexFormatRGBA32;
    output.texture = 1;
    output.m_SubstanceTextureUID = uint64_t(7) << 32;
    SubstanceTextureResult result;
    result.pixels = pixels.data();
    result.width = result.height = kSubstanceBenchSide;
    result.mipCount = 1;
    std::string path;
    if (!WriteCacheFile(path, folder, output, result))
        std::abort();
    // The same LZ4 block, in memory, for the baseline.
    std::vector<char> block(static_cast<size_t>(LZ4_compressBound(int(size))));
    block.resize(size_t(LZ4_compress_default(reinterpret_cast<const char*>(pixels.data()), block.data(), int(size),
                                             int(block.size()))));
    std::vector<char> out(size);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            SubstanceResultMap results;
            benchmark::DoNotOptimize(ReadCacheFile(path, output, results, false));
            for (auto& entry : results)
                MemoryFree(entry.second.pixels, kMemSubstance);
        },
        [&] {
            benchmark::DoNotOptimize(LZ4_decompress_safe(block.data(), out.data(), int(block.size()), int(size)));
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    std::filesystem::remove_all(folder);
}
BENCHMARK(SubstanceCacheRead)->Unit(benchmark::kMicrosecond);

// A thread that takes one item at a time and hands back its completion.
class HandOffBaseline
{
public:
    HandOffBaseline()
        : m_Thread([this] {
              std::unique_lock<std::mutex> lock(m_Mutex);
              for (;;)
              {
                  m_Wake.wait(lock, [this] { return m_Queued > 0 || m_Stop; });
                  if (m_Stop)
                      return;
                  --m_Queued;
                  ++m_Done;
                  m_Back.notify_one();
              }
          })
    {
    }
    ~HandOffBaseline()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_one();
        m_Thread.join();
    }
    void RoundTrip()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        const int64_t target = m_Done + 1;
        ++m_Queued;
        m_Wake.notify_one();
        m_Back.wait(lock, [&] { return m_Done >= target; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Wake, m_Back;
    int64_t m_Queued = 0, m_Done = 0;
    bool m_Stop = false;
    std::thread m_Thread;
};

void SubstanceCommandRoundTrip(benchmark::State& state)
{
    SubstanceSystem system;
    if (!system.StartWorker())
        std::abort();
    HandOffBaseline baseline;
    SubstanceCommand empty;
    empty.kind = 4; // no effect: executed and counted only
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            system.QueueToWorker(empty);
            while (system.IsBusy())
                system.Update(true);
        },
        [&] { baseline.RoundTrip(); });
    system.StopWorker();
}
BENCHMARK(SubstanceCommandRoundTrip)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
