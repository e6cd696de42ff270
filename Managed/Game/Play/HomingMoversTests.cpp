// The homing movers: the missile's ramp and life at 1/30 s frames (speed
// 4.99999714 after 30 frames in single precision, the end in frame 61, as
// a float model of the six steps worked by hand gives), half speed, a spawn
// on the target, the release's handler, effect and owner link, a reused
// missile and timed release starting afresh, and the seeker's target kept
// 3 s; the registry's first unit with one slot alive.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Play/HomingMovers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace homingtest
{
// A handler that keeps what it was told.
VO_MANAGED_CLASS(KeptHit, SpaceShooter::HitHandler_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, last),
    FIELD(Public | NonSerialized, int32_t, count),
    METHOD(Public | Virtual, void, Handle, (DorodEngine::GameObject_o * hitObject)));
void KeptHit_o::Handle(DorodEngine::GameObject_o* hitObject)
{
    last = hitObject;
    ++count;
}
} // namespace homingtest
VO_DEFINE_TYPE(homingtest::KeptHit_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

// One thirtieth has no exact binary form, so sums of it land slightly beside whole numbers; the
// frame counts below allow for that.
constexpr float kMissileFrame = 1.0f / 30.0f;

class HomingMoversTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        LevelsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before the director is used.
        if (HasFatalFailure())
            return;
        // Without a configuration the director makes no spawn root.
        SpaceShooter::GameDirector_o* director = SpaceShooter::Singleton<SpaceShooter::GameDirector_o>::get_Instance();
        if (!DorodEngine::Object_o::op_Implicit(director->get_SpawnRoot()))
            director->spawnRoot = MakeObject("Spawned")->get_transform();
    }
    // The PooledObject beside the missile is what OnEnable looks up; without it a finished missile
    // would not be released.
    HomingMissile_o* Missile(Vector3_v target, float percent = 100.0f)
    {
        return Woken<HomingMissile_o, PooledObject_o>("Missile", [&](HomingMissile_o* m) {
            m->targetPoint = target;
            m->timeScalePercent = percent;
        });
    }
    // The frame in which the missile finished (0: not within limit).
    int FramesToFinish(HomingMissile_o* m, int limit)
    {
        // Counts the frames run by this call, not the missile's age, so callers add those already
        // run. The flag can still be read after the release because only the next enable clears
        // it.
        for (int frame = 1; frame <= limit; ++frame)
        {
            Frame(kMissileFrame);
            if (m->finished)
                return frame;
        }
        return 0;
    }
};

TEST_F(HomingMoversTest, TheMissileRampsUpOverItsFirstSecondAndEndsAfterTwo)
{
    // Straight ahead, so no turn bends the path, and far out of reach: 2 units of life at a speed
    // of at most 5 cover less than 10. Only lifetime can end this flight.
    HomingMissile_o* m = Missile(Vector3_v{1000.0f, 0.0f, 0.0f});
    auto* handler = Woken<homingtest::KeptHit_o>("Handler");
    m->hitHandler = handler;
    GameObject_o* missileObject = m->get_gameObject();
    PooledObject_o* pooled = m->pooled;
    Frames(30, kMissileFrame);
    // Compared exactly: reordering the float arithmetic in Move can change the last bits and fail
    // here.
    EXPECT_EQ(m->speed, 4.99999714f);
    EXPECT_NEAR(m->turnRate, 180.0f, 1e-3f);
    // Straight at its target: x is the sum of speed x a over the frames, the
    // speed raised after each step (double model).
    double x = 0.0, speed = 2.0;
    // Adds up (2.0 + 2.1 + ... + 4.9) / 30 = 3.45. Raising the speed before the step instead would
    // give 3.55.
    for (int i = 0; i < 30; ++i)
    {
        x += speed / 30.0;
        speed = std::min(speed + 3.0 / 30.0, 5.0);
    }
    EXPECT_NEAR(m->get_transform()->position().x, x, 1e-3);
    EXPECT_FALSE(m->finished);

    const int rest = FramesToFinish(m, 40);
    EXPECT_EQ(30 + rest, 61) << "its life of 2 ends in frame 61 (sixty thirtieths fall short of 2)";
    // Frame 31 would lift the speed to about 5.1; the cap leaves exactly 5.
    EXPECT_EQ(m->speed, 5.0f);
    EXPECT_NE(pooled->state, kPooledActive) << "released in the same update";
    EXPECT_EQ(handler->count, 1);
    EXPECT_EQ(handler->last, missileObject);
}

