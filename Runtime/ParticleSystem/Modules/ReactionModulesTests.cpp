// The modules through which particles react: sub-emitters at birth,
// collision and death, collisions with planes and with the physics worlds,
// and trigger volumes.
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Transform/Transform.h"

#include "Modules/Physics/IRaycast.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/ParticleSystem/ParticleSystemMessages.h"
#include "Runtime/ParticleSystem/ParticleCollisionCache.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
// Runs particle systems through small hand-built scenes and compares particle arrays, event lists,
// forces and messages with values worked out by hand or by a simple reference. The fixtures stack:
// the base one swaps in its own time manager and owns the created objects, the collision one adds
// planes and a single collision pass, and the last two replace the 3D or 2D physics interface.
// Sub-emitter tests go through Play and Simulate. Collision and trigger tests write the particle
// arrays directly and call a module's PrepareUpdate before its Update. Whatever global slot a
// fixture replaces in SetUp it restores in TearDown.
class ReactionModulesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        // The current manager is read before the slot is overwritten, since TearDown needs it to
        // put the slot back.
        m_SavedTime = GetGameManager(kTimeManager);
        m_Time = static_cast<TimeManager*>(
            Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // A fatal assertion leaves SetUp here, so a null manager is not installed in the global
        // slot and the setters below do not run on it.
        ASSERT_NE(m_Time, nullptr);
        SetGameManager(kTimeManager, m_Time);
        m_Time->SetMaximumParticleTimestep(0.1f);
        m_Time->SetFixedDeltaTime(0.02f);
        m_Time->SetCurTime(0.0);
    }
    void TearDown() override
    {
        SetIsWorldPlaying(false);
        // Tests that parent one object to another create the parent first, so walking the list
        // backwards destroys the child before its parent. The walk then does not depend on whether
        // destroying a parent takes its children along, which would leave dangling pointers in the
        // list.
        for (auto go = m_Objects.rbegin(); go != m_Objects.rend(); ++go)
            DestroyObjectHighLevel(*go);
        // The slot gets the saved manager back before the test's own one is destroyed, so it does
        // not point to a destroyed object in between. The particle objects are already gone by
        // then, having lived entirely under the test's manager.
        SetGameManager(kTimeManager, m_SavedTime);
        DestroySingleObject(m_Time);
    }

    // A system that emits nothing of its own and moves nothing.
    ParticleSystem& MakeSystem(Transform* parent = nullptr)
    {
        GameObject& go = CreateGameObject("particles", "Transform", "ParticleSystem", nullptr);
        m_Objects.push_back(&go);
        if (parent != nullptr)
            go.QueryComponent<Transform>()->SetParentLink(parent);
        ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
        ParticleSystemMainSettings& settings = system.GetMainSettings();
        // A fixed seed in place of an automatic one makes two systems built here draw the same
        // numbers, which the replay test relies on when it compares two separate runs.
        settings.autoRandomSeed = false;
        settings.randomSeed = 1234;
        ParticleSystemModules& m = system.GetModules();
        m.shape.enabled = false;
        // MakeTarget leaves this flag off as well. The sub-emitter tests still expect particles
        // from such targets, so what they count comes from the parent's events and not from the
        // target emitting by itself.
        m.emission.enabled = false;
        m.emission.rateOverTime.SetScalar(0.0f);
        m.initial.startSpeed.SetScalar(0.0f);
        // 100 seconds outlasts the longest simulated run, 40 steps of 0.1 s, so a target's
        // particle count equals the number ever emitted into it.
        m.initial.startLifetime.SetScalar(100.0f);
        return system;
    }
    // A target that emits only for its parents: a rate or a first burst.
    ParticleSystem& MakeTarget(float rate, int burst)
    {
        ParticleSystem& target = MakeSystem();
        EmissionModule& emission = target.GetModules().emission;
        emission.rateOverTime.SetScalar(rate);
        // The burst list is sized before element 0 is written below. With burst 0 the list is
        // emptied, which gives a target that has a rate but nothing to release at a single event.
        emission.SetBurstCount(burst > 0 ? 1 : 0);
        if (burst > 0)
            emission.m_Bursts[0].countCurve.SetScalar(static_cast<float>(burst));
        return target;
    }
    static void AddSub(ParticleSystem& parent, ParticleSystem& target, int32_t type, int32_t properties = 0)
    {
        SubModule& sub = parent.GetModules().sub;
        sub.enabled = true;
        // Targets are stored by instance ID, and entries are appended unchecked. A test can
        // therefore add duplicates, the parent itself or an inactive system and leave the
        // filtering to the module.
        sub.subEmitters.push_back(SubEmitterData{target.GetInstanceID(), type, properties});
    }
    // One still particle of lifetime seconds at position, aged age seconds.
    static void AddParticle(ParticleSystem& system, const Vector3f& position, float lifetime, float age = 0.0f,
                            uint32_t color = 0xFFFFFFFFu)
    {
        // Value initialization zeroes the members not set below, velocity among them, and that is
        // what keeps the particle still.
        ParticleSystemParticleRecord record{};
        record.position[0] = position.x;
        record.position[1] = position.y;
        record.position[2] = position.z;
        record.startLifetime = lifetime;
        // Age is expressed through the remaining time: lifetime 5 with age 2 gives 3 seconds left.
        record.remainingLifetime = lifetime - age;
        record.startSize[0] = record.startSize[1] = record.startSize[2] = 1.0f;
        record.color = color;
        // The seed depends on the number of particles already present, giving 77, 1077, 2077 and
        // so on. Particles of one system thus differ from each other, while the same sequence of
        // calls on another system yields the same seeds.
        record.randomSeed = 77 + static_cast<uint32_t>(system.GetParticleCount()) * 1000;
        std::vector<ParticleSystemParticleRecord> records;
        const size_t n = system.GetParticleCount();
        records.resize(n + 1);
        // Setting particles hands over the whole array, so the existing ones are read back first
        // and the new one goes after them. Writing just the new record with a count of one would
        // lose the earlier particles. The read is skipped for an empty system.
        if (n > 0)
            system.GetParticlesForScripts(records.data(), static_cast<int32_t>(n));
        records[n] = record;
        system.SetParticlesForScripts(records.data(), static_cast<int32_t>(n + 1), static_cast<int32_t>(n + 1));
    }
    static void Step(ParticleSystem& system, float t)
    {
        system.Simulate(0, t);
    }

    TimeManager* m_Time = nullptr;
    GameManager* m_SavedTime = nullptr;
    std::vector<GameObject*> m_Objects;
};

// ---- Sub-emitters -----------------------------------------------------------------------

TEST_F(ReactionModulesTest, SubEmitterListsAreSortedUniqueAndOnlyActiveOthers)
{
    ParticleSystem& parent = MakeSystem();
    ParticleSystem& a = MakeSystem();
    ParticleSystem& b = MakeSystem();
    ParticleSystem& hidden = MakeSystem();
    hidden.GetGameObject().SetActive(false);
    // Instance IDs depend on creation, so the expected order is taken from the IDs themselves and
    // not from the variable names. The larger ID is then added first, so a list kept in insertion
    // order would fail.
    ParticleSystem* first = a.GetInstanceID() < b.GetInstanceID() ? &a : &b;
    ParticleSystem* second = first == &a ? &b : &a;
    AddSub(parent, *second, kSubEmitterDeath, kSubEmitterInheritColor);
    AddSub(parent, *first, kSubEmitterDeath, 0);
    AddSub(parent, *second, kSubEmitterDeath, kSubEmitterInheritSize); // a duplicate: the first one counts
    AddSub(parent, a, kSubEmitterBirth);
    AddSub(parent, hidden, kSubEmitterBirth);
    AddSub(parent, parent, kSubEmitterCollision);
    // This ID is assumed to belong to no object, which makes the entry a reference that cannot be
    // resolved.
    parent.GetModules().sub.subEmitters.push_back(SubEmitterData{987654321, kSubEmitterCollision, 0});

    ParticleSystem* systems[8] = {};
    int32_t properties[8] = {};
    SubModule::Counts counts;
    const SubModule& sub = parent.GetModules().sub;
    // Seven entries shrink to three: one birth and two deaths. The second death entry for the same
    // target, the inactive system, the parent itself and the unresolvable ID drop out. Results are
    // packed into one array, births ahead of deaths, and the counts tell where each group ends.
    ASSERT_EQ(sub.GetSubEmitters(&parent, systems, properties, 8, counts), 3);
    EXPECT_EQ(counts.birth, 1);
    EXPECT_EQ(counts.collision, 0);
    EXPECT_EQ(counts.death, 2);
    EXPECT_EQ(systems[0], &a);
    EXPECT_EQ(systems[1], first);
    EXPECT_EQ(systems[2], second);
    // Slot 2 holds the target that was added twice. It keeps the colour flag of its first entry,
    // and the size flag of the later duplicate is neither merged in nor put in its place.
    EXPECT_EQ(properties[2], kSubEmitterInheritColor);
    // The size flag sits on the dropped duplicate alone, so this query looks at the stored entries
    // and not at the filtered list. The count below does the same and reports all seven.
    EXPECT_TRUE(sub.InheritsSize());
    EXPECT_EQ(sub.GetSubEmittersCount(), 7);

    parent.GetModules().sub.enabled = false;
    // The same counts object still holds 2 deaths from the call above, so this also checks that a
    // disabled module writes zeros and does not just return early.
    EXPECT_EQ(sub.GetSubEmitters(&parent, systems, properties, 8, counts), 0);
    EXPECT_EQ(counts.death, 0);

    SubModule lone;
    lone.subEmitters.push_back(SubEmitterData{987654321, kSubEmitterBirth, 0});
    // An unresolvable entry counts as zero when it is the only one, although the same ID was
    // counted among the seven entries of the parent.
    EXPECT_EQ(lone.GetSubEmittersCount(), 0);
}

