// DorodGeoStream::Read of a 64 MiB file in blocks of 64 MiB (one direct
// read in one piece) and of 1 MiB, against fread of the same blocks from
// the same file; the file stays in the page cache between rounds.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/Enlighten/DorodGeoStream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr size_t kGeoStreamBenchBytes = size_t(64) << 20;

void BM_GeoStreamReadAgainstFread(benchmark::State& state)
{
    const size_t block = size_t(state.range(0));
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    char pattern[] = "/tmp/dorod-geo-stream-XXXXXX";
    const int fd = mkstemp(pattern);
    const std::string path = pattern;
    std::vector<uint8_t> contents(kGeoStreamBenchBytes);
    // The bytes step by 31 modulo 256, so neighbouring bytes differ and the pattern repeats every
    // 256 bytes; byte 9 is 279 - 256 = 23.
    for (size_t i = 0; i < contents.size(); ++i)
        contents[i] = uint8_t(i * 31);
    // The test of fd comes first, so no write is tried on a failed descriptor. A short write
    // counts as a failure too, since the read loops assume the full size.
    if (fd < 0 || write(fd, contents.data(), contents.size()) != ssize_t(contents.size()))
    {
        state.SkipWithError("cannot write the file");
        return;
    }
    close(fd);
    // One block long and shared by both lambdas, so engine and baseline fill the same memory.
    std::vector<uint8_t> out(block);
    FileAccessor accessor;
    FileEntryData entry(path.c_str());
    accessor.Open(entry, kFilePermissionRead);
    auto engine = [&] {
        DorodGeoStream stream(accessor);
        // The block size has to divide the file size for the last read to end at the end of the
        // file: 1 MiB gives 64 reads, 64 MiB gives one.
        for (size_t at = 0; at < kGeoStreamBenchBytes; at += block)
            stream.Read(out.data(), 1, block);
        benchmark::DoNotOptimize(out.data());
    };
    auto baseline = [&] {
        // Opening the file anew puts the baseline back at offset 0 for its round.
        FILE* file = std::fopen(path.c_str(), "rb");
        for (size_t at = 0; at < kGeoStreamBenchBytes; at += block)
            benchmark::DoNotOptimize(std::fread(out.data(), 1, block, file));
        std::fclose(file);
        benchmark::DoNotOptimize(out.data());
    };
    BenchmarkRatio::Run(state, int64_t(kGeoStreamBenchBytes / block), engine, baseline);
    // The engine lambda holds the accessor by reference, so it may be closed only once Run has
    // returned.
    accessor.Close();
    std::remove(path.c_str());
}
BENCHMARK(BM_GeoStreamReadAgainstFread)->Arg(int64_t(64) << 20)->Arg(int64_t(1) << 20)->Unit(benchmark::kMillisecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