TEST_F(HomingMoversTest, HalfTheTimeScaleHalvesTheRatesAndDoublesTheLife)
{
    HomingMissile_o* m = Missile(Vector3_v{1000.0f, 0.0f, 0.0f}, 50.0f);
    // Thirty frames at half scale make 0.5 units, so the speed is 2 + 3 x 0.5 = 3.5.
    Frames(30, kMissileFrame);
    EXPECT_NEAR(m->speed, 3.5f, 1e-4f) << "half way up after one second";
    const int frame = 30 + FramesToFinish(m, 100);
    // A life of 2 takes 120 steps of 1/60, or one more if the rounded sum falls just short.
    EXPECT_GE(frame, 120);
    EXPECT_LE(frame, 121);
}

TEST_F(HomingMoversTest, AMissileOnItsTargetFinishesInItsFirstFrameAndTurnsTowardsAnother)
{
    // The distance is taken after the first step, which leads 2/30 = 0.067 away from the target,
    // still within the arriveDistance of 0.1.
    HomingMissile_o* on = Missile(Vector3_v{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(FramesToFinish(on, 1), 1);

    // A target straight above: at most 60 degrees a second at first.
    HomingMissile_o* turning = Missile(Vector3_v{0.0f, 100.0f, 0.0f});
    Frame(kMissileFrame);
    EXPECT_NEAR(turning->get_transform()->eulerAngles().z, 2.0f, 1e-3f);
}

TEST_F(HomingMoversTest, TheReleaseSpawnsTheEffectWithTheOwnersLink)
{
    GameObject_o* effectPrefab = MakeObject("Blast", nullptr, false);
    Add<PooledObject_o>(effectPrefab);
    GameEntity_o* shooter = AddEntity(MakeObject("Shooter"));
    // A chain of two: the missile's owner is this shot, whose own owner is the shooter. The effect
    // must end up with the shooter, not the shot.
    PooledObject_o* ownerLink = Add<PooledObject_o>(MakeObject("OwnerShot"));
    ownerLink->SetOwner(shooter);

    HomingMissile_o* m = Missile(Vector3_v{3.0f, 0.0f, 0.0f});
    m->effectPrefab = effectPrefab;
    // Starts 0.05 short of the target; one step of 0.067 ends at x 3.017, near enough to finish in
    // the first frame.
    m->get_transform()->set_position(Vector3_v{2.95f, 1.0f, 0.0f});
    m->targetPoint = Vector3_v{3.0f, 1.0f, 0.0f};
    m->pooled->owner = ownerLink;
    Frame(kMissileFrame);
    ASSERT_TRUE(m->finished);
    GameObject_o* blast = GameObject_o::Find(vo::StringNew("Blast(Clone)"));
    ASSERT_NE(blast, nullptr);
    const Vector3_v p = blast->get_transform()->position();
    EXPECT_NEAR(p.x, 2.95f + 2.0f / 30.0f, 1e-4f) << "where the missile ended";
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    EXPECT_EQ(blast->get_transform()->get_parent(), Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot());
    EXPECT_EQ(DorodEngine::GameObject_GetComponentOf<PooledObject_o>(blast)->owner, static_cast<vo::Vo2ZozObject*>(shooter))
        << "the owner's link handed on";
}

TEST_F(HomingMoversTest, AReusedMissileAndTimedReleaseStartAfresh)
{
    GameObject_o* prefab = MakeObject("Missile", nullptr, false);
    Add<PooledObject_o>(prefab);
    auto* handler = Woken<homingtest::KeptHit_o>("Handler");
    // Set on the prefab, so the spawned missile carries it and one handler counts the releases of
    // both lives.
    Add<HomingMissile_o>(prefab)->hitHandler = handler;

    GameObject_o* first = m_Pool->Spawn(prefab);
    ASSERT_NE(first, nullptr);
    HomingMissile_o* m = DorodEngine::GameObject_GetComponentOf<HomingMissile_o>(first);
    m->targetPoint = Vector3_v{0.0f, 0.0f, 0.0f};
    ASSERT_EQ(FramesToFinish(m, 1), 1);
    EXPECT_EQ(handler->count, 1);
    Frame(kMissileFrame); // parked by the pool

    GameObject_o* again = m_Pool->Spawn(prefab);
    // Needed for the checks below: a different object would have fresh values anyway and prove
    // nothing about the reset.
    ASSERT_EQ(again, first) << "the pool hands the same missile out";
    m->targetPoint = Vector3_v{1000.0f, 0.0f, 0.0f};
    EXPECT_FALSE(m->finished);
    // The first life's single frame had left the speed at 2.1 and the life at 1/30.
    EXPECT_EQ(m->speed, 2.0f);
    EXPECT_EQ(m->lifeElapsed, 0.0f);
    // A third of a unit, well within the life of 2; a finished flag left over from the first life
    // would release the missile in the first of these frames.
    Frames(10, kMissileFrame);
    EXPECT_EQ(m->pooled->state, kPooledActive) << "not released at once";
    m->pooled->Release();
    // A count of 1 would mean the callback was not hooked up again, 3 that it was hooked up twice.
    EXPECT_EQ(handler->count, 2) << "listening again for this life's release";

    GameObject_o* timedPrefab = MakeObject("Timed", nullptr, false);
    Add<PooledObject_o>(timedPrefab);
    Add<TimedRelease_o>(timedPrefab)->lifetime = 1.0f;
    GameObject_o* timedObject = m_Pool->Spawn(timedPrefab);
    PooledObject_o* timedPooled = DorodEngine::GameObject_GetComponentOf<PooledObject_o>(timedObject);
    // Forty frames are 1.33 s, past the lifetime of 1.
    Frames(40, kMissileFrame);
    EXPECT_NE(timedPooled->state, kPooledActive);
    ASSERT_EQ(m_Pool->Spawn(timedPrefab), timedObject);
    // Only 0.67 s into this life, but about 2 s after the first one began, so a start time kept
    // from then would already have released it.
    Frames(20, kMissileFrame);
    EXPECT_EQ(timedPooled->state, kPooledActive) << "counted from this life's start";
    // Brings this life to 32 frames or 1.07 s, just past its lifetime.
    Frames(12, kMissileFrame);
    EXPECT_NE(timedPooled->state, kPooledActive);
}

TEST_F(HomingMoversTest, TheSeekerKeepsALiveTargetForThreeSecondsAndReplacesADeadOneAtOnce)
{
    UseRegistry();
    auto* seeker = Woken<TargetSeeker_o>("Seeker", [&](TargetSeeker_o* s) { AddEntity(s->get_gameObject()); });
    Frame(0.1f);
    EXPECT_EQ(seeker->target, nullptr) << "nobody to seek";
    const Vector3_v alone = seeker->get_transform()->position();
    EXPECT_NEAR(alone.y, -0.1f, 1e-5f) << "facing 0: along -90 at 1 a second";

    GameUnit_o* first = MakeUnit(0, 0.0f);
    GameUnit_o* second = MakeUnit(1, 180.0f);
    // Switching off and on runs OnEnable again, so the 3 s are counted from here.
    seeker->get_gameObject()->SetActive(false);
    seeker->get_gameObject()->SetActive(true);
    Frame(0.1f);
    GameUnit_o* kept = seeker->target;
    // Either unit may be picked, so the test goes on with whichever it was.
    ASSERT_TRUE(kept == first || kept == second);
    // With the frame above this makes 2.8 s, and the frame after the loss 2.9 s. The swap below
    // therefore comes from the dead target and not from the end of the 3 s.
    for (int i = 0; i < 27; ++i)
    {
        Frame(0.1f);
        ASSERT_EQ(seeker->target, kept) << i;
    }
    GameUnit_o* other = kept == first ? second : first;
    kept->get_gameObject()->SetActive(false);
    Frame(0.1f);
    EXPECT_EQ(seeker->target, other) << "a dead target is replaced at once";
}

TEST_F(HomingMoversTest, TheRegistrysFirstUnitWithOnlySlotOneAlive)
{
    UnitRegistry_o* registry = UseRegistry();
    GameUnit_o* zero = MakeUnit(0, 0.0f);
    GameUnit_o* one = MakeUnit(1, 90.0f);
    zero->get_gameObject()->SetActive(false);
    // Asked repeatedly, since a pick that varies could hit the live slot once by luck.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(registry->FindFirst(), one) << i;
    one->get_gameObject()->SetActive(false);
    EXPECT_EQ(registry->FindFirst(), nullptr);
}
} // namespace
