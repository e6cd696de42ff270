// The chain arm boss on the fixture's seeded generator: the entrance's end,
// the expose pattern's chances, the sequential strikes, the aimed strike's
// arm and offset, the alternating signs, a walk through every pattern, and
// the arms taken apart after its death.
#include "Managed/Game/Bosses/ChainArmBoss.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class ChainArmBossTest : public gametest::LevelsTest
{
protected:
    // Builds everything under an inactive object and activates it last, because OnEnable collects
    // the arms and starts the entrance. No chainRow, curves or companion are set, so the arms are
    // exactly those made here, and the boss stands at its parent's origin at scale 1. With 100
    // points at most, hit points read directly as a percentage.
    ChainArmBoss_o* Boss(int32_t armCount)
    {
        GameObject_o* go = MakeObject("ArmBoss", nullptr, false);
        GameEntity_o* entity = AddEntity(go);
        entity->maxHitPoints = 100;
        entity->hitPoints = 100;
        for (int32_t k = 0; k < armCount; ++k)
        {
            GameObject_o* armObject = MakeObject("Arm", go);
            Add<CollisionRelay_o>(armObject);
            ChainBody_o* body = Add<ChainBody_o>(armObject);
            for (GameObject_o** prefab : {&body->headPrefab, &body->segmentPrefab})
            {
                *prefab = MakeObject("BossArmLink", nullptr, false);
                Add<ChainSegment_o>(*prefab);
            }
            body->initialSegments = 3;
            body->maxSegments = 3;
            Add<ChainArm_o>(armObject);
        }
        ChainArmBoss_o* boss = Add<ChainArmBoss_o>(go);
        go->SetActive(true);
        return boss;
    }
    // Counts the arms whose state machine is in the given state; the tests below use 8 for exposed
    // and 10 for striking.
    static int32_t InState(ChainArmBoss_o* boss, int32_t id)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < boss->get_ArmCount(); ++i)
            n += boss->arms->At(static_cast<uintptr_t>(i))->get_StateId() == id ? 1 : 0;
        return n;
    }
};

TEST_F(ChainArmBossTest, TheEntranceEndsAfterItsDurationAndATenth)
{
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    ChainArmBoss_o* boss = Boss(6);
    EXPECT_EQ(boss->pattern, 1);
    EXPECT_TRUE(boss->entity->invulnerable);
    Frames(10, 0.1f);
    EXPECT_EQ(boss->pattern, 1) << "t = 1.0";
    // Two frames instead of one, so that rounding in the summed time cannot leave it just short of
    // 1.1.
    Frames(2, 0.1f);
    EXPECT_NE(boss->pattern, 1) << "t >= 1.1";
    EXPECT_FALSE(boss->entity->invulnerable);
    EXPECT_GT(director->bossStartTime, 0.0f);
}

// A wave enables the boss's object, then spawns its entity, whose new life
// clears the flag the entrance had set: hits during the entrance still do
// nothing, and the first after it counts.
TEST_F(ChainArmBossTest, TheEntranceHoldsOffHitsWhenTheEntitySpawnsAfterTheEnable)
{
    ChainArmBoss_o* boss = Boss(6);
    // The pattern is still 1 here, so the spawn callback raises the flag again before the first
    // hit lands.
    boss->entity->CallSpawn();
    ASSERT_TRUE(boss->entity->get_IsAlive());
    const int32_t full = boss->entity->hitPoints;
    boss->entity->Damage(10, nullptr);
    EXPECT_EQ(boss->entity->hitPoints, full) << "the spawn's frame";
    Frame(0.1f);
    boss->entity->Damage(10, nullptr);
    EXPECT_EQ(boss->entity->hitPoints, full) << "t = 0.1";
    Frames(10, 0.1f);
    EXPECT_NE(boss->pattern, 1) << "t >= 1.1";
    boss->entity->Damage(10, nullptr);
    EXPECT_EQ(boss->entity->hitPoints, full - 10);
}

TEST_F(ChainArmBossTest, ExposeOpensEveryIdleArmUpToSix)
{
    ChainArmBoss_o* boss = Boss(6);
    Frame(0.02f);
    for (int32_t i = 0; i < 6; ++i)
        boss->arms->At(static_cast<uintptr_t>(i))->ReturnToIdle();
    // Two arms are sent into a strike so that they are not idle when the pattern looks for arms to
    // open. EnterExpose is called directly, without going through the state machine.
    boss->arms->At(4)->StrikeWith(10.0f, 5.0f, 5.0f);
    boss->arms->At(5)->StrikeWith(10.0f, 5.0f, 5.0f);
    boss->EnterExpose();
    // With six arms, arm i is reached after i openings, so its chance is (6 - i) / (6 - i), or 100
    // %; no random draw can change the count.
    EXPECT_EQ(boss->exposedCount, 4) << "4 idle arms of 6: all open";
    EXPECT_EQ(InState(boss, 8), 4);

    // With eight arms the first chance is 6 / 8, so which arms open depends on the generator. The
    // checks therefore give bounds and compare the count with the arms' own states.
    ChainArmBoss_o* big = Boss(8);
    Frame(0.02f);
    for (int32_t i = 0; i < 8; ++i)
        big->arms->At(static_cast<uintptr_t>(i))->ReturnToIdle();
    big->EnterExpose();
    EXPECT_LE(big->exposedCount, 6);
    EXPECT_GE(big->exposedCount, 1);
    EXPECT_EQ(InState(big, 8), big->exposedCount);
}

