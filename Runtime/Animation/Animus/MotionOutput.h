// The root-motion record of one evaluation: how far and how fast the motion
// transform moved between two samples of a clip, where the body root and the
// feet stand relative to it, and the motion transform itself at the current
// time and at the clip's first and last frames. A new or reset record has
// every float and translation 0, every rotation identity and every scale 1.
//
// The clip and mixer passes write it in the animator's jobs; it is plain
// data, copied as a whole.
#pragma once

#include "Runtime/Animation/Animus/ClipMuscle.h"

namespace animus
{
struct MotionOutput
{
    float m_DeltaTime = 0.0f;
    float4 m_Velocity;
    float4 m_AngularVelocity;
    xform m_RootX{float3{}, float4{0.0f, 0.0f, 0.0f, 1.0f}, float3{1.0f, 1.0f, 1.0f, 1.0f}};
    xform m_MotionX{float3{}, float4{0.0f, 0.0f, 0.0f, 1.0f}, float3{1.0f, 1.0f, 1.0f, 1.0f}};
    xform m_MotionStartX{float3{}, float4{0.0f, 0.0f, 0.0f, 1.0f}, float3{1.0f, 1.0f, 1.0f, 1.0f}};
    xform m_MotionStopX{float3{}, float4{0.0f, 0.0f, 0.0f, 1.0f}, float3{1.0f, 1.0f, 1.0f, 1.0f}};
    xform m_LeftFootX{float3{}, float4{0.0f, 0.0f, 0.0f, 1.0f}, float3{1.0f, 1.0f, 1.0f, 1.0f}};
    xform m_RightFootX{float3{}, float4{0.0f, 0.0f, 0.0f, 1.0f}, float3{1.0f, 1.0f, 1.0f, 1.0f}};
    xform m_LeftFootDeltaX{float3{}, float4{0.0f, 0.0f, 0.0f, 1.0f}, float3{1.0f, 1.0f, 1.0f, 1.0f}};
    xform m_RightFootDeltaX{float3{}, float4{0.0f, 0.0f, 0.0f, 1.0f}, float3{1.0f, 1.0f, 1.0f, 1.0f}};
    float m_LeftFootSpeedT = 0.0f;
    float m_LeftFootSpeedQ = 0.0f;
    float m_RightFootSpeedT = 0.0f;
    float m_RightFootSpeedQ = 0.0f;
    float m_GravityWeight = 0.0f;
    float m_PivotWeight = 0.0f;
    xform m_TargetX{float3{}, float4{0.0f, 0.0f, 0.0f, 1.0f}, float3{1.0f, 1.0f, 1.0f, 1.0f}};
};

inline void ResetMotionOutput(MotionOutput& motion)
{
    motion = MotionOutput();
}
} // namespace animus
