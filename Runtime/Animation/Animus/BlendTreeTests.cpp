// Blend trees against weights worked out by hand: one-dimensional shares
// between and beyond the thresholds, direct shares with and without
// normalisation, simple directional shares, leaf entries, ordinals and the
// weighted duration, and the nodes that can give no weight (no thresholds, a
// missing parameter). The freeform kinds by their properties over pair
// arrays built here by the gradient-band rule.
#include "Runtime/Animation/Animus/BlendTree.h"
#include "Runtime/Animation/Animus/ValueArray.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace animus;

// A root of type blendType over three leaves (clips 0, 1, 2 of durations 1,
// 2 and 1) with parameters 21, 22, 23 as floats 0, 1, 2.
struct BlendTreeFixture : ::testing::Test
{
    memory::AnimusAllocator allocator{kMemAnimation};
    BlendTreeNodeConstant nodes[4];
    OffsetPtr<BlendTreeNodeConstant> nodeArray[4];
    uint32_t children[3] = {1, 2, 3};
    float thresholds[3] = {0.0f, 1.0f, 2.0f};
    uint32_t directIDs[3] = {21, 22, 23};
    Blend1dDataConstant data1d;
    BlendDirectDataConstant direct;
    BlendTreeConstant tree;
    ClipMuscleConstant* clipConstants[3] = {};
    AnimationSetClips clips;
    ValueArrayConstant* parameters = nullptr;
    ValueArray* values = nullptr;
    BlendTreeInput input;
    BlendTreeOutput* output = nullptr;
    BlendTreeWorkspace* workspace = nullptr;

    void SetUp() override
    {
        for (uint32_t i = 0; i < 4; ++i)
            nodeArray[i] = &nodes[i];
        tree.m_NodeArray.count = 4;
        tree.m_NodeArray.data = nodeArray;
        nodes[0].m_BlendEventID = 21;
        nodes[0].m_ChildIndices.count = 3;
        nodes[0].m_ChildIndices.data = children;
        data1d.m_ChildThresholdArray.count = 3;
        data1d.m_ChildThresholdArray.data = thresholds;
        nodes[0].m_Blend1dData = &data1d;
        direct.m_ChildBlendEventIDArray.count = 3;
        direct.m_ChildBlendEventIDArray.data = directIDs;
        nodes[0].m_BlendDirectData = &direct;
        const float lengths[3] = {1.0f, 2.0f, 1.0f};
        for (uint32_t i = 0; i < 3; ++i)
        {
            nodes[i + 1].m_ClipID = i;
            nodes[i + 1].m_Duration = 1.0f;
            clipConstants[i] = CreateClipMuscleConstant(allocator);
            clipConstants[i]->m_StopTime = lengths[i];
        }
        clips.clips = clipConstants;
        clips.count = 3;
        parameters = CreateValueArrayConstant(kFloatType, 3, allocator);
        for (uint32_t i = 0; i < 3; ++i)
            parameters->m_ValueArray[i].m_ID = 21 + i;
        values = CreateValueArray(parameters, allocator);
        input.m_ValuesConstant = parameters;
        input.m_Values = values;
        output = CreateBlendTreeOutput(3, allocator);
        workspace = CreateBlendTreeWorkspace(4, allocator);
    }
    void TearDown() override
    {
        DestroyBlendTreeWorkspace(workspace, allocator);
        DestroyBlendTreeOutput(output, allocator);
        DestroyValueArray(values, allocator);
        DestroyValueArrayConstant(parameters, allocator);
        for (ClipMuscleConstant* constant : clipConstants)
            allocator.Deallocate(constant);
    }
    // Leaf weights by clip (0 for a leaf without an entry).
    std::vector<float> Evaluate()
    {
        EvaluateBlendTree(tree, input, *output, *workspace, clips);
        std::vector<float> weights(3, 0.0f);
        for (uint32_t e = 0; e < output->m_MaxBlendCount && output->m_OutputBlendArray[e].m_ClipID != kNoClip; ++e)
            weights[output->m_OutputBlendArray[e].m_ClipID] = output->m_OutputBlendArray[e].m_Weight;
        return weights;
    }
};

