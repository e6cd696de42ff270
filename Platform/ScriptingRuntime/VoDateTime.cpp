/*
 * Converts between ticks and calendar fields, formats and parses dates, and reads a replaceable
 * wall clock. Dates pass through a day number: DaysFromDate and DateFromDays are inverses, and the
 * time of day is what remains of the ticks after whole days. Parts are checked before any
 * arithmetic uses them, because the month indexes a table and the kind shares a word with the
 * ticks. The clock function and its data pointer form one pair under a mutex, always replaced and
 * copied together.
 */
#include "Platform/ScriptingRuntime/VoDateTime.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoGuid.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace vo
{
namespace
{
// Ticks from 0001-01-01 to 1970-01-01.
const int64_t kUnixEpochTicks = 621355968000000000;
const char kDateTimeFormatMessage[] = "String was not recognized as a valid DateTime.";

[[noreturn]] void RaiseOutOfRange(const char* message)
{
    Raise(CreateException(corlib::ArgumentOutOfRangeException(), message));
}

bool IsLeapYear(int32_t year)
{
    // 2024 passes the first test, 1900 fails both, and 2000 passes only through the 400-year rule.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must already be 1 to 12, since it indexes the table unchecked; callers place their month
// test earlier in the same || chain.
int32_t DaysInMonth(int32_t year, int32_t month)
{
    static const int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 0001-01-01 to the date (proleptic Gregorian).
int64_t DaysFromDate(int32_t year, int32_t month, int32_t day)
{
    // Counts the complete years before this one. For 2000-03-01, y is 1999: 729635 + 499 - 19 + 4
    // = 730119 days, plus 60 for January and February, gives 730179.
    const int64_t y = year - 1;
    int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
    for (int32_t m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    return days + day - 1;
}

void DateFromDays(int64_t days, int32_t& year, int32_t& month, int32_t& day)
{
    // Peels off 400-, 100-, 4- and 1-year blocks of 146097, 36524, 1461 and 365 days, largest
    // first.
    const int64_t n400 = days / 146097;
    int64_t rest = days % 146097;
    int64_t n100 = rest / 36524;
    // The last day of a 400-year block is one day more than four centuries of 36524. Day 146096
    // (0400-12-31) divides to 4 and would land in year 401 without the clamp.
    if (n100 == 4)
        n100 = 3;
    rest -= n100 * 36524;
    const int64_t n4 = rest / 1461;
    rest %= 1461;
    int64_t n1 = rest / 365;
    // The same correction for the last day of a leap year: day 1460 (0004-12-31) divides to 4 but
    // belongs to the fourth year.
    if (n1 == 4)
        n1 = 3;
    rest -= n1 * 365;
    year = static_cast<int32_t>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
    month = 1;
    // rest is the zero-based day of the year. A rest of 59 leaves 28 after January, which is
    // February 29 in a leap year; otherwise February is taken off too and the result is March 1.
    while (rest >= DaysInMonth(year, month))
        rest -= DaysInMonth(year, month++);
    day = static_cast<int32_t>(rest + 1);
}

WallClockReading SystemWallClock(void*)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    WallClockReading reading;
    reading.utcTicks = kUnixEpochTicks + static_cast<int64_t>(now.tv_sec) * kTicksPerSecond + now.tv_nsec / 100;
    std::tm local{};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    // tm_gmtoff is in seconds east of UTC and includes daylight saving for the second just read,
    // so both fields describe the same instant.
    reading.localOffsetTicks = static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond;
    return reading;
}

// Guards s_Clock and s_ClockData together, so that a reader never pairs one source with another's
// data.
std::mutex s_ClockMutex;
WallClockSource s_Clock = &SystemWallClock;
void* s_ClockData = nullptr;

// A run of decimal digits at text[at]: at least minimum, at most maximum.
bool ReadNumber(const char16_t* text, size_t length, size_t& at, size_t minimum, size_t maximum, int32_t& value)
{
    // Callers ask for at most four digits, so value cannot overflow. Digits beyond maximum stay
    // unread for the next check to reject. On failure at may already have moved, and callers then
    // give up.
    value = 0;
    size_t count = 0;
    while (at < length && count < maximum && text[at] >= u'0' && text[at] <= u'9')
    {
        value = value * 10 + (text[at++] - u'0');
        ++count;
    }
    return count >= minimum;
}

// Advances at only on a match; the end of the text counts as a mismatch.
bool Expect(const char16_t* text, size_t length, size_t& at, char16_t c)
{
    if (at >= length || text[at] != c)
        return false;
    ++at;
    return true;
}

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}
} // namespace

TimeSpan TimeSpan::FromDays(double days)
{
    // Has to come first: comparisons with NaN are false, so it would pass the range test below and
    // reach the integer cast.
    if (std::isnan(days))
        Raise(CreateException(corlib::ArgumentException(), "TimeSpan does not accept floating point Not-a-Number values."));
    const double milliseconds = days * 86400000.0;
    // The cast below truncates toward zero, so adding a half with the value's own sign rounds
    // halves away from zero: 1.5 gives 2 and -1.5 gives -2.
    const double rounded = milliseconds + (milliseconds >= 0.0 ? 0.5 : -0.5);
    // The bound is the largest int64_t divided by 10000, so the multiplication into ticks cannot
    // overflow.
    if (rounded > 922337203685477.0 || rounded < -922337203685477.0)
        Raise(CreateException(corlib::OverflowException(), "TimeSpan overflowed because the duration is too long."));
    return TimeSpan{static_cast<int64_t>(rounded) * kTicksPerMillisecond};
}

// Going through FromDays brings its whole-millisecond rounding and its exceptions: 0.0004 seconds
// becomes zero.
TimeSpan TimeSpan::FromSeconds(double seconds)
{
    return FromDays(seconds / 86400.0);
}

DateTime DateTime::FromTicks(int64_t ticks, DateTimeKind kind)
{
    if (ticks < 0 || ticks > kMaxDateTimeTicks)
        RaiseOutOfRange("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    // kMaxDateTimeTicks is below 2^62, so the ticks never reach the two kind bits.
    return DateTime{static_cast<uint64_t>(ticks) | (static_cast<uint64_t>(kind) << 62)};
}

DateTime DateTime::FromParts(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                             int32_t millisecond, DateTimeKind kind)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        RaiseOutOfRange("Year, Month, and Day parameters describe an un-representable DateTime.");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        RaiseOutOfRange("Hour, Minute, and Second parameters describe an un-representable DateTime.");
    if (millisecond < 0 || millisecond > 999)
        RaiseOutOfRange("Valid values are between 0 and 999, inclusive.");
    // The seconds of the day stay at or below 86399, which fits 32 bits; multiplying by
    // kTicksPerSecond then widens to 64.
    const int64_t ticks = DaysFromDate(year, month, day) * kTicksPerDay +
                          ((hour * 60 + minute) * 60 + second) * kTicksPerSecond + millisecond * kTicksPerMillisecond;
    return FromTicks(ticks, kind);
}

void SetWallClockSource(WallClockSource source, void* userData)
{
    std::lock_guard<std::mutex> lock(s_ClockMutex);
    // A null source also drops userData. A custom source's userData is stored as a bare pointer,
    // so its owner must keep it alive while reads may use it.
    s_Clock = source != nullptr ? source : &SystemWallClock;
    s_ClockData = source != nullptr ? userData : nullptr;
}

WallClockReading ReadWallClock()
{
    WallClockSource source;
    void* data;
    {
        std::lock_guard<std::mutex> lock(s_ClockMutex);
        source = s_Clock;
        data = s_ClockData;
    }
    // Called outside the lock, so a source may itself replace the clock. A read already under way
    // can still use the old pair after SetWallClockSource has returned.
    return source(data);
}

DateTime DateTime::UtcNow()
{
    const WallClockReading reading = ReadWallClock();
    int64_t ticks = reading.utcTicks;
    // Clamped, so a source reporting a time outside the range gives the nearest limit and
    // FromTicks does not raise.
    ticks = ticks < 0 ? 0 : ticks > kMaxDateTimeTicks ? kMaxDateTimeTicks : ticks;
    return FromTicks(ticks, kDateTimeUtc);
}

DateTime DateTime::Now()
{
    const WallClockReading reading = ReadWallClock();
    // The offset is added before clamping, since it can push a time near either limit out of
    // range.
    int64_t ticks = reading.utcTicks + reading.localOffsetTicks;
    ticks = ticks < 0 ? 0 : ticks > kMaxDateTimeTicks ? kMaxDateTimeTicks : ticks;
    return FromTicks(ticks, kDateTimeLocal);
}

int32_t DateTime::Year() const
{
    int32_t year, month, day;
    DateFromDays(Ticks() / kTicksPerDay, year, month, day);
    return year;
}

int32_t DateTime::Month() const
{
    int32_t year, month, day;
    DateFromDays(Ticks() / kTicksPerDay, year, month, day);
    return month;
}

int32_t DateTime::Day() const
{
    int32_t year, month, day;
    DateFromDays(Ticks() / kTicksPerDay, year, month, day);
    return day;
}

Vo2ZozString* DateTime::ToString() const
{
    int32_t year, month, day;
    DateFromDays(Ticks() / kTicksPerDay, year, month, day);
    // MM/dd/yyyy HH:mm:ss, every field its full width (years run 1 to 9999).
    char16_t text[19];
    // Fills the field from its last digit backwards, which leaves leading zeros: 987 at width 4
    // becomes 0987.
    auto put = [&text](int32_t at, int32_t value, int32_t width) {
        for (int32_t i = width - 1; i >= 0; --i, value /= 10)
            text[at + i] = static_cast<char16_t>(u'0' + value % 10);
    };
    put(0, month, 2);
    text[2] = u'/';
    put(3, day, 2);
    text[5] = u'/';
    put(6, year, 4);
    text[10] = u' ';
    put(11, Hour(), 2);
    text[13] = u':';
    put(14, Minute(), 2);
    text[16] = u':';
    put(17, Second(), 2);
    return StringNewUTF16(text, 19);
}

DateTime DateTime::Add(TimeSpan span) const
{
    const int64_t ticks = Ticks();
    // For a positive span the limit is lowered instead of the sum being formed, because the sum
    // could overflow int64_t.
    if ((span.ticks > 0 && ticks > kMaxDateTimeTicks - span.ticks) || (span.ticks < 0 && ticks < -span.ticks))
        RaiseOutOfRange("The added or subtracted value results in an un-representable DateTime.");
    return FromTicks(ticks + span.ticks, Kind());
}

// One cursor, at, moves through the trimmed text, and the character after the first number chooses
// the form. out is written only on success.
bool DateTime::TryParse(const char16_t* chars, size_t length, DateTime* out)
{
    size_t begin = 0, end = length;
    while (begin < end && IsSpace(chars[begin]))
        ++begin;
    while (end > begin && IsSpace(chars[end - 1]))
        --end;
    const char16_t* text = chars + begin;
    const size_t size = end - begin;
    size_t at = 0;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;
    int32_t first = 0;
    if (!ReadNumber(text, size, at, 1, 4, first))
        return false;
    if (at < size && text[at] == u'-')
    {
        // yyyy-MM-dd
        year = first;
        // at != 4 insists on a four-digit year, so "21-06-01" is refused.
        if (at != 4 || !Expect(text, size, at, u'-') || !ReadNumber(text, size, at, 2, 2, month) ||
            !Expect(text, size, at, u'-') || !ReadNumber(text, size, at, 2, 2, day))
            return false;
    }
    else
    {
        // MM/dd/yyyy
        month = first;
        if (!Expect(text, size, at, u'/') || !ReadNumber(text, size, at, 1, 2, day) || !Expect(text, size, at, u'/') ||
            !ReadNumber(text, size, at, 4, 4, year))
            return false;
    }
    if (at < size)
    {
        if (text[at] != u' ' && text[at] != u'T')
            return false;
        ++at;
        // Once a separator follows the date, hour and minute are required; seconds and their
        // fraction stay optional.
        if (!ReadNumber(text, size, at, 1, 2, hour) || !Expect(text, size, at, u':') ||
            !ReadNumber(text, size, at, 2, 2, minute))
            return false;
        if (at < size && text[at] == u':')
        {
            ++at;
            if (!ReadNumber(text, size, at, 2, 2, second))
                return false;
            if (at < size && text[at] == u'.')
            {
                ++at;
                // Each digit is worth a tenth of the one before: ".25" adds 2 * 1000000 + 5 *
                // 100000 = 2500000 ticks, or 250 ms. An eighth digit is left unread and fails the
                // end-of-text test.
                int64_t scale = kTicksPerSecond;
                size_t digits = 0;
                while (at < size && text[at] >= u'0' && text[at] <= u'9' && digits < 7)
                {
                    scale /= 10;
                    fraction += (text[at++] - u'0') * scale;
                    ++digits;
                }
                if (digits == 0)
                    return false;
            }
        }
    }
    if (at != size)
        return false;
    // ReadNumber accepts no sign, so the time parts need only upper limits.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    // The checked parts keep the sum within range, and the clear top bits mean the unspecified
    // kind.
    const int64_t ticks = DaysFromDate(year, month, day) * kTicksPerDay +
                          ((hour * 60 + minute) * 60 + second) * kTicksPerSecond + fraction;
    *out = DateTime{static_cast<uint64_t>(ticks)};
    return true;
}

DateTime DateTime::Parse(Vo2ZozString* text)
{
    if (text == nullptr)
        RaiseArgumentNull("s");
    DateTime result{};
    if (!TryParse(text->chars, static_cast<size_t>(text->length), &result))
        Raise(CreateException(corlib::FormatException(), kDateTimeFormatMessage));
    return result;
}

void GCCollect()
{
    // Collection comes first, so that objects it finds unreachable are finalised before this
    // returns.
    Collect();
    RunPendingFinalizers();
}
} // namespace vo
