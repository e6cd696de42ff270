// The button: which clicks invoke its listeners, and the submit's pressed
// state held for one fade time of unscaled time before the stored state is
// shown again (the transitions logged by a button that records them).
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/ControlsTestFixture.h"

#include <gtest/gtest.h>

namespace controlstest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

class ButtonTest : public ControlsTest
{
protected:
    RecordingButton_o* MakeButton(const char* name, float fade)
    {
        auto* button = MakeControl<RecordingButton_o>(name, 100.0f, 100.0f);
        ColorBlock_v colors = button->colors();
        colors.set_fadeDuration(fade);
        button->set_colors(colors);
        ListenClick(button->onClick(), name);
        // Cleared last, so that transitions logged while the button was being set up do not count
        // in the test.
        Heard().clear();
        return button;
    }
    using Log = std::vector<std::string>;
};

TEST_F(ButtonTest, OnlyLeftClicksOnAnInteractableButtonInvokeTheListeners)
{
    RecordingButton_o* a = MakeButton("A", 0.0f);
    RecordingButton_o* b = MakeButton("B", 0.0f);
    PointerEventData_o* click = Pointer();
    a->OnPointerClick(click);
    // Neither of these clicks may add a line, so the log below holds one click for A, from the
    // left button, and one for B.
    for (auto other : {PointerEventData_InputButton::Right, PointerEventData_InputButton::Middle})
    {
        click->set_button(other);
        a->OnPointerClick(click);
    }
    click->set_button(PointerEventData_InputButton::Left);
    b->OnPointerClick(click);
    EXPECT_EQ((Log{"click A", "click B"}), Heard());
    Heard().clear();
    a->set_interactable(false);
    // Turning interactable off logs a transition of its own, which is not what this test looks at.
    Heard().clear();
    a->OnPointerClick(click);
    a->OnSubmit(Pointer());
    // A coroutine started by mistake would log its final state during these frames.
    Frames(3);
    EXPECT_EQ(Log{}, Heard()) << "no click, no pressed state, no coroutine";
}

TEST_F(ButtonTest, ASubmitShowsPressedForOneFadeTimeOfUnscaledTime)
{
    RecordingButton_o* a = MakeButton("A", 0.1f);
    // Sets the frame time that the coroutine adds as soon as it starts: the first submit begins at
    // 0.02 s, and two frames of 0.03 s bring it to 0.08 s.
    Frame(0.02f);
    // With scaled time standing still, the fade can only end if it counts unscaled time.
    SetTimeScale(0.0f);
    a->OnSubmit(Pointer());
    EXPECT_EQ((Log{"click A", "state 2"}), Heard());
    Frames(2, 0.03f);
    a->OnSubmit(Pointer());
    EXPECT_EQ((Log{"click A", "state 2", "click A", "state 2"}), Heard()) << "still pressed after 0.08 s";
    // The first coroutine goes from 0.08 to 0.11 s in one frame and leaves its loop in the next.
    // The second, started at 0.03 s, has then reached 0.09 s and needs two more frames.
    Frames(2, 0.03f);
    EXPECT_EQ((Log{"click A", "state 2", "click A", "state 2", "state 0"}), Heard()) << "the first restores";
    Frames(3, 0.03f);
    SetTimeScale(1.0f);
    EXPECT_EQ((Log{"click A", "state 2", "click A", "state 2", "state 0", "state 0"}), Heard())
        << "and the second on its own time";
}

TEST_F(ButtonTest, AZeroFadeRestoresAtOnceAndADisablingListenerStopsThePress)
{
    RecordingButton_o* a = MakeButton("A", 0.0f);
    // With a fade of 0 the loop is never entered, so the coroutine runs to its end inside
    // StartCoroutine.
    a->OnSubmit(Pointer());
    EXPECT_EQ((Log{"click A", "state 2", "state 0"}), Heard()) << "restored within the submit";

    RecordingButton_o* b = MakeButton("B", 0.1f);
    ControlListener_o* disabler = ListenClick(b->onClick(), "disabler");
    disabler->m_DisableOnClick = b;
    b->OnSubmit(Pointer());
    Frames(10);
    // State 3 comes from the listener's set_interactable, inside Press. OnSubmit then finds the
    // button not interactable and returns before state 2 and the coroutine.
    EXPECT_EQ((Log{"click B", "click disabler", "state 3"}), Heard()) << "clicked, then disabled; never pressed";
}
} // namespace controlstest
