/*
 * Checks that GUIEvent copies own their text and that GUIEventManager keeps order through growth,
 * wrapping and erasing. The queue tests share the runtime's single queue, so the fixture empties
 * it before and after each of them. They fill it with numbered events and compare the numbers read
 * back through GetEventAt or PopEvent.
 */
#include "Runtime/IMGUI/GUIEvent.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/IMGUI/GUIEventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(GUIEvent, ConstructionCopyAndAssignmentOfTheCommandName)
{
    GUIEvent fresh(3);
    EXPECT_EQ(fresh.GetType(), 11);
    EXPECT_EQ(fresh.mousePosition, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(fresh.displayIndex, 3);
    EXPECT_STREQ(fresh.GetCommandName(), "");
    EXPECT_EQ(fresh.commandName, nullptr);

    // Only the low 32 bits of the kind word are the kind.
    fresh.type = (int64_t(5) << 32) | 2;
    EXPECT_EQ(fresh.GetType(), 2);

    GUIEvent* source = new GUIEvent(0);
    source->SetCommandName("Copy");
    source->button = 1;
    source->flag = 7;
    GUIEvent copy(*source);
    EXPECT_NE(copy.commandName, source->commandName);
    // The source is gone before the copy's name is read, so the copy must hold its own text.
    delete source;
    EXPECT_STREQ(copy.GetCommandName(), "Copy");
    EXPECT_EQ(copy.button, 1);
    EXPECT_EQ(copy.flag, 7);

    // Assigning a record without a name releases the old one.
    GUIEvent plain(1);
    copy = plain;
    EXPECT_EQ(copy.commandName, nullptr);
    EXPECT_EQ(copy.displayIndex, 1);

    GUIEvent self(0);
    self.SetCommandName("Paste");
    GUIEvent& alias = self;
    self = alias;
    EXPECT_STREQ(self.GetCommandName(), "Paste");
}

class GUIEventManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        m_Queue = GetGUIEventManager();
        ASSERT_NE(m_Queue, nullptr);
        m_Queue->Clear();
    }
    void TearDown() override { m_Queue->Clear(); }

    // The number goes into both clickCount and the command name, so a test can check the plain
    // fields and the owned text of a moved record.
    static GUIEvent Numbered(int number, int display = 0)
    {
        GUIEvent event(display);
        event.clickCount = number;
        event.SetCommandName(std::to_string(number).c_str());
        return event;
    }

    std::vector<int> Numbers()
    {
        std::vector<int> numbers;
        for (size_t i = 0; i < m_Queue->GetEventCount(); ++i)
            numbers.push_back(m_Queue->GetEventAt(i).clickCount);
        return numbers;
    }

    GUIEventManager* m_Queue = nullptr;
};

TEST_F(GUIEventManagerTest, QueueKeepsOrderAcrossBlocksAndWraps)
{
    // Pop some first so that the storage wraps around when it grows.
    for (int i = 0; i < 40; ++i)
        m_Queue->QueueEvent(Numbered(i));
    GUIEvent popped;
    for (int i = 0; i < 30; ++i)
    {
        ASSERT_TRUE(m_Queue->PopEvent(popped));
        EXPECT_EQ(popped.clickCount, i);
        EXPECT_STREQ(popped.GetCommandName(), std::to_string(i).c_str());
    }
    // Starting from one block of 64, the head is now at slot 30 with 10 records. Numbers 64 to 93
    // wrap into slots 0 to 29; 94 finds the queue full and makes Grow lay the records out from
    // slot 0 again. Number 158 forces the next block.
    for (int i = 40; i < 200; ++i)
        m_Queue->QueueEvent(Numbered(i));
    ASSERT_EQ(m_Queue->GetEventCount(), 170u);
    std::vector<int> numbers = Numbers();
    for (size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], static_cast<int>(30 + i));
    EXPECT_STREQ(m_Queue->GetEventAt(169).GetCommandName(), "199");

    m_Queue->Clear();
    EXPECT_EQ(m_Queue->GetEventCount(), 0u);
    GUIEvent untouched(9);
    EXPECT_FALSE(m_Queue->PopEvent(untouched));
    EXPECT_EQ(untouched.displayIndex, 9);
}

TEST_F(GUIEventManagerTest, EraseAndFindByDisplay)
{
    m_Queue->QueueEvent(Numbered(1, 0));
    m_Queue->QueueEvent(Numbered(2, 1));
    m_Queue->QueueEvent(Numbered(3, 0));
    m_Queue->QueueEvent(Numbered(4, 1));
    // Number 4 sits at position 3 and is the last one for display 1.
    EXPECT_EQ(m_Queue->FindLastEventForDisplay(1), 3);
    EXPECT_EQ(m_Queue->FindLastEventForDisplay(0), 2);
    EXPECT_EQ(m_Queue->FindLastEventForDisplay(5), -1);

    m_Queue->EraseEventAt(1);
    // Three records are left, so index 7 is past the end and changes nothing.
    m_Queue->EraseEventAt(7);
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 3, 4}));
    EXPECT_STREQ(m_Queue->GetEventAt(1).GetCommandName(), "3");
    // Position 2 now holds number 4, the last record of display 1.
    m_Queue->EraseEventAt(2);
    EXPECT_EQ(m_Queue->FindLastEventForDisplay(1), -1);
}
} // namespace
