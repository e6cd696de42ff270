// The worm boss: its layout and trailing chain, the intro lap's waypoints,
// the chase's target rule, the circling's reversing sense and spreads, the
// rule that lets it die, and the death's explosions and shared pickups, on
// a stepped clock.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Bosses/WormBoss.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace wormtest
{
struct WormShotRecord
{
    float time;
    DorodEngine::Vector3_v position;
};
// Shared by the guns of all bosses in the test program; SetUp empties it so that no test counts
// another's shots.
std::vector<WormShotRecord> g_WormShots;

// The gun: records each shot with its own place then.
VO_MANAGED_CLASS(WormRecordingGun, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    DOROD_SHOT_CALL_WEAPON_METHODS,
    CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
DOROD_SHOT_CALL_WEAPON_FORWARDS(WormRecordingGun_o)
bool WormRecordingGun_o::Shoot(DorodEngine::GameObject_o*)
{
    // FireSpread moves the gun to a segment before each shot and passes a zero position, so the
    // gun's own place tells which segment fired.
    g_WormShots.push_back(WormShotRecord{DorodEngine::Time_o::get_time(), get_transform()->position()});
    return true;
}
} // namespace wormtest
VO_DEFINE_TYPE(wormtest::WormRecordingGun_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;
using wormtest::g_WormShots;

// A power of two is exact in a float, so 32 frames add up to exactly one second and time limits
// can be checked tightly.
constexpr float kWormDt = 1.0f / 32.0f;

class WormBossTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        g_WormShots.clear();
    }
    // The boss is built inactive and switched on last, since Awake reads weaponObject and hooks
    // the entity, which must both be there by then. It has no segments until the test spawns
    // m_Entity, whose callback runs Restart.
    WormBoss_o* MakeBoss(int32_t count = 30)
    {
        GameObject_o* head = MakeObject("WormHead", nullptr, false);
        GameObject_o* body = MakeObject("WormBody", nullptr, false);
        GameObject_o* tail = MakeObject("WormTail", nullptr, false);
        for (GameObject_o* prefab : {head, body, tail})
            Add<WormSegment_o>(prefab);
        GameObject_o* go = MakeObject("Worm", nullptr, false);
        m_Entity = AddEntity(go);
        m_Entity->maxHitPoints = m_Entity->hitPoints = 100;
        GameObject_o* gun = MakeObject("WormGun", go);
        Add<wormtest::WormRecordingGun_o>(gun);
        WormBoss_o* boss = Add<WormBoss_o>(go);
        boss->headPrefab = head;
        boss->bodyPrefab = body;
        boss->tailPrefab = tail;
        boss->segmentCount = count;
        boss->weaponObject = gun;
        boss->startPoint = Vector3_v{-6.0f, 0.0f, 0.0f};
        go->SetActive(true);
        return boss;
    }
    // Steps the clock by seconds in frames of kWormDt.
    void Run(float seconds)
    {
        for (int32_t frame = 0; frame < static_cast<int32_t>(seconds / kWormDt + 0.5f); ++frame)
            Frame(kWormDt);
    }
    // Places segment i at (x, 0).
    static void Place(WormBoss_o* boss, int32_t i, float x)
    {
        // Holds only until the next frame, when FollowChain pulls the segment back into the chain,
        // so tests place segments right before the call they check.
        boss->segments->At(i)->set_position(Vector3_v{x, 0.0f, 0.0f});
    }
    GameEntity_o* m_Entity = nullptr;
};

TEST_F(WormBossTest, TheSegmentsLineUpBehindTheRootAndTrailItAtTheirSpacing)
{
    WormBoss_o* boss = MakeBoss();
    m_Entity->Spawn();
    ASSERT_EQ(boss->SegmentCount(), 30);
    EXPECT_EQ(m_Entity->effectAnchor, boss->segments->At(0)->get_gameObject());
    // No frame has run yet, so this is the line LayOutSegments made: segment 29 stands at -14.7.
    for (int32_t i : {0, 1, 29})
    {
        const Vector3_v p = boss->segments->At(i)->position();
        EXPECT_NEAR(p.x, -6.0f - 0.3f * static_cast<float>(i), 1e-4f) << i;
        EXPECT_NEAR(p.z, 0.001f * static_cast<float>(i), 1e-6f) << i;
    }
    for (int32_t frame = 0; frame < 64; ++frame)
        Frame(kWormDt);
    Vector3_v previous = boss->root->position();
    for (int32_t i = 0; i < 30; ++i)
    {
        const Vector3_v p = boss->segments->At(i)->position();
        // Index 0 is measured from the root. The distance holds right after a frame because Steer
        // moves the root before the chain.
        EXPECT_NEAR(std::hypot(previous.x - p.x, previous.y - p.y), 0.3f, 1e-4f) << i;
        EXPECT_NEAR(p.z, 0.001f * static_cast<float>(i), 1e-6f) << "z is never written " << i;
        previous = p;
    }
}

