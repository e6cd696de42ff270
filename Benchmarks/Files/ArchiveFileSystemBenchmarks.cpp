// Reads through the archive file system against LZ4_decompress_safe called
// directly on the same blocks held in memory. The archive is 8 MiB of mixed
// data (text-like runs and noise) cut into 128 KiB LZ4 blocks, written here
// byte by byte in the "DorodFS" layout with one node over the whole stream.
//
// "Sequential" delivers one block's worth of the stream per iteration, every
// thread walking the stream from its own starting block, so the figure is
// bytes per second of decoded stream; the goal is at least 80% of the direct
// decompressor's figure. "Random" reads 4 KiB at a random offset per
// iteration; the direct side decodes the block that holds it and copies the
// 4 KiB out, so the pair compares the cost of one block decode plus what the
// archive path adds (file read, cache, locks). Both run on 1 and 8 threads.
//
// "RandomPair" runs the two random reads in alternating rounds on the same
// threads (a barrier starts every round), so that the ratio archive / direct
// holds on a busy machine: the archive's scaling from 1 to 8 threads is the
// direct decoder's scaling times ratio(1 thread) / ratio(8 threads); goal: at
// least 4x the 1-thread rate at 8 threads.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/ArchiveFileSystem.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <barrier>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const uint32_t kBlockSize = 128 << 10;
const uint32_t kBlockCount = 64;
const uint64_t kStreamSize = static_cast<uint64_t>(kBlockSize) * kBlockCount;
const uint32_t kRandomReadSize = 4096;
const uint16_t kLz4BlockFlags = 2;
const uint32_t kCombinedInfoFlags = 0x40;
const char* const kNodePath = "bench:/data";

struct Block
{
    uint32_t uncompressed;
    uint32_t compressed;
    uint64_t compressedStart; // in s_Compressed
};

std::vector<uint8_t> s_Stream;
std::vector<uint8_t> s_Compressed; // every block's LZ4 bytes, end to end
std::vector<Block> s_Blocks;
std::string s_ArchivePath;
ArchiveFileSystem* s_FileSystem = nullptr;

void MakeStream()
{
    std::mt19937 rng(129);
    s_Stream.reserve(kStreamSize);
    while (s_Stream.size() < kStreamSize)
    {
        if (rng() % 3 == 0)
            s_Stream.push_back(static_cast<uint8_t>(rng()));
        else
            for (const char* c = "the quick brown fox "; *c != 0 && s_Stream.size() < kStreamSize; ++c)
                s_Stream.push_back(static_cast<uint8_t>(*c));
    }
    std::vector<char> out(LZ4_compressBound(kBlockSize));
    for (uint32_t i = 0; i < kBlockCount; ++i)
    {
        int size = LZ4_compress_default(reinterpret_cast<const char*>(s_Stream.data()) + uint64_t(i) * kBlockSize,
                                        out.data(), kBlockSize, static_cast<int>(out.size()));
        if (size <= 0)
            abort();
        s_Blocks.push_back({kBlockSize, static_cast<uint32_t>(size), s_Compressed.size()});
        s_Compressed.insert(s_Compressed.end(), out.begin(), out.begin() + size);
    }
}

// Big-endian fields, as the archive stores them.
class ArchiveBytes
{
public:
    void U16(uint16_t v) { Put(v, 2); }
    void U32(uint32_t v) { Put(v, 4); }
    void U64(uint64_t v) { Put(v, 8); }
    void Text(const char* text) { m_Bytes.insert(m_Bytes.end(), text, text + strlen(text) + 1); }
    void Bytes(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), p, p + size);
    }
    std::vector<uint8_t>& Data() { return m_Bytes; }

private:
    void Put(uint64_t v, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            m_Bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> m_Bytes;
};

