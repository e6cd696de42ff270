// The curve path: fitting through points and thinned samples, and the
// uniform and adaptive sampling, against points worked out by hand.
#include "Managed/Game/Services/CurvePath.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

class CurvePathTest : public gametest::GameTest
{
protected:
    static CurvePointList* Points(std::initializer_list<Vector3_v> values)
    {
        CurvePointList* list = CurvePointList::New();
        for (const Vector3_v& v : values)
            list->Add(v);
        return list;
    }
    static void ExpectPoints(CurvePointList* list, std::initializer_list<Vector3_v> expected)
    {
        ASSERT_EQ(list->Count(), static_cast<int32_t>(expected.size()));
        int32_t i = 0;
        for (const Vector3_v& v : expected)
        {
            EXPECT_NEAR(list->At(i).x, v.x, 1e-5f) << i;
            EXPECT_NEAR(list->At(i).y, v.y, 1e-5f) << i;
            EXPECT_NEAR(list->At(i).z, v.z, 1e-5f) << i;
            ++i;
        }
    }
};

TEST_F(CurvePathTest, FitsHandlesThroughPoints)
{
    auto* path = vo::New<CurvePath_o>();
    path->FitThroughPoints(Points({{0, 0, 0}, {4, 0, 0}}), 0.25f);
    ExpectPoints(path->ControlPointList(), {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    EXPECT_EQ(path->get_SegmentCount(), 1);
    // 0.125 x 0 + 0.375 x 1 + 0.375 x 3 + 0.125 x 4 at the middle.
    CurvePointList* uniform = path->SampleUniform();
    ASSERT_EQ(uniform->Count(), 11);
    EXPECT_NEAR(uniform->At(5).x, 2.0f, 1e-6f);
    EXPECT_EQ(uniform->At(10).x, 4.0f);

    // The middle point's handles lie along (0.6, 0.8), each half of its own span.
    path->FitThroughPoints(Points({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}), 0.5f);
    ExpectPoints(path->ControlPointList(),
                 {{0, 0, 0}, {1.5f, 0, 0}, {2.1f, -1.2f, 0}, {3, 0, 0}, {4.2f, 1.6f, 0}, {3, 2, 0}, {3, 4, 0}});
    EXPECT_EQ(path->get_SegmentCount(), 2);
    EXPECT_EQ(path->SampleUniform()->Count(), 21);
    EXPECT_EQ(path->SampleUniformRaw()->Count(), 21);

    // One point empties the path and leaves no segments to sample.
    path->FitThroughPoints(Points({{1, 1, 1}}), 0.5f);
    EXPECT_EQ(path->ControlPointList()->Count(), 0);
    EXPECT_EQ(path->get_SegmentCount(), 0);
    EXPECT_EQ(path->SampleUniform()->Count(), 0);
    EXPECT_EQ(path->SampleAdaptive()->Count(), 0);
    EXPECT_EQ(path->SampleUniformRaw()->Count(), 0);
    const Vector3_v missing = path->PointAt(1, 0.5f);
    EXPECT_EQ(missing.x, 0.0f);
    EXPECT_EQ(missing.y, 0.0f);
    EXPECT_EQ(missing.z, 0.0f);

    auto* empty = vo::New<CurvePath_o>();
    EXPECT_EQ(empty->SampleUniform()->Count(), 0);
    CurvePointList* given = Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    empty->AssignControlPoints(given);
    EXPECT_NE(empty->ControlPointList(), given);
    EXPECT_EQ(empty->ControlPointList()->Count(), 5);
    EXPECT_EQ(empty->get_SegmentCount(), 1);
}

TEST_F(CurvePathTest, CubicMatchesTheBernsteinFormInDouble)
{
    const Vector3_v p[4] = {{0.3f, -2.0f, 7.0f}, {4.1f, 3.3f, -1.0f}, {-5.5f, 0.25f, 2.0f}, {9.0f, 1.0f, -3.75f}};
    for (float t : {0.0f, 0.1f, 0.3333f, 0.5f, 0.77f, 1.0f})
    {
        const double u = 1.0 - t;
        const double w[4] = {u * u * u, 3.0 * u * u * t, 3.0 * u * t * t, double(t) * t * t};
        const Vector3_v got = CurvePath_o::Cubic(t, p[0], p[1], p[2], p[3]);
        double x = 0, y = 0, z = 0;
        for (int i = 0; i < 4; ++i)
        {
            x += w[i] * p[i].x;
            y += w[i] * p[i].y;
            z += w[i] * p[i].z;
        }
        EXPECT_NEAR(got.x, x, 1e-5) << t;
        EXPECT_NEAR(got.y, y, 1e-5) << t;
        EXPECT_NEAR(got.z, z, 1e-5) << t;
        // And to the bit, the four terms added in order as vectors.
        const float uf = 1.0f - t;
        const Vector3_v sum = uf * uf * uf * p[0] + 3.0f * uf * uf * t * p[1] + 3.0f * uf * t * t * p[2] +
                              t * t * t * p[3];
        EXPECT_EQ(got.x, sum.x) << t;
        EXPECT_EQ(got.y, sum.y) << t;
        EXPECT_EQ(got.z, sum.z) << t;
    }
}

TEST_F(CurvePathTest, AdaptiveSamplingSplitsOnlyWhereItBends)
{
    auto* path = vo::New<CurvePath_o>();
    // Straight: the forced first halving only; the second segment's first
    // point is not repeated.
    path->AssignControlPoints(Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}}));
    ExpectPoints(path->SampleAdaptive(), {{0, 0, 0}, {1.5f, 0, 0}, {3, 0, 0}, {4.5f, 0, 0}, {6, 0, 0}});

    // Ends closer than 0.1: only the ends, however it bends.
    path->AssignControlPoints(Points({{0, 0, 0}, {0.05f, 0.05f, 0}, {0, 0.05f, 0}, {0.02f, 0, 0}}));
    ExpectPoints(path->SampleAdaptive(), {{0, 0, 0}, {0.02f, 0, 0}});

    // An arch: x(t) = 9t^2 - 6t^3 rises over [0, 1], so points in parameter
    // order have rising x; every point lies on the curve's y = 9t(1 - t).
    path->AssignControlPoints(Points({{0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}}));
    CurvePointList* arch = path->SampleAdaptive();
    ASSERT_GT(arch->Count(), 5);
    EXPECT_EQ(arch->At(0).x, 0.0f);
    EXPECT_EQ(arch->At(arch->Count() - 1).x, 3.0f);
    for (int32_t i = 1; i < arch->Count(); ++i)
        EXPECT_GT(arch->At(i).x, arch->At(i - 1).x) << i;
    // Each point is PointAt of a halving's parameter, to the bit; and every
    // span between neighbours is one the rule leaves whole: shorter than 0.1
    // or straight within the 0.99 at its middle (brute force over a dense
    // grid of parameters).
    std::vector<float> params;
    for (int32_t i = 0; i < arch->Count(); ++i)
    {
        int found = -1;
        for (int j = 0; j <= 1024 && found < 0; ++j)
        {
            const Vector3_v q = path->PointAt(0, static_cast<float>(j) / 1024.0f);
            if (q.x == arch->At(i).x && q.y == arch->At(i).y && q.z == arch->At(i).z)
                found = j;
        }
        ASSERT_GE(found, 0) << i;
        params.push_back(static_cast<float>(found) / 1024.0f);
    }
    for (size_t i = 1; i < params.size(); ++i)
    {
        const Vector3_v a = path->PointAt(0, params[i - 1]);
        const Vector3_v b = path->PointAt(0, params[i]);
        const Vector3_v m = path->PointAt(0, (params[i - 1] + params[i]) * 0.5f);
        const bool shortSpan = Vector3_v::SqrMagnitude(a - b) < 0.01f;
        const bool straight = Vector3_v::Dot(Vector3_v::Normalize(a - m), Vector3_v::Normalize(b - m)) <= -0.99f;
        EXPECT_TRUE(shortSpan || straight) << i;
    }
}

TEST_F(CurvePathTest, FitSampledRunsFromTheLastSampleToTheFirst)
{
    auto* path = vo::New<CurvePath_o>();
    CurvePointList* dense = CurvePointList::New();
    for (int32_t i = 0; i <= 100; ++i)
        dense->Add(Vector3_v{static_cast<float>(i) * 0.1f, 0.0f, 0.0f});
    path->FitSampled(dense, 0.0001f, 1.0f, 0.3f);
    CurvePointList* points = path->ControlPointList();
    ASSERT_GE(points->Count(), 4);
    EXPECT_NEAR(points->At(0).x, 10.0f, 1e-5f);
    EXPECT_EQ(points->At(points->Count() - 1).x, 0.0f);
    EXPECT_LT(points->Count(), 3 * 101);

    // Two samples keep only the first before the last: nothing to even out.
    path->FitSampled(Points({{0, 0, 0}, {2, 0, 0}}), 0.0001f, 1.0f, 0.5f);
    ExpectPoints(path->ControlPointList(), {{2, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    // One sample leaves the path as it was.
    path->FitSampled(Points({{5, 5, 5}}), 0.0001f, 1.0f, 0.5f);
    EXPECT_EQ(path->ControlPointList()->Count(), 4);
}
} // namespace
