// The small presentation behaviours: the pop-in reveal's steps, the depth
// switch of a renderer, the hub's visibility and cue listeners, the
// objective group's value and check (the UI's in PresentationUITests.cpp).
#include "Managed/DorodEngine/LineRenderer.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Entity/HideBehindOwner.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/ObjectiveGroup.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Levels/TransitionCueSound.h"
#include "Managed/Game/Menus/DepthRendererSwitch.h"
#include "Managed/Game/Menus/PopInReveal.h"
#include "Managed/Game/Menus/SignalVisibility.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using DorodEngine::Vector3_v;
using votesting::Utf8;

class PresentationTest : public gametest::GameTest
{
protected:
    void TearDown() override
    {
        // Singletons outlive a test, so listeners still on the hub would be called by the next
        // test's raises.
        PlainSingleton<EventHub_o>::get_Instance()->Clear();
        // The audio object is destroyed while its singleton can still name it, and only if one
        // exists; the resets then drop the references.
        if (Singleton<GameAudio_o>::get_Exists())
            Object_o::DestroyImmediate(Singleton<GameAudio_o>::get_Instance()->get_gameObject());
        Singleton<GameAudio_o>::ResetForTests();
        Singleton<GameDirector_o>::ResetForTests();
        // LogToConsole puts a config here by hand; a later test must not find it.
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        GameTest::TearDown();
    }
    // The game log's console, which needs a HUD.
    void LogToConsole()
    {
        // Director, HUD and an enabled config are all built here so that a test can read what was
        // logged as text through Console.
        GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
        director->set_Hud(Add<HudController_o>(MakeObject("HUD")));
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
    }
    static std::string Console() { return Utf8(GameLog_o::GetConsoleText()); }
    static float ScaleX(DorodEngine::Transform_o* t) { return t->localScale().x; }
};

// Frames of 0.03 s: step 1 in the first frame (its start), step 2 two
// frames later, step 3 two after that, at 0.12 s.
TEST_F(PresentationTest, PopInRevealStepsThroughItsPartsEvery60Milliseconds)
{
    GameObject_o* go = MakeObject("Reveal", nullptr, false);
    auto* reveal = Add<PopInReveal_o>(go);
    // A starts inactive, while B and C start active, so the first row proves that step 1 both
    // shows A and hides the other two.
    reveal->partA = MakeObject("A", nullptr, false)->get_transform();
    reveal->partB = MakeObject("B")->get_transform();
    reveal->partC = MakeObject("C")->get_transform();
    reveal->partD = MakeObject("D")->get_transform();
    go->SetActive(true);
    // One row for each frame. The timer goes 0.06, 0.03, 0 by frame 2, which is where A reaches
    // full width; frame 4 uses up the second 0.06 and brings in C and D.
    struct Row
    {
        float a;
        bool b, c;
        float d;
    } rows[] = {{0.5f, false, false, 0.8f}, {1.0f, true, false, 0.8f}, {1.0f, true, false, 0.8f},
                {1.0f, true, true, 1.0f},   {1.0f, true, true, 1.0f}};
    int frame = 0;
    for (const Row& row : rows)
    {
        Frame(0.03f);
        ++frame;
        EXPECT_TRUE(reveal->partA->get_gameObject()->get_activeSelf()) << frame;
        EXPECT_EQ(ScaleX(reveal->partA), row.a) << frame;
        EXPECT_EQ(reveal->partB->get_gameObject()->get_activeSelf(), row.b) << frame;
        EXPECT_EQ(reveal->partC->get_gameObject()->get_activeSelf(), row.c) << frame;
        EXPECT_EQ(ScaleX(reveal->partD), row.d) << frame;
    }
    // Only part A: the same steps without failing.
    GameObject_o* lone = MakeObject("Lone", nullptr, false);
    auto* alone = Add<PopInReveal_o>(lone);
    // B, C and D stay null; four frames of 0.03 s make 0.12 s, enough to run all three steps over
    // them.
    alone->partA = MakeObject("A2")->get_transform();
    lone->SetActive(true);
    Frames(4, 0.03f);
    EXPECT_EQ(ScaleX(alone->partA), 1.0f);
}

TEST_F(PresentationTest, HideBehindOwnerParksOncePerEnable)
{
    GameObject_o* owner = MakeObject("Rock");
    auto* entity = Add<GameEntity_o>(owner);
    entity->position.depth = 2.0f;
    GameObject_o* marker = MakeObject("Marker", owner, false);
    // An offset that is not zero, so the check after enabling shows that the enable itself moves
    // the marker to the owner's origin.
    marker->get_transform()->set_localPosition(Vector3_v{1.0f, 2.0f, 3.0f});
    Add<HideBehindOwner_o>(marker);
    marker->SetActive(true);
    EXPECT_EQ(marker->get_transform()->localPosition().x, 0.0f);
    Frame(0.02f);
    EXPECT_EQ(marker->get_transform()->position().x, owner->get_transform()->position().x);
    // From 2 to -0.5: the depth goes below zero, and the next frame moves the marker far away.
    entity->position.depth = -0.5f;
    Frame(0.02f);
    EXPECT_EQ(marker->get_transform()->position().x, -100000.0f);
    // Parked once: moved back by hand, it stays where it was put.
    marker->get_transform()->set_localPosition(Vector3_v{4.0f, 0.0f, 0.0f});
    Frame(0.02f);
    EXPECT_EQ(marker->get_transform()->localPosition().x, 4.0f);
    // A new enable resets it, and it parks again.
    marker->SetActive(false);
    marker->SetActive(true);
    // Read before another frame runs: the reset belongs to the enable, the parking to the
    // following frame.
    EXPECT_EQ(marker->get_transform()->localPosition().x, 0.0f);
    Frame(0.02f);
    EXPECT_EQ(marker->get_transform()->position().y, -100000.0f);
}

