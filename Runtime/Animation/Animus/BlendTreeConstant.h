// The blend trees of a controller state (a list of nodes, node 0 the root,
// every node before its children; inner nodes share their weight among
// their children, leaves name a clip) and ValueArray, one value per
// parameter, which holds the controller's default parameter values.
// Relocatable records of the controller constant (ControllerConstant.h).
#pragma once

#include "Runtime/Animation/Animus/ClipMuscle.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstdint>

namespace animus
{
struct Blend1dDataConstant
{
    // One threshold per child, in child order.
    BlobArray<float> m_ChildThresholdArray;
};

struct MotionNeighborList
{
    BlobArray<uint32_t> m_NeighborArray;
};

struct Blend2dDataConstant
{
    BlobArray<Vector2f> m_ChildPositionArray;
    BlobArray<float> m_ChildMagnitudeArray;
    // n x n entries: child j seen from child i at j * n + i.
    BlobArray<Vector2f> m_ChildPairVectorArray;
    BlobArray<float> m_ChildPairAvgMagInvArray;
    BlobArray<MotionNeighborList> m_ChildNeighborListArray;
};

struct BlendDirectDataConstant
{
    BlobArray<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;
};

constexpr uint32_t kNoClip = 0xFFFFFFFFu;

enum BlendTreeType : uint32_t
{
    kBlendSimple1D = 0,
    kBlendSimpleDirectional2D = 1,
    kBlendFreeformDirectional2D = 2,
    kBlendFreeformCartesian2D = 3,
    kBlendDirect = 4,
};

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kBlendSimple1D;
    uint32_t m_BlendEventID = 0xFFFFFFFFu;
    uint32_t m_BlendEventYID = 0xFFFFFFFFu;
    BlobArray<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    // A leaf's index into the controller's clip list; kNoClip for none.
    uint32_t m_ClipID = kNoClip;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;
};

struct BlendTreeConstant
{
    BlobArray<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
};

// Values by kind; a parameter list entry's type picks the array (1 float,
// 3 int, 4 bool and 9 trigger, 6 position, 7 rotation, 8 scale) and its
// index the element.
struct ValueArray
{
    BlobArray<float3> m_PositionValues;
    BlobArray<float4> m_QuaternionValues;
    BlobArray<float3> m_ScaleValues;
    BlobArray<float> m_FloatValues;
    BlobArray<int32_t> m_IntValues;
    BlobArray<bool> m_BoolValues;
};
} // namespace animus
