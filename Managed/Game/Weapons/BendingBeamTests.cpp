// The bending beam on a stepped clock in a 2D world: a still anchor gives a
// straight beam and collider, a jump of the anchor eases down the angle
// history, a touching segment cuts the beam and its collider at its depth
// for that frame and shows the impact at the tip, and a cut deeper than the
// full length reads only the oldest angle.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/Game/Effects/ParticleEffects.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/Game/Weapons/BendingBeam.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/DorodEngine/Physics2DModule/PolygonCollider2D.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

constexpr float kRad = 0.017453292f;

// The game's suite with the 2D physics module's assembly and a 2D world, for
// the beam's collider.
class BendingBeamTest : public Physics2DWorldTestOn<gametest::GameTest>
{
protected:
    static void SetUpTestSuite()
    {
        StartManagedFrameSuite(SpaceShooter::kGameAssembly, &SpaceShooter::RegisterGameAssembly,
                               {DorodEngine::kPhysics2DModuleAssembly});
        StartPhysics2DWorld();
    }
    void SetUp() override
    {
        Physics2DWorldTestOn<gametest::GameTest>::SetUp();
        m_Anchor = MakeObject("Ship");
        PutAnchorAt(0.0f, 0.0f);

        GameObject_o* segmentPrefab = MakeObject("Segment", nullptr, false);
        Add<BeamSegment_o>(segmentPrefab);
        GameObject_o* impactPrefab = MakeObject("Impact", nullptr, false);
        Add<ParticleScaler_o>(impactPrefab);

        GameObject_o* go = MakeObject("Beam", nullptr, false);
        m_Beam = Add<BendingBeam_o>(go);
        m_Beam->segmentPrefab = segmentPrefab;
        m_Beam->impactPrefab = impactPrefab;
        m_Beam->beamCollider = Add<DorodEngine::PolygonCollider2D_o>(go);
        m_Beam->tip = MakeObject("Tip", go)->get_transform();
        GameObject_o* core = MakeObject("Core", go, false);
        Add<DorodEngine::MeshFilter_o>(core);
        Add<DorodEngine::MeshRenderer_o>(core);
        m_Beam->coreMesh = Add<GridMesh_o>(core);
        core->SetActive(true);
        SetWidthCurve(1.0f);
        go->SetActive(true);
    }

    void SetWidthCurve(float value)
    {
        auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(1);
        keys->At(0) = DorodEngine::Keyframe_v{0.0f, value, 0.0f, 0.0f};
        m_Beam->widthCurve = vo::New<DorodEngine::AnimationCurve_o>(keys);
    }

    void PutAnchorAt(float angle, float z)
    {
        m_Anchor->get_transform()->set_position(
            Vector3_v{std::cos(angle * kRad) * 2.7f, std::sin(angle * kRad) * 2.7f, z});
    }

    float History(int i) { return m_Beam->angleHistory->At(i); }
    BeamSegment_o* Segment(int i) { return m_Beam->segments->At(i); }

    GameObject_o* m_Anchor = nullptr;
    BendingBeam_o* m_Beam = nullptr;
};

