// The cone beam: its mesh's widths along the beam, and its grow, hold and
// fade on a stepped clock with its collider live through the middle.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/Game/Weapons/ConeBeam.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/DorodEngine/Physics2DModule/PolygonCollider2D.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// In a 2D world, for the beam's collider.
class ConeBeamTest : public Physics2DWorldTestOn<gametest::GameTest>
{
protected:
    // The managed assemblies start first, with the 2D physics module's among them, and the physics
    // world is started after them.
    static void SetUpTestSuite()
    {
        StartManagedFrameSuite(SpaceShooter::kGameAssembly, &SpaceShooter::RegisterGameAssembly,
                               {DorodEngine::kPhysics2DModuleAssembly});
        StartPhysics2DWorld();
    }
    void SetUp() override
    {
        Physics2DWorldTestOn<gametest::GameTest>::SetUp();
        GameObject_o* go = MakeObject("Cone", nullptr, false);
        Add<DorodEngine::MeshFilter_o>(go);
        Add<DorodEngine::MeshRenderer_o>(go);
        Add<GridMesh_o>(go);
        Add<DorodEngine::PolygonCollider2D_o>(go);
        m_Beam = Add<ConeBeam_o>(go);
        // Grow and hold are one second each, so with frames of 0.25 s the tests reach each half
        // and end on an exact frame.
        m_Beam->growDuration = 1.0f;
        m_Beam->growCurve = Curve(0.0f, 1.0f);
        m_Beam->holdDuration = 1.0f;
        m_Beam->holdCurve = Curve(1.0f, 1.0f);
        // The fade is given no duration, yet the test below still sees it run for a full second,
        // which shows that the fade does not divide by this value.
        m_Beam->fadeDuration = 0.0f;
        // Rising: the fade must not widen the beam again.
        m_Beam->fadeCurve = Curve(0.5f, 2.0f);
        m_Target = MakeObject("Gun")->get_transform();
        m_Target->set_position(Vector3_v{1.0f, 2.0f, 0.0f});
    }
    // y from a at t 0 to b at t 1, linear.
    static DorodEngine::AnimationCurve_o* Curve(float a, float b)
    {
        auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
        // The keys lie one second apart, so b - a is the slope of the line, and the same tangent
        // at both keys keeps the curve straight. Curve(0.5, 2.0) has slope 1.5 and gives 0.5 + 1.5
        // x 0.25 = 0.875 at 0.25.
        keys->At(0) = DorodEngine::Keyframe_v{0.0f, a, b - a, b - a};
        keys->At(1) = DorodEngine::Keyframe_v{1.0f, b, b - a, b - a};
        return vo::New<DorodEngine::AnimationCurve_o>(keys);
    }
    float Width() { return m_Beam->get_transform()->get_localScale().y; }

    ConeBeam_o* m_Beam = nullptr;
    DorodEngine::Transform_o* m_Target = nullptr;
};

TEST_F(ConeBeamTest, TheConeWidensFromAPointToTwentyThreeAtItsTip)
{
    // 400 x 12 cells need 401 x 13 = 5213 vertices, stored row by row, 401 to a row.
    auto* vertices = GridVertexArray::New(5213);
    auto* uvs = GridUvArray::New(5213);
    m_Beam->BuildMesh(vertices, uvs, 400, 12);
    // Across the beam: row 0 to row 12 of column c, at distance 20 c / 400.
    auto width = [&](int c) { return vertices->At(c + 12 * 401).y - vertices->At(c).y; };
    EXPECT_FLOAT_EQ(width(0), 0.0f);
    // Column 14 lies at 20 x 14 / 400 = 0.7, where the width is 3 + 0.7. The tip at 20 follows the
    // same sum, 3 + 20 = 23.
    EXPECT_NEAR(width(14), 3.7f, 1e-5f);
    EXPECT_NEAR(width(7), 3.35f * 0.8408964f, 1e-4f) << "half way to 0.7: sqrt(sin 45 degrees)";
    EXPECT_FLOAT_EQ(width(400), 23.0f);
    EXPECT_FLOAT_EQ(vertices->At(400).x, 20.0f);
    // Row 6 of 12 gives u = 0.5 and column 100 of 400 gives v = 0.25, so u runs across the beam
    // and v along it.
    EXPECT_FLOAT_EQ(uvs->At(401 * 6 + 100).x, 0.5f);
    EXPECT_FLOAT_EQ(uvs->At(401 * 6 + 100).y, 0.25f);
}

TEST_F(ConeBeamTest, ItGrowsHoldsUntilStoppedAndFadesInRawSecondsWithoutWidening)
{
    m_Beam->Fire(m_Target);
    EXPECT_TRUE(m_Beam->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(m_Beam->get_transform()->get_position().y, 2.0f) << "the pose is copied at once";
    ASSERT_NE(m_Beam->beamCollider, nullptr);
    EXPECT_FALSE(m_Beam->beamCollider->get_enabled()) << "off while it grows in";
    Frame(0.25f);  // Grow began with Fire
    EXPECT_NEAR(Width(), 0.25f, 1e-4f);
    EXPECT_FALSE(m_Beam->beamCollider->get_enabled());
    // Now 0.75 s into the grow, past its half.
    Frames(2, 0.25f);
    EXPECT_TRUE(m_Beam->beamCollider->get_enabled()) << "on from half of the grow";
    // The two new arrays are thrown away; the checks after this read only the collider's points.
    m_Beam->BuildMesh(GridVertexArray::New(5213), GridUvArray::New(5213), 400, 12);
    EXPECT_FLOAT_EQ(m_Beam->colliderPoints->At(2).x, 20.0f);
    EXPECT_FLOAT_EQ(m_Beam->colliderPoints->At(3).y, 3.6f);
    Frame(0.25f);  // t = 1: into Hold
    // Two seconds, twice the hold duration, so a hold that ended on its own time would show here.
    Frames(8, 0.25f);
    EXPECT_FLOAT_EQ(Width(), 1.0f) << "hold does not end by itself";
    EXPECT_TRUE(m_Beam->get_gameObject()->get_activeSelf());

    m_Beam->Stop();  // Fade begins now
    Frame(0.25f);
    EXPECT_FLOAT_EQ(Width(), 0.875f) << "fade curve at 0.25 s";
    EXPECT_TRUE(m_Beam->beamCollider->get_enabled());
    // At 0.75 s the fade curve stands at 0.5 + 1.5 x 0.75 = 1.625, but the width keeps the smaller
    // value it already had.
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(Width(), 0.875f) << "the rising fade curve never widens it";
    EXPECT_FALSE(m_Beam->beamCollider->get_enabled()) << "off from half of the fade";
    EXPECT_TRUE(m_Beam->get_gameObject()->get_activeSelf());
    Frame(0.25f);  // one second after Stop
    EXPECT_FALSE(m_Beam->get_gameObject()->get_activeSelf());
}
} // namespace
