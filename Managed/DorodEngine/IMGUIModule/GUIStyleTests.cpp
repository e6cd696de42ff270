// GUIStyle and GUIStyleState over the engine's natives: owned and borrowed
// records (a borrowed state kept alive by its style under GC stress),
// properties through the native record, the padding copy, index checks,
// rounding of the line height, the drawing entry points' failures, and a
// style field's value crossing the field transfer with its deserialization
// call.
#include "Managed/DorodEngine/IMGUIModule/GUIStyle.h"

#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUISkin.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleSerialization.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Platform/ScriptingRuntime/VoWeakReference.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using namespace DorodEngine;

// The form in which managedtesting::Raised reports an exception: type name, colon, message. It
// gives an empty string when nothing was raised.
constexpr const char* kGUIStyleNullReference = "System.NullReferenceException: Object reference not set to an instance of an object.";

// Runs the tests against the real natives, with fresh GUI states for each test. Tests compare the
// managed view with the native record through Record.
class ManagedGUIStyleTest : public EngineScriptingTest
{
protected:
    // The GUI assembly opened as the player opens it, so that lookups by
    // name find its classes.
    static void SetUpTestSuite() { StartEngineScripting(kIMGUIModuleAssembly, &RegisterIMGUIModuleClasses); }
    void SetUp() override
    {
        // A fatal assertion, so the GUI states are not created when the engine's script manager
        // failed to start.
        ASSERT_NE(s_Manager, nullptr);
        CreateGUIStates();
    }
    void TearDown() override
    {
        // The current skin is a static and would outlive the test. The drawing test counts on
        // there being none, so it is cleared here whatever a test did.
        GUISkin_o::vo_GetStatics()->current = nullptr;
        DestroyGUIStates();
        EngineScriptingTest::TearDown();
    }
    // Views the style's record as the native type. The reference is valid only while the style has
    // not been finalised.
    static ::GUIStyle& Record(GUIStyle_o* style) { return *reinterpret_cast<::GUIStyle*>(style->m_NativePtr); }
};

TEST_F(ManagedGUIStyleTest, ANewStyleHasTheNativeDefaultsAndItsPropertiesReachTheRecord)
{
    GUIStyle_o* style = NewGUIStyle();
    EXPECT_TRUE(style->get_stretchWidth());
    EXPECT_FALSE(style->get_stretchHeight());
    EXPECT_FALSE(style->get_wordWrap());
    EXPECT_EQ(style->get_fixedWidth(), 0.0f);
    EXPECT_EQ(style->get_fixedHeight(), 0.0f);
    // With wrapping off the answer is no, although the fixed height is 0 and the image position is
    // not 2.
    EXPECT_FALSE(style->get_heightDependsOnWidth());
    style->set_wordWrap(true);
    EXPECT_TRUE(style->get_heightDependsOnWidth());
    // Written straight into the record, as the managed class has a getter but no setter for it.
    // Wrapping is on by now, so image position 2 alone turns the answer to no.
    Record(style).imagePosition = 2;
    EXPECT_FALSE(style->get_heightDependsOnWidth());
    EXPECT_EQ(style->get_imagePosition(), 2);
    // Put back to 0 so that the fixed height of 12 is the one remaining reason for the next
    // answer.
    Record(style).imagePosition = 0;
    Record(style).fixedHeight = 12.0f;
    EXPECT_FALSE(style->get_heightDependsOnWidth());

    // The stretch values are the opposite of the defaults checked above, so a setter that did
    // nothing would be caught.
    style->set_stretchWidth(false);
    style->set_stretchHeight(true);
    style->set_alignment(4);
    style->set_fontSize(17);
    style->set_contentOffset(Vector2_v{3.0f, -4.0f});
    // The clip offset has a setter but no getter on the managed side, so it is checked through the
    // record below.
    style->set_Internal_clipOffset(Vector2_v{1.5f, 2.5f});
    EXPECT_FALSE(Record(style).stretchWidth);
    EXPECT_TRUE(style->get_stretchHeight());
    EXPECT_EQ(Record(style).alignment, 4);
    EXPECT_EQ(Record(style).fontSize, 17);
    EXPECT_EQ(style->get_contentOffset(), (Vector2_v{3.0f, -4.0f}));
    EXPECT_EQ(Record(style).clipOffset, Vector2f(1.5f, 2.5f));
    Record(style).name = "knob";
    EXPECT_EQ(managedtesting::Utf8(style->get_name()), "knob");
    EXPECT_EQ(managedtesting::Utf8(style->ToString()), "GUIStyle 'knob'");
    EXPECT_EQ(style->get_font(), nullptr);

    // none is made once.
    EXPECT_EQ(GUIStyle_o::get_none(), GUIStyle_o::get_none());
    EXPECT_NE(GUIStyle_o::get_none(), style);
}

