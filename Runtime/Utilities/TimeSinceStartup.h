// The process's monotonic clock in seconds, and the slot through which the
// headless application and tests replace it with a clock they step
// themselves.
#pragma once

// Seconds since the system booted, counting the time it was suspended.
// Any thread.
double GetTimeSinceBoot();

// Seconds since the first call (which answers 0), from the installed source
// or, without one, from the time since boot. Any thread; a source is
// installed only while nothing reads the clock from another thread.
double GetTimeSinceStartup();

// A clock that answers seconds for its user data; it should never go
// backwards.
typedef double (*TimeSinceStartupSource)(void* userData);

// Installs source (null restores the system clock). The installed clock's
// values are answered as they are, without the first-call offset, so a test
// that answers 1.5 sees 1.5. Main thread, before the readers run.
void SetTimeSinceStartupSource(TimeSinceStartupSource source, void* userData);
