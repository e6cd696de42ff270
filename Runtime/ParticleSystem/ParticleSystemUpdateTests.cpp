// Playback, the simulation step, emitter spaces, bounds, warm-up and the
// procedural batches of ParticleSystem.
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Modules/Physics2D/IPhysics2D.h"
#include "Modules/Wind/SpeedTreeWind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The hook installed by SetUp is a plain function pointer and can carry no fixture, so its
// findings land in these two globals. SetUp empties both, and a test that plays or adds particles
// before the call it measures empties the one it reads again.
std::vector<float> g_RegularSteps;
std::vector<int> g_Places;

// Runs inside the simulation step, once per place in the module chain. Place 2 is reached once in
// a step, so keeping dt there gives g_RegularSteps one entry per regular step, while g_Places gets
// an entry for every place. Recording dt at several places would count a step's time several times
// over.
void RecordSteps(int place, bool regular, float dt)
{
    g_Places.push_back(place);
    if (place == 2 && regular)
        g_RegularSteps.push_back(dt);
}

// Gives each test its own TimeManager with known values, the recording hook and a list of the
// objects it made, and takes all of it back in TearDown. Time manager slot, hook and world-playing
// flag are global, so a test that changes one relies on this fixture to reset it.
class ParticleSystemUpdateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        m_SavedTime = GetGameManager(kTimeManager);
        m_Time = static_cast<TimeManager*>(
            Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Time, nullptr);
        SetGameManager(kTimeManager, m_Time);
        // The frame maximum (0.03) and the fixed step (0.02) differ on purpose: the recorded step
        // lengths then tell which of the two a simulation used. Tests that need whole steps of
        // another length override them before they simulate.
        m_Time->SetMaximumParticleTimestep(0.03f);
        m_Time->SetFixedDeltaTime(0.02f);
        m_Time->SetCurTime(0.0);
        g_RegularSteps.clear();
        g_Places.clear();
        ParticleSystem::SetModuleOrderHook(&RecordSteps);
    }
    void TearDown() override
    {
        // The hook is static state of ParticleSystem and would outlive the fixture. Taking it off
        // first also keeps the destruction below out of the recordings.
        ParticleSystem::SetModuleOrderHook(nullptr);
        // Reset here as well as in the tests, because a failed ASSERT leaves a test body early
        // with the world still playing.
        SetIsWorldPlaying(false);
        // Newest first: a system made under an earlier object goes before
        // its parent, which would otherwise take it along.
        for (auto go = m_Objects.rbegin(); go != m_Objects.rend(); ++go)
            DestroyObjectHighLevel(*go);
        // The objects are gone by now, so they saw the test's time manager to their end. The saved
        // one must be back in its slot before m_Time is destroyed, or the slot would point at a
        // dead object.
        SetGameManager(kTimeManager, m_SavedTime);
        DestroySingleObject(m_Time);
    }

    // Creates a system on its own game object, which m_Objects hands to TearDown; the returned
    // reference lasts until then. Emission keeps its default state, so a test that wants no
    // newborns has to switch it off itself.
    ParticleSystem& MakeSystem(Transform* parent = nullptr)
    {
        // The component names are a variable argument list that ends at the nullptr.
        GameObject& go = CreateGameObject("particles", "Transform", "ParticleSystem", nullptr);
        m_Objects.push_back(&go);
        if (parent != nullptr)
            go.QueryComponent<Transform>()->SetParentLink(parent);
        ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
        ParticleSystemMainSettings& settings = system.GetMainSettings();
        // The fixed seed counts once the automatic one is off; with both lines the random values
        // repeat from run to run and from system to system.
        settings.autoRandomSeed = false;
        settings.randomSeed = 1234;
        // The step's tests follow particles born at the emitter along its z
        // axis: no emission shape.
        system.GetModules().shape.enabled = false;
        return system;
    }
    Transform& MakeTransform()
    {
        GameObject& go = CreateGameObject("node", "Transform", nullptr);
        m_Objects.push_back(&go);
        return *go.QueryComponent<Transform>();
    }
    // One particle that outlives every test, so that each step runs the
    // module chain.
    static void AddLongLivedParticle(ParticleSystem& system)
    {
        // Zero initialisation leaves position and velocity at 0, so the particle rests at the
        // origin unless a test writes to it.
        ParticleSystemParticleRecord record{};
        record.startLifetime = 100000.0f;
        record.remainingLifetime = 100000.0f;
        record.startSize[0] = record.startSize[1] = record.startSize[2] = 1.0f;
        // The arguments are the array, its length and the number to take. The call replaces the
        // particles the system had and sets proceduralBlocked, so the system is simulated in steps
        // and not by the closed form.
        system.SetParticlesForScripts(&record, 1, 1);
    }
    // Adds in double: a run of 5 s in steps of 0.02 has about 250 entries, whose rounding errors
    // would pile up in a float sum.
    static float Sum(const std::vector<float>& v)
    {
        double s = 0;
        for (float x : v)
            s += x;
        return static_cast<float>(s);
    }

    TimeManager* m_Time = nullptr;
    GameManager* m_SavedTime = nullptr;
    std::vector<GameObject*> m_Objects;
};

// ---- The step --------------------------------------------------------------------------

TEST_F(ParticleSystemUpdateTest, StepsDivideTheTimeByTheirLengthAndTheBacklog)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        float t;
        float speed;
        float length;
        float bigStep;   // the backlog's step
        int bigSteps;    // how many of them come first
        float smallStep; // the steps after the backlog
        float smallTime; // their total
    };
    // Traced: 0.1 s with a maximum of 0.03 needs four steps, so 0.025 each. Of a 12 s backlog the
    // last 5 s run at the fixed step and the 7 s before them in steps of 1, or of 0.5 when the
    // length is 0.5, giving 7 or 14. Of a 7 s backlog the 2 s beyond the border run as 10 steps of
    // 0.2.
    const Case cases[] = {
        {"frame of 0.1 with a 0.03 maximum", 0, 0.1f, 1.0f, 5.0f, 0.0f, 0, 0.025f, 0.1f},
        {"12 s backlog, fixed step", kStepUseFixedTimeStep, 12.0f, 1.0f, 100.0f, 1.0f, 7, 0.02f, 5.0f},
        {"12 s backlog, length 0.5", kStepUseFixedTimeStep, 12.0f, 1.0f, 0.5f, 0.5f, 14, 0.02f, 5.0f},
        {"7 s backlog", kStepUseFixedTimeStep, 7.0f, 1.0f, 100.0f, 0.2f, 10, 0.02f, 5.0f},
        {"speed 0", 0, 1.0f, 0.0f, 5.0f, 0.0f, 0, 0.0f, 0.0f},
        {"negative speed", 0, 1.0f, -1.0f, 5.0f, 0.0f, 0, 0.0f, 0.0f},
        {"step under 0.00001", 0, 0.000005f, 1.0f, 5.0f, 0.0f, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& system = MakeSystem();
        system.GetMainSettings().lengthInSec = c.length;
        system.GetMainSettings().simulationSpeed = c.speed;
        // With emission off, the particle added below is the single one, so the large steps of the
        // backlog create nothing that could slow or alter the run.
        system.GetModules().emission.enabled = false;
        system.Play(false);
        AddLongLivedParticle(system);
        // Drops whatever was recorded since the last case, so that the list holds just the steps
        // of the Simulate call below.
        g_RegularSteps.clear();
        system.Simulate(c.flags, c.t);
        // The backlog's steps come first; float rounding at the 5 s border
        // may add one.
        size_t big = 0;
        // Exact comparison works because the big steps are used at their nominal length, not
        // computed by division. The guard on bigSteps leaves cases without a backlog at big = 0,
        // so all their steps are judged as small ones.
        while (c.bigSteps > 0 && big < g_RegularSteps.size() && g_RegularSteps[big] == c.bigStep)
            ++big;
        EXPECT_GE(big, static_cast<size_t>(c.bigSteps));
        EXPECT_LE(big, static_cast<size_t>(c.bigSteps) + 1);
        std::vector<float> rest(g_RegularSteps.begin() + big, g_RegularSteps.end());
        for (float s : rest)
            EXPECT_NEAR(s, c.smallStep, 1e-6f);
        // The tolerance includes one small step, since time shorter than a fixed step can be left
        // over unsimulated. A negative speed is expected to act as 0, hence the max.
        EXPECT_NEAR(Sum(rest) + big * c.bigStep, c.t * std::max(c.speed, 0.0f), c.smallStep + 1e-4f);
        // Steps of length 0 would also add up to nothing, so the sum above cannot show that no
        // step ran. The empty list does.
        if (c.smallTime == 0.0f)
        {
            EXPECT_TRUE(rest.empty());
        }
    }
}