TEST_F(ManagedGUIStyleTest, StatesAndOffsetsAreCachedWrappersIntoTheStylesRecord)
{
    GUIStyle_o* style = NewGUIStyle();
    GUIStyleState_o* normal = style->get_normal();
    EXPECT_EQ(style->get_normal(), normal);
    // Checks both ends of the index range, states[0] and states[7], to show that names and native
    // slots line up.
    EXPECT_EQ(normal->m_NativePtr, reinterpret_cast<intptr_t>(&Record(style).states[0]));
    EXPECT_EQ(style->get_onFocused()->m_NativePtr, reinterpret_cast<intptr_t>(&Record(style).states[7]));
    EXPECT_EQ(normal->m_SourceStyle, style);
    normal->set_textColor(Color_v{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(Record(style).states[0].textColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    normal->set_background(nullptr);
    EXPECT_EQ(normal->get_background(), nullptr);
    // In the record a null background is stored as 0, while the managed getter gives null from its
    // cache.
    EXPECT_EQ(Record(style).states[0].background, 0);

    RectOffset_o* margin = style->get_margin();
    EXPECT_EQ(style->get_margin(), margin);
    margin->set_left(6);
    // Offset index 1 is the margin, and a value set through the wrapper appears in the style's own
    // record.
    EXPECT_EQ(Record(style).offsets[1].left, 6);
    EXPECT_EQ(margin->ownerStyle, style);

    // The padding set from another style copies its values once.
    GUIStyle_o* source = NewGUIStyle();
    source->get_padding()->set_top(9);
    source->get_padding()->set_bottom(2);
    // Fetched before the assignment on purpose: it must show the new values afterwards, which
    // proves that the record is overwritten in place and not swapped for another.
    RectOffset_o* targetPadding = style->get_padding();
    style->set_padding(source->get_padding());
    EXPECT_EQ(targetPadding->get_top(), 9);
    EXPECT_EQ(targetPadding->get_bottom(), 2);
    // A later change to the source must not reach the target: its top stays 9 and does not become
    // 30.
    source->get_padding()->set_top(30);
    EXPECT_EQ(style->get_padding()->get_top(), 9);

    EXPECT_EQ(managedtesting::Raised([&] { style->set_padding(nullptr); }), kGUIStyleNullReference);
    // The nearest values outside the valid range of 0 to 7; the offsets below use -1 and 4 for
    // their range of 0 to 3.
    for (int32_t index : {-1, 8})
        EXPECT_EQ(managedtesting::Raised([&] { style->GetStyleState(index); }),
                  "System.ArgumentOutOfRangeException: index");
    for (int32_t index : {-1, 4})
        EXPECT_EQ(managedtesting::Raised([&] { style->GetRectOffset(index); }),
                  "System.ArgumentOutOfRangeException: index");
}

TEST_F(ManagedGUIStyleTest, ABorrowedStateKeepsItsStyleAliveAndAnOwnedStateFreesItsRecord)
{
    // Stress mode makes a missing reference likely to show up here as a use of a freed record.
    vo::SetGCStressMode(true);
    // The new style is not kept in a variable, so the state's m_SourceStyle is what has to hold
    // it.
    GUIStyleState_o* borrowed = NewGUIStyle()->get_hover();
    // Repeated collections and finaliser runs give a wrongly unreferenced style time to be
    // finalised and its record freed.
    for (int i = 0; i < 3; ++i)
    {
        vo::Collect();
        vo::RunPendingFinalizers();
    }
    // The style is reachable only through the state; its record still holds.
    borrowed->set_textColor(Color_v{1.0f, 0.0f, 0.0f, 1.0f});
    auto* record = reinterpret_cast<::GUIStyleState*>(borrowed->m_NativePtr);
    EXPECT_EQ(record->textColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    // A borrowed state's finaliser leaves the record to the style.
    borrowed->Finalize();
    // Reads the record after the borrowed state was finalised; the colour set earlier must still
    // be there.
    EXPECT_EQ(record->textColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    // The mode is global, so it is switched off before the part that does not depend on it.
    vo::SetGCStressMode(false);

    GUIStyleState_o* owned = NewGUIStyleState();
    EXPECT_EQ(owned->m_SourceStyle, nullptr);
    auto* ownedRecord = reinterpret_cast<::GUIStyleState*>(owned->m_NativePtr);
    ASSERT_NE(ownedRecord, nullptr);
    // An owned state starts with opaque black text, set by the native Init.
    EXPECT_EQ(ownedRecord->textColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    owned->set_textColor(Color_v{0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(ownedRecord->textColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    // Freed by its finaliser (the sanitizer build sees a leak otherwise);
    // the collector must not run it a second time.
    owned->Finalize();
    vo::GCSuppressFinalize(owned);
}

TEST_F(ManagedGUIStyleTest, TheLineHeightRoundsHalvesToEven)
{
    // Pairs of input and expected result. The halves on either side of 14 both land on 14, -2.5
    // goes to -2, and the last two are not ties and go to the nearest whole number.
    const float cases[][2] = {{13.5f, 14.0f}, {14.5f, 14.0f}, {2.5f, 2.0f}, {3.5f, 4.0f},
                              {-2.5f, -2.0f}, {13.4f, 13.0f}, {13.6f, 14.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(GUIStyleRoundHalfToEven(c[0]), c[1]) << c[0];
}

TEST_F(ManagedGUIStyleTest, DrawingEntryPointsFailAsDocumented)
{
    GUIStyle_o* style = NewGUIStyle();
    {
        // The inner scope limits the capture to this one call. The three-argument Draw is used, so
        // the null test is reached through the forwarding overload.
        LogCapture log;
        style->Draw(Rect_v{0, 0, 10, 10}, nullptr, 0);
        EXPECT_EQ(log.Count(LogType_Error, "Style.Draw may not be called with GUIContent that is null."), 1u);
    }
    // Gives the thread a current event; without one DrawCursor would raise for that reason before
    // its type test.
    Event_o::Internal_MakeMasterEventCurrent(0);
    Event_o* current = Event_o::get_current();
    // A layout event draws no cursor and reads no skin (there is none).
    current->set_type(8);
    EXPECT_EQ(managedtesting::Raised([&] { style->DrawCursor(Rect_v{0, 0, 10, 10}, NewGUIContent(nullptr), 0, 0); }),
              "");
    // A repaint event gets past the type test and then fails on the missing skin, which shows that
    // the skin is read after the test.
    current->set_type(7);
    EXPECT_EQ(managedtesting::Raised([&] { style->DrawCursor(Rect_v{0, 0, 10, 10}, NewGUIContent(nullptr), 0, 0); }),
              kGUIStyleNullReference);
    // Resolves to the overload that takes a control id and two selection positions. It too fails
    // on the missing skin.
    EXPECT_EQ(managedtesting::Raised([&] {
                  style->DrawWithTextSelection(Rect_v{0, 0, 10, 10}, NewGUIContent(nullptr), 0, 0, 0);
              }),
              kGUIStyleNullReference);
    GetGUIState(0)->SetExternalEvent(nullptr);
}

TEST_F(ManagedGUIStyleTest, AStyleFieldCrossesTheFieldTransferThroughTheNativeRecord)
{
    InstallGUIStyleSerialization();
    // The serialization must resolve to the very class the managed code uses, or the conversions
    // below would not treat the object as a style.
    ASSERT_EQ(GetGUIStyleScriptingClass(), GUIStyle_o::vo_Class());

    GUIStyleValue value;
    value.name = "panel";
    // Four different values, so a mix-up of sides would show; the bottom is the last of them and
    // reads back as 4.
    value.padding = {1, 2, 3, 4};
    value.normal.textColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    value.fontSize = 21;
    value.wordWrap = 1;
    value.stretchWidth = 0;
    value.contentOffset = Vector2f(5.0f, 6.0f);
    ScriptingObjectPtr object = nullptr;
    // Fatal on failure, because the lines below use the object it creates.
    ASSERT_TRUE(EngineValueToManaged(GUIStyle_o::vo_Class(), value, object));
    GUIStyle_o* style = static_cast<GUIStyle_o*>(object);
    EXPECT_EQ(managedtesting::Utf8(style->get_name()), "panel");
    EXPECT_EQ(style->get_padding()->get_bottom(), 4);
    EXPECT_EQ(Record(style).fontSize, 21);
    EXPECT_TRUE(style->get_wordWrap());
    EXPECT_FALSE(style->get_stretchWidth());
    EXPECT_EQ(style->get_contentOffset(), (Vector2_v{5.0f, 6.0f}));

    // Told of the replacement, the style makes its wrappers afresh.
    GUIStyleState_o* before = style->get_normal();
    // Leads to the style dropping its cached wrappers. The record itself has not moved, so the new
    // wrapper differs from the old one but holds the same address.
    CallGUIStyleAfterDeserialize(style);
    EXPECT_NE(style->get_normal(), before);
    EXPECT_EQ(style->get_normal()->m_NativePtr, before->m_NativePtr);

    // The way back to a plain value. The floats are compared exactly because they are copied and
    // not computed with.
    GUIStyleValue back;
    EngineValueFromManaged(GUIStyle_o::vo_Class(), object, back);
    EXPECT_EQ(back.name, "panel");
    EXPECT_EQ(back.padding, (RectOffsetValue{1, 2, 3, 4}));
    EXPECT_EQ(back.normal.textColor, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(back.fontSize, 21);
    EXPECT_EQ(back.stretchWidth, 0);
    // Undoes the installation at the top so that it does not carry over into other tests.
    UninstallGUIStyleSerialization();
}
} // namespace
