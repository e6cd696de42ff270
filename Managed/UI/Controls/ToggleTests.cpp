// Toggles alone and in groups: the value events in the order they are sent,
// the group's switch-off rule, enabling and moving toggles, the lazy list of
// active toggles, the refused notification, and the check mark's fade.
#include "Managed/UI/Controls/ControlsTestFixture.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Controls/ToggleGroup.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"

#include <gtest/gtest.h>

namespace controlstest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// Builds groups and toggles whose value events land in one shared log, so a test can compare the
// order of events across several toggles.
class ToggleTest : public ControlsTest
{
protected:
    using Log = std::vector<std::string>;
    ToggleGroup_o* MakeGroup(const char* name, bool allowSwitchOff = false)
    {
        auto* group = Add<ToggleGroup_o>(MakeRect(name, nullptr, 0.0f, 0.0f, 10.0f, 10.0f));
        group->set_allowSwitchOff(allowSwitchOff);
        return group;
    }
    // The listener is attached before the first change, so switching on during setup is logged
    // too; tests that don't want that entry clear the log. The group is joined before the value is
    // set, so the group's rules already apply to it.
    Toggle_o* MakeToggle(const char* name, ToggleGroup_o* group, bool on)
    {
        auto* toggle = MakeControl<Toggle_o>(name, 100.0f, 100.0f);
        ListenBool(toggle->onValueChanged, name);
        if (group != nullptr)
            toggle->set_group(group);
        toggle->set_isOn(on);
        return toggle;
    }
    void Click(Toggle_o* toggle) { toggle->OnPointerClick(Pointer()); }
};

TEST_F(ToggleTest, AGroupKeepsOneToggleOnAndReportsInOrder)
{
    struct Case
    {
        const char* what;
        bool allowSwitchOff;
        int clicks; // 1: A; 2: A then B; 3: SetAllTogglesOff
        Log expected;
    };
    // In the first row A goes off, finds no other toggle on and is put back on, so its event says
    // True. In the second, B is marked on before the group turns A off, so A's event comes out
    // ahead of B's.
    const Case cases[] = {
        {"click the one that is on", false, 1, {"A True"}},
        {"then the other", false, 2, {"A True", "A False", "B True"}},
        {"switch-off allowed", true, 1, {"A False"}},
        {"all off", false, 3, {"A False"}},
    };
    for (const Case& c : cases)
    {
        ToggleGroup_o* group = MakeGroup("G", c.allowSwitchOff);
        Toggle_o* a = MakeToggle("A", group, true);
        Toggle_o* b = MakeToggle("B", group, false);
        // Drops the "A True" that setup sent; B was set to the off state it already had and sent
        // nothing.
        Heard().clear();
        if (c.clicks == 3)
            group->SetAllTogglesOff();
        else
        {
            Click(a);
            if (c.clicks == 2)
                Click(b);
        }
        EXPECT_EQ(c.expected, Heard()) << c.what;
        // SetAllTogglesOff raises the flag while it works, so this checks that the old value came
        // back.
        EXPECT_EQ(c.allowSwitchOff, group->allowSwitchOff()) << c.what;
        // Disabling a toggle takes it off its group's list before the next row builds its own
        // group.
        a->set_enabled(false);
        b->set_enabled(false);
        group->set_enabled(false);
    }
}

TEST_F(ToggleTest, SettingTheSameValueSendsNothingAndAnAloneToggleSwitchesFreely)
{
    // The log should hold True from this setup, nothing for the repeated value, False from the
    // click and True from the submit. The last click adds nothing, because the toggle is no longer
    // interactable.
    Toggle_o* t = MakeToggle("T", nullptr, true);
    t->set_isOn(true);
    Click(t);
    t->OnSubmit(Pointer());
    t->set_interactable(false);
    Click(t);
    EXPECT_EQ((Log{"T True", "T False", "T True"}), Heard());
}

TEST_F(ToggleTest, EnablingAnOnToggleJoinsWithoutSwitchingOthersAndMovingOneDoes)
{
    ToggleGroup_o* group = MakeGroup("G");
    Toggle_o* a = MakeToggle("A", group, true);
    Toggle_o* b = MakeToggle("B", group, false);
    b->set_enabled(false);
    EXPECT_FALSE(group->toggles()->Contains(b));
    b->set_isOn(true); // inactive: no group rules
    // OnEnable passes the group that b already holds, so b is registered but NotifyToggleOn is not
    // called and A stays on.
    b->set_enabled(true);
    EXPECT_TRUE(group->toggles()->Contains(b));
    EXPECT_TRUE(a->isOn());
    EXPECT_TRUE(b->isOn()) << "two on together until one changes";

    ToggleGroup_o* other = MakeGroup("H");
    Toggle_o* x = MakeToggle("X", other, true);
    Heard().clear();
    // This time the group differs from the old one and b is on, so the new group is notified and X
    // goes off. b's own value doesn't change, which is why only X reports.
    b->set_group(other);
    EXPECT_FALSE(group->toggles()->Contains(b));
    EXPECT_TRUE(other->toggles()->Contains(b));
    EXPECT_EQ((Log{"X False"}), Heard());
    EXPECT_FALSE(x->isOn());
}