// With steps of 0.4 the delay goes 1.0, 0.6, 0.2 and then 0 within the third step. The 0.2 s left
// of that step are not handed to the cycle: its time stays 0 and nothing is emitted.
TEST_F(ParticleSystemUpdateTest, TheStartDelayRunsOutInTheThirdStepWhoseIntervalStaysEmpty)
{
    ParticleSystem& system = MakeSystem();
    m_Time->SetMaximumParticleTimestep(0.4f);
    system.GetMainSettings().startDelay.SetScalar(1.0f);
    system.GetModules().emission.rateOverTime.SetScalar(100.0f);
    // Far longer than the 1.6 s simulated, so the particle count equals the number emitted.
    system.GetModules().initial.startLifetime.SetScalar(100.0f);
    system.Play(false);
    EXPECT_FLOAT_EQ(system.GetState().startDelayRemaining, 1.0f);
    system.Simulate(0, 1.2f); // three steps of 0.4
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_FLOAT_EQ(system.GetState().cycleTime, 0.0f);
    EXPECT_FLOAT_EQ(system.GetState().startDelayRemaining, 0.0f);
    system.Simulate(0, 0.4f); // the fourth: the cycle and the emission start
    EXPECT_NEAR(system.GetState().cycleTime, 0.4f, 1e-6f);
    // 100 per second over the one step of 0.4 s gives 40. Had the rest of the third step counted,
    // there would be more.
    EXPECT_EQ(system.GetParticleCount(), 40u);
}

TEST_F(ParticleSystemUpdateTest, ADelayedSphereBurstFliesOutAtItsSpeedsAndEndsWithItsLastParticle)
{
    // The sample's explosion: one burst of 40 from a sphere of 0.2 after a
    // delay of 1.5 s, speeds 2 to 5, lifetimes 0.7 to 1.1 s, not looping.
    ParticleSystem& system = MakeSystem();
    // The steps of 0.05 put 1.45 s just before the end of the 1.5 s delay, and the next 0.25 s
    // carry the system over it with time left for the burst to fly.
    m_Time->SetMaximumParticleTimestep(0.05f);
    ParticleSystemMainSettings& settings = system.GetMainSettings();
    settings.looping = false;
    settings.lengthInSec = 1.0f;
    settings.startDelay.SetScalar(1.5f);
    ParticleSystemModules& m = system.GetModules();
    m.shape.enabled = true;
    m.shape.type = kShapeSphere;
    m.shape.radius.value = 0.2f;
    // Reset sets the mode and the upper constant; the lower one is set separately through
    // minScalar. The lifetime below follows the same pattern.
    m.initial.startSpeed.Reset(kMMCTwoConstants, 5.0f);
    m.initial.startSpeed.minScalar = 2.0f;
    m.initial.startLifetime.Reset(kMMCTwoConstants, 1.1f);
    m.initial.startLifetime.minScalar = 0.7f;
    m.emission.rateOverTime.SetScalar(0.0f);
    // The count has to be set before m_Bursts is indexed, as it makes the entry the next lines
    // write.
    m.emission.SetBurstCount(1);
    m.emission.m_Bursts[0].time = 0.0f;
    m.emission.m_Bursts[0].countCurve.SetScalar(40.0f);
    system.Play(false);
    system.Simulate(0, 1.45f);
    EXPECT_EQ(system.GetParticleCount(), 0u) << "still delayed";
    system.Simulate(0, 0.25f);
    const ParticleSystemParticles& ps = system.GetParticles();
    ASSERT_EQ(ps.count(), 40u);
    float nearest = 100.0f, farthest = 0.0f;
    for (size_t i = 0; i < ps.count(); ++i)
    {
        const Vector3f p(ps.position[0][i], ps.position[1][i], ps.position[2][i]);
        const Vector3f v(ps.velocity[0][i], ps.velocity[1][i], ps.velocity[2][i]);
        const float speed = std::sqrt(Dot(v, v));
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 5.0f + 1e-4f);
        // Outward from the centre: along the velocity, past its start.
        const float distance = std::sqrt(Dot(p, p));
        // The sphere is centred on the origin, so a positive dot product of position and velocity
        // means the particle moves away from the centre.
        EXPECT_GT(Dot(p, v), 0.0f);
        nearest = std::min(nearest, distance);
        farthest = std::max(farthest, distance);
    }
    // Born at the end of the step that ran the delay out, then flown for up
    // to 0.25 s.
    EXPECT_LE(farthest, 0.2f + 5.0f * 0.25f + 1e-3f);
    // One common speed and start would put the particles at the same distance. A spread shows that
    // the speeds really vary between the two constants.
    EXPECT_GT(farthest, nearest);
    // This brings the total to 2.9 s. The cycle of 1 s began after the delay and ends near 2.5 s,
    // and the longest life of 1.1 s ends near 2.6 s, so both conditions for the end of playback
    // are met.
    system.Simulate(0, 1.2f);
    EXPECT_TRUE(system.GetState().stopEmitting) << "past its length of 1 s";
    EXPECT_EQ(system.GetParticleCount(), 0u);
    SetIsWorldPlaying(true);
    system.EndPlaybackIfFinished();
    EXPECT_EQ(system.GetState().playState, kPlayStateStopped);
}

