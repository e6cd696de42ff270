// The check behind CMake/Dorod.cmake's DOROD_SINGLE_THREADED_TESTS.
// ThreadSanitizer never runs the programs of that list, so a program there
// that starts a thread after all (the engine's classes start batched
// deletion's thread, for one) would lose its race checks without a word. ctest
// sets DOROD_EXPECT_SINGLE_THREADED=<program> on the entries of those programs,
// and their mains call this at the end, so that such a program fails and says
// which list it belongs in.
#pragma once

#include "Runtime/Testing/ThreadStartCount.h"
#include "Runtime/Threads/Thread.h"

#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The threads of this process alive now besides the calling one.
inline int CountOtherLiveThreads()
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return 0;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
    {
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(tasks);
    return count > 0 ? count - 1 : 0;
}

// True unless the environment says this program is single-threaded and it
// started a thread: through the engine's Thread or any other way (every
// pthread_create of the program counts, Runtime/Testing/ThreadStartCount.h,
// less harnessThreads, those a harness started for itself before the program's
// own code ran, as libFuzzer does), or, with countLiveThreads (false where the
// harness keeps threads of its own), it still has another thread alive; then
// it prints what it found to standard error.
inline bool CheckSingleThreadedProgram(bool countLiveThreads, uint32_t harnessThreads = 0)
{
    const char* program = std::getenv("DOROD_EXPECT_SINGLE_THREADED");
    if (program == nullptr || *program == '\0')
        return true;
    const uint32_t started = Thread::GetStartedThreadCount();
    const uint32_t created = GetCreatedThreadCount();
    const uint32_t own = created > harnessThreads ? created - harnessThreads : 0;
    const int alive = countLiveThreads ? CountOtherLiveThreads() : 0;
    if (started == 0 && own == 0 && alive == 0)
        return true;
    std::fprintf(stderr,
                 "%s is in DOROD_SINGLE_THREADED_TESTS (CMake/Dorod.cmake), yet it started %u thread(s) in all, %u "
                 "of them through the engine, and has %d other thread(s) alive at its end: move it to "
                 "DOROD_THREADED_TESTS, so that ThreadSanitizer runs it.\n",
                 program, static_cast<unsigned>(own), static_cast<unsigned>(started), alive);
    std::fflush(stderr);
    return false;
}
