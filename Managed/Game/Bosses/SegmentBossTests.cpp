// The segment boss's controller: the phase order against a walk written
// out by hand over random health runs, the guns, the dash's lead flag and
// the trigger step's delay.
#include "Managed/DorodEngine/Random.h"
#include "Managed/Game/Bosses/SegmentBoss.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/BossBullet.h"
#include "Runtime/Testing/LogCapture.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Hud/EntityHealthGauge.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// Builds a segment boss on an entity of 1000 hit points, so hit points divided by 10 give the
// health percent the tests reason in. Most tests then put the boss into a phase by id and drive it
// with Frame and Frames at fixed time steps, reading the results from its fields.
class SegmentBossTest : public gametest::LevelsTest
{
protected:
    SegmentBoss_o* Boss(int32_t guns = 0)
    {
        // The object stays inactive until its entity, parts, gun root and bullet prefab are set.
        // Activated without its parts, the boss logs an error and disables itself, as
        // ABossWithoutItsPartsIsLoggedAndStaysOff shows.
        GameObject_o* go = MakeObject("SegmentBoss", nullptr, false);
        GameEntity_o* entity = Add<GameEntity_o>(go);
        entity->maxHitPoints = 1000;
        entity->hitPoints = 1000;
        SegmentBoss_o* boss = Add<SegmentBoss_o>(go);
        boss->part1 = MakeObject("Part1", go)->get_transform();
        boss->part2 = MakeObject("Part2", go)->get_transform();
        boss->part3 = MakeObject("Part3", go)->get_transform();
        boss->gunRoot = MakeObject("Guns", go)->get_transform();
        // Each gun is a child of the gun root, so a gun's index is its child index. With the
        // default of 0 the root exists but is empty.
        for (int32_t i = 0; i < guns; ++i)
            MakeObject("Gun", boss->gunRoot->get_gameObject());
        GameObject_o* bullet = MakeObject("Bullet", nullptr, false);
        Add<BossBullet_o>(bullet);
        boss->bulletPrefab = bullet;
        go->SetActive(true);
        return boss;
    }
};

// Compares NextPhase with an independent walk, checking both the index and the state entered. The
// index starts at -1, so the first call lands on entry 0.
TEST_F(SegmentBossTest, ThePhaseOrderSkipsTheLastBelowFivePercent)
{
    SegmentBoss_o* boss = Boss();
    EXPECT_EQ(boss->phaseIndex, -1);
    // The ids in order of play. Phase 9 stands only at index 8: coming from index 7 with 4 %
    // health, the walk passes over it to (8 + 1) % 9 = 0, which is phase 3.
    const int32_t order[] = {3, 4, 5, 3, 4, 6, 8, 7, 9};
    // A fixed seed makes the health runs repeat from one execution to the next.
    std::mt19937 random(7);
    for (int run = 0; run < 20; ++run)
    {
        // Back to the state before the first phase, matching index = -1 below. Thirty steps then
        // wrap round the nine entries at least three times, so the skip is met at different health
        // values.
        boss->ResetPhaseIndex();
        int32_t index = -1;
        for (int step = 0; step < 30; ++step)
        {
            // Health percents around the threshold, 5 itself included.
            const int32_t points = std::uniform_int_distribution<int32_t>(0, 12)(random) * 10;
            boss->entity->hitPoints = points;
            const float percent = points / 10.0f;
            // The walk: the next entry, passing over a 9 below 5 %.
            int32_t next = (index + 1) % 9;
            if (order[next] == 9 && percent < 5.0f)
                next = (next + 1) % 9;
            // The health must be set before this call, because the choice of the next phase
            // depends on it.
            boss->NextPhase();
            index = next;
            // An assertion rather than an expectation: after one wrong step the two walks would
            // differ at the later ones too.
            ASSERT_EQ(boss->phaseIndex, index) << run << " " << step;
            ASSERT_EQ(boss->phases->get_CurrentStateId(), order[index]);
        }
    }
    // The limit is inclusive: 50 of 1000 is 5 % and may enter, 49 is 4.9 % and may not.
    boss->entity->hitPoints = 50;
    EXPECT_TRUE(boss->CanEnterPhase(9)) << "exactly 5 %";
    boss->entity->hitPoints = 49;
    EXPECT_FALSE(boss->CanEnterPhase(9));
}