TEST_F(ParticleSystemUpdateTest, BurstParticlesAreBornAtTheStepEndAndRateParticlesAgedByTheirShare)
{
    ParticleSystem& system = MakeSystem();
    // The whole second has to be one step. With shorter steps the burst, born at the end of the
    // first, would have aged through the remaining ones and no longer show an age of 0.
    m_Time->SetMaximumParticleTimestep(1.0f);
    ParticleSystemModules& m = system.GetModules();
    m.initial.startLifetime.SetScalar(10.0f);
    m.initial.startSpeed.SetScalar(0.0f);
    m.emission.rateOverTime.SetScalar(10.0f);
    m.emission.SetBurstCount(1);
    m.emission.m_Bursts[0].time = 0.0f;
    m.emission.m_Bursts[0].countCurve.SetScalar(5.0f);
    system.Play(false);
    system.Simulate(0, 1.0f);
    const ParticleSystemParticles& ps = system.GetParticles();
    // 10 per second for one second and the burst of 5.
    ASSERT_EQ(ps.count(), 15u);
    std::vector<float> ages;
    // agePercent runs from 0 to 100 over the lifetime, so with a life of 10 s one percent is 0.1
    // s.
    for (size_t i = 0; i < ps.count(); ++i)
        ages.push_back(ps.agePercent[i] / 100.0f * 10.0f); // seconds
    // Sorted because the check is about the set of ages, not about where burst and rate particles
    // are stored.
    std::sort(ages.begin(), ages.end());
    // Five bursts and the youngest rate particle at 0, the others 0.1 apart.
    const float expected[15] = {0, 0, 0, 0, 0, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    for (int i = 0; i < 15; ++i)
        EXPECT_NEAR(ages[i], expected[i], 1e-4f) << i;
}

TEST_F(ParticleSystemUpdateTest, TheModuleChainRunsInItsFixedOrder)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemModules& m = system.GetModules();
    // A disabled module would leave a gap in the recorded places, so the optional ones are
    // switched on before the run.
    for (ParticleSystemModule* module :
         std::initializer_list<ParticleSystemModule*>{&m.shape, &m.rotation, &m.velocity, &m.noise, &m.inheritVelocity,
                                                      &m.force, &m.externalForces, &m.clampVelocity,
                                                      &m.rotationBySpeed, &m.customData})
        module->enabled = true;
    m.emission.enabled = false;
    system.Play(false);
    AddLongLivedParticle(system);
    g_Places.clear();
    // 0.02 lies under the maximum of 0.03, so exactly one step runs and each place appears once. A
    // longer time would repeat the sequence.
    system.Simulate(0, 0.02f);
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(g_Places, expected);
}

// ---- Physics as the oracle -------------------------------------------------------------

TEST_F(ParticleSystemUpdateTest, ProceduralBatchesFollowTheClosedFormOfConstantSpeedUnderGravity)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemModules& m = system.GetModules();
    m.initial.startLifetime.SetScalar(10.0f);
    m.initial.startSpeed.SetScalar(3.0f);
    m.initial.gravityModifier.SetScalar(1.0f);
    system.Play(false);
    ParticleSystemRuntimeState& st = system.GetState();
    // Interval and accumulator are written by hand in place of an emission step, so the spacing of
    // the batch is known: ten particles 0.01 s apart.
    st.emission.interval = 0.01f;
    st.emission.accumulator = 0.0f;
    system.RecordProceduralBatch(10, 10, 0.0f, 1.0f);
    ASSERT_EQ(st.proceduralBatches.size(), 1u);
    // Setting the batch's age moves all its particles on together. The youngest is then 0.5 s old
    // and the oldest 0.59 s, well within the life of 10 s, so materializing must yield all ten.
    st.proceduralBatches[0].age = 0.5f;
    system.MaterializeProceduralBatches();
    const ParticleSystemParticles& ps = system.GetParticles();
    ASSERT_EQ(ps.count(), 10u);
    std::vector<float> ages;
    for (size_t i = 0; i < ps.count(); ++i)
    {
        // The share of life divided by the inverse lifetime is the age in seconds: 5 percent with
        // an inverse of 0.1 is 0.5 s. Checking each particle against its own age makes the test
        // independent of the storage order.
        const float a = ps.agePercent[i] / 100.0f / ps.invStartLifetime[i];
        ages.push_back(a);
        // Along the emitter's z at 3 m/s, falling at 9.81 m/s².
        EXPECT_NEAR(ps.position[0][i], 0.0f, 1e-5f);
        // For an age of 0.5 s this is -1.22625 m, next to 1.5 m along z. The tolerance of 1e-5
        // leaves no room for the error of a stepped integration.
        EXPECT_NEAR(ps.position[1][i], -0.5f * 9.81f * a * a, 1e-5f);
        EXPECT_NEAR(ps.position[2][i], 3.0f * a, 1e-5f);
        EXPECT_NEAR(ps.velocity[1][i], -9.81f * a, 1e-5f);
    }
    std::sort(ages.begin(), ages.end());
    // The sorted ages rise by one interval per particle, which ties the batch's age to the
    // youngest and not to the middle or the oldest.
    for (int k = 0; k < 10; ++k)
        EXPECT_NEAR(ages[k], 0.5f + 0.01f * k, 1e-5f);
}

TEST_F(ParticleSystemUpdateTest, ProceduralBatchesCarryTheVelocityForceAndRotationModulesInClosedForm)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemModules& m = system.GetModules();
    m.initial.startLifetime.SetScalar(4.0f);
    m.initial.startSpeed.SetScalar(3.0f);
    m.velocity.enabled = true;
    m.velocity.x.SetScalar(2.0f);
    m.force.enabled = true;
    m.force.y.SetScalar(-6.0f);
    m.rotation.enabled = true;
    m.rotation.curve.SetScalar(1.5f);
    m.initial.randomizeRotationDirection = 0.0f;
    system.Play(false);
    ParticleSystemRuntimeState& st = system.GetState();
    st.emission.interval = 0.1f;
    st.emission.accumulator = 0.0f;
    system.RecordProceduralBatch(8, 8, 0.0f, 1.0f);
    ASSERT_EQ(st.proceduralBatches.size(), 1u);
    // With the interval of 0.1 the ages run from 1.0 to 1.7 s, all under the lifetime of 4 s.
    st.proceduralBatches[0].age = 1.0f;
    system.MaterializeProceduralBatches();
    const ParticleSystemParticles& ps = system.GetParticles();
    ASSERT_EQ(ps.count(), 8u);
    for (size_t i = 0; i < ps.count(); ++i)
    {
        const float a = ps.agePercent[i] / 100.0f / ps.invStartLifetime[i];
        // At an age of 1 s the particle is at (2, -3, 3): 2 m/s from the velocity module, half of
        // the force of -6 times the age squared, and the start speed of 3 along z.
        EXPECT_NEAR(ps.position[0][i], 2.0f * a, 1e-5f);
        EXPECT_NEAR(ps.position[1][i], -3.0f * a * a, 1e-5f);
        EXPECT_NEAR(ps.position[2][i], 3.0f * a, 1e-5f);
        // The force does change the stored velocity, by -6 per second, and so has to appear here
        // as well as in the position.
        EXPECT_NEAR(ps.velocity[1][i], -6.0f * a, 1e-5f);
        // Threshold 0: every particle turns the positive way, from a start
        // rotation of 0.
        EXPECT_NEAR(ps.rotation[2][i], 1.5f * a, 1e-5f);
    }
}

