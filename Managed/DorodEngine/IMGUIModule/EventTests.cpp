// DorodEngine.Event over the engine's natives: key events built from
// descriptions over every name of the key table and the modifier markers,
// Use on layout and repaint events, equality and hash with Caps Lock, the
// text forms, and the master event shared with the native GUI state.
#include "Managed/DorodEngine/IMGUIModule/Testing/ReleaseManagedEvents.h"
#include "Managed/DorodEngine/IMGUIModule/Event.h"

#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace
{
using namespace DorodEngine;

class ManagedEventTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        CreateGUIStates();
    }
    void TearDown() override
    {
        ReleaseManagedEvents();
        DestroyGUIStates();
        EngineScriptingTest::TearDown();
    }
};

struct ManagedEventKeyCase
{
    const char* description;
    int32_t keyCode;
    int32_t character;
    int32_t modifiers;
};

TEST_F(ManagedEventTest, KeyEventsFromDescriptionsOverTheKeyTableAndTheMarkers)
{
    // Worked from the table of values: keypad keys carry their character,
    // navigation and function keys the function-key flag 64, return and
    // space clear it.
    const ManagedEventKeyCase cases[] = {
        {"a", 97, 'a', 0},          {"#a", 97, 0, 1},           {"[0]", 256, '0', 0},
        {"[9]", 265, '9', 0},       {"[.]", 266, '.', 0},       {"[/]", 267, '/', 0},
        {"[-]", 269, '-', 0},       {"[+]", 270, '+', 0},       {"equals", 272, '=', 0},
        {"=", 272, '=', 0},         {"enter", 271, 10, 0},      {"up", 273, 0, 64},
        {"down", 274, 0, 64},       {"left", 276, 0, 64},       {"right", 275, 0, 64},
        {"insert", 277, 0, 64},     {"home", 278, 0, 64},       {"end", 279, 0, 64},
        {"page up", 280, 0, 64},    {"pgup", 280, 0, 64},       {"page down", 281, 0, 64},
        {"pgdown", 281, 0, 64},     {"backspace", 8, 0, 64},    {"delete", 127, 0, 64},
        {"tab", 9, 0, 0},           {"f1", 282, 0, 64},         {"f15", 296, 0, 64},
        {"escape", 27, 0, 0},       {"return", 13, 10, 0},      {"space", 32, 32, 0},
        {"^&UP", 273, 0, 2 | 4 | 64}, {"%#Return", 13, 10, 9},  {"&x", 120, 0, 4},
    };
    for (const ManagedEventKeyCase& c : cases)
    {
        SCOPED_TRACE(c.description);
        Event_o* event = Event_o::KeyboardEventFromString(vo::StringNew(c.description));
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->get_type(), 4);
        EXPECT_EQ(event->get_keyCode(), c.keyCode);
        EXPECT_EQ(int32_t(event->get_character()), c.character);
        EXPECT_EQ(event->get_modifiers(), c.modifiers);
    }
    // Every f-key between.
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(Event_o::KeyboardEventFromString(vo::StringNew(("f" + std::to_string(i)).c_str()))->get_keyCode(),
                  281 + i);

    // Unrecognised names log and give key code 0; markers alone look up the
    // empty rest.
    LogCapture log;
    Event_o* unknown = Event_o::KeyboardEventFromString(vo::StringNew("nosuchkey"));
    EXPECT_EQ(unknown->get_keyCode(), 0);
    Event_o* markers = Event_o::KeyboardEventFromString(vo::StringNew("#%"));
    EXPECT_EQ(markers->get_keyCode(), 0);
    EXPECT_EQ(markers->get_modifiers(), 9);
    EXPECT_TRUE(log.Contains(LogType_Error, "Unable to find key name that matches 'nosuchkey'"));
    EXPECT_EQ(log.Count(), 2u);
    // Null and empty give a bare key-down event.
    EXPECT_EQ(Event_o::KeyboardEventFromString(nullptr)->get_keyCode(), 0);
}

