// The stream converter on a 64 MiB archive fed in 64 KiB pieces, threaded,
// beside plain baselines on the same bytes. "Copy" takes LZ4 chunks that need
// no recompression, beside writing the same bytes to a file with stdio.
// "Recompress" turns one LZMA stream into LZ4 chunks of 128 KiB, beside
// liblzma decoding the stream and liblz4 compressing the chunks in memory.
// The counter "ring_peak_bytes" is the input ring's peak: the memory the
// conversion holds however long the download is.
#include "Runtime/Files/ArchiveStorageConverter.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Testing/ArchiveStreamBuilder.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lzma.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const size_t kStreamBytes = 64u << 20;
const size_t kFeedBytes = 65536;

struct Fixture
{
    Fixture()
    {
        CreateFileSystem();
        char pattern[] = "/tmp/dorod-convbench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        folder = pattern;
        stream = MakeTestArchiveStream(kStreamBytes, 9);
        std::vector<TestArchiveNode> nodes = {{0, kStreamBytes / 2, 4, "CAB-1/a"},
                                              {kStreamBytes / 2, kStreamBytes / 2, 0, "CAB-1/b.resS"}};
        lz4 = BuildTestArchive(stream, 2, false, 131072, nodes);
        lzma = BuildTestArchive(stream, 1, true, 0, nodes);
    }
    ~Fixture()
    {
        std::remove((folder + "/out.dorod").c_str());
        rmdir(folder.c_str());
    }
    std::string folder;
    std::string stream;
    std::vector<uint8_t> lz4;
    std::vector<uint8_t> lzma;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

class Listener : public IArchiveStorageConverterListener
{
public:
    explicit Listener(const std::string& path) : m_Path(path) {}
    bool OnHeaderKnown(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        return converter.StartOutput(core::string(m_Path.c_str()), 2, 131072);
    }
    bool OnDirectoryKnown(ArchiveStorageConverter&, ArchiveStorageReader&) override { return true; }

private:
    std::string m_Path;
};

void Convert(benchmark::State& state, const std::vector<uint8_t>& archive)
{
    std::string output = GetFixture().folder + "/out.dorod";
    uint64_t peak = 0;
    for (auto _ : state)
    {
        Listener listener(output);
        ArchiveStorageConverter converter(&listener, true);
        for (size_t at = 0; at < archive.size(); at += kFeedBytes)
            if (converter.Feed(archive.data() + at, std::min(kFeedBytes, archive.size() - at)) < 0)
                state.SkipWithError("feed failed");
        if (!converter.Finish(nullptr))
            state.SkipWithError("finish failed");
        peak = std::max<uint64_t>(peak, uint64_t(converter.GetInputBlockCount()) * 32768);
    }
    state.counters["ring_peak_bytes"] = double(peak);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(archive.size()));
}

void BM_ConverterCopy(benchmark::State& state)
{
    Convert(state, GetFixture().lz4);
}
BENCHMARK(BM_ConverterCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyBaselineStdio(benchmark::State& state)
{
    const std::vector<uint8_t>& archive = GetFixture().lz4;
    std::string output = GetFixture().folder + "/out.dorod";
    for (auto _ : state)
    {
        FILE* file = std::fopen(output.c_str(), "wb");
        for (size_t at = 0; at < archive.size(); at += kFeedBytes)
            std::fwrite(archive.data() + at, 1, std::min(kFeedBytes, archive.size() - at), file);
        std::fclose(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(archive.size()));
}
BENCHMARK(BM_CopyBaselineStdio)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConverterRecompress(benchmark::State& state)
{
    Convert(state, GetFixture().lzma);
}
BENCHMARK(BM_ConverterRecompress)->Unit(benchmark::kMillisecond)->UseRealTime();

// liblzma decodes the same stream (in the engine's form: the 8-byte size
// field put back for the .lzma container) and liblz4 compresses 128 KiB
// chunks of the result, all in memory.
void BM_RecompressBaselineLibraries(benchmark::State& state)
{
    const Fixture& fixture = GetFixture();
    // The stored stream follows the header (49 bytes) and the blocks info:
    // hash, count, one block record, node count and the two node records.
    const size_t dataStart = 49 + 16 + 4 + 10 + 4 + (20 + sizeof("CAB-1/a")) + (20 + sizeof("CAB-1/b.resS"));
    std::vector<uint8_t> alone(fixture.lzma.begin() + dataStart, fixture.lzma.begin() + dataStart + 5);
    for (int i = 0; i < 8; ++i)
        alone.push_back(uint8_t(uint64_t(kStreamBytes) >> (8 * i)));
    alone.insert(alone.end(), fixture.lzma.begin() + dataStart + 5, fixture.lzma.end());
    std::vector<uint8_t> decoded(kStreamBytes);
    std::vector<char> chunk(LZ4_compressBound(131072));
    for (auto _ : state)
    {
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK)
            state.SkipWithError("lzma");
        stream.next_in = alone.data();
        stream.avail_in = alone.size();
        stream.next_out = decoded.data();
        stream.avail_out = decoded.size();
        if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
            state.SkipWithError("lzma decode");
        lzma_end(&stream);
        for (size_t at = 0; at < decoded.size(); at += 131072)
            benchmark::DoNotOptimize(LZ4_compress_default(reinterpret_cast<const char*>(decoded.data() + at),
                                                          chunk.data(), 131072, int(chunk.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture.lzma.size()));
}
BENCHMARK(BM_RecompressBaselineLibraries)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_MAIN();