TEST_F(ParticleSystemUpdateTest, TheClosedFormBoundsAddTheVelocityAndForceBoxes)
{
    // A local system turned 90° about z; the velocity module in world space:
    // its box passes through worldToLocal, the force's (local) does not.
    ParticleSystem& system = MakeSystem();
    system.GetGameObject().QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f));
    ParticleSystemModules& m = system.GetModules();
    m.initial.startLifetime.SetScalar(2.0f);
    m.initial.startSpeed.SetScalar(0.0f);
    // Zero size and zero start speed leave the two modules as the sole sources of extent, so the
    // box below is theirs and nothing else's.
    m.initial.startSize.SetScalar(0.0f);
    m.velocity.enabled = true;
    m.velocity.inWorldSpace = true;
    m.velocity.x.SetScalar(1.0f); // world +x is local −y: 0..2 becomes −2..0 on y
    m.force.enabled = true;
    // Half of 4 times the squared lifetime of 2 s is 8; the particle starts at rest, so the range
    // begins at 0.
    m.force.z.SetScalar(4.0f); // 0..8 on z
    system.Play(false);
    ParticleSystemRuntimeState& st = system.GetState();
    // The closed-form box applies to a procedural system. Were this false, UpdateBounds would
    // measure particles, and there are none yet.
    ASSERT_TRUE(st.isProcedural);
    system.UpdateBounds();
    EXPECT_NEAR(st.boundsMin.x, 0.0f, 1e-5f);
    EXPECT_NEAR(st.boundsMax.x, 0.0f, 1e-5f);
    EXPECT_NEAR(st.boundsMin.y, -2.0f, 1e-5f);
    EXPECT_NEAR(st.boundsMax.y, 0.0f, 1e-5f);
    EXPECT_NEAR(st.boundsMin.z, 0.0f, 1e-5f);
    EXPECT_NEAR(st.boundsMax.z, 8.0f, 1e-5f);
}

TEST_F(ParticleSystemUpdateTest, ADampenStoredAboveOneLimitsAsOneAndKeepsVelocitiesFinite)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemModules& m = system.GetModules();
    m.emission.enabled = false;
    m.clampVelocity.enabled = true;
    m.clampVelocity.dampen = 2.0f; // as a binding's write stores it
    m.clampVelocity.magnitude.SetScalar(1.0f);
    system.Play(false);
    AddLongLivedParticle(system);
    // Taken as a mutable reference, since the velocity is written past the modules. Index 0 exists
    // because the particle was added just before.
    ParticleSystemParticles& ps = system.GetParticles();
    ps.velocity[0][0] = 5.0f;
    system.Simulate(0, 0.02f);
    EXPECT_TRUE(std::isfinite(ps.velocity[0][0]));
    // A dampen of 1 removes the whole excess over the limit, so a speed of 5 becomes 1 in a single
    // step. Applied as 2 it would overshoot: 5 + (1 - 5) * 2 is -3.
    EXPECT_NEAR(ps.velocity[0][0], 1.0f, 1e-5f);
    // The stored value has to stay 2: the limit is applied where the module uses the setting, not
    // by rewriting it.
    EXPECT_EQ(m.clampVelocity.dampen, 2.0f);
}

TEST_F(ParticleSystemUpdateTest, SteppedGravityConvergesToTheClosedFormAtFirstOrder)
{
    // Simulates one particle for a second at the given step and returns its distance from the
    // exact path. The exact path is taken at the particle's own age, because the burst is born at
    // the end of the first step and is one step younger than the run.
    auto errorFor = [&](float step) {
        ParticleSystem& system = MakeSystem();
        m_Time->SetMaximumParticleTimestep(step);
        ParticleSystemModules& m = system.GetModules();
        m.initial.startLifetime.SetScalar(10.0f);
        m.initial.startSpeed.SetScalar(3.0f);
        m.initial.gravityModifier.SetScalar(1.0f);
        m.emission.rateOverTime.SetScalar(0.0f);
        m.emission.SetBurstCount(1);
        m.emission.m_Bursts[0].countCurve.SetScalar(1.0f);
        system.Play(false);
        system.Simulate(0, 1.0f);
        const ParticleSystemParticles& ps = system.GetParticles();
        EXPECT_EQ(ps.count(), 1u);
        const float a = ps.agePercent[0] / 100.0f / ps.invStartLifetime[0];
        const float dy = ps.position[1][0] - (-0.5f * 9.81f * a * a);
        const float dz = ps.position[2][0] - 3.0f * a;
        return std::sqrt(dy * dy + dz * dz);
    };
    const float coarse = errorFor(0.02f);
    const float fine = errorFor(0.01f);
    // Guards the division below and shows that the particle was really stepped; the closed form
    // would give an error close to 0.
    EXPECT_GT(coarse, 0.0f);
    // A first-order Euler step misses by about half of gravity times age times step: near 0.096
    // for 0.02 and 0.049 for 0.01. Halving the step halves the error, while a second-order scheme
    // would give a ratio near 4.
    EXPECT_NEAR(coarse / fine, 2.0f, 0.15f);
}

TEST_F(ParticleSystemUpdateTest, WindTrailsAndCustomDataActDuringASimulation)
{
    // One still particle; a directional zone of strength 2 along x pushes it
    // for a second, its trail follows and its custom data holds a constant.
    ParticleSystem& system = MakeSystem();
    ParticleSystemModules& m = system.GetModules();
    m.initial.startLifetime.SetScalar(10.0f);
    m.initial.startSpeed.SetScalar(0.0f);
    m.emission.rateOverTime.SetScalar(0.0f);
    m.emission.SetBurstCount(1);
    m.emission.m_Bursts[0].countCurve.SetScalar(1.0f);
    m.externalForces.enabled = true;
    m.trail.enabled = true;
    m.trail.minVertexDistance = 0.01f;
    m.customData.enabled = true;
    m.customData.mode[0] = 1;
    m.customData.vectorComponentCount[0] = 1;
    m.customData.vector[0][0].Reset(kMMCScalar, 7.0f);
    WindZoneRecord zone;
    zone.mainStrength = 2.0f;
    zone.forward = Vector3f(1, 0, 0);
    // The list refers to a local variable, so the zone has to leave it again before the test
    // returns.
    GetWindZoneList().push_back(&zone);
    system.Play(false);
    system.Simulate(0, 1.0f);
    // Done ahead of the ASSERTs, as a failing one returns at once and would leave the list
    // pointing at a dead zone.
    GetWindZoneList().remove(&zone);
    const ParticleSystemParticles& ps = system.GetParticles();
    ASSERT_EQ(ps.count(), 1u);
    const float age = ps.agePercent[0] / 100.0f / ps.invStartLifetime[0];
    // The strength acts as an acceleration: velocity is 2 times the age, and the path is about the
    // age squared, close to 0.94 m after nearly a second. That leaves ample distance for more than
    // 5 trail points at a spacing of 0.01.
    EXPECT_NEAR(ps.velocity[0][0], 2.0f * age, 1e-3f);
    EXPECT_GT(ps.position[0][0], 0.5f);
    ASSERT_TRUE(ps.hasTrailHistory);
    EXPECT_GT(ps.trailHistory.count[0], 5u) << "the moving particle left points";
    ASSERT_TRUE(ps.hasCustomData[0]);
    EXPECT_EQ(ps.customData1[0][0], 7.0f);
}

