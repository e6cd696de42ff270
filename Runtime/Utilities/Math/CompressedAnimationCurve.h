// A rotation curve packed into bit streams, as animation clips may store
// theirs ("m_CompressedRotationCurves"): key times in hundredths of a second
// as integer deltas, values as 32-bit packed quaternions, slopes as 6-bit
// floats (in-slopes only when every key's in- and out-slopes are equal).
// The stored form is in Runtime/Serialize/PackedBitVectorTransfer.h.
#pragma once

#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/Math/AnimationCurve.h"
#include "Runtime/Utilities/Math/PackedBitVector.h"

#include <cstdint>

struct CompressedAnimationCurve
{
    core::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedBitVector m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;

    // Fills the record from curve and its path. A curve whose first key time
    // is negative cannot be stored (the record has no origin): a warning is
    // logged, false returned and the caller keeps the curve uncompressed.
    bool CompressRotationCurve(const AnimationCurveQuat& curve, const core::string& path);
    // Rebuilds curve's keys, wrap modes and path. A record whose vectors do
    // not hold a value per key logs an error and leaves curve as it was.
    bool DecompressRotationCurve(AnimationCurveQuat& curve, core::string& path) const;
};
