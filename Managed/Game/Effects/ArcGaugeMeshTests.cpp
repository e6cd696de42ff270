// The arc gauge's band against its closed form: every vertex on its circle
// at its angle, the span and the end ramps of the texture coordinates at 50
// and 100 percent, the hidden empty gauge, and the mesh it rebuilds.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/MeshFilter.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/Game/Effects/ArcGaugeMesh.h"
#include "Managed/Game/Levels/TubeProjection.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class ArcGaugeMeshTest : public gametest::GameTest
{
protected:
    // The gauge's points pass through the tube projection, so a projection left behind by another
    // test would shift the whole band.
    void SetUp() override
    {
        GameTest::SetUp();
        TubeProjection_o::ResetForTests();
    }
    // The filter and the renderer go on before the gauge, whose Awake looks them up once.
    ArcGaugeMesh_o* MakeGauge()
    {
        GameObject_o* go = MakeObject("Gauge");
        Add<DorodEngine::MeshFilter_o>(go);
        Add<DorodEngine::MeshRenderer_o>(go);
        return Add<ArcGaugeMesh_o>(go);
    }
};

// u by the closed form of the band's ends: 0 to 0.5 over the first 5
// degrees, 0.5 to 1 over the last 5.
float ExpectedU(float a, float start, float end)
{
    if (a < 180.0f)
        return std::clamp((a - start) / 5.0f, 0.0f, 1.0f) * 0.5f;
    return 1.0f - std::clamp((end - a) / 5.0f, 0.0f, 1.0f) * 0.5f;
}

TEST_F(ArcGaugeMeshTest, TheBandLiesOnItsTwoCirclesOverItsSpan)
{
    // One percent is 3.68 degrees, half of it on either side of 180: 50 percent reaches 92 degrees
    // each way, 100 percent 184. At 0 percent all steps fall on 180 exactly.
    const struct
    {
        float percent, start, end;
    } cases[] = {{50.0f, 88.0f, 272.0f}, {100.0f, -4.0f, 364.0f}, {0.0f, 180.0f, 180.0f}};
    for (const auto& c : cases)
    {
        ArcGaugeMesh_o* gauge = MakeGauge();
        // The default of 100 segments gives 2 x 100 + 2 vertices and 6 x 100 indices.
        ASSERT_EQ(static_cast<int32_t>(gauge->verticesA->maxLength), 202);
        ASSERT_EQ(static_cast<int32_t>(gauge->triangles->maxLength), 600);
        // No frame runs between this call and the reads below, so vertices and uvs are still the
        // set just written; a rebuild would have switched them.
        gauge->SetValue(c.percent);
        EXPECT_EQ(gauge->get_gameObject() != nullptr &&
                      DorodEngine::GameObject_GetComponentOf<DorodEngine::Renderer_o>(gauge->get_gameObject())->get_enabled(),
                  c.percent > 0.0f);
        for (int32_t i = 0; i <= 100; ++i)
        {
            // The expected angle is worked out in double, apart from the gauge's float steps,
            // hence the small tolerances.
            const double a = c.start + (c.end - c.start) * i / 100.0;
            const double radians = a * M_PI / 180.0;
            for (int32_t edge = 0; edge < 2; ++edge)
            {
                // The default radius 3 plus or minus half of the thickness 0.1.
                const double r = edge == 0 ? 3.05 : 2.95;
                const DorodEngine::Vector3_v p = gauge->vertices->At(2 * i + edge);
                const DorodEngine::Vector2_v uv = gauge->uvs->At(2 * i + edge);
                EXPECT_NEAR(p.x, std::cos(radians) * r, 2e-5) << c.percent << " " << i;
                EXPECT_NEAR(p.y, std::sin(radians) * r, 2e-5) << c.percent << " " << i;
                EXPECT_EQ(p.z, 0.0f);
                EXPECT_NEAR(uv.x, ExpectedU(static_cast<float>(a), c.start, c.end), 1e-4f) << c.percent << " " << i;
                EXPECT_EQ(uv.y, static_cast<float>(edge));
            }
        }
    }
}

TEST_F(ArcGaugeMeshTest, RebuildHandsTheBandToTheMeshAndSwitchesSets)
{
    ArcGaugeMesh_o* gauge = MakeGauge();
    GridVertexArray* first = gauge->vertices;
    gauge->SetValue(50.0f);
    // The frame runs the gauge's LateUpdate, which clears dirty and rebuilds.
    Frame();
    EXPECT_FALSE(gauge->dirty);
    EXPECT_NE(gauge->vertices, first);
    DorodEngine::Mesh_o* mesh = gauge->GetComponent<DorodEngine::MeshFilter_o>()->get_mesh();
    EXPECT_EQ(mesh->get_vertexCount(), 202);
    vo::Array<int32_t>* t = mesh->get_triangles();
    ASSERT_EQ(static_cast<int32_t>(t->maxLength), 600);
    // The last step is k = 99, so its indices start at 6 x 99 = 594 and its vertices at 2 x 99 =
    // 198.
    const int32_t last[6] = {198, 199, 200, 200, 199, 201};
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(t->At(594 + k), last[k]);
    // 202 is the first index past the end and -1 the one before the start; SetVertex logs both and
    // writes nothing.
    gauge->SetVertex(202, {}, {});
    gauge->SetVertex(-1, {}, {});
    EXPECT_EQ(gauge->vertices->At(0).x, 0.0f) << "nothing written out of bounds";
}
} // namespace
