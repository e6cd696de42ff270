/*
 * Turns the current parameter values into a list of weighted clip entries and one duration for the
 * tree. EvaluateBlendTree makes a single pass over the nodes in index order: it reads the weight a
 * node's parent left in m_NodeWeights, gets the children's shares in m_ChildWeights and writes
 * share times weight back for each child. It therefore needs every parent to stand before its
 * children. The share functions differ by blend type and know nothing of the tree. The workspace
 * and output are filled in place, so one pair must not serve two evaluations at once.
 */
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

// Frees only the record; the parameter list and values it points to are not released here.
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
    // With leafCount 0 the array stays null and the capacity 0, which EvaluateBlendTree accepts:
    // it then writes no entries.
    BlendTreeOutput* output = new (block) BlendTreeOutput();
    if (leafCount)
    {
        void* entries = allocator.Allocate(sizeof(BlendTreeNodeOutput) * size_t(leafCount), 4);
        if (!entries)
        {
            // The record already exists here, so it is given back before reporting failure.
            allocator.Deallocate(output);
            return nullptr;
        }
        output->m_OutputBlendArray = static_cast<BlendTreeNodeOutput*>(entries);
        // A new entry has clip ID 0, not kNoClip, so the list reads as empty only after
        // EvaluateBlendTree has marked it.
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
    // With m_NodeCount 0 and null arrays, evaluation returns before it touches any of them.
    if (nodeCount == 0)
        return workspace;
    workspace->m_NodeWeights = static_cast<float*>(allocator.Allocate(sizeof(float) * size_t(nodeCount), 4));
    workspace->m_ChildWeights = static_cast<float*>(allocator.Allocate(sizeof(float) * size_t(nodeCount), 4));
    workspace->m_Scratch = static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t) * size_t(nodeCount), 4));
    workspace->m_Polar =
        static_cast<BlendTreePolar*>(allocator.Allocate(sizeof(BlendTreePolar) * size_t(nodeCount), 4));
    // The pointers start null, so the destroy call can free whichever of the four allocations
    // succeeded.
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

