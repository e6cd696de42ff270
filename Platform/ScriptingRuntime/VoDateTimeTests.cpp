// DateTime and TimeSpan against dates worked out by hand, the wall clock's
// source, the interlocked operations and GC.Collect.
#include "Platform/ScriptingRuntime/VoDateTime.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using votesting::Raised;
using votesting::Utf8;

// Prepares the runtime before each test and puts the system clock back afterwards. The reset
// matters because a test may install a source whose data lives on its own stack, and it runs even
// when an assertion fails.
class VoDateTimeTest : public testing::Test
{
protected:
    void SetUp() override { vo::Initialize(); }
    void TearDown() override { vo::SetWallClockSource(nullptr, nullptr); }
    // Goes through a managed string, so the tests cover Parse's use of the string's characters and
    // length as well as TryParse.
    static vo::DateTime Parse(const char* text) { return vo::DateTime::Parse(vo::StringNew(text)); }
};

TEST_F(VoDateTimeTest, PartsTicksAndTheDefaultTextForm)
{
    // 2021-06-01 is day 737941 after 0001-01-01: 2020 years of 365 days, 490
    // leap days, then 151 days of January to May.
    const vo::DateTime june = vo::DateTime::FromParts(2021, 6, 1, 12, 0, 0, 250);
    // Written out from day count, hours and milliseconds, so an error shared by FromParts and the
    // field getters would still show.
    EXPECT_EQ(june.Ticks(), 737941 * vo::kTicksPerDay + 12 * 3600 * vo::kTicksPerSecond + 250 * vo::kTicksPerMillisecond);
    EXPECT_EQ(june.Year(), 2021);
    EXPECT_EQ(june.Month(), 6);
    EXPECT_EQ(june.Day(), 1);
    EXPECT_EQ(june.Hour(), 12);
    EXPECT_EQ(june.Millisecond(), 250);
    // The text form has no fraction: the 250 ms are dropped.
    EXPECT_EQ(Utf8(june.ToString()), "06/01/2021 12:00:00");
    // Leap days: 2000 has one, 1900 none; the last day of the range.
    EXPECT_EQ(Utf8(vo::DateTime::FromParts(2000, 2, 29, 23, 59, 58).ToString()), "02/29/2000 23:59:58");
    // The last tick is 0.9999999 seconds past 23:59:59, so this also shows that seconds are cut
    // off, not rounded up.
    EXPECT_EQ(Utf8(vo::DateTime::FromTicks(vo::kMaxDateTimeTicks).ToString()), "12/31/9999 23:59:59");
    EXPECT_EQ(vo::DateTime::FromParts(1, 1, 1, 0, 0, 0).Ticks(), 0);
    // Short years are padded to four digits.
    EXPECT_EQ(Utf8(vo::DateTime::FromTicks(0).ToString()), "01/01/0001 00:00:00");
    EXPECT_EQ(Utf8(vo::DateTime::FromParts(987, 10, 9, 8, 7, 6).ToString()), "10/09/0987 08:07:06");
    EXPECT_NE(Raised([] { vo::DateTime::FromParts(1900, 2, 29, 0, 0, 0); }), "");
    // One tick past the maximum is the smallest step that must raise.
    EXPECT_NE(Raised([] { vo::DateTime::FromTicks(vo::kMaxDateTimeTicks).Add(vo::TimeSpan{1}); }), "");
}

