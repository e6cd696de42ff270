// Menu panels on the HUD state: shown exactly on their number (once, also
// when the number is set again), hidden on any other, by wantShown too; the
// listeners read the previous number; the children start hidden; a panel
// gone from the scene stops listening; a missing animator is no obstacle.
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/MenuFlow.h"
#include "Managed/Game/Menus/AnimatorGroup.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/DorodEngine/AnimationModule/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace menuflowtest
{
// Shared by all receivers and tests in order of arrival; SetUp empties it so that one test's
// messages do not reach the next.
std::vector<std::string> g_Messages;

// Counts the panel's show and hide messages.
VO_MANAGED_CLASS(PanelReceiver, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    METHOD(Public, void, OnMenuShow, ()),
    METHOD(Public, void, OnMenuHide, ()));
// The method names are the contract: the panel's broadcast finds them by the strings "OnMenuShow"
// and "OnMenuHide".
void PanelReceiver_o::OnMenuShow()
{
    g_Messages.push_back("show");
}
void PanelReceiver_o::OnMenuHide()
{
    g_Messages.push_back("hide");
}

// The initial -100 is no state number used in these tests, so a probe that was never called shows
// up in the comparison.
VO_MANAGED_CLASS(OldNumberProbe, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    FIELD(Public, int32_t, seen, -100),
    METHOD(Public, void, Changed, (int32_t previous, int32_t next)));
void OldNumberProbe_o::Changed(int32_t, int32_t)
{
    // Reads the HUD's field and ignores both arguments, which checks that SetHudState stores the
    // number only after the listeners have run.
    seen = SpaceShooter::HudController_o::get_Current()->state;
}
} // namespace menuflowtest
VO_DEFINE_TYPE(menuflowtest::PanelReceiver_o);
VO_DEFINE_TYPE(menuflowtest::OldNumberProbe_o);

namespace
{
using namespace SpaceShooter;
using menuflowtest::g_Messages;

class MenuFlowTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        g_Messages.clear();
        m_Hud = Add<HudController_o>(MakeObject("HUD"));
        // The HUD is registered with the director before any panel starts, since a panel looks up
        // the current HUD in its Start.
        Singleton<GameDirector_o>::get_Instance()->set_Hud(m_Hud);
        Frame();
    }

    MenuFlow_o* Panel(int32_t number, DorodEngine::GameObject_o** child = nullptr)
    {
        // Made inactive so that the receiver and screenNumber are in place before the panel wakes.
        // The frame after activation runs Start, which subscribes the panel and hides the button.
        DorodEngine::GameObject_o* go = MakeObject("Panel", nullptr, false);
        DorodEngine::GameObject_o* button = MakeObject("Button", go);
        if (child != nullptr)
            *child = button;
        Add<menuflowtest::PanelReceiver_o>(go);
        MenuFlow_o* panel = Add<MenuFlow_o>(go);
        panel->screenNumber = number;
        go->SetActive(true);
        Frame();
        return panel;
    }

    int32_t ListenerCount() const
    {
        // A delegate without subscribers is null, so that counts as 0; otherwise the invocation
        // list has one entry per binding.
        return m_Hud->listener == nullptr ? 0 : static_cast<int32_t>(m_Hud->listener->GetInvocationList()->maxLength);
    }

    HudController_o* m_Hud = nullptr;
};

TEST_F(MenuFlowTest, APanelShowsOnItsNumberOnceAndHidesOnAnyOther)
{
    DorodEngine::GameObject_o* child = nullptr;
    MenuFlow_o* panel = Panel(6, &child);
    EXPECT_FALSE(child->get_activeSelf()) << "children start hidden";
    EXPECT_EQ(ListenerCount(), 1);
    struct Step
    {
        int32_t number;
        bool shown;
        std::vector<std::string> messages;
    };
    // The steps build on each other. The second 6 sends nothing because the panel is already
    // shown, 0 hides it, 8 sends nothing because it is already hidden, and the last 6 shows it
    // again.
    const Step steps[] = {
        {6, true, {"show"}}, {6, true, {}}, {0, false, {"hide"}}, {8, false, {}}, {6, true, {"show"}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.number);
        g_Messages.clear();
        MenuFlow_o::SetHudState(step.number);
        EXPECT_EQ(panel->shown, step.shown);
        EXPECT_EQ(step.messages, g_Messages);
        EXPECT_EQ(m_Hud->get_State(), step.number);
    }
}

TEST_F(MenuFlowTest, WantShownShowsAndHidesOnItsChangesOnly)
{
    MenuFlow_o* panel = Panel(3);
    panel->wantShown = true;
    // Three frames with the same wantShown must give one "show", not three.
    Frames(3);
    EXPECT_TRUE(panel->shown);
    EXPECT_EQ((std::vector<std::string>{"show"}), g_Messages);
    panel->wantShown = false;
    Frame();
    EXPECT_FALSE(panel->shown);
    EXPECT_EQ((std::vector<std::string>{"show", "hide"}), g_Messages);
}

