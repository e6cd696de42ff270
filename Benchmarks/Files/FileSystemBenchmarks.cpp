// Handler lookup: FileSystem::FindHandler under the file system's reader/
// writer lock against the same walk over the same handlers under a
// std::shared_mutex, on 1, 4 and 8 threads. Every lookup walks all mounted
// handlers and ends at the default one, as a path of the data folder does
// while "res:", "mem:/" and "archive:/" are mounted. The figure that matters
// is lookups per second of the two lines at the same thread count; a second
// pair measures the bare lock and unlock.
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemLock.h"
#include "Runtime/Files/Testing/TestFileSystemHandler.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace
{
const char* const kPrefixes[] = {"res:", "mem:/", "archive:/", "bundle0:", "bundle1:", "bundle2:"};
const char* const kPath = "/var/mobile/Containers/Bundle/Application/Game.app/Data/sharedassets0.assets";

std::vector<std::unique_ptr<TestFileSystemHandler>> s_Handlers;
std::shared_mutex s_SharedMutex;
std::vector<FileSystemHandler*> s_SharedList;
FileSystemHandler* s_Default = nullptr;

void MountHandlers()
{
    for (const char* prefix : kPrefixes)
    {
        s_Handlers.push_back(std::make_unique<TestFileSystemHandler>(prefix));
        GetFileSystem()->Mount(s_Handlers.back().get());
        s_SharedList.push_back(s_Handlers.back().get());
    }
    s_Default = GetFileSystem()->GetDefaultHandler();
}

FileSystemHandler* FindUnderSharedMutex(const char* path)
{
    std::shared_lock<std::shared_mutex> lock(s_SharedMutex);
    for (size_t i = s_SharedList.size(); i-- > 0;)
    {
        if (s_SharedList[i]->CanHandle(path))
            return s_SharedList[i];
    }
    return s_Default;
}

void FindHandler_FileSystemLock(benchmark::State& state)
{
    FileSystem* fileSystem = GetFileSystem();
    for (auto _ : state)
        benchmark::DoNotOptimize(fileSystem->FindHandler(kPath));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FindHandler_FileSystemLock)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

void FindHandler_SharedMutex(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FindUnderSharedMutex(kPath));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FindHandler_SharedMutex)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

FileSystemLock s_BareLock;

void ReadLockUnlock_FileSystemLock(benchmark::State& state)
{
    for (auto _ : state)
    {
        s_BareLock.ReadLock();
        s_BareLock.ReadUnlock();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadLockUnlock_FileSystemLock)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

std::shared_mutex s_BareSharedMutex;

void ReadLockUnlock_SharedMutex(benchmark::State& state)
{
    for (auto _ : state)
    {
        s_BareSharedMutex.lock_shared();
        s_BareSharedMutex.unlock_shared();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadLockUnlock_SharedMutex)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();
}

// The engine's start as far as files go: the main thread's allocators, then
// the file system with the handlers mounted.
int main(int argc, char** argv)
{
    return RunEngineBenchmarks(
        argc, argv,
        [] {
            CreateFileSystem();
            MountHandlers();
        },
        [] {
            for (const auto& handler : s_Handlers)
                GetFileSystem()->Unmount(handler.get());
            s_Handlers.clear();
            DestroyFileSystem();
        });
}
