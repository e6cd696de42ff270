// dorod-player: the headless player program. See HeadlessApplication.h for
// what a run does and README.md ("Play") for its options.
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"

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
    GetMemoryManager().ThreadCleanup();
    return status;
}