TEST_F(BlendTreeFixture, OneDimensionalSharesBetweenAndBeyondTheThresholds)
{
    struct Case
    {
        float x;
        float w[3];
    };
    const Case cases[] = {
        {1.5f, {0.0f, 0.5f, 0.5f}}, {-3.0f, {1.0f, 0.0f, 0.0f}}, {5.0f, {0.0f, 0.0f, 1.0f}},
        {0.25f, {0.75f, 0.25f, 0.0f}}, {1.0f, {0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        values->m_FloatValues[0] = c.x;
        const std::vector<float> w = Evaluate();
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_NEAR(w[i], c.w[i], 1e-6f) << "x " << c.x << " child " << i;
    }
    // Two children on one threshold both take 1, not normalised.
    thresholds[2] = 1.0f;
    values->m_FloatValues[0] = 1.0f;
    const std::vector<float> shared = Evaluate();
    EXPECT_FLOAT_EQ(shared[1], 1.0f);
    EXPECT_FLOAT_EQ(shared[2], 1.0f);
}

TEST_F(BlendTreeFixture, DirectSharesNormaliseOnlyWhenTheirSumPassesOne)
{
    nodes[0].m_BlendType = kBlendDirect;
    direct.m_NormalizedBlendValues = true;
    values->m_FloatValues[0] = 0.8f;
    values->m_FloatValues[1] = 0.6f;
    values->m_FloatValues[2] = 0.0f;
    std::vector<float> w = Evaluate();
    EXPECT_NEAR(w[0], 0.8f / 1.4f, 1e-6f);
    EXPECT_NEAR(w[1], 0.6f / 1.4f, 1e-6f);
    // 2 and -1 sum to 1: nothing normalised, the negative share clamped.
    values->m_FloatValues[0] = 2.0f;
    values->m_FloatValues[1] = -1.0f;
    w = Evaluate();
    EXPECT_FLOAT_EQ(w[0], 2.0f);
    EXPECT_FLOAT_EQ(w[1], 0.0f);
    // A missing parameter counts as 0.
    directIDs[0] = 99;
    values->m_FloatValues[1] = 0.5f;
    w = Evaluate();
    EXPECT_FLOAT_EQ(w[0], 0.0f);
    EXPECT_FLOAT_EQ(w[1], 0.5f);
}

TEST_F(BlendTreeFixture, EntriesCarryLeafOrdinalsAndTheWeightedDuration)
{
    // x 1.5: leaves 1 and 2 at 0.5; leaf 0 has no entry but keeps ordinal 0.
    nodes[2].m_Duration = 2.0f;
    nodes[2].m_Mirror = true;
    nodes[2].m_CycleOffset = 0.25f;
    values->m_FloatValues[0] = 1.5f;
    Evaluate();
    const BlendTreeNodeOutput* e = output->m_OutputBlendArray;
    EXPECT_EQ(e[0].m_ClipID, 1u);
    EXPECT_EQ(e[0].m_LeafIndex, 1);
    EXPECT_FLOAT_EQ(e[0].m_TimeScale, 0.5f);
    EXPECT_TRUE(e[0].m_Mirror);
    EXPECT_FLOAT_EQ(e[0].m_CycleOffset, 0.25f);
    EXPECT_EQ(e[1].m_ClipID, 2u);
    EXPECT_EQ(e[1].m_LeafIndex, 2);
    EXPECT_EQ(e[2].m_ClipID, kNoClip);
    // |2 x 2| x 0.5 + |1 x 1| x 0.5.
    EXPECT_FLOAT_EQ(output->m_Duration, 2.5f);

    // Direct shares 0.5 and 0 sum to 0.5: twice the weighted duration.
    nodes[0].m_BlendType = kBlendDirect;
    values->m_FloatValues[0] = 0.5f;
    values->m_FloatValues[1] = 0.0f;
    values->m_FloatValues[2] = 0.0f;
    Evaluate();
    EXPECT_FLOAT_EQ(output->m_Duration, 1.0f);

    // A tree of one leaf: weight 1, duration the clip's length times its own.
    tree.m_NodeArray.count = 1;
    nodes[0].m_ClipID = 1;
    nodes[0].m_Duration = 3.0f;
    Evaluate();
    EXPECT_FLOAT_EQ(output->m_OutputBlendArray[0].m_Weight, 1.0f);
    EXPECT_FLOAT_EQ(output->m_Duration, 6.0f);
}

TEST_F(BlendTreeFixture, NodesThatCannotShareGiveNoWeight)
{
    struct Case
    {
        const char* name;
        void (*change)(BlendTreeFixture&);
    };
    const Case cases[] = {
        // Read past t[-1] before: a one-dimensional node without thresholds.
        {"no thresholds", [](BlendTreeFixture& f) { f.data1d.m_ChildThresholdArray.count = 0; }},
        {"no one-dimensional data", [](BlendTreeFixture& f) { f.nodes[0].m_Blend1dData = nullptr; }},
        {"missing parameter", [](BlendTreeFixture& f) { f.nodes[0].m_BlendEventID = 99; }},
        {"two-dimensional", [](BlendTreeFixture& f) { f.nodes[0].m_BlendType = kBlendFreeformCartesian2D; }},
    };
    for (const Case& c : cases)
    {
        TearDown();
        nodes[0].m_BlendType = kBlendSimple1D;
        SetUp();
        values->m_FloatValues[0] = 1.5f;
        c.change(*this);
        Evaluate();
        EXPECT_EQ(output->m_OutputBlendArray[0].m_ClipID, kNoClip) << c.name;
        EXPECT_FLOAT_EQ(output->m_Duration, 1.0f) << c.name;
    }
}

// A two-dimensional node's data over children at the positions given, with
// the pair arrays of the gradient bands (cartesian: P[j] - P[i] over its
// squared length; directional: the signed angle from P[i] to P[j], 0 at the
// centre, and the magnitudes' difference over their mean) and every other
// child a neighbour.
struct Blend2dFixture
{
    std::vector<Vector2f> positions;
    std::vector<float> magnitudes;
    std::vector<Vector2f> pairVectors;
    std::vector<float> pairInverses;
    std::vector<std::vector<uint32_t>> neighbourIDs;
    std::unique_ptr<MotionNeighborList[]> neighbours;
    Blend2dDataConstant data;
    std::vector<float> weights;
    std::vector<BlendTreePolar> polar;

    Blend2dFixture(std::vector<Vector2f> at, bool directional) : positions(std::move(at))
    {
        const uint32_t n = uint32_t(positions.size());
        magnitudes.resize(n);
        pairVectors.resize(size_t(n) * n);
        pairInverses.resize(size_t(n) * n);
        neighbourIDs.resize(n);
        neighbours.reset(new MotionNeighborList[n]);
        for (uint32_t i = 0; i < n; ++i)
            magnitudes[i] = std::hypot(positions[i].x, positions[i].y);
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = 0; j < n; ++j)
            {
                const Vector2f& a = positions[i];
                const Vector2f& b = positions[j];
                if (j != i)
                    neighbourIDs[i].push_back(j);
                if (!directional)
                {
                    const Vector2f d(b.x - a.x, b.y - a.y);
                    pairVectors[i + j * n] = d;
                    const float square = d.x * d.x + d.y * d.y;
                    pairInverses[i + j * n] = square > 0.0f ? 1.0f / square : 0.0f;
                    continue;
                }
                const bool centre = magnitudes[i] == 0.0f || magnitudes[j] == 0.0f;
                const float angle = centre ? 0.0f : std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
                const float mean = 0.5f * (magnitudes[i] + magnitudes[j]);
                const float inverse = mean > 0.0f ? 1.0f / mean : 0.0f;
                pairVectors[i + j * n] = Vector2f(angle, (magnitudes[j] - magnitudes[i]) * inverse);
                pairInverses[i + j * n] = inverse;
            }
        for (uint32_t i = 0; i < n; ++i)
        {
            neighbours[i].m_NeighborArray.count = uint32_t(neighbourIDs[i].size());
            neighbours[i].m_NeighborArray.data = neighbourIDs[i].data();
        }
        data.m_ChildPositionArray.count = n;
        data.m_ChildPositionArray.data = positions.data();
        data.m_ChildMagnitudeArray.count = n;
        data.m_ChildMagnitudeArray.data = magnitudes.data();
        data.m_ChildPairVectorArray.count = n * n;
        data.m_ChildPairVectorArray.data = pairVectors.data();
        data.m_ChildPairAvgMagInvArray.count = n * n;
        data.m_ChildPairAvgMagInvArray.data = pairInverses.data();
        data.m_ChildNeighborListArray.count = n;
        data.m_ChildNeighborListArray.data = neighbours.get();
        weights.assign(n, -1.0f);
        polar.resize(n);
    }
    const std::vector<float>& At(uint32_t type, float x, float y)
    {
        BlendTreeNodeConstant node;
        node.m_BlendType = type;
        node.m_Blend2dData = &data;
        BlendTreeWorkspace workspace;
        workspace.m_Polar = polar.data();
        std::fill(weights.begin(), weights.end(), -1.0f);
        ComputeBlendChildWeights(node, workspace, weights.data(), uint32_t(weights.size()), x, y);
        return weights;
    }
};

TEST(BlendTree2d, SimpleDirectionalSharesByHand)
{
    const std::vector<Vector2f> axes = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::vector<Vector2f> withCentre = axes;
    withCentre.insert(withCentre.begin(), Vector2f(0, 0));
    struct Case
    {
        const char* name;
        bool centre;
        float x, y;
        std::vector<float> w;
    };
    const Case cases[] = {
        // Between (1, 0) and (0, 1): a = b = 0.5, nothing left for the centre.
        {"diagonal", true, 0.5f, 0.5f, {0.0f, 0.5f, 0.5f, 0.0f, 0.0f}},
        // On the +x axis a quarter of the way out: the centre keeps 0.75.
        {"inside", true, 0.25f, 0.0f, {0.75f, 0.25f, 0.0f, 0.0f, 0.0f}},
        // Past the triangle: h clamped to 0, a and b rescaled to sum 1.
        {"outside", true, 2.0f, 0.0f, {0.0f, 1.0f, 0.0f, 0.0f, 0.0f}},
        {"at the centre", true, 0.0f, 0.0f, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        // Without a centre the rest h = 0.75 is spread evenly.
        {"no centre", false, 0.25f, 0.0f, {0.4375f, 0.1875f, 0.1875f, 0.1875f}},
        {"no centre, at the origin", false, 0.0f, 0.0f, {0.25f, 0.25f, 0.25f, 0.25f}},
    };
    for (const Case& c : cases)
    {
        Blend2dFixture f(c.centre ? withCentre : axes, false);
        const std::vector<float>& w = f.At(kBlendSimpleDirectional2D, c.x, c.y);
        for (size_t i = 0; i < c.w.size(); ++i)
            EXPECT_NEAR(w[i], c.w[i], 1e-6f) << c.name << " child " << i;
    }
    // One child takes everything; two at the centre can share nothing.
    Blend2dFixture one({{1, 1}}, false);
    EXPECT_FLOAT_EQ(one.At(kBlendSimpleDirectional2D, -3.0f, 2.0f)[0], 1.0f);
    Blend2dFixture twoCentres({{0, 0}, {0, 0}, {1, 0}}, false);
    for (float w : twoCentres.At(kBlendSimpleDirectional2D, 0.5f, 0.5f))
        EXPECT_FLOAT_EQ(w, 0.0f);
}

// The freeform kinds over pair arrays built by the gradient-band rule: each
// child alone at its own position, the shares summing to 1 everywhere and
// changing continuously along random paths.
TEST(BlendTree2d, FreeformSharesArePartitionsOfOneThatMoveContinuously)
{
    struct Case
    {
        const char* name;
        uint32_t type;
        std::vector<Vector2f> positions;
    };
    const Case cases[] = {
        {"cartesian grid", kBlendFreeformCartesian2D, {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}, {0.3f, 1.7f}}},
        {"cartesian scatter", kBlendFreeformCartesian2D, {{2, 0.5f}, {-1.5f, 0.2f}, {0.1f, -2}, {0.4f, 1.1f}}},
        {"directional rings",
         kBlendFreeformDirectional2D,
         {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {2, 0}, {1.4f, 1.4f}, {-2, 0.3f}, {0, -2.5f}}},
        {"directional without centre", kBlendFreeformDirectional2D, {{1, 0}, {-0.5f, 0.9f}, {-0.5f, -0.9f}, {0, 2}}},
    };
    std::mt19937 random(149);
    std::uniform_real_distribution<float> place(-3.0f, 3.0f);
    for (const Case& c : cases)
    {
        Blend2dFixture f(c.positions, c.type == kBlendFreeformDirectional2D);
        const size_t n = c.positions.size();
        for (size_t i = 0; i < n; ++i)
        {
            const std::vector<float>& w = f.At(c.type, c.positions[i].x, c.positions[i].y);
            for (size_t j = 0; j < n; ++j)
                EXPECT_NEAR(w[j], i == j ? 1.0f : 0.0f, 2e-3f) << c.name << " at child " << i << ", child " << j;
        }
        const bool avoidOrigin = c.type == kBlendFreeformDirectional2D && std::hypot(c.positions[0].x, c.positions[0].y) > 0;
        for (int path = 0; path < 20; ++path)
        {
            const float x0 = place(random), y0 = place(random);
            const float x1 = place(random), y1 = place(random);
            std::vector<float> last;
            const int steps = 2000;
            for (int s = 0; s <= steps; ++s)
            {
                const float t = float(s) / steps;
                const float x = x0 + (x1 - x0) * t;
                const float y = y0 + (y1 - y0) * t;
                // Without a centre child no direction is defined at the origin.
                if (avoidOrigin && std::hypot(x, y) < 0.2f)
                {
                    last.clear();
                    continue;
                }
                const std::vector<float>& w = f.At(c.type, x, y);
                float sum = 0.0f;
                for (size_t j = 0; j < n; ++j)
                {
                    EXPECT_GE(w[j], 0.0f) << c.name;
                    sum += w[j];
                }
                EXPECT_NEAR(sum, 1.0f, 1e-4f) << c.name << " at " << x << ", " << y;
                if (!last.empty())
                {
                    for (size_t j = 0; j < n; ++j)
                        ASSERT_NEAR(w[j], last[j], 0.02f)
                            << c.name << " path " << path << " step " << s << " child " << j;
                }
                last = w;
            }
        }
    }
}

TEST(BlendTree2d, FreeformCartesianFarFromEveryBandSharesEvenly)
{
    // Two children whose bands leave the point between them uncovered once
    // each band is cut short (neighbour vectors of double length): the
    // shares would divide by 0.
    Blend2dFixture f({{-1, 0}, {1, 0}}, false);
    f.pairInverses[1] = f.pairInverses[2] = 4.0f;
    const std::vector<float>& w = f.At(kBlendFreeformCartesian2D, 0.0f, 3.0f);
    EXPECT_FLOAT_EQ(w[0] + w[1], 1.0f);
    EXPECT_FLOAT_EQ(w[0], 0.5f);
}
} // namespace
