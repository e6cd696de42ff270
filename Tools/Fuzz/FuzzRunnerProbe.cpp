// Not a reader: the program that Tools/Fuzz/check_runner.sh runs to show that
// the fuzz runner's options turn an oversized allocation into a finding. The
// input is a decimal byte count, which it allocates and frees; anything else
// allocates nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Keeps the compiler from dropping the allocation and its free.
void* volatile g_FuzzRunnerProbeBlock;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    char* end = nullptr;
    unsigned long long bytes = std::strtoull(text.c_str(), &end, 10);
    if (end == text.c_str() || bytes == 0)
        return 0;
    g_FuzzRunnerProbeBlock = std::malloc(static_cast<size_t>(bytes));
    std::free(g_FuzzRunnerProbeBlock);
    return 0;
}