// Each child's share peaks at 1 on its own threshold and falls linearly to 0 at the next threshold
// on x's side. Thresholds must ascend. With 0, 1, 2 and x 1.5, child 1 gets (1.5 - 2) / (1 - 2) =
// 0.5, child 2 gets (1.5 - 1) / (2 - 1) = 0.5, and child 0 gets 0 because threshold 1 already lies
// below x.
void GetWeights1d(const Blend1dDataConstant& data, float* weights, uint32_t childCount, float x)
{
    const uint32_t n = data.m_ChildThresholdArray.count < childCount ? data.m_ChildThresholdArray.count : childCount;
    for (uint32_t i = n; i < childCount; ++i)
        weights[i] = 0.0f;
    // Without thresholds there is no range to clamp to: no child has weight.
    if (n == 0)
        return;
    const float* t = data.m_ChildThresholdArray.begin();
    // Clamping first lets the end children hold full weight outside the range: x 5 over 0, 1, 2
    // becomes 2.
    if (x < t[0])
        x = t[0];
    if (x > t[n - 1])
        x = t[n - 1];
    for (uint32_t i = 0; i < n; ++i)
    {
        float d;
        if (x >= t[i])
        {
            // The last child has no upper neighbour; x has reached its threshold, so it takes full
            // weight and t[i + 1] is not read.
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
            // Keeps t[i - 1] from being read before the start of the array.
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
        // Numerator and span have the same sign on either side of the threshold, so the share is
        // not negative. A span of 0 means the neighbour sits on the same threshold: with 0, 1, 1
        // and x 1, child 1 takes 1 here instead of dividing by 0.
        const float span = t[i] - d;
        weights[i] = span == 0.0f ? 1.0f : (x - d) / span;
    }
}

namespace
{
// The children a two-dimensional node's data describes completely: its
// positions and magnitudes, and the pair arrays of n x n; 0 for data that
// does not hold them (the controller's load refuses such data).
uint32_t Complete2dChildren(const Blend2dDataConstant& data, uint32_t childCount, bool needsPairs)
{
    const uint32_t n = data.m_ChildPositionArray.count;
    // The counts must match exactly, unlike the one-dimensional case, where surplus children just
    // get 0.
    if (n == 0 || n != childCount)
        return 0;
    // Simple directional nodes read positions only, so their pair arrays may be absent.
    if (!needsPairs)
        return n;
    // Multiplied in 64 bits so that a large n cannot wrap round and match a small count: 65536
    // squared would become 0 in 32 bits.
    const uint64_t pairs = uint64_t(n) * n;
    if (data.m_ChildMagnitudeArray.count != n || data.m_ChildPairVectorArray.count != pairs ||
        data.m_ChildPairAvgMagInvArray.count != pairs || data.m_ChildNeighborListArray.count != n)
        return 0;
    return n;
}

// An exact test, used to keep positions without a direction out of divisions by their length.
bool IsOrigin(const Vector2f& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}
} // namespace

void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, uint32_t childCount, float x,
                                 float y)
{
    const uint32_t n = Complete2dChildren(data, childCount, false);
    // Returns with weights unwritten; ComputeBlendChildWeights zeroes them before calling.
    if (n == 0)
        return;
    std::memset(weights, 0, sizeof(float) * n);
    const Vector2f* positions = data.m_ChildPositionArray.begin();
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    if (x == 0.0f && y == 0.0f)
    {
        // An input at the origin has no direction, so the first child at the origin takes
        // everything, even if a second one sits there too.
        for (uint32_t i = 0; i < n; ++i)
            if (IsOrigin(positions[i]))
            {
                weights[i] = 1.0f;
                return;
            }
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / float(n);
        return;
    }
    int32_t centre = -1;
    int32_t clockwise = -1;
    int32_t counterClockwise = -1;
    // The dot product with a unit direction is no lower than minus the input's length, so this
    // start loses to any child for inputs shorter than 100000.
    float clockwiseDot = -100000.0f;
    float counterClockwiseDot = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const Vector2f& p = positions[i];
        if (IsOrigin(p))
        {
            // Two children at the centre: no share can be told apart.
            if (centre >= 0)
            {
                std::memset(weights, 0, sizeof(float) * n);
                return;
            }
            centre = int32_t(i);
            continue;
        }
        // Child directions are made unit length so that only the angle decides which is nearest.
        // The input's own length scales every dot product alike and does not change the order.
        const float length = std::sqrt(p.x * p.x + p.y * p.y);
        const float dx = p.x / length;
        const float dy = p.y / length;
        const float dot = dx * x + dy * y;
        // A positive cross product puts the child clockwise of the input. A child exactly in line
        // gives 0 and falls to the other side: for input (0.25, 0), child (1, 0) becomes the
        // counterclockwise one and (0, -1) the clockwise one.
        if (dx * y - dy * x > 0.0f)
        {
            if (dot > clockwiseDot)
            {
                clockwiseDot = dot;
                clockwise = int32_t(i);
            }
        }
        else if (dot > counterClockwiseDot)
        {
            counterClockwiseDot = dot;
            counterClockwise = int32_t(i);
        }
    }
    // What the pair leaves over; it stays 1 when all the children with a direction lie on one side
    // of the input.
    float h = 1.0f;
    if (clockwise >= 0 && counterClockwise >= 0)
    {
        const Vector2f& pa = positions[clockwise];
        const Vector2f& pb = positions[counterClockwise];
        // Solves input = a * pa + b * pb by Cramer's rule, u being the cross product of the two
        // positions. For input (0.25, 0), pa (0, -1) and pb (1, 0): u = 1, a = 0, b = 0.25, so h =
        // 0.75.
        const float u = pa.x * pb.y - pa.y * pb.x;
        float a = (pb.y * x - pb.x * y) / u;
        float b = (pa.x * y - pa.y * x) / u;
        h = 1.0f - a - b;
        if (h < 0.0f)
        {
            // The input lies beyond the edge between the two children, so the centre gets nothing
            // and the pair is rescaled to sum to 1: a 0 and b 2 become 0 and 1.
            h = 0.0f;
            const float sum = a + b;
            a /= sum;
            b /= sum;
        }
        else if (h > 1.0f)
        {
            // Here a + b is negative, which puts the input on the far side of the centre from the
            // pair; the centre takes all.
            h = 1.0f;
            a = b = 0.0f;
        }
        weights[clockwise] = a;
        weights[counterClockwise] = b;
    }
    // Without a centre child the rest is added on top of the pair's shares: 0.75 over four
    // children adds 0.1875 to each.
    if (centre >= 0)
        weights[centre] = h;
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] += h / float(n);
}