TEST_F(MenuFlowTest, ListenersReadThePreviousNumberAndAGonePanelStopsListening)
{
    // Written straight to the field, so no listener hears of it and 4 is simply the number to be
    // found later.
    m_Hud->state = 4;
    auto* probe = Keep(vo::New<menuflowtest::OldNumberProbe_o>());
    // The probe becomes the first binding and the panel's Start adds the second, hence the count
    // of 2.
    m_Hud->listener = HudListener_o::New(probe, vo::ClassGetMethod(menuflowtest::OldNumberProbe_o::vo_Class(), "Changed", 2));
    MenuFlow_o* panel = Panel(1);
    EXPECT_EQ(ListenerCount(), 2);
    MenuFlow_o::SetHudState(1);
    EXPECT_EQ(probe->seen, 4);
    EXPECT_TRUE(panel->shown);
    // DestroyImmediate runs OnDestroy within the call, so the count drops from 2 to 1 without a
    // frame in between.
    DorodEngine::Object_o::DestroyImmediate(panel->get_gameObject());
    EXPECT_EQ(ListenerCount(), 1) << "only the panel's own binding went";
    MenuFlow_o::SetHudState(2);
    // The probe sees 1, the number stored by the earlier call, which also proves that its binding
    // outlived the panel's.
    EXPECT_EQ(probe->seen, 1);
}
// The animator group: each enable appends the targets' animators again
// (twice enabled, twice listed; a target without one adds nothing), and the
// reactions send by their rules, seen in lastSent: the fraction from 0.82
// (not 0.8199) only while the last send was false, the game-over reaction
// only once the HUD's flag is set. As the hub's listener it lets a waiting
// popup go on.
TEST_F(MenuFlowTest, AnAnimatorGroupListsOnEachEnableAndSendsByItsRules)
{
    DorodEngine::GameObject_o* lit = MakeObject("Lit");
    Add<DorodEngine::Animator_o>(lit);
    DorodEngine::GameObject_o* plain = MakeObject("Plain");
    // Inactive until targets and parameterName are set, because enabling is what reads the
    // targets.
    DorodEngine::GameObject_o* go = MakeObject("Group", nullptr, false);
    AnimatorGroup_o* group = Add<AnimatorGroup_o>(go);
    group->targets = vo::Array<DorodEngine::GameObject_o*>::New(2);
    group->targets->Data()[0] = lit;
    group->targets->Data()[1] = plain;
    group->parameterName = vo::StringNew("Lit");
    EventHub_o* hub = PlainSingleton<EventHub_o>::get_Instance();
    // Compared with a starting count, so other listeners already on the hub do not matter.
    const int32_t before = hub->get_Count();
    go->SetActive(true);
    EXPECT_EQ(hub->get_Count(), before + 1);
    EXPECT_EQ(group->animators->Count(), 1);
    go->SetActive(false);
    EXPECT_EQ(hub->get_Count(), before);
    go->SetActive(true);
    EXPECT_EQ(group->animators->Count(), 2) << "appended again, as written";
    EXPECT_TRUE(hub->AllReadyToContinue());

    struct Step
    {
        const char* what;
        void (*react)(AnimatorGroup_o*);
        bool lastSent;
    };
    // lastSent carries over from step to step, so the order matters. 0.8199 sends nothing; 0.82
    // sends the inverse of a false value, true; the false flag sends nothing; the true flag sends
    // the value, false; without a game over nothing goes out; the plain inverse sends true. In the
    // last step value is true, so a send would have given false: the remaining true proves that it
    // was held back.
    const Step steps[] = {
        {"0.8199", [](AnimatorGroup_o* g) { g->SendInverseFrom(0.8199f); }, false},
        {"0.82", [](AnimatorGroup_o* g) { g->SendInverseFrom(0.82f); }, true},
        {"a false flag", [](AnimatorGroup_o* g) { g->SendValueWhen(false); }, true},
        {"a true flag", [](AnimatorGroup_o* g) { g->SendValueWhen(true); }, false},
        {"no game over", [](AnimatorGroup_o* g) { g->SendInverseOnGameOver(); }, false},
        {"the inverse", [](AnimatorGroup_o* g) { g->SendInverse(); }, true},
        {"0.9 after a true send", [](AnimatorGroup_o* g) { g->value = true; g->SendInverseFrom(0.9f); }, true},
    };
    for (const Step& step : steps)
    {
        step.react(group);
        EXPECT_EQ(group->lastSent, step.lastSent) << step.what;
    }
    group->value = true;
    // busy is the flag the game-over reaction waits for. With value true its inverse is false,
    // which differs from the true left by the steps, so the send can be seen.
    m_Hud->busy = true;
    group->SendInverseOnGameOver();
    EXPECT_FALSE(group->lastSent) << "the game over's inverse of value";
    // Disabling takes the group off the hub again, which outlives this object.
    go->SetActive(false);
}
} // namespace
