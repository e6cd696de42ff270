// How Thread::Sleep splits a duration in seconds into the whole seconds and
// nanoseconds of one nanosleep.
#pragma once

#include <cstdint>

struct SleepTime
{
    int64_t seconds;
    int64_t nanoseconds; // always 0 to 999,999,999
};

// About 31 years: longer requests sleep this long.
constexpr double kMaxSleepSeconds = 1.0e9;

// The whole seconds are the request rounded down in single precision, the rest
// goes to the nanoseconds (whole microseconds), carried so that it stays within
// one second. Zero, negative and NaN requests give {0, 0}.
SleepTime ComputeSleepTime(double seconds);
