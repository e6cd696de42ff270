// The stream buffer's throughput between two threads against memcpy.
//
// The benchmark's thread writes items of 16 B, 256 B and 64 KiB into a 1 MiB
// ring (copied in and published one by one) while a reader thread copies each
// out. Two baselines run beside it: memcpy of the same items into a 1 MiB
// region at advancing offsets on one thread (the same working set as the
// ring), and the same two copies on two threads handing the items over through
// a plain array of slots with one release/acquire counter each way (what
// moving bytes between two cores costs on this machine, with no engine code).
// The figure that matters is bytes per second of the lines at the same item
// size; for 64 KiB items the ring should reach at least half of memcpy.
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
const uint32_t kRingSize = 1024 * 1024;

void Memcpy_Items(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<char> source(size, 1);
    std::vector<char> region(kRingSize);
    size_t offset = 0;
    for (auto _ : state)
    {
        if (offset + size > region.size())
            offset = 0;
        memcpy(region.data() + offset, source.data(), size);
        benchmark::DoNotOptimize(region.data() + offset);
        offset += (size + 15) & ~static_cast<size_t>(15);
    }
    benchmark::ClobberMemory();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(Memcpy_Items)->Arg(16)->Arg(256)->Arg(64 * 1024)->UseRealTime();

void TwoThreadHandoff_Items(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    const uint64_t slots = kRingSize / ((size + 15) & ~static_cast<size_t>(15));
    const size_t stride = kRingSize / slots;
    std::vector<char> ring(kRingSize);
    alignas(64) std::atomic<uint64_t> written{0};
    alignas(64) std::atomic<uint64_t> read{0};
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        std::vector<char> item(size);
        for (uint64_t n = 0;; ++n)
        {
            while (written.load(std::memory_order_acquire) <= n)
            {
                if (stop.load(std::memory_order_acquire))
                    return;
            }
            memcpy(item.data(), ring.data() + (n % slots) * stride, size);
            benchmark::DoNotOptimize(item.data());
            read.store(n + 1, std::memory_order_release);
        }
    });
    std::vector<char> item(size, 0);
    uint64_t n = 0;
    for (auto _ : state)
    {
        while (n - read.load(std::memory_order_acquire) >= slots)
        {
        }
        memcpy(ring.data() + (n % slots) * stride, item.data(), size);
        written.store(++n, std::memory_order_release);
    }
    while (read.load(std::memory_order_acquire) < n)
    {
    }
    stop.store(true, std::memory_order_release);
    reader.join();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(TwoThreadHandoff_Items)->Arg(16)->Arg(256)->Arg(64 * 1024)->UseRealTime();

void ThreadedStreamBuffer_Items(benchmark::State& state)
{
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, kRingSize, kMemDefault);
    // The first byte of an item says whether it is the last one.
    std::thread reader([&buffer, size] {
        std::vector<char> item(size);
        for (;;)
        {
            if (!buffer.ReadData(item.data(), size, 16) || item[0] != 0)
                break;
        }
    });
    std::vector<char> item(size, 0);
    for (auto _ : state)
        buffer.WriteData(item.data(), size, 16);
    item[0] = 1;
    buffer.WriteData(item.data(), size, 16);
    reader.join();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(ThreadedStreamBuffer_Items)->Arg(16)->Arg(256)->Arg(64 * 1024)->UseRealTime();

// The stream buffer against the two-thread hand-off side by side in one run:
// rounds of 65,536 items each way (long enough that waking a reader that slept through the other round does not count), a round ending when its reader has taken
// the last item (ratio = stream buffer / hand-off; the goal for 16-byte items
// is at most 2). Both readers run all the time, each on its own thread.
void ThreadedStreamBuffer_ItemsAgainstHandoff(benchmark::State& state)
{
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    const uint32_t itemsPerRound = 65536;

    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, kRingSize, kMemDefault);
    alignas(64) std::atomic<uint64_t> bufferItemsRead{0};
    std::thread bufferReader([&] {
        std::vector<char> item(size);
        for (;;)
        {
            if (!buffer.ReadData(item.data(), size, 16) || item[0] != 0)
                break;
            bufferItemsRead.store(bufferItemsRead.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        }
    });

    const uint64_t slots = kRingSize / ((size + 15) & ~static_cast<size_t>(15));
    const size_t stride = kRingSize / slots;
    std::vector<char> ring(kRingSize);
    alignas(64) std::atomic<uint64_t> written{0};
    alignas(64) std::atomic<uint64_t> read{0};
    std::atomic<bool> stop{false};
    std::thread handoffReader([&] {
        std::vector<char> item(size);
        for (uint64_t n = 0;; ++n)
        {
            while (written.load(std::memory_order_acquire) <= n)
            {
                if (stop.load(std::memory_order_acquire))
                    return;
            }
            memcpy(item.data(), ring.data() + (n % slots) * stride, size);
            benchmark::DoNotOptimize(item.data());
            read.store(n + 1, std::memory_order_release);
        }
    });

    std::vector<char> item(size, 0);
    uint64_t bufferItems = 0;
    uint64_t handoffItems = 0;
    BenchmarkRatio::Run(
        state, itemsPerRound,
        [&] {
            for (uint32_t i = 0; i < itemsPerRound; ++i)
                buffer.WriteData(item.data(), size, 16);
            bufferItems += itemsPerRound;
            while (bufferItemsRead.load(std::memory_order_acquire) < bufferItems)
            {
            }
        },
        [&] {
            for (uint32_t i = 0; i < itemsPerRound; ++i)
            {
                while (handoffItems - read.load(std::memory_order_acquire) >= slots)
                {
                }
                memcpy(ring.data() + (handoffItems % slots) * stride, item.data(), size);
                written.store(++handoffItems, std::memory_order_release);
            }
            while (read.load(std::memory_order_acquire) < handoffItems)
            {
            }
        });

    item[0] = 1;
    buffer.WriteData(item.data(), size, 16);
    bufferReader.join();
    stop.store(true, std::memory_order_release);
    handoffReader.join();
}
BENCHMARK(ThreadedStreamBuffer_ItemsAgainstHandoff)->Arg(16)->Arg(256)->UseRealTime();

// Blocks larger than half the ring go through the streaming calls.
void ThreadedStreamBuffer_StreamedBlocks(benchmark::State& state)
{
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    const uint32_t ringSize = 64 * 1024;
    ThreadedStreamBuffer buffer(ThreadedStreamBuffer::kModeThreaded, ringSize, kMemDefault);
    std::thread reader([&buffer, size] {
        std::vector<char> block(size);
        for (;;)
        {
            if (!buffer.ReadStreamingData(block.data(), size, 4, 4096) || block[0] != 0)
                break;
        }
    });
    std::vector<char> block(size, 0);
    for (auto _ : state)
        buffer.WriteStreamingData(block.data(), size, 4, 4096);
    block[0] = 1;
    buffer.WriteStreamingData(block.data(), size, 4, 4096);
    reader.join();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(ThreadedStreamBuffer_StreamedBlocks)->Arg(256 * 1024)->UseRealTime();
}

BENCHMARK_MAIN();
