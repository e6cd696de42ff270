// Not a reader: the program that Tools/Fuzz/check_runner.sh runs to show that
// the fuzz runner's options turn an oversized allocation into a finding. The
// input is a decimal byte count, which it allocates through malloc and frees,
// or "managed " and a count, which it asks of the collector as managed
// memory; anything else allocates nothing. It starts as the fuzz targets do.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/ScriptingRuntime/VoApi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Keeps the compiler from dropping the allocation and its free.
void* volatile g_FuzzRunnerProbeBlock;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    std::string text(reinterpret_cast<const char*>(data), size);
    const char kManaged[] = "managed ";
    const bool managed = text.compare(0, std::strlen(kManaged), kManaged) == 0;
    const char* digits = text.c_str() + (managed ? std::strlen(kManaged) : 0);
    char* end = nullptr;
    unsigned long long bytes = std::strtoull(digits, &end, 10);
    if (end == digits || bytes == 0)
        return 0;
    if (managed)
    {
        vo::Initialize();
        // Left to the collector: it is garbage at once.
        g_FuzzRunnerProbeBlock = vo::AllocateAtomic(static_cast<size_t>(bytes));
        g_FuzzRunnerProbeBlock = nullptr;
        return 0;
    }
    g_FuzzRunnerProbeBlock = std::malloc(static_cast<size_t>(bytes));
    std::free(g_FuzzRunnerProbeBlock);
    return 0;
}
