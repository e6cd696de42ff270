// Blend trees against weights worked out by hand: one-dimensional shares
// between and beyond the thresholds, direct shares with and without
// normalisation, leaf entries, ordinals and the weighted duration, and the
// nodes that can give no weight (no thresholds, a missing parameter).
#include "Runtime/Animation/Animus/BlendTree.h"
#include "Runtime/Animation/Animus/ValueArray.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include <gtest/gtest.h>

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
} // namespace