TEST_F(BendingBeamTest, AStillAnchorGivesAStraightBeamAlongItsFullLength)
{
    PutAnchorAt(30.0f, 0.0f);
    m_Beam->Attach(m_Anchor->get_transform());
    Frames(5, 0.05f);

    ASSERT_EQ(m_Beam->segments->Count(), 30);
    EXPECT_EQ(m_Beam->GetState(), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(History(i), 30.0f, 1e-4f) << i;
    for (float f : {0.0f, 0.1f, 0.37f, 0.5f, 0.99f, 1.0f})
        EXPECT_NEAR(m_Beam->BendAt(f), 0.0f, 1e-4f) << f;
    // Straight down the tube at angle 270 of the beam's frame: x is 0.
    for (int i = 0; i < 30; ++i)
    {
        EXPECT_EQ(Segment(i)->index, i);
        const Vector3_v p = Segment(i)->get_transform()->get_localPosition();
        EXPECT_NEAR(p.x, 0.0f, 1e-4f) << i;
        EXPECT_NEAR(p.z, i / 30.0f * m_Beam->maxLength, 1e-4f) << i;
    }
    // The collider's two sides mirror each other about the beam's line.
    ASSERT_NE(m_Beam->beamCollider, nullptr);
    for (int i = 0; i < 10; ++i)
    {
        const auto a = m_Beam->colliderPoints->At(i);
        const auto b = m_Beam->colliderPoints->At(19 - i);
        EXPECT_NEAR(a.x + b.x, 0.0f, 1e-4f) << i;
        EXPECT_LT(a.x, b.x) << i;
        EXPECT_FLOAT_EQ(a.y, b.y) << i;
    }
    EXPECT_FLOAT_EQ(m_Beam->length, m_Beam->maxLength);
    ASSERT_NE(m_Beam->impact, nullptr);
    EXPECT_FALSE(m_Beam->impact->get_gameObject()->get_activeSelf()) << "nothing blocks the beam";
    // The beam rides on the anchor.
    EXPECT_NEAR(m_Beam->get_transform()->get_position().x, m_Anchor->get_transform()->get_position().x, 1e-5f);

    m_Beam->SetLength(0.0f);
    EXPECT_FLOAT_EQ(m_Beam->length, 0.01f);
}

TEST_F(BendingBeamTest, AJumpOfTheAnchorEasesDownTheHistoryAtNineTimesTheFrameTime)
{
    m_Beam->Attach(m_Anchor->get_transform());
    Frames(2, 0.05f);
    PutAnchorAt(90.0f, 0.0f);
    Frame(0.05f);
    // 9 x 0.05 = 0.45 of the way, each entry towards the one before it.
    EXPECT_NEAR(History(0), 90.0f, 1e-4f);
    EXPECT_NEAR(History(1), 40.5f, 1e-3f);
    EXPECT_NEAR(History(2), 18.225f, 1e-3f);
    EXPECT_NEAR(History(3), 8.20125f, 1e-3f);
    EXPECT_NEAR(History(4), 3.6905625f, 1e-3f);
    // The far end lags: bend 0 at the anchor, the oldest angle at the end.
    EXPECT_NEAR(m_Beam->BendAt(0.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(m_Beam->BendAt(0.25f), 40.5f - 90.0f, 1e-3f);
    EXPECT_NEAR(m_Beam->BendAt(1.0f), 3.6905625f - 90.0f, 1e-3f);
}

TEST_F(BendingBeamTest, ATouchingSegmentCutsTheBeamForThatFrameAndShowsTheImpact)
{
    m_Beam->Attach(m_Anchor->get_transform());
    Frames(2, 0.05f);
    Segment(15)->touching = true;
    Segment(20)->touching = true;
    Vector3_v p = Segment(15)->get_transform()->get_position();
    p.z = 4.0f;
    Segment(15)->get_transform()->set_position(p);
    Frame(0.05f);

    EXPECT_TRUE(m_Beam->blocked);
    EXPECT_FLOAT_EQ(m_Beam->length, 4.0f) << "the first touching segment gives the depth";
    EXPECT_FLOAT_EQ(m_Beam->tip->get_localPosition().z, 4.0f);
    EXPECT_NEAR(m_Beam->colliderPoints->At(9).y, -2.7f * TubeProjection_o::ScaleAt(4.0f) + 2.7f, 1e-4f)
        << "the collider ends at the cut";
    ASSERT_NE(m_Beam->impact, nullptr);
    EXPECT_TRUE(m_Beam->impact->get_gameObject()->get_activeSelf());
    const Vector3_v at = m_Beam->impact->get_transform()->get_position();
    const Vector3_v tipAt = m_Beam->tip->get_position();
    EXPECT_NEAR(at.z, tipAt.z, 1e-4f);
    EXPECT_NEAR(at.y, tipAt.y, 1e-4f);
    // Segments are laid along the full length even while the beam is cut.
    EXPECT_NEAR(Segment(29)->get_transform()->get_localPosition().z, 29 / 30.0f * m_Beam->maxLength, 1e-4f);

    Segment(15)->touching = false;
    Segment(20)->touching = false;
    Frame(0.05f);
    EXPECT_FALSE(m_Beam->blocked);
    EXPECT_FLOAT_EQ(m_Beam->length, m_Beam->maxLength);
    EXPECT_FALSE(m_Beam->impact->get_gameObject()->get_activeSelf());
}

TEST_F(BendingBeamTest, ACutBeyondTheFullLengthReadsTheOldestAngle)
{
    m_Beam->Attach(m_Anchor->get_transform());
    Frame(0.05f);
    PutAnchorAt(90.0f, 2.0f);
    Frame(0.05f);
    Segment(29)->touching = true;
    Frame(0.05f);
    // Segment 29 sat at depth 2 + 29/30 of the full length in the world.
    ASSERT_GT(m_Beam->length, m_Beam->maxLength);
    const float bend = m_Beam->BendAt(1.0f) - m_Beam->Wave1(1.0f) * 0.1f;
    const Vector3_v expected = TubeProjection_o::Project(270.0f - bend, 2.7f, m_Beam->length);
    const Vector3_v tip = m_Beam->tip->get_localPosition();
    EXPECT_TRUE(std::isfinite(tip.x) && std::isfinite(tip.y));
    EXPECT_NEAR(tip.x, expected.x, 1e-4f);
}

TEST_F(BendingBeamTest, AZeroWidthCurveCollapsesTheMeshAndTheTip)
{
    SetWidthCurve(0.0f);
    m_Beam->Attach(m_Anchor->get_transform());
    Frames(2, 0.05f);
    auto* vertices = m_Beam->coreMesh->get_Mesh()->get_vertices();
    ASSERT_EQ(static_cast<int>(vertices->maxLength), 13 * 25);
    for (int r = 0; r <= 24; ++r)
        for (int c = 1; c <= 12; ++c)
        {
            EXPECT_FLOAT_EQ(vertices->At(r * 13 + c).x, vertices->At(r * 13).x);
            EXPECT_FLOAT_EQ(vertices->At(r * 13 + c).y, vertices->At(r * 13).y);
        }
    EXPECT_FLOAT_EQ(m_Beam->tip->get_localScale().x, 0.0f);
}
} // namespace
