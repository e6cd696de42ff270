// The cached reader and the file cacher against the plain copies they stand
// for, in one run so that each figure is a ratio:
// - streamed reads of 4-byte fields inside one block, and across blocks (256
//   and 7168-byte blocks, fields shifted by 2 bytes so that some straddle a
//   boundary), against a loop of memcpy of each field from a flat buffer;
// - positioned reads (ReadAt) of the same fields against the same memcpy
//   loop;
// - a 16 MiB file read field by field through FileCacherRead (7168-byte
//   blocks, read-ahead off and on) against pread of the same blocks plus
//   memcpy of each field, and block by block (LockBlock and one memcpy of the
//   block) against pread of each block into a buffer plus one memcpy.
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const size_t kStreamSize = 1 << 20;
const int64_t kFileSize = 16 << 20;
const size_t kFileBlock = 7168;
std::string s_Folder;
std::string s_Path;

// A stream of kStreamSize bytes cut into blocks of blockSize, as a
// MemoryCacherReadBlocks sees it.
struct BlockStream
{
    explicit BlockStream(size_t blockSize) : storage(kStreamSize)
    {
        for (size_t i = 0; i < storage.size(); ++i)
            storage[i] = static_cast<uint8_t>(i * 131);
        for (size_t at = 0; at < storage.size(); at += blockSize)
            blocks.push_back(storage.data() + at);
        source = new MemoryCacherReadBlocks(blocks.data(), blocks.size(), blockSize, storage.size());
    }
    ~BlockStream() { delete source; }
    std::vector<uint8_t> storage;
    std::vector<uint8_t*> blocks;
    MemoryCacherReadBlocks* source;
};

// Fields of 4 bytes from offset 2 to the end of the stream.
size_t FieldCount()
{
    return (kStreamSize - 2) / 4;
}

// Baseline: one memcpy per field from the flat bytes.
void FieldsMemcpy(benchmark::State& state)
{
    BlockStream stream(kStreamSize);
    const uint8_t* bytes = stream.storage.data();
    for (auto _ : state)
    {
        uint32_t sum = 0;
        for (size_t i = 0; i < FieldCount(); ++i)
        {
            uint32_t value;
            std::memcpy(&value, bytes + 2 + 4 * i, 4);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * FieldCount());
}

// Streamed field reads; block size kStreamSize keeps every read inside the
// one block, smaller sizes make the reader change blocks.
void FieldsCachedReader(benchmark::State& state)
{
    BlockStream stream(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        CachedReader reader;
        reader.InitRead(*stream.source, 2, kStreamSize - 2);
        uint32_t sum = 0;
        for (size_t i = 0; i < FieldCount(); ++i)
        {
            uint32_t value;
            reader.Read(value);
            sum += value;
        }
        reader.End();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * FieldCount());
}

// Positioned reads of the same fields, in order.
void FieldsReadAt(benchmark::State& state)
{
    BlockStream stream(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        CachedReader reader;
        reader.InitRead(*stream.source, 2, kStreamSize - 2);
        uint32_t sum = 0;
        for (size_t i = 0; i < FieldCount(); ++i)
        {
            uint32_t value;
            reader.ReadAt(value, 2 + 4 * i);
            sum += value;
        }
        reader.End();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * FieldCount());
}

void MakeFile()
{
    char folder[] = "/tmp/dorod-cachedread-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        abort();
    s_Folder = folder;
    s_Path = s_Folder + "/data";
    int fd = open(s_Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 131);
    for (int64_t written = 0; written < kFileSize; written += static_cast<int64_t>(block.size()))
    {
        if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
            abort();
    }
    close(fd);
}

const size_t kFileFields = static_cast<size_t>(kFileSize) / 4;

// Baseline: pread each 7168-byte block into a buffer, memcpy each field.
void FileFieldsPread(benchmark::State& state)
{
    int fd = open(s_Path.c_str(), O_RDONLY);
    std::vector<uint8_t> buffer(kFileBlock);
    for (auto _ : state)
    {
        uint32_t sum = 0;
        for (int64_t at = 0; at < kFileSize; at += kFileBlock)
        {
            const size_t length = static_cast<size_t>(std::min<int64_t>(kFileBlock, kFileSize - at));
            if (pread(fd, buffer.data(), length, at) != static_cast<ssize_t>(length))
                abort();
            for (size_t i = 0; i + 4 <= length; i += 4)
            {
                uint32_t value;
                std::memcpy(&value, buffer.data() + i, 4);
                sum += value;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    close(fd);
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void FileFieldsCacher(benchmark::State& state)
{
    FileCacherRead cacher(kMemSerialization, s_Path.c_str(), kFileBlock, state.range(0) != 0);
    for (auto _ : state)
    {
        CachedReader reader;
        reader.InitRead(cacher, 0, static_cast<uint64_t>(kFileSize));
        uint32_t sum = 0;
        for (size_t i = 0; i < kFileFields; ++i)
        {
            uint32_t value;
            reader.Read(value);
            sum += value;
        }
        reader.End();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

// Baseline: pread each block, one memcpy of it.
void FileBlocksPread(benchmark::State& state)
{
    int fd = open(s_Path.c_str(), O_RDONLY);
    std::vector<uint8_t> buffer(kFileBlock);
    std::vector<uint8_t> out(kFileBlock);
    for (auto _ : state)
    {
        for (int64_t at = 0; at < kFileSize; at += kFileBlock)
        {
            const size_t length = static_cast<size_t>(std::min<int64_t>(kFileBlock, kFileSize - at));
            if (pread(fd, buffer.data(), length, at) != static_cast<ssize_t>(length))
                abort();
            std::memcpy(out.data(), buffer.data(), length);
        }
        benchmark::DoNotOptimize(out.data());
    }
    close(fd);
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void FileBlocksCacher(benchmark::State& state)
{
    FileCacherRead cacher(kMemSerialization, s_Path.c_str(), kFileBlock, state.range(0) != 0);
    std::vector<uint8_t> out(kFileBlock);
    const size_t blocks = static_cast<size_t>((kFileSize + kFileBlock - 1) / kFileBlock);
    for (auto _ : state)
    {
        for (size_t block = 0; block < blocks; ++block)
        {
            uint8_t* start = nullptr;
            uint8_t* end = nullptr;
            cacher.LockBlock(block, &start, &end);
            if (start == nullptr)
                abort();
            std::memcpy(out.data(), start, static_cast<size_t>(end - start));
            cacher.UnlockBlock(block);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
} // namespace

BENCHMARK(FieldsMemcpy);
BENCHMARK(FieldsCachedReader)->Arg(kStreamSize)->Arg(7168)->Arg(256);
BENCHMARK(FieldsReadAt)->Arg(kStreamSize)->Arg(7168)->Arg(256);
BENCHMARK(FileFieldsPread)->UseRealTime();
BENCHMARK(FileFieldsCacher)->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(FileBlocksPread)->UseRealTime();
BENCHMARK(FileBlocksCacher)->Arg(0)->Arg(1)->UseRealTime();

// The engine's start as far as these reads go: the main thread's allocators,
// the file system, the read manager.
int main(int argc, char** argv)
{
    return RunEngineBenchmarks(
        argc, argv,
        [] {
            CreateFileSystem();
            CreateAsyncReadManager();
            MakeFile();
        },
        [] {
            DestroyAsyncReadManager();
            DestroyFileSystem();
            unlink(s_Path.c_str());
            rmdir(s_Folder.c_str());
        });
}