// Three targets hang on one death: one with a burst of 3, one with a rate but no burst, and one
// whose burst is far above its particle limit. A second, longer-lived parent particle shows that
// just the dying one triggers them.
TEST_F(ReactionModulesTest, DeathSubEmittersBurstAtTheDyingParticleWithWhatItPassesOn)
{
    Transform& root = *MakeSystem().GetGameObject().QueryComponent<Transform>();
    root.SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    ParticleSystem& parent = MakeSystem(&root);
    ParticleSystem& sparks = MakeTarget(0.0f, 3);
    ParticleSystem& silent = MakeTarget(50.0f, 0); // no burst: nothing at a death
    ParticleSystem& flood = MakeTarget(0.0f, 1000000000);
    flood.GetModules().initial.maxNumParticles = 40;
    // With world simulation space the target's stored positions are world coordinates, so the
    // offset of the parent's root at x 10 becomes visible in them.
    sparks.GetMainSettings().moveWithTransform = kSimulationSpaceWorld;
    AddSub(parent, sparks, kSubEmitterDeath, kSubEmitterInheritColor | kSubEmitterInheritSize);
    AddSub(parent, silent, kSubEmitterDeath);
    AddSub(parent, flood, kSubEmitterDeath);
    parent.Play(false);
    // A lifetime of 0.5 s lies between the two steps: at 0.3 s the particle still lives and the
    // sparks are empty, at 0.6 s it has died. Its colour has no green, unlike the default white,
    // so a green of 0 in the sparks can be traced to inheritance.
    AddParticle(parent, Vector3f(1.0f, 2.0f, 3.0f), 0.5f, 0.0f, 0xFF0000FFu);
    AddParticle(parent, Vector3f(0.0f, 0.0f, 0.0f), 5.0f);
    Step(parent, 0.3f);
    EXPECT_EQ(sparks.GetParticleCount(), 0u);
    Step(parent, 0.3f);
    ASSERT_EQ(parent.GetParticleCount(), 1u);
    const ParticleSystemParticles& ps = sparks.GetParticles();
    ASSERT_EQ(ps.count(), 3u);
    for (size_t i = 0; i < ps.count(); ++i)
    {
        // The parent's local (1, 2, 3) in world space under a parent at x 10.
        EXPECT_FLOAT_EQ(ps.position[0][i], 11.0f);
        EXPECT_FLOAT_EQ(ps.position[1][i], 2.0f);
        EXPECT_FLOAT_EQ(ps.position[2][i], 3.0f);
        EXPECT_EQ(ps.color[i].r, 0xFF);
        EXPECT_EQ(ps.color[i].g, 0x00);
    }
    EXPECT_EQ(silent.GetParticleCount(), 0u);
    // A burst of a billion stops at the target's limit, and so does its
    // storage.
    EXPECT_EQ(flood.GetParticleCount(), 40u);
    // The capacity bound matters apart from the count: storage reserved for the requested billion
    // and trimmed afterwards would pass the check on 40 particles but fail here.
    EXPECT_LE(flood.GetParticles().capacity(), 64u);
    // The neutral start values are back for the target's own emission.
    EXPECT_EQ(sparks.GetModules().initial.emitTint.g, 255);
    // Tint and size factor live in the target's shared initial module. Values left over from the
    // dying particle would colour and scale whatever the target emits next.
    EXPECT_FLOAT_EQ(sparks.GetModules().initial.emitSizeFactor.x, 1.0f);
}

TEST_F(ReactionModulesTest, BirthSubEmittersFollowTheTargetsDelayAndDurationAndTheirRate)
{
    ParticleSystem& parent = MakeSystem();
    // The first target waits 1 s and lasts 2 s; the other three loop.
    ParticleSystem& delayed = MakeTarget(10.0f, 0);
    // Delay and duration are measured against the parent particle's age. Emission runs from 1 s to
    // 1 + 2 = 3 s, and without looping it does not start again.
    delayed.GetMainSettings().startDelay.SetScalar(1.0f);
    delayed.GetMainSettings().looping = false;
    delayed.GetMainSettings().lengthInSec = 2.0f;
    // At 7.3 per second a 0.1 s step is worth 0.73 of a particle. The fraction must be carried
    // from step to step, because rounding down each time would emit nothing.
    ParticleSystem& b = MakeTarget(7.3f, 0);
    ParticleSystem& c = MakeTarget(7.3f, 0);
    ParticleSystem& third = MakeTarget(7.3f, 0);
    AddSub(parent, delayed, kSubEmitterBirth);
    AddSub(parent, b, kSubEmitterBirth);
    AddSub(parent, c, kSubEmitterBirth);
    AddSub(parent, third, kSubEmitterBirth);
    parent.Play(false);
    // The 10 s lifetime keeps the parent particle alive over the whole 4 s run, so an end of
    // emission comes from the target's duration and not from a death.
    AddParticle(parent, Vector3f(0.0f, 0.0f, 0.0f), 10.0f);
    std::vector<size_t> counts;
    for (int i = 0; i < 40; ++i)
    {
        Step(parent, 0.1f);
        // Entry i is taken after step i + 1: counts[9] belongs to age 1.0 s, counts[19] to 2.0 s
        // and counts[39] to 4.0 s. The final comparison starts from counts[31], at 3.2 s, and not
        // from counts[29], so that an emission lagging a step behind the 3 s end is not mistaken
        // for a late one.
        counts.push_back(delayed.GetParticleCount());
    }
    // Parent ages 0.1 … 4.0 s (a frame's steps may lag one step behind):
    // nothing up to 1 s, ten a second from 1 to 3 s, nothing after.
    EXPECT_EQ(counts[9], 0u);
    EXPECT_NEAR(static_cast<double>(counts[19]), 10.0, 2.0);
    EXPECT_NEAR(static_cast<double>(counts[29]), 20.0, 2.0);
    EXPECT_EQ(counts[39], counts[31]);
    // Whatever the order of the three, each emits at its rate, the one
    // without a stored accumulator too.
    for (const ParticleSystem* target : {&b, &c, &third})
        EXPECT_NEAR(static_cast<double>(target->GetParticleCount()), 4.0 * 7.3, 2.0);
}

TEST_F(ReactionModulesTest, TheSameSeedReplaysTheSameDeathSpawns)
{
    // Each call builds a fresh parent and target, and the earlier pair stays alive until TearDown.
    // Equal results therefore come from equal seeds and not from state carried over between runs.
    const auto run = [&]() {
        ParticleSystem& parent = MakeSystem();
        ParticleSystem& target = MakeTarget(0.0f, 2);
        // Reset gives the upper constant, 20, and minScalar the lower, 1. Every burst then depends
        // on a random draw but releases at least one particle.
        target.GetModules().emission.m_Bursts[0].countCurve.Reset(kMMCTwoConstants, 20.0f);
        target.GetModules().emission.m_Bursts[0].countCurve.minScalar = 1.0f;
        AddSub(parent, target, kSubEmitterDeath);
        parent.Play(false);
        // Each dying particle has its own x, and its spawns start there. The list of x values thus
        // records both how many particles each death released and in which order.
        for (int i = 0; i < 8; ++i)
            AddParticle(parent, Vector3f(float(i), 0.0f, 0.0f), 0.1f);
        Step(parent, 0.2f);
        std::vector<float> xs(target.GetParticles().position[0].begin(), target.GetParticles().position[0].end());
        return xs;
    };
    const std::vector<float> once = run();
    // Eight deaths with at least one particle each give 8. More than 8 shows that the random range
    // was really used, without which the replay comparison would prove little.
    EXPECT_GT(once.size(), 8u);
    EXPECT_EQ(run(), once);
}
// ---- Plane collision -------------------------------------------------------------------