// A child's weight is the smallest of its angular falloff and its influence against each
// neighbour, and the weights are then scaled to sum to 1. The first loop must fill polar for all
// children, since the second reads the neighbours' angles too. polar needs room for childCount
// entries.
void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, BlendTreePolar* polar,
                                   uint32_t childCount, float x, float y)
{
    const uint32_t n = Complete2dChildren(data, childCount, true);
    if (n == 0)
    {
        std::memset(weights, 0, sizeof(float) * childCount);
        return;
    }
    const Vector2f* positions = data.m_ChildPositionArray.begin();
    const float* magnitudes = data.m_ChildMagnitudeArray.begin();
    const Vector2f* pairVectors = data.m_ChildPairVectorArray.begin();
    const float* pairInverses = data.m_ChildPairAvgMagInvArray.begin();
    const bool inputAtOrigin = x == 0.0f && y == 0.0f;
    const float g = std::sqrt(x * x + y * y);
    for (uint32_t i = 0; i < n; ++i)
    {
        const Vector2f& p = positions[i];
        float angle = 0.0f;
        // The angle stays 0 when either side has no direction, which also avoids dividing by a
        // length of 0.
        if (!inputAtOrigin && !IsOrigin(p))
        {
            float c = (p.x * x + p.y * y) / (std::sqrt(p.x * p.x + p.y * p.y) * g);
            // Rounding can push the cosine slightly past 1 or -1, where acos returns NaN.
            c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
            angle = std::acos(c);
            // acos gives only 0 to pi; the cross product adds the sign, negative when the input is
            // clockwise of the child.
            if (p.x * y - p.y * x < 0.0f)
                angle = -angle;
        }
        polar[i].angle = angle;
        // Signed: negative when the input is closer to the origin than the child is.
        polar[i].radius = g - magnitudes[i];
    }
    constexpr float kPi = 3.14159265358979323846f;
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        // The upper limit from direction alone: 1 facing the child, 0.5 at a right angle, 0
        // opposite it.
        float weight = 1.0f - std::fabs(polar[i].angle) / kPi;
        const MotionNeighborList& list = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < list.m_NeighborArray.count; ++k)
        {
            const uint32_t j = list.m_NeighborArray[k];
            if (j >= n)
                continue;
            const Vector2f& pair = pairVectors[i + j * n];
            float a = pair.x;
            const float b = pair.y;
            float beta = polar[i].angle;
            // A child at the centre has no angle of its own, so the input's angle to the other
            // child stands in for the pair's. When both children share a direction, or the input
            // is at the origin, beta is set to a; in the first case that is 0 and only the radius
            // counts.
            if (IsOrigin(positions[i]))
                a = polar[j].angle;
            else if (IsOrigin(positions[j]))
                a = polar[i].angle;
            else if (a == 0.0f || inputAtOrigin)
                beta = a;
            // One minus the input's progress from child i towards child j, in angle and scaled
            // radius together. For children at (1, 0) and (2, 0) with inverse 2/3, b is 2/3 and a
            // is 0; input (1.5, 0) has radius 0.5, giving 1 - 0.2222 / 0.4444 = 0.5.
            const float influence =
                1.0f - (b * polar[i].radius * pairInverses[i + j * n] + a * beta) / (b * b + a * a);
            // Written as a negation so that a NaN, as from 0 / 0 when a and b are both 0, also
            // ends as weight 0 and stays out of sum.
            if (!(influence > 0.0f))
            {
                weight = 0.0f;
                break;
            }
            if (influence < weight)
                weight = influence;
        }
        weights[i] = weight;
        sum += weight;
    }
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0.0f ? weights[i] / sum : 1.0f / float(n);
}