TEST_F(WormBossTest, TheIntroLapVisitsEightWaypointsClockwiseFromTheTopThenChases)
{
    WormBoss_o* boss = MakeBoss();
    m_Entity->Spawn();
    EXPECT_EQ(boss->machine->get_CurrentStateId(), 1);
    EXPECT_TRUE(m_Entity->invulnerable);
    std::vector<Vector3_v> targets;
    std::vector<float> times;
    // Forty seconds is a bound against an endless loop: eight steps of at most about 3 s take some
    // 24 s.
    for (int32_t frame = 0; frame < 32 * 40 && boss->machine->get_CurrentStateId() == 1; ++frame)
    {
        Frame(kWormDt);
        if (targets.empty() || Vector3_v::Distance(targets.back(), boss->target) > 1e-4f)
        {
            targets.push_back(boss->target);
            times.push_back(DorodEngine::Time_o::get_time());
        }
    }
    EXPECT_EQ(boss->machine->get_CurrentStateId(), 2);
    EXPECT_FALSE(m_Entity->invulnerable);
    // 90, 60, 30, 0, -30, -60, -90, -120 degrees at 4.05 (the chase's own
    // first target, the centre, comes last).
    const float expected[][2] = {{0.0f, 4.05f},     {2.025f, 3.507f},  {3.507f, 2.025f},   {4.05f, 0.0f},
                                 {3.507f, -2.025f}, {2.025f, -3.507f}, {0.0f, -4.05f},     {-2.025f, -3.507f}};
    ASSERT_GE(targets.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_NEAR(targets[i].x, expected[i][0], 2e-3f) << i;
        EXPECT_NEAR(targets[i].y, expected[i][1], 2e-3f) << i;
        if (i > 0)
        {
            // StepDue asks for more than 3 s, so a step can fall a frame after the limit; a second
            // frame is allowed as margin.
            EXPECT_LE(times[i] - times[i - 1], 3.0f + 2.0f * kWormDt) << i;
        }
    }
}

TEST_F(WormBossTest, TheChaseTakesTheCentreEveryThirdStepAndTheRimQuartersWithoutAUnit)
{
    WormBoss_o* boss = MakeBoss();
    // Built by hand and never entered, so registry is null and waypointIndex starts at 0. Step 6
    // is 1 mod 5 and wants the unit, so it takes a quarter point and not the centre.
    auto* chase = vo::New<WormChaseState_o>(boss);
    // No registry: the four quarter points in turn where a unit was wanted.
    const float expected[][2] = {{0.0f, 0.0f}, {-2.7f, 0.0f}, {0.0f, 2.7f}, {0.0f, 0.0f},
                                 {2.7f, 0.0f}, {0.0f, -2.7f}, {-2.7f, 0.0f}, {0.0f, 2.7f}};
    for (int32_t c = 0; c < 8; ++c)
    {
        const Vector3_v p = chase->NextTarget(c);
        EXPECT_NEAR(p.x, expected[c][0], 1e-5f) << c;
        EXPECT_NEAR(p.y, expected[c][1], 1e-5f) << c;
    }
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    chase->registry = m_Registry;
    const Vector3_v at = unit->get_transform()->position();
    const Vector3_v ahead = unit->DirectionAt(1.2f);
    // With a unit found, steps 1 and 6 aim ahead of it, 2, 4 and 5 at its place, and 0 and 3 at
    // the centre.
    const Vector3_v rows[] = {Vector3_v{0.0f, 0.0f, 0.0f}, ahead, at, Vector3_v{0.0f, 0.0f, 0.0f}, at, at, ahead};
    for (int32_t c = 0; c < 7; ++c)
        EXPECT_LT(Vector3_v::Distance(chase->NextTarget(c), rows[c]), 1e-5f) << c;
}

