// The input and on-screen keyboard natives, called through the core
// module's Input and TouchScreenKeyboard wrappers; the shader property ID
// conversion through its internal call.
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
    std::vector<const char*> controllers;
    void GetJoystickNames(dynamic_array<core::string>& names) override
    {
        for (const char* name : controllers)
            names.push_back(core::string(name));
    }
};

// A platform whose list says more touches than it can produce.
struct BrokenPlatform : IInputPlatform
{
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
        EXPECT_EQ(Raised([&] { EXPECT_EQ(Input_GetKeyDown(c.key), c.down) << c.key; }), c.raised) << c.key;
        EXPECT_EQ(Raised([&] { EXPECT_EQ(Input_GetKeyUp(c.key), c.up) << c.key; }), c.raised) << c.key;
    }
}

TEST_F(InputBindingsTest, MouseButtonsAreKeyCodesFrom323)
{
    // Button 6 (key 329) pressed and released within the frame: held for
    // this frame all the same.
    m_Input->SetKeyState(329, true);
    m_Input->SetKeyState(329, false);
    m_Input->SetKeyState(323, true);
    EXPECT_TRUE(Input_GetMouseButton(6));
    EXPECT_TRUE(Input_GetMouseButtonDown(6));
    EXPECT_TRUE(Input_GetMouseButtonUp(6));
    EXPECT_TRUE(Input_GetMouseButton(0));
    EXPECT_FALSE(Input_GetMouseButtonUp(0));
    EXPECT_FALSE(Input_GetMouseButton(1));
    for (int32_t button : {7, -1, 1 << 30})
    {
        const std::string expected = "System.ArgumentException: Invalid mouse button index.";
        EXPECT_EQ(Raised([&] { Input_GetMouseButton(button); }), expected) << button;
        EXPECT_EQ(Raised([&] { Input_GetMouseButtonDown(button); }), expected) << button;
        EXPECT_EQ(Raised([&] { Input_GetMouseButtonUp(button); }), expected) << button;
    }
    EXPECT_FALSE(Input_get_mousePresent());
}

TEST_F(InputBindingsTest, TouchesAreCopiedWholeFromTheFramesList)
{
    Touch touches[2];
    std::memset(touches, 0, sizeof(touches));
    touches[1].fingerId = 4;
    touches[1].position = Vector2f(10.0f, 20.0f);
    touches[1].phase = kTouchMoved;
    touches[1].azimuthAngle = 0.25f;
    m_Platform.SetTouches(touches, 2);
    EXPECT_EQ(Input_get_touchCount(), 2);
    EXPECT_TRUE(Input_get_touchSupported());
    const Touch_v touch = Input_GetTouch(1);
    EXPECT_EQ(std::memcmp(&touch, &touches[1], sizeof(Touch)), 0);
    for (int32_t index : {2, -1, 1 << 30})
        EXPECT_EQ(Raised([&] { Input_GetTouch(index); }), "System.ArgumentException: Index out of bounds.") << index;

    BrokenPlatform broken;
    SetInputPlatform(&broken);
    EXPECT_EQ(Raised([] { Input_GetTouch(0); }), "DorodEngine.DorodException: Internal error.");
    SetInputPlatform(nullptr);
    EXPECT_EQ(Input_get_touchCount(), 0);
    EXPECT_EQ(Raised([] { Input_GetTouch(0); }), "System.ArgumentException: Index out of bounds.");
}

