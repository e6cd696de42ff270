/*
 * Answers startup time from an installed source if there is one, otherwise as the boot clock minus
 * its reading at the first call that had no source.
 */
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <ctime>

namespace
{
TimeSinceStartupSource s_Source = nullptr;
void* s_SourceUserData = nullptr;

// The system clock's reading at the first call, so that call answers 0.
double SystemStart()
{
    static const double start = GetTimeSinceBoot();
    return start;
}
} // namespace

double GetTimeSinceBoot()
{
    timespec now;
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double GetTimeSinceStartup()
{
    if (s_Source != nullptr)
        return s_Source(s_SourceUserData);
    // Taken before the clock is read again: within one expression the first call could read the
    // start last and answer below 0.
    const double start = SystemStart();
    return GetTimeSinceBoot() - start;
}

void SetTimeSinceStartupSource(TimeSinceStartupSource source, void* userData)
{
    s_Source = source;
    s_SourceUserData = userData;
}
