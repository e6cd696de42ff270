// Light-probe sampling against brute force in double: the walk's weights
// reproduce the point, interpolation is the weighted sum, outer tetrahedra
// read three probes, and broken indices in loaded data read nothing outside
// their arrays.
#include "Runtime/Camera/LightProbeSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// The matrix stays zero until SetInnerCellMatrix fills it. A d of -1 makes an outer cell of three
// probes. The neighbours list is indexed 0 to 3 unchecked, so a caller passing its own must give
// four entries.
LightProbeTetrahedron ProbeTetrahedron(int a, int b, int c, int d, std::vector<int> neighbours = {-1, -1, -1, -1})
{
    LightProbeTetrahedron t = {};
    const int indices[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
    {
        t.indices[i] = indices[i];
        t.neighbours[i] = neighbours[size_t(i)];
    }
    return t;
}

// Every coefficient differs from its neighbours, so a result read from the wrong coefficient or
// probe shows up as a wrong number: base 3 gives 3 at index 0 and 8 at index 5.
SphericalHarmonicsL2 ProbeCoefficients(float base)
{
    SphericalHarmonicsL2 sh;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        sh.sh[i] = base + float(i);
    return sh;
}

TEST(LightProbeSampling, RandomTetrahedraWeightsReproduceThePoint)
{
    // The fixed seed repeats the same sequence on each run, so the trial number printed by a
    // failure can be found again.
    std::mt19937 random(71);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    // The lower bound keeps each weight above zero, so the point lies strictly inside. After the
    // division below, the smallest possible weight is about 0.01 / 3.01 = 0.0033.
    std::uniform_real_distribution<double> unit(0.01, 1.0);
    for (int trial = 0; trial < 200; ++trial)
    {
        std::vector<Vector3f> positions(4);
        for (Vector3f& p : positions)
            p = Vector3f(coordinate(random), coordinate(random), coordinate(random));
        // Skip nearly flat tetrahedra, whose weights lose precision.
        const Vector3f e0 = positions[1] - positions[0], e1 = positions[2] - positions[0],
                       e2 = positions[3] - positions[0];
        // This is six times the volume, and also the size of the determinant that
        // SetInnerCellMatrix inverts. Measuring the edges from corner 0 instead of corner 3
        // changes at most its sign.
        const double volume = std::fabs(double(Dot(Cross(e0, e1), e2)));
        if (volume < 10.0)
            continue;
        double w[4], sum = 0;
        for (double& v : w)
            sum += v = unit(random);
        double point[3] = {0, 0, 0};
        for (int i = 0; i < 4; ++i)
        {
            // Weights that sum to 1 make the point a true barycentric combination, so these same
            // numbers are what the walk has to return.
            w[i] /= sum;
            point[0] += w[i] * positions[size_t(i)].x;
            point[1] += w[i] * positions[size_t(i)].y;
            point[2] += w[i] * positions[size_t(i)].z;
        }
        LightProbeTetrahedron t = ProbeTetrahedron(0, 1, 2, 3);
        // The weights come from this matrix, so a flat cell ends the test here rather than failing
        // on every comparison below.
        ASSERT_TRUE(SetInnerCellMatrix(t, positions.data()));
        LightProbeData data;
        data.positions = positions.data();
        data.probeCount = 4;
        data.tetrahedra = &t;
        data.tetrahedronCount = 1;
        LightProbeSample sample;
        ASSERT_EQ(FindLightProbeTetrahedron(data, Vector3f(float(point[0]), float(point[1]), float(point[2])), 0,
                                            sample),
                  1);
        EXPECT_EQ(sample.index, 0);
        // Rebuilding the point is stricter than comparing weights: a weight off by 0.001 passes
        // the check below, yet on a coordinate of 10 it moves the point by 0.01, ten times the
        // tolerance.
        double back[3] = {0, 0, 0};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(sample.weights[i], w[i], 1e-3) << "trial " << trial;
            back[0] += sample.weights[i] * positions[size_t(i)].x;
            back[1] += sample.weights[i] * positions[size_t(i)].y;
            back[2] += sample.weights[i] * positions[size_t(i)].z;
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(back[k], point[k], 1e-3) << "trial " << trial;
    }
}

// GoogleTest builds a new fixture and runs SetUp for each test, so a test may change the arrays or
// m_Data without affecting the others.
class LightProbeSamplingData : public ::testing::Test
{
protected:
    // Two tetrahedra sharing the face (1, 2, 3): 0 with apex 0 below, 1 with
    // apex 4 above; and an outer tetrahedron on face (0, 1, 2).
    void SetUp() override
    {
        // Probes 1, 2 and 3 lie in the plane z = 0 around the origin, with the two apexes one unit
        // below and above. Over that triangle the sign of z decides the cell, and the apex weight
        // equals the distance from the plane.
        m_Positions = {Vector3f(0, 0, -1), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(-1, -1, 0),
                       Vector3f(0, 0, 1)};
        // Slot 0 is the face opposite the apex, which is the shared one, so cells 0 and 1 name
        // each other there. Neither names cell 2, so a walk starting in one of them cannot reach
        // the outer cell.
        m_Tetrahedra = {ProbeTetrahedron(0, 1, 2, 3, {1, -1, -1, -1}), ProbeTetrahedron(4, 1, 2, 3, {0, -1, -1, -1}),
                        ProbeTetrahedron(0, 1, 2, -1)};
        // Only the two inner cells get a matrix. The outer cell's fourth index is -1, which would
        // index far outside m_Positions here.
        for (int c = 0; c < 2; ++c)
        {
            const int32_t* corners = m_Tetrahedra[size_t(c)].indices;
            const Vector3f cellCorners[4] = {m_Positions[size_t(corners[0])], m_Positions[size_t(corners[1])],
                                             m_Positions[size_t(corners[2])], m_Positions[size_t(corners[3])]};
            SetInnerCellMatrix(m_Tetrahedra[size_t(c)], cellCorners);
        }
        for (int i = 0; i < 5; ++i)
        {
            m_Baked.push_back(ProbeCoefficients(float(i) * 100.0f));
            // A realtime entry is built for probe 4 too, but the count set below covers only the
            // first four, so adding it would make the results differ from Expected.
            m_Realtime.push_back(ProbeCoefficients(float(i)));
            // Light 7 goes to channel 0 with an occlusion that grows by probe, 0 for probe 0 up to
            // 1 for probe 4. Light 8 goes to channel 2 with 0.5 everywhere. The last two slots are
            // unused.
            LightProbeOcclusion occlusion = {{7, 8, -1, -1}, {0.25f * float(i), 0.5f, 0, 0}, {0, 2, -1, -1}};
            m_Occlusion.push_back(occlusion);
        }
        // m_Data only points into the vectors, so the pointers are taken once the vectors are
        // full. A later push_back can move the storage, after which pointer and count must be set
        // again.
        m_Data.positions = m_Positions.data();
        m_Data.probeCount = uint32_t(m_Positions.size());
        m_Data.tetrahedra = m_Tetrahedra.data();
        m_Data.tetrahedronCount = uint32_t(m_Tetrahedra.size());
        m_Data.bakedCoefficients = m_Baked.data();
        m_Data.bakedCount = uint32_t(m_Baked.size());
        m_Data.realtimeCoefficients = m_Realtime.data();
        // Fewer realtime probes than baked ones: the last has none.
        m_Data.realtimeCount = 4;
        m_Data.indirectOutputScale = 0.5f;
        m_Data.occlusion = m_Occlusion.data();
        m_Data.occlusionCount = uint32_t(m_Occlusion.size());
    }

    // Probe i's coefficient k as the data gives it, in double.
    double Expected(int probe, int k) const
    {
        // The limits 5 and 4 and the factor 0.5 repeat bakedCount, realtimeCount and
        // indirectOutputScale from SetUp and must change with them. Probe 2, coefficient 3: 203 +
        // 0.5 * 5 = 205.5.
        double value = probe < 5 ? double(m_Baked[size_t(probe)].sh[k]) : 0.0;
        if (probe < 4)
            value += 0.5 * double(m_Realtime[size_t(probe)].sh[k]);
        return value;
    }

    std::vector<Vector3f> m_Positions;
    std::vector<LightProbeTetrahedron> m_Tetrahedra;
    std::vector<SphericalHarmonicsL2> m_Baked, m_Realtime;
    std::vector<LightProbeOcclusion> m_Occlusion;
    LightProbeData m_Data;
};

TEST_F(LightProbeSamplingData, WalkCrossesToTheNeighbourAndInterpolatesTheWeightedSum)
{
    LightProbeSample sample;
    // In cell 0 the apex weight is -0.3, the smallest, so the walk crosses the face opposite
    // corner 0 into cell 1. There the weights are about 0.3, 0.267, 0.267 and 0.167, none
    // negative, and it stops.
    ASSERT_EQ(FindLightProbeTetrahedron(m_Data, Vector3f(0.1f, 0.1f, 0.3f), 0, sample), 1);
    EXPECT_EQ(sample.index, 1);
    SphericalHarmonicsL2 sh;
    InterpolateProbeSH(m_Data, sample, sh);
    // Same order as cell 1's indices, because weights[i] belongs to the cell's corner i and not to
    // probe i.
    const int probes[4] = {4, 1, 2, 3};
    for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
    {
        double expected = 0;
        for (int i = 0; i < 4; ++i)
            expected += double(sample.weights[i]) * Expected(probes[i], k);
        EXPECT_NEAR(sh.sh[k], expected, 1e-3) << k;
    }
    // Occlusion of light 7 is weighted; light 9 is listed by no probe.
    double expected7 = 0;
    // The occlusion of light 7 is 0.25 times the probe index, so this gives 0.25 * (0.3 * 4 +
    // 0.267 * 1 + 0.267 * 2 + 0.167 * 3), about 0.625.
    for (int i = 0; i < 4; ++i)
        expected7 += double(sample.weights[i]) * 0.25 * probes[i];
    EXPECT_NEAR(InterpolateOcclusionForLight(m_Data, sample, 7), expected7, 1e-5);
    EXPECT_NEAR(InterpolateOcclusionForLight(m_Data, sample, 9), 1.0, 1e-5);
    EXPECT_FLOAT_EQ(GetProbeOcclusionForLight(m_Data, 2, 9), 1.0f);
    // Unused slots also hold light -1, with occlusion 0, so a search that simply matched the index
    // would answer 0 here instead of 1.
    EXPECT_FLOAT_EQ(GetProbeOcclusionForLight(m_Data, 2, -1), 1.0f);
    // Channels 0 and 2 receive, 1 and 3 keep 1.
    const Vector4f channels = InterpolateOcclusionChannels(m_Data, sample);
    EXPECT_NEAR(channels.x, expected7, 1e-5);
    EXPECT_NEAR(channels.z, 0.5, 1e-5);
    EXPECT_FLOAT_EQ(channels.y, 1.0f);
    EXPECT_FLOAT_EQ(channels.w, 1.0f);
    // For a single probe, a channel without a light reads 0, unlike the interpolated result above,
    // where it keeps 1.
    const Vector4f one = GetProbeOcclusionChannels(m_Data, 4);
    EXPECT_EQ(one, Vector4f(1.0f, 0.0f, 0.5f, 0.0f));
}

TEST_F(LightProbeSamplingData, OuterTetrahedronReadsThreeProbes)
{
    // The first three weights already sum to 1. The fourth is not zero, so applying it would spoil
    // the sum; coefficient 0 should be 0.3 * 100.5 + 0.5 * 201 = 130.65.
    LightProbeSample sample = {{0.2f, 0.3f, 0.5f, 0.9f}, 2};
    SphericalHarmonicsL2 sh;
    InterpolateProbeSH(m_Data, sample, sh);
    for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
        EXPECT_NEAR(sh.sh[k], 0.2 * Expected(0, k) + 0.3 * Expected(1, k) + 0.5 * Expected(2, k), 1e-3) << k;
}

TEST_F(LightProbeSamplingData, OutOfRangeIndicesReadNothing)
{
    // A tetrahedron naming a probe beyond every array, a neighbour beyond the
    // tetrahedra, and a cycle of neighbours.
    m_Tetrahedra.push_back(ProbeTetrahedron(0, 1, 99, 3, {50, 3, 3, 3}));
    m_Data.tetrahedra = m_Tetrahedra.data();
    m_Data.tetrahedronCount = uint32_t(m_Tetrahedra.size());
    LightProbeSample broken = {{0.25f, 0.25f, 0.25f, 0.25f}, 3};
    SphericalHarmonicsL2 sh;
    InterpolateProbeSH(m_Data, broken, sh);
    // Probe 99 adds nothing and the other weights are not scaled up to make good its share:
    // coefficient 0 is 0.25 * (0 + 100.5 + 301.5) = 100.5.
    for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
        EXPECT_NEAR(sh.sh[k], 0.25 * (Expected(0, k) + Expected(1, k) + Expected(3, k)), 1e-3);
    EXPECT_FLOAT_EQ(GetProbeOcclusionForLight(m_Data, 99, 7), 1.0f);
    EXPECT_EQ(GetProbeOcclusionChannels(m_Data, 99), Vector4f(1, 1, 1, 1));
    // The walk through broken data stops without leaving the arrays.
    LightProbeSample walked;
    EXPECT_EQ(FindLightProbeTetrahedron(m_Data, Vector3f(5, 5, 5), 3, walked), 1);
    // The unsigned cast turns -1 into a huge value, so one comparison checks both ends of the
    // range.
    EXPECT_LT(uint32_t(walked.index), m_Data.tetrahedronCount);
    // A sample beyond the tetrahedra: no probe data.
    const LightProbeSample beyond = {{1, 0, 0, 0}, 40};
    // sh still holds the previous result, so the zeros below show that the call writes its output
    // for an invalid sample rather than leaving it alone.
    InterpolateProbeSH(m_Data, beyond, sh);
    for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
        EXPECT_EQ(sh.sh[k], 0.0f);
    EXPECT_FLOAT_EQ(InterpolateOcclusionForLight(m_Data, beyond, 7), 1.0f);
    EXPECT_EQ(InterpolateOcclusionChannels(m_Data, beyond), Vector4f(1, 1, 1, 1));
}

TEST(LightProbeSampling, NoProbesGiveZeroLightingAndNoOcclusion)
{
    const LightProbeData none;
    LightProbeSample sample;
    // The start cell 5 has no effect without cells. The sample is uninitialised until this call,
    // and its index -1 is what the calls below rely on.
    EXPECT_EQ(FindLightProbeTetrahedron(none, Vector3f(1, 2, 3), 5, sample), 0);
    EXPECT_EQ(sample.index, -1);
    SphericalHarmonicsL2 sh;
    InterpolateProbeSH(none, sample, sh);
    EXPECT_EQ(sh.sh[0], 0.0f);
    EXPECT_FLOAT_EQ(InterpolateOcclusionForLight(none, sample, 0), 1.0f);
    // The setters hand a value on only when it changes.
    SphericalHarmonicsL2 ambient = ProbeCoefficients(3.0f), last;
    last.SetZero();
    // The order of these three calls matters, since each compares with what the one before left in
    // last: zero to ambient is a change, ambient again is none, and ambient to the zero lighting
    // of missing probes is a change.
    EXPECT_TRUE(SelectNodeProbeSH(none, sample, false, false, ambient, last));
    EXPECT_FALSE(SelectNodeProbeSH(none, sample, false, false, ambient, last));
    EXPECT_TRUE(SelectNodeProbeSH(none, sample, false, true, ambient, last));
    EXPECT_EQ(last.sh[5], 0.0f);
    Vector4f occlusion(1, 1, 1, 1);
    // Missing occlusion data gives all ones, which last already holds, so there is nothing to hand
    // on even though occlusion is wanted.
    EXPECT_FALSE(SelectNodeProbeOcclusion(none, sample, false, true, occlusion));
}
} // namespace