TEST_F(VoDateTimeTest, ParseReadsTheDefaultAndTheSortableForms)
{
    const vo::DateTime june = vo::DateTime::FromParts(2021, 6, 1, 12, 0, 0, 250);
    // ".25" here and ".250" below must agree, because digits are weighted by position and not read
    // as a count of milliseconds.
    EXPECT_EQ(Parse("06/01/2021 12:00:00.25").Ticks(), june.Ticks());
    EXPECT_EQ(Parse(" 2021-06-01 12:00:00.250 ").Ticks(), june.Ticks());
    EXPECT_EQ(Parse("2021-06-01T12:00:00.250").Ticks(), june.Ticks());
    EXPECT_EQ(Parse("6/1/2021").Ticks(), vo::DateTime::FromParts(2021, 6, 1, 0, 0, 0).Ticks());
    // The default text form reads back to its second.
    EXPECT_EQ(Parse(Utf8(june.ToString()).c_str()).Ticks(), june.Ticks() - 250 * vo::kTicksPerMillisecond);
    // The texts fail at different stages. "2021/06/01" takes 2021 as the month and then finds two
    // digits where a four-digit year is needed; "2021-06-01 24:00" reads completely and fails only
    // the range test; the trailing point has no digit after it.
    for (const char* bad : {"", "2021-13-01", "02/30/2021", "2021-06-01 24:00", "2021/06/01", "06/01/2021 12:00:00.",
                            "06/01/2021 x"})
        EXPECT_EQ(Raised([bad] { Parse(bad); }), "System.FormatException: String was not recognized as a valid DateTime.")
            << bad;
    EXPECT_EQ(Raised([] { vo::DateTime::Parse(nullptr); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: s");
}

TEST_F(VoDateTimeTest, SpansCountFractionalDays)
{
    const vo::DateTime start = vo::DateTime::FromParts(2021, 6, 1, 0, 0, 0);
    // 21 hours 36 minutes is 21.6 / 24 = 0.9 of a day, on top of two whole days.
    const vo::DateTime later = vo::DateTime::FromParts(2021, 6, 3, 21, 36, 0);
    EXPECT_DOUBLE_EQ(later.Subtract(start).TotalDays(), 2.9);
    EXPECT_DOUBLE_EQ(start.Add(vo::TimeSpan::FromDays(3.0)).Subtract(start).TotalDays(), 3.0);
    EXPECT_EQ(vo::TimeSpan::FromDays(0.5).ticks, 12 * 3600 * vo::kTicksPerSecond);
    // Far beyond int64_t, so it must be stopped before the conversion to an integer.
    EXPECT_NE(Raised([] { vo::TimeSpan::FromDays(1e300); }), "");
}

TEST_F(VoDateTimeTest, NowAndUtcNowReadTheInstalledClock)
{
    struct Clock
    {
        int64_t utc;
        int64_t offset;
    } clock{vo::DateTime::FromParts(2021, 6, 1, 12, 0, 0, 250).Ticks(), 2 * 3600 * vo::kTicksPerSecond};
    // A lambda without captures converts to the plain function pointer the source needs, so its
    // state travels through data.
    vo::SetWallClockSource(
        [](void* data) {
            const Clock* c = static_cast<const Clock*>(data);
            return vo::WallClockReading{c->utc, c->offset};
        },
        &clock);
    EXPECT_EQ(Utf8(vo::DateTime::UtcNow().ToString()), "06/01/2021 12:00:00");
    EXPECT_EQ(vo::DateTime::UtcNow().Kind(), vo::kDateTimeUtc);
    // Only Now adds the two-hour offset: 12:00 becomes 14:00, while UtcNow above stays at 12:00.
    EXPECT_EQ(Utf8(vo::DateTime::Now().ToString()), "06/01/2021 14:00:00");
    EXPECT_EQ(vo::DateTime::Now().Kind(), vo::kDateTimeLocal);
    EXPECT_EQ(vo::DateTime::Now().Millisecond(), 250);
    // The system's clock again: some time after this test was written.
    vo::SetWallClockSource(nullptr, nullptr);
    // Depends on the host's clock being set to 2024 or later.
    EXPECT_GE(vo::DateTime::UtcNow().Year(), 2024);
}

TEST_F(VoDateTimeTest, InterlockedOperationsAnswerAsTheClassLibraryDoes)
{
    // value carries over from line to line: 5, 6, 5, -2, then 9.
    int32_t value = 5;
    EXPECT_EQ(vo::InterlockedIncrement(&value), 6);
    EXPECT_EQ(vo::InterlockedDecrement(&value), 5);
    EXPECT_EQ(vo::InterlockedAdd(&value, -7), -2);
    EXPECT_EQ(vo::InterlockedExchange(&value, 9), -2);
    // The comparand 8 does not match, so the call returns the 9 it found and stores nothing; the
    // next exchange, with 9, succeeds and also returns 9.
    EXPECT_EQ(vo::InterlockedCompareExchange(&value, 1, 8), 9);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(vo::InterlockedCompareExchange(&value, 1, 9), 9);
    EXPECT_EQ(value, 1);
    int a = 0, b = 0;
    int* slot = &a;
    // Picks the pointer overload, which compares addresses and not the integers behind them.
    EXPECT_EQ(vo::InterlockedCompareExchange(&slot, &b, &a), &a);
    EXPECT_EQ(slot, &b);
}

int s_Finalized = 0;
void CountFinalize(vo::Vo2ZozObject*)
{
    ++s_Finalized;
}
struct Collected_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
#define COLLECTED_METHODS(METHOD) METHOD(Finalize, CountFinalize, vo::kMethodFamily | vo::kMethodVirtual)
VO_DEFINE_CLASS(Collected_o, vo::NoStatics, "Tests.dll", "", "Collected", vo::ObjectParent, vo::kClassPublic,
                VO_NO_FIELDS, COLLECTED_METHODS, nullptr)

__attribute__((noinline)) void MakeCollectedGarbage(int n)
{
    // References are dropped at once. Keeping the loop in a function that is not inlined confines
    // leftover copies to a frame that is gone before the collection.
    for (int i = 0; i < n; ++i)
        vo::ObjectNew(Collected_o::vo_Class());
}
// Overwrites 16 KB of stack where the finished call's frame lay, so that stale pointers there do
// not keep objects alive. volatile stops the compiler from removing the writes.
__attribute__((noinline)) void ScrubStackArea()
{
    volatile char area[16384];
    for (char& c : const_cast<char(&)[16384]>(area))
        c = 0;
}

TEST_F(VoDateTimeTest, CollectRunsTheFinalisersOfWhatItFoundUnreachable)
{
    // Clears garbage left by earlier tests before the counter is reset.
    vo::GCCollect();
    s_Finalized = 0;
    MakeCollectedGarbage(16);
    ScrubStackArea();
    // The finalisers ran inside the call, nothing is left pending.
    vo::GCCollect();
    // Two of the 16 may survive, since a stray copy of a reference can remain in a register or on
    // the stack.
    EXPECT_GE(s_Finalized, 14);
    EXPECT_EQ(vo::RunPendingFinalizers(), 0);
}
} // namespace