TEST_F(SegmentBossTest, GunsFireAlongTheirFacingAndIgnoreOtherIndices)
{
    SegmentBoss_o* boss = Boss(2);
    DorodEngine::Transform_o* gun = boss->gunRoot->GetChild(0);
    gun->set_position(Vector3_v{1.0f, 2.0f, 0.0f});
    // A shot flies along the gun's up axis, 90 degrees on from its z angle. Turned by 30, the gun
    // fires at 120 degrees with speed 1.5, a velocity of about (-0.75, 1.30).
    gun->set_eulerAngles(Vector3_v{0.0f, 0.0f, 30.0f});
    const int32_t before = static_cast<int32_t>(DorodEngine::Object_FindObjectsOfTypeOf<BossBullet_o>()->maxLength);
    // Two guns have the indices 0 and 1, so -1 and 2 are the nearest values outside on each side.
    // Neither may create a bullet or fail.
    boss->FireGun(-1);
    boss->FireGun(2);
    EXPECT_EQ(static_cast<int32_t>(DorodEngine::Object_FindObjectsOfTypeOf<BossBullet_o>()->maxLength), before);
    boss->FireGun(0);
    auto* bullets = DorodEngine::Object_FindObjectsOfTypeOf<BossBullet_o>();
    ASSERT_EQ(static_cast<int32_t>(bullets->maxLength), before + 1);
    BossBullet_o* shot = bullets->At(0);
    EXPECT_NEAR(shot->velocity.x, 1.5f * std::cos(120.0f * 0.017453292f), 1e-4f);
    EXPECT_NEAR(shot->velocity.y, 1.5f * std::sin(120.0f * 0.017453292f), 1e-4f);
    EXPECT_NEAR(shot->get_transform()->position().x, 1.0f, 1e-4f);
}

