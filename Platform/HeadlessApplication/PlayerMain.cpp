// dorod-player: the headless player program. See HeadlessApplication.h for
// what a run does and docs/Player.md for its options.
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"

#if defined(DOROD_SANITIZE)
#include <sanitizer/lsan_interface.h>

// Dynamic thread-local blocks are not tracked, as in the test programs
// (Runtime/Testing/TestMain.cpp): the GL driver's, loaded with the display,
// left records behind that the leak check's tracer crashed on at exit. The
// engine's own thread-locals are static ones, which the check still scans.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

int main(int argc, char** argv)
{
    SetupArgv(argc, argv);
    Thread::SetCurrentThreadAsMainThread();
    GetMemoryManager().InitializeMainThreadAllocators();

    int status = 1;
    {
        // The options' strings go before the allocators do.
        HeadlessApplicationOptions options;
        if (ParseHeadlessApplicationOptions(options))
            status = RunHeadlessApplication(options, argc, argv);
    }
#if defined(DOROD_SANITIZE)
    // Leaks are looked for while the allocators and the GL driver still
    // stand: frees of the allocators' blocks after their teardown are dropped
    // on purpose, and the EGL display's exit handler unloads the driver,
    // whose blocks the check at exit would then take for leaks.
    __lsan_do_leak_check();
#endif
    GetMemoryManager().ThreadCleanup();
    return status;
}
