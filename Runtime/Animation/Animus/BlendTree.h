// A state's blend tree evaluated for the current parameter values: the
// weights flow from the root (weight 1) down through every inner node, which
// shares its weight among its children by its blend type, and each leaf of
// weight above 0 becomes one output entry {weight, clip, time scale, mirror,
// cycle offset, leaf ordinal}, with the tree's duration the weighted length
// of its clips. One-dimensional, the three two-dimensional kinds (simple
// directional, freeform directional and freeform cartesian, whose pair
// arrays and neighbour lists come with the constant) and direct nodes. The
// records are made once per state machine motion set through an allocator
// and reused every frame; evaluation allocates nothing. Any thread.
#pragma once

#include "Runtime/Animation/Animus/AnimusAllocator.h"
#include "Runtime/Animation/Animus/BlendTreeConstant.h"

#include <cstdint>

class AnimationClip;

namespace animus
{
// The clips of a controller by clip ID: their constants, for their lengths,
// and (for binding them to clip playables) the clips; a slot may be null.
struct AnimationSetClips
{
    const ClipMuscleConstant* const* clips = nullptr;
    uint32_t count = 0;
    AnimationClip* const* objects = nullptr;
};

struct BlendTreeInput
{
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    const ValueArray* m_Values = nullptr;
};

struct BlendTreeNodeOutput
{
    float m_Weight = 0.0f;
    // kNoClip marks the end of the used entries.
    uint32_t m_ClipID = 0;
    float m_TimeScale = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
    int32_t m_LeafIndex = 0;
};

struct BlendTreeOutput
{
    BlendTreeNodeOutput* m_OutputBlendArray = nullptr;
    uint32_t m_MaxBlendCount = 0;
    float m_Duration = 0.0f;
};

struct BlendTreePolar
{
    float angle = 0.0f;
    float radius = 0.0f;
};

struct BlendTreeWorkspace
{
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    int32_t* m_Scratch = nullptr;
    BlendTreePolar* m_Polar = nullptr;
    uint32_t m_NodeCount = 0;
};

// Null when the memory is not there; the destroys ignore null.
BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCount, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

// Shares of a one-dimensional node's children at x, clamped to the
// thresholds' range; not normalised (children on one threshold both get 1).
// Children without a threshold get 0, all of them for a node without
// thresholds.
void GetWeights1d(const Blend1dDataConstant& data, float* weights, uint32_t childCount, float x);

// Shares of a simple directional node's children at (x, y): the centre
// child and the nearest child on either side of the input's direction,
// solved barycentrically (clamped into the triangle), or an even share
// without a centre. Two children at the centre give all 0.
void GetWeightsSimpleDirectional(const Blend2dDataConstant& data, float* weights, uint32_t childCount, float x,
                                 float y);
// Shares of a freeform directional node by gradient bands in polar form
// (the angle to each child and the radius past its magnitude, kept in
// polar), normalised; an even share when none weighs anything.
void GetWeightsFreeformDirectional(const Blend2dDataConstant& data, float* weights, BlendTreePolar* polar,
                                   uint32_t childCount, float x, float y);
// Shares of a freeform cartesian node by gradient bands over its neighbour
// lists, normalised; an even share when none weighs anything.
void GetWeightsFreeformCartesian(const Blend2dDataConstant& data, float* weights, uint32_t childCount, float x,
                                 float y);

// The shares of node's children into weights (childCount of them): types 0
// to 3 from x (and y), type 4 zeroes them (its shares come from its own
// parameters), other types leave them. The workspace holds the polar
// scratch. A two-dimensional node whose data does not describe its children
// (counts unlike the child count) gives 0.
void ComputeBlendChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights,
                              uint32_t childCount, float x, float y);

// Fills output for the tree. Leaves past the output's capacity, children
// past the workspace's nodes and parameters not found give nothing; a node
// whose blend parameter is missing gives its children no weight.
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSetClips& clips);
} // namespace animus
