// GUISkin, GUISettings and GUIUtility: a new skin's settings and custom
// styles, the flash period, MakeCurrent handing the font to the native
// side, the start of a pass, control IDs, hot and keyboard control, state
// objects, RequireGUIPass outside a pass, the GUI-exit test through wrapped
// exceptions and the display mask read from an OnGUI method's attribute.
#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"

#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUISkin.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace guiutilitytests
{
using namespace DorodEngine;
// The test classes share this assembly name, by which SetUpTestSuite registers them together.
constexpr const char* kGUIUtilityTestAssembly = "GUIUtilityTestScripts.dll";

// What reflection-based invocation wraps around an exception.
VO_MANAGED_CLASS(TargetInvocationException, GUIExceptionBase, kGUIUtilityTestAssembly, "System.Reflection",
                 vo::kClassPublic | vo::kClassSealed);
VO_DEFINE_TYPE(TargetInvocationException_o);
// Differs from GUIExitException in type alone, to show that a subclass does not count as a GUI
// exit.
VO_MANAGED_CLASS(DerivedGUIExit, GUIExitException_o, kGUIUtilityTestAssembly, "", vo::kClassPublic);
VO_DEFINE_TYPE(DerivedGUIExit_o);
// This class and UntargetedScript have the same private OnGUI. Only this one is given an attribute
// generator, so the two separate a found attribute from a found method without one.
VO_MANAGED_CLASS(TargetedScript, vo::Object_o, kGUIUtilityTestAssembly, "", vo::kClassPublic,
    METHOD(Private, void, OnGUI, ()));
VO_DEFINE_TYPE(TargetedScript_o);
VO_MANAGED_CLASS(UntargetedScript, vo::Object_o, kGUIUtilityTestAssembly, "", vo::kClassPublic,
    METHOD(Private, void, OnGUI, ()));
VO_DEFINE_TYPE(UntargetedScript_o);
void TargetedScript_o::OnGUI() {}
void UntargetedScript_o::OnGUI() {}
// Has no members, as the state object test needs only a type that can be told from another.
VO_MANAGED_CLASS(TextFieldStateStandIn, vo::Object_o, kGUIUtilityTestAssembly, "", vo::kClassPublic);
VO_DEFINE_TYPE(TextFieldStateStandIn_o);

// [GUITarget(1)] on TargetedScript.OnGUI.
vo::Vo2ZozArray* TargetedOnGUIAttributes()
{
    vo::Vo2ZozArray* attributes = vo::ArrayNew(vo::corlib::Attribute(), 1);
    auto* target = static_cast<GUITargetAttribute_o*>(vo::ObjectNewChecked(GUITargetAttribute_o::vo_Class()));
    // The cast picks the constructor that takes a display index over the parameterless one. Index
    // 1 stores the mask 1 << 1, which is 2, the value the display mask test expects.
    vo::ConstructorThunk<static_cast<void (GUITargetAttribute_o::*)(int32_t)>(&GUITargetAttribute_o::Constructor)>::
        Call(target, 1);
    // The element is written straight into the array's data, with the attribute as its single
    // entry.
    reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(attributes))[0] = target;
    return attributes;
}

vo::Vo2ZozException* NewGUITestException(vo::ClassInfo* klass, vo::Vo2ZozException* inner)
{
    vo::Vo2ZozException* exception = vo::CreateException(klass, "raised");
    // The inner exception is set by hand, so a chain is built from the inside out: the exit first,
    // then each wrapper around it.
    exception->innerException = inner;
    return exception;
}

class ManagedGUIUtilityTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineScripting(kGUIUtilityTestAssembly, [] { return vo::RegisterAssemblyClasses(kGUIUtilityTestAssembly); });
        // If scripting did not start there is no class to look up. The generator is skipped here
        // and the assertion in SetUp then reports the failure for each test.
        if (s_Manager != nullptr)
            vo::SetMethodAttributeGenerator(vo::ClassGetMethod(TargetedScript_o::vo_Class(), "OnGUI", 0),
                                            &TargetedOnGUIAttributes);
    }
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        // Each test gets fresh GUI states, so control IDs, focus and the changed flag do not carry
        // over from the test before.
        CreateGUIStates();
    }
    void TearDown() override
    {
        // The current skin and the default font are global and would outlive the test, so both are
        // put back before the GUI states go and the base class tears down.
        GUISkin_o::vo_GetStatics()->current = nullptr;
        SetGUIDefaultFont(kInstanceIDNone);
        DestroyGUIStates();
        EngineScriptingTest::TearDown();
    }
};