// Particles given directly: position, velocity and size.
void SetParticles(ParticleSystemParticles& ps, const std::vector<std::array<float, 7>>& rows)
{
    // Previous contents are replaced: row i becomes particle i. Columns 0 to 2 are the position, 3
    // to 5 the velocity and 6 the size.
    ps.SetSize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            ps.position[a][i] = rows[i][a];
            ps.velocity[a][i] = rows[i][3 + a];
            ps.animatedVelocity[a][i] = 0.0f;
        }
        // The size goes to the first axis alone; the collision radius used by these tests follows
        // from it. A row of size 1 gives a radius of 0.5 at a radius scale of 1.
        ps.startSize[0][i] = rows[i][6];
        ps.agePercent[i] = 0.0f;
        // An inverse of 0.1 stands for a start lifetime of 10 seconds.
        ps.invStartLifetime[i] = 0.1f;
        ps.randomSeed[i] = static_cast<uint32_t>(i) * 7919u;
    }
}

// Random planes and particles are run through the search and compared with a plain loop in double.
// The hits must come in rising particle index with at most one per particle, since the check walks
// both lists in step with a single cursor.
TEST(CollisionPlanes, HitsMatchASphereTestInDouble)
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int round = 0; round < 20; ++round)
    {
        ParticleCollisionPlane planes[6];
        // The number of planes cycles from 1 to 6 over the twenty rounds, so each count comes up
        // at least three times.
        const int planeCount = 1 + round % 6;
        for (int k = 0; k < planeCount; ++k)
        {
            Vector3f n(unit(rng), unit(rng), unit(rng));
            n = n / std::sqrt(Dot(n, n));
            // IDs 100 to 105 encode the plane's position in the array, which lets the check tell
            // which plane answered when several are within reach.
            planes[k] = ParticleCollisionPlane{n, unit(rng) * 2.0f, 100 + k};
        }
        std::vector<std::array<float, 7>> rows;
        for (int i = 0; i < 200; ++i)
            rows.push_back({unit(rng) * 4, unit(rng) * 4, unit(rng) * 4, unit(rng) * 3, unit(rng) * 3, unit(rng) * 3,
                            0.2f + (unit(rng) + 1.0f)});
        ParticleSystemParticles ps;
        SetParticles(ps, rows);
        const float radiusScale = 0.75f;
        dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
        // The search starts at index 10. The loop below starts there too, so a hit for one of the
        // first ten particles would throw the cursor off and fail the test.
        CollisionModule::FindPlaneCollisions(hits, planes, planeCount, ps, radiusScale * 0.5f, 10);

        // The oracle: the first plane whose distance is within the radius,
        // unless the particle moves along it; the centre's point at the
        // radius along the velocity.
        size_t h = 0;
        for (size_t i = 10; i < rows.size(); ++i)
        {
            const double r = double(rows[i][6]) * radiusScale * 0.5;
            int expected = -1;
            double t = 0.0;
            bool nearBoundary = false;
            for (int k = 0; k < planeCount && expected < 0; ++k)
            {
                const Vector3f& n = planes[k].normal;
                const double dist = double(n.x) * rows[i][0] + double(n.y) * rows[i][1] + double(n.z) * rows[i][2] +
                                    planes[k].distance;
                const double nv = double(n.x) * rows[i][3] + double(n.y) * rows[i][4] + double(n.z) * rows[i][5];
                // A distance this close to the radius may fall on either side when computed in
                // float. It is recorded before the hit test, so it also covers the plane that ends
                // the loop.
                nearBoundary = nearBoundary || std::fabs(dist - r) < 1e-4;
                if (dist <= r && nv != 0.0)
                {
                    expected = k;
                    // Solves dist + nv × t = r for the time at which the sphere just touches the
                    // plane. With dist 0.2, r 0.5 and nv -2, t is 0.3 / -2 = -0.15: the particle
                    // is traced back along its velocity. A particle moving away from the plane
                    // gets a positive t and still counts as a hit.
                    t = -(dist - r) / nv;
                }
            }
            if (nearBoundary)
            {
                // Either answer is accepted for a borderline particle, but a hit reported for it
                // has to be consumed, or the cursor would stay on it and all later comparisons
                // would be shifted.
                if (h < hits.size() && hits[h].index == i)
                    ++h;
                continue;
            }
            if (expected < 0)
            {
                EXPECT_FALSE(h < hits.size() && hits[h].index == i) << i;
                continue;
            }
            ASSERT_LT(h, hits.size());
            ASSERT_EQ(hits[h].index, i);
            EXPECT_EQ(hits[h].colliderID, 100 + expected);
            for (int a = 0; a < 3; ++a)
            {
                const double x = double(rows[i][a]) + double(rows[i][3 + a]) * t;
                const float got = a == 0 ? hits[h].intersection.x : (a == 1 ? hits[h].intersection.y : hits[h].intersection.z);
                // Relative to the size of the step along the velocity.
                EXPECT_NEAR(got, x, 1e-5 * std::max(1.0, std::fabs(x)) * std::max(1.0, std::fabs(t))) << i;
            }
            ++h;
        }
        // Checks for surplus hits: a cursor short of the end means that the search reported
        // something the reference loop did not expect.
        EXPECT_EQ(h, hits.size());
    }
}

// Killing a particle fills its slot with the last one. With particle 0 past its age, particle 3
// moves to slot 0, and its set bit has to replace the cleared bit there. Otherwise the trigger
// module would remember the dead particle's state for the moved one.
TEST(TriggerBits, FollowTheParticleThatTakesADeadOnesPlace)
{
    ParticleSystemParticles ps;
    SetParticles(ps, {{0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 0, 1}, {3, 0, 0, 0, 0, 0, 1}});
    ps.SetUsesTriggerStateBits(true);
    ps.triggerStateBits.set(0, false);
    ps.triggerStateBits.set(3, true);
    ps.agePercent[0] = 101.0f;
    KillDeadParticles(ps, 0, false);
    ASSERT_EQ(ps.count(), 3u);
    EXPECT_FLOAT_EQ(ps.position[0][0], 3.0f);
    EXPECT_TRUE(ps.triggerStateBits.test(0));
}

class CollisionResponseTest : public ReactionModulesTest
{
protected:
    // A system whose collision module meets a floor at y = 0 (its plane
    // transform's up axis), or the planes the caller places.
    ParticleSystem& MakeCollider(float bounce, float dampen, float loss)
    {
        // A system from here has no plane assigned yet, so nothing collides until a test stores
        // the instance ID of a plane's transform in one of the slots.
        ParticleSystem& system = MakeSystem();
        CollisionModule& c = system.GetModules().collision;
        c.enabled = true;
        c.m_Bounce.SetScalar(bounce);
        c.m_Dampen.SetScalar(dampen);
        c.m_EnergyLossOnCollision.SetScalar(loss);
        return system;
    }
    // The transform's up axis becomes the plane's normal. Identity gives a floor facing +y, and a
    // turn of 90° about z gives a wall facing -x.
    Transform& MakePlane(const Vector3f& position, const Quaternionf& rotation)
    {
        GameObject& go = CreateGameObject("plane", "Transform", nullptr);
        m_Objects.push_back(&go);
        Transform& t = *go.QueryComponent<Transform>();
        t.SetPositionAndRotation(position, rotation);
        return t;
    }
    // One collision pass of the module after a step of dt.
    static void Collide(ParticleSystem& system, float dt, ParticleSystemUpdateContext& context)
    {
        context.system = &system;
        CollisionModule& c = system.GetModules().collision;
        // PrepareUpdate must come first: it fills the context with the planes in the system's
        // simulation space, which Update then reads. The matrix comes from the system's state, so
        // a test that moves a local system has to refresh the transform state beforehand.
        // Positions count as the end of the step; nothing here advances them by dt.
        c.PrepareUpdate(context, system.GetMainSettings().moveWithTransform == kSimulationSpaceWorld,
                        system.GetState().simulationWorldToLocal);
        c.Update(context, system.GetParticles(), 0, dt);
    }
    static Vector3f Velocity(const ParticleSystem& system, size_t i)
    {
        const ParticleSystemParticles& ps = system.GetParticles();
        return Vector3f(ps.velocity[0][i], ps.velocity[1][i], ps.velocity[2][i]);
    }
};

