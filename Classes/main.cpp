// dorod-player: the process entry. It prepares the process (the start-up
// clock, the command line, the main thread and its allocators, a pool over
// the run), reads the player's options, then runs the player
// (DorodRunPlayer: the boot options, then the application object with
// DorodAppController as its delegate, which brings the engine up in two
// stages and runs the frames from the display link). See docs/Player.md for
// the options.
#include "Classes/Dorod/FullScreenVideoPlayback.h"
#include "Classes/DorodPlayerRun.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Platform/Metal/Metal.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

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

namespace
{
void DorodInitStartupTime()
{
    // The start-up clock's zero is the process entry.
    GetTimeSinceStartup();
}
} // namespace

int main(int argc, char** argv)
{
    DorodInitStartupTime();
    SetupArgv(argc, argv);
    Thread::SetCurrentThreadAsMainThread();
    GetMemoryManager().InitializeMainThreadAllocators();

    int status = 1;
    {
        // A pool over the whole run.
        mtl::AutoreleasePool pool;
        // The options' strings go before the allocators do.
        HeadlessApplicationOptions options;
        // Full-screen movies over the window's views and the shell's main
        // queue, asked about on activation.
        InstallDorodFullScreenVideo();
        if (ParseHeadlessApplicationOptions(options))
            status = DorodRunPlayer(options, argc, argv);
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
