// The process clock: the time since boot against the kernel's own uptime, and
// an installed clock answered as it is.
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
// The kernel's time since boot (suspended time included), to 10 ms.
double KernelUptime()
{
    double seconds = -1;
    if (std::FILE* file = std::fopen("/proc/uptime", "r"))
    {
        if (std::fscanf(file, "%lf", &seconds) != 1)
            seconds = -1;
        std::fclose(file);
    }
    return seconds;
}

double Fixed(void* userData)
{
    return *static_cast<double*>(userData);
}

TEST(TimeSinceStartup, BootTimeMatchesTheKernelsUptimeAndAnInstalledClockIsAnsweredAsItIs)
{
    const double before = KernelUptime();
    const double boot = GetTimeSinceBoot();
    const double after = KernelUptime();
    if (before < 0)
        GTEST_SKIP() << "no /proc/uptime";
    EXPECT_GE(boot, before - 0.02);
    EXPECT_LE(boot, after + 0.02);

    const double first = GetTimeSinceStartup();
    EXPECT_GE(first, 0.0);
    EXPECT_GE(GetTimeSinceStartup(), first);

    double stepped = 1.5;
    SetTimeSinceStartupSource(&Fixed, &stepped);
    EXPECT_EQ(GetTimeSinceStartup(), 1.5);
    SetTimeSinceStartupSource(nullptr, nullptr);
    EXPECT_GE(GetTimeSinceStartup(), first);
}
} // namespace