// Header, then the uncompressed blocks info with the directory (flag 0x40),
// then the blocks.
std::vector<uint8_t> MakeArchive()
{
    ArchiveBytes info;
    info.Bytes(std::vector<uint8_t>(16).data(), 16);
    info.U32(kBlockCount);
    for (const Block& block : s_Blocks)
    {
        info.U32(block.uncompressed);
        info.U32(block.compressed);
        info.U16(kLz4BlockFlags);
    }
    info.U32(1);
    info.U64(0);
    info.U64(kStreamSize);
    info.U32(4);
    info.Text("data");

    const char* signature = "DorodFS";
    const char* engine = "5.x.x";
    const char* revision = "2017.2.3z3";
    uint64_t headerSize = strlen(signature) + strlen(engine) + strlen(revision) + 27;
    ArchiveBytes archive;
    archive.Text(signature);
    archive.U32(6);
    archive.Text(engine);
    archive.Text(revision);
    archive.U64(headerSize + info.Data().size() + s_Compressed.size());
    archive.U32(static_cast<uint32_t>(info.Data().size()));
    archive.U32(static_cast<uint32_t>(info.Data().size()));
    archive.U32(kCombinedInfoFlags);
    if (archive.Data().size() != headerSize)
        abort();
    archive.Bytes(info.Data().data(), info.Data().size());
    archive.Bytes(s_Compressed.data(), s_Compressed.size());
    return archive.Data();
}

void WriteArchive()
{
    char path[] = "/tmp/dorod-archivebench-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        abort();
    s_ArchivePath = path;
    std::vector<uint8_t> bytes = MakeArchive();
    size_t written = 0;
    while (written < bytes.size())
    {
        ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            abort();
        written += static_cast<size_t>(n);
    }
    close(fd);
}

// One node file per benchmark thread, opened through the archive file system.
struct NodeFile
{
    NodeFile()
    {
        FileEntryData entry(kNodePath);
        s_FileSystem->Bind(entry);
        if (!file.Open(entry, kFilePermissionRead) || file.Size() != kStreamSize)
            abort();
    }
    FileAccessor file;
};

bool SameBytes(const std::vector<uint8_t>& out, uint64_t offset, uint64_t size)
{
    return memcmp(out.data(), s_Stream.data() + offset, size) == 0;
}

void Sequential_Archive(benchmark::State& state)
{
    NodeFile node;
    std::vector<uint8_t> out(kBlockSize);
    uint32_t block = static_cast<uint32_t>(state.thread_index()) * kBlockCount / state.threads();
    bool checked = false;
    for (auto _ : state)
    {
        uint64_t got = 0;
        if (!node.file.ReadAt(uint64_t(block) * kBlockSize, kBlockSize, out.data(), got) || got != kBlockSize)
        {
            state.SkipWithError("archive read failed");
            break;
        }
        if (!checked && !SameBytes(out, uint64_t(block) * kBlockSize, kBlockSize))
        {
            state.SkipWithError("archive read wrong bytes");
            break;
        }
        checked = true;
        benchmark::DoNotOptimize(out.data());
        block = (block + 1) % kBlockCount;
    }
    state.SetBytesProcessed(state.iterations() * kBlockSize);
}
BENCHMARK(Sequential_Archive)->Threads(1)->Threads(8)->UseRealTime();

void Sequential_Direct(benchmark::State& state)
{
    std::vector<uint8_t> out(kBlockSize);
    uint32_t block = static_cast<uint32_t>(state.thread_index()) * kBlockCount / state.threads();
    for (auto _ : state)
    {
        const Block& b = s_Blocks[block];
        int size = LZ4_decompress_safe(reinterpret_cast<const char*>(s_Compressed.data() + b.compressedStart),
                                       reinterpret_cast<char*>(out.data()), static_cast<int>(b.compressed),
                                       static_cast<int>(b.uncompressed));
        benchmark::DoNotOptimize(size);
        benchmark::DoNotOptimize(out.data());
        block = (block + 1) % kBlockCount;
    }
    state.SetBytesProcessed(state.iterations() * kBlockSize);
}
BENCHMARK(Sequential_Direct)->Threads(1)->Threads(8)->UseRealTime();

