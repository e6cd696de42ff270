// The ring movers on a 30-fps stepped clock against values worked out by
// hand: the diver's retarget offsets and bounces, the chord shooter's star,
// the rim shots' paths, and a shot placed by its shooter before its own
// spawn message.
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Enemies/RingMovers.h"
#include "Managed/Game/Entity/EntityData.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rimshottest
{
// Outlives a single test, so a test that reads it sets it to zero first.
int g_RimShotActions = 0;

// Overrides the virtual Run, so the count rises only when the rim shot's call reaches the action's
// own class and not the base.
VO_MANAGED_CLASS(RimShotActionCount, SpaceShooter::EntityAction_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    METHOD(Public | Virtual, void, Run, (DorodEngine::GameObject_o * target)));
void RimShotActionCount_o::Run(DorodEngine::GameObject_o*)
{
    ++g_RimShotActions;
}
} // namespace rimshottest
VO_DEFINE_TYPE(rimshottest::RimShotActionCount_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

constexpr float kMoverFrame = 1.0f / 30.0f;
constexpr float kMoverRad = 0.017453292f;

class RingMoversTest : public gametest::LevelsTest
{
protected:
    // The entity is added before activation because the diver's Awake looks it up. Nothing sends a
    // spawn message here, so Begin comes from Start, and tests run one frame before they read the
    // diver.
    ZigzagDiver_o* MakeDiver(int32_t maxBounces)
    {
        GameObject_o* go = MakeObject("Diver", nullptr, false);
        AddEntity(go);
        ZigzagDiver_o* diver = Add<ZigzagDiver_o>(go);
        diver->maxBounces = maxBounces;
        go->SetActive(true);
        return diver;
    }
    // Position and turn are set while the object is inactive, since the shot works out its target
    // from them when it begins.
    template <class T> T* MakeShot(Vector3_v at, float z)
    {
        GameObject_o* go = MakeObject("Shot", nullptr, false);
        AddEntity(go);
        go->get_transform()->set_position(at);
        go->get_transform()->set_eulerAngles({0.0f, 0.0f, z});
        T* shot = Add<T>(go);
        go->SetActive(true);
        return shot;
    }
};

TEST_F(RingMoversTest, DiverTurnsMostlyAwayFromThePlayerByItsRetargetCount)
{
    UseRegistry();
    MakeUnit(0, 90.0f);
    ZigzagDiver_o* diver = MakeDiver(0);
    Frame(kMoverFrame);
    // The eighth entry repeats the first: count 7 wraps round to 0.
    const float expected[] = {-60.0f, 60.0f, -60.0f, -60.0f, -60.0f, 60.0f, 60.0f, -60.0f};
    // Begin has already retargeted once during the frame above, so the count is put back to 0 to
    // line up with the table.
    diver->retargetCount = 0;
    for (int32_t k = 0; k < 8; ++k)
    {
        // With the diver at 0 and the unit at 90 the side is +1, so the target equals the bare
        // offset.
        diver->entity->position.angle = 0.0f;
        diver->Retarget();
        EXPECT_FLOAT_EQ(diver->targetAngle, expected[k]) << "retarget count " << k;
    }
    // The player on the other side flips every offset.
    diver->entity->position.angle = 180.0f;
    // Count 1 gives +60, but from 180 the unit at 90 lies on the negative side, so the target is
    // 120.
    diver->retargetCount = 1;
    diver->Retarget();
    EXPECT_FLOAT_EQ(diver->targetAngle, 180.0f - 60.0f);
}

TEST_F(RingMoversTest, DiverBouncesAsOftenAsAllowedAndOnlyInItsRetargetBeat)
{
    // Zero bounces covers the diver that never turns back, two the one that goes in and out before
    // leaving.
    for (const int32_t bounces : {0, 2})
    {
        ZigzagDiver_o* diver = MakeDiver(bounces);
        Frame(kMoverFrame);
        // The first frame is spent turning towards the target angle, and depth waits until that
        // turn is done, so it still has its starting value.
        EXPECT_FLOAT_EQ(diver->entity->position.depth, 25.446903f);
        int32_t turnsAtRim = 0;
        float previous = diver->direction;
        float deepestAfterRim = 0.0f;
        for (int32_t frame = 0; frame < 30 * 90; ++frame)
        {
            Frame(kMoverFrame);
            // The diver changes depth before it tests for a turn, so the depth read after the
            // frame is the very one it turned at.
            if (diver->direction > 0.0f && previous < 0.0f)
            {
                ++turnsAtRim;
                EXPECT_LE(diver->entity->position.depth, 0.0f);
            }
            if (diver->direction < 0.0f && previous > 0.0f)
            {
                EXPECT_GE(diver->entity->position.depth, 3.3929203f);
            }
            previous = diver->direction;
            deepestAfterRim = std::min(deepestAfterRim, diver->entity->position.depth);
        }
        EXPECT_EQ(turnsAtRim, bounces);
        EXPECT_EQ(diver->bounceCount, bounces);
        // Once the bounces are used up the direction stays negative, and the depth goes on falling
        // far below 0.
        EXPECT_LT(deepestAfterRim, -10.0f) << bounces << ": it flies on out of the tube";
        // Switched off so that the first diver does not keep running during the second pass.
        diver->get_gameObject()->SetActive(false);
    }
}

TEST_F(RingMoversTest, ChordShooterDrawsANinePointedStarAndShootsEveryHalfSecond)
{
    ChordShooter_o* shooter = Woken<ChordShooter_o>("Chords");
    Frame(kMoverFrame);
    EXPECT_NEAR(shooter->startPoint.x, 2.7f * std::cos(170.0f * kMoverRad), 1e-4f);
    EXPECT_NEAR(shooter->startPoint.y, 2.7f * std::sin(170.0f * kMoverRad), 1e-4f);
    EXPECT_NEAR(shooter->endPoint.x, 2.7f * std::cos(10.0f * kMoverRad), 1e-4f);
    EXPECT_NEAR(shooter->endPoint.y, 2.7f * std::sin(10.0f * kMoverRad), 1e-4f);
    int32_t chords = 0;
    float centre = shooter->centreAngle;
    // Nine chords take about 48 s, so the limit of 60 s only ends the loop if the shooter gets
    // stuck.
    for (int32_t frame = 0; frame < 30 * 60 && chords < 9; ++frame)
    {
        Frame(kMoverFrame);
        if (shooter->centreAngle != centre)
        {
            ++chords;
            centre = shooter->centreAngle;
            // At 1 unit/s the time elapsed equals the length travelled, and a chord across 160
            // degrees measures 2 x 2.7 x sin 80, about 5.32.
            EXPECT_NEAR(frame * kMoverFrame, chords * 2.0f * 2.7f * std::sin(80.0f * kMoverRad), 0.1f) << chords;
        }
    }
    ASSERT_EQ(chords, 9);
    // Nine steps of -160 take the centre from 90 to -1350 and the start to -1270, which is 170
    // less four full turns; atan2 gives it back as 170.
    const float start = std::atan2(shooter->startPoint.y, shooter->startPoint.x) / kMoverRad;
    EXPECT_NEAR(start, 170.0f, 1e-2f) << "four turns later";
}

TEST_F(RingMoversTest, RimShotsFlyToTheFarSideOfTheRimThenLeave)
{
    struct Case
    {
        Vector3_v from;
        Vector3_v end;
    };
    // In turn: from the axis out to the rim; a miss with m = 1, which ends 10 units on at x = 9; a
    // miss already at its nearest point, where m = 0 leaves it in place; and a start on the rim
    // itself, which goes to the opposite side and not to the crossing it stands on.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {2.7f, 0.0f, 0.0f}},
        {{-1.0f, 3.0f, 0.0f}, {9.0f, 3.0f, 0.0f}},
        {{0.0f, 3.0f, 0.0f}, {0.0f, 3.0f, 0.0f}},
        {{-2.7f, 0.0f, 0.0f}, {2.7f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        const Vector3_v end = RimShot_o::PathEnd(c.from, 0.0f);
        EXPECT_NEAR(end.x, c.end.x, 1e-5f) << c.from.x << "," << c.from.y;
        EXPECT_NEAR(end.y, c.end.y, 1e-5f) << c.from.x << "," << c.from.y;
    }
    // Facing +y from (1, -2): m = 2, t = 1, the far crossing at y = sqrt(2.7^2 - 1).
    EXPECT_NEAR(RimShot_o::PathEnd({1.0f, -2.0f, 0.0f}, 90.0f).y, std::sqrt(2.7f * 2.7f - 1.0f), 1e-5f);

    RimShot_o* shot = MakeShot<RimShot_o>({0.0f, 0.0f, 0.0f}, 0.0f);
    rimshottest::g_RimShotActions = 0;
    // The action is in place before the entity spawns, so it is there whenever the shot comes to
    // leave.
    shot->entity->entityData->deathAction =
        DorodEngine::ScriptableObject_CreateInstanceOf<rimshottest::RimShotActionCount_o>();
    shot->entity->Spawn();
    // 2.7 units at 2 units/s take 40.5 frames: after 40 the shot is at about 2.67, and the 41st
    // brings it exactly onto the rim.
    Frames(40, kMoverFrame);
    EXPECT_LT(shot->get_transform()->position().x, 2.7f) << "1.33 s: not there yet";
    Frame(kMoverFrame);
    EXPECT_FLOAT_EQ(shot->get_transform()->position().x, 2.7f);
    // The arrival frame already counts towards the linger time, so 29 of its 30 frames are used
    // here; the next three cover the last one and any rounding.
    Frames(28, kMoverFrame);
    EXPECT_EQ(shot->entity->state, kEntityActive) << "lingering";
    Frames(3, kMoverFrame);
    EXPECT_GE(shot->entity->state, kEntityFinished) << "left after about a second";
    EXPECT_EQ(rimshottest::g_RimShotActions, 1) << "its death action as it leaves";

    // Heading along x from (0, 3) the ray misses the rim with m = 0, so the target is the starting
    // point and the shot must not drift.
    RimShotTwin_o* still = MakeShot<RimShotTwin_o>({0.0f, 3.0f, 0.0f}, 0.0f);
    Frames(3, kMoverFrame);
    EXPECT_FLOAT_EQ(still->get_transform()->position().x, 0.0f);
}

TEST_F(RingMoversTest, AShooterPlacesItsShotBeforeTheShotWorksOutItsPath)
{
    GameObject_o* shotPrefab = MakeObject("Rim Shot", nullptr, false);
    AddEntity(shotPrefab);
    Add<RimShot_o>(shotPrefab);
    GameObject_o* parent = MakeObject("Wave");
    GameObject_o* go = MakeObject("Tracker", parent, false);
    TrackingShooter_o* shooter = Add<TrackingShooter_o>(go);
    shooter->shotPrefab = shotPrefab;
    GameObject_o* muzzle = MakeObject("Muzzle", go);
    muzzle->get_transform()->set_eulerAngles({0.0f, 0.0f, 180.0f});
    shooter->muzzle = muzzle;
    go->SetActive(true);
    // No unit: it keeps its place at 170 degrees and still shoots every 0.5 s.
    Frames(31, kMoverFrame);
    EXPECT_NEAR(go->get_transform()->position().x, 2.7f * std::cos(170.0f * kMoverRad), 1e-4f);
    EXPECT_EQ(m_Pool->GetActiveCount(shotPrefab), 2);
    // The muzzle faces 180 degrees, so its shots head along 270: from the
    // rim at 170 degrees straight down to the far crossing at y = -y0.
    const Vector3_v at = go->get_transform()->position();
    // Taking a shot and giving it straight back makes it the one the next Shoot is expected to
    // reuse, so the test holds a pointer to it. Its first life began at another pose, so the
    // checks also show that the target is worked out anew.
    GameObject_o* shot = m_Pool->Spawn(shotPrefab);
    m_Pool->Despawn(shot);
    shooter->Shoot();
    auto* rim = DorodEngine::GameObject_GetComponentOf<RimShot_o>(shot);
    // The shot hangs under the shooter's parent, not under the shooter.
    EXPECT_EQ(shot->get_transform()->get_parent(), parent->get_transform());
    EXPECT_NEAR(rim->targetPoint.x, at.x, 1e-4f);
    EXPECT_NEAR(rim->targetPoint.y, -at.y, 1e-4f);
}

TEST_F(RingMoversTest, StarWandererTurnsTowardsItsAimAndMovesItOn)
{
    StarWanderer_o* wanderer = Woken<StarWanderer_o>("Wanderer");
    // After the first aim is reached the next lies about 5 units away, too far for the rest of the
    // 5 s, so the aim has moved on exactly once.
    Frames(30 * 5, kMoverFrame);
    // From the axis facing +x at 1 unit/s it comes within 0.5 of (2.7, 0)
    // after about 2.2 s and aims 170 degrees on.
    EXPECT_FLOAT_EQ(wanderer->aimAngle, 170.0f);
    EXPECT_NEAR(wanderer->aimPoint.x, 2.7f * std::cos(170.0f * kMoverRad), 1e-4f);
}
TEST_F(RingMoversTest, TrackingShooterHeadsForTheUnitsPlaceAheadAndTurnsToWhereItIs)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 90.0f);
    TrackingShooter_o* shooter = Woken<TrackingShooter_o>("Tracker");
    Frame(kMoverFrame);
    // Off its layer: it keeps its place.
    const Vector3_v start = shooter->get_transform()->position();
    Frame(kMoverFrame);
    EXPECT_EQ(shooter->get_transform()->position(), start);
    // The unit counts as active on its layer when it has a body and that body's layer is its
    // normal one.
    unit->body = MakeObject("Body", unit->get_gameObject());
    unit->normalLayer = unit->body->get_layer();
    ASSERT_TRUE(unit->get_IsActiveOnLayer());
    // Read before the frame, since the shooter steers by the place ahead as it stands during that
    // frame: one step of 3 / 30 should bring it 0.1 closer.
    const Vector3_v ahead = unit->DirectionAt(1.5f);
    const float before = Vector3_v::Distance(start, ahead);
    Frame(kMoverFrame);
    const Vector3_v at = shooter->get_transform()->position();
    EXPECT_NEAR(before - Vector3_v::Distance(at, ahead), 3.0f * kMoverFrame, 1e-4f) << "3 units a second";
    // Its z turn eases from 0 towards the unit's present place (up and to
    // the right, about 40 degrees, plus 90 for the upright sprite).
    EXPECT_GT(DorodEngine::Mathf_v::DeltaAngle(0.0f, shooter->get_transform()->localEulerAngles().z), 0.0f);
}
} // namespace