namespace
{
TEST_F(LightProbeSamplingData, ContextSamplesWithItsOwnScaleAndKeepsUnreachedChannels)
{
    SphericalHarmonicsL2 ambient = ProbeCoefficients(7.0f);
    LightProbeContext context;
    // The context's scale replaces the one the arrays came with.
    m_Data.indirectOutputScale = 3.0f;
    context.Init(m_Data, ambient, 0.5f);
    EXPECT_TRUE(context.hasProbePositions);
    EXPECT_TRUE(context.hasProbePositionsAndTetrahedra);
    EXPECT_EQ(context.ambientProbe.sh[4], ambient.sh[4]);

    LightProbeSamplingCoordinates at;
    ASSERT_TRUE(context.FindSamplingCoordinates(Vector3f(0.1f, 0.1f, 0.3f), 0, at));
    EXPECT_EQ(at.cellIndex, 1);
    // The weights rebuild the point from corners 4, 1, 2, 3.
    const int probes[4] = {4, 1, 2, 3};
    Vector3f rebuilt(0, 0, 0);
    // Only corner 4 has a z other than 0, so z is its weight, 0.3, while x is the weight of probe
    // 1 minus that of probe 3, about 0.267 - 0.167 = 0.1.
    for (int i = 0; i < 4; ++i)
        rebuilt = rebuilt + m_Positions[size_t(probes[i])] * at.weights[i];
    EXPECT_NEAR(rebuilt.x, 0.1f, 1e-5f);
    EXPECT_NEAR(rebuilt.z, 0.3f, 1e-5f);

    SphericalHarmonicsL2 sh;
    context.GetProbeSH(1, sh);
    // Expected uses the scale 0.5: 103 + 0.5 * 4 = 105. With the arrays' own scale of 3 the result
    // would be 115.
    EXPECT_NEAR(sh.sh[3], Expected(1, 3), 1e-4);
    context.InterpolateSH(at, sh);
    for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
    {
        double expected = 0;
        for (int i = 0; i < 4; ++i)
            expected += double(at.weights[i]) * Expected(probes[i], k);
        EXPECT_NEAR(sh.sh[k], expected, 1e-3) << k;
    }

    // Channels 0 and 2 receive; 1 and 3 keep the caller's values.
    float channels[4] = {0.7f, 0.6f, 0.5f, 0.4f};
    // The array is input as well as output: channel 0 goes from 0.7 to about 0.625, while
    // InterpolateOcclusionChannels has no caller values to keep and uses 1.
    context.InterpolateOcclusion(at, channels);
    double expected0 = 0;
    for (int i = 0; i < 4; ++i)
        expected0 += double(at.weights[i]) * 0.25 * probes[i];
    EXPECT_NEAR(channels[0], expected0, 1e-5);
    EXPECT_FLOAT_EQ(channels[1], 0.6f);
    EXPECT_NEAR(channels[2], 0.5, 1e-5);
    EXPECT_FLOAT_EQ(channels[3], 0.4f);

    // A cell outside the cells: zero lighting, every channel 1.
    at.cellIndex = 40;
    // The weights are still those of the earlier walk, so the cell index alone must lead to the
    // zero result.
    context.InterpolateSH(at, sh);
    EXPECT_EQ(sh.sh[0], 0.0f);
    // The values 0.6 and 0.4 that the previous call kept are overwritten this time.
    context.InterpolateOcclusion(at, channels);
    for (float c : channels)
        EXPECT_EQ(c, 1.0f);
}

TEST(LightProbeSampling, ContextWithoutProbesFindsNothing)
{
    // The constructor zeroes the ambient probe, so it can be passed to Init below. Source and
    // destination are then the same object.
    LightProbeContext context;
    LightProbeData cellsOnly;
    LightProbeTetrahedron cell = {};
    cellsOnly.tetrahedra = &cell;
    cellsOnly.tetrahedronCount = 1;
    // Cells without probe positions are no probes at all.
    context.Init(cellsOnly, context.ambientProbe, 1.0f);
    EXPECT_FALSE(context.hasProbePositions);
    // The caller's cell pointer is not taken over, so later calls on the context cannot reach
    // those cells.
    EXPECT_EQ(context.probes.tetrahedra, nullptr);
    LightProbeSamplingCoordinates at;
    // A value other than the default -1 shows that the failed search resets the index itself.
    at.cellIndex = 3;
    EXPECT_FALSE(context.FindSamplingCoordinates(Vector3f(1, 2, 3), 0, at));
    EXPECT_EQ(at.cellIndex, -1);
    float channels[4] = {0, 0, 0, 0};
    context.InterpolateOcclusion(at, channels);
    EXPECT_EQ(channels[2], 1.0f);
}
} // namespace
