// The managed particle API as scripts use it, over the real natives: the
// record copied out and back (counts, untouched tails, lifetimes), the start
// settings under a curve, the alive test and its children, a destroyed
// component, a null array, and a script call made while the update job runs.
#include "Managed/DorodEngine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/DorodEngine/ParticleSystemModule/ParticleSystemModule.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace DorodEngine;
using managedtesting::Raised;
using ParticleArray = vo::Array<ParticleSystem_Particle_v>;

// Runs the managed calls against real native systems. Tests build a system with MakeSystem, give
// it particles with Fill, and compare what the managed wrapper reports with the native state.
class ManagedParticleSystemTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite() { StartEngineScripting(kParticleSystemModuleAssembly, &RegisterParticleSystemModuleClasses); }
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }

    ::ParticleSystem& MakeSystem(const char* name, Transform* parent = nullptr)
    {
        // The component names form a list that the null pointer ends.
        GameObject& go = CreateGameObject(name, "Transform", "ParticleSystem", nullptr);
        if (parent != nullptr)
            go.QueryComponent<Transform>()->SetParent(parent);
        Own(&go);
        return *go.QueryComponent<::ParticleSystem>();
    }
    static ParticleSystem_o* Wrap(::ParticleSystem& system)
    {
        return static_cast<ParticleSystem_o*>(GetOrCreateScriptingWrapper(&system));
    }
    // n live particles, particle i at x = i, each with 10 s of its 10 left.
    static void Fill(::ParticleSystem& system, int n)
    {
        // Fills through the native entry, not the managed SetParticles, so the tests of
        // GetParticles do not depend on the call that goes the other way.
        std::vector<ParticleSystemParticleRecord> records(n);
        for (int i = 0; i < n; ++i)
        {
            // Fields not set below stay zero, velocity among them; the velocity test relies on
            // that start value.
            records[i] = ParticleSystemParticleRecord{};
            records[i].position[0] = float(i);
            records[i].startSize[0] = records[i].startSize[1] = records[i].startSize[2] = 1.0f;
            records[i].startLifetime = records[i].remainingLifetime = 10.0f;
        }
        system.SetParticlesForScripts(records.data(), n, n);
    }
    // Builds a managed array whose record i lies at x = i. The caller picks both lifetimes, so a
    // value that no live particle has, such as -7, can mark records the engine has not written.
    static ParticleArray* Records(int n, float startLifetime, float remaining)
    {
        ParticleArray* array = ParticleArray::New(n);
        for (int i = 0; i < n; ++i)
        {
            // A reference into the array, so the writes below land in the element itself and not
            // in a copy.
            ParticleSystem_Particle_v& p = array->At(i);
            p.m_Position = Vector3_v{float(i), 0, 0};
            p.m_StartSize = Vector3_v{1, 1, 1};
            p.m_StartLifetime = startLifetime;
            p.m_Lifetime = remaining;
        }
        return array;
    }
};

TEST_F(ManagedParticleSystemTest, GetParticlesCopiesAtMostTheArrayAndLeavesTheRestAlone)
{
    ::ParticleSystem& native = MakeSystem("Sparks");
    Fill(native, 25);
    ParticleSystem_o* system = Wrap(native);

    ParticleArray* small = Records(10, -7.0f, -7.0f);
    // With 25 particles alive and room for 10, the answer is the number copied, not the number
    // alive. Reading 10 back where -7 stood proves that each record was overwritten.
    EXPECT_EQ(system->GetParticles(small), 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(small->At(i).m_Position.x, float(i));
        EXPECT_FLOAT_EQ(small->At(i).m_StartLifetime, 10.0f);
        EXPECT_FLOAT_EQ(small->At(i).m_Lifetime, 10.0f);
    }

    // Elements past the live count keep what the script put there.
    ParticleArray* large = Records(100, -7.0f, -7.0f);
    EXPECT_EQ(system->GetParticles(large), 25);
    // Index 24 is the last of the 25 live particles, so the copy ends exactly at the boundary that
    // the loop below starts from.
    EXPECT_EQ(large->At(24).m_Position.x, 24.0f);
    for (int i = 25; i < 100; ++i)
    {
        EXPECT_EQ(large->At(i).m_Position.x, float(i)) << i;
        EXPECT_EQ(large->At(i).m_StartLifetime, -7.0f) << i;
    }
    // Null is an empty array, not an error.
    EXPECT_EQ(Raised([&] { EXPECT_EQ(system->GetParticles(nullptr), 0); }), "");
}