// The turn is judged with its sign and not by its size: 90 still leads and 91 does not, yet -170
// leads although it is the larger turn.
TEST_F(SegmentBossTest, TheDashLeadsFromTheFrontUpToAQuarterTurn)
{
    const struct
    {
        float turn;
        bool lead;
    } cases[] = {{90.0f, true}, {91.0f, false}, {-170.0f, true}, {0.0f, true}, {180.0f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(SegmentBoss_o::DashLeads(c.turn), c.lead) << c.turn;
    SegmentBoss_o* boss = Boss();
    EXPECT_NE(boss->BuildDash(0.5f, Vector3_v{0, 0, 0}, Vector3_v{1, 0, 0}), nullptr);
}

TEST_F(SegmentBossTest, ABossWithoutItsPartsIsLoggedAndStaysOff)
{
    LogCapture log;
    GameObject_o* go = MakeObject("Partless", nullptr, false);
    Add<GameEntity_o>(go);
    SegmentBoss_o* boss = Add<SegmentBoss_o>(go);
    // Activation is where the missing parts are noticed. The frames run afterwards check that the
    // disabled boss does not trip over its null parts.
    go->SetActive(true);
    EXPECT_TRUE(log.Contains(LogType_Error, "SegmentBoss: Partless lacks one of its three parts"));
    EXPECT_FALSE(boss->get_enabled());
    EXPECT_NO_THROW(Frames(3, 0.02f));
}

// The aim speed grows as twice the elapsed seconds, 1 at 0.5 s and 2 at 1 s, and then holds at 2.
TEST_F(SegmentBossTest, TheAimTurnsFasterForASecondAndEndsAtTwo)
{
    SegmentBoss_o* boss = Boss();
    Frame(0.02f);
    // The first frame has started the entry phase. Clearing the runner drops the steps queued by
    // it, which could otherwise move the boss or change its phase during the test.
    boss->runner->Clear();
    // Entering a phase directly leaves phaseIndex at -1, which the last expectation of this test
    // relies on.
    boss->phases->ChangeState(3);
    auto* aim = static_cast<SegmentPhase_o*>(boss->phases->get_CurrentState());
    Frames(5, 0.1f);
    EXPECT_NEAR(aim->aimSpeed, 1.0f, 1e-3f) << "0.5 s in";
    Frames(5, 0.1f);
    EXPECT_NEAR(aim->aimSpeed, 2.0f, 1e-3f) << "1 s in";
    Frames(2, 0.1f);
    EXPECT_FLOAT_EQ(aim->aimSpeed, 2.0f);
    EXPECT_EQ(boss->phases->get_CurrentStateId(), 3);
    // By now 2.1 s have passed and the phase has ended once. The next phase is again 3, so the id
    // alone cannot show the change; phaseIndex going from -1 to 0 does.
    Frames(9, 0.1f);
    EXPECT_EQ(boss->phases->get_CurrentStateId(), 3) << "the first entry of the order";
    EXPECT_EQ(boss->phaseIndex, 0);
}

TEST_F(SegmentBossTest, TheFlipFiresAShotRunForEachPairOfGuns)
{
    // Pairs of gun count and expected shot sounds. An odd gun is left out: 5 guns make 2 pairs, 1
    // gun makes none.
    for (const auto& c : {std::pair<int32_t, int32_t>{5, 2}, {1, 0}, {0, 0}})
    {
        SegmentBoss_o* boss = Boss(c.first);
        Frame(0.02f);
        boss->shotSound = VO_LITERAL("event:/boss/shot");
        boss->runner->Clear();
        // The list of started sounds outlives a case, so it is emptied before each one to keep
        // earlier shots out of the count.
        GameAudio_o::ClearStartedSounds();
        Singleton<GameAudio_o>::get_Instance();
        boss->phases->ChangeState(8);
        // Six seconds, enough for the whole chain. Even with no pair to fire, the chain has to end
        // and hand over to the next phase.
        Frames(60, 0.1f);
        int32_t shots = 0;
        StartedSoundList* started = GameAudio_o::GetStartedSounds();
        for (int32_t i = 0; i < started->Count(); ++i)
            shots += votesting::Utf8(started->At(i)) == "event:/boss/shot" ? 1 : 0;
        EXPECT_EQ(shots, c.second) << c.first << " guns";
        EXPECT_NE(boss->phases->get_CurrentStateId(), 8) << "the chain ended and the next phase came";
    }
}

TEST_F(SegmentBossTest, TheStrikesDiveDeeperThenTheBossLeavesAndIdles)
{
    SegmentBoss_o* boss = Boss();
    Frame(0.02f);
    boss->runner->Clear();
    boss->phases->ChangeState(9);
    // Taken while phase 9 is current, since its angles are read only after the boss has moved on
    // to phase 1.
    auto* strikes = static_cast<SegmentPhase_o*>(boss->phases->get_CurrentState());
    // The frame limit of 400 x 0.05 = 20 s turns a phase that never ends into a failed expectation
    // instead of a hang.
    for (int frame = 0; frame < 400 && boss->phases->get_CurrentStateId() == 9; ++frame)
        Frame(0.05f);
    EXPECT_EQ(boss->phases->get_CurrentStateId(), 1) << "parked after leaving";
    ASSERT_NE(strikes->strikeAngles, nullptr);
    // The first eight angles belong to the slow strikes, the eight of 20 to the fast ones. The
    // depth reached is 4 + 24 = 28.
    const float expected[] = {-60, 60, 60, -60, 60, 60, -60, 60, 20, 20, 20, 20, 20, 20, 20, 20};
    ASSERT_EQ(strikes->strikeAngles->Count(), 16);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(strikes->strikeAngles->At(i), expected[i]) << i;
    // Eight slow strikes of 0.5 and eight fast ones of 3 deeper.
    EXPECT_NEAR(boss->entity->position.depth, 8 * 0.5f + 8 * 3.0f, 1e-3f);
    EXPECT_EQ(boss->runner->get_Count(), 0) << "the idle phase cleared the runner";
}

TEST_F(SegmentBossTest, TheSweepEndsWhereItBeganAndTheVortexFlipsItsTurn)
{
    SegmentBoss_o* boss = Boss();
    Frame(0.02f);
    boss->runner->Clear();
    // A start away from the centre, so that returning to the start cannot be confused with
    // settling at the origin.
    boss->get_transform()->set_position(Vector3_v{0.5f, -1.0f, 0.0f});
    boss->phases->ChangeState(7);
    Frames(3, 0.1f);
    // Adding the distances in x and y makes the check independent of the direction in which the
    // sweep sets off.
    EXPECT_GT(std::fabs(boss->get_transform()->position().x - 0.5f) +
                  std::fabs(boss->get_transform()->position().y + 1.0f),
              0.01f)
        << "under way";
    // Stops on the frame the phase changes, so the position is read before the following phase has
    // had time to move the boss.
    for (int frame = 0; frame < 200 && boss->phases->get_CurrentStateId() == 7; ++frame)
        Frame(0.1f);
    EXPECT_NE(boss->phases->get_CurrentStateId(), 7);
    EXPECT_NEAR(boss->get_transform()->position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(boss->get_transform()->position().y, -1.0f, 1e-3f);

    boss->phases->ChangeState(6);
    // The phase object is kept between visits, so one pointer serves both. Its direction flips
    // once a visit, on leaving: 1 while inside, -1 afterwards, and 1 again after the second visit.
    auto* vortex = static_cast<SegmentPhase_o*>(boss->phases->get_CurrentState());
    EXPECT_EQ(vortex->direction, 1.0f);
    boss->phases->ChangeState(1);
    EXPECT_EQ(vortex->direction, -1.0f);
    boss->phases->ChangeState(6);
    boss->phases->ChangeState(1);
    EXPECT_EQ(vortex->direction, 1.0f);
}

TEST_F(SegmentBossTest, TheEntryLungesFromRadiusTenToFourPointEightAndSettlesAtTheCentre)
{
    SegmentBoss_o* boss = Boss();
    auto radius = [&] {
        const Vector3_v p = boss->get_transform()->position();
        return std::sqrt(p.x * p.x + p.y * p.y);
    };
    // The runner is not cleared here, because the entry's own steps are what is tested.
    Frames(2, 0.05f);
    ASSERT_EQ(boss->phases->get_CurrentStateId(), 2);
    EXPECT_NEAR(radius(), 10.0f, 1e-3f);
    const Vector3_v a = boss->get_transform()->position();
    EXPECT_NEAR(std::atan2(a.y, a.x) * 57.29578f, 120.0f, 1e-2f);
    // Negative means not seen yet. The loop notes the first frame inside radius 10 and the first
    // one at 4.8, so any wait before the lunge does not count.
    float left = -1.0f;
    float arrived = -1.0f;
    for (int frame = 0; frame < 400 && arrived < 0.0f; ++frame)
    {
        Frame(0.01f);
        const float r = radius();
        if (left < 0.0f && r < 10.0f - 1e-3f)
            left = frame * 0.01f;
        if (left >= 0.0f && r <= 4.8f + 1e-3f)
            arrived = frame * 0.01f;
    }
    // The lunge covers 5.2 units at 3 a second, about 1.73 s. The tolerance is three frames of
    // 0.01 s.
    EXPECT_NEAR(arrived - left, (10.0f - 4.8f) / 3.0f, 0.03f);
    for (int frame = 0; frame < 600 && boss->phases->get_CurrentStateId() == 2; ++frame)
        Frame(0.05f);
    EXPECT_EQ(boss->phases->get_CurrentStateId(), 3) << "the entry ends in the first phase of the order";
    EXPECT_LT(radius(), 1e-3f) << "settled at the centre";
}

TEST_F(SegmentBossTest, TheVortexSpiralsIntoTheCentre)
{
    SegmentBoss_o* boss = Boss();
    Frame(0.02f);
    boss->runner->Clear();
    // Off the centre at radius 1.41, so ending at radius 0 requires real movement.
    boss->get_transform()->set_position(Vector3_v{1.0f, 1.0f, 0.0f});
    boss->phases->ChangeState(6);
    for (int frame = 0; frame < 600 && boss->phases->get_CurrentStateId() == 6; ++frame)
        Frame(0.05f);
    EXPECT_NE(boss->phases->get_CurrentStateId(), 6) << "volley, dash across and vortex done";
    const Vector3_v p = boss->get_transform()->position();
    EXPECT_LT(std::sqrt(p.x * p.x + p.y * p.y), 1e-3f);
}

TEST_F(SegmentBossTest, EffectsSpawnAtOnce)
{
    SegmentBoss_o* boss = Boss();
    GameObject_o* effect = MakeObject("Flash", nullptr, false);
    boss->effectA = effect;
    boss->get_transform()->set_position(Vector3_v{3.0f, 4.0f, 0.0f});
    // The pool counts active copies by prefab, so the test compares with the count before. The
    // second call has no effectB to spawn and must leave the count alone.
    const float before = static_cast<float>(m_Pool->GetActiveCount(effect));
    boss->SpawnEffectA();
    EXPECT_EQ(static_cast<float>(m_Pool->GetActiveCount(effect)), before + 1.0f);
    boss->SpawnEffectB();
    EXPECT_EQ(static_cast<float>(m_Pool->GetActiveCount(effect)), before + 1.0f) << "no effect B";
}

TEST_F(SegmentBossTest, AFrameOfTheFightAllocatesNothingAfterWarmUp)
{
    SegmentBoss_o* boss = Boss();
    Frame(0.02f);
    boss->runner->Clear();
    boss->phases->ChangeState(3);
    // Warm-up: what entering the phase and its first ticks allocate falls outside the measurement.
    Frames(2, 0.02f);
    vo::GCAllocationCounters allocated{};
    for (int i = 0; i < 40; ++i)
    {
        // The counters are running totals, so only the difference across each Frame is added up.
        // The 40 frames last 0.8 s, short enough to stay within phase 3, which the check after the
        // loop confirms.
        const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
        Frame(0.02f);
        const vo::GCAllocationCounters after = vo::GetGCAllocationCounters();
        allocated.bytes += after.bytes - before.bytes;
        allocated.allocations += after.allocations - before.allocations;
    }
    EXPECT_EQ(boss->phases->get_CurrentStateId(), 3) << "aiming with its pose all along";
    EXPECT_EQ(allocated.bytes, 0u);
    EXPECT_EQ(allocated.allocations, 0u);
}

TEST_F(SegmentBossTest, TheEntryHoldsTheHealthGaugeAndLeavingHidesIt)
{
    // The segment boss's entry keeps its bar empty, its end lets it fill;
    // leaving fades it.
    SegmentBoss_o* boss = Boss();
    GameObject_o* bossObject = boss->get_gameObject();
    bossObject->SetActive(false);
    EntityHealthGauge_o* bossBar = Add<EntityHealthGauge_o>(bossObject);
    bossBar->gauge = Add<FadingGauge_o>(MakeObject("Gauge"));
    // The first boss was activated before the gauge existed. It is removed at once and a new one
    // added, so that the boss finds the gauge when the object is activated again.
    DorodEngine::Object_o::DestroyImmediate(boss);
    boss = Add<SegmentBoss_o>(bossObject);
    // The new component starts without references, while the part objects are still children of
    // the boss and can be found by name.
    boss->part1 = bossObject->get_transform()->Find(VO_LITERAL("Part1"));
    boss->part2 = bossObject->get_transform()->Find(VO_LITERAL("Part2"));
    boss->part3 = bossObject->get_transform()->Find(VO_LITERAL("Part3"));
    bossObject->SetActive(true);
    Frame(0.02f);
    EXPECT_EQ(bossBar->fillDelay, 9999.0f);
    boss->phases->ChangeState(3);
    EXPECT_EQ(bossBar->fillDelay, 0.0f);
    boss->FadeOutHealthBar();
    EXPECT_TRUE(bossBar->gauge->fading);
    EXPECT_EQ(bossBar->state, 0);
}

TEST_F(SegmentBossTest, ATriggerStepWaitsItsDelay)
{
    SegmentBoss_o* boss = Boss();
    Frame(0.02f);
    boss->runner->Clear();
    // Entering the idle phase clears the runner, so this has to come before the steps are added.
    boss->phases->ChangeState(1);
    boss->runner->Add(boss->BuildTrigger(VO_LITERAL("Go"), 0.1f));
    boss->runner->Add(boss->BuildTrigger(VO_LITERAL("Now"), 0.0f));
    EXPECT_EQ(boss->runner->get_Count(), 2);
    // The step without delay finishes first although it was added second: the runner ticks its
    // steps side by side, not one after another.
    Frame(0.02f);
    EXPECT_EQ(boss->runner->get_Count(), 1) << "the undelayed call is done on its first tick";
    // Together with the frame before, 0.14 s have passed, beyond the delay of 0.1 s.
    Frames(6, 0.02f);
    EXPECT_EQ(boss->runner->get_Count(), 0);
}
} // namespace