// Each row uses a new system with one particle of size 1, so the radius is 0.5 against the floor.
// The expected velocity also holds for particles that the collision kills.
TEST_F(CollisionResponseTest, PlaneCasesAnsweredAsTheRulesSay)
{
    struct Case
    {
        const char* name;
        float bounce, dampen, loss, minKill, maxKill;
        Vector3f position, velocity;
        bool planeSet;
        bool collides;
        Vector3f velocityAfter;
        float ageAfter;
    };
    const float kDead = kParticleMaxAgePercent;
    // Several rows sit on a limit. A distance equal to the radius collides, and a speed equal to
    // both kill bounds survives. Loss 1 adds a full 100 percent of the start lifetime: from age 0
    // that gives exactly 100, from age 10 it would be 110, and the particle gets the dead value.
    // Bounce 1 keeps the speed at 2, so the kill rows read the same before and after the bounce.
    const Case cases[] = {
        {"six null planes", 1, 0, 0, 0, 10000, {0, 0.2f, 0}, {1, -2, 0}, false, false, {1, -2, 0}, 0},
        {"exactly r away", 1, 0, 0, 0, 10000, {0, 0.5f, 0}, {1, -2, 0}, true, true, {1, 2, 0}, 0},
        {"parallel", 1, 0, 0, 0, 10000, {0, 0.2f, 0}, {1, 0, 3}, true, false, {1, 0, 3}, 0},
        {"bounce 2", 2, 0, 0, 0, 10000, {0, 0.2f, 0}, {1, -2, 0}, true, true, {1, 4, 0}, 0},
        {"bounce 0", 0, 0, 0, 0, 10000, {0, 0.2f, 0}, {1, -2, 0}, true, true, {1, 0, 0}, 0},
        {"dampen 1", 1, 1, 0, 0, 10000, {0, 0.2f, 0}, {1, -2, 0}, true, true, {0, 0, 0}, 0},
        {"loss 1 from age 0", 1, 0, 1, 0, 10000, {0, 0.2f, 0}, {0, -2, 0}, true, true, {0, 2, 0}, 100},
        {"loss 1 from age 10", 1, 0, 1, 0, 10000, {0, 0.2f, 0}, {0, -2, 0}, true, true, {0, 2, 0}, kDead},
        {"speeds at the bounds", 1, 0, 0, 2, 2, {0, 0.2f, 0}, {0, -2, 0}, true, true, {0, 2, 0}, 0},
        {"slower than the least", 1, 0, 0, 2.5f, 5, {0, 0.2f, 0}, {0, -2, 0}, true, true, {0, 2, 0}, kDead},
        {"faster than the most", 1, 0, 0, 0, 1.5f, {0, 0.2f, 0}, {0, -2, 0}, true, true, {0, 2, 0}, kDead},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeCollider(c.bounce, c.dampen, c.loss);
        CollisionModule& module = system.GetModules().collision;
        module.minKillSpeed = c.minKill;
        module.maxKillSpeed = c.maxKill;
        // Slot 3 is used with the earlier slots left null, so the module has to skip empty slots
        // and not stop at the first one.
        if (c.planeSet)
            module.planes[3] = MakePlane(Vector3f(0, 0, 0), Quaternionf::identity).GetInstanceID();
        ParticleSystemParticles& ps = system.GetParticles();
        SetParticles(ps, {{c.position.x, c.position.y, c.position.z, c.velocity.x, c.velocity.y, c.velocity.z, 1.0f}});
        const bool ageTen = std::string(c.name) == "loss 1 from age 10";
        ps.agePercent[0] = ageTen ? 10.0f : 0.0f;
        ParticleSystemUpdateContext context;
        Collide(system, 0.02f, context);
        const Vector3f v = Velocity(system, 0);
        EXPECT_NEAR(v.x, c.velocityAfter.x, 1e-5f) << c.name;
        EXPECT_NEAR(v.y, c.velocityAfter.y, 1e-5f) << c.name;
        EXPECT_NEAR(v.z, c.velocityAfter.z, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(ps.agePercent[0], c.ageAfter) << c.name;
        // Position is checked just for the rows without a collision, which must be left exactly
        // where they were. Where colliding particles end up is the subject of the next test.
        const bool moved = ps.position[0][0] != c.position.x || ps.position[1][0] != c.position.y;
        if (!c.collides)
        {
            EXPECT_FALSE(moved) << c.name;
        }
    }
}

TEST_F(CollisionResponseTest, ThePositionMirrorsThePenetrationByHand)
{
    // Bounce 0.5, dampen 0.2 against the floor y = 0 for particles of size
    // 1 (r = 0.5): X = p + v × (r − y) / v_y; e = p − X; the new position is
    // X + 0.8 × (e_t − 0.5 × e_n), the velocity 0.8 × (v_t − 0.5 × v_n).
    struct Worked
    {
        Vector3f p, v, position, velocity;
    };
    const Worked worked[] = {
        // X = (-0.15, 0.5, 0) (back along v); e = (0.15, -0.3, 0) →
        // (-0.15 + 0.12, 0.5 + 0.12, 0).
        {{0, 0.2f, 0}, {1, -2, 0}, {-0.03f, 0.62f, 0}, {0.8f, 0.8f, 0}},
        // X = (0, 0.5, 0.4); e = (0, -0.4, -0.4) → (0, 0.66, 0.08).
        {{0, 0.1f, 0}, {0, -1, -1}, {0, 0.66f, 0.08f}, {0, 0.4f, -0.8f}},
        // Leaving the floor from inside still counts: X = (0, 0.5, 0) + …
        // v = (0, 3, 0): X = (0, 0.5, 0); e = (0, -0.5, 0) → (0, 0.7, 0).
        {{0, 0, 0}, {0, 3, 0}, {0, 0.7f, 0}, {0, -1.2f, 0}},
    };
    // All three rows go through one pass of one system, so the results also show that neighbouring
    // particles do not affect each other.
    ParticleSystem& system = MakeCollider(0.5f, 0.2f, 0.0f);
    system.GetModules().collision.planes[0] = MakePlane(Vector3f(0, 0, 0), Quaternionf::identity).GetInstanceID();
    std::vector<std::array<float, 7>> rows;
    for (const Worked& w : worked)
        rows.push_back({w.p.x, w.p.y, w.p.z, w.v.x, w.v.y, w.v.z, 1.0f});
    SetParticles(system.GetParticles(), rows);
    ParticleSystemUpdateContext context;
    Collide(system, 0.02f, context);
    const ParticleSystemParticles& ps = system.GetParticles();
    for (size_t i = 0; i < std::size(worked); ++i)
    {
        EXPECT_NEAR(ps.position[0][i], worked[i].position.x, 1e-5f) << i;
        EXPECT_NEAR(ps.position[1][i], worked[i].position.y, 1e-5f) << i;
        EXPECT_NEAR(ps.position[2][i], worked[i].position.z, 1e-5f) << i;
        // First row: v = (1, -2, 0) has a tangential part of (1, 0, 0) and a normal part of (0,
        // -2, 0), so the result is 0.8 × (1, 1, 0) = (0.8, 0.8, 0). In the third row the particle
        // was already leaving, and the same rule turns it back: 0.8 × (-0.5 × 3) = -1.2.
        const Vector3f v = Velocity(system, i);
        EXPECT_NEAR(v.x, worked[i].velocity.x, 1e-5f) << i;
        EXPECT_NEAR(v.y, worked[i].velocity.y, 1e-5f) << i;
        EXPECT_NEAR(v.z, worked[i].velocity.z, 1e-5f) << i;
    }
}

TEST(CollisionSettings, StoredValuesOutsideTheirRangesOrNotFiniteAreMended)
{
    const float nan = std::nanf("");
    struct Case
    {
        float voxelSize, bounce, dampen, maxKill, radius;
        float voxelAfter, bounceAfter, dampenAfter, maxKillAfter, radiusAfter;
    };
    // Finite values outside a range move to its nearest bound: bounce 3 becomes 2, radius 0
    // becomes 0.01. NaN and infinities are replaced by a fixed value per field and are not
    // clamped. Dampen shows the difference, as positive infinity becomes 0 and not the upper end.
    const Case cases[] = {
        {0.0f, 3.0f, -1.0f, -5.0f, 0.0f, 1e-4f, 2.0f, 0.0f, 0.0f, 0.01f},
        {-2.0f, nan, nan, nan, nan, 1e-4f, 1.0f, 0.0f, 10000.0f, 1.0f},
        {nan, 0.5f, 0.25f, 7.0f, 2.0f, 0.5f, 0.5f, 0.25f, 7.0f, 2.0f},
        {INFINITY, -INFINITY, INFINITY, INFINITY, INFINITY, 0.5f, 1.0f, 0.0f, 10000.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        CollisionModule m;
        m.voxelSize = c.voxelSize;
        m.m_Bounce.scalar = c.bounce;
        m.m_Dampen.scalar = c.dampen;
        m.maxKillSpeed = c.maxKill;
        m.radiusScale = c.radius;
        m.CheckConsistency();
        EXPECT_FLOAT_EQ(m.voxelSize, c.voxelAfter) << c.voxelSize;
        EXPECT_FLOAT_EQ(m.m_Bounce.scalar, c.bounceAfter) << c.bounce;
        EXPECT_FLOAT_EQ(m.m_Dampen.scalar, c.dampenAfter) << c.dampen;
        EXPECT_FLOAT_EQ(m.maxKillSpeed, c.maxKillAfter) << c.maxKill;
        EXPECT_FLOAT_EQ(m.radiusScale, c.radiusAfter) << c.radius;
        // The upper kill speed can be pulled down to 0, as in the first row, and the pair has to
        // stay ordered even then.
        EXPECT_LE(m.minKillSpeed, m.maxKillSpeed);
    }
}

// The order in which random numbers are consumed is part of the result: for each group of four
// hits, one four-lane draw goes to bounce, then one to lifetime loss, then one to dampen. A second
// generator with the same seed replays the sequence.
TEST(CollisionFactors, ThreeDrawsPerGroupOfFourInTheirOrder)
{
    // Each curve between 0 and 1 gives back its draw: the factors show which
    // draw each took.
    MinMaxCurve bounce, loss, dampen;
    for (MinMaxCurve* c : {&bounce, &loss, &dampen})
    {
        c->Reset(kMMCTwoConstants, 1.0f);
        c->minScalar = 0.0f;
    }
    ParticleCollisionParameters p;
    p.bounce = &bounce;
    p.lifetimeLoss = &loss;
    p.dampen = &dampen;
    Rand4 random(99), replay(99);
    float b[6], l[6], d[6];
    CollisionModule::DrawFactors(random, p, 6, b, l, d);
    for (size_t g = 0; g < 6; g += 4)
    {
        // The arrays are listed in draw order, bounce, loss, dampen, so index c names both the
        // factor and its draw within the group.
        float* out[3] = {b, l, d};
        for (int c = 0; c < 3; ++c)
        {
            uint32_t w[4];
            replay.Get(w);
            // The second group holds just hits 4 and 5. Its lanes 2 and 3 are drawn and thrown
            // away, so the generator advances by whole groups whatever the number of hits.
            for (size_t k = 0; k < 4 && g + k < 6; ++k)
            {
                // The low 23 bits of a lane are scaled to the range 0 to 1. Loss takes this number
                // directly, while bounce and dampen take its complement: a draw of 0.25 gives a
                // loss of 0.25 but a bounce of 0.75.
                const float u = static_cast<float>(w[k] & 0x7FFFFFu) * 1.1920930376e-7f;
                EXPECT_FLOAT_EQ(out[c][g + k], c == 1 ? u : 1.0f - u) << g + k << " " << c;
            }
        }
    }
    // Six hits took two groups of three draws: both generators are level.
    uint32_t next[4], expected[4];
    random.Get(next);
    replay.Get(expected);
    EXPECT_EQ(std::vector<uint32_t>(next, next + 4), std::vector<uint32_t>(expected, expected + 4));
}

TEST_F(CollisionResponseTest, ARotatedLocalSystemMeetsWorldPlanesAndReportsInWorldSpace)
{
    // The system's frame turned 90° about z and moved: its local +x is the
    // world's +y. The world floor y = 0 is the local plane x = -2.
    Transform& root = MakePlane(Vector3f(0, 2, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707963f));
    ParticleSystem& system = MakeCollider(1.0f, 0.0f, 0.0f);
    system.GetGameObject().QueryComponent<Transform>()->SetParentLink(&root);
    system.GetGameObject().QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, 0));
    CollisionModule& c = system.GetModules().collision;
    c.collisionMessages = true;
    // The floor is placed at x 5, away from the particle. An offset within the plane must not
    // change its distance or the reported point.
    Transform& floor = MakePlane(Vector3f(5, 0, 0), Quaternionf::identity);
    c.planes[0] = floor.GetInstanceID();
    system.Play(false);
    // The collision pass reads the world-to-local matrix from the system's state. Without this
    // call it would still work with the frame from before the reparenting.
    system.UpdateTransformState(*system.GetGameObject().QueryComponent<Transform>(), false);
    // Local (-1.8, 0, 0) is world (0, 0.2, 0); moving local -x is world -y.
    SetParticles(system.GetParticles(), {{-1.8f, 0, 0, -3, 0, 0, 1.0f}});
    ParticleSystemUpdateContext context;
    Collide(system, 0.02f, context);
    ASSERT_EQ(context.collisionPlaneCount, 1);
    EXPECT_NEAR(context.collisionPlanes[0].normal.x, 1.0f, 1e-5f);
    // In local space the floor is the plane x = -2 with normal +x, and the stored distance
    // satisfies n · p + distance = 0, hence 2. The particle at x = -1.8 is then 0.2 away, inside
    // its radius of 0.5.
    EXPECT_NEAR(context.collisionPlanes[0].distance, 2.0f, 1e-5f);
    EXPECT_NEAR(Velocity(system, 0).x, 3.0f, 1e-5f);
    const ParticleSystemParticles& ps = system.GetParticles();
    ASSERT_EQ(ps.collisionEvents.size(), 1u);
    const ParticleCollisionEvent& e = ps.collisionEvents[0];
    EXPECT_NEAR(e.intersection.y, 0.5f, 1e-5f);
    EXPECT_NEAR(e.intersection.x, 0.0f, 1e-5f);
    EXPECT_NEAR(e.normal.y, 1.0f, 1e-5f);
    // The event carries the velocity from before the bounce, turned into world space: local (-3,
    // 0, 0) is world (0, -3, 0), although the particle itself already moves at +3 along local x.
    EXPECT_NEAR(e.velocity.y, -3.0f, 1e-5f);
    EXPECT_EQ(e.colliderInstanceID, floor.GetInstanceID());
    EXPECT_EQ(e.messageTargetInstanceID, floor.GetInstanceID());
}
// ---- World collision -------------------------------------------------------------------

