// Puts the managed heap under libFuzzer's single-allocation limit
// (Tools/fuzz.sh: one allocation above 64 MB is a finding). libFuzzer sees
// the system allocator only, through the malloc hooks of its leak detection,
// while the collector takes its memory in pages of its own: a 500 MB managed
// array went unnoticed. So each request of a megabyte or more that the
// collector is asked for is asked of malloc too, for the same size, and given
// back at once; one above the limit stops the run with libFuzzer's own
// "out-of-memory (malloc(N))", the stack of the managed allocation and the
// input kept. Part of every fuzz program that links the scripting runtime;
// the replay programs of the other configurations have no limit to apply.
#include "Platform/ScriptingRuntime/VoApi.h"

#include <cstdlib>

#if defined(DOROD_FUZZ)
namespace
{
constexpr size_t kObservedManagedBytes = size_t(1) << 20;

// Keeps the compiler from dropping the allocation and its free.
void* volatile g_ManagedHeapLimitBlock;

void AskSystemAllocator(size_t size)
{
    g_ManagedHeapLimitBlock = std::malloc(size);
    std::free(g_ManagedHeapLimitBlock);
    g_ManagedHeapLimitBlock = nullptr;
}

struct ManagedHeapLimit
{
    ManagedHeapLimit() { vo::SetLargeAllocationObserver(kObservedManagedBytes, &AskSystemAllocator); }
};
const ManagedHeapLimit g_ManagedHeapLimit;
} // namespace
#endif