TEST_F(PresentationTest, DepthSwitchShowsTheRendererFromMinZOn)
{
    GameObject_o* go = MakeObject("Far", nullptr, false);
    auto* line = Add<DorodEngine::LineRenderer_o>(go);
    ASSERT_NE(line, nullptr);
    Add<DepthRendererSwitch_o>(go);
    go->SetActive(true);
    // Walks across the limit in both directions: 49.99 is hidden and 50 shown, so the limit itself
    // counts as far enough. The renderer must also come back after being hidden, not just switch
    // off once.
    struct Row
    {
        float z;
        bool shown;
    } rows[] = {{60.0f, true}, {49.99f, false}, {20.0f, false}, {50.0f, true}, {49.0f, false}, {51.0f, true}};
    for (const Row& row : rows)
    {
        go->get_transform()->set_position(Vector3_v{0.0f, 0.0f, row.z});
        Frame(0.02f);
        EXPECT_EQ(line->get_enabled(), row.shown) << row.z;
    }
}

TEST_F(PresentationTest, SignalVisibilityHidesOnBegunPhasesOneAndThreeOnly)
{
    EventHub_o* hub = PlainSingleton<EventHub_o>::get_Instance();
    GameObject_o* go = MakeObject("Shown");
    Add<SignalVisibility_o>(go);
    // None of these four may hide the object: phases 1 and 3 come with false, and phases 2 and 7
    // begin but are not the ones listened for.
    hub->RaiseTransitionPhase1(false, 0.5f);
    hub->RaiseTransitionPhase3(false, 0.5f);
    hub->RaiseTransitionPhase2(true, 0.0f);
    hub->RaiseTransitionPhase7(true, 0.0f);
    EXPECT_TRUE(go->get_activeSelf());
    // Listening must not hold up the transition.
    EXPECT_TRUE(hub->AllReadyToContinue());
    hub->RaiseTransitionPhase3(true, 0.0f);
    EXPECT_FALSE(go->get_activeSelf());
    // Activated again by hand, the object must still react, this time to phase 1.
    go->SetActive(true);
    hub->RaiseTransitionPhase1(true, 0.0f);
    EXPECT_FALSE(go->get_activeSelf());
}

TEST_F(PresentationTest, TransitionCuePlaysOnlyWhenPhaseEightBegins)
{
    // The sound is checked through the log line that playing it writes, so the console has to be
    // ready before any phase is raised.
    LogToConsole();
    EventHub_o* hub = PlainSingleton<EventHub_o>::get_Instance();
    GameObject_o* go = MakeObject("Cue", nullptr, false);
    auto* cue = Add<TransitionCueSound_o>(go);
    cue->soundPath = vo::StringNew("event:/tunnel/whoosh");
    go->SetActive(true);
    // The right phase without a beginning, then a beginning of the wrong phase: neither may log
    // the path.
    hub->RaiseTransitionPhase8(false, 0.5f);
    hub->RaiseTransitionPhase7(true, 0.0f);
    EXPECT_EQ(Console().find("whoosh"), std::string::npos);
    hub->RaiseTransitionPhase8(true, 0.0f);
    EXPECT_NE(Console().find("GameAudio: play event:/tunnel/whoosh"), std::string::npos);
    EXPECT_TRUE(hub->AllReadyToContinue());
}

// The group's value is max(own statistic, sum of the children's targets);
// Check is true for every value but the target.
TEST_F(PresentationTest, ObjectiveGroupValueAndCheck)
{
    // First row: the children's 2 + 4 = 6 beats the statistic 3, so the value is 6, and 6 is not
    // the target 5, so Check is true. Last row: all zero, the value equals the target, so false.
    struct Row
    {
        int32_t statistic, childA, childB, target, value;
        bool check;
    } rows[] = {
        {3, 2, 4, 5, 6, true},  // target below the children's sum
        {3, 2, 4, 6, 6, false}, // equal
        {3, 2, 4, 9, 6, true},  // above: v >= the statistic
        {8, 2, 4, 8, 8, false}, // the statistic wins
        {8, 2, 4, 7, 8, true},
        {0, 0, 0, 0, 0, false},
    };
    GameObject_o* go = MakeObject("Objectives");
    auto* group = Add<ObjectiveGroup_o>(go);
    auto* a = Add<LevelObjective_o>(go);
    auto* b = Add<LevelObjective_o>(go);
    group->children = LevelObjectiveList::New();
    group->children->Add(a);
    group->children->Add(b);
    // Every row writes all four inputs, so the one group can be reused without carrying anything
    // over.
    for (const Row& row : rows)
    {
        group->statistic = row.statistic;
        a->target = row.childA;
        b->target = row.childB;
        group->target = row.target;
        EXPECT_EQ(LevelObjective_GetValueVirtual(group), row.value) << row.target;
        EXPECT_EQ(group->Check(), row.check) << row.target;
    }
    EXPECT_EQ(LevelObjective_GetValueVirtual(a), 0); // the base's own value
}

} // namespace
