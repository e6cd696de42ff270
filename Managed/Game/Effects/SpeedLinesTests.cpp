// The speed lines over a real particle system on a stepped clock (nothing
// simulates, so the particles stay where the test and the lines put them):
// the inputs applied once per change with the stretch, tilt and length
// worked out by hand, the drift keeping the frame time of its change,
// repeats allocating nothing, a turn of 0 leaving the particles alone, and
// the buffer following a larger maximum.
#include "Managed/DorodEngine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Effects/SpeedLines.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::ParticleSystem_o;
using DorodEngine::ParticleSystem_Particle_v;
using DorodEngine::Vector3_v;

class SpeedLinesTest : public gametest::GameTest
{
protected:
    // Three live particles at x = 0, 1, 2 on a system of capacity 8.
    void SetUp() override
    {
        GameTest::SetUp();
        GameObject_o* go = MakeObject("Speed Lines");
        m_System = Add<ParticleSystem_o>(go);
        // The system brings its renderer.
        m_Renderer = DorodEngine::GameObject_GetComponentOf<DorodEngine::ParticleSystemRenderer_o>(go);
        ASSERT_NE(m_System, nullptr);
        ASSERT_NE(m_Renderer, nullptr);
        SetMaximum(8);
        auto* seed = vo::Array<ParticleSystem_Particle_v>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            ParticleSystem_Particle_v& p = seed->At(i);
            p.m_Position = Vector3_v{static_cast<float>(i), 1.0f, 2.0f};
            p.m_StartSize = Vector3_v{1.0f, 1.0f, 1.0f};
            p.m_Lifetime = 5.0f;
            p.m_StartLifetime = 5.0f;
        }
        m_System->SetParticles(seed, -1);
        ASSERT_EQ(NativeSystem().GetParticleCount(), 3u);
        m_Lines = Add<SpeedLines_o>(go);
    }
    ::ParticleSystem& NativeSystem()
    {
        return *dynamic_cast<::ParticleSystem*>(GetCachedPtrFromScriptingWrapper(m_System));
    }
    float LengthScale()
    {
        return dynamic_cast<::ParticleSystemRenderer*>(GetCachedPtrFromScriptingWrapper(m_Renderer))
            ->GetSettings()
            .lengthScale;
    }
    void SetMaximum(int32_t count) { NativeSystem().GetModules().initial.maxNumParticles = count; }
    // Particle i's x as the engine stores it.
    float X(size_t i) { return NativeSystem().GetParticles().position[0][i]; }
    ParticleSystem_o* m_System = nullptr;
    DorodEngine::ParticleSystemRenderer_o* m_Renderer = nullptr;
    SpeedLines_o* m_Lines = nullptr;
};

TEST_F(SpeedLinesTest, AppliesEachChangeOnceAndDriftsByTheFrameTimeOfTheChange)
{
    m_Lines->speedAmount = 0.5f;
    m_Lines->turnAmount = 0.25f;
    Frame(0.05f);
    DorodEngine::Transform_o* own = m_Lines->get_transform();
    EXPECT_FLOAT_EQ(LengthScale(), -5.0f);
    EXPECT_NEAR(own->get_localEulerAngles().y, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(own->get_localScale().y, 1.5f);
    EXPECT_FLOAT_EQ(own->get_localScale().x, 1.0f);
    // 20 x 0.25 x 0.05 s.
    EXPECT_FLOAT_EQ(m_Lines->drift.x, 0.25f);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(X(i), static_cast<float>(i) + 0.25f) << i;
    EXPECT_FLOAT_EQ(NativeSystem().GetParticles().position[1][0], 1.0f);

    // The same inputs on a longer frame: nothing is applied again (the
    // scale set meanwhile stays), and the push is still that of the change.
    own->set_localScale(Vector3_v{2.0f, 2.0f, 2.0f});
    Frame(0.1f);
    EXPECT_FLOAT_EQ(own->get_localScale().y, 2.0f);
    EXPECT_FLOAT_EQ(m_Lines->drift.x, 0.25f);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(X(i), static_cast<float>(i) + 0.5f) << i;

    // Repeats allocate nothing once the buffer is there.
    const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
    for (int32_t k = 0; k < 10; ++k)
    {
        m_Lines->Apply(0.5f, 0.25f);
        m_Lines->Drift();
    }
    EXPECT_EQ(vo::GetGCAllocationCounters().allocations, before.allocations);
    EXPECT_FLOAT_EQ(X(2), 2.0f + 0.25f * 12.0f);
    EXPECT_EQ(NativeSystem().GetParticleCount(), 3u);

    // A new turn takes this frame's time.
    m_Lines->turnAmount = 1.0f;
    Frame(0.02f);
    EXPECT_FLOAT_EQ(m_Lines->drift.x, 0.4f);
    EXPECT_FLOAT_EQ(own->get_localScale().y, 3.0f);
    EXPECT_NEAR(own->get_localEulerAngles().y, 20.0f, 1e-4f);
}

TEST_F(SpeedLinesTest, NoTurnLeavesTheParticlesAlone)
{
    // The first frame applies even inputs of 0 (the last values start at -1).
    Frame(0.05f);
    EXPECT_FLOAT_EQ(m_Lines->lastSpeed, 0.0f);
    EXPECT_FLOAT_EQ(LengthScale(), 0.0f);
    m_Lines->speedAmount = 1.0f;
    Frame(0.05f);
    EXPECT_FLOAT_EQ(LengthScale(), -10.0f);
    EXPECT_FLOAT_EQ(m_Lines->get_transform()->get_localScale().y, 1.0f);
    EXPECT_EQ(m_Lines->buffer, nullptr) << "no particle was read";
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(X(i), static_cast<float>(i)) << i;
}

TEST_F(SpeedLinesTest, TheBufferFollowsALargerMaximumOnTheNextDrift)
{
    m_Lines->turnAmount = 0.5f;
    Frame(0.05f);
    ASSERT_NE(m_Lines->buffer, nullptr);
    EXPECT_EQ(m_Lines->buffer->maxLength, 8u);
    auto* first = m_Lines->buffer;
    SetMaximum(4);
    Frame(0.05f);
    EXPECT_EQ(m_Lines->buffer, first) << "a smaller maximum keeps the buffer";
    SetMaximum(20);
    Frame(0.05f);
    EXPECT_EQ(m_Lines->buffer->maxLength, 20u);
    // 20 x 0.5 x 0.05 s a frame, three frames.
    EXPECT_FLOAT_EQ(X(0), 1.5f);
    EXPECT_EQ(NativeSystem().GetParticleCount(), 3u);
}
} // namespace
