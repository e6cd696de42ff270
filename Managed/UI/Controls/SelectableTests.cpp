// The selectable: the state it evaluates from pointer and selection flags and
// what each state shows, the tint's fade on unscaled time, the instant clear,
// the canvas-group gate, the interactable setter's effect on the selection,
// the animator trigger path without bound playables, and navigation over
// hand-built layouts.
#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/UI/Controls/ControlsTestFixture.h"
#include "Managed/UI/UIModule/CanvasGroup.h"
#include "Modules/UI/CanvasGroup.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <gtest/gtest.h>

namespace controlstest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

namespace
{
using State = Selectable_SelectionState;

// Normal and highlighted differ fully in green, which lets the fade test follow a single channel
// from 0 to 1. The disabled colour also has its own alpha, so alpha is checked too.
const Color_v kNormal{1.0f, 0.0f, 0.0f, 1.0f};
const Color_v kHighlighted{0.0f, 1.0f, 0.0f, 1.0f};
const Color_v kPressed{0.0f, 0.0f, 1.0f, 1.0f};
const Color_v kDisabled{0.5f, 0.5f, 0.5f, 0.5f};

// Compares channel by channel with a small tolerance, so a failure names the channel as well as
// the case in what.
void ExpectColor(const Color_v& expected, const Color_v& actual, const char* what)
{
    EXPECT_NEAR(expected.r, actual.r, 1e-5f) << what;
    EXPECT_NEAR(expected.g, actual.g, 1e-5f) << what;
    EXPECT_NEAR(expected.b, actual.b, 1e-5f) << what;
    EXPECT_NEAR(expected.a, actual.a, 1e-5f) << what;
}

::UI::CanvasGroup* NativeGroup(CanvasGroup_o* group)
{
    // Reaches the engine object behind the managed wrapper, and gives null if that object is of
    // another type. The tests change groups through it and then call OnCanvasGroupChanged
    // themselves.
    return dynamic_cast<::UI::CanvasGroup*>(GetCachedPtrFromScriptingWrapper(group));
}
} // namespace

class SelectableTest : public ControlsTest
{
protected:
    // A selectable whose four colours tell the states apart, shown at once.
    Selectable_o* MakeTinted(const char* name, float fade = 0.0f)
    {
        Selectable_o* s = MakeControl<Selectable_o>(name, 100.0f, 100.0f);
        ColorBlock_v colors = ColorBlock_v::get_defaultColorBlock();
        colors.set_normalColor(kNormal);
        colors.set_highlightedColor(kHighlighted);
        colors.set_pressedColor(kPressed);
        colors.set_disabledColor(kDisabled);
        // The colours are set first with no fade, so that the normal colour arrives without a
        // frame passing. Setting the block again with the wanted duration then fades from that
        // colour to itself, which changes nothing visible.
        colors.set_fadeDuration(0.0f);
        s->set_colors(colors);
        colors.set_fadeDuration(fade);
        s->set_colors(colors);
        return s;
    }
};