TEST_F(InputBindingsTest, AxesMouseAndComposition)
{
    m_Input->SetMousePosition(Vector2f(3.0f, 4.0f));
    m_Input->SetMouseScroll(Vector2f(0.0f, -1.0f));
    const Vector3_v mouse = Input_get_mousePosition();
    EXPECT_EQ(mouse.x + mouse.y * 10 + mouse.z * 100, 43.0f);
    EXPECT_EQ(Input_get_mouseScrollDelta().y, -1.0f);

    EXPECT_EQ(Input_GetAxis(vo::StringNew("Horizontal")), 0.0f);
    EXPECT_EQ(Input_GetAxis(vo::StringNew("No such axis")), 0.0f);
    EXPECT_EQ(Input_GetAxisRaw(nullptr), 0.0f);
    const int space = InputManager::KeyNameToCode("space");
    m_Input->SetKeyState(space, true);
    EXPECT_TRUE(Input_GetButtonDown(vo::StringNew("Jump")));
    EXPECT_FALSE(Input_GetButtonDown(vo::StringNew("Fire1")));

    Input_set_imeCompositionMode(2);
    EXPECT_EQ(Input_get_imeCompositionMode(), 2);
    m_Input->SetCompositionString("かな");
    EXPECT_EQ(Utf8(Input_get_compositionString()), "かな");
    Vector2_v cursor{5.0f, 6.0f};
    Input_set_compositionCursorPos(cursor);
    EXPECT_EQ(Input_get_compositionCursorPos().y, 6.0f);

    // Without an input manager nothing is pressed and nothing is stored.
    SetGameManager(kInputManager, nullptr);
    EXPECT_FALSE(Input_GetKeyDown(space));
    EXPECT_EQ(Input_get_mousePosition().x, 0.0f);
    Input_set_imeCompositionMode(1);
    SetGameManager(kInputManager, m_Input);
    EXPECT_EQ(Input_get_imeCompositionMode(), 2);
}

TEST_F(InputBindingsTest, JoystickNamesListTheShellsControllersFirst)
{
    dynamic_array<core::string>* own = GetJoystickNameList();
    ASSERT_NE(own, nullptr);
    const dynamic_array<core::string> saved = *own;
    own->clear();
    EXPECT_EQ(Names(Input_GetJoystickNames()), std::vector<std::string>());
    m_Shell.controllers = {"Pad A", "Pad B"};
    EXPECT_EQ(Names(Input_GetJoystickNames()), (std::vector<std::string>{"Pad A", "Pad B"}));
    own->push_back(core::string("Manager"));
    EXPECT_EQ(Names(Input_GetJoystickNames()), (std::vector<std::string>{"Pad A", "Pad B", "Manager"}));
    *own = saved;
}

TEST_F(InputBindingsTest, KeyboardWithoutHolderIsInactiveAndEmpty)
{
    TouchScreenKeyboard_o* keyboard =
        static_cast<TouchScreenKeyboard_o*>(vo::ObjectNewChecked(TouchScreenKeyboard_o::vo_Class()));
    for (TouchScreenKeyboard_o* target : {keyboard, static_cast<TouchScreenKeyboard_o*>(nullptr)})
    {
        EXPECT_EQ(Raised([&] {
                      EXPECT_EQ(Utf8(TouchScreenKeyboard_get_text(target)), "");
                      EXPECT_FALSE(TouchScreenKeyboard_get_active(target));
                      EXPECT_FALSE(TouchScreenKeyboard_get_done(target));
                      EXPECT_FALSE(TouchScreenKeyboard_get_wasCanceled(target));
                      TouchScreenKeyboard_set_text(target, vo::StringNew("x"));
                      TouchScreenKeyboard_set_active(target, true);
                      TouchScreenKeyboard_Destroy(target);
                  }),
                  "");
    }
    EXPECT_FALSE(TouchScreenKeyboard_get_canGetSelection());
    int32_t start = 9, length = 9;
    TouchScreenKeyboard_GetSelectionInternal(&start, &length);
    EXPECT_EQ(start + length, 0);
}

TEST_F(InputBindingsTest, ShaderPropertyIDsAreInterned)
{
    typedef int32_t (*PropertyToID)(vo::Vo2ZozString*);
    PropertyToID toID = reinterpret_cast<PropertyToID>(
        const_cast<void*>(ScriptingResolveInternalCall("DorodEngine.Shader::PropertyToID(System.String)")));
    ASSERT_NE(toID, nullptr);
    EXPECT_EQ(toID(nullptr), -1);
    EXPECT_EQ(toID(vo::StringNew("<noninit>")), -1);
    const int32_t tint = toID(vo::StringNew("_BindingTestTint"));
    EXPECT_GE(tint, 0);
    EXPECT_EQ(toID(vo::StringNew("_BindingTestTint")), tint);
    EXPECT_NE(toID(vo::StringNew("_BindingTestOther")), tint);
}
} // namespace