TEST_F(ParticleSystemUpdateTest, AWorldSpaceEmitterLeavesItsRateParticlesEvenlyOnItsPath)
{
    ParticleSystem& system = MakeSystem();
    // Keeps every frame of 0.1 s a single step, so the even spacing must come from placing
    // newborns along the emitter's move within that step.
    m_Time->SetMaximumParticleTimestep(1.0f);
    ParticleSystemModules& m = system.GetModules();
    system.GetMainSettings().moveWithTransform = kSimulationSpaceWorld;
    m.initial.startLifetime.SetScalar(100.0f);
    m.initial.startSpeed.SetScalar(0.0f);
    m.emission.rateOverTime.SetScalar(20.0f);
    Transform& transform = *system.GetGameObject().QueryComponent<Transform>();
    system.Play(false);
    const float v = 2.0f, dt = 0.1f;
    for (int frame = 1; frame <= 10; ++frame)
    {
        // The emitter moves before the simulation, which then sees the way from the last position
        // to this one: 0.2 m per frame, shared by the frame's two particles.
        transform.SetPosition(Vector3f(v * dt * frame, 0.0f, 0.0f));
        system.Simulate(0, dt);
    }
    const ParticleSystemParticles& ps = system.GetParticles();
    std::vector<float> xs;
    for (size_t i = 0; i < ps.count(); ++i)
    {
        EXPECT_NEAR(ps.position[1][i], 0.0f, 1e-5f);
        EXPECT_NEAR(ps.position[2][i], 0.0f, 1e-5f);
        xs.push_back(ps.position[0][i]);
    }
    std::sort(xs.begin(), xs.end());
    // The first frame sees the emitter at rest; from the second on, each
    // frame's two particles lie on the path 0.1 m (speed / rate) apart.
    ASSERT_GE(xs.size(), 18u);
    // Compares the newest 18 particles, which are those of frames 2 to 10, through their 17 gaps.
    // The size check above keeps the unsigned start index from wrapping below zero.
    for (size_t i = xs.size() - 17; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i] - xs[i - 1], v / 20.0f, 1e-4f) << i;
}

// ---- Playback ----------------------------------------------------------------------------

TEST_F(ParticleSystemUpdateTest, ANonLoopingSystemStopsEmittingAtItsLengthAndStopsAfterItsLastParticle)
{
    for (bool subEmitter : {false, true})
    {
        SCOPED_TRACE(subEmitter ? "sub-emitter" : "system");
        ParticleSystem& system = MakeSystem();
        m_Time->SetMaximumParticleTimestep(0.1f);
        ParticleSystemMainSettings& settings = system.GetMainSettings();
        settings.looping = false;
        settings.lengthInSec = 5.0f;
        settings.stopAction = kStopActionDisable;
        system.GetModules().initial.startLifetime.SetScalar(2.0f);
        system.Play(false);
        // Set after Play directly in the state; everything else is the same in both rounds, so the
        // differing result at the end comes from this flag.
        system.GetState().isSubEmitter = subEmitter;
        system.Simulate(0, 4.9f);
        EXPECT_FALSE(system.GetState().stopEmitting);
        // 5.05 s in total, just past the length of 5. Particles born in the last 2 s still live,
        // which separates the end of emission from the end of playback.
        system.Simulate(0, 0.15f);
        EXPECT_TRUE(system.GetState().stopEmitting);
        EXPECT_GT(system.GetParticleCount(), 0u);
        SetIsWorldPlaying(true);
        // Emission has ended but particles remain, so this call must leave the object active. The
        // second call below finds none left.
        system.EndPlaybackIfFinished();
        EXPECT_TRUE(system.GetGameObject().IsActive()); // particles still live
        system.Simulate(0, 2.1f);
        EXPECT_EQ(system.GetParticleCount(), 0u);
        system.EndPlaybackIfFinished();
        EXPECT_EQ(system.GetState().playState, kPlayStateStopped);
        // The stop action disables the object of a plain system; a sub-emitter stops too but keeps
        // its object active.
        EXPECT_EQ(system.GetGameObject().IsActive(), subEmitter);
        // Back to false before the next round makes its system: one created while the world plays
        // would start by itself.
        SetIsWorldPlaying(false);
    }
}

TEST_F(ParticleSystemUpdateTest, IsAliveByPlayStateAndParticles)
{
    struct Case
    {
        int32_t playState;
        bool particles;
        bool alive;
    };
    const Case cases[] = {{kPlayStatePaused, false, true}, {kPlayStateStopped, true, true}, {kPlayStateStopped, false, false},
                          {kPlayStatePlaying, false, true}};
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeSystem();
        if (c.particles)
            AddLongLivedParticle(system);
        // Written after the particle was added, so that the state under test is the one IsAlive
        // sees.
        system.GetState().playState = c.playState;
        EXPECT_EQ(system.IsAlive(), c.alive) << c.playState << " " << c.particles;
    }
}

TEST_F(ParticleSystemUpdateTest, IsAliveInHierarchyLooksAtChildrenAndSubEmitters)
{
    Transform& root = MakeTransform();
    ParticleSystem& child = MakeSystem(&root);
    ParticleSystem& sub = MakeSystem();
    ParticleSystem& owner = MakeSystem();
    child.GetState().playState = kPlayStatePlaying;
    // The root has no system of its own. The flag that includes children therefore decides whether
    // the playing child is found.
    EXPECT_TRUE(ParticleSystem::IsAliveInHierarchy(root, true));
    EXPECT_FALSE(ParticleSystem::IsAliveInHierarchy(root, false));
    child.GetState().playState = kPlayStateStopped;
    EXPECT_FALSE(ParticleSystem::IsAliveInHierarchy(root, true));

    SubEmitterData entry;
    // The owner refers to its sub-emitter by instance ID. The two objects are not parent and
    // child, so the result below cannot come from the hierarchy.
    entry.emitter = sub.GetInstanceID();
    owner.GetModules().sub.subEmitters.push_back(entry);
    owner.GetModules().sub.enabled = true;
    Transform& ownerTransform = *owner.GetGameObject().QueryComponent<Transform>();
    EXPECT_FALSE(ParticleSystem::IsAliveInHierarchy(ownerTransform, false));
    AddLongLivedParticle(sub);
    // The sub-emitter is stopped, but its one particle makes it alive, and through it the owner,
    // even without looking at children.
    EXPECT_TRUE(ParticleSystem::IsAliveInHierarchy(ownerTransform, false));
    EXPECT_TRUE(owner.IsAliveForScripts(false));
}

TEST_F(ParticleSystemUpdateTest, PrewarmSimulatesTheLastLifetimeOfACycle)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemMainSettings& settings = system.GetMainSettings();
    settings.looping = true;
    settings.prewarm = true;
    settings.lengthInSec = 5.0f;
    system.GetModules().initial.startLifetime.SetScalar(2.0f);
    // A value no warm-up can have, which shows that ComputeWarmup wrote its result.
    float warmup = -1.0f;
    ASSERT_TRUE(system.ComputeWarmup(warmup, 0.0f));
    EXPECT_FLOAT_EQ(warmup, 2.0f);
    // The warm-up starts at 5 - 2 = 3 s of the cycle and runs for 2 s, so it ends exactly where
    // the cycle starts over. Particles born earlier would be dead by then.
    EXPECT_FLOAT_EQ(system.GetState().cycleTime, 3.0f);

    // Played: the warm-up leaves particles of up to 2 s, then the restart
    // sets the cycle time and the emission phase to 0.
    system.Play(true);
    const ParticleSystemParticles& ps = system.GetParticles();
    EXPECT_GT(ps.count(), 10u);
    for (size_t i = 0; i < ps.count(); ++i)
        EXPECT_LE(ps.agePercent[i], 100.0f);
    EXPECT_EQ(system.GetState().cycleTime, 0.0f);
    EXPECT_EQ(system.GetState().emission.accumulator, 0.0f);
    EXPECT_EQ(system.GetState().playState, kPlayStatePlaying);
}

