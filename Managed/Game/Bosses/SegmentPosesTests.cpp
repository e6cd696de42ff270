// The segment boss's poses and part models on three stacked parts: the
// flip's staggered arrival at 180 degrees and its fold, the spin's step, the
// wave's and sway's rocking, the bob, the staggered hop's wave order and the
// triple spin's signed remainder.
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Bosses/SegmentBoss.h"
#include "Managed/Game/Bosses/SegmentModels.h"
#include "Managed/Game/Bosses/SegmentPoses.h"
#include "Managed/Game/Bosses/ZRotation.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

class SegmentPosesTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        LevelsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The parts alone: the boss itself stays asleep.
        DorodEngine::GameObject_o* go = MakeObject("SegmentBoss", nullptr, false);
        m_Boss = Add<SegmentBoss_o>(go);
        m_Boss->part1 = MakeObject("Part1", MakeObject("Stack"))->get_transform();
        m_Boss->part2 = MakeObject("Part2", m_Boss->part1->get_parent()->get_gameObject())->get_transform();
        m_Boss->part3 = MakeObject("Part3", m_Boss->part1->get_parent()->get_gameObject())->get_transform();
        m_Parts[0] = m_Boss->part1;
        m_Parts[1] = m_Boss->part2;
        m_Parts[2] = m_Boss->part3;
    }
    template <class P> P* Pose()
    {
        return vo::New<P>(m_Boss->part1, m_Boss->part2, m_Boss->part3);
    }
    float Z(int i) const { return m_Parts[i]->localEulerAngles().z; }
    // The shortest way from the part's angle to a, in degrees.
    float Off(int i, float a) const { return std::fabs(DorodEngine::Mathf_v::DeltaAngle(Z(i), a)); }
    static float PingPong(float v)
    {
        // Worked by hand: the triangle wave 0 -> 1 -> 0 of period 2.
        const float r = v - 2.0f * std::floor(v / 2.0f);
        return r <= 1.0f ? r : 2.0f - r;
    }
    SegmentBoss_o* m_Boss = nullptr;
    Transform_o* m_Parts[3] = {};
};

TEST_F(SegmentPosesTest, TheFlipBringsEachPartOverAtItsOwnRate)
{
    SegmentFlipPose_o* flip = Pose<SegmentFlipPose_o>();
    flip->SetFlipped(0.5f);
    flip->Begin();
    float arrived[3] = {-1.0f, -1.0f, -1.0f};
    for (int frame = 1; frame <= 600; ++frame)
    {
        Frame(0.001f);
        flip->Tick();
        for (int i = 0; i < 3; ++i)
            if (arrived[i] < 0.0f && Off(i, 180.0f) < 1e-3f)
                arrived[i] = 0.001f * static_cast<float>(frame);
    }
    EXPECT_NEAR(arrived[0], 1.0f / 3.0f, 0.002f);
    EXPECT_NEAR(arrived[1], 0.5f / 1.3f, 0.002f);
    EXPECT_NEAR(arrived[2], 0.5f, 0.002f);

    // Angles above 180 fold first: 210 goes on from 150 toward upright.
    m_Parts[0]->set_localEulerAngles(Vector3_v{0.0f, 0.0f, 210.0f});
    flip->SetUpright(1.0f);
    Frame(0.1f);
    flip->Tick();
    EXPECT_NEAR(Z(0), 150.0f - 1.5f * 180.0f * 0.1f, 1e-3f);

    // No duration: nothing moves.
    for (float d : {0.0f, -1.0f})
    {
        flip->SetFlipped(d);
        const float before = Z(1);
        Frame(0.1f);
        flip->Tick();
        EXPECT_EQ(Z(1), before) << d;
    }
}

TEST_F(SegmentPosesTest, TheSpinTurnsEveryPartByItsStep)
{
    SegmentSpinPose_o* spin = Pose<SegmentSpinPose_o>();
    spin->Begin();
    for (int frame = 1; frame <= 5; ++frame)
    {
        Frame(0.02f);
        spin->Tick();
        for (int i = 0; i < 3; ++i)
            EXPECT_LT(Off(i, 3.6f * frame), 1e-3f) << i << " at frame " << frame;
    }
}