// Drives the evaluation directly from a table of flags and pressed objects, bypassing the event
// handlers, so each row stands on its own and earlier rows cannot affect it.
TEST_F(SelectableTest, TheStateFollowsPressInsidePressTargetAndSelection)
{
    Selectable_o* s = MakeTinted("S");
    GameObject_o* other = MakeObject("other");
    // kNone is a pointer event with no pressed object, while kNoPointer passes no event at all;
    // the two take different branches in IsHighlighted.
    enum Press { kSelf, kNone, kOther, kNoPointer };
    struct Case
    {
        bool down, inside;
        Press press;
        bool selected;
        State expected;
    };
    const Case cases[] = {
        {true, true, kSelf, false, State::Pressed},
        {true, true, kNone, true, State::Pressed},
        {true, false, kSelf, false, State::Highlighted},  // dragged off the control, still held
        {true, false, kNone, false, State::Normal},
        {true, false, kOther, false, State::Normal},
        {false, true, kSelf, false, State::Highlighted},
        {false, true, kNone, false, State::Highlighted},
        {false, true, kOther, false, State::Normal},      // hovering while another is pressed
        {false, false, kOther, true, State::Highlighted}, // the selection alone
        {false, false, kNone, false, State::Normal},
        {false, true, kNoPointer, false, State::Highlighted},
        {true, false, kNoPointer, false, State::Normal},
    };
    // Indexed by the state's value, Normal 0 to Pressed 2. Three entries are enough because no row
    // expects Disabled.
    const Color_v shown[] = {kNormal, kHighlighted, kPressed};
    for (const Case& c : cases)
    {
        s->set_isPointerDown(c.down);
        s->set_isPointerInside(c.inside);
        s->set_hasSelection(c.selected);
        BaseEventData_o* data = nullptr;
        if (c.press != kNoPointer)
            data = Pointer(0.0f, 0.0f, c.press == kSelf ? s->get_gameObject() : c.press == kOther ? other : nullptr);
        // Under the row that is down, outside and pressed on another object, IsPressed fails for
        // lack of inside and none of the three pointer cases match, so the result is Normal. The
        // tint has no fade, so the colour can be checked right away.
        s->EvaluateAndTransitionToSelectionState(data);
        char what[64];
        snprintf(what, sizeof(what), "down %d inside %d press %d selected %d", c.down, c.inside, c.press, c.selected);
        EXPECT_EQ(c.expected, s->currentSelectionState()) << what;
        ExpectColor(shown[static_cast<int>(c.expected)], Shown(s), what);
    }
}

// Calls DoStateTransition directly, which shows a state without storing it.
TEST_F(SelectableTest, EachStateShowsItsColourAndAnUnknownOneBlack)
{
    Selectable_o* s = MakeTinted("S");
    const struct
    {
        int32_t state;
        Color_v color;
    } cases[] = {{0, kNormal}, {1, kHighlighted}, {2, kPressed}, {3, kDisabled}, {7, {0.0f, 0.0f, 0.0f, 1.0f}}};
    for (const auto& c : cases)
    {
        // The enum has a fixed underlying type, so casting 7 is well defined; it reaches the
        // default branch and shows opaque black.
        s->DoStateTransition(static_cast<State>(c.state), true);
        ExpectColor(c.color, Shown(s), std::to_string(c.state).c_str());
    }
    // The multiplier scales every channel, alpha included, and is not clamped.
    ColorBlock_v colors = s->colors();
    colors.set_normalColor(Color_v{0.1f, 0.05f, 0.02f, 0.1f});
    colors.set_colorMultiplier(10.0f);
    // The stored state is still Normal, since the direct calls above never changed it, so setting
    // the block shows the normal colour times the multiplier: 0.05 * 10 gives the 0.5 expected for
    // green.
    s->set_colors(colors);
    ExpectColor(Color_v{1.0f, 0.5f, 0.2f, 1.0f}, Shown(s), "multiplied");
    // A disabled object shows nothing new.
    s->get_gameObject()->SetActive(false);
    // Deactivating the object has already cleared the tint to white, and the pressed colour must
    // not replace it because the object is no longer active in the hierarchy.
    s->DoStateTransition(State::Pressed, true);
    ExpectColor(Color_v{1.0f, 1.0f, 1.0f, 1.0f}, Shown(s), "inactive: the disable's clear to white stays");
}

