#include "Runtime/Animation/Animus/BlendTree.h"

#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include <cmath>
#include <cstring>

namespace animus
{
BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(BlendTreeInput), 8);
    return block ? new (block) BlendTreeInput() : nullptr;
}

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
{
    if (input)
        allocator.Deallocate(input);
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCount, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(BlendTreeOutput), 8);
    if (!block)
        return nullptr;
    BlendTreeOutput* output = new (block) BlendTreeOutput();
    if (leafCount)
    {
        void* entries = allocator.Allocate(sizeof(BlendTreeNodeOutput) * size_t(leafCount), 4);
        if (!entries)
        {
            allocator.Deallocate(output);
            return nullptr;
        }
        output->m_OutputBlendArray = static_cast<BlendTreeNodeOutput*>(entries);
        for (uint32_t i = 0; i < leafCount; ++i)
            new (&output->m_OutputBlendArray[i]) BlendTreeNodeOutput();
        output->m_MaxBlendCount = leafCount;
    }
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (!output)
        return;
    if (output->m_OutputBlendArray)
        allocator.Deallocate(output->m_OutputBlendArray);
    allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(BlendTreeWorkspace), 8);
    if (!block)
        return nullptr;
    BlendTreeWorkspace* workspace = new (block) BlendTreeWorkspace();
    if (nodeCount == 0)
        return workspace;
    workspace->m_NodeWeights = static_cast<float*>(allocator.Allocate(sizeof(float) * size_t(nodeCount), 4));
    workspace->m_ChildWeights = static_cast<float*>(allocator.Allocate(sizeof(float) * size_t(nodeCount), 4));
    workspace->m_Scratch = static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t) * size_t(nodeCount), 4));
    workspace->m_Polar =
        static_cast<BlendTreePolar*>(allocator.Allocate(sizeof(BlendTreePolar) * size_t(nodeCount), 4));
    if (!workspace->m_NodeWeights || !workspace->m_ChildWeights || !workspace->m_Scratch || !workspace->m_Polar)
    {
        DestroyBlendTreeWorkspace(workspace, allocator);
        return nullptr;
    }
    std::memset(workspace->m_NodeWeights, 0, sizeof(float) * nodeCount);
    std::memset(workspace->m_ChildWeights, 0, sizeof(float) * nodeCount);
    std::memset(workspace->m_Scratch, 0, sizeof(int32_t) * nodeCount);
    workspace->m_NodeCount = nodeCount;
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    if (workspace->m_NodeWeights)
        allocator.Deallocate(workspace->m_NodeWeights);
    if (workspace->m_ChildWeights)
        allocator.Deallocate(workspace->m_ChildWeights);
    if (workspace->m_Scratch)
        allocator.Deallocate(workspace->m_Scratch);
    if (workspace->m_Polar)
        allocator.Deallocate(workspace->m_Polar);
    allocator.Deallocate(workspace);
}

void GetWeights1d(const Blend1dDataConstant& data, float* weights, uint32_t childCount, float x)
{
    const uint32_t n = data.m_ChildThresholdArray.count < childCount ? data.m_ChildThresholdArray.count : childCount;
    for (uint32_t i = n; i < childCount; ++i)
        weights[i] = 0.0f;
    // Without thresholds there is no range to clamp to: no child has weight.
    if (n == 0)
        return;
    const float* t = data.m_ChildThresholdArray.begin();
    if (x < t[0])
        x = t[0];
    if (x > t[n - 1])
        x = t[n - 1];
    for (uint32_t i = 0; i < n; ++i)
    {
        float d;
        if (x >= t[i])
        {
            if (i + 1 == n)
            {
                weights[i] = 1.0f;
                continue;
            }
            d = t[i + 1];
            if (d < x)
            {
                weights[i] = 0.0f;
                continue;
            }
        }
        else
        {
            if (i == 0)
            {
                weights[i] = 1.0f;
                continue;
            }
            d = t[i - 1];
            if (x < d)
            {
                weights[i] = 0.0f;
                continue;
            }
        }
        const float span = t[i] - d;
        weights[i] = span == 0.0f ? 1.0f : (x - d) / span;
    }
}

void ComputeBlendChildWeights(const BlendTreeNodeConstant& node, float* weights, uint32_t childCount, float x,
                              float y)
{
    (void)y;
    switch (node.m_BlendType)
    {
        case kBlendSimple1D:
            if (const Blend1dDataConstant* data = node.m_Blend1dData.Get())
                GetWeights1d(*data, weights, childCount, x);
            else
                std::memset(weights, 0, sizeof(float) * childCount);
            break;
        case kBlendSimpleDirectional2D:
        case kBlendFreeformDirectional2D:
        case kBlendFreeformCartesian2D:
        case kBlendDirect:
            std::memset(weights, 0, sizeof(float) * childCount);
            break;
        default:
            break;
    }
}