TEST_F(ManagedGUIUtilityTest, ANewSkinHasDefaultSettingsOneEmptyCustomSlotAndHandsItsMissingFontOn)
{
    GUISkin_o* skin = ScriptableObject_CreateInstanceOf<GUISkin_o>();
    ASSERT_NE(skin, nullptr);
    GUISettings_o* settings = skin->get_settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->get_wordOnDoubleClick());
    EXPECT_TRUE(settings->get_lineOnTripleClick());
    EXPECT_EQ(settings->get_cursorColor(), (Color_v{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(settings->get_selectionColor(), (Color_v{0.5f, 0.5f, 1.0f, 1.0f}));
    // -1 stored: the platform's 2 seconds; 0 stored stays 0.
    EXPECT_EQ(settings->m_CursorFlashPeriod, -1.0f);
    // The getter translates the stored -1 without overwriting it, so the field and the getter are
    // checked separately.
    EXPECT_EQ(settings->get_cursorFlashPeriod(), 2.0f);
    settings->m_CursorFlashPeriod = 0.0f;
    EXPECT_EQ(settings->get_cursorFlashPeriod(), 0.0f);
    // Stored skins hold the settings under these names.
    std::vector<std::string> stored;
    const vo::ClassInfo* settingsClass = GUISettings_o::vo_Class();
    for (uint16_t i = 0; i < settingsClass->fieldCount; ++i)
        stored.push_back(settingsClass->fields[i].name);
    // Comparing whole vectors checks order and count too, so a renamed, moved or added settings
    // field fails here.
    EXPECT_EQ(stored, (std::vector<std::string>{"m_WordOnDoubleClick", "m_LineOnTripleClick", "m_CursorColor",
                                                "m_CursorFlashPeriod", "m_SelectionColor"}));
    ASSERT_NE(skin->get_customStyles(), nullptr);
    ASSERT_EQ(vo::ArrayLength(skin->get_customStyles()), 1u);
    // The array has one slot, but no style object has been made for it.
    EXPECT_EQ(skin->get_customStyles()->At(0), nullptr);
    EXPECT_EQ(skin->get_font(), nullptr);
    EXPECT_EQ(skin->get_button(), nullptr);

    // The slots in their fixed order: button 2, label 4, text area 6,
    // window 7, counted from 1.
    GUIStyle_o* styles[kGUISkinStandardStyleCount];
    // Fills the style fields from m_box onwards as one run, which relies on their lying next to
    // each other in slot order. Each slot gets its own style, so a getter that reads the wrong
    // slot is noticed.
    for (int32_t i = 0; i < kGUISkinStandardStyleCount; ++i)
        (&skin->m_box)[i] = styles[i] = NewGUIStyle();
    // The button is slot 2 counted from 1, so it is styles[1]; the window, slot 7, is styles[6].
    EXPECT_EQ(skin->get_button(), styles[1]);
    EXPECT_EQ(skin->get_label(), styles[3]);
    EXPECT_EQ(skin->get_textArea(), styles[5]);
    EXPECT_EQ(skin->get_window(), styles[6]);
    // 19 is the last index accepted, and 20 is the first that raises.
    EXPECT_EQ(skin->GetStandardStyle(19), styles[19]);
    EXPECT_EQ(managedtesting::Raised([&] { skin->GetStandardStyle(20); }),
              "System.ArgumentOutOfRangeException: index");

    // A font ID other than none is set first. The skin has no font, so MakeCurrent must replace 7
    // with none, and a call that left the font alone would be caught.
    SetGUIDefaultFont(7);
    skin->MakeCurrent();
    EXPECT_EQ(GUISkin_o::vo_GetStatics()->current, skin);
    EXPECT_EQ(GetGUIDefaultFont(), kInstanceIDNone);
}

TEST_F(ManagedGUIUtilityTest, BeginGUIStoresItsArgumentsAndResetsTheGlobalState)
{
    GUIState& state = *GetGUIState(0);
    // The changed flag and the current skin are given values the reset has to clear; otherwise the
    // checks below would pass without any reset.
    state.GetSettings().changed = 1;
    GUISkin_o::vo_GetStatics()->current = ScriptableObject_CreateInstanceOf<GUISkin_o>();
    // A pass runs with an event current (the master event, as the GUI
    // manager makes it); the end of a pass of layout type 1 reads it.
    Event_o* previousEvent = Event_o::vo_GetStatics()->s_Current;
    Event_o::Internal_MakeMasterEventCurrent(0);
    // Skin mode 3 and instance ID 41 differ, so swapped arguments would show. The last 0 leaves
    // out the layout's Begin.
    GUIUtility_o::BeginGUI(3, 41, 0);
    EXPECT_EQ(GUIUtility_o::vo_GetStatics()->s_SkinMode, 3);
    EXPECT_EQ(GUIUtility_o::vo_GetStatics()->s_OriginalID, 41);
    EXPECT_EQ(state.GetSettings().changed, 0);
    // No built-in skin in this program: none becomes current.
    EXPECT_EQ(GUISkin_o::vo_GetStatics()->current, nullptr);
    EXPECT_EQ(GUIUtility_o::GetDefaultSkin(), nullptr);
    GUIUtility_o::EndGUI(1);
    // Puts back what the test changed outside the skin: the state's external event and the
    // class-wide current event, which would otherwise reach later tests.
    state.SetExternalEvent(nullptr);
    Event_o::vo_GetStatics()->s_Current = previousEvent;
}

TEST_F(ManagedGUIUtilityTest, ControlIDsFocusAndStateObjectsGoThroughTheCurrentState)
{
    GUIState& state = *GetGUIState(0);
    // The one-argument form passes hint 0, so both calls ask for the same hint and focus. The IDs
    // still differ, because each call hands out a new one.
    const int32_t first = GUIUtility_o::GetControlID(2);
    const int32_t second = GUIUtility_o::GetControlID(0, 2);
    EXPECT_NE(first, second);
    GUIUtility_o::set_hotControl(first);
    // Read once from the native state and once through the managed getter, so a setter and getter
    // that agreed only with each other would not pass.
    EXPECT_EQ(state.GetHotControl(), first);
    EXPECT_EQ(GUIUtility_o::get_hotControl(), first);
    GUIUtility_o::set_hotControl(0);
    EXPECT_EQ(GUIUtility_o::get_hotControl(), 0);
    GUIUtility_o::set_keyboardControl(second);
    EXPECT_EQ(state.GetKeyboardControl(), second);
    EXPECT_EQ(GUIUtility_o::get_keyboardControl(), second);
    EXPECT_EQ(GUIUtility_o::get_pixelsPerPoint(), 1.0f);

    GUIUtility_o::set_systemCopyBuffer(vo::StringNew("copied"));
    EXPECT_EQ(managedtesting::Utf8(GUIUtility_o::get_systemCopyBuffer()), "copied");
    GUIUtility_o::set_systemCopyBuffer(vo::StringNew(""));

    vo::Vo2ZozReflectionType* standIn = vo::ClassGetSystemType(TextFieldStateStandIn_o::vo_Class());
    vo::Vo2ZozObject* kept = GUIUtility_o::GetStateObject(standIn, 12);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(GUIUtility_o::GetStateObject(standIn, 12), kept);
    EXPECT_NE(GUIUtility_o::GetStateObject(standIn, 13), kept);
    // Asking for ID 12 with another type replaces the object held for that ID. Going back to the
    // first type then gives a new object and not the one kept from before.
    vo::Vo2ZozObject* other =
        GUIUtility_o::GetStateObject(vo::ClassGetSystemType(UntargetedScript_o::vo_Class()), 12);
    EXPECT_EQ(other->klass, UntargetedScript_o::vo_Class());
    EXPECT_NE(GUIUtility_o::GetStateObject(standIn, 12), kept);

    // Outside a pass.
    EXPECT_EQ(managedtesting::Raised([] { GUIUtility_o::RequireGUIPass(); }),
              "System.ArgumentException: You can only call GUI functions from inside OnGUI.");
    // Unset hooks.
    EXPECT_FALSE(GUIUtility_o::ProcessEvent(1, 0));
    // With no hook set the exception is never looked at, so null will do here.
    EXPECT_FALSE(GUIUtility_o::EndContainerGUIFromException(nullptr));
    GUIUtility_o::TakeCapture();
    GUIUtility_o::RemoveCapture();
}

TEST_F(ManagedGUIUtilityTest, TheGUIExitTestLooksThroughInvocationWrappersAndTakesOnlyTheExactType)
{
    vo::ClassInfo* wrapper = TargetInvocationException_o::vo_Class();
    vo::Vo2ZozException* exit = NewGUITestException(GUIExitException_o::vo_Class(), nullptr);
    // An exit inside two wrappers counts. A subclass of the exit, an empty wrapper and a plain
    // exception holding an exit do not, the last because only invocation wrappers are opened.
    struct Case
    {
        vo::Vo2ZozException* exception;
        bool isExit;
    } cases[] = {
        {nullptr, false},
        {exit, true},
        {NewGUITestException(wrapper, NewGUITestException(wrapper, exit)), true},
        {NewGUITestException(DerivedGUIExit_o::vo_Class(), nullptr), false},
        {NewGUITestException(wrapper, nullptr), false},
        {NewGUITestException(vo::corlib::Exception(), exit), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GUIUtility_o::IsGUIExitException(c.exception), c.isExit);
        // Ending a pass by exception must give the same answer as the plain test, on top of
        // leaving the native side.
        EXPECT_EQ(GUIUtility_o::EndGUIFromException(c.exception), c.isExit);
    }
}

TEST_F(ManagedGUIUtilityTest, TheDisplayMaskComesFromTheOnGUIMethodsAttribute)
{
    vo::Vo2ZozString* onGUI = vo::StringNew("OnGUI");
    EXPECT_EQ(GUITargetAttribute_o::GetGUITargetAttrValue(vo::ClassGetSystemType(TargetedScript_o::vo_Class()), onGUI),
              2);
    // OnGUI is found here but carries no attribute; in the next check the class has the attribute
    // but no method called Update. Both answer -1.
    EXPECT_EQ(
        GUITargetAttribute_o::GetGUITargetAttrValue(vo::ClassGetSystemType(UntargetedScript_o::vo_Class()), onGUI), -1);
    EXPECT_EQ(GUITargetAttribute_o::GetGUITargetAttrValue(vo::ClassGetSystemType(TargetedScript_o::vo_Class()),
                                                          vo::StringNew("Update")),
              -1);
    EXPECT_EQ(GUITargetAttribute_o::GetGUITargetAttrValue(nullptr, onGUI), -1);
}
} // namespace guiutilitytests
