// The speed streaks: growth at the front to the common length, the still
// field, the respawn of a streak past the viewer, the length scale by radius,
// the strip's layout and the materials' pulse.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/Game/Tube/StreakField.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// Runs a StreakField of three streaks frame by frame. The field's object is made inactive, so a
// test can set the prefab, the materials or the pulse before activating it.
class StreakFieldTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameObject_o* variant = MakeObject("Strip", nullptr, false);
        Add<DorodEngine::MeshFilter_o>(variant);
        Add<DorodEngine::MeshRenderer_o>(variant);
        Add<GridMesh_o>(variant);

        GameObject_o* prefab = MakeObject("Streak");
        m_Prefab = Add<StreakLine_o>(prefab);
        m_Prefab->pivot = MakeObject("Pivot", prefab)->get_transform();
        m_Prefab->variants->Add(variant);

        m_Field = Add<StreakField_o>(MakeObject("Field", nullptr, false));
        m_Field->lineCount = 3;
        m_Field->radiusMin = 0.5f;
        m_Field->radiusRef = 2.7f;
        m_Field->startDepthMin = 5.0f;
        m_Field->startDepthMax = 20.0f;
        m_Field->respawnDepthMin = 40.0f;
        m_Field->respawnDepthMax = 60.0f;
        m_Field->pulsing = false;
    }
    // The common speed, growth and length are class-wide and outlive the objects, so they go back
    // to 0 here; otherwise a later test could start with this test's values.
    void TearDown() override
    {
        auto* s = StreakLine_o::vo_GetStatics();
        s->streakSpeed = s->streakGrowth = s->streakLength = 0.0f;
        GameTest::TearDown();
    }
    // Gives the field its prefab, activates it and runs one frame, after which three streaks must
    // exist. The caller then overwrites the first streak's ends and the field's motion values.
    StreakLine_o* Built()
    {
        m_Field->linePrefab = m_Prefab;
        m_Field->get_gameObject()->SetActive(true);
        Frame(0.1f);
        EXPECT_EQ(m_Field->lines->Count(), 3);
        return m_Field->lines->At(0);
    }

    StreakLine_o* m_Prefab = nullptr;
    StreakField_o* m_Field = nullptr;
};

