// The input and on-screen keyboard natives, called through the core
// module's Input and TouchScreenKeyboard wrappers; the shader property ID
// conversion through its internal call.
#include "Classes/Dorod/DorodGameControllers.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/TouchScreenKeyboard.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputPlatform.h"
#include "Runtime/Misc/InputBindings.h"
#include "Runtime/Misc/ShaderPropertyIDBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace DorodEngine;

namespace
{
using managedtesting::Raised;
using managedtesting::Utf8;

// Turns the managed array into plain strings for comparison. A null array gives a marker entry, so
// it cannot pass for an empty list.
std::vector<std::string> Names(vo::Vo2ZozArray* array)
{
    std::vector<std::string> names;
    if (array == nullptr)
    {
        names.push_back("<null array>");
        return names;
    }
    for (size_t i = 0; i < vo::ArrayLength(array); ++i)
        names.push_back(Utf8(static_cast<vo::Vo2ZozString*>(ScriptingArrayGetRef(array, i))));
    return names;
}

struct ControllerShell : DorodShellServices
{
};

// The game controller framework's list.
std::vector<GCController*> g_BindingControllers;
bool LoadBindingControllers()
{
    return true;
}
// Returns the address of the shared list, so a test changes the connected controllers by assigning
// to g_BindingControllers.
const std::vector<GCController*>* BindingControllers()
{
    return &g_BindingControllers;
}

// A platform whose list says more touches than it can produce.
struct BrokenPlatform : IInputPlatform
{
    // The count of 1 lets index 0 through the range check, and the failing GetTouch then reaches
    // the internal error.
    uint32_t GetTouchCount() const override { return 1; }
    bool GetTouch(uint32_t, Touch&) const override { return false; }
    float GetScreenHeight() const override { return 100.0f; }
};

class InputBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        InitializeScriptingRuntime();
        RegisterCoreModuleClasses();
        RegisterInternalCalls_InputBindings();
        RegisterInternalCalls_ShaderPropertyID();
        m_Input = static_cast<InputManager*>(Object::Produce(TypeOf<InputManager>(), TypeOf<InputManager>(),
                                                             kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(SetGameManager(kInputManager, m_Input));
        SetInputPlatform(&m_Platform);
        SetDorodShellServices(&m_Shell);
    }
    void TearDown() override
    {
        // The shell, the platform and the input manager are reached through global pointers to
        // what this fixture holds. They are cleared before the input object is destroyed and the
        // members go away.
        SetDorodShellServices(nullptr);
        SetInputPlatform(nullptr);
        SetGameManager(kInputManager, nullptr);
        DestroySingleObject(m_Input);
    }

    InputManager* m_Input = nullptr;
    HeadlessInputPlatform m_Platform{750.0f};
    ControllerShell m_Shell;
};

TEST_F(InputBindingsTest, KeysAreCheckedBeforeTheyAreRead)
{
    // Key 669 is the last one accepted and 670 the first refused. Key 97 goes down and up again in
    // the same frame, so it reports both, while 669 is pressed and not released.
    m_Input->SetKeyState(669, true);
    m_Input->SetKeyState(97, true);
    m_Input->SetKeyState(97, false);
    struct Case
    {
        int32_t key;
        bool down;
        bool up;
        const char* raised;
    };
    const Case cases[] = {
        {669, true, false, ""},
        {97, true, true, ""},
        {98, false, false, ""},
        {0, false, false, ""},
        {670, false, false, "System.ArgumentException: Invalid KeyCode enum."},
        {-1, false, false, "System.ArgumentException: Invalid KeyCode enum."},
    };
    for (const Case& c : cases)
    {
        // The inner check compares the returned value, the outer one the exception text; an empty
        // text means nothing was raised. Key 0 falls in that group: false, but no exception.
        EXPECT_EQ(Raised([&] { EXPECT_EQ(Input_o::GetKeyDown(c.key), c.down) << c.key; }), c.raised) << c.key;
        EXPECT_EQ(Raised([&] { EXPECT_EQ(Input_o::GetKeyUp(c.key), c.up) << c.key; }), c.raised) << c.key;
    }
}

TEST_F(InputBindingsTest, MouseButtonsAreKeyCodesFrom323)
{
    // Button 6 (key 329) pressed and released within the frame: held for
    // this frame all the same.
    m_Input->SetKeyState(329, true);
    m_Input->SetKeyState(329, false);
    m_Input->SetKeyState(323, true);
    EXPECT_TRUE(Input_o::GetMouseButton(6));
    EXPECT_TRUE(Input_o::GetMouseButtonDown(6));
    EXPECT_TRUE(Input_o::GetMouseButtonUp(6));
    EXPECT_TRUE(Input_o::GetMouseButton(0));
    EXPECT_FALSE(Input_o::GetMouseButtonUp(0));
    EXPECT_FALSE(Input_o::GetMouseButton(1));
    // Button 7 is the first one past the end. The huge index has to be refused as it stands,
    // before it is added to the first mouse key code.
    for (int32_t button : {7, -1, 1 << 30})
    {
        const std::string expected = "System.ArgumentException: Invalid mouse button index.";
        EXPECT_EQ(Raised([&] { Input_o::GetMouseButton(button); }), expected) << button;
        EXPECT_EQ(Raised([&] { Input_o::GetMouseButtonDown(button); }), expected) << button;
        EXPECT_EQ(Raised([&] { Input_o::GetMouseButtonUp(button); }), expected) << button;
    }
    // The default shell services report no mouse, even with button states set in the input
    // manager.
    EXPECT_FALSE(Input_o::get_mousePresent());
}

TEST_F(InputBindingsTest, TouchesAreCopiedWholeFromTheFramesList)
{
    Touch touches[2];
    // The comparison below covers the struct's raw bytes, padding included, so the bytes are
    // zeroed before the fields are set.
    std::memset(touches, 0, sizeof(touches));
    touches[1].fingerId = 4;
    touches[1].position = Vector2f(10.0f, 20.0f);
    touches[1].phase = kTouchMoved;
    touches[1].azimuthAngle = 0.25f;
    m_Platform.SetTouches(touches, 2);
    EXPECT_EQ(Input_o::get_touchCount(), 2);
    EXPECT_TRUE(Input_o::get_touchSupported());
    const Touch_v touch = Input_o::GetTouch(1);
    EXPECT_EQ(std::memcmp(&touch, &touches[1], sizeof(Touch)), 0);
    for (int32_t index : {2, -1, 1 << 30})
        EXPECT_EQ(Raised([&] { Input_o::GetTouch(index); }), "System.ArgumentException: Index out of bounds.") << index;

    BrokenPlatform broken;
    SetInputPlatform(&broken);
    // Index 0 is within this platform's count, so the failure comes from fetching the touch, not
    // from the index check.
    EXPECT_EQ(Raised([] { Input_o::GetTouch(0); }), "DorodEngine.DorodException: Internal error.");
    SetInputPlatform(nullptr);
    EXPECT_EQ(Input_o::get_touchCount(), 0);
    EXPECT_EQ(Raised([] { Input_o::GetTouch(0); }), "System.ArgumentException: Index out of bounds.");
}

TEST_F(InputBindingsTest, AxesMouseAndComposition)
{
    m_Input->SetMousePosition(Vector2f(3.0f, 4.0f));
    m_Input->SetMouseScroll(Vector2f(0.0f, -1.0f));
    const Vector3_v mouse = Input_o::get_mousePosition();
    // Checks the three components at once: 3 + 4 * 10 + 0 * 100 = 43. A z of 1 would give 143.
    EXPECT_EQ(mouse.x + mouse.y * 10 + mouse.z * 100, 43.0f);
    EXPECT_EQ(Input_o::get_mouseScrollDelta().y, -1.0f);

    EXPECT_EQ(Input_o::GetAxis(vo::StringNew("Horizontal")), 0.0f);
    // An unknown axis and a null name both read as 0 and raise nothing.
    EXPECT_EQ(Input_o::GetAxis(vo::StringNew("No such axis")), 0.0f);
    EXPECT_EQ(Input_o::GetAxisRaw(nullptr), 0.0f);
    // The key code comes from the name the input manager itself uses. "Jump" reacts to this key
    // and "Fire1" does not, so the button name really selects the binding.
    const int space = InputManager::KeyNameToCode("space");
    m_Input->SetKeyState(space, true);
    EXPECT_TRUE(Input_o::GetButtonDown(vo::StringNew("Jump")));
    EXPECT_FALSE(Input_o::GetButtonDown(vo::StringNew("Fire1")));

    Input_o::set_imeCompositionMode(2);
    EXPECT_EQ(Input_o::get_imeCompositionMode(), 2);
    // Text outside ASCII shows that the conversion to a managed string and back keeps the
    // characters.
    m_Input->SetCompositionString("かな");
    EXPECT_EQ(Utf8(Input_o::get_compositionString()), "かな");
    Vector2_v cursor{5.0f, 6.0f};
    Input_o::set_compositionCursorPos(cursor);
    EXPECT_EQ(Input_o::get_compositionCursorPos().y, 6.0f);

    // Without an input manager nothing is pressed and nothing is stored.
    SetGameManager(kInputManager, nullptr);
    // The space key is still down in m_Input, but the natives go through the global slot, which is
    // now empty.
    EXPECT_FALSE(Input_o::GetKeyDown(space));
    EXPECT_EQ(Input_o::get_mousePosition().x, 0.0f);
    // This store is dropped, so after the manager is put back the mode is still 2, not 1.
    Input_o::set_imeCompositionMode(1);
    SetGameManager(kInputManager, m_Input);
    EXPECT_EQ(Input_o::get_imeCompositionMode(), 2);
}

TEST_F(InputBindingsTest, JoystickNamesListTheShellsControllersFirst)
{
    // This is the live list, shared beyond this test, so its contents are copied first and put
    // back at the end.
    dynamic_array<core::string>* own = GetJoystickNameList();
    ASSERT_NE(own, nullptr);
    const dynamic_array<core::string> saved = *own;
    own->clear();
    EXPECT_EQ(Names(Input_o::GetJoystickNames()), std::vector<std::string>());
    // This one has an extended gamepad and keeps its default attachment, which gives
    // "extended,wireless"; the other has no gamepad object and is attached, which gives
    // "basic,wired". The joystick number is the place in the list, counted from 1.
    GCController a;
    a.vendorName = "Pad A";
    a.extendedGamepad = std::make_unique<GCExtendedGamepad>();
    GCController b;
    b.vendorName = "Pad B";
    b.attachedToDevice = true;
    g_BindingControllers = {&a, &b};
    DorodGameControllerFramework framework;
    framework.load = &LoadBindingControllers;
    framework.controllers = &BindingControllers;
    SetDorodGameControllerFramework(&framework);
    const std::vector<std::string> pads = {"[extended,wireless] joystick 1 by Pad A",
                                           "[basic,wired] joystick 2 by Pad B"};
    EXPECT_EQ(Names(Input_o::GetJoystickNames()), pads);
    own->push_back(core::string("Manager"));
    std::vector<std::string> all = pads;
    all.push_back("Manager");
    EXPECT_EQ(Names(Input_o::GetJoystickNames()), all);
    *own = saved;
    // The framework and the list point to locals of this test, so both are dropped before it
    // returns.
    SetDorodGameControllerFramework(nullptr);
    g_BindingControllers.clear();
}

TEST_F(InputBindingsTest, KeyboardWithoutHolderIsInactiveAndEmpty)
{
    // The object is allocated without running its constructor, so no holder was stored in it.
    TouchScreenKeyboard_o* keyboard =
        static_cast<TouchScreenKeyboard_o*>(vo::ObjectNewChecked(TouchScreenKeyboard_o::vo_Class()));
    for (TouchScreenKeyboard_o* target : {keyboard, static_cast<TouchScreenKeyboard_o*>(nullptr)})
    {
        // The natives themselves, which take a null receiver as well.
        auto native = [](const char* name) { return vo::ResolveInternalCallOrRaise(name); };
        using Get = int32_t (*)(vo::Vo2ZozObject*);
        // One check surrounds all the calls: an exception from one would show up as a text other
        // than the empty one. The casts have to match the signatures of the natives, as the
        // resolver returns an untyped pointer.
        EXPECT_EQ(Raised([&] {
                      EXPECT_EQ(Utf8(reinterpret_cast<vo::Vo2ZozString* (*)(vo::Vo2ZozObject*)>(
                                    native("DorodEngine.TouchScreenKeyboard::get_text()"))(target)),
                                "");
                      EXPECT_EQ(reinterpret_cast<Get>(native("DorodEngine.TouchScreenKeyboard::get_active()"))(target), 0);
                      EXPECT_EQ(reinterpret_cast<Get>(native("DorodEngine.TouchScreenKeyboard::get_done()"))(target), 0);
                      EXPECT_EQ(
                          reinterpret_cast<Get>(native("DorodEngine.TouchScreenKeyboard::get_wasCanceled()"))(target), 0);
                      reinterpret_cast<void (*)(vo::Vo2ZozObject*, vo::Vo2ZozString*)>(
                          native("DorodEngine.TouchScreenKeyboard::set_text(System.String)"))(target, vo::StringNew("x"));
                      reinterpret_cast<void (*)(vo::Vo2ZozObject*, int32_t)>(
                          native("DorodEngine.TouchScreenKeyboard::set_active(System.Boolean)"))(target, 1);
                      reinterpret_cast<void (*)(vo::Vo2ZozObject*)>(native("DorodEngine.TouchScreenKeyboard::Destroy()"))(
                          target);
                  }),
                  "");
        // The managed wrappers are member functions, so they can be called on the real object but
        // not on the null one.
        if (target != nullptr)
        {
            EXPECT_EQ(Raised([&] {
                          EXPECT_EQ(Utf8(target->get_text()), "");
                          EXPECT_FALSE(target->get_active());
                          EXPECT_FALSE(target->get_done());
                          EXPECT_FALSE(target->get_wasCanceled());
                          target->set_text(vo::StringNew("x"));
                          target->set_active(true);
                          target->Destroy();
                      }),
                      "");
        }
    }
    EXPECT_FALSE(TouchScreenKeyboard_o::get_canGetSelection());
    // Starting from 9, a sum of 0 shows that the call wrote to the outputs.
    int32_t start = 9, length = 9;
    TouchScreenKeyboard_o::GetSelectionInternal(&start, &length);
    EXPECT_EQ(start + length, 0);
}

TEST_F(InputBindingsTest, ShaderPropertyIDsAreInterned)
{
    typedef int32_t (*PropertyToID)(vo::Vo2ZozString*);
    PropertyToID toID = reinterpret_cast<PropertyToID>(
        const_cast<void*>(ScriptingResolveInternalCall("DorodEngine.Shader::PropertyToID(System.String)")));
    ASSERT_NE(toID, nullptr);
    // A null name and the special text on the next line both give -1, which is outside the range
    // of real IDs, 0 and up.
    EXPECT_EQ(toID(nullptr), -1);
    EXPECT_EQ(toID(vo::StringNew("<noninit>")), -1);
    const int32_t tint = toID(vo::StringNew("_BindingTestTint"));
    EXPECT_GE(tint, 0);
    // A second string object with the same text gives the same ID, so the text decides, not the
    // object.
    EXPECT_EQ(toID(vo::StringNew("_BindingTestTint")), tint);
    EXPECT_NE(toID(vo::StringNew("_BindingTestOther")), tint);
}
} // namespace