TEST_F(SegmentPosesTest, TheWaveAndTheSwayRockAboutTheirCentres)
{
    SegmentWavePose_o* wave = Pose<SegmentWavePose_o>();
    wave->Begin();
    Frames(7, 0.013f);
    wave->Tick();
    const float s = DorodEngine::Time_o::get_time();
    const float phases[] = {0.1f, 0.0f, 0.2f};
    for (int i = 0; i < 3; ++i)
    {
        const float expected = PingPong(5.0f * (s + phases[i]) + 0.5f) * 60.0f + 150.0f;
        EXPECT_LT(Off(i, expected), 1e-2f) << i;
        EXPECT_GE(Z(i), 150.0f - 1e-3f);
        EXPECT_LE(Z(i), 210.0f + 1e-3f);
    }

    SegmentSwayPose_o* sway = Pose<SegmentSwayPose_o>();
    m_Parts[0]->set_localEulerAngles(Vector3_v{0.0f, 0.0f, 45.0f});
    const float part2 = Z(1);
    sway->SelectBackPart();
    sway->Begin();
    EXPECT_LT(Off(0, 0.0f), 1e-4f) << "part1 upright on begin";
    Frame(0.05f);
    sway->Tick();
    // 0.05 s in: PingPong(0.75) x 60 - 30 = 15.
    EXPECT_LT(Off(2, 15.0f), 1e-2f);
    EXPECT_EQ(Z(1), part2);
    // A sway without a chosen part moves nothing.
    SegmentSwayPose_o* idle = Pose<SegmentSwayPose_o>();
    idle->Begin();
    EXPECT_NO_THROW(idle->Tick());
}

TEST_F(SegmentPosesTest, TheBobMovesEachPartAboutItsOwnHeight)
{
    for (Transform_o* part : m_Parts)
        part->set_localPosition(Vector3_v{0.0f, 0.0f, 0.25f});
    SegmentBobPose_o* bob = Pose<SegmentBobPose_o>();
    bob->Begin();
    Frames(3, 0.05f);
    bob->Tick();
    const float s = 0.15f;
    const Vector3_v p2 = m_Parts[1]->localPosition();
    EXPECT_NEAR(p2.x, std::sin(10.8f * s) * -0.1f, 1e-4f);
    EXPECT_NEAR(p2.y, std::sin(6.0f * s) * 0.1f, 1e-4f);
    EXPECT_EQ(p2.z, 0.25f);
    EXPECT_NEAR(m_Parts[0]->localPosition().y, std::sin(12.0f * s) * 0.2f - 0.4f, 1e-4f);
    EXPECT_NEAR(m_Parts[2]->localPosition().y, std::sin(12.0f * s) * 0.2f + 0.6f, 1e-4f);
    EXPECT_LT(Off(2, std::sin(9.0f * s) * 10.0f), 1e-3f);
}

TEST_F(SegmentPosesTest, TheStaggeredHopRunsFromTheLeadingEnd)
{
    struct Case
    {
        bool lead;
        float t;
        float heights[3];
    };
    // sin(180 p) for p = clamp01(1.2 t - 0, 0.1, 0.2), by hand.
    const Case cases[] = {
        {true, 0.5f, {0.9511f - 0.4f, 1.0f, 0.9511f + 0.6f}},
        {true, 0.25f, {0.8090f - 0.4f, 0.5878f, 0.3090f + 0.6f}},
        {false, 0.25f, {0.3090f - 0.4f, 0.5878f, 0.8090f + 0.6f}},
        {false, 1.0f, {-0.4f, 0.0f, 0.6f}},
    };
    for (const Case& c : cases)
    {
        m_Parts[1]->set_localEulerAngles(Vector3_v{0.0f, 0.0f, 30.0f});
        m_Parts[1]->set_localPosition(Vector3_v{0.3f, 9.0f, 0.7f});
        TimedStaggeredFade_o* hop = c.lead ? TimedStaggeredFade_o::CreateLeading(1.0f, m_Boss)
                                           : TimedStaggeredFade_o::CreateTrailing(1.0f, m_Boss);
        hop->Apply(c.t);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(m_Parts[i]->localPosition().y, c.heights[i], 1e-4f) << c.lead << " " << c.t << " " << i;
        EXPECT_EQ(m_Parts[1]->localPosition().x, 0.3f);
        EXPECT_EQ(m_Parts[1]->localPosition().z, 0.7f);
        EXPECT_LT(Off(1, 0.0f), 1e-4f);
    }
}

