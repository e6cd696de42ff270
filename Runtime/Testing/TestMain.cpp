// The main of every test executable: it starts the engine's memory the way the
// player does (command line, main thread recorded, then its allocators), runs
// the tests and tears the memory down on the main thread again.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Testing/SingleThreadedCheck.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#if defined(DOROD_SANITIZE)
#include <sanitizer/lsan_interface.h>

// Tests ask for impossible sizes on purpose: the sanitizer's allocator must
// answer them with null, as the system heap does, instead of stopping.
// Dynamic thread-local blocks are not tracked: the GL driver, loaded and
// unloaded again as tests make and terminate their displays, left stale
// records of its blocks behind, and the leak check of a player run in a
// forked child scanned one (and crashed). The engine's own thread-locals are
// static ones, which the leak check still scans.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:intercept_tls_get_addr=0";
}
#endif

#if defined(DOROD_TSAN)
extern "C" const char* __tsan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

int main(int argc, char** argv)
{
    // The engine console goes to standard error in tests: death tests look for
    // a dying program's last words there, and standard output stays
    // GoogleTest's. A death-test child that re-executes the program comes
    // through here again.
    SetConsoleStream(stderr);
    // GoogleTest takes its own flags out first; the engine sees the rest
    // ("-debugallocator" among them).
    testing::InitGoogleTest(&argc, argv);
    SetupArgv(argc, argv);
    Thread::SetCurrentThreadAsMainThread();
    GetMemoryManager().InitializeMainThreadAllocators();

    int result = RUN_ALL_TESTS();
    // Checked before the teardown, while the threads a program left running
    // are still there to be counted.
    if (!CheckSingleThreadedProgram(true))
        result = 1;

#if defined(DOROD_SANITIZE)
    // Leaks are looked for while the allocators still stand: after the
    // teardown below, frees of their blocks are dropped on purpose, which the
    // check at exit would take for leaks.
    __lsan_do_leak_check();
#endif
    GetMemoryManager().ThreadCleanup();
    return result;
}
