// The on-screen keyboard's managed members over recording natives: the
// platform test, the short Open forms, the selection and the finaliser.
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/TouchScreenKeyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using events_test::Raised;
using events_test::Utf8;

struct KeyboardTestRecord
{
    int32_t platform = 8;
    // One line per native construction, in call order, in the form KeyboardOpen writes.
    std::vector<std::string> opened;
    int destroyed = 0;
    bool destroyRaises = false;
};
// The natives are plain functions with no context argument, so they reach the running test's
// record through this pointer. It is set only between SetUp and TearDown.
KeyboardTestRecord* g_KeyboardRecord = nullptr;

int32_t KeyboardPlatform()
{
    return g_KeyboardRecord->platform;
}
// Flattens one call into text, the type, then the four options as digits, then both strings: "5
// 1100 [name] []". A null placeholder prints as null, which keeps it apart from an empty one.
void KeyboardOpen(vo::Vo2ZozObject*, const TouchScreenKeyboard_InternalConstructorHelperArguments_v* arguments,
                  vo::Vo2ZozString* text, vo::Vo2ZozString* placeholder)
{
    g_KeyboardRecord->opened.push_back(
        std::to_string(arguments->keyboardType) + " " + std::to_string(arguments->autocorrection) +
        std::to_string(arguments->multiline) + std::to_string(arguments->secure) + std::to_string(arguments->alert) +
        " [" + Utf8(text) + "] [" + (placeholder == nullptr ? std::string("null") : Utf8(placeholder)) + "]");
}
// Two different values, so that an exchanged start and length would show.
void KeyboardSelection(int32_t* start, int32_t* length)
{
    *start = 3;
    *length = 4;
}
// Counts before it raises, so a failing call is recorded too.
void KeyboardDestroy(vo::Vo2ZozObject*)
{
    ++g_KeyboardRecord->destroyed;
    if (g_KeyboardRecord->destroyRaises)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "destroy failed"));
}

// The record is a member, and gtest builds a new fixture for each test, so counts and lines start
// empty every time.
class TouchScreenKeyboardTest : public events_test::ManagedTest
{
protected:
    // The base set-up comes first, before anything is registered. The record pointer is set before
    // the natives that dereference it can be called.
    void SetUp() override
    {
        ManagedTest::SetUp();
        g_KeyboardRecord = &record;
        vo::RegisterInternalCall("DorodEngine.Application::get_platform", reinterpret_cast<void*>(&KeyboardPlatform));
        vo::RegisterInternalCall("DorodEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                                 reinterpret_cast<void*>(&KeyboardOpen));
        vo::RegisterInternalCall("DorodEngine.TouchScreenKeyboard::GetSelectionInternal",
                                 reinterpret_cast<void*>(&KeyboardSelection));
        vo::RegisterInternalCall("DorodEngine.TouchScreenKeyboard::Destroy", reinterpret_cast<void*>(&KeyboardDestroy));
    }
    void TearDown() override { g_KeyboardRecord = nullptr; }
    KeyboardTestRecord record;
};

// Listed codes are mixed with near neighbours, such as 8 with 9 and 32 with 33; -8 checks that the
// sign counts.
TEST_F(TouchScreenKeyboardTest, SupportedOnThisSystemAndTheTouchPlatformsOnly)
{
    const std::pair<int32_t, bool> cases[] = {{8, true},  {9, false},  {24, false}, {11, true},
                                              {23, true}, {32, true},  {33, false}, {-8, false}};
    for (const auto& c : cases)
    {
        record.platform = c.first;
        EXPECT_EQ(c.second, TouchScreenKeyboard_o::get_isSupported()) << c.first;
    }
}

TEST_F(TouchScreenKeyboardTest, ShortOpenFormsFillTheSevenArgumentDefaults)
{
    vo::Vo2ZozString* text = vo::StringNew("name");
    TouchScreenKeyboard_o::Open(text, 5, true, true, false, false, vo::StringNew(""));
    TouchScreenKeyboard_o::Open(text, 5, true, true);
    TouchScreenKeyboard_o::Open(text, 2, false, true, true, false, vo::StringNew(""));
    TouchScreenKeyboard_o::Open(text, 2, false, true, true);
    ASSERT_EQ(4u, record.opened.size());
    EXPECT_EQ("5 1100 [name] []", record.opened[0]);
    EXPECT_EQ(record.opened[0], record.opened[1]);
    EXPECT_EQ("2 0110 [name] []", record.opened[2]);
    EXPECT_EQ(record.opened[2], record.opened[3]);
}

// Finalize is called directly, so the count doesn't depend on when the collector runs.
TEST_F(TouchScreenKeyboardTest, SelectionAndFinaliser)
{
    TouchScreenKeyboard_o* keyboard = TouchScreenKeyboard_o::Open(vo::StringNew(""), 0, false, false);
    const IntegerRange_v selection = keyboard->get_selection();
    EXPECT_EQ(3, selection.start);
    EXPECT_EQ(4, selection.length);

    keyboard->Finalize();
    EXPECT_EQ(1, record.destroyed);
    // A raising Destroy still lets the finalisation finish, then passes on.
    record.destroyRaises = true;
    // The exception has to reach the caller, and the count of 2 below shows that Destroy was
    // entered again.
    EXPECT_EQ("System.InvalidOperationException: destroy failed", Raised([&] { keyboard->Finalize(); }));
    EXPECT_EQ(2, record.destroyed);
    // The runtime calls the class's Finalize.
    ASSERT_NE(nullptr, TouchScreenKeyboard_o::vo_Class()->finalizer);
}
} // namespace