TEST_F(SelectableTest, TheTintFadesOverUnscaledTimeAndTheInstantClearSnapsToWhite)
{
    Selectable_o* s = MakeTinted("S", 0.1f);
    ExpectColor(kNormal, Shown(s), "enabled instantly");
    // With the time scale at 0, a fade on scaled time would leave green at 0 in every sample.
    SetTimeScale(0.0f);
    s->OnPointerEnter(Pointer());
    std::vector<float> green;
    // Sampled before a frame passes, to find out whether the fade took a step at once.
    green.push_back(Shown(s).g);
    // Six frames of 0.02 s make 0.12 s, past the 0.1 s fade, so the last samples also check that
    // the tint stops at 1.
    for (int frame = 0; frame < 6; ++frame)
    {
        Frame(0.02f);
        green.push_back(Shown(s).g);
    }
    // Put back before the checks, so later steps run at normal speed.
    SetTimeScale(1.0f);
    // 0.02 s a frame of 0.1 s: a fifth a frame, whether or not the first
    // step already ran when the fade started.
    const size_t first = green[0] == 0.0f ? 1 : 0;
    for (size_t i = first; i < green.size(); ++i)
    {
        // If green starts at 0, counting begins at sample 1, which expects 0.2; if the first step
        // already ran, sample 0 expects 0.2. From there each sample adds 0.2 up to the limit of 1.
        const float expected = std::min(1.0f, 0.2f * static_cast<float>(i + 1 - first));
        EXPECT_NEAR(expected, green[i], 1e-5f) << "step " << i;
    }
    EXPECT_EQ(State::Highlighted, s->currentSelectionState());

    ColorBlock_v colors = s->colors();
    // A multiplier other than 1 is needed here, as it would show up if the clear applied it to
    // white.
    colors.set_colorMultiplier(2.0f);
    s->set_colors(colors);
    s->InstantClearState();
    ExpectColor(Color_v{1.0f, 1.0f, 1.0f, 1.0f}, Shown(s), "white, not normal times the multiplier");
    // The clear resets the flags only, so the stored state and the flags disagree until the next
    // evaluation or enabling.
    EXPECT_EQ(State::Highlighted, s->currentSelectionState()) << "the state is kept";
    EXPECT_FALSE(s->isPointerInside());
}

// Builds top, middle and S as a chain, so the walk from S passes two ancestors that can carry a
// group.
TEST_F(SelectableTest, CanvasGroupsAboveGateInteraction)
{
    GameObject_o* top = MakeRect("top", nullptr, 0.0f, 0.0f, 400.0f, 400.0f);
    GameObject_o* middle = MakeRect("middle", top, 0.0f, 0.0f, 400.0f, 400.0f);
    Selectable_o* s = MakeControl<Selectable_o>("S", 10.0f, 10.0f, 20.0f, 20.0f, middle);
    ColorBlock_v colors = s->colors();
    colors.set_disabledColor(kDisabled);
    colors.set_fadeDuration(0.0f);
    s->set_colors(colors);
    // Entering first stores Highlighted while the control is still usable; that is the state
    // expected back once the group stops forbidding.
    s->OnPointerEnter(Pointer());
    CanvasGroup_o* topGroup = Add<CanvasGroup_o>(top);
    NativeGroup(topGroup)->SetInteractable(false);
    // The walk finds no group on S or middle and reaches top, whose group forbids.
    s->OnCanvasGroupChanged();
    EXPECT_FALSE(s->IsInteractable());
    // The control's own flag is untouched; only the combined answer changes.
    EXPECT_TRUE(s->interactable());
    ExpectColor(kDisabled, Shown(s), "forbidden above");

    // A group that ignores its parents ends the walk at its own level.
    CanvasGroup_o* middleGroup = Add<CanvasGroup_o>(middle);
    NativeGroup(middleGroup)->SetIgnoreParentGroups(true);
    // Top still forbids at this point. The walk stops at middle, so top's group is never read and
    // the stored highlighted state is shown again.
    s->OnCanvasGroupChanged();
    EXPECT_TRUE(s->IsInteractable());
    ExpectColor(colors.highlightedColor(), Shown(s), "the evaluated state again");

    // One that forbids and ignores its parents: forbidden, whatever is above.
    NativeGroup(topGroup)->SetInteractable(true);
    // Now only the group that ignores its parents forbids. The flag cuts off what lies above it
    // but not its own verdict.
    NativeGroup(middleGroup)->SetInteractable(false);
    s->OnCanvasGroupChanged();
    EXPECT_FALSE(s->IsInteractable());
    NativeGroup(middleGroup)->SetInteractable(true);
    s->OnCanvasGroupChanged();
    EXPECT_TRUE(s->IsInteractable());
}

