/*
 * Exercises the ordering rules on a fresh table for each fixture test, then the process's own
 * table together with the lifetime holders and LogStringOnce. The recording callbacks get a number
 * packed into userData and append it to s_Events, so one vector shows which functions ran and in
 * what order. The last test depends on the sequence of its steps: it initialises, uses the
 * objects, initialises again, cleans up and then checks what is left.
 */
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/LogStringOnce.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
std::vector<int> s_Events;
// Lets a callback, which receives nothing but userData, register into the table under test.
// Borrowed from the fixture and valid only between SetUp and TearDown.
RuntimeInitializeTable* s_Table = nullptr;

void RecordInit(void* userData)
{
    s_Events.push_back(static_cast<int>(reinterpret_cast<intptr_t>(userData)));
}

void RecordCleanup(void* userData)
{
    // Offset to keep cleanups apart from initialisers: tag 1 is recorded as -1001 and tag -2 as
    // -998.
    s_Events.push_back(-1000 - static_cast<int>(reinterpret_cast<intptr_t>(userData)));
}

void* Tag(int value)
{
    // The pointer is only a carrier for the number and is never dereferenced; intptr_t gives both
    // casts the width of a pointer.
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

// Registers two more entries while the walk runs: they run in the same walk,
// behind the others and unsorted.
void RegisterMoreDuringInit(void* userData)
{
    RecordInit(userData);
    s_Table->Register(&RecordInit, nullptr, 50, Tag(50));
    s_Table->Register(&RecordInit, nullptr, -50, Tag(-50));
}

class RuntimeInitializeTableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Table.reset(new RuntimeInitializeTable());
        s_Table = m_Table.get();
        // The vector is shared by the tests, so events of an earlier one would otherwise stand in
        // front.
        s_Events.clear();
    }
    void TearDown() override { s_Table = nullptr; }
    std::unique_ptr<RuntimeInitializeTable> m_Table;
};
}

TEST_F(RuntimeInitializeTableTest, InitializesByOrderAndCleansUpInReverse)
{
    m_Table->Register(&RecordInit, &RecordCleanup, 1, Tag(1));
    m_Table->Register(&RecordInit, &RecordCleanup, -2, Tag(-2));
    m_Table->Register(&RecordInit, &RecordCleanup, 0, Tag(0));
    m_Table->ExecuteInitializations();
    m_Table->ExecuteCleanup();
    // Registered as 1, -2, 0 and sorted to -2, 0, 1. The cleanups then run for 1, 0 and -2.
    const std::vector<int> expected = {-2, 0, 1, -1001, -1000, -998};
    EXPECT_EQ(expected, s_Events);
}

TEST_F(RuntimeInitializeTableTest, EqualOrdersKeepRegistrationOrder)
{
    // Even numbers get order 0 and odd ones order 1, so each group must come out in ascending
    // order if the sort is stable.
    for (int i = 0; i < 20; ++i)
        m_Table->Register(&RecordInit, nullptr, i % 2, Tag(i));
    m_Table->ExecuteInitializations();
    const std::vector<int> expected = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19};
    EXPECT_EQ(expected, s_Events);
}

TEST_F(RuntimeInitializeTableTest, RegistrationsDuringTheWalkRunInIt)
{
    m_Table->Register(&RecordInit, nullptr, 3, Tag(3));
    m_Table->Register(&RegisterMoreDuringInit, nullptr, 1, Tag(1));
    m_Table->ExecuteInitializations();
    // Orders 1 and 3 were sorted before the walk. 50 and -50 are appended during it and run as
    // registered, although -50 is the lowest order.
    const std::vector<int> expected = {1, 3, 50, -50};
    EXPECT_EQ(expected, s_Events);

    // A second pass runs only what is new (sorted again), never twice.
    s_Events.clear();
    // Order 0 places this entry between -50 and 1, in the middle of entries that already ran; only
    // its tag, 7, may be recorded.
    m_Table->Register(&RecordInit, nullptr, 0, Tag(7));
    m_Table->ExecuteInitializations();
    EXPECT_EQ(std::vector<int>{7}, s_Events);
}

TEST_F(RuntimeInitializeTableTest, EntryWithoutInitializerStillCleansUp)
{
    // Both entries have order 0, so the stable sort leaves them at the indexes read below.
    m_Table->Register(nullptr, &RecordCleanup, 0, Tag(4));
    m_Table->Register(&RecordInit, nullptr, 0, Tag(5));
    m_Table->ExecuteInitializations();
    EXPECT_FALSE(m_Table->GetEntry(0).initialized);
    EXPECT_TRUE(m_Table->GetEntry(1).initialized);
    m_Table->ExecuteCleanup();
    const std::vector<int> expected = {5, -1004};
    EXPECT_EQ(expected, s_Events);
}

