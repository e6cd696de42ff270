// The behaviour steps and the shooting steps on a stepped clock, with the
// numbers worked out by hand: the repeater's runs, the tube mover's trip
// from the far end of the span to the viewer, the coordinate step, the
// fade's layer, the timed and phased shooters' shot times, and which
// members of a chain fire a volley.
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/Game/Entity/BehaviourSteps.h"
#include "Managed/Game/Entity/ShootingSteps.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/IWeapon.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct StepTestShot
{
    float time;
    DorodEngine::GameObject_o* owner;
    DorodEngine::GameObject_o* target;
    float value;
};
std::vector<StepTestShot> g_StepShots;
} // namespace

namespace SpaceShooter
{
// A step done after a set number of ticks, counting its begins and ticks.
VO_MANAGED_CLASS(TallyStep, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, ticksToFinish),
    FIELD(Public, int32_t, begins),
    FIELD(Public, int32_t, ticks),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()));
void TallyStep_o::Begin()
{
    ++begins;
    ticks = 0;
}
void TallyStep_o::Tick()
{
    if (++ticks >= ticksToFinish)
        isDone = true;
}

// A gun that records every shot with the game time it came at.
VO_MANAGED_CLASS(StepTestGun, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IWeapon_o),
    METHOD(Public | SpecialName, float, get_LastShotTime, ()),
    METHOD(Public | SpecialName, void, set_LastShotTime, (float value)),
    DOROD_WEAPON_FIRE_METHODS,
    // An entity event: notes the entity's object as a shot of value -1.
    METHOD(Public, void, Note, (GameEntity_o * entity)),
    CPP(bool Record(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target, float value);));
bool StepTestGun_o::Record(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target, float value)
{
    g_StepShots.push_back({DorodEngine::Time_o::get_time(), owner, target, value});
    return true;
}
void StepTestGun_o::Note(GameEntity_o* entity)
{
    Record(entity->get_gameObject(), nullptr, -1.0f);
}
float StepTestGun_o::get_LastShotTime() { return 0.0f; }
void StepTestGun_o::set_LastShotTime(float) {}
bool StepTestGun_o::Fire(DorodEngine::GameObject_o* owner) { return Record(owner, nullptr, 0.0f); }
bool StepTestGun_o::Fire(DorodEngine::GameObject_o* owner, float value) { return Record(owner, nullptr, value); }
bool StepTestGun_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target) { return Record(owner, target, 0.0f); }
bool StepTestGun_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target, float value) { return Record(owner, target, value); }
bool StepTestGun_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::Vector3_v) { return Record(owner, nullptr, 0.0f); }
bool StepTestGun_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::Vector3_v, float value) { return Record(owner, nullptr, value); }
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::TallyStep_o);
VO_DEFINE_TYPE(SpaceShooter::StepTestGun_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

// Frames of 1/16 s keep the clock exact.
constexpr float kSixteenth = 1.0f / 16.0f;

class BehaviourStepsTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        LevelsTest::SetUp();
        g_StepShots.clear();
    }
    void TearDown() override
    {
        g_StepShots.clear();
        LevelsTest::TearDown();
    }
    // A step of type T on a new entity, woken; the entity's object fires
    // through a gun on a child when withGun.
    template <class T> T* StepOnEntity(const char* name, bool withGun = false)
    {
        GameObject_o* go = MakeObject(name, nullptr, false);
        Add<GameEntity_o>(go);
        T* step = Add<T>(go);
        if (withGun)
        {
            GameObject_o* gun = MakeObject("Gun", go);
            Add<StepTestGun_o>(gun);
            SetWeaponObject(step, gun);
        }
        go->SetActive(true);
        return step;
    }
    template <class T> void SetWeaponObject(T* step, GameObject_o* gun)
    {
        if constexpr (requires { step->weaponObject; })
            step->weaponObject = gun;
    }
    // Begins the step, then ticks it once a frame until it is done or the
    // frame limit is reached; the number of frames it took (limit + 1 when
    // never done).
    int32_t RunStep(BasicBehaviour_o* step, int32_t limit, float dt = kSixteenth)
    {
        step->RestartChain();
        for (int32_t frame = 1; frame <= limit; ++frame)
        {
            Frame(dt);
            step->TickChain();
            if (step->get_IsChainDone())
                return frame;
        }
        return limit + 1;
    }
    std::vector<float> ShotTimes(float since) const
    {
        std::vector<float> times;
        for (const StepTestShot& shot : g_StepShots)
            times.push_back(shot.time - since);
        return times;
    }
};

