// What the input-module tests share: the engine's own input (an input
// manager and a headless touch list) under the UI suite, a raycaster that
// reports given objects at given screen rectangles, a mouse input source
// (this system reports no mouse), and recorders that handle only some
// kinds of events.
//
//     class HoverTest : public uitest::UIInputTest {};
//     TEST_F(HoverTest, Enters)
//     {
//         auto* module = MakeEventSystem();                // "EventSystem": event system, standalone module
//         GameObject_o* a = MakeObject("A");
//         Add<uitest::UIEventRecorder_o>(a);
//         HitAt(a, {0, 0, 10, 10});                        // the test raycaster reports a there
//         SetTouches({{0, {5, 5}, kTouchBegan}});
//         Step();                                          // one frame at 30 frames a second
//     }
//
// Frames run in the player's order: the input manager's axes update, the
// frame (scripts' Update: the event system), then the end of the input
// frame (this frame's presses and releases are forgotten).
#pragma once

#include "Managed/UI/EventSystem/BaseInput.h"
#include "Managed/UI/EventSystem/BaseRaycaster.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/EventSystem/StandaloneInputModule.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Runtime/Input/InputPlatform.h"

#include <initializer_list>
#include <string>
#include <vector>

class InputManager;

namespace uitest
{
// Reports, under a pointer, each object whose rectangle holds the pointer's
// position (left and bottom edges inclusive), in the order given, with its
// distance; its event camera is the one given (null by default).
VO_MANAGED_CLASS(UIRectRaycaster, DorodEngine::UI::BaseRaycaster_o, kUITestAssembly, "UITests", vo::kClassPublic,
    METHOD(Public | Virtual, void, Raycast,
           (DorodEngine::UI::PointerEventData_o * eventData, DorodEngine::UI::RaycastResultList* resultAppendList)),
    METHOD(Public | Virtual | SpecialName, DorodEngine::Camera_o*, get_eventCamera, ()),
    METHOD(Public | Virtual | SpecialName, int32_t, get_sortOrderPriority, ()),
    METHOD(Public | Virtual | SpecialName, int32_t, get_renderOrderPriority, ()));

// An input source that reports a mouse (the engine's reports none), and
// touch support as SetTouchSupported says, and forwards everything else.
VO_MANAGED_CLASS(UIMouseInput, DorodEngine::UI::BaseInput_o, kUITestAssembly, "UITests", vo::kClassPublic,
    METHOD(Public | Virtual | SpecialName, bool, get_mousePresent, ()),
    METHOD(Public | Virtual | SpecialName, bool, get_touchSupported, ()));

// Handles enter, exit, down, up and click only (a button).
VO_MANAGED_CLASS(UIPressRecorder, DorodEngine::MonoBehaviour_o, kUITestAssembly, "UITests", vo::kClassPublic,
    INTERFACES(DorodEngine::UI::IPointerEnterHandler_o, DorodEngine::UI::IPointerExitHandler_o,
               DorodEngine::UI::IPointerDownHandler_o, DorodEngine::UI::IPointerUpHandler_o,
               DorodEngine::UI::IPointerClickHandler_o),
    METHOD(Public, void, OnPointerEnter, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerExit, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerDown, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerUp, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerClick, (DorodEngine::UI::PointerEventData_o * eventData)));

// Handles the drag kinds and drop only (a scroll view).
VO_MANAGED_CLASS(UIDragRecorder, DorodEngine::MonoBehaviour_o, kUITestAssembly, "UITests", vo::kClassPublic,
    INTERFACES(DorodEngine::UI::IInitializePotentialDragHandler_o, DorodEngine::UI::IBeginDragHandler_o,
               DorodEngine::UI::IDragHandler_o, DorodEngine::UI::IEndDragHandler_o, DorodEngine::UI::IDropHandler_o),
    METHOD(Public, void, OnInitializePotentialDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnBeginDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnEndDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnDrop, (DorodEngine::UI::PointerEventData_o * eventData)));

// The press and drag recorders' log, "Kind:object" as UIEventRecorder
// writes it.
const std::vector<std::string>& PartialRecordedEvents();

struct ScreenRect
{
    float xMin, yMin, xMax, yMax;
};

struct TouchAt
{
    int32_t fingerId;
    float x, y;
    int32_t phase;
};

class UIInputTest : public UITest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // "EventSystem" with an event system and a standalone module.
    DorodEngine::UI::StandaloneInputModule_o* MakeEventSystem(const char* name = "EventSystem");
    // The test raycaster (made on first use) reports go inside rect.
    void HitAt(DorodEngine::GameObject_o* go, ScreenRect rect, float distance = 1.0f);
    UIRectRaycaster_o* Raycaster();
    // This frame's touch list (kept until changed).
    void SetTouches(std::initializer_list<TouchAt> touches);
    void ClearTouches();
    void SetMouse(float x, float y);
    // Mouse button 0..2 pressed or released (held until released).
    void SetMouseButton(int button, bool down);
    void SetKey(const char* keyName, bool down);
    // One frame of deltaTime seconds (30 frames a second by default).
    void Step(float deltaTime = 1.0f / 30.0f);

    InputManager* Input() { return m_Input; }

private:
    InputManager* m_Input = nullptr;
    HeadlessInputPlatform m_Platform{600.0f};
    IInputPlatform* m_OldPlatform = nullptr;
    GameManager* m_OldInputManager = nullptr;
    UIRectRaycaster_o* m_Raycaster = nullptr;
};

// The raycaster's event camera and priorities.
void SetRaycasterCamera(UIRectRaycaster_o* raycaster, DorodEngine::Camera_o* camera);
void SetRaycasterPriorities(UIRectRaycaster_o* raycaster, int32_t sortOrder, int32_t renderOrder);
// Whether UIMouseInput reports a mouse (true by default; each test starts
// with true).
void SetMousePresent(bool present);
// Whether UIMouseInput reports touch support (true, as the engine, by default).
void SetTouchSupported(bool supported);
// The module reads input through a new UIMouseInput on its object.
UIMouseInput_o* UseMouseInput(DorodEngine::UI::BaseInputModule_o* module);
} // namespace uitest