// 3D physics of still spheres, swept by brute force in double; it keeps the
// lanes it was asked about.
class SphereWorld final : public IRaycast
{
public:
    struct Sphere
    {
        Vector3f centre;
        float radius;
        int32_t collider, body;
        bool dynamic;
    };
    std::vector<Sphere> spheres;
    std::vector<uint32_t> queried;
    std::vector<Vector3f> ends;
    // Which particle a lane holds, from where its segment starts.
    uint32_t (*identify)(float startX) = nullptr;

    void QueryParticleCollisions(float, const ParticleBlock4* blocks, size_t particleCount,
                                 const ParticleCollisionSettings& settings, std::vector<ParticleCollisionRecord>& collisions,
                                 std::vector<ParticleColliderForce>& forces) override
    {
        for (size_t lane = 0; lane < particleCount; ++lane)
        {
            // Particles arrive in blocks of four: lane 6 is slot 2 of block 1. Stopping at
            // particleCount leaves the unused slots of a partly filled last block unread.
            const ParticleBlock4& b = blocks[lane / 4];
            const int k = static_cast<int>(lane % 4);
            queried.push_back(identify != nullptr ? identify(b.oldX[k]) : b.index[k]);
            const double s[3] = {b.oldX[k], b.oldY[k], b.oldZ[k]};
            const double d[3] = {double(b.newX[k]) - s[0], double(b.newY[k]) - s[1], double(b.newZ[k]) - s[2]};
            ends.push_back(Vector3f(b.newX[k], b.newY[k], b.newZ[k]));
            // Valid contacts lie between 0 and 1 along the segment, so 2 means that nothing has
            // been found and any real contact beats it.
            double best = 2.0;
            const Sphere* hit = nullptr;
            for (const Sphere& sphere : spheres)
            {
                const double c[3] = {s[0] - sphere.centre.x, s[1] - sphere.centre.y, s[2] - sphere.centre.z};
                // Adding the particle's radius to the sphere's reduces the sweep to a point
                // against a larger sphere.
                const double R = double(sphere.radius) + b.radius[k];
                const double A = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                const double B = 2.0 * (c[0] * d[0] + c[1] * d[1] + c[2] * d[2]);
                const double C = c[0] * c[0] + c[1] * c[1] + c[2] * c[2] - R * R;
                const double disc = B * B - 4.0 * A * C;
                if (A == 0.0 || disc < 0.0)
                    continue;
                // The smaller root is where the path enters the sphere. A segment that starts
                // inside has a negative entry and gives no hit. A segment of zero length has been
                // skipped above, where A would be a divisor of 0.
                const double t = (-B - std::sqrt(disc)) / (2.0 * A);
                if (t >= 0.0 && t <= 1.0 && t < best)
                {
                    best = t;
                    hit = &sphere;
                }
            }
            if (hit == nullptr)
                continue;
            const Vector3f centre(float(s[0] + d[0] * best), float(s[1] + d[1] * best), float(s[2] + d[2] * best));
            Vector3f normal = centre - hit->centre;
            normal = normal / std::sqrt(Dot(normal, normal));
            ParticleCollisionRecord record;
            record.particleIndex = b.index[k];
            record.oldPosition = Vector3f(b.oldX[k], b.oldY[k], b.oldZ[k]);
            // The direction is the full move of the segment and is not normalized, so the force
            // below grows with the distance covered. The point is the particle's centre at contact
            // and not the spot on the sphere's surface.
            record.direction = Vector3f(float(d[0]), float(d[1]), float(d[2]));
            record.normal = normal;
            record.point = centre;
            record.collider = hit->collider;
            record.rigidbody = hit->body;
            collisions.push_back(record);
            if (hit->dynamic && settings.colliderForce > 0.0f)
                forces.push_back(ParticleColliderForce{record.direction * settings.colliderForce, centre, hit->body});
        }
    }
};