TEST_F(BehaviourStepsTest, ARepeaterOfNoneIsDoneAtOnceAndOfThreeRunsItsGroupThrice)
{
    GameObject_o* go = MakeObject("Repeater");
    TallyStep_o* head = Add<TallyStep_o>(go);
    TallyStep_o* second = Add<TallyStep_o>(go);
    head->ticksToFinish = 1;
    second->ticksToFinish = 2;
    head->nextStep = second;
    StepRepeater_o* repeater = Add<StepRepeater_o>(go);
    repeater->group = head;

    repeater->repeatCount = 0;
    EXPECT_EQ(RunStep(repeater, 10), 1);
    EXPECT_EQ(head->begins, 0) << "a count of 0 never runs the group";

    // The group takes two ticks (its longest step); three runs take six,
    // each restart coming in the tick that ends a run.
    repeater->repeatCount = 3;
    EXPECT_EQ(RunStep(repeater, 20), 6);
    EXPECT_EQ(head->begins, 3);
    EXPECT_EQ(second->begins, 3);
    EXPECT_EQ(second->ticks, 2);
    EXPECT_EQ(repeater->remaining, 0);
    // Without its group a repeater would wait for ever: it logs and ends.
    repeater->group = nullptr;
    LogCapture log;
    EXPECT_EQ(RunStep(repeater, 20), 1);
    EXPECT_TRUE(log.Contains(LogType_Error, "StepRepeater on Repeater: no group; the step ends"));
}

// From the far end of the depth span, 16.964602, at -2 a second the mover
// passes -4 after (16.964602 + 4) / 2 = 10.482301 s: in the 168th frame of
// 1/16 s.
TEST_F(BehaviourStepsTest, ATubeMoverReachesTheViewerInTenAndAHalfSeconds)
{
    TubeMover_o* mover = StepOnEntity<TubeMover_o>("Mover");
    mover->entity->position = TubeCoord_v{90.0f, 2.7f, 16.964602f};
    EXPECT_EQ(RunStep(mover, 200), 168);
    EXPECT_NEAR(mover->entity->position.depth, 16.964602f - 2.0f * 10.5f, 1e-4f);
    EXPECT_EQ(mover->entity->position.angle, 90.0f) << "no turning speed";

    // Going down the tube it is done at 25; standing still, never.
    mover->depthSpeed = 4.0f;
    mover->entity->position.depth = 0.0f;
    EXPECT_EQ(RunStep(mover, 200), 100);
    mover->depthSpeed = 0.0f;
    mover->angleSpeed = 30.0f;
    EXPECT_EQ(RunStep(mover, 100), 101);
}

