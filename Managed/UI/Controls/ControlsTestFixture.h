// What the controls' tests share: a screen-space canvas, an event system,
// plain quad graphics to tint, controls placed at given rectangles, pointer
// and move events, listeners that log what the controls report, and a
// button that logs its state transitions. ControlsTest calls the controls'
// handlers directly; ControlsInputTest drives them through the engine's
// input, the standalone module and the canvas's graphic raycaster.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/DorodEvent.h"
#include "Managed/DorodEngine/DorodEvent1.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Testing/UIInputTestFixture.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Runtime/Testing/LogCapture.h"

#include <string>
#include <vector>

class ScreenManager;

namespace controlstest
{
// A graphic that draws its rectangle.
VO_MANAGED_CLASS(ControlQuad, DorodEngine::UI::Graphic_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    CTOR(Public, ()));

// What the listeners heard, one line each ("click A", "A True", "A 0.25",
// "state 2").
std::vector<std::string>& Heard();

// Listeners that log into Heard() under their tag.
VO_MANAGED_CLASS(ControlListener, vo::Object_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, m_Tag),
    // When set, a click turns this control's interactable flag off.
    FIELD(Public, DorodEngine::UI::Selectable_o*, m_DisableOnClick),
    METHOD(Public, void, Clicked, ()),
    METHOD(Public, void, Switched, (bool value)),
    METHOD(Public, void, Moved, (float value)));

// A button that logs each state transition as "state N".
VO_MANAGED_CLASS(RecordingButton, DorodEngine::UI::Button_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    METHOD(Protected | Virtual, void, DoStateTransition,
           (DorodEngine::UI::Selectable_SelectionState state, bool instant)));

// The warnings logged since the last call (or ForgetWarnings): those of the
// engine's log that capture holds, and those of the script log's capture of
// the engine-less suites when one of them ran first (the log native is
// bound once).
std::vector<std::string> ControlsWarnings(const LogCapture& capture);
// The same for errors.
std::vector<std::string> ControlsErrors(const LogCapture& capture);
void ForgetWarnings();

// The shared steps, over the fixture's own objects.
void ControlsSetUpCanvas(DorodEngine::GameObject_o* canvas);
void ControlsPlaceRect(DorodEngine::GameObject_o* go, float x, float y, float w, float h);
ControlListener_o* ControlsNewListener(const char* tag);
void ControlsListenClick(DorodEngine::DorodEvent_o* event, ControlListener_o* listener);
void ControlsListenBool(DorodEngine::DorodEvent1_o* event, ControlListener_o* listener);
void ControlsListenFloat(DorodEngine::DorodEvent1_o* event, ControlListener_o* listener);

template <class Base> class ControlsTestOf : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        Heard().clear();
        m_Canvas = this->MakeObject("canvas");
        ControlsSetUpCanvas(m_Canvas);
    }
    void TearDown() override
    {
        DorodEngine::Canvas_o::SendWillRenderCanvases();
        Heard().clear();
        Base::TearDown();
    }

    // A game object with a rect transform under parent (the canvas when
    // null), its lower-left corner at (x, y) of its parent's lower-left
    // corner, of size (w, h).
    DorodEngine::GameObject_o* MakeRect(const char* name, DorodEngine::GameObject_o* parent, float x, float y,
                                        float w, float h)
    {
        DorodEngine::GameObject_o* go = this->MakeObject(name, parent != nullptr ? parent : m_Canvas);
        ControlsPlaceRect(go, x, y, w, h);
        return go;
    }
    // A control of T with a quad graphic (its target graphic) at that rectangle.
    template <class T> T* MakeControl(const char* name, float x, float y, float w = 20.0f, float h = 20.0f,
                                      DorodEngine::GameObject_o* parent = nullptr)
    {
        DorodEngine::GameObject_o* go = MakeRect(name, parent, x, y, w, h);
        this->template Add<ControlQuad_o>(go);
        return this->template Add<T>(go);
    }
    ControlListener_o* Listener(const char* tag) { return this->Keep(ControlsNewListener(tag)); }
    // Listeners logging under tag: a click ("click tag"), a bool ("tag True")
    // and a float ("tag 0.25") event.
    ControlListener_o* ListenClick(DorodEngine::DorodEvent_o* event, const char* tag)
    {
        ControlListener_o* listener = Listener(tag);
        ControlsListenClick(event, listener);
        return listener;
    }
    void ListenBool(DorodEngine::DorodEvent1_o* event, const char* tag) { ControlsListenBool(event, Listener(tag)); }
    void ListenFloat(DorodEngine::DorodEvent1_o* event, const char* tag) { ControlsListenFloat(event, Listener(tag)); }

    DorodEngine::GameObject_o* m_Canvas = nullptr;
};

class ControlsTest : public ControlsTestOf<uitest::UITest>
{
protected:
    void SetUp() override;

    // The colour the control's graphic shows (its renderer's).
    static DorodEngine::Color_v Shown(DorodEngine::UI::Selectable_o* control);
    // A left-button pointer event at screen point (x, y) pressed on press.
    DorodEngine::UI::PointerEventData_o* Pointer(float x = 0.0f, float y = 0.0f,
                                                 DorodEngine::GameObject_o* press = nullptr);
    DorodEngine::UI::AxisEventData_o* Move(DorodEngine::UI::MoveDirection direction);
    // The screen point of a rect's local point.
    static DorodEngine::Vector2_v ScreenOf(DorodEngine::GameObject_o* go, float localX, float localY);

    DorodEngine::UI::EventSystem_o* m_EventSystem = nullptr;
};

// On a 640 x 480 screen, the canvas fitted to it before each frame.
class ControlsInputTest : public ControlsTestOf<uitest::UIInputTest>
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A frame as the player runs it: the screen canvases fitted first.
    void Draw();

private:
    ScreenManager* m_OldScreen = nullptr;
    ScreenManager* m_Screen = nullptr;
};
} // namespace controlstest