TEST_F(ChainArmBossTest, SixArmsStrikeFourTimesInSequenceThenWait)
{
    ChainArmBoss_o* boss = Boss(6);
    Frames(12, 0.1f);
    ASSERT_EQ(boss->pattern, 6);
    EXPECT_EQ(boss->sequenceStep, 1) << "the first strike at once";
    // The three strikes left come at most 0.4 s apart with these frames, so 1.4 s covers them. The
    // first arm is still winding up or striking then, which is why all four are found in state 10.
    Frames(14, 0.1f);
    EXPECT_EQ(boss->sequenceStep, 4) << "one every 0.3 s, armCount - 2 in all";
    EXPECT_EQ(boss->pattern, 6);
    EXPECT_EQ(InState(boss, 10), 4);
    Frames(20, 0.1f);
    EXPECT_EQ(boss->pattern, 6) << "waiting 3.5 s after the last";
    // By now over 4 s have passed since the last strike, beyond the 3.5 s wait but too little for
    // the target strike to finish its own 3.5 s.
    Frames(20, 0.1f);
    EXPECT_EQ(boss->pattern, 7);
}

TEST_F(ChainArmBossTest, AimsPickTheSectorsArmAndSignsAlternate)
{
    ChainArmBoss_o* boss = Boss(6);
    Frame(0.02f);
    for (int32_t i = 0; i < 6; ++i)
        boss->arms->At(static_cast<uintptr_t>(i))->ReturnToIdle();
    // The circle's aim for angle 90 and speed 100, written out: 420 normalizes to 60, the very
    // start of arm 1's sector, hence an offset of 0.
    boss->StrikeTowardAngle(90.0f + 1.5f * 100.0f + 180.0f);
    ChainArm_o* arm1 = boss->arms->At(1);
    EXPECT_EQ(arm1->get_StateId(), 10);
    EXPECT_FLOAT_EQ(arm1->strikeAngle, 0.0f);
    EXPECT_EQ(InState(boss, 10), 1);

    for (int32_t i = 0; i < 6; ++i)
        boss->arms->At(static_cast<uintptr_t>(i))->ReturnToIdle();
    // Fixes the parity: the call raises the round to 1, so arm 0 gets +33 and arm 1 -33, and the
    // next call swaps them.
    boss->strikeRound = 0;
    boss->StrikeAllAlternating();
    const float first = boss->arms->At(0)->strikeAngle;
    EXPECT_EQ(first, 33.0f);
    EXPECT_EQ(boss->arms->At(1)->strikeAngle, -33.0f);
    for (int32_t i = 0; i < 6; ++i)
        boss->arms->At(static_cast<uintptr_t>(i))->ReturnToIdle();
    boss->StrikeAllAlternating();
    EXPECT_EQ(boss->arms->At(0)->strikeAngle, -first);
    // One past the last arm and one before the first: both calls must return without touching the
    // array.
    boss->StrikeArm(6, 0.0f);
    boss->StrikeRandom(-1);
}

TEST_F(ChainArmBossTest, TheCycleReachesEveryPatternAndDeathTakesTheArmsApart)
{
    ChainArmBoss_o* boss = Boss(6);
    std::set<int32_t> seen;
    std::vector<int32_t> order;
    // 120 s of play. One cycle takes roughly 34 s (about 4.5 + 3.5 + 10 + 12 + 3.5), so the walk
    // goes round more than once.
    for (int frame = 0; frame < 1200; ++frame)
    {
        Frame(0.1f);
        // Records a pattern when it changes, so order holds the sequence of patterns and not one
        // entry per frame.
        if (order.empty() || order.back() != boss->pattern)
            order.push_back(boss->pattern);
        seen.insert(boss->pattern);
    }
    // At full health the circle hands over to the alternating strike.
    for (int32_t p : {1, 2, 3, 4, 6, 7})
        EXPECT_EQ(seen.count(p), 1u) << p;
    EXPECT_EQ(seen.count(5), 0u);
    const std::vector<int32_t> expected{1, 6, 7, 2, 3, 4, 6};
    ASSERT_GE(order.size(), expected.size());
    EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + 7), expected);
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_NE(order[i], order[i - 1]);

    // Below half health the circle hands over to the sweep.
    boss->entity->hitPoints = 40;
    // Stops on the first frame of the sweep; the frame limit keeps a cycle that misses it from
    // looping forever.
    for (int frame = 0; frame < 1200 && boss->pattern != 5; ++frame)
        Frame(0.1f);
    EXPECT_EQ(boss->pattern, 5);

    // The pattern is 5 here, so this spawn does not make the entity invulnerable again and the
    // kill can go through.
    boss->entity->Spawn();
    boss->entity->Kill();
    EXPECT_EQ(boss->pattern, 8);
    // At 0.1 s a frame the 0.15 s interval is met on every second frame, so three segments are
    // gone after about 0.6 s of this 1 s.
    Frames(10, 0.1f);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(boss->arms->At(static_cast<uintptr_t>(i))->get_SegmentCount(), 0) << i;
    EXPECT_EQ(boss->pattern, 0) << "nothing more once the arms are bare";
}
} // namespace