TEST_F(BehaviourStepsTest, ACoordStepSetsItsChosenAxesAndIgnoresOthers)
{
    SetCoordStep_o* step = StepOnEntity<SetCoordStep_o>("Coords");
    GameEntity_o* entity = step->GetComponent<GameEntity_o>();
    entity->position = TubeCoord_v{10.0f, 2.7f, 5.0f};
    step->settings = vo::Array<CoordSetting_v>::New(3);
    step->settings->At(0) = CoordSetting_v{kCoordAngle, 45.0f};
    step->settings->At(1) = CoordSetting_v{7, 99.0f};
    step->settings->At(2) = CoordSetting_v{kCoordDepth, 3.0f};
    EXPECT_EQ(RunStep(step, 5), 1);
    EXPECT_EQ(entity->position.angle, 45.0f);
    EXPECT_EQ(entity->position.radius, 2.7f);
    EXPECT_EQ(entity->position.depth, 3.0f);

    step->settings = vo::Array<CoordSetting_v>::New(0);
    entity->position = TubeCoord_v{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(RunStep(step, 5), 1);
    EXPECT_EQ(entity->position.angle, 1.0f);
}

TEST_F(BehaviourStepsTest, AFadeDrivesItsLayerAndTakesItAwayWhenDisabled)
{
    SmoothFade_o* fade = StepOnEntity<SmoothFade_o>("Fade");
    fade->duration = 1.0f;
    fade->from = 0.0f;
    fade->to = 1.0f;
    // Start is also the engine's start message: let it run first.
    Frame(kSixteenth);
    fade->RestartChain();
    ASSERT_NE(fade->layer, nullptr);
    EXPECT_EQ(fade->layer->tint.a, 0.0f);
    Frames(8, kSixteenth);
    fade->TickChain();
    EXPECT_NEAR(fade->layer->tint.a, 0.5f, 1e-6f) << "smooth step at 1/2";
    Frames(8, kSixteenth);
    fade->TickChain();
    EXPECT_TRUE(fade->get_IsDone());
    EXPECT_TRUE(fade->layer->neutral) << "ending on 1 leaves no tint";

    // No duration: `to` at the first tick.
    fade->duration = 0.0f;
    fade->to = 0.25f;
    EXPECT_EQ(RunStep(fade, 5), 1);
    EXPECT_NEAR(fade->layer->tint.a, 0.25f, 1e-6f);

    fade->set_enabled(false);
    EXPECT_EQ(fade->layer, nullptr);
    fade->set_enabled(true);
    fade->RestartChain();
    EXPECT_NE(fade->layer, nullptr) << "a later begin adds a layer again";
}

// Prefab data without the entity (or the curve) a step needs: the step
// logs it and ends, and its group moves on.
TEST_F(BehaviourStepsTest, AStepMissingItsEntityLogsTheSetUpErrorAndEnds)
{
    GameObject_o* go = MakeObject("NoEntity");
    TubeMover_o* mover = Add<TubeMover_o>(go);
    SetCoordStep_o* coords = Add<SetCoordStep_o>(go);
    CurveMover_o* curve = Add<CurveMover_o>(go);
    mover->nextStep = coords;
    coords->nextStep = curve;
    LogCapture log;
    EXPECT_EQ(RunStep(mover, 5), 1);
    EXPECT_EQ(log.Count(), 3u) << "one line a step";
    EXPECT_TRUE(log.Contains(LogType_Error, "TubeMover on NoEntity: no GameEntity; the step ends"));

    CurveMover_o* pathless = StepOnEntity<CurveMover_o>("NoCurve");
    EXPECT_EQ(RunStep(pathless, 5), 1);
    EXPECT_TRUE(log.Contains(LogType_Error, "CurveMover on NoCurve: no curve; the step ends"));
}

// A quarter turn over 1 s from the base angle: the entity's own, or its
// object's world angle.
TEST_F(BehaviourStepsTest, ACurveMoverFliesItsPathFromItsBaseAngle)
{
    CurveMover_o* mover = StepOnEntity<CurveMover_o>("Curver");
    auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
    keys->At(0) = DorodEngine::Keyframe_v{0.0f, 0.0f, 0.25f, 0.25f};
    keys->At(1) = DorodEngine::Keyframe_v{1.0f, 0.25f, 0.25f, 0.25f};
    mover->curve = vo::New<CurveUtil_o>();
    mover->curve->duration = 1.0f;
    mover->curve->angleCurve = vo::New<DorodEngine::AnimationCurve_o>(keys);
    // Curves without keys leave their coordinates alone.
    mover->curve->depthCurve = vo::New<DorodEngine::AnimationCurve_o>(vo::Array<DorodEngine::Keyframe_v>::New(0));
    mover->curve->radiusCurve = vo::New<DorodEngine::AnimationCurve_o>(vo::Array<DorodEngine::Keyframe_v>::New(0));
    mover->useEntityAngle = true;
    mover->entity->position = TubeCoord_v{30.0f, 2.7f, 0.0f};
    mover->RestartChain();
    EXPECT_NEAR(mover->entity->position.angle, 30.0f, 1e-4f);
    Frames(8, kSixteenth);
    mover->TickChain();
    EXPECT_NEAR(mover->entity->position.angle, 30.0f + 45.0f, 1e-3f);
    EXPECT_FALSE(mover->get_IsDone());
    Frames(9, kSixteenth);
    mover->TickChain();
    EXPECT_TRUE(mover->get_IsDone());

    mover->useEntityAngle = false;
    mover->get_transform()->set_position(DorodEngine::Vector3_v{0.0f, 2.0f, 0.0f});
    mover->RestartChain();
    EXPECT_NEAR(mover->entity->position.angle, 90.0f, 1e-3f);
}

TEST_F(BehaviourStepsTest, ALeaveStepEndsAtOnceWithOrWithoutAnEntity)
{
    LeaveStep_o* leave = StepOnEntity<LeaveStep_o>("Leaver");
    GameEntity_o* entity = leave->GetComponent<GameEntity_o>();
    StepTestGun_o* notes = Add<StepTestGun_o>(MakeObject("Notes"));
    entity->onLeft = static_cast<EntityEvent_o*>(
        vo::DelegateCreate(EntityEvent_o::vo_Class(), notes, vo::ClassGetMethod(StepTestGun_o::vo_Class(), "Note", 1)));
    EXPECT_EQ(RunStep(leave, 5), 1);
    ASSERT_EQ(g_StepShots.size(), 1u) << "the entity left play";
    EXPECT_EQ(g_StepShots[0].owner, leave->get_gameObject());

    GameObject_o* bare = MakeObject("Bare");
    EXPECT_EQ(RunStep(Add<LeaveStep_o>(bare), 5), 1);
}

// A target is kept for 3 s at most, and none is sought again until 0.2 s
// after the last search.
TEST_F(BehaviourStepsTest, AnAimedShooterKeepsItsTargetThreeSecondsAndSearchesEveryFifth)
{
    UnitRegistry_o* registry = UseRegistry();
    ShooterStep_o* shooter = StepOnEntity<ShooterStep_o>("Aimer", true);
    shooter->aimAtUnit = true;
    shooter->duration = 10.0f;
    shooter->RestartChain();
    Frame(kSixteenth);
    shooter->TickChain();
    EXPECT_EQ(g_StepShots.back().target, nullptr) << "no unit in play";
    GameUnit_o* first = MakeUnit(0, 90.0f);
    Frame(kSixteenth);
    shooter->TickChain();
    EXPECT_EQ(g_StepShots.back().target, nullptr) << "searched 1/16 s ago";
    Frames(3, kSixteenth);
    shooter->TickChain();
    EXPECT_EQ(g_StepShots.back().target, first->get_gameObject()) << "found once 0.2 s have passed";

    // Another unit takes the slot: the first is kept until its 3 s are up.
    GameUnit_o* second = MakeUnit(1, 180.0f);
    registry->SetAt(0, nullptr);
    Frames(40, kSixteenth);
    shooter->TickChain();
    EXPECT_EQ(g_StepShots.back().target, first->get_gameObject());
    Frames(8, kSixteenth);
    shooter->TickChain();
    EXPECT_EQ(g_StepShots.back().target, second->get_gameObject());

    // A target no longer alive as a unit is dropped at once.
    registry->SetAt(0, first);
    Frames(4, kSixteenth);
    second->hitPoints = 0;
    shooter->TickChain();
    EXPECT_EQ(g_StepShots.back().target, first->get_gameObject());
}

// Ticks every 0.1 s in runs of 6, firing the 3rd to 5th: shots at
// 0.3, 0.4, 0.5, then 0.6 s later 0.9, 1.0, 1.1, and 1.5, 1.6, 1.7 within
// the 2 s.
TEST_F(BehaviourStepsTest, ATimedShooterFiresTheMiddleTicksOfEveryRun)
{
    TimedShooter_o* shooter = StepOnEntity<TimedShooter_o>("Timed", true);
    shooter->interval = 0.1f;
    shooter->ticksBefore = 2;
    shooter->ticksFiring = 3;
    shooter->ticksAfter = 1;
    shooter->duration = 2.0f;
    const float start = DorodEngine::Time_o::get_time();
    const int32_t frames = RunStep(shooter, 400, 0.005f);
    EXPECT_NEAR(static_cast<float>(frames) * 0.005f, 2.0f, 0.006f);
    const std::vector<float> expected = {0.3f, 0.4f, 0.5f, 0.9f, 1.0f, 1.1f, 1.5f, 1.6f, 1.7f};
    const std::vector<float> times = ShotTimes(start);
    ASSERT_EQ(times.size(), expected.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 0.02f) << i;
    EXPECT_EQ(g_StepShots[0].owner, shooter->get_gameObject());
    EXPECT_EQ(g_StepShots[0].target, nullptr) << "not aimed";
    EXPECT_FALSE(shooter->timer->get_IsRunning()) << "stopped with the step";
}

// Waiting 1 s, firing 0.5 s, resting 2 s: the firing frames are those after
// 1 s up to 1.5 s, and after 4.5 s up to 5 s.
TEST_F(BehaviourStepsTest, APhasedShooterFiresInItsFiringPhasesOnly)
{
    PhasedShooter_o* shooter = StepOnEntity<PhasedShooter_o>("Phased", true);
    shooter->waitBefore = 1.0f;
    shooter->fireTime = 0.5f;
    shooter->waitAfter = 2.0f;
    shooter->duration = 6.0f;
    const float start = DorodEngine::Time_o::get_time();
    EXPECT_EQ(RunStep(shooter, 200), 96);
    std::vector<float> expected;
    for (float burst : {1.0f, 4.5f})
        for (int32_t k = 1; k <= 8; ++k)
            expected.push_back(burst + static_cast<float>(k) * kSixteenth);
    EXPECT_EQ(ShotTimes(start), expected);
}

TEST_F(BehaviourStepsTest, AShooterWithoutAWeaponStillEndsAfterItsDuration)
{
    ShooterStep_o* shooter = StepOnEntity<ShooterStep_o>("Unarmed");
    shooter->duration = 1.0f;
    EXPECT_EQ(RunStep(shooter, 100), 16);
    EXPECT_TRUE(g_StepShots.empty());

    // Armed, it fires every tick until then.
    ShooterStep_o* armed = StepOnEntity<ShooterStep_o>("Armed", true);
    armed->duration = 0.5f;
    EXPECT_EQ(RunStep(armed, 100), 8);
    EXPECT_EQ(g_StepShots.size(), 8u);
}

// A chain of 7 firing volleys of 3: index starts at (3 - 7) / 2 = -2, so
// members 2, 3 and 4 fire; a volley of 0 (the whole chain) or of 9 fires
// everyone. Outside chain mode the first memberCount members fire.
TEST_F(BehaviourStepsTest, AChainVolleyIsFiredByTheMiddleMembers)
{
    std::vector<CurveVolleyStep_o*> members;
    for (int32_t i = 0; i < 7; ++i)
    {
        members.push_back(StepOnEntity<CurveVolleyStep_o>("Member", true));
        if (i > 0)
            members[0]->entity->AppendToChain(members.back()->entity);
    }
    auto firers = [&] {
        std::vector<int32_t> fired;
        for (const StepTestShot& shot : g_StepShots)
            for (size_t m = 0; m < members.size(); ++m)
                if (shot.owner == members[m]->get_gameObject())
                    fired.push_back(static_cast<int32_t>(m));
        g_StepShots.clear();
        return fired;
    };
    struct Case
    {
        bool chainMode;
        int32_t memberCount;
        std::vector<int32_t> fired;
    };
    const Case cases[] = {
        {true, 3, {2, 3, 4}},
        {true, 0, {0, 1, 2, 3, 4, 5, 6}},
        {true, 9, {0, 1, 2, 3, 4, 5, 6}},
        {true, 6, {0, 1, 2, 3, 4, 5}},
        {false, 3, {0, 1, 2}},
        {false, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.chainMode << " " << c.memberCount);
        for (CurveVolleyStep_o* m : members)
        {
            m->chainMode = c.chainMode;
            m->memberCount = c.memberCount;
        }
        for (CurveVolleyStep_o* m : members)
            m->OnKey(0.75f);
        EXPECT_EQ(firers(), c.fired);
    }
    members[3]->chainMode = false;
    members[3]->memberCount = 7;
    members[3]->OnKey(0.75f);
    ASSERT_EQ(g_StepShots.size(), 1u);
    EXPECT_EQ(g_StepShots[0].value, 0.75f) << "the key's value goes with the shot";
    EXPECT_EQ(CurveVolleyStep_o::FirstVolleyIndex(3, 8), -2) << "truncated toward zero";
}

TEST_F(BehaviourStepsTest, AVolleyFiresAtItsKeysAndEndsAfterTheLast)
{
    CurveVolleyStep_o* volley = StepOnEntity<CurveVolleyStep_o>("Volley", true);
    volley->memberCount = 1;
    volley->timeScale = 2.0f;
    auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
    // Keys at 0.4 s and 0.9 s: due in the frames ending at 7/16 and 15/16.
    keys->At(0) = DorodEngine::Keyframe_v{0.2f, 1.0f};
    keys->At(1) = DorodEngine::Keyframe_v{0.45f, 2.0f};
    volley->schedule = vo::New<DorodEngine::AnimationCurve_o>(keys);
    const float start = DorodEngine::Time_o::get_time();
    EXPECT_EQ(RunStep(volley, 100), 15) << "done with the last key";
    EXPECT_EQ(ShotTimes(start), (std::vector<float>{7.0f / 16.0f, 15.0f / 16.0f}));
    EXPECT_EQ(g_StepShots[1].value, 2.0f);

    volley->schedule = vo::New<DorodEngine::AnimationCurve_o>(vo::Array<DorodEngine::Keyframe_v>::New(0));
    EXPECT_EQ(RunStep(volley, 100), 1) << "no keys: done at the first tick";
}
} // namespace
