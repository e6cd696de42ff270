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

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class ReactionModulesTest : public ::testing::Test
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
        m_Time->SetMaximumParticleTimestep(0.1f);
        m_Time->SetFixedDeltaTime(0.02f);
        m_Time->SetCurTime(0.0);
    }
    void TearDown() override
    {
        SetIsWorldPlaying(false);
        for (auto go = m_Objects.rbegin(); go != m_Objects.rend(); ++go)
            DestroyObjectHighLevel(*go);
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
        settings.autoRandomSeed = false;
        settings.randomSeed = 1234;
        ParticleSystemModules& m = system.GetModules();
        m.shape.enabled = false;
        m.emission.enabled = false;
        m.emission.rateOverTime.SetScalar(0.0f);
        m.initial.startSpeed.SetScalar(0.0f);
        m.initial.startLifetime.SetScalar(100.0f);
        return system;
    }
    // A target that emits only for its parents: a rate or a first burst.
    ParticleSystem& MakeTarget(float rate, int burst)
    {
        ParticleSystem& target = MakeSystem();
        EmissionModule& emission = target.GetModules().emission;
        emission.rateOverTime.SetScalar(rate);
        emission.SetBurstCount(burst > 0 ? 1 : 0);
        if (burst > 0)
            emission.m_Bursts[0].countCurve.SetScalar(static_cast<float>(burst));
        return target;
    }
    static void AddSub(ParticleSystem& parent, ParticleSystem& target, int32_t type, int32_t properties = 0)
    {
        SubModule& sub = parent.GetModules().sub;
        sub.enabled = true;
        sub.subEmitters.push_back(SubEmitterData{target.GetInstanceID(), type, properties});
    }
    // One still particle of lifetime seconds at position, aged age seconds.
    static void AddParticle(ParticleSystem& system, const Vector3f& position, float lifetime, float age = 0.0f,
                            uint32_t color = 0xFFFFFFFFu)
    {
        ParticleSystemParticleRecord record{};
        record.position[0] = position.x;
        record.position[1] = position.y;
        record.position[2] = position.z;
        record.startLifetime = lifetime;
        record.remainingLifetime = lifetime - age;
        record.startSize[0] = record.startSize[1] = record.startSize[2] = 1.0f;
        record.color = color;
        record.randomSeed = 77 + static_cast<uint32_t>(system.GetParticleCount()) * 1000;
        std::vector<ParticleSystemParticleRecord> records;
        const size_t n = system.GetParticleCount();
        records.resize(n + 1);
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
    ParticleSystem* first = a.GetInstanceID() < b.GetInstanceID() ? &a : &b;
    ParticleSystem* second = first == &a ? &b : &a;
    AddSub(parent, *second, kSubEmitterDeath, kSubEmitterInheritColor);
    AddSub(parent, *first, kSubEmitterDeath, 0);
    AddSub(parent, *second, kSubEmitterDeath, kSubEmitterInheritSize); // a duplicate: the first one counts
    AddSub(parent, a, kSubEmitterBirth);
    AddSub(parent, hidden, kSubEmitterBirth);
    AddSub(parent, parent, kSubEmitterCollision);
    parent.GetModules().sub.subEmitters.push_back(SubEmitterData{987654321, kSubEmitterCollision, 0});

    ParticleSystem* systems[8] = {};
    int32_t properties[8] = {};
    SubModule::Counts counts;
    const SubModule& sub = parent.GetModules().sub;
    ASSERT_EQ(sub.GetSubEmitters(&parent, systems, properties, 8, counts), 3);
    EXPECT_EQ(counts.birth, 1);
    EXPECT_EQ(counts.collision, 0);
    EXPECT_EQ(counts.death, 2);
    EXPECT_EQ(systems[0], &a);
    EXPECT_EQ(systems[1], first);
    EXPECT_EQ(systems[2], second);
    EXPECT_EQ(properties[2], kSubEmitterInheritColor);
    EXPECT_TRUE(sub.InheritsSize());
    EXPECT_EQ(sub.GetSubEmittersCount(), 7);

    parent.GetModules().sub.enabled = false;
    EXPECT_EQ(sub.GetSubEmitters(&parent, systems, properties, 8, counts), 0);
    EXPECT_EQ(counts.death, 0);

    SubModule lone;
    lone.subEmitters.push_back(SubEmitterData{987654321, kSubEmitterBirth, 0});
    EXPECT_EQ(lone.GetSubEmittersCount(), 0);
}