TEST_F(StreakFieldTest, ANewStreakGrowsAtItsFrontToTheCommonLengthAndThenHolds)
{
    StreakLine_o* line = Built();
    m_Field->speed = 0.0f;
    m_Field->growth = 2.0f;
    m_Field->length = 5.0f;
    line->front = line->back = 30.0f;
    // 24 frames of 0.1 s at 2 a second add 24 x 0.2 = 4.8, just short of 5; with speed 0 the back
    // must not move.
    Frames(24, 0.1f);
    EXPECT_FLOAT_EQ(line->back, 30.0f);
    EXPECT_NEAR(line->front - line->back, 4.8f, 1e-4f);
    // Two more steps of 0.2 would give 5.2, so this passes only if the last step is cut at the
    // common length.
    Frames(2, 0.1f);
    EXPECT_FLOAT_EQ(line->front, 35.0f) << "5 in 2.5 s, no further";
    Frames(5, 0.1f);
    EXPECT_FLOAT_EQ(line->front, 35.0f);
    EXPECT_FLOAT_EQ(line->back, 30.0f);
    // The body spans the streak, scaled by its length scale.
    ASSERT_NE(line->body, nullptr);
    EXPECT_NEAR(line->body->get_localScale().z, line->lengthScale * 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(line->pivot->get_localPosition().z, 30.0f);
}

TEST_F(StreakFieldTest, AStreakPastTheViewerIsPlacedAgainFurtherDownInTheSameFrame)
{
    StreakLine_o* line = Built();
    EXPECT_NE(line->pivot, m_Prefab->pivot) << "each copy moves its own pivot";
    m_Field->speed = -1.0f;
    m_Field->growth = 0.0f;
    m_Field->length = 0.0f;
    line->front = line->back = -0.5f;
    // The 0.4 s frame counts as 1/3 s, so the ends reach -0.833; the next 0.3 s takes them to
    // -1.133, past -1, and the streak must be placed again before that frame ends.
    Frame(0.4f);
    EXPECT_FLOAT_EQ(line->front, -0.5f - 1.0f / 3.0f) << "not yet past -1: the frame is clamped to 1/3 s";
    Frame(0.3f);
    EXPECT_GE(line->front, 40.0f);
    EXPECT_LE(line->front, 60.0f);
    EXPECT_FLOAT_EQ(line->front, line->back);
}

// Calls Respawn directly with a fixed radius r and a chosen K. The expected values follow t =
// cos(90 degrees x r / K) smoothed from 0.2 to 1: K = 3r gives cos 30 and about 0.961, K = r gives
// cos 90 and 0.2, and K = r / 2 shows that a radius beyond K stays at 0.2.
TEST_F(StreakFieldTest, TheLengthScaleFallsFromTheAxisToAFifthAtRadiusK)
{
    StreakLine_o* line = Keep(m_Prefab);
    // The radius is drawn from radiusMin to radiusRef / ScaleAt(radiusRef):
    // equal ends fix it at r.
    const float r = m_Field->radiusRef / TubeProjection_o::ScaleAt(m_Field->radiusRef);
    m_Field->radiusMin = r;
    const float F = TubeProjection_o::vo_GetStatics()->focal;
    struct Case
    {
        float kOverR;
        float expected;
    } cases[] = {
        {1.0f, 0.2f},
        {0.5f, 0.2f},
        // cos 30 degrees = 0.8660254; SmoothStep: 0.2 + 0.8 x t t (3 - 2 t).
        {3.0f, 0.2f + 0.8f * 0.75f * (3.0f - 2.0f * 0.8660254f)},
    };
    for (const Case& c : cases)
    {
        // K = radiusRef / ScaleAt(startDepthMax) = c.kOverR x r.
        const float scale = m_Field->radiusRef / (c.kOverR * r);
        // Solves scale = F / (F - depth) for the depth, so that ScaleAt(startDepthMax) comes out
        // as the scale wanted.
        m_Field->startDepthMax = F - F / scale;
        m_Field->Respawn(line, true);
        EXPECT_NEAR(line->lengthScale, c.expected, 1e-4f) << c.kOverR;
        const Vector3_v p = line->pivot->get_localPosition();
        EXPECT_NEAR(std::hypot(p.x, p.y), r, 1e-4f);
    }
}

// A 1 x 3 grid has 2 x 4 = 8 vertices. Down the rows the strip runs from x = -1 to 0 at z = 1,
// drops to z = 0 and goes on to x = 1.
TEST_F(StreakFieldTest, TheStripIsAFoldedRibbonWithOneDrawPerBuild)
{
    StreakLine_o* line = Keep(m_Prefab);
    line->width = 2.0f;
    auto* vertices = GridVertexArray::New(8);
    auto* uvs = GridUvArray::New(8);
    DorodEngine::Random_o::InitState(7);
    line->BuildStrip(vertices, uvs, 1, 3);
    const float afterOne = DorodEngine::Random_o::get_value();
    // Seeding again and throwing one value away must lead to the same next value, which shows that
    // BuildStrip took exactly one random draw.
    DorodEngine::Random_o::InitState(7);
    DorodEngine::Random_o::get_value();
    EXPECT_EQ(DorodEngine::Random_o::get_value(), afterOne);
    const float xs[4] = {-1.0f, 0.0f, 0.0f, 1.0f};
    const float zs[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    const float vs[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
        {
            const int i = c + r * 2;
            EXPECT_FLOAT_EQ(vertices->At(i).x, xs[r]) << i;
            EXPECT_FLOAT_EQ(vertices->At(i).y, c == 0 ? -1.0f : 1.0f) << i;
            EXPECT_FLOAT_EQ(vertices->At(i).z, zs[r]) << i;
            EXPECT_FLOAT_EQ(uvs->At(i).y, vs[r]) << i;
            const float u = uvs->At(i).x;
            // Column 0 may have u 0 or 0.5 and column 1 u 0.5 or 1, so either half of the
            // texture's width is accepted.
            EXPECT_TRUE(u == c * 0.5f || u == 0.5f + c * 0.5f) << i;
        }
}
TEST_F(StreakFieldTest, TheMaterialsPulseEvenlyOutOfPhaseAndRestAtHalfWhenStopped)
{
    auto newMaterial = [] {
        return static_cast<DorodEngine::Material_o*>(GetOrCreateScriptingWrapper(::Material::CreateMaterial(nullptr, 0)));
    };
    DorodEngine::Material_o* a = newMaterial();
    DorodEngine::Material_o* b = newMaterial();
    m_Field->materials->Add(a);
    m_Field->materials->Add(b);
    m_Field->pulsing = true;
    m_Field->get_gameObject()->SetActive(true);
    // Two 0.25 s frames make a quarter of the 2 s cycle. Alpha swings by 0.2 about 0.4, hence 0.6
    // and 0.2 below.
    Frame(0.25f);
    Frame(0.25f);
    // Phase 0.25 of a cycle: sin 90 = 1 for the first, sin 270 = -1 for the
    // second, half a cycle on.
    vo::Vo2ZozString* property = StreakField_o::vo_GetStatics()->colorProperty;
    EXPECT_NEAR(a->GetColor(property).a, 0.6f, 1e-5f);
    EXPECT_NEAR(b->GetColor(property).a, 0.2f, 1e-5f);
    EXPECT_NEAR(a->GetColor(property).r, 0.5f, 1e-5f) << "grey";
    // Stopping sets both materials to 0.5 at once, before another frame runs.
    m_Field->SetPulsing(false);
    EXPECT_EQ(a->GetColor(property).a, 0.5f);
    EXPECT_EQ(b->GetColor(property).a, 0.5f);
    Frame(0.25f);
    EXPECT_EQ(a->GetColor(property).a, 0.5f) << "stopped";
}
} // namespace
