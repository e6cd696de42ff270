// Host ticks: the platform's monotonic tick counter that loading and scene
// teardown are timed with, converted to nanoseconds through its timebase.
#pragma once

#include <cstdint>

// The current tick count of the installed clock (the system's monotonic clock
// in nanoseconds unless a test installed its own). Any thread.
uint64_t GetHostTicks();
// Ticks to nanoseconds through the clock's timebase (numerator/denominator,
// read once and cached); a denominator of 0 gives 0. Any thread.
uint64_t TicksToNanoseconds(uint64_t ticks);

// A tick clock for its user data; it must never go backwards.
typedef uint64_t (*HostTickSource)(void* userData);
// Installs source with its timebase (null restores the system clock, whose
// timebase is 1/1). Main thread, while nothing is loading.
void SetHostTickSource(HostTickSource source, void* userData, uint32_t numerator, uint32_t denominator);

// Whether the log lines that report measured durations (scene teardown's
// "UnloadTime", the unused-asset collection's "Total") are printed. On by
// default; a player on a stepped clock turns them off so that two runs of it
// log the same bytes. Main thread, at start-up.
void SetDurationLogLinesEnabled(bool enabled);
bool AreDurationLogLinesEnabled();
