/*
 * Supplies tick counts from a replaceable clock and converts them to nanoseconds with that clock's
 * timebase. Without an installed source the ticks come from CLOCK_MONOTONIC. A separate flag
 * switches duration log lines.
 */
#include "Runtime/Utilities/HostTicks.h"

#include <atomic>
#include <climits>
#include <ctime>

namespace
{
std::atomic<HostTickSource> s_TickSource{nullptr};
std::atomic<void*> s_TickUserData{nullptr};
// The timebase, cached when the clock is chosen. The system clock counts
// nanoseconds.
std::atomic<uint32_t> s_TimebaseNumerator{1};
std::atomic<uint32_t> s_TimebaseDenominator{1};

uint64_t SystemTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Two seconds and 5 ns give 2000000005.
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}
} // namespace

uint64_t GetHostTicks()
{
    // The acquire pairs with the release in SetHostTickSource, so the user data stored before the
    // source is visible here.
    if (HostTickSource source = s_TickSource.load(std::memory_order_acquire))
        return source(s_TickUserData.load(std::memory_order_relaxed));
    return SystemTicks();
}

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    const uint32_t denominator = s_TimebaseDenominator.load(std::memory_order_relaxed);
    if (denominator == 0)
        return 0;
    const uint32_t numerator = s_TimebaseNumerator.load(std::memory_order_relaxed);
    // The product needs up to 96 bits, hence the 128-bit step. With a timebase of 125/3, 24 ticks
    // give 1000; multiplying first keeps the precision, and the division rounds down.
    const unsigned __int128 nanoseconds = static_cast<unsigned __int128>(ticks) * numerator / denominator;
    return nanoseconds > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(nanoseconds);
}

void SetHostTickSource(HostTickSource source, void* userData, uint32_t numerator, uint32_t denominator)
{
    if (source == nullptr)
    {
        numerator = 1;
        denominator = 1;
        userData = nullptr;
    }
    s_TimebaseNumerator.store(numerator, std::memory_order_relaxed);
    s_TimebaseDenominator.store(denominator, std::memory_order_relaxed);
    s_TickUserData.store(userData, std::memory_order_relaxed);
    // Stored last, with release, to publish the user data written above.
    s_TickSource.store(source, std::memory_order_release);
}

namespace
{
std::atomic<bool> s_DurationLogLinesEnabled{true};
} // namespace

void SetDurationLogLinesEnabled(bool enabled)
{
    s_DurationLogLinesEnabled.store(enabled, std::memory_order_relaxed);
}

bool AreDurationLogLinesEnabled()
{
    return s_DurationLogLinesEnabled.load(std::memory_order_relaxed);
}