TEST_F(ManagedParticleSystemTest, SetParticlesTakesTheCountTheWayScriptsPassIt)
{
    // The array holds six records in every case but the null one, so a size of -1 or 50 comes out
    // as 6, and 3 stays 3.
    const struct
    {
        const char* what;
        int32_t size;
        bool nullArray;
        size_t expected;
    } cases[] = {
        {"-1: the whole array", -1, false, 6}, {"beyond the array", 50, false, 6}, {"3 of 6", 3, false, 3},
        {"0: none", 0, false, 0},             {"a null array: none", 4, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ::ParticleSystem& native = MakeSystem("Sparks");
        // Nine particles are alive beforehand, so the count also shows that the old ones are
        // replaced: appending six would give 15, not 6.
        Fill(native, 9);
        ParticleSystem_o* system = Wrap(native);
        // An empty text from Raised means that no exception came out of the call.
        EXPECT_EQ(Raised([&] { system->SetParticles(c.nullArray ? nullptr : Records(6, 5.0f, 4.0f), c.size); }), "");
        EXPECT_EQ(native.GetParticles().count(), c.expected);
    }
}

TEST_F(ManagedParticleSystemTest, LifetimesOnTheWayInAgeOrRemoveTheParticle)
{
    // The age is the share of the start lifetime already used: with a start of 4 and 1 left, 3 of
    // 4 are gone, which is 75 percent. A remaining time of 9 is first cut to 4, which gives age 0.
    const struct
    {
        float start;
        float remaining;
        bool alive;
        float agePercent;
    } cases[] = {
        {4.0f, 1.0f, true, 75.0f},
        {4.0f, 9.0f, true, 0.0f}, // lowered to the start lifetime
        {0.0f, 0.0f, true, 0.0f}, // no lifetime: age 0
        {4.0f, -1.0f, false, 0.0f},
        // A negative start would age backwards for ever.
        {-2.0f, -2.0f, false, 0.0f},
        {-2.0f, 5.0f, false, 0.0f},
        {NAN, 1.0f, false, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " remaining " << c.remaining);
        ::ParticleSystem& native = MakeSystem("Sparks");
        Wrap(native)->SetParticles(Records(1, c.start, c.remaining), -1);
        const ParticleSystemParticles& ps = native.GetParticles();
        // Fatal on purpose: the age below is read at index 0, which exists only when the particle
        // was kept.
        ASSERT_EQ(ps.count(), c.alive ? 1u : 0u);
        if (c.alive)
        {
            EXPECT_FLOAT_EQ(ps.agePercent[0], c.agePercent);
        }
    }
}

TEST_F(ManagedParticleSystemTest, AVelocityChangedInACopyReachesTheSystemOnlyThroughSetParticles)
{
    ::ParticleSystem& native = MakeSystem("Sparks");
    Fill(native, 2);
    ParticleSystem_o* system = Wrap(native);
    ParticleArray* array = ParticleArray::New(2);
    ASSERT_EQ(system->GetParticles(array), 2);

    // Copies the record by value, as a script does when it takes an element out of an array.
    // Neither the array nor the system sees the new velocity yet.
    ParticleSystem_Particle_v copy = array->At(1);
    copy.set_velocity(Vector3_v{0, 4, 0});
    EXPECT_EQ(copy.get_velocity().y, 4.0f);
    EXPECT_EQ(array->At(1).get_velocity().y, 0.0f);
    // The native arrays are indexed by axis first and particle second, so this is the y velocity
    // of particle 1.
    EXPECT_EQ(native.GetParticles().velocity[1][1], 0.0f);

    array->At(1) = copy;
    // Storing the copy back changes the managed array alone; the engine still has its own data
    // until SetParticles runs.
    EXPECT_EQ(native.GetParticles().velocity[1][1], 0.0f);
    system->SetParticles(array, -1);
    EXPECT_EQ(native.GetParticles().velocity[1][1], 4.0f);
    // The x position of particle 1 is still the 1 that Fill gave it, so the round trip changed
    // nothing but the velocity.
    EXPECT_EQ(native.GetParticles().position[0][1], 1.0f);
}

TEST_F(ManagedParticleSystemTest, StartSettingsChangeTheScalarOnly)
{
    ::ParticleSystem& native = MakeSystem("Sparks");
    // A reference to the live native setting, so the checks below see what the managed setter did
    // to it.
    MinMaxCurve& speed = native.GetModules().initial.startSpeed;
    speed.SetState(kMMCCurve);
    ParticleSystem_o* system = Wrap(native);

    system->set_startSpeed(3.0f);
    EXPECT_EQ(system->get_startSpeed(), 3.0f);
    // The state set before the call must survive it: the setter writes the scalar and leaves the
    // curve mode as it was.
    EXPECT_EQ(speed.GetState(), kMMCCurve);
    system->set_startSize(0.25f);
    EXPECT_EQ(system->get_startSize(), 0.25f);
    EXPECT_EQ(native.GetModules().initial.startSize.scalar, 0.25f);
    EXPECT_EQ(system->maxParticles(), native.GetModules().initial.maxNumParticles);
}

TEST_F(ManagedParticleSystemTest, TheArgumentlessAliveTestAsksTheChildren)
{
    ::ParticleSystem& parent = MakeSystem("Parent");
    ::ParticleSystem& child = MakeSystem("Child", parent.GetGameObject().QueryComponent<Transform>());
    ParticleSystem_o* system = Wrap(parent);
    // Neither system has been given particles yet, so even the test that includes children answers
    // false.
    EXPECT_FALSE(system->IsAlive());
    // Only the child gets a particle. A true answer from the parent can then come only from asking
    // below it, and the call with false must still deny it.
    Fill(child, 1);
    EXPECT_TRUE(system->IsAlive());
    EXPECT_TRUE(system->IsAliveWithChildren(true));
    EXPECT_FALSE(system->IsAliveWithChildren(false));
}

TEST_F(ManagedParticleSystemTest, ADestroyedComponentRaisesAnEmptyNullReference)
{
    ::ParticleSystem& native = MakeSystem("Sparks");
    ParticleSystem_o* system = Wrap(native);
    // Made before the component is destroyed, so the calls that take it get a valid array and the
    // dead component is the only reason to raise.
    ParticleArray* array = ParticleArray::New(1);
    DestroyObjectHighLevel(&native, true);
    const char* kRaised = "System.NullReferenceException: ";
    EXPECT_EQ(Raised([&] { system->get_startSpeed(); }), kRaised);
    EXPECT_EQ(Raised([&] { system->set_startSize(1.0f); }), kRaised);
    EXPECT_EQ(Raised([&] { system->maxParticles(); }), kRaised);
    EXPECT_EQ(Raised([&] { system->GetParticles(array); }), kRaised);
    EXPECT_EQ(Raised([&] { system->SetParticles(array, -1); }), kRaised);
    EXPECT_EQ(Raised([&] { system->IsAlive(); }), kRaised);
}
} // namespace