TEST_F(SelectableTest, TurningInteractableOffWhileSelectedClearsTheSelection)
{
    Selectable_o* s = MakeTinted("S");
    // The pointer never entered, so the control ends up held but not inside. The press still
    // selects it, because selecting does not depend on the pointer being inside.
    s->OnPointerDown(Pointer(0.0f, 0.0f, s->get_gameObject()));
    EXPECT_EQ(s->get_gameObject(), m_EventSystem->get_currentSelectedGameObject()) << "a press selects";
    EXPECT_TRUE(s->hasSelection());
    // Turning the flag off clears the selection through the event system, which also resets
    // hasSelection through OnDeselect.
    s->set_interactable(false);
    EXPECT_EQ(nullptr, m_EventSystem->get_currentSelectedGameObject());
    ExpectColor(kDisabled, Shown(s), "disabled");
    s->set_interactable(true);
    // No pointer-up was sent, but Pressed also needs the pointer inside, and with no event only
    // selection or hovering highlights. Neither holds, so the state is Normal.
    EXPECT_EQ(State::Normal, s->currentSelectionState()) << "re-evaluated: pointer up and no selection";

    // A control that cannot navigate is not selected by a press.
    Navigation_v none = s->navigation();
    none.set_mode(Navigation_Mode::None);
    s->set_navigation(none);
    // The press changes the state but leaves the selection empty. Highlighted comes from the held,
    // dragged-off case with this object as the pressed one, not from the selection.
    s->OnPointerDown(Pointer(0.0f, 0.0f, s->get_gameObject()));
    EXPECT_EQ(nullptr, m_EventSystem->get_currentSelectedGameObject());
    EXPECT_EQ(State::Highlighted, s->currentSelectionState()) << "held, not inside, pressed on itself";
}

TEST_F(SelectableTest, EnablingWhileSelectedShowsHighlightedAtOnce)
{
    // Five seconds is long enough that only an instant application can show the full highlighted
    // colour without a frame passing.
    Selectable_o* s = MakeTinted("S", 5.0f);
    s->set_enabled(false);
    // Has to come after disabling, since the clear in OnDisable resets the selection flag.
    s->set_hasSelection(true);
    s->set_enabled(true);
    EXPECT_EQ(State::Highlighted, s->currentSelectionState());
    // The fade duration in the colour block is bypassed because OnEnable applies the state with
    // instant set.
    ExpectColor(kHighlighted, Shown(s), "no fade");
    EXPECT_TRUE(Selectable_o::get_allSelectables()->Contains(s));
    s->set_enabled(false);
    EXPECT_FALSE(Selectable_o::get_allSelectables()->Contains(s));
}

// Checks that an animator without bound playables is found but left alone, and that the tint stays
// out of it.
TEST_F(SelectableTest, TheAnimationTransitionWaitsForBoundPlayables)
{
    Selectable_o* s = MakeTinted("S");
    auto* animator = Add<Animator_o>(s->get_gameObject());
    ASSERT_NE(nullptr, animator);
    EXPECT_EQ(animator, s->animator());
    EXPECT_FALSE(animator->hasBoundPlayables());
    s->set_transition(Selectable_Transition::Animation);
    // Taken after the switch to Animation, so it holds the normal tint that the earlier transition
    // left behind.
    const Color_v before = Shown(s);
    s->OnPointerEnter(Pointer());
    s->OnPointerDown(Pointer(0.0f, 0.0f, s->get_gameObject()));
    // The clear would turn the tint white under ColorTint; here it goes through the trigger path,
    // which returns without touching the graphic.
    s->InstantClearState();
    ExpectColor(before, Shown(s), "no tint under the animation transition");
}

class SelectableNavigationTest : public ControlsTest
{
protected:
    // The position is the rect's corner and the default size is 20 by 20, so the centre lies 10
    // further along each axis.
    Selectable_o* At(const char* name, float x, float y) { return MakeControl<Selectable_o>(name, x, y); }
};