void Random_Archive(benchmark::State& state)
{
    NodeFile node;
    std::vector<uint8_t> out(kRandomReadSize);
    std::mt19937_64 rng(1000 + state.thread_index());
    std::uniform_int_distribution<uint64_t> offsets(0, kStreamSize - kRandomReadSize);
    for (auto _ : state)
    {
        uint64_t offset = offsets(rng);
        uint64_t got = 0;
        if (!node.file.ReadAt(offset, kRandomReadSize, out.data(), got) || got != kRandomReadSize)
        {
            state.SkipWithError("archive read failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * kRandomReadSize);
}
BENCHMARK(Random_Archive)->Threads(1)->Threads(8)->UseRealTime();

void Random_Direct(benchmark::State& state)
{
    std::vector<uint8_t> block(kBlockSize + kBlockSize);
    std::vector<uint8_t> out(kRandomReadSize);
    std::mt19937_64 rng(1000 + state.thread_index());
    std::uniform_int_distribution<uint64_t> offsets(0, kStreamSize - kRandomReadSize);
    for (auto _ : state)
    {
        uint64_t offset = offsets(rng);
        // A read across a block edge needs the next block too, as it does
        // through the archive.
        uint32_t first = static_cast<uint32_t>(offset / kBlockSize);
        uint32_t last = static_cast<uint32_t>((offset + kRandomReadSize - 1) / kBlockSize);
        for (uint32_t i = first; i <= last; ++i)
        {
            const Block& b = s_Blocks[i];
            benchmark::DoNotOptimize(LZ4_decompress_safe(
                reinterpret_cast<const char*>(s_Compressed.data() + b.compressedStart),
                reinterpret_cast<char*>(block.data()) + uint64_t(i - first) * kBlockSize,
                static_cast<int>(b.compressed), static_cast<int>(b.uncompressed)));
        }
        memcpy(out.data(), block.data() + offset % kBlockSize, kRandomReadSize);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * kRandomReadSize);
}
BENCHMARK(Random_Direct)->Threads(1)->Threads(8)->UseRealTime();

std::barrier<>* s_PairBarriers[9];

void RandomPair(benchmark::State& state)
{
    const int kReadsPerRound = 16;
    NodeFile node;
    std::vector<uint8_t> block(kBlockSize + kBlockSize);
    std::vector<uint8_t> out(kRandomReadSize);
    std::mt19937_64 rng(2000 + state.thread_index());
    std::uniform_int_distribution<uint64_t> offsets(0, kStreamSize - kRandomReadSize);
    bool failed = false;
    BenchmarkRatio::RunThreaded(
        state, *s_PairBarriers[state.threads()], kReadsPerRound,
        [&] {
            for (int i = 0; i < kReadsPerRound; ++i)
            {
                uint64_t got = 0;
                failed |= !node.file.ReadAt(offsets(rng), kRandomReadSize, out.data(), got) || got != kRandomReadSize;
                benchmark::DoNotOptimize(out.data());
            }
        },
        [&] {
            for (int i = 0; i < kReadsPerRound; ++i)
            {
                uint64_t offset = offsets(rng);
                uint32_t first = static_cast<uint32_t>(offset / kBlockSize);
                uint32_t last = static_cast<uint32_t>((offset + kRandomReadSize - 1) / kBlockSize);
                for (uint32_t b = first; b <= last; ++b)
                {
                    const Block& info = s_Blocks[b];
                    benchmark::DoNotOptimize(LZ4_decompress_safe(
                        reinterpret_cast<const char*>(s_Compressed.data() + info.compressedStart),
                        reinterpret_cast<char*>(block.data()) + uint64_t(b - first) * kBlockSize,
                        static_cast<int>(info.compressed), static_cast<int>(info.uncompressed)));
                }
                memcpy(out.data(), block.data() + offset % kBlockSize, kRandomReadSize);
                benchmark::DoNotOptimize(out.data());
            }
        });
    if (failed)
        state.SkipWithError("archive read failed");
}
BENCHMARK(RandomPair)->Threads(1)->Threads(8)->UseRealTime();
}

// The engine's start as far as these reads go: the main thread's allocators,
// the file system for the archive file, the mounted archive.
int main(int argc, char** argv)
{
    std::unique_ptr<ArchiveFileSystem> fileSystem;
    std::barrier<> one(1), eight(8);
    s_PairBarriers[1] = &one;
    s_PairBarriers[8] = &eight;
    return RunEngineBenchmarks(
        argc, argv,
        [&] {
            CreateFileSystem();
            MakeStream();
            WriteArchive();
            fileSystem = std::make_unique<ArchiveFileSystem>("bench:/");
            if (!fileSystem->MountArchive(s_ArchivePath.c_str()))
                abort();
            s_FileSystem = fileSystem.get();
        },
        [&] {
            s_FileSystem = nullptr;
            fileSystem.reset();
            DestroyFileSystem();
            unlink(s_ArchivePath.c_str());
        });
}