void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, uint32_t childCount, float x,
                                 float y)
{
    const uint32_t n = Complete2dChildren(data, childCount, true);
    if (n == 0)
    {
        std::memset(weights, 0, sizeof(float) * childCount);
        return;
    }
    const Vector2f* positions = data.m_ChildPositionArray.begin();
    const Vector2f* pairVectors = data.m_ChildPairVectorArray.begin();
    const float* pairInverses = data.m_ChildPairAvgMagInvArray.begin();
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float qx = x - positions[i].x;
        const float qy = y - positions[i].y;
        // A child with no usable neighbour keeps this full weight until the final scaling.
        float weight = 1.0f;
        const MotionNeighborList& list = data.m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < list.m_NeighborArray.count; ++k)
        {
            const uint32_t j = list.m_NeighborArray[k];
            if (j >= n || j == i)
                continue;
            const Vector2f& pair = pairVectors[i + j * n];
            // Projects the input's offset from child i onto the line to child j, as a fraction of
            // their distance when the stored inverse is one over its square. With children (-1, 0)
            // and (1, 0) and input (0.5, 0), child 0 gets 1 - 1.5 * 2 / 4 = 0.25 and child 1 gets
            // 0.75.
            const float t = 1.0f - (qx * pair.x + qy * pair.y) * pairInverses[i + j * n];
            if (t < 0.0f)
            {
                // Later neighbours can only lower the weight, so the search can stop at 0.
                weight = 0.0f;
                break;
            }
            if (t < weight)
                weight = t;
        }
        weights[i] = weight;
        sum += weight;
    }
    // No child near enough to weigh anything: an even share rather than a
    // division by 0.
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = sum > 0.0f ? weights[i] / sum : 1.0f / float(n);
}

void ComputeBlendChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights,
                              uint32_t childCount, float x, float y)
{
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
        {
            const Blend2dDataConstant* data = node.m_Blend2dData.Get();
            if (!data)
                std::memset(weights, 0, sizeof(float) * childCount);
            else if (node.m_BlendType == kBlendSimpleDirectional2D)
            {
                // Data that names no children leaves nothing to share.
                std::memset(weights, 0, sizeof(float) * childCount);
                GetWeightsSimpleDirectional(*data, weights, childCount, x, y);
            }
            else if (node.m_BlendType == kBlendFreeformDirectional2D)
                GetWeightsFreeformDirectional(*data, weights, workspace.m_Polar, childCount, x, y);
            else
                GetWeightsFreeformCartesian(*data, weights, childCount, x, y);
            break;
        }
        // EvaluateBlendTree works out direct shares itself and does not come here for them.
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
    // Lets callers tell a missing parameter from one whose value is 0.
    found = false;
    if (!input.m_ValuesConstant || !input.m_Values)
        return 0.0f;
    const int32_t entry = FindValueIndex(input.m_ValuesConstant, id);
    if (entry < 0)
        return 0.0f;
    // Two steps: the ID gives the place in the parameter list, and that entry's m_Index gives the
    // element in the value array.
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
    const uint32_t maxBlendCount = output.m_MaxBlendCount;
    BlendTreeNodeOutput* const entries = output.m_OutputBlendArray;
    // Marks every entry unused, so the list ends after the last one written. A full list has no
    // end mark, and readers must also stop at m_MaxBlendCount.
    for (uint32_t e = 0; e < maxBlendCount; ++e)
        entries[e].m_ClipID = kNoClip;
    output.m_Duration = 0.0f;
    const uint32_t nodeCount =
        tree.m_NodeArray.count < workspace.m_NodeCount ? tree.m_NodeArray.count : workspace.m_NodeCount;
    if (nodeCount == 0)
    {
        output.m_Duration = 1.0f;
        return;
    }
    // Clears the previous evaluation's weights; a node that no parent reaches must count as 0.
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
        // A node with a clip is a leaf even if it also lists children.
        if (node->m_ClipID != kNoClip)
        {
            if (weight > 0.0f && entry < maxBlendCount)
            {
                BlendTreeNodeOutput& out = entries[entry++];
                out.m_Weight = weight;
                out.m_ClipID = node->m_ClipID;
                // The reciprocal of the node's duration: 2 plays at 0.5. A duration of 0 gives 1
                // instead of dividing by 0.
                out.m_TimeScale = node->m_Duration == 0.0f ? 1.0f : 1.0f / node->m_Duration;
                out.m_Mirror = node->m_Mirror;
                out.m_CycleOffset = node->m_CycleOffset;
                out.m_LeafIndex = leaf;
                float length = 0.0f;
                if (node->m_ClipID < clips.count && clips.clips[node->m_ClipID])
                    length = clips.clips[node->m_ClipID]->m_StopTime - clips.clips[node->m_ClipID]->m_StartTime;
                // The absolute value lets a leaf with negative duration, and so negative time
                // scale, still add a positive length.
                output.m_Duration += std::fabs(length * node->m_Duration) * weight;
                sum += weight;
            }
            // Counted for weightless leaves and those beyond the capacity too, so a leaf's ordinal
            // does not depend on the current weights.
            ++leaf;
            continue;
        }
        const uint32_t childCount = node->m_ChildIndices.count;
        if (childCount == 0)
            continue;
        // The shares and polar arrays hold m_NodeCount elements; a longer child list would run
        // past them.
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
                    // Sums the raw values, negatives included, while the shares are clamped at 0.
                    // Values 1.5, 0.5 and -0.5 total 1.5, so normalising gives 1, 0.333 and 0.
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
            // Starts true so that a one-dimensional node, which never looks up a second parameter,
            // is not treated as missing one.
            bool foundY = true;
            const float x = BlendTreeParameter(input, node->m_BlendEventID, foundX);
            float y = 0.0f;
            if (node->m_BlendType >= kBlendSimpleDirectional2D && node->m_BlendType <= kBlendFreeformCartesian2D)
                y = BlendTreeParameter(input, node->m_BlendEventYID, foundY);
            // Types above kBlendDirect must not reach the call, which would leave the previous
            // node's shares in the array.
            if (foundX && foundY && node->m_BlendType <= kBlendDirect)
                ComputeBlendChildWeights(*node, workspace, shares, childCount, x, y);
            else
                std::memset(shares, 0, sizeof(float) * childCount);
        }
        for (uint32_t j = 0; j < childCount; ++j)
        {
            const uint32_t child = node->m_ChildIndices[j];
            // The weight is set, not added, so a child named by two parents keeps the later one's
            // value. The share of an index out of range is dropped.
            if (child < nodeCount)
                workspace.m_NodeWeights[child] = shares[j] * weight;
        }
    }
    // No leaf was written, so the duration falls back to 1. A sum below 1 is divided out to give a
    // true average: one clip of length 1 at weight 0.5 gives 0.5 / 0.5 = 1. Sums above 1 are left
    // as they are.
    if (sum == 0.0f)
        output.m_Duration = 1.0f;
    else if (sum < 1.0f)
        output.m_Duration /= sum;
}
} // namespace animus
