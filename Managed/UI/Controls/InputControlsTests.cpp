// The controls played through the engine's input: touches read by the
// standalone module, hit through the canvas's graphic raycaster, dispatched
// by the event system. Golden logs of the states, clicks and values of a tap
// on a button, a drag of a slider's handle and a held scroll-bar track.
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Controls/ControlsTestFixture.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/Slider.h"

#include <gtest/gtest.h>

namespace controlstest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

class InputControlsTest : public ControlsInputTest
{
protected:
    using Log = std::vector<std::string>;
    // A touch of finger 0 at a rect's local point, in this frame.
    void TouchAt(GameObject_o* go, float x, float y, int32_t phase)
    {
        const Vector3_v p = go->get_transform()->TransformPoint(Vector3_v{x, y, 0.0f});
        SetTouches({{0, p.x, p.y, phase}});
        Draw();
    }
    RectTransform_o* RectOf(GameObject_o* go) { return Component_GetComponentOf<RectTransform_o>(go->get_transform()); }
};

TEST_F(InputControlsTest, ATapOnAButtonShowsPressedAndClicksOnRelease)
{
    auto* play = MakeControl<RecordingButton_o>("Play", 100.0f, 100.0f, 80.0f, 30.0f);
    ListenClick(play->onClick(), "Play");
    Draw();
    Heard().clear();
    GameObject_o* go = play->get_gameObject();
    TouchAt(go, 40.0f, 15.0f, kTouchBegan);
    EXPECT_EQ(Selectable_SelectionState::Pressed, play->currentSelectionState());
    TouchAt(go, 40.0f, 15.0f, kTouchStationary);
    TouchAt(go, 40.0f, 15.0f, kTouchEnded);
    ClearTouches();
    Draw();
    // Enter (highlighted), the press selecting it (highlighted) then down
    // (pressed); up over it (highlighted), the click, the exit of the
    // lifted finger (highlighted: it keeps the selection).
    EXPECT_EQ((Log{"state 1", "state 1", "state 2", "state 1", "click Play", "state 1"}), Heard());
    EXPECT_EQ(go, EventSystem_o::get_current()->get_currentSelectedGameObject());
}

TEST_F(InputControlsTest, DraggingASlidersHandleMovesItsValueFromTheFirstMovement)
{
    Slider_o* volume = MakeControl<Slider_o>("Volume", 100.0f, 100.0f, 200.0f, 20.0f);
    GameObject_o* area = MakeRect("Handle Slide Area", volume->get_gameObject(), 0.0f, 0.0f, 200.0f, 20.0f);
    GameObject_o* handle = MakeRect("Handle", area, 0.0f, 0.0f, 20.0f, 0.0f);
    Add<ControlQuad_o>(handle);
    volume->set_handleRect(RectOf(handle));
    volume->set_value(0.5f); // the handle spans 100..120 of the area
    ListenFloat(volume->onValueChanged(), "Volume");
    Draw();
    TouchAt(area, 110.0f, 10.0f, kTouchBegan);
    TouchAt(area, 112.0f, 10.0f, kTouchMoved);
    TouchAt(area, 134.0f, 10.0f, kTouchMoved);
    TouchAt(area, 134.0f, 10.0f, kTouchEnded);
    ClearTouches();
    Draw();
    EXPECT_EQ((Log{"Volume 0.51", "Volume 0.62"}), Heard()) << "grabbed at 10 into the handle, moved 2 then 22";
}

TEST_F(InputControlsTest, HoldingAScrollBarsTrackPagesEachFrameUntilReleased)
{
    Scrollbar_o* brightness = MakeControl<Scrollbar_o>("Brightness", 100.0f, 100.0f, 200.0f, 20.0f);
    GameObject_o* area = MakeRect("Sliding Area", brightness->get_gameObject(), 0.0f, 0.0f, 200.0f, 20.0f);
    GameObject_o* handle = MakeRect("Handle", area, 0.0f, 0.0f, 0.0f, 0.0f);
    brightness->set_handleRect(RectOf(handle));
    brightness->set_numberOfSteps(5);
    brightness->set_size(0.25f);
    ListenFloat(brightness->onValueChanged(), "Brightness");
    Draw();
    TouchAt(area, 190.0f, 10.0f, kTouchBegan);
    TouchAt(area, 190.0f, 10.0f, kTouchStationary);
    TouchAt(area, 190.0f, 10.0f, kTouchStationary);
    TouchAt(area, 190.0f, 10.0f, kTouchEnded);
    ClearTouches();
    Draw();
    Draw();
    // A page on the press, then one at the end of each frame while held; the
    // handle reaches the press (0.75..1) and the value stays at 1.
    EXPECT_EQ((Log{"Brightness 0.25", "Brightness 0.5", "Brightness 0.75", "Brightness 1"}), Heard());
}
} // namespace controlstest