TEST_F(ParticleSystemUpdateTest, ATooLargeWarmUpLogsThePrecisionErrorAndEndsStoppedAndEmpty)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemMainSettings& settings = system.GetMainSettings();
    settings.looping = true;
    settings.prewarm = true;
    settings.lengthInSec = 100000.0f;
    system.GetModules().initial.startLifetime.SetScalar(100000.0f);
    SetIsWorldPlaying(true);
    // A float near 100000 has neighbours about 0.0078 apart, so taking a step of 0.001 off it
    // changes nothing. Without a check the warm-up would never come to its end.
    m_Time->SetFixedDeltaTime(0.001f);
    LogCapture log;
    system.Simulate(kStepUseFixedTimeStep | kSimulateRestart, 0.0f);
    EXPECT_EQ(log.Count(LogType_Error, "Precision issue while prewarming particle system - 'Duration' or 'Start "
                                       "Lifetime' is likely a too large value."),
              1u);
    const std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_FALSE(entries.empty());
    // The log entry carries the system's own ID, so the message can be traced to the object.
    EXPECT_EQ(entries[0].instanceID, system.GetInstanceID());
    EXPECT_EQ(system.GetParticleCount(), 0u);
    EXPECT_TRUE(system.GetState().stopEmitting);
    // An index of -1 means that the manager does not list the system.
    EXPECT_EQ(system.GetManagerIndex(), -1);
}

TEST_F(ParticleSystemUpdateTest, ACulledLoopingSystemCatchesUpModuloItsLength)
{
    SetIsWorldPlaying(true);
    // 2.5, 1 and 1.5 s are whole multiples of 0.5, so the catch-up leaves no remainder and the
    // sums can be compared closely.
    m_Time->SetFixedDeltaTime(0.5f);
    for (bool stoppedWhileCulled : {false, true})
    {
        SCOPED_TRACE(stoppedWhileCulled ? "stopped while culled" : "playing");
        ParticleSystem& system = MakeSystem();
        system.GetMainSettings().lengthInSec = 5.0f;
        system.GetModules().initial.startLifetime.SetScalar(100.0f);
        m_Time->SetCurTime(100.0);
        system.Play(false);
        AddLongLivedParticle(system);
        system.Cull();
        EXPECT_TRUE(system.GetState().culled);
        EXPECT_EQ(system.GetManagerIndex(), -1);
        if (stoppedWhileCulled)
        {
            m_Time->SetCurTime(101.0);
            // Stops emission but keeps the playback going for the living particles, so the system
            // still counts as playing after Resume.
            system.StopEmitting(true);
        }
        m_Time->SetCurTime(112.5);
        // Steps taken before the culling would spoil the sum, which is meant to cover Resume
        // alone.
        g_RegularSteps.clear();
        system.Resume();
        EXPECT_FALSE(system.GetState().culled);
        // Plain: 12.5 s reduced to 2.5 s. Split: 1 s with emission, then
        // 11.5 s reduced to 1.5 s without.
        EXPECT_NEAR(Sum(g_RegularSteps), 2.5f, 1e-4f);
        // Both rounds add up to 2.5 s, so the sum cannot tell them apart. This state shows that
        // the stop at 101 s was kept through the catch-up.
        EXPECT_EQ(system.GetState().stopEmitting, stoppedWhileCulled);
        EXPECT_GE(system.GetManagerIndex(), 0);
        EXPECT_EQ(system.GetState().playState, kPlayStatePlaying);
    }
}

TEST_F(ParticleSystemUpdateTest, TwoPlaysWithAFixedSeedGiveIdenticalParticles)
{
    ParticleSystem& system = MakeSystem();
    system.GetModules().initial.startSpeed.Reset(kMMCTwoConstants, 5.0f);
    system.GetModules().initial.startSpeed.minScalar = 1.0f;
    auto run = [&]() {
        // Brings the system back to stopped, so that Play begins a new playback from the seed and
        // does not go on with the current one.
        system.StopEmitting(false);
        system.Play(false);
        system.Simulate(0, 0.5f);
        std::vector<ParticleSystemParticleRecord> records(system.GetParticleCount());
        system.GetParticlesForScripts(records.data(), static_cast<int32_t>(records.size()));
        return records;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    ASSERT_FALSE(first.empty());
    // The reads switch the rotation axis on, which the next playback's
    // newborns fill: the particles' own values are compared.
    for (size_t i = 0; i < first.size(); ++i)
    {
        const ParticleSystemParticleRecord& x = first[i];
        const ParticleSystemParticleRecord& y = second[i];
        // Bytes are compared, not values within a tolerance: the same seed and the same steps have
        // to give the same floats to the last bit.
        EXPECT_EQ(std::memcmp(x.position, y.position, sizeof(x.position)), 0) << i;
        EXPECT_EQ(std::memcmp(x.velocity, y.velocity, sizeof(x.velocity)), 0) << i;
        EXPECT_EQ(std::memcmp(x.startSize, y.startSize, sizeof(x.startSize)), 0) << i;
        EXPECT_EQ(x.color, y.color) << i;
        EXPECT_EQ(x.randomSeed, y.randomSeed) << i;
        EXPECT_EQ(x.remainingLifetime, y.remainingLifetime) << i;
        EXPECT_EQ(x.startLifetime, y.startLifetime) << i;
    }
}

TEST_F(ParticleSystemUpdateTest, SetParticlesTakesTheArrayLengthForANegativeOrTooLargeSize)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemParticleRecord records[3] = {};
    for (auto& r : records)
        r.startLifetime = r.remainingLifetime = 1.0f;
    // -1 and 7 both fall back to the array length of 3, so no record past the end is read. A size
    // within the array, such as 2, is taken as it is.
    for (int32_t size : {-1, 7})
    {
        system.SetParticlesForScripts(records, 3, size);
        EXPECT_EQ(system.GetParticleCount(), 3u) << size;
    }
    system.SetParticlesForScripts(records, 3, 2);
    EXPECT_EQ(system.GetParticleCount(), 2u);
    EXPECT_TRUE(system.GetState().proceduralBlocked);
    system.SetStartSpeedForScripts(3.0f);
    EXPECT_EQ(system.GetStartSpeedForScripts(), 3.0f);
}

TEST_F(ParticleSystemUpdateTest, HostileCountsGrantWhatTheLimitAllowsWithoutAborting)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemModules& m = system.GetModules();
    m.initial.maxNumParticles = 2000000000;
    m.emission.rateOverTime.scalar = 3.0e38f;
    // The scalar was written directly, without SetScalar, so the built state of the curve is
    // brought in line with it here.
    m.emission.rateOverTime.SetCurvesBuilt(m.emission.rateOverTime.BuildCurves());
    // The estimate stops at 50000 although the particle limit allows two billion, so a huge rate
    // cannot ask for a huge allocation.
    EXPECT_EQ(system.EstimateMaxParticles(), 50000);
    m.emission.rateOverTime.scalar = NAN;
    // A rate that is not a number counts as no particles; converting it to an integer would be
    // undefined.
    EXPECT_EQ(system.EstimateMaxParticles(), 0);
    // A backlog beyond what float steps can lower ends instead of hanging.
    system.Play(false);
    system.GetModules().emission.enabled = false;
    system.Simulate(0, 1.0e30f);
    // One step taken off 1e30 does not change the float. The call must still return, with the
    // backlog dropped to 0.
    EXPECT_EQ(system.GetState().accumulatedTime, 0.0f);
    system.GetModules().emission.enabled = true;
    // Ends the run above so that the next Play starts afresh with the new limit and rate.
    system.StopEmitting(false);
    m.initial.maxNumParticles = 64;
    m.emission.rateOverTime.SetScalar(1.0e30f);
    system.Play(false);
    system.Simulate(0, 0.02f);
    // 1e30 per second over 0.02 s asks for 2e28 newborns. The number granted is what fits under
    // the maximum of 64.
    EXPECT_EQ(system.GetParticleCount(), 64u);
}