class WorldCollisionTest : public CollisionResponseTest
{
protected:
    void SetUp() override
    {
        CollisionResponseTest::SetUp();
        // The previous interface is kept so that TearDown can put it back. m_World is a member of
        // the fixture, and the global pointer must not outlive it.
        m_Saved = GetRaycastInterface();
        SetRaycastInterface(&m_World);
        // Collider and body have different IDs, 501 and 502, so a test can tell which of the two
        // an event or a force refers to.
        m_World.spheres.push_back(SphereWorld::Sphere{Vector3f(0, 0, 0), 1.0f, 501, 502, true});
    }
    void TearDown() override
    {
        SetRaycastInterface(m_Saved);
        CollisionResponseTest::TearDown();
    }
    ParticleSystem& MakeWorldCollider(int32_t quality)
    {
        ParticleSystem& system = MakeCollider(1.0f, 0.0f, 0.0f);
        system.GetMainSettings().moveWithTransform = kSimulationSpaceWorld;
        CollisionModule& c = system.GetModules().collision;
        c.type = kCollisionWorld;
        c.quality = quality;
        c.colliderForce = 2.0f;
        c.collisionMessages = true;
        return system;
    }
    // A pass with the budget granted for it.
    static void Pass(ParticleSystem& system, uint64_t budget, ParticleSystemUpdateContext& context)
    {
        // The budget is kept in the system's state, where the pass takes from it and leaves the
        // remainder for a test to read. One unit pays for one queried particle.
        system.GetState().raycastBudget = budget;
        Collide(system, 0.02f, context);
    }
    SphereWorld m_World;
    IRaycast* m_Saved = nullptr;
};

