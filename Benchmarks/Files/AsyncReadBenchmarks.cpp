// Asynchronous reads against plain pread of the same ranges of the same files
// (in the page cache after the first pass), for reads of 4 KiB to 4 MiB. The
// figure that matters is bytes per second of each pair at the same size:
// "Request/Wait" is one read at a time through the worker (the hand-off to
// the worker is paid on every read), "Queued" keeps 16 reads in flight as the
// loaders do; the goal is within 10% of pread from 64 KiB up.
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const int64_t kFileSize = 64 << 20;
const int kInFlight = 16;
std::string s_Folder;
std::string s_Path;
AsyncReadManager* s_Manager = nullptr;

void MakeFile()
{
    char folder[] = "/tmp/dorod-asyncread-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        abort();
    s_Folder = folder;
    s_Path = s_Folder + "/data";
    int fd = open(s_Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 131);
    for (int64_t written = 0; written < kFileSize; written += static_cast<int64_t>(block.size()))
        if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
            abort();
    close(fd);
}

// Offsets step through the file so that each read is a different range.
uint64_t OffsetFor(int64_t index, int64_t size)
{
    int64_t slots = kFileSize / size;
    return static_cast<uint64_t>((index % slots) * size);
}

void Pread(benchmark::State& state)
{
    int64_t size = state.range(0);
    std::vector<char> buffer(static_cast<size_t>(size));
    int fd = open(s_Path.c_str(), O_RDONLY);
    int64_t index = 0;
    for (auto _ : state)
    {
        if (pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(OffsetFor(index++, size))) != size)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    close(fd);
    state.SetBytesProcessed(state.iterations() * size);
}

void AsyncRequestWait(benchmark::State& state)
{
    int64_t size = state.range(0);
    std::vector<char> buffer(static_cast<size_t>(size));
    AsyncReadCommand command;
    command.path = s_Path.c_str();
    command.buffer = buffer.data();
    command.size = static_cast<uint64_t>(size);
    int64_t index = 0;
    for (auto _ : state)
    {
        command.offset = OffsetFor(index++, size);
        s_Manager->Request(&command);
        s_Manager->WaitForCompletion(&command);
        if (command.status.load() != kAsyncReadDone)
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void PreadQueued(benchmark::State& state)
{
    int64_t size = state.range(0);
    std::vector<char> buffer(static_cast<size_t>(size) * kInFlight);
    int fd = open(s_Path.c_str(), O_RDONLY);
    int64_t index = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kInFlight; ++i)
            if (pread(fd, buffer.data() + i * size, static_cast<size_t>(size),
                      static_cast<off_t>(OffsetFor(index++, size))) != size)
                state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    close(fd);
    state.SetBytesProcessed(state.iterations() * size * kInFlight);
}

void AsyncQueued(benchmark::State& state)
{
    int64_t size = state.range(0);
    std::vector<char> buffer(static_cast<size_t>(size) * kInFlight);
    std::vector<AsyncReadCommand> commands(kInFlight);
    for (int i = 0; i < kInFlight; ++i)
    {
        commands[i].path = s_Path.c_str();
        commands[i].buffer = buffer.data() + i * size;
        commands[i].size = static_cast<uint64_t>(size);
    }
    int64_t index = 0;
    for (auto _ : state)
    {
        for (AsyncReadCommand& command : commands)
        {
            command.offset = OffsetFor(index++, size);
            s_Manager->Request(&command);
        }
        for (AsyncReadCommand& command : commands)
        {
            s_Manager->WaitForCompletion(&command);
            if (command.status.load() != kAsyncReadDone)
                state.SkipWithError("read failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * size * kInFlight);
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    for (int64_t size = 4 << 10; size <= (4 << 20); size *= 4)
        benchmark->Arg(size);
}
}

BENCHMARK(Pread)->Apply(Sizes)->UseRealTime();
BENCHMARK(AsyncRequestWait)->Apply(Sizes)->UseRealTime();
BENCHMARK(PreadQueued)->Apply(Sizes)->UseRealTime();
BENCHMARK(AsyncQueued)->Apply(Sizes)->UseRealTime();

// The engine's start as far as these reads go: the main thread's allocators,
// the file system, the read manager.
int main(int argc, char** argv)
{
    return RunEngineBenchmarks(
        argc, argv,
        [] {
            CreateFileSystem();
            CreateAsyncReadManager();
            s_Manager = GetAsyncReadManager();
            MakeFile();
        },
        [] {
            DestroyAsyncReadManager();
            DestroyFileSystem();
            unlink(s_Path.c_str());
            rmdir(s_Folder.c_str());
        });
}