TEST_F(SelectableNavigationTest, TheBestScoredCandidateAheadWins)
{
    // The source's right edge point is (120, 110).
    Selectable_o* source = At("source", 100.0f, 100.0f);
    // Its centre is (190, 110), 70 from the edge point, and scores 70 / 4900 = 0.014. The near one
    // is 30 away and scores 30 / 900 = 0.033.
    Selectable_o* far = At("far", 180.0f, 100.0f);
    Selectable_o* near = At("near", 140.0f, 100.0f);
    At("perpendicular", 110.0f, 160.0f); // centre (120, 170): dot 0
    // Its centre is (30, 110), an offset of (-90, 0), so its dot product with right is negative.
    At("behind", 20.0f, 100.0f);
    EXPECT_EQ(near, source->FindSelectableOnRight());
    near->set_interactable(false);
    EXPECT_EQ(far, source->FindSelectableOnRight()) << "a candidate that cannot be used is skipped";
    Navigation_v none = far->navigation();
    none.set_mode(Navigation_Mode::None);
    far->set_navigation(none);
    // The two controls beside and behind are still listed and usable, so the null result shows
    // that direction rules them out.
    EXPECT_EQ(nullptr, source->FindSelectableOnRight()) << "nor one that does not navigate; never sideways or back";
}

TEST_F(SelectableNavigationTest, EqualScoresKeepTheEarlierAndModesLimitTheDirections)
{
    Selectable_o* source = At("source", 100.0f, 100.0f);
    Selectable_o* first = At("first", 140.0f, 130.0f);   // centre (150, 140): (30, 30) from (120, 110)
    Selectable_o* second = At("second", 140.0f, 70.0f);  // centre (150, 80): (30, -30)
    // Both candidates score 30 / 1800, so only their order in the list decides.
    EXPECT_EQ(first, source->FindSelectableOnRight());
    // Disabling removes it from the list and enabling appends it, which turns the tie around
    // without moving anything.
    first->set_enabled(false);
    first->set_enabled(true); // now listed after second
    EXPECT_EQ(second, source->FindSelectableOnRight());

    Navigation_v horizontal = source->navigation();
    horizontal.set_mode(Navigation_Mode::Horizontal);
    source->set_navigation(horizontal);
    // The first candidate does lie above the source's top edge point (110, 120), at an offset of
    // (40, 20), so null comes from the mode and not from an empty search.
    EXPECT_EQ(nullptr, source->FindSelectableOnUp());
    EXPECT_NE(nullptr, source->FindSelectableOnRight());
}

TEST_F(SelectableNavigationTest, AnExplicitTargetIsAnsweredAsStoredAndMovesOnlyToAnActiveOne)
{
    Selectable_o* source = At("source", 100.0f, 100.0f);
    Selectable_o* target = At("target", 100.0f, 300.0f);
    Navigation_v nav = source->navigation();
    nav.set_mode(Navigation_Mode::Explicit);
    nav.set_selectOnUp(target);
    source->set_navigation(nav);
    // No right target was stored, and explicit mode does not go on to search.
    EXPECT_EQ(nullptr, source->FindSelectableOnRight());
    target->set_enabled(false);
    // The finder does not look at whether the target is enabled; that check belongs to Navigate,
    // as the move below shows.
    EXPECT_EQ(target, source->FindSelectableOnUp());
    m_EventSystem->SetSelectedGameObject(source->get_gameObject());
    AxisEventData_o* up = Move(MoveDirection::Up);
    source->OnMove(up);
    EXPECT_EQ(source->get_gameObject(), m_EventSystem->get_currentSelectedGameObject())
        << "the disabled target is not selected";
    target->set_enabled(true);
    // The same event now succeeds, and the target's enabling is the only thing that changed.
    source->OnMove(up);
    EXPECT_EQ(target->get_gameObject(), m_EventSystem->get_currentSelectedGameObject());
}
} // namespace controlstest

