/*
 * Settles at start-up where the engine's console lines go and which insets a view reports, and
 * keeps both answers in file-level variables. The probe sets its flag before it installs the
 * handler, so the first line handled already sees it. The insets come through a function pointer
 * that the fallback fills only while it is null.
 */
#include "Classes/DorodShellStart.h"

#include "Classes/Dorod/DorodSetLogEntryHandler.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Standard error is the very file standard output is (one terminal, one
// pipe): the engine's line already reaches it once, and a second copy would
// only show it twice.
bool g_SystemLogIsConsole = false;

bool SameFile(int left, int right)
{
    struct stat a, b;
    // An inode number is unique only within its device, so both must match. A failed fstat counts
    // as different files, which leaves mirroring on.
    return fstat(left, &a) == 0 && fstat(right, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

DorodEdgeInsets ZeroSafeAreaInsets(const void*)
{
    return DorodEdgeInsets{0.0, 0.0, 0.0, 0.0};
}

DorodSafeAreaInsetsFunction g_StartSafeAreaInsets = nullptr;
} // namespace

bool DorodLogToSystemLog(int32_t channel, const char* format, va_list args)
{
    (void)channel;
    if (format != nullptr && !g_SystemLogIsConsole)
    {
        // Formatting consumes a va_list, so a copy is used and the caller can still format the
        // line from args.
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
    g_SystemLogIsConsole = SameFile(STDOUT_FILENO, STDERR_FILENO);
    DorodSetLogEntryHandler(&DorodLogToSystemLog);
    return true;
}

DorodEdgeInsets DorodSafeAreaInsets(const void* view)
{
    return g_StartSafeAreaInsets != nullptr ? g_StartSafeAreaInsets(view) : ZeroSafeAreaInsets(view);
}

void SetDorodSafeAreaInsetsFunction(DorodSafeAreaInsetsFunction function)
{
    g_StartSafeAreaInsets = function;
}

bool DorodViewsAnswerSafeAreaInsets()
{
    return g_StartSafeAreaInsets != nullptr;
}

void DorodInstallSafeAreaFallback()
{
    if (!DorodViewsAnswerSafeAreaInsets())
        g_StartSafeAreaInsets = &ZeroSafeAreaInsets;
}

core::string DorodNSStringToString(const char* utf8)
{
    return core::string(utf8 != nullptr ? utf8 : "");
}
