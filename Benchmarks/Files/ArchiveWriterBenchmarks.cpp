// The archive writer with LZ4 chunks against LZ4_compress_default called
// directly on the same 128 KiB blocks. The data is 16 MiB of text-like runs
// with some noise, so LZ4 shrinks most blocks; both sides report bytes of
// uncompressed input per second. The writer's figure also holds the file
// writes (blocks info at the end, written once), so the ratio shows what
// the archive layer and the file system add to the compression itself.
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/ArchiveStorageWriter.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const uint32_t kBlockSize = 128 << 10;
const uint64_t kStreamSize = 16ull << 20;

std::vector<uint8_t> s_Stream;
std::string s_Directory;

void MakeStream()
{
    std::mt19937 rng(130);
    s_Stream.reserve(kStreamSize);
    char line[64];
    while (s_Stream.size() < kStreamSize)
    {
        if (rng() % 8 == 0)
        {
            for (int i = 0; i < 64; ++i)
                s_Stream.push_back(static_cast<uint8_t>(rng()));
            continue;
        }
        const int length = std::snprintf(line, sizeof(line), "entry %u value %u\n", static_cast<unsigned>(rng() % 1000),
                                           static_cast<unsigned>(rng() % 64));
        s_Stream.insert(s_Stream.end(), line, line + length);
    }
    s_Stream.resize(kStreamSize);
}

void Lz4Chunks_Writer(benchmark::State& state)
{
    const core::string path((s_Directory + "/bench.dorod").c_str());
    for (auto _ : state)
    {
        ArchiveStorageWriter writer;
        if (!writer.Open(path, false) || !writer.BeginBlock(false, 2, 1, kBlockSize) ||
            !writer.AddData(s_Stream.data(), s_Stream.size()) || !writer.AddNode("data", 0, 0, s_Stream.size()) ||
            !writer.Finish(nullptr))
        {
            state.SkipWithError("the writer failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kStreamSize);
    unlink(path.c_str());
}
BENCHMARK(Lz4Chunks_Writer)->Unit(benchmark::kMillisecond)->UseRealTime();

void Lz4Chunks_Direct(benchmark::State& state)
{
    std::vector<char> out(LZ4_compressBound(kBlockSize));
    for (auto _ : state)
    {
        uint64_t stored = 0;
        for (uint64_t start = 0; start < kStreamSize; start += kBlockSize)
        {
            const int written = LZ4_compress_default(reinterpret_cast<const char*>(s_Stream.data() + start),
                                                     out.data(), kBlockSize, kBlockSize);
            stored += written > 0 ? static_cast<uint64_t>(written) : kBlockSize;
        }
        benchmark::DoNotOptimize(stored);
    }
    state.SetBytesProcessed(state.iterations() * kStreamSize);
}
BENCHMARK(Lz4Chunks_Direct)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The engine's start as far as the writer goes: the main thread's allocators
// and the file system; the archive goes to a fresh folder under /tmp.
int main(int argc, char** argv)
{
    return RunEngineBenchmarks(
        argc, argv,
        [] {
            CreateFileSystem();
            char folder[] = "/tmp/dorod-writer-bench-XXXXXX";
            if (mkdtemp(folder) == nullptr)
                abort();
            s_Directory = folder;
            MakeStream();
        },
        [] {
            rmdir(s_Directory.c_str());
            DestroyFileSystem();
        });
}