TEST_F(ParticleSystemUpdateTest, AwakeWhileTheWorldPlaysStartsPlayOnAwakeSystemsAndListsThem)
{
    // Has to precede the creation, because the system starts while its object is being made.
    SetIsWorldPlaying(true);
    GameObject& go = CreateGameObject("awake", "Transform", "ParticleSystem", nullptr);
    m_Objects.push_back(&go);
    ParticleSystem& playing = *go.QueryComponent<ParticleSystem>();
    EXPECT_NE(go.QueryComponent<ParticleSystemRenderer>(), nullptr); // the required renderer
    EXPECT_EQ(playing.GetState().playState, kPlayStatePlaying);
    EXPECT_GE(playing.GetManagerIndex(), 0);
    EXPECT_EQ(GetParticleSystemManager().GetSystem(playing.GetManagerIndex()), &playing);

    // Without playOnAwake the system waits for Play, which applies the delay.
    ParticleSystem& waiting = MakeSystem();
    // MakeSystem made this one in a playing world too, so it is already running. State and manager
    // entry are put back by hand before the awake is repeated with playOnAwake off.
    waiting.GetState().playState = kPlayStateStopped;
    GetParticleSystemManager().RemoveSystem(waiting);
    waiting.GetMainSettings().playOnAwake = false;
    waiting.GetMainSettings().startDelay.SetScalar(0.75f);
    waiting.AwakeAfterLoad(2);
    EXPECT_EQ(waiting.GetState().playState, kPlayStateStopped);
    EXPECT_EQ(waiting.GetManagerIndex(), -1);
    waiting.Play(true);
    EXPECT_EQ(waiting.GetState().playState, kPlayStatePlaying);
    EXPECT_FLOAT_EQ(waiting.GetState().startDelayRemaining, 0.75f);

    // Deactivation stops, clears and unlists.
    waiting.Simulate(0, 1.0f);
    // Plays again, so that Deactivate has a running, listed system to act on.
    waiting.Play(false);
    waiting.Deactivate(0);
    EXPECT_EQ(waiting.GetManagerIndex(), -1);
    EXPECT_EQ(waiting.GetState().playState, kPlayStateStopped);
    // The mark makes a later playback begin from the start rather than continue.
    EXPECT_TRUE(waiting.GetState().needRestart);
}

TEST_F(ParticleSystemUpdateTest, TheEstimateAddsTheLargestBurstWindowOfOneLifetime)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemModules& m = system.GetModules();
    m.initial.startLifetime.SetScalar(2.0f);
    m.emission.rateOverTime.SetScalar(10.0f);
    m.emission.SetBurstCount(3);
    const float times[3] = {0.0f, 1.0f, 3.5f};
    const float counts[3] = {10.0f, 20.0f, 30.0f};
    for (int i = 0; i < 3; ++i)
    {
        m.emission.m_Bursts[i].time = times[i];
        m.emission.m_Bursts[i].countCurve.SetScalar(counts[i]);
    }
    // 2 s × 10/s, and the bursts at 0 and 1 (30) or at 3.5 alone (30).
    EXPECT_EQ(system.EstimateMaxParticles(), 20 + 30);
    // Both burst windows held 30 before, so the first check could not tell which was chosen. With
    // 31 the single burst at 3.5 s wins. It is 2.5 s from the one at 1 s, more than a lifetime, so
    // the two are not added.
    m.emission.m_Bursts[2].countCurve.SetScalar(31.0f);
    EXPECT_EQ(system.EstimateMaxParticles(), 20 + 31);
}

// ---- Spaces and bounds ------------------------------------------------------------------

TEST_F(ParticleSystemUpdateTest, LocalScalingTakesTheLocalScaleNotTheHierarchys)
{
    Transform& parent = MakeTransform();
    parent.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    ParticleSystem& system = MakeSystem(&parent);
    Transform& transform = *system.GetGameObject().QueryComponent<Transform>();
    transform.SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    system.GetMainSettings().scalingMode = kScalingModeLocal;
    // The scales take effect through this call, so it is repeated after the mode changes. st is a
    // reference and shows the new values without being fetched again.
    system.UpdateTransformState(transform, false);
    const ParticleSystemRuntimeState& st = system.GetState();
    EXPECT_FLOAT_EQ(st.emitterScale.x, 3.0f);
    EXPECT_FLOAT_EQ(st.currentLocalToWorld.GetAxisX().x, 3.0f);
    EXPECT_FLOAT_EQ(st.currentLocalToWorld.GetAxisZ().z, 3.0f);
    system.GetMainSettings().scalingMode = kScalingModeHierarchy;
    system.UpdateTransformState(transform, false);
    // Parent 2 times own 3. In local mode the parent's factor is left out and 3 remains.
    EXPECT_FLOAT_EQ(st.emitterScale.x, 6.0f);
}

