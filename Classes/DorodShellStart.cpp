#include "Classes/DorodShellStart.h"

#include "Classes/Dorod/DorodSetLogEntryHandler.h"

#include <cstdio>

namespace
{
DorodEdgeInsets ZeroSafeAreaInsets(const void*)
{
    return DorodEdgeInsets{0.0, 0.0, 0.0, 0.0};
}

DorodSafeAreaInsetsFunction g_StartSafeAreaInsets = &ZeroSafeAreaInsets;
} // namespace

bool DorodLogToSystemLog(int32_t channel, const char* format, va_list args)
{
    (void)channel;
    if (format != nullptr)
    {
        va_list copy;
        va_copy(copy, args);
        std::vfprintf(stderr, format, copy);
        va_end(copy);
        std::fflush(stderr);
    }
    return true;
}

bool DorodProbeConsole()
{
    std::fputc('\n', stdout);
    if (std::ftell(stdout) >= 0)
        return false;
    DorodSetLogEntryHandler(&DorodLogToSystemLog);
    return true;
}

DorodEdgeInsets DorodSafeAreaInsets(const void* view)
{
    return g_StartSafeAreaInsets(view);
}

void SetDorodSafeAreaInsetsFunction(DorodSafeAreaInsetsFunction function)
{
    g_StartSafeAreaInsets = function != nullptr ? function : &ZeroSafeAreaInsets;
}

core::string DorodNSStringToString(const char* utf8)
{
    return core::string(utf8 != nullptr ? utf8 : "");
}