// Every name of the engine's key table gives its code, in any case and after
// markers: the short names through the description table or as one
// character, the others as KeyCode members.
TEST_F(ManagedEventTest, EveryNameOfTheEnginesKeyTableGivesItsKeyCode)
{
    LogCapture log;
    int named = 0;
    for (int code = 0; code < 670; ++code)
    {
        const std::string name = InputManager::KeyCodeToName(code);
        // The marker keys are read as markers.
        if (name.empty() || name == "#" || name == "&" || name == "^")
            continue;
        ++named;
        // "=" is the description table's keypad equals.
        const int expected = name == "=" ? 272 : code;
        std::string upper = name;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        SCOPED_TRACE(name);
        EXPECT_EQ(Event_o::KeyboardEventFromString(vo::StringNew(name.c_str()))->get_keyCode(), expected);
        Event_o* marked = Event_o::KeyboardEventFromString(vo::StringNew(("&" + upper).c_str()));
        EXPECT_EQ(marked->get_keyCode(), expected);
        EXPECT_EQ(marked->get_modifiers() & 4, 4);
    }
    EXPECT_EQ(named, 575);
    EXPECT_EQ(log.Count(), 0u);

    // A member's name takes no character; near misses stay unknown.
    Event_o* shift = Event_o::KeyboardEventFromString(vo::StringNew("#Left Shift"));
    EXPECT_EQ(shift->get_keyCode(), 304);
    EXPECT_EQ(int32_t(shift->get_character()), 0);
    EXPECT_EQ(shift->get_modifiers(), 1);
    for (const char* near : {"left  shift", "leftshift", "mouse 7", "joystick 17 button 0", "f16"})
    {
        EXPECT_EQ(Event_o::KeyboardEventFromString(vo::StringNew(near))->get_keyCode(), 0) << near;
        EXPECT_TRUE(log.Contains(LogType_Error, std::string("Unable to find key name that matches '") + near + "'"))
            << near;
    }
    EXPECT_EQ(log.Count(), 5u);
}

TEST_F(ManagedEventTest, UseWarnsOnLayoutAndRepaintAndMarksEveryEventUsed)
{
    LogCapture log;
    for (int32_t type : {8, 7, 0})
    {
        Event_o* event = NewEvent(0);
        event->set_type(type);
        event->Use();
        EXPECT_EQ(event->get_rawType(), 12);
    }
    EXPECT_EQ(log.Count(LogType_Warning, "Event.Use() should not be called for events of type 8"), 1u);
    EXPECT_EQ(log.Count(LogType_Warning, "Event.Use() should not be called for events of type 7"), 1u);
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(ManagedEventTest, EqualityAndHashIgnoreCapsLockAndOtherTypesEqualOnlyThemselves)
{
    Event_o* a = Event_o::KeyboardEventFromString(vo::StringNew("a"));
    Event_o* b = Event_o::KeyboardEventFromString(vo::StringNew("a"));
    b->set_modifiers(b->get_modifiers() | 32);
    EXPECT_TRUE(a->Equals(b));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_EQ(a->GetHashCode(), 97 * 37);
    Event_o* shifted = Event_o::KeyboardEventFromString(vo::StringNew("#a"));
    EXPECT_FALSE(a->Equals(shifted));
    EXPECT_FALSE(a->Equals(nullptr));
    EXPECT_FALSE(a->Equals(vo::StringNew("a")));

    Event_o* repaint = NewEvent(0);
    Event_o* other = NewEvent(0);
    repaint->set_type(7);
    other->set_type(7);
    EXPECT_TRUE(repaint->Equals(repaint));
    EXPECT_FALSE(repaint->Equals(other));
    EXPECT_EQ(repaint->GetHashCode(), 37);

    EXPECT_EQ(managedtesting::Utf8(a->ToString()), "Event:4   Character:97   Modifiers:0   KeyCode:97");
    EXPECT_EQ(managedtesting::Utf8(Event_o::KeyboardEventFromString(vo::StringNew("up"))->ToString()),
              "Event:4   Modifiers: 64   KeyCode: 273");
    EXPECT_EQ(managedtesting::Utf8(repaint->ToString()), "7");
}

TEST_F(ManagedEventTest, TheMasterEventBecomesCurrentHereAndInTheDisplaysState)
{
    Event_o::Internal_MakeMasterEventCurrent(2);
    Event_o* master = Event_o::get_current();
    ASSERT_NE(master, nullptr);
    GUIEvent* record = reinterpret_cast<GUIEvent*>(master->m_NativePtr);
    EXPECT_EQ(record->displayIndex, 2);
    EXPECT_EQ(&GetGUIState(2)->GetCurrentEvent(), record);
    // The same master serves the next display.
    Event_o::Internal_MakeMasterEventCurrent(0);
    EXPECT_EQ(Event_o::get_current(), master);
    EXPECT_EQ(&GetGUIState(0)->GetCurrentEvent(), record);
    for (int32_t d : {0, 2})
        GetGUIState(d)->SetExternalEvent(nullptr);

    // Outside any filtering the two types agree.
    Event_o* event = NewEvent(0);
    event->set_type(0);
    EXPECT_EQ(event->get_type(), event->get_rawType());
    EXPECT_TRUE(event->get_isMouseEvent());
    EXPECT_FALSE(event->get_isKeyEvent());
}
} // namespace
