// System.DateTime and System.TimeSpan of the class library as compiled code,
// the wall clock they read, System.GC.Collect and System.Threading.Interlocked.
//
// A DateTime is its ticks (100 ns since 0001-01-01 00:00:00) and its kind in
// the two top bits, as the managed value type stores them. DateTime.Now and
// DateTime.UtcNow read the wall clock: the system's unless a shell installs
// its own (SetWallClockSource; the headless shell's stepped clock starts at
// a fixed instant, so that runs repeat).
#pragma once

#include "Platform/ScriptingRuntime/VoTypes.h"

#include <atomic>
#include <cstdint>

namespace vo
{
const int64_t kTicksPerMillisecond = 10000;
const int64_t kTicksPerSecond = 10000000;
const int64_t kTicksPerDay = 864000000000;
// 9999-12-31 23:59:59.9999999.
const int64_t kMaxDateTimeTicks = 3155378975999999999;

// System.TimeSpan.
struct TimeSpan
{
    int64_t ticks;

    double TotalDays() const { return static_cast<double>(ticks) / static_cast<double>(kTicksPerDay); }
    double TotalSeconds() const { return static_cast<double>(ticks) / static_cast<double>(kTicksPerSecond); }
    double TotalMilliseconds() const { return static_cast<double>(ticks) / static_cast<double>(kTicksPerMillisecond); }
    // TimeSpan.FromDays: the days rounded to whole milliseconds;
    // OverflowException beyond the range, ArgumentException for NaN.
    static TimeSpan FromDays(double days);
    static TimeSpan FromSeconds(double seconds);
};

enum DateTimeKind : int32_t
{
    kDateTimeUnspecified = 0,
    kDateTimeUtc = 1,
    kDateTimeLocal = 2,
};

// System.DateTime.
struct DateTime
{
    uint64_t dateData;

    // ArgumentOutOfRangeException for ticks outside 0 to kMaxDateTimeTicks.
    static DateTime FromTicks(int64_t ticks, DateTimeKind kind = kDateTimeUnspecified);
    // new DateTime(year, month, day, hour, minute, second, millisecond):
    // ArgumentOutOfRangeException for a part out of its range.
    static DateTime FromParts(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                              int32_t millisecond = 0, DateTimeKind kind = kDateTimeUnspecified);
    static DateTime Now();
    static DateTime UtcNow();

    int64_t Ticks() const { return static_cast<int64_t>(dateData & 0x3FFFFFFFFFFFFFFFull); }
    DateTimeKind Kind() const { return static_cast<DateTimeKind>(dateData >> 62); }
    int32_t Year() const;
    int32_t Month() const;
    int32_t Day() const;
    int32_t Hour() const { return static_cast<int32_t>(Ticks() / (3600 * kTicksPerSecond) % 24); }
    int32_t Minute() const { return static_cast<int32_t>(Ticks() / (60 * kTicksPerSecond) % 60); }
    int32_t Second() const { return static_cast<int32_t>(Ticks() / kTicksPerSecond % 60); }
    int32_t Millisecond() const { return static_cast<int32_t>(Ticks() / kTicksPerMillisecond % 1000); }

    // The default text form (the invariant culture's general pattern):
    // "06/01/2021 12:00:00".
    Vo2ZozString* ToString() const;
    // The instant time span later: ArgumentOutOfRangeException outside the
    // range; the kind is kept.
    DateTime Add(TimeSpan span) const;
    // this − other, kinds ignored.
    TimeSpan Subtract(DateTime other) const { return TimeSpan{Ticks() - other.Ticks()}; }

    // DateTime.Parse: the default text form ("MM/dd/yyyy HH:mm:ss", seconds
    // with an optional fraction of up to seven digits) and the sortable one
    // ("yyyy-MM-dd HH:mm:ss" or with "T"), or a date alone; white space
    // around it is trimmed. ArgumentNullException for null, FormatException
    // "String was not recognized as a valid DateTime." otherwise.
    static DateTime Parse(Vo2ZozString* text);
    // The same over UTF-16 text: false for text of neither form.
    static bool TryParse(const char16_t* chars, size_t length, DateTime* out);
};
static_assert(sizeof(DateTime) == 8, "System.DateTime is 8 bytes");

// The wall clock's source: the current UTC time in ticks and the local
// time's offset from it in ticks. The default reads the system's real-time
// clock and time zone. A null source puts the default back. Any thread.
struct WallClockReading
{
    int64_t utcTicks;
    int64_t localOffsetTicks;
};
using WallClockSource = WallClockReading (*)(void* userData);
void SetWallClockSource(WallClockSource source, void* userData);
WallClockReading ReadWallClock();

// System.GC.Collect(): a full collection, then the finalisers of what it
// found unreachable, run here. Main thread.
void GCCollect();

// System.Threading.Interlocked over 32-bit integers and references: each
// one atomic read-modify-write of the location, sequentially consistent;
// the result is the new value (Increment, Decrement, Add) or the old one
// (Exchange, CompareExchange). Any thread.
inline int32_t InterlockedIncrement(int32_t* location)
{
    return std::atomic_ref<int32_t>(*location).fetch_add(1) + 1;
}
inline int32_t InterlockedDecrement(int32_t* location)
{
    return std::atomic_ref<int32_t>(*location).fetch_sub(1) - 1;
}
inline int32_t InterlockedAdd(int32_t* location, int32_t value)
{
    return std::atomic_ref<int32_t>(*location).fetch_add(value) + value;
}
inline int32_t InterlockedExchange(int32_t* location, int32_t value)
{
    return std::atomic_ref<int32_t>(*location).exchange(value);
}
inline int32_t InterlockedCompareExchange(int32_t* location, int32_t value, int32_t comparand)
{
    std::atomic_ref<int32_t>(*location).compare_exchange_strong(comparand, value);
    return comparand;
}
template <class T> T* InterlockedCompareExchange(T** location, T* value, T* comparand)
{
    std::atomic_ref<T*>(*location).compare_exchange_strong(comparand, value);
    return comparand;
}
} // namespace vo