TEST_F(ReactionModulesTest, DeathSubEmittersBurstAtTheDyingParticleWithWhatItPassesOn)
{
    Transform& root = *MakeSystem().GetGameObject().QueryComponent<Transform>();
    root.SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    ParticleSystem& parent = MakeSystem(&root);
    ParticleSystem& sparks = MakeTarget(0.0f, 3);
    ParticleSystem& silent = MakeTarget(50.0f, 0); // no burst: nothing at a death
    ParticleSystem& flood = MakeTarget(0.0f, 1000000000);
    flood.GetModules().initial.maxNumParticles = 40;
    sparks.GetMainSettings().moveWithTransform = kSimulationSpaceWorld;
    AddSub(parent, sparks, kSubEmitterDeath, kSubEmitterInheritColor | kSubEmitterInheritSize);
    AddSub(parent, silent, kSubEmitterDeath);
    AddSub(parent, flood, kSubEmitterDeath);
    parent.Play(false);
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
    EXPECT_LE(flood.GetParticles().capacity(), 64u);
    // The neutral start values are back for the target's own emission.
    EXPECT_EQ(sparks.GetModules().initial.emitTint.g, 255);
    EXPECT_FLOAT_EQ(sparks.GetModules().initial.emitSizeFactor.x, 1.0f);
}

TEST_F(ReactionModulesTest, BirthSubEmittersFollowTheTargetsDelayAndDurationAndTheirRate)
{
    ParticleSystem& parent = MakeSystem();
    // The first target waits 1 s and lasts 2 s; the other three loop.
    ParticleSystem& delayed = MakeTarget(10.0f, 0);
    delayed.GetMainSettings().startDelay.SetScalar(1.0f);
    delayed.GetMainSettings().looping = false;
    delayed.GetMainSettings().lengthInSec = 2.0f;
    ParticleSystem& b = MakeTarget(7.3f, 0);
    ParticleSystem& c = MakeTarget(7.3f, 0);
    ParticleSystem& third = MakeTarget(7.3f, 0);
    AddSub(parent, delayed, kSubEmitterBirth);
    AddSub(parent, b, kSubEmitterBirth);
    AddSub(parent, c, kSubEmitterBirth);
    AddSub(parent, third, kSubEmitterBirth);
    parent.Play(false);
    AddParticle(parent, Vector3f(0.0f, 0.0f, 0.0f), 10.0f);
    std::vector<size_t> counts;
    for (int i = 0; i < 40; ++i)
    {
        Step(parent, 0.1f);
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
    const auto run = [&]() {
        ParticleSystem& parent = MakeSystem();
        ParticleSystem& target = MakeTarget(0.0f, 2);
        target.GetModules().emission.m_Bursts[0].countCurve.Reset(kMMCTwoConstants, 20.0f);
        target.GetModules().emission.m_Bursts[0].countCurve.minScalar = 1.0f;
        AddSub(parent, target, kSubEmitterDeath);
        parent.Play(false);
        for (int i = 0; i < 8; ++i)
            AddParticle(parent, Vector3f(float(i), 0.0f, 0.0f), 0.1f);
        Step(parent, 0.2f);
        std::vector<float> xs(target.GetParticles().position[0].begin(), target.GetParticles().position[0].end());
        return xs;
    };
    const std::vector<float> once = run();
    EXPECT_GT(once.size(), 8u);
    EXPECT_EQ(run(), once);
}
} // namespace