TEST_F(ToggleTest, ActiveTogglesAreFoundWhenWalkedAndStrangersAreRefused)
{
    ToggleGroup_o* group = MakeGroup("G", true);
    Toggle_o* a = MakeToggle("A", group, false);
    Toggle_o* b = MakeToggle("B", group, false);
    // The sequence is made while both toggles are off; finding b later shows that the list is read
    // during the walk, not at this call.
    vo::LazySequence<Toggle_o*>* active = group->ActiveToggles();
    EXPECT_FALSE(group->AnyTogglesOn());
    b->set_isOn(true);
    std::vector<Toggle_o*> found;
    auto* walk = active->GetEnumerator();
    while (walk->MoveNext())
        found.push_back(walk->Current());
    EXPECT_EQ((std::vector<Toggle_o*>{b}), found);
    EXPECT_TRUE(group->AnyTogglesOn());

    Toggle_o* stranger = MakeToggle("Stranger", nullptr, false);
    // The text names both the toggle and the group, and the check comes before any listed toggle
    // is touched.
    EXPECT_EQ("System.ArgumentException: Toggle Stranger is not part of ToggleGroup G",
              managedtesting::Raised([&] { group->NotifyToggleOn(stranger); }));
    (void)a;
}

TEST_F(ToggleTest, TheCheckMarkFadesOrJumps)
{
    Toggle_o* t = MakeToggle("T", nullptr, false);
    GameObject_o* mark = MakeRect("mark", t->get_gameObject(), 0.0f, 0.0f, 10.0f, 10.0f);
    t->graphic = Add<ControlQuad_o>(mark);
    auto alpha = [&] { return t->graphic->canvasRenderer()->GetColor().a; };
    // This starts a fade to 1, which the jump to 0 two steps later has to replace at once.
    t->set_isOn(true);
    t->toggleTransition = Toggle_ToggleTransition::None;
    t->set_isOn(false);
    EXPECT_EQ(0.0f, alpha()) << "no fade";
    t->toggleTransition = Toggle_ToggleTransition::Fade;
    t->set_isOn(true);
    EXPECT_LT(alpha(), 0.5f) << "a fade has just begun";
    // With the time scale at 0 a fade on scaled time would stand still, so reaching alpha 1 shows
    // that it ignores the scale.
    SetTimeScale(0.0f);
    Frames(6);
    SetTimeScale(1.0f);
    EXPECT_EQ(1.0f, alpha()) << "faded in on unscaled time";
}
} // namespace controlstest

namespace controlstest
{
TEST_F(ToggleTest, AnAnimatedCheckMarkIsReadBackAsTheState)
{
    Toggle_o* t = MakeToggle("T", nullptr, false);
    t->graphic = Add<ControlQuad_o>(MakeRect("mark", t->get_gameObject(), 0.0f, 0.0f, 10.0f, 10.0f));
    // With None the mark reaches its new alpha at once, so the read-back below doesn't meet a
    // half-finished fade.
    t->toggleTransition = Toggle_ToggleTransition::None;
    t->set_isOn(true);
    Heard().clear();
    // Alpha is 1 and m_IsOn is true, so Set is not called and no event goes out.
    t->OnDidApplyAnimationProperties();
    EXPECT_EQ(Log{}, Heard()) << "a visible mark agrees with on";
    // An animation hid the mark: the state held on entry is applied again
    // through Set, with its event and effect.
    t->graphic->canvasRenderer()->SetColor(Color_v{1.0f, 1.0f, 1.0f, 0.0f});
    // Alpha 0 reads as off against a state of on. The field is flipped to off and Set(true)
    // follows, which sends True and shows the mark again.
    t->OnDidApplyAnimationProperties();
    EXPECT_EQ((Log{"T True"}), Heard());
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(1.0f, t->graphic->canvasRenderer()->GetColor().a);
}
} // namespace controlstest

#include "Runtime/Serialize/FieldRename.h"

namespace controlstest
{
TEST_F(ToggleTest, EachControlReadsItsFormerKeys)
{
    // Each row pairs a type and its current field name with the older keys it must still accept.
    // The comparison is by position, so the order of two former names matters as well.
    struct Case
    {
        const char* type;
        const char* field;
        std::vector<std::string> former;
    } cases[] = {
        {"Selectable", "m_Navigation", {"navigation"}},
        {"Selectable", "m_Transition", {"transition"}},
        {"Selectable", "m_Colors", {"colors"}},
        {"Selectable", "m_SpriteState", {"spriteState"}},
        {"Selectable", "m_AnimationTriggers", {"animationTriggers"}},
        {"Selectable", "m_TargetGraphic", {"highlightGraphic", "m_HighlightGraphic"}},
        {"Slider", "m_TargetGraphic", {"highlightGraphic", "m_HighlightGraphic"}},
        {"Scrollbar", "m_Colors", {"colors"}},
        {"Button", "m_Navigation", {"navigation"}},
        {"Button", "m_OnClick", {"onClick"}},
        {"Toggle", "m_IsOn", {"m_IsActive"}},
        {"Toggle", "m_Transition", {"transition"}},
    };
    for (const Case& c : cases)
    {
        size_t count = 0;
        // The number of names comes back through count, which bounds the range copied from the
        // returned pointer.
        const char* const* names = FindFieldRenames(c.type, c.field, count);
        EXPECT_EQ(c.former, std::vector<std::string>(names, names + count)) << c.type << "." << c.field;
    }
}
} // namespace controlstest