namespace
{
// The float slot of parameter id whatever its type; found false when the
// parameter or its slot is not there.
float BlendTreeParameter(const BlendTreeInput& input, uint32_t id, bool& found)
{
    found = false;
    if (!input.m_ValuesConstant || !input.m_Values)
        return 0.0f;
    const int32_t entry = FindValueIndex(input.m_ValuesConstant, id);
    if (entry < 0)
        return 0.0f;
    const uint32_t slot = input.m_ValuesConstant->m_ValueArray[uint32_t(entry)].m_Index;
    if (slot >= input.m_Values->m_FloatValues.count)
        return 0.0f;
    found = true;
    return input.m_Values->m_FloatValues[slot];
}
} // namespace

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSetClips& clips)
{
    for (uint32_t e = 0; e < output.m_MaxBlendCount; ++e)
        output.m_OutputBlendArray[e].m_ClipID = kNoClip;
    output.m_Duration = 0.0f;
    const uint32_t nodeCount =
        tree.m_NodeArray.count < workspace.m_NodeCount ? tree.m_NodeArray.count : workspace.m_NodeCount;
    if (nodeCount == 0)
    {
        output.m_Duration = 1.0f;
        return;
    }
    std::memset(workspace.m_NodeWeights, 0, sizeof(float) * nodeCount);
    workspace.m_NodeWeights[0] = 1.0f;

    int32_t leaf = 0;
    uint32_t entry = 0;
    float sum = 0.0f;
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = tree.m_NodeArray[i].Get();
        if (!node)
            continue;
        const float weight = workspace.m_NodeWeights[i];
        if (node->m_ClipID != kNoClip)
        {
            if (weight > 0.0f && entry < output.m_MaxBlendCount)
            {
                BlendTreeNodeOutput& out = output.m_OutputBlendArray[entry++];
                out.m_Weight = weight;
                out.m_ClipID = node->m_ClipID;
                out.m_TimeScale = node->m_Duration == 0.0f ? 1.0f : 1.0f / node->m_Duration;
                out.m_Mirror = node->m_Mirror;
                out.m_CycleOffset = node->m_CycleOffset;
                out.m_LeafIndex = leaf;
                float length = 0.0f;
                if (node->m_ClipID < clips.count && clips.clips[node->m_ClipID])
                    length = clips.clips[node->m_ClipID]->m_StopTime - clips.clips[node->m_ClipID]->m_StartTime;
                output.m_Duration += std::fabs(length * node->m_Duration) * weight;
                sum += weight;
            }
            ++leaf;
            continue;
        }
        const uint32_t childCount = node->m_ChildIndices.count;
        if (childCount == 0)
            continue;
        if (childCount > workspace.m_NodeCount)
            continue;
        float* shares = workspace.m_ChildWeights;
        if (node->m_BlendType == kBlendDirect)
        {
            std::memset(shares, 0, sizeof(float) * childCount);
            const BlendDirectDataConstant* data = node->m_BlendDirectData.Get();
            if (data)
            {
                float total = 0.0f;
                for (uint32_t j = 0; j < childCount; ++j)
                {
                    bool found = false;
                    const float p = j < data->m_ChildBlendEventIDArray.count &&
                                            data->m_ChildBlendEventIDArray[j] != 0xFFFFFFFFu
                                        ? BlendTreeParameter(input, data->m_ChildBlendEventIDArray[j], found)
                                        : 0.0f;
                    shares[j] = p > 0.0f ? p : 0.0f;
                    total += p;
                }
                if (total > 1.0f && data->m_NormalizedBlendValues)
                    for (uint32_t j = 0; j < childCount; ++j)
                        shares[j] /= total;
            }
        }
        else
        {
            bool foundX = false;
            bool foundY = true;
            const float x = BlendTreeParameter(input, node->m_BlendEventID, foundX);
            float y = 0.0f;
            if (node->m_BlendType >= kBlendSimpleDirectional2D && node->m_BlendType <= kBlendFreeformCartesian2D)
                y = BlendTreeParameter(input, node->m_BlendEventYID, foundY);
            if (foundX && foundY && node->m_BlendType <= kBlendDirect)
                ComputeBlendChildWeights(*node, shares, childCount, x, y);
            else
                std::memset(shares, 0, sizeof(float) * childCount);
        }
        for (uint32_t j = 0; j < childCount; ++j)
        {
            const uint32_t child = node->m_ChildIndices[j];
            if (child < nodeCount)
                workspace.m_NodeWeights[child] = shares[j] * weight;
        }
    }
    if (sum == 0.0f)
        output.m_Duration = 1.0f;
    else if (sum < 1.0f)
        output.m_Duration /= sum;
}
} // namespace animus