TEST_F(WormBossTest, ASpreadFiresFromFiveEvenlySpacedSegmentsAtMostEveryIntervalAndNeedsSegments)
{
    WormBoss_o* boss = MakeBoss();
    m_Entity->Spawn();
    // lastVolley starts at 0, so the clock must pass 1.4 s before a first volley can fire.
    Run(2.0f);
    // Each x equals the segment's index, so a shot's x names the segment it came from.
    for (int32_t i = 0; i < 30; ++i)
        Place(boss, i, static_cast<float>(i));
    boss->FireSpread(5, 1.4f);
    ASSERT_EQ(g_WormShots.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(g_WormShots[i].position.x, 6.0f * static_cast<float>(i), 1e-4f) << i;
    Run(1.0f);
    boss->FireSpread(5, 1.4f);
    EXPECT_EQ(g_WormShots.size(), 5u) << "1 s after the last";
    Run(0.5f);
    boss->FireSpread(5, 1.4f);
    EXPECT_EQ(g_WormShots.size(), 10u);
    // Long enough for the interval to have run out, so the missing segments alone stop the next
    // volley.
    Run(2.0f);
    boss->ClearSegments();
    boss->FireSpread(5, 1.4f);
    EXPECT_EQ(g_WormShots.size(), 10u) << "no segments, no shots";
}

TEST_F(WormBossTest, EachCircleReversesItsSenseAndSpreadsStartAfterThreeAndAHalfSeconds)
{
    WormBoss_o* boss = MakeBoss();
    m_Entity->Spawn();
    // The intro accepts transition 3 directly, which skips the chase and its circlingEnabled
    // check.
    boss->PerformTransition(3);
    auto* circle = static_cast<WormCircleState_o*>(boss->machine->get_CurrentState());
    ASSERT_EQ(boss->machine->get_CurrentStateId(), 3);
    EXPECT_EQ(circle->direction, -1.0f);
    const float start = DorodEngine::Time_o::get_time();
    std::vector<float> stepAngles;
    while (boss->machine->get_CurrentStateId() == 3)
    {
        const Vector3_v before = boss->target;
        Frame(kWormDt);
        // The first step repeats the 90 degrees set on entry and is not seen as a change, so the
        // first angle noted is 60.
        if (Vector3_v::Distance(before, boss->target) > 1e-4f)
            stepAngles.push_back(std::atan2(boss->target.y, boss->target.x) * 57.29578f);
        ASSERT_LT(DorodEngine::Time_o::get_time() - start, 11.0f);
    }
    EXPECT_EQ(boss->machine->get_CurrentStateId(), 2);
    ASSERT_GE(stepAngles.size(), 2u);
    EXPECT_NEAR(stepAngles[0], 60.0f, 1e-2f) << "clockwise from 90";
    ASSERT_FALSE(g_WormShots.empty());
    EXPECT_GT(g_WormShots.front().time - start, 3.5f);
    EXPECT_LE(g_WormShots.front().time - start, 3.5f + kWormDt + 1e-4f);
    // A volley is five shots fired in the same frame, so shot i and shot i - 5 belong to
    // neighbouring volleys.
    for (size_t i = 5; i < g_WormShots.size(); i += 5)
    {
        const float gap = g_WormShots[i].time - g_WormShots[i - 5].time;
        EXPECT_GE(gap, 1.4f - 1e-4f);
        EXPECT_LT(gap, 1.4f + kWormDt + 1e-4f);
    }
    // The machine reuses the same state object, so circle is still the current state and its
    // direction flips back from -1.
    boss->PerformTransition(3);
    EXPECT_EQ(circle->direction, 1.0f) << "the next lap runs counter-clockwise";
}

TEST_F(WormBossTest, TheBossCanDieOnlyWithItsFrontHalfInsideTheRim)
{
    WormBoss_o* boss = MakeBoss();
    m_Entity->Spawn();
    // moved is the segment put at x while the others lie at 1, with -1 for none. Index 14 is the
    // last of the front half, as 30 / 2 checks 0 to 14, and 15 is the first of the back half.
    const struct
    {
        int32_t moved;
        float x;
        int32_t hitPoints;
        bool canDie;
    } rows[] = {
        {-1, 0.0f, 10, true},
        {14, 2.7f, 10, true},
        {14, 2.71f, 10, false},
        {0, 3.0f, 10, false},
        {15, 9.0f, 10, true}, // the back half does not count
        {-1, 0.0f, 0, false},
    };
    for (const auto& row : rows)
    {
        for (int32_t i = 0; i < 30; ++i)
            Place(boss, i, 1.0f);
        if (row.moved >= 0)
            Place(boss, row.moved, row.x);
        m_Entity->hitPoints = row.hitPoints;
        EXPECT_EQ(boss->CanDie(), row.canDie) << row.moved << " " << row.x;
    }
}

TEST_F(WormBossTest, TheDeathExplodesFromTheTailAndSharesThePickupsAmongTheInsideSegments)
{
    // A scoreValue of 10 on 30 segments is worth 300 pickups: 12 inside take 25 each, and with
    // none inside all 30 take 10 each.
    const struct
    {
        int32_t inside;
        int32_t insidePickups, outsidePickups;
    } rows[] = {{12, 25, 0}, {0, 10, 10}};
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    // Without these references and a pickup prefab the segments would explode but drop nothing.
    director->prefabRefs = Add<RootPrefabs_o>(MakeObject("Prefabs"));
    GameObject_o* pickup = MakeObject("Pickup", nullptr, false);
    director->prefabRefs->pickupPrefab = pickup;
    for (const auto& row : rows)
    {
        // Pickups dropped in the first row may still be active in the second, so only the
        // difference is compared.
        const int32_t pickupsBefore = m_Pool->GetActiveCount(pickup);
        WormBoss_o* boss = MakeBoss();
        boss->scoreValue = 10;
        m_Entity->Spawn();
        std::vector<WormSegment_o*> parts;
        for (int32_t i = 0; i < 30; ++i)
        {
            // The two places lie on either side of the 2.16 limit.
            Place(boss, i, i < row.inside ? 2.0f : 2.2f);
            // Kept here because ExplodeSegments sets the list's entries to null.
            parts.push_back(boss->segments->At(i)->GetComponent<WormSegment_o>());
        }
        const float start = DorodEngine::Time_o::get_time();
        // Entered directly, not by killing the entity, so the entity stays active until the
        // state's own timer calls Finish.
        boss->PerformTransition(4);
        EXPECT_EQ(boss->SegmentCount(), 30);
        for (int32_t j = 0; j < 30; ++j)
        {
            EXPECT_EQ(boss->segments->At(j), nullptr) << j;
            EXPECT_TRUE(parts[j]->armed) << j;
            EXPECT_EQ(parts[j]->pickupCount, j < row.inside ? row.insidePickups : row.outsidePickups) << j;
            EXPECT_NEAR(parts[j]->explosionTime - start, 0.15f * static_cast<float>(29 - j), 1e-4f) << j;
        }
        float headGone = -1.0f;
        float finished = -1.0f;
        for (int32_t frame = 0; frame < 32 * 7 && finished < 0.0f; ++frame)
        {
            Frame(kWormDt);
            const float t = DorodEngine::Time_o::get_time() - start;
            EXPECT_EQ(parts[29]->get_gameObject()->get_activeSelf(), false) << "the tail goes at once";
            if (headGone < 0.0f && !parts[0]->get_gameObject()->get_activeSelf())
                headGone = t;
            if (finished < 0.0f && m_Entity->state != kEntityActive)
                finished = t;
        }
        // The head waits 29 gaps of 0.15 s and goes on the first frame at or after that time.
        EXPECT_GE(headGone, 4.35f - 1e-4f);
        EXPECT_LT(headGone, 4.35f + kWormDt);
        EXPECT_GE(finished, 5.5f - 1e-4f);
        EXPECT_LT(finished, 5.5f + kWormDt);
        EXPECT_EQ(m_Pool->GetActiveCount(pickup) - pickupsBefore, 300) << "the score's worth dropped";
    }
}
} // namespace