TEST_F(WorldCollisionTest, HighQueriesEveryParticleAndBouncesOffTheSphere)
{
    ParticleSystem& system = MakeWorldCollider(kCollisionQualityHigh);
    // Falling onto the unit sphere at 10 per second; radius 0.1: the centre
    // meets it at y = 1.1, a quarter of the step before its end at 1.05.
    std::vector<std::array<float, 7>> rows = {{0, 1.05f, 0, 0, -10, 0, 0.2f}};
    // Six more particles move along x away from the sphere. Seven in total fill one block of four
    // and three slots of the next, which covers the partly filled block.
    for (int i = 1; i < 7; ++i)
        rows.push_back({5.0f * i, 0, 0, 1, 0, 0, 0.2f});
    SetParticles(system.GetParticles(), rows);
    ParticleSystemUpdateContext context;
    Pass(system, 0, context); // no budget: High queries all the same
    EXPECT_EQ(m_World.queried, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(system.GetModules().collision.GetCache() != nullptr);
    const ParticleSystemParticles& ps = system.GetParticles();
    // The step runs from y 1.25 to 1.05 and touches at 1.1. The 0.05 travelled beyond the contact
    // is mirrored to the other side, which gives 1.15.
    EXPECT_NEAR(ps.position[1][0], 1.15f, 1e-4f);
    EXPECT_NEAR(ps.velocity[1][0], 10.0f, 1e-4f);
    ASSERT_EQ(ps.collisionEvents.size(), 1u);
    EXPECT_EQ(ps.collisionEvents[0].colliderInstanceID, 501);
    EXPECT_EQ(ps.collisionEvents[0].messageTargetInstanceID, 502);
    const dynamic_array<ParticleColliderForce>& forces = system.GetState().physicsQueries;
    ASSERT_EQ(forces.size(), 1u);
    EXPECT_EQ(forces[0].rigidbody, 502);
    // The move of 10 × 0.02 = 0.2 downwards times the collider force of 2 gives -0.4.
    EXPECT_NEAR(forces[0].force.y, -0.4f, 1e-4f);
}

// At medium quality each pass queries a window of particles as large as the budget, and the next
// pass goes on where the last one stopped. The expected windows over 20 particles are 0 to 7, 8 to
// 15, 16 to 19 and then 0 to 3 again.
TEST_F(WorldCollisionTest, MediumQueriesItsWindowAndCarriesTheRestOfTheBudget)
{
    ParticleSystem& system = MakeWorldCollider(kCollisionQualityMedium);
    // Particle i starts its step at x = 5i + 4.98; the seventeenth falls
    // onto the sphere at (90, 0, 0).
    std::vector<std::array<float, 7>> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back({5.0f * i + 5.0f, 0, 0, 1, 0, 0, 0.2f});
    rows[17] = {90.0f + 4.98f - 4.98f, 1.05f, 0, 0, -10, 0, 0.2f};
    m_World.spheres.push_back(SphereWorld::Sphere{Vector3f(90, 0, 0), 1.0f, 601, 601, false});
    // Particle 17 has no sideways speed and starts at x = 90 itself, not 0.02 before it, so it is
    // picked out by nearness. The others invert x = 5i + 4.98, and rounding absorbs the float
    // error: 19.98 gives 3.
    m_World.identify = [](float x) {
        return static_cast<uint32_t>(std::lround(std::fabs(x - 90.0f) < 0.5f ? 17.0f : (x - 4.98f) / 5.0f));
    };
    SetParticles(system.GetParticles(), rows);
    ParticleSystemUpdateContext context;
    const auto window = [&](uint64_t budget) {
        // The log is cleared per pass so that each result is one window. The endpoints in
        // m_World.ends are not cleared, and the last entry therefore belongs to the final pass.
        m_World.queried.clear();
        Pass(system, budget, context);
        return m_World.queried;
    };
    const auto range = [](uint32_t from, uint32_t to) {
        std::vector<uint32_t> r;
        for (uint32_t i = from; i < to; ++i)
            r.push_back(i);
        return r;
    };
    EXPECT_EQ(window(8), range(0, 8));
    EXPECT_EQ(system.GetState().raycastBudget, 0u);
    EXPECT_EQ(window(8), range(8, 16));
    // The end of the particles: four of the eight are left for a later pass
    // of the frame, which starts over at the first particle.
    EXPECT_EQ(window(8), range(16, 20));
    EXPECT_EQ(system.GetState().raycastBudget, 4u);
    // Particle 17 lies in the third window, 16 to 19, and the sphere at x = 90 turns it around in
    // that very pass.
    EXPECT_NEAR(system.GetParticles().velocity[1][17], 10.0f, 1e-4f);
    EXPECT_EQ(window(system.GetState().raycastBudget), range(0, 4));
    // The cached segments have the cache's fixed length, 4 × voxelSize.
    ASSERT_FALSE(m_World.ends.empty());
    // The last lane asked about is particle 3, whose step starts at 5 + 15 - 0.02 = 19.98. Its
    // segment is 2 long, while the particle moves just 0.02 in the step, so a cached hit can serve
    // later steps as well.
    EXPECT_NEAR(m_World.ends.back().x - (5.0f + 3 * 5.0f - 0.02f), 2.0f, 1e-4f);
    ASSERT_NE(system.GetModules().collision.GetCache(), nullptr);
}

TEST_F(WorldCollisionTest, CachedHitsCountOnlyWhereThisFramesMoveCrossesThem)
{
    ParticleSystem& system = MakeWorldCollider(kCollisionQualityMedium);
    // The first particle is queried and its hit cached; the two others of
    // the same cell and direction are looked up with no budget left: the
    // one whose step crosses the cached plane bounces, the one high above
    // it does not.
    SetParticles(system.GetParticles(), {{0, 1.05f, 0, 0, -10, 0, 0.2f}});
    ParticleSystemUpdateContext context;
    // A budget of 4 covers the single particle, so its hit comes from a real query and enters the
    // cache.
    Pass(system, 4, context);
    ASSERT_EQ(system.GetModules().collision.GetCache()->size(), 1u);
    SetParticles(system.GetParticles(), {{0.1f, 1.05f, 0.1f, 0, -10, 0, 0.2f}, {0.2f, 1.6f, 0.2f, 0, -10, 0, 0.2f}});
    m_World.queried.clear();
    Pass(system, 0, context);
    EXPECT_TRUE(m_World.queried.empty());
    const ParticleSystemParticles& ps = system.GetParticles();
    EXPECT_NEAR(ps.velocity[1][0], 10.0f, 1e-4f);
    // The cached hit acts as a flat plane at y = 1.1 facing up. The particle beside the original
    // one therefore mirrors to 1.15 just the same, without the slope that the real sphere has at
    // that offset.
    EXPECT_NEAR(ps.position[1][0], 1.15f, 1e-4f);
    EXPECT_NEAR(ps.velocity[1][1], -10.0f, 1e-4f);
    // This particle moves from y 1.8 to 1.6 and stays above the cached plane at 1.1. The lookup
    // alone must not bounce it, so the position is compared with its exact starting value.
    EXPECT_FLOAT_EQ(ps.position[1][1], 1.6f);
}
// ---- The 2D world and triggers ----------------------------------------------------------

class Particles2DTest : public Physics2DWorldTestOn<CollisionResponseTest>
{
protected:
    static void SetUpTestSuite() { StartPhysics2DWorld(); }
    // Another suite may have left a stand-in in the 2D slot.
    void SetUp() override
    {
        // The base fixture comes first because m_Manager, installed below, belongs to it. TearDown
        // goes the other way and restores the slot before the base is torn down.
        Physics2DWorldTestOn<CollisionResponseTest>::SetUp();
        m_SavedPhysics = GetPhysicsManager2D();
        SetPhysicsManager2D(m_Manager);
    }
    void TearDown() override
    {
        SetPhysicsManager2D(m_SavedPhysics);
        Physics2DWorldTestOn<CollisionResponseTest>::TearDown();
    }
    IPhysics2D* m_SavedPhysics = nullptr;
    BoxCollider2D& Box(const Vector3f& position, const Vector2f& size, int32_t bodyType = -1)
    {
        GameObject& go = CreateGameObject("box", "Transform", nullptr);
        go.QueryComponent<Transform>()->SetPosition(position);
        // Instance IDs are stored here, so the name refers to a list of the 2D fixture base and
        // not to the vector of pointers that MakeSystem fills.
        m_Objects.push_back(go.GetInstanceID());
        // The default of -1 means no Rigidbody2D at all, which leaves the collider static and
        // makes it its own message target.
        if (bodyType >= 0)
        {
            AddComponents(&go, "Rigidbody2D", nullptr);
            go.QueryComponent<Rigidbody2D>()->SetBodyType(bodyType);
        }
        AddComponents(&go, "BoxCollider2D", nullptr);
        BoxCollider2D& box = *go.QueryComponent<BoxCollider2D>();
        box.SetSize(size);
        return box;
    }
};

// Each particle moves from x 0.75 to 0.95 with radius 0.1, so it touches the face at 0.9 before
// the step ends. The obstacles are ten units apart in y and reach two units up and down, so a
// particle meets at most one of them. The fourth, at (-5, 5), meets none.
TEST_F(Particles2DTest, ParticlesBounceOffTheWorldAndPushOnlyDynamicBodies)
{
    // Three walls whose faces stand at x = 1: static, dynamic, kinematic;
    // a particle of radius 0.1 runs into each at 10 per second.
    BoxCollider2D& wall = Box(Vector3f(1.5f, 0, 0), Vector2f(1, 4));
    BoxCollider2D& pushed = Box(Vector3f(1.5f, 10, 0), Vector2f(1, 4), Rigidbody2D::kDynamic);
    Box(Vector3f(1.5f, 20, 0), Vector2f(1, 4), Rigidbody2D::kKinematic);
    // A rock's polygon, a triangle whose left edge stands at x = 1 too.
    GameObject& rock = CreateGameObject("rock", "Transform", nullptr);
    rock.QueryComponent<Transform>()->SetPosition(Vector3f(0, 30, 0));
    m_Objects.push_back(rock.GetInstanceID());
    AddComponents(&rock, "PolygonCollider2D", nullptr);
    const Vector2f triangle[3] = {Vector2f(1, -2), Vector2f(3, 0), Vector2f(1, 2)};
    rock.QueryComponent<PolygonCollider2D>()->SetPoints(triangle, 3);
    ParticleSystem& system = MakeCollider(1.0f, 0.0f, 0.0f);
    system.GetMainSettings().moveWithTransform = kSimulationSpaceWorld;
    CollisionModule& c = system.GetModules().collision;
    c.type = kCollisionWorld;
    c.collisionMode = 1;
    c.colliderForce = 2.0f;
    c.collisionMessages = true;
    SetParticles(system.GetParticles(),
                 {{0.95f, 0, 0, 10, 0, 0, 0.2f}, {0.95f, 10, 0, 10, 0, 0, 0.2f}, {0.95f, 20, 0, 10, 0, 0, 0.2f},
                  {-5, 5, 0, 10, 0, 0, 0.2f}, {0.95f, 30, 0, 10, 0, 0, 0.2f}});
    ParticleSystemUpdateContext context;
    Collide(system, 0.02f, context);
    const ParticleSystemParticles& ps = system.GetParticles();
    for (int i : {0, 1, 2, 4})
    {
        EXPECT_LT(ps.velocity[0][i], -9.9f) << i;
        EXPECT_LT(ps.position[0][i], 0.95f) << i;
    }
    EXPECT_FLOAT_EQ(ps.velocity[0][3], 10.0f);
    ASSERT_EQ(ps.collisionEvents.size(), 4u);
    // Sorted by message target: the bodies, or the wall's own collider.
    std::vector<int32_t> targets;
    for (const ParticleCollisionEvent& event : ps.collisionEvents)
        targets.push_back(event.messageTargetInstanceID);
    EXPECT_TRUE(std::is_sorted(targets.begin(), targets.end()));
    EXPECT_NE(std::find(targets.begin(), targets.end(), wall.GetInstanceID()), targets.end());
    const dynamic_array<ParticleColliderForce>& forces = system.GetState().physicsQueries;
    // Four particles hit something, but just the dynamic body receives a force. The kinematic one
    // bounces its particle and reports an event without being pushed.
    ASSERT_EQ(forces.size(), 1u);
    EXPECT_EQ(forces[0].rigidbody, pushed.GetAttachedRigidbody(false)->GetInstanceID());
    // The force equals the collider force of 2 along the direction of travel, although the move
    // itself is just 0.2 long.
    EXPECT_NEAR(forces[0].force.x, 2.0f, 1e-4f);
    EXPECT_NEAR(forces[0].force.y, 0.0f, 1e-4f);
}

TEST_F(Particles2DTest, TriggersKillListAndRememberWhoWasInside)
{
    // A trigger box over x in [-1, 1]; particles at x = -3, 0, 3 and 0.5.
    BoxCollider2D& zone = Box(Vector3f(0, 0, 0), Vector2f(2, 2));
    zone.SetIsTrigger(true);
    // The three numbers are the actions for inside, enter and exit. In this test 0 does nothing, 1
    // kills and 2 puts the particle's index on a list. The shape goes to slot 2 with the slots
    // before it empty.
    const auto make = [&](int32_t insideAction, int32_t enterAction, int32_t exitAction, bool withShape) -> ParticleSystem& {
        ParticleSystem& system = MakeSystem();
        system.GetMainSettings().moveWithTransform = kSimulationSpaceWorld;
        TriggerModule& t = system.GetModules().trigger;
        t.enabled = true;
        t.inside = insideAction;
        t.enter = enterAction;
        t.exit = exitAction;
        if (withShape)
            t.collisionShapes[2] = zone.GetInstanceID();
        SetParticles(system.GetParticles(),
                     {{-3, 0, 0, 0, 0, 0, 0.2f}, {0, 0, 0, 0, 0, 0, 0.2f}, {3, 0, 0, 0, 0, 0, 0.2f}, {0.5f, 0, 0, 0, 0, 0, 0.2f}});
        return system;
    };
    const auto pass = [](ParticleSystem& system, size_t first) {
        // A new context is made for each pass, so the knowledge of who was inside before has to be
        // kept with the system or its particles.
        ParticleSystemUpdateContext context;
        context.system = &system;
        system.GetModules().trigger.PrepareUpdate(context);
        system.GetModules().trigger.Update(context, system.GetParticles(), first, 0.02f);
    };
    using List = dynamic_array<int32_t>;
    const auto items = [](const List& l) { return std::vector<int32_t>(l.begin(), l.end()); };

    // A new module kills what overlaps; particles before the first index
    // are left alone.
    ParticleSystem& killer = make(1, 0, 0, true);
    pass(killer, 2);
    const ParticleSystemParticles& k = killer.GetParticles();
    // Particles 1 and 3 overlap the box, but with a first index of 2 just particle 3 is tested.
    // Killing sets the age to 100 percent and does not remove the particle in this pass.
    EXPECT_EQ(std::vector<float>(k.agePercent.begin(), k.agePercent.end()), (std::vector<float>{0, 0, 0, 100}));

    // The particles' sizes count: centres 0.15 outside the box's right
    // face, 0.4 across (overlapping it by 0.05) and 0.2 across (0.05 short).
    ParticleSystem& edge = make(1, 0, 0, true);
    SetParticles(edge.GetParticles(), {{1.15f, 0, 0, 0, 0, 0, 0.4f}, {1.15f, 0, 0, 0, 0, 0, 0.2f}});
    pass(edge, 0);
    const ParticleSystemParticles& g = edge.GetParticles();
    EXPECT_EQ(std::vector<float>(g.agePercent.begin(), g.agePercent.end()), (std::vector<float>{100, 0}));

    // enter Callback: listed at the first overlapping test only.
    ParticleSystem& enter = make(0, 2, 0, true);
    pass(enter, 0);
    EXPECT_EQ(items(enter.GetParticles().triggerLists[TriggerModule::kTriggerEnter]), (std::vector<int32_t>{1, 3}));
    // Emptying the list makes the next check meaningful: whatever appears in it afterwards was
    // added by the second pass, in which particles 1 and 3 are still inside but no longer
    // entering.
    enter.GetParticles().triggerLists[TriggerModule::kTriggerEnter].clear();
    pass(enter, 0);
    EXPECT_TRUE(enter.GetParticles().triggerLists[TriggerModule::kTriggerEnter].empty());

    // exit Callback with the shape gone: the particles inside before are
    // listed once, and nothing else happens.
    ParticleSystem& exit = make(0, 0, 2, true);
    pass(exit, 0);
    exit.GetModules().trigger.collisionShapes[2] = kInstanceIDNone;
    // The inside action is set to kill at the same time as the shape is removed. The ages must
    // stay at 0, which shows that particles remembered as inside are not treated as overlapping
    // once no shape is left.
    exit.GetModules().trigger.inside = 1;
    pass(exit, 0);
    const ParticleSystemParticles& e = exit.GetParticles();
    EXPECT_EQ(items(e.triggerLists[TriggerModule::kTriggerExit]), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(std::vector<float>(e.agePercent.begin(), e.agePercent.end()), (std::vector<float>{0, 0, 0, 0}));
    pass(exit, 0);
    // The list is not cleared this time. It still holds the two earlier entries and gains none, as
    // the particles now count as outside.
    EXPECT_EQ(e.triggerLists[TriggerModule::kTriggerExit].size(), 2u);
}
// ---- Messages -------------------------------------------------------------------------

struct Delivery
{
    const GameObject* receiver;
    const GameObject* argument;
    int message;
};
// The message callback is a plain function without access to the fixture, so deliveries are
// collected in globals.
std::vector<Delivery> g_Deliveries;
bool g_Recording = false;

void RecordDelivery(Object* receiver, int messageID, MessageData* data)
{
    // The callback is registered for the Transform type, so messages to any transform arrive here.
    // The flag limits the record to those sent during PostUpdate.
    if (!g_Recording)
        return;
    // The cast relies on the callback being registered for transforms, which are components. The
    // game object is stored because that is what the test compares with.
    const auto* component = static_cast<const Dorod::Component*>(receiver);
    g_Deliveries.push_back(Delivery{component->GetGameObjectPtr(),
                                    data != nullptr ? data->GetData<GameObject*>() : nullptr, messageID});
}

TEST_F(CollisionResponseTest, OneMessagePairPerTargetAndOneTriggerMessagePerUpdate)
{
    // The transforms of this test hear both messages.
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(TypeOf<Transform>(), kOnParticleCollision, &RecordDelivery, TypeOf<GameObject>());
    handler.SetMessageCallback(TypeOf<Transform>(), kOnParticleTrigger, &RecordDelivery, nullptr);
    // Changes to the callback table are followed by this call, both here and when the test takes
    // its callbacks out again at the end.
    handler.ResolveCallbacks();
    g_Deliveries.clear();

    ParticleSystem& system = MakeCollider(1.0f, 0.0f, 0.0f);
    CollisionModule& c = system.GetModules().collision;
    c.collisionMessages = true;
    // A floor and a wall at x = 10; two particles hit the floor, one the wall.
    Transform& floor = MakePlane(Vector3f(0, 0, 0), Quaternionf::identity);
    Transform& wall = MakePlane(Vector3f(10, 0, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707963f));
    c.planes[0] = floor.GetInstanceID();
    c.planes[1] = wall.GetInstanceID();
    // Enabled without any shape, the trigger module still has its one message per update sent.
    system.GetModules().trigger.enabled = true;
    // The first two particles are 0.2 above the floor, and the third has its centre 0.2 behind the
    // wall, which faces -x. The third is 5 above the floor and the others are at least 7 from the
    // wall, so there are three events for two targets.
    SetParticles(system.GetParticles(),
                 {{0, 0.2f, 0, 0, -1, 0, 1.0f}, {3, 0.2f, 0, 0, -1, 0, 1.0f}, {10.2f, 5, 0, 1, 0, 0, 1.0f}});
    ParticleSystemUpdateContext context;
    Collide(system, 0.02f, context);
    ASSERT_EQ(system.GetParticles().collisionEvents.size(), 3u);
    g_Recording = true;
    system.PostUpdate();
    g_Recording = false;

    const GameObject* self = system.GetGameObjectPtr();
    int collisionsToSelf = 0, toFloor = 0, toWall = 0, triggers = 0;
    std::vector<const GameObject*> argumentsToSelf;
    for (const Delivery& d : g_Deliveries)
    {
        if (d.message == kOnParticleTrigger.messageID)
        {
            EXPECT_EQ(d.receiver, self);
            ++triggers;
            continue;
        }
        if (d.receiver == self)
        {
            ++collisionsToSelf;
            argumentsToSelf.push_back(d.argument);
        }
        else
        {
            // Any receiver other than the system is a collision target, and its argument must be
            // the particle system's object. The system in turn gets the target as its argument.
            EXPECT_EQ(d.argument, self);
            toFloor += d.receiver == floor.GetGameObjectPtr() ? 1 : 0;
            toWall += d.receiver == wall.GetGameObjectPtr() ? 1 : 0;
        }
    }
    // Messages are sent per target and not per hit. Three hits on two targets give the system two
    // messages, and the floor gets one despite being hit twice.
    EXPECT_EQ(collisionsToSelf, 2);
    EXPECT_EQ(toFloor, 1);
    EXPECT_EQ(toWall, 1);
    EXPECT_EQ(triggers, 1);
    EXPECT_NE(std::find(argumentsToSelf.begin(), argumentsToSelf.end(), floor.GetGameObjectPtr()), argumentsToSelf.end());
    EXPECT_NE(std::find(argumentsToSelf.begin(), argumentsToSelf.end(), wall.GetGameObjectPtr()), argumentsToSelf.end());

    // The message handler is shared by the process, so the callbacks are removed to keep later
    // tests from reaching RecordDelivery.
    handler.SetMessageCallback(TypeOf<Transform>(), kOnParticleCollision, nullptr, nullptr);
    handler.SetMessageCallback(TypeOf<Transform>(), kOnParticleTrigger, nullptr, nullptr);
    handler.ResolveCallbacks();
}
TEST_F(WorldCollisionTest, ALocalSystemQueriesInWorldSpaceAndAnswersInItsOwn)
{
    // The system's frame turned 90° about z and raised by 2: local +x is
    // world +y. A particle at local (-0.95, 0, 0) is at world (0, 1.05, 0),
    // falling onto the unit sphere.
    GameObject& root = CreateGameObject("root", "Transform", nullptr);
    m_Objects.push_back(&root);
    root.QueryComponent<Transform>()->SetPositionAndRotation(Vector3f(0, 2, 0),
                                                            AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707963f));
    ParticleSystem& system = MakeWorldCollider(kCollisionQualityHigh);
    // The helper has set world space; this puts the system back into local space, so its positions
    // and velocities have to be converted for the query and back again.
    system.GetMainSettings().moveWithTransform = kSimulationSpaceLocal;
    system.GetGameObject().QueryComponent<Transform>()->SetParentLink(root.QueryComponent<Transform>());
    system.GetGameObject().QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 0, 0));
    // Refreshes the matrices in the system's state after the reparenting, because the pass
    // converts with them.
    system.UpdateTransformState(*system.GetGameObject().QueryComponent<Transform>(), false);
    SetParticles(system.GetParticles(), {{-0.95f, 0, 0, -10, 0, 0, 0.2f}});
    ParticleSystemUpdateContext context;
    Pass(system, 0, context);
    const ParticleSystemParticles& ps = system.GetParticles();
    // Bounced along the local x axis: the world's up.
    EXPECT_NEAR(ps.velocity[0][0], 10.0f, 1e-3f);
    EXPECT_NEAR(ps.velocity[1][0], 0.0f, 1e-3f);
    // In world space the particle touches at y 1.1 and is mirrored from 1.05 to 1.15. The frame
    // sits at y 2 and local x points up, so that is 1.15 - 2 = -0.85.
    EXPECT_NEAR(ps.position[0][0], -0.85f, 1e-3f);
    ASSERT_EQ(ps.collisionEvents.size(), 1u);
    // The event stays in world space while the particle is answered in local space: the contact is
    // at world y 1.1 and the normal points up.
    EXPECT_NEAR(ps.collisionEvents[0].intersection.y, 1.1f, 1e-3f);
    EXPECT_NEAR(ps.collisionEvents[0].normal.y, 1.0f, 1e-3f);
}
} // namespace