namespace controlstest
{
// On being selected, asks another selectable to select itself.
VO_MANAGED_CLASS(SelectOther, MonoBehaviour_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    INTERFACES(ISelectHandler_o),
    FIELD(Public, Selectable_o*, m_Other),
    METHOD(Public, void, OnSelect, (BaseEventData_o * eventData)));
VO_DEFINE_TYPE(controlstest::SelectOther_o);
void SelectOther_o::OnSelect(BaseEventData_o*)
{
    // Runs while the event system is still delivering the selection, which is the moment the test
    // needs.
    vo::NullCheck(m_Other)->Select();
}

TEST_F(SelectableTest, SelectIsRefusedQuietlyWhileASelectionRuns)
{
    Selectable_o* a = MakeTinted("A");
    Selectable_o* b = MakeTinted("B");
    // Gives b the selection first, so the test can also see that b loses it and does not get it
    // back.
    b->Select();
    EXPECT_EQ(b->get_gameObject(), m_EventSystem->get_currentSelectedGameObject());
    EXPECT_TRUE(b->hasSelection());
    // Sits on the same object as a, so it receives OnSelect together with a.
    Add<SelectOther_o>(a->get_gameObject())->m_Other = b;
    LogCapture log;
    ForgetWarnings();
    // Selecting a makes the helper call b's Select, which sees alreadySelecting and returns before
    // asking the event system for anything.
    a->Select();
    EXPECT_EQ(a->get_gameObject(), m_EventSystem->get_currentSelectedGameObject()) << "b's Select did nothing";
    EXPECT_FALSE(b->hasSelection());
    // The selection ending on a would not be enough: an attempt refused by the event system would
    // show up in the log.
    EXPECT_EQ(std::vector<std::string>{}, ControlsErrors(log)) << "no refused selection was attempted";
}
} // namespace controlstest

#include "Managed/DorodEngine/Texture2D.h"

namespace controlstest
{
TEST_F(SelectableTest, TheSpriteSwapSetsTheImagesOverrideSpriteAndTakesItBack)
{
    GameObject_o* go = MakeRect("S", nullptr, 100.0f, 100.0f, 20.0f, 20.0f);
    // The image has to be there before the selectable is added, because Awake looks for the target
    // graphic only then.
    Image_o* image = Add<Image_o>(go);
    Selectable_o* s = Add<Selectable_o>(go);
    ASSERT_EQ(image, s->image());
    Texture2D_o* texture = vo::New<Texture2D_o>(8, 8);
    // Cuts a 2 by 2 piece of the 8 by 8 texture at the given x, so the four sprites start at 0, 2,
    // 4 and 6 and are separate objects.
    auto sprite = [&](float x) { return Sprite_o::Create(texture, DorodEngine::MakeRect(x, 0.0f, 2.0f, 2.0f), Vector2_v{0.5f, 0.5f}); };
    Sprite_o* own = sprite(0.0f);
    image->set_sprite(own);
    SpriteState_v sprites{};
    sprites.set_highlightedSprite(sprite(2.0f));
    sprites.set_pressedSprite(sprite(4.0f));
    sprites.set_disabledSprite(sprite(6.0f));
    s->set_spriteState(sprites);
    // Changing the transition shows the stored Normal state again, which sets a null override;
    // reading the override then gives the image's own sprite.
    s->set_transition(Selectable_Transition::SpriteSwap);
    EXPECT_EQ(own, image->overrideSprite()) << "normal: no override, the image's own";
    s->OnPointerEnter(Pointer());
    EXPECT_EQ(sprites.highlightedSprite(), image->overrideSprite());
    // The pointer is inside from the call before, so both flags are set and the state is Pressed.
    // No release follows, and the steps below depend on that.
    s->OnPointerDown(Pointer(0.0f, 0.0f, go));
    EXPECT_EQ(sprites.pressedSprite(), image->overrideSprite());
    s->set_interactable(false);
    EXPECT_EQ(sprites.disabledSprite(), image->overrideSprite());
    // Takes the default branch with a null sprite, which replaces the disabled override.
    s->DoStateTransition(static_cast<State>(9), true);
    EXPECT_EQ(own, image->overrideSprite()) << "no sprite for an unknown state: the image's own";
    // The pointer flags survived being turned off, so the control evaluates to Pressed and gets
    // that override again. The instant clear therefore has a real override to remove.
    s->set_interactable(true);
    s->InstantClearState();
    EXPECT_EQ(own, image->overrideSprite()) << "the instant clear takes the override back";
    EXPECT_EQ(own, image->sprite());
    // A target that is not an image swaps nothing.
    Selectable_o* tinted = MakeTinted("T");
    EXPECT_EQ(nullptr, tinted->image());
    tinted->set_transition(Selectable_Transition::SpriteSwap);
    // Passes through the swap with no image to act on; the step has to finish without failing.
    tinted->OnPointerEnter(Pointer());
}
} // namespace controlstest
