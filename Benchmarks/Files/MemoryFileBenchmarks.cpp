// Memory files against plain baselines on the same bytes. "Append" grows a
// multi-block file by 4 KiB writes to 8 MiB beside a std::vector grown the
// same way: the blocks never move bytes, so the rate should stay close to the
// vector's (new blocks are zeroed, which the vector does not pay for).
// "RingStream" moves 8 MiB from a producer thread to a consumer thread through
// a bounded ring (4 blocks, recycled) beside one memcpy of the same bytes: the
// figure shows what the hand-over costs per byte.
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/MultiBlocksMemoryFileData.h"
#include "Runtime/Files/RingBufferMemoryFileData.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
const size_t kTotalBytes = 8u << 20;
const size_t kPieceBytes = 4096;

void BM_MultiBlocksAppend(benchmark::State& state)
{
    std::vector<uint8_t> piece(kPieceBytes, 0x5A);
    for (auto _ : state)
    {
        MultiBlocksMemoryFileData* data = NewSharedObject<MultiBlocksMemoryFileData>(kMemFile, MultiBlocksMemoryFileData::kDefaultBlockSize);
        for (size_t at = 0; at < kTotalBytes; at += kPieceBytes)
            data->Write(at, kPieceBytes, piece.data());
        benchmark::DoNotOptimize(data->Size());
        data->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kTotalBytes);
}
BENCHMARK(BM_MultiBlocksAppend);

void BM_VectorAppendBaseline(benchmark::State& state)
{
    std::vector<uint8_t> piece(kPieceBytes, 0x5A);
    for (auto _ : state)
    {
        std::vector<uint8_t> bytes;
        for (size_t at = 0; at < kTotalBytes; at += kPieceBytes)
            bytes.insert(bytes.end(), piece.begin(), piece.end());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kTotalBytes);
}
BENCHMARK(BM_VectorAppendBaseline);

void BM_RingStream(benchmark::State& state)
{
    std::vector<uint8_t> source(kPieceBytes * 4, 0x3C);
    std::vector<uint8_t> sink(kPieceBytes * 4);
    for (auto _ : state)
    {
        RingBufferMemoryFileData* ring = NewSharedObject<RingBufferMemoryFileData>(kMemFile);
        ring->SetUnbounded(false);
        std::thread producer([&] {
            for (size_t at = 0; at < kTotalBytes; at += source.size())
                ring->Write(0, source.size(), source.data());
            ring->EndInput();
        });
        uint64_t consumed = 0;
        while (consumed < kTotalBytes)
        {
            const uint64_t got = ring->Read(consumed, sink.size(), sink.data());
            if (got == 0)
                break;
            consumed += got;
            ring->ReleaseUpTo(consumed);
        }
        producer.join();
        benchmark::DoNotOptimize(consumed);
        ring->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kTotalBytes);
}
BENCHMARK(BM_RingStream)->UseRealTime();

void BM_MemcpyBaseline(benchmark::State& state)
{
    std::vector<uint8_t> source(kTotalBytes, 0x3C);
    std::vector<uint8_t> sink(kTotalBytes);
    for (auto _ : state)
    {
        std::memcpy(sink.data(), source.data(), kTotalBytes);
        benchmark::DoNotOptimize(sink.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kTotalBytes);
}
BENCHMARK(BM_MemcpyBaseline);
}

DOROD_ENGINE_BENCHMARK_MAIN()