TEST_F(RuntimeInitializeTableTest, FiveHundredAndFirstRegistrationEndsTheProcess)
{
    for (int i = 0; i < RuntimeInitializeTable::kMaxEntries; ++i)
        m_Table->Register(&RecordInit, nullptr, 0, nullptr);
    EXPECT_EQ(500, m_Table->GetCount());
    // The parent sees only the low eight bits of the exit status, so -1 arrives as 255. The
    // console goes to standard error because the expected text is looked for there.
    EXPECT_EXIT(
        {
            SetConsoleStream(stderr);
            m_Table->Register(&RecordInit, nullptr, 0, nullptr);
        },
        testing::ExitedWithCode(255),
        "RegisterRuntimeInitializeAndCleanup::Register has reached the limit 500 MaxLimit 500");
}

namespace
{
int s_StaticRegistrarRuns = 0;
void CountStaticRegistrar(void*)
{
    ++s_StaticRegistrarRuns;
}
RegisterRuntimeInitializeAndCleanup s_TestRegistrar(&CountStaticRegistrar, nullptr, 1);

struct Counted
{
    // Goes up with each construction and down with each destruction, so both a leaked object and
    // one destroyed twice would show.
    static int s_Live;
    Counted() { ++s_Live; }
    ~Counted() { --s_Live; }
    int value = 11;
};
int Counted::s_Live = 0;

// Mode 1 lets the table's initialisation create the object. The name has 39 characters, so that
// the cut to 31 can be seen.
RuntimeLifetimeStatic<Counted> s_AtInitialize("Area", "ObjectNameLongerThanThirtyOneCharacters", 1, 0, kMemUtility);
RuntimeLifetimeStatic<Counted> s_OnDemand("Area", nullptr, 2, 0);
}

TEST(RegisterRuntimeInitializeAndCleanup, StaticRegistrarsAndHoldersFollowTheProcessTable)
{
    EXPECT_STREQ("ObjectNameLongerThanThirtyOneCh", s_AtInitialize.GetObjectName());
    EXPECT_STREQ("", s_OnDemand.GetObjectName());

    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(1, s_StaticRegistrarRuns);
    // Other tests of this program may have run the table already; either way
    // the holder's object exists once, the on-demand one only when asked for.
    ASSERT_NE(nullptr, s_AtInitialize.Get());
    EXPECT_EQ(11, s_AtInitialize.Get()->value);
    EXPECT_EQ(nullptr, s_OnDemand.Get());
    ASSERT_NE(nullptr, s_OnDemand.GetOrCreate());
    // One object from each holder.
    EXPECT_EQ(2, Counted::s_Live);

    // LogStringOnce's set exists now: repeats are dropped until cleared.
    LogCapture capture;
    LogStringOnce("once", kLogModeWarning, 3);
    LogStringOnce("once", kLogModeWarning, 3);
    EXPECT_EQ(1u, capture.Count(LogType_Warning, "once"));
    // A different number or mode makes the same text a new message: the first call raises the
    // warnings to 2, the second logs the first error.
    LogStringOnce("once", kLogModeWarning, 4);
    LogStringOnce("once", kLogModeError, 4);
    EXPECT_EQ(2u, capture.Count(LogType_Warning, "once"));
    EXPECT_EQ(1u, capture.Count(LogType_Error, "once"));
    ClearLogStringOnceMessages();
    LogStringOnce("once", kLogModeWarning, 3);
    EXPECT_EQ(3u, capture.Count(LogType_Warning, "once"));

    // The registrar's entry is already marked, so its counter stays at 1.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(1, s_StaticRegistrarRuns);

    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(nullptr, s_AtInitialize.Get());
    // This holder registered no initialiser, yet its object is destroyed too, since the cleanup
    // does not look at the marks.
    EXPECT_EQ(nullptr, s_OnDemand.Get());
    EXPECT_EQ(0, Counted::s_Live);

    // After the cleanup every call logs again.
    capture.Clear();
    LogStringOnce("after", 0, 0);
    LogStringOnce("after", 0, 0);
    EXPECT_EQ(2u, capture.Count(LogType_Log, "after"));
}