TEST_F(ParticleSystemUpdateTest, TheCustomSpaceIsTheInverseOfItsTransformTimesTheEmitter)
{
    Transform& custom = MakeTransform();
    custom.SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    ParticleSystem& system = MakeSystem();
    Transform& transform = *system.GetGameObject().QueryComponent<Transform>();
    transform.SetPosition(Vector3f(1.0f, 2.0f, 0.0f));
    ParticleSystemMainSettings& settings = system.GetMainSettings();
    settings.moveWithTransform = kSimulationSpaceCustom;
    settings.moveWithCustomTransform = custom.GetInstanceID();
    system.UpdateTransformState(transform, false);
    const ParticleSystemRuntimeState& st = system.GetState();
    // The emitter at (1, 2) seen from a space whose origin is at x = 5 lies at (-4, 2).
    // currentLocalToWorld is the way back and holds the custom transform's own position.
    EXPECT_FLOAT_EQ(st.emitterMatrix.GetPosition().x, -4.0f);
    EXPECT_FLOAT_EQ(st.emitterMatrix.GetPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(st.currentLocalToWorld.GetPosition().x, 5.0f);
    // A missing custom transform is the identity.
    settings.moveWithCustomTransform = kInstanceIDNone;
    system.UpdateTransformState(transform, false);
    EXPECT_FLOAT_EQ(st.emitterMatrix.GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(st.currentLocalToWorld.GetPosition().x, 0.0f);
}

TEST_F(ParticleSystemUpdateTest, AnEmptySystemHasATinyBoxAtItsEmitterOrOriginWithoutMargin)
{
    for (int32_t space : {kSimulationSpaceWorld, kSimulationSpaceLocal})
    {
        ParticleSystem& system = MakeSystem();
        // Takes the closed form out of play, so that UpdateBounds meets a system without
        // particles.
        system.GetState().isProcedural = false;
        system.GetMainSettings().moveWithTransform = space;
        Transform& transform = *system.GetGameObject().QueryComponent<Transform>();
        transform.SetPosition(Vector3f(4.0f, 0.0f, 0.0f));
        system.UpdateTransformState(transform, false);
        system.UpdateBounds();
        // World-space bounds sit at the emitter's x of 4. In local space the emitter is the
        // origin, so the same transform gives 0.
        const float centre = space == kSimulationSpaceWorld ? 4.0f : 0.0f;
        EXPECT_FLOAT_EQ(system.GetState().boundsMin.x, centre - 0.00001f) << space;
        EXPECT_FLOAT_EQ(system.GetState().boundsMax.x, centre + 0.00001f) << space;
        EXPECT_FLOAT_EQ(system.GetState().boundsMax.y, 0.00001f) << space;
    }
}

TEST_F(ParticleSystemUpdateTest, ASubEmitterRequestEmitsAtTheParentAndCatchesUp)
{
    ParticleSystem& system = MakeSystem();
    system.GetModules().initial.startLifetime.SetScalar(5.0f);
    system.GetModules().initial.startSpeed.SetScalar(0.0f);
    system.Play(false);
    ParticleSystem::SubEmitterRequest request;
    request.position = Vector3f(1.0f, 2.0f, 3.0f);
    request.velocity = Vector3f(0.0f, 0.0f, 4.0f);
    request.count = 5;
    request.elapsed = 0.5f;
    SetIsWorldPlaying(true);
    // The elapsed 0.5 s divide evenly into four steps of 0.125, without a remainder that would
    // blur the age.
    m_Time->SetFixedDeltaTime(0.125f);
    system.EmitFromSubEmitterRequest(request);
    const ParticleSystemParticles& ps = system.GetParticles();
    ASSERT_EQ(ps.count(), 5u);
    for (size_t i = 0; i < ps.count(); ++i)
    {
        EXPECT_FLOAT_EQ(ps.position[0][i], 1.0f);
        // Still the z of the request after the catch-up: its velocity of 4 along z does not move
        // the particles here, whose start speed is 0.
        EXPECT_FLOAT_EQ(ps.position[2][i], 3.0f);
        // Four catch-up steps of 0.125 s of a 5 s life.
        EXPECT_NEAR(ps.agePercent[i], 10.0f, 1e-3f);
    }
    // Nothing once the event lies a lifetime back.
    request.elapsed = 5.0f;
    system.EmitFromSubEmitterRequest(request);
    EXPECT_EQ(ps.count(), 5u);
}

// A 2D physics stand-in whose bodies move at (3, 4) unless kinematic.
class MovingBodies final : public IPhysics2D
{
public:
    // Public so that the test can flip it between two simulations of the same body.
    bool kinematic = false;
    bool IsRigidbodyKinematic(const Rigidbody2D&) const override { return kinematic; }
    Vector3f GetRigidbodyVelocity(const Rigidbody2D&) const override { return Vector3f(3.0f, 4.0f, 0.0f); }
};

TEST_F(ParticleSystemUpdateTest, TheEmitterVelocityComesFromARigidbody2DInTheParentsUnlessKinematic)
{
    GameObject& body = CreateGameObject("body", "Transform", "Rigidbody2D", nullptr);
    m_Objects.push_back(&body);
    ParticleSystem& system = MakeSystem(body.QueryComponent<Transform>());
    MovingBodies physics;
    // The manager slot now points at a local object. No ASSERT stands between here and the reset
    // at the end, so the reset is reached even when a check fails.
    SetPhysicsManager2D(&physics);
    SetIsWorldPlaying(true);
    system.Play(false);
    system.Simulate(0, 0.02f);
    EXPECT_TRUE(system.GetState().rigidbodyValid);
    EXPECT_FLOAT_EQ(system.GetState().emitterVelocity.x, 3.0f);
    EXPECT_FLOAT_EQ(system.GetState().emitterVelocity.y, 4.0f);
    physics.kinematic = true;
    system.Simulate(0, 0.02f);
    EXPECT_FALSE(system.GetState().rigidbodyValid);
    // With a kinematic body the reported 3 and 4 are ignored, and as the emitter itself has not
    // moved, its velocity falls to 0.
    EXPECT_FLOAT_EQ(system.GetState().emitterVelocity.x, 0.0f);
    SetPhysicsManager2D(nullptr);
}

TEST_F(ParticleSystemUpdateTest, ASubEmitterCycleEndsTheLifetimeChain)
{
    ParticleSystem& a = MakeSystem();
    ParticleSystem& b = MakeSystem();
    a.GetModules().initial.startLifetime.SetScalar(1.0f);
    b.GetModules().initial.startLifetime.SetScalar(2.0f);
    SubEmitterData toB, toA;
    toB.emitter = b.GetInstanceID();
    toA.emitter = a.GetInstanceID();
    a.GetModules().sub.subEmitters.push_back(toB);
    b.GetModules().sub.subEmitters.push_back(toA);
    // a → b adds 2; b → a is skipped as a is on the path.
    EXPECT_FLOAT_EQ(a.GetSubEmitterLifetimeChain(1.0f), 3.0f);
}
} // namespace

TEST_F(ParticleSystemUpdateTest, TheSizePassScalesStartSizesByAgeThenSpeedAtTheEndOfEachStep)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemModules& m = system.GetModules();
    m.initial.startLifetime.SetScalar(4.0f);
    m.initial.startSpeed.SetScalar(3.0f);
    m.initial.startSize.SetScalar(2.0f);
    m.size.enabled = true; // the default ramp: the age share
    m.sizeBySpeed.enabled = true;
    // The default ramp maps speeds 0 to 6 onto 0 to 1, so the constant speed of 3 contributes a
    // factor of 0.5.
    m.sizeBySpeed.range = Vector2f(0.0f, 6.0f); // speed 3 gives half
    m.emission.rateOverTime.SetScalar(0.0f);
    m.emission.SetBurstCount(1);
    m.emission.m_Bursts[0].time = 0.0f;
    m.emission.m_Bursts[0].countCurve.SetScalar(6.0f);
    system.Play(false);
    system.Simulate(0, 0.1f);
    system.Simulate(0, 0.9f);
    const ParticleSystemParticles& ps = system.GetParticles();
    ASSERT_EQ(ps.count(), 6u);
    ASSERT_TRUE(ps.hasCurrentSize);
    for (size_t i = 0; i < ps.count(); ++i)
    {
        EXPECT_EQ(ps.startSize[0][i], 2.0f);
        EXPECT_GT(ps.agePercent[i], 20.0f);
        // The two factors multiply: at 25 percent of life, 2 * 0.25 * 0.5 is 0.25. The age is the
        // one after the last step, so a size computed before ageing would lag behind and fail.
        // startSize stays 2, which keeps the factors from piling up over the steps.
        EXPECT_NEAR(ps.currentSize[0][i], 2.0f * ps.agePercent[i] * 0.01f * 0.5f, 1e-5f);
    }
}

TEST_F(ParticleSystemUpdateTest, TheNoiseScrollStartsOverWithEveryPlaybackFromTheStart)
{
    ParticleSystem& system = MakeSystem();
    NoiseModule& noise = system.GetModules().noise;
    struct Case
    {
        const char* name;
        void (*restart)(ParticleSystem&);
        bool resets;
    } cases[] = {
        {"play from stopped", [](ParticleSystem& s) { s.StopEmitting(false); s.Play(false); }, true},
        {"simulate with restart", [](ParticleSystem& s) { s.Simulate(kSimulateRestart, 0.0f); }, true},
        {"play while playing", [](ParticleSystem& s) { s.Play(false); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        system.Play(false);
        // A value other than 0, written once playback runs, so that a reset by the restart can be
        // told from an offset that was left alone.
        noise.scrollOffset = 3.5f;
        c.restart(system);
        EXPECT_EQ(noise.scrollOffset, c.resets ? 0.0f : 3.5f);
    }
}