TEST_F(SegmentPosesTest, TheTripleSpinKeepsTheDividendsSign)
{
    const float starts[] = {30.0f, 100.0f, 250.0f};
    for (int i = 0; i < 3; ++i)
        m_Parts[i]->set_localEulerAngles(Vector3_v{0.0f, 0.0f, starts[i]});
    TimedTripleSpin_o* spin = TimedTripleSpin_o::Create(1.5f, m_Boss, -1.5f);
    spin->set_Target(m_Boss);
    spin->Apply(0.5f);
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(Off(i, starts[i] - 270.0f), 1e-3f) << i;
    // Minus one and a half turns ends half a turn from the start.
    Frames(15, 0.1f);
    spin->Tick();
    EXPECT_TRUE(spin->IsDone());
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(Off(i, starts[i] - 180.0f), 1e-3f) << i;
}
// A part reads back the angle written to it, folded into [0, 360) as the
// Euler angles are, while it holds that rotation; once anything else turns
// it, the angle of its rotation.
TEST_F(SegmentPosesTest, APartReadsItsWrittenAngleUntilSomethingElseTurnsIt)
{
    Transform_o* part = m_Parts[0];
    const float written[][2] = {{37.25f, 37.25f}, {-90.0f, 270.0f}, {725.0f, 5.0f}, {180.0f, 180.0f}};
    for (const auto& w : written)
    {
        SetPartLocalZ(part, w[0]);
        EXPECT_EQ(PartLocalZ(part), w[1]) << w[0];
        EXPECT_NEAR(part->localEulerAngles().z, w[1], 1e-3f) << w[0];
    }
    part->set_localEulerAngles(Vector3_v{0.0f, 0.0f, 100.0f});
    EXPECT_NEAR(PartLocalZ(part), 100.0f, 1e-3f) << "turned by its Euler angles";
    SetPartLocalZ(part, 20.0f);
    SetPartLocalZ(m_Parts[1], 50.0f);
    m_Parts[1]->set_localRotation(part->localRotation());
    EXPECT_NEAR(PartLocalZ(m_Parts[1]), 20.0f, 1e-3f) << "another part given the same rotation";
    part->set_localEulerAngles(Vector3_v{10.0f, 0.0f, 20.0f});
    EXPECT_NEAR(PartLocalZ(part), 20.0f, 1e-3f) << "a rotation not about z alone";
    EXPECT_NEAR(part->localEulerAngles().x, 10.0f, 1e-3f);
}

// What a part reads after an angle is written to it stays what it reads
// once many other parts have been written too, however the parts lie in
// memory: no part's written angle gives way to another part's.
TEST_F(SegmentPosesTest, ManyPartsKeepWhatTheyReadOfTheirWrittenAngles)
{
    std::vector<Transform_o*> parts;
    DorodEngine::GameObject_o* stack = m_Parts[0]->get_parent()->get_gameObject();
    for (int i = 0; i < 300; ++i)
        parts.push_back(MakeObject("Link", stack)->get_transform());
    std::vector<float> read;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        SetPartLocalZ(parts[i], 0.37f + 0.583f * static_cast<float>(i));
        read.push_back(PartLocalZ(parts[i]));
    }
    int changed = 0;
    for (size_t i = 0; i < parts.size(); ++i)
        changed += PartLocalZ(parts[i]) == read[i] ? 0 : 1;
    EXPECT_EQ(changed, 0);
}
} // namespace
