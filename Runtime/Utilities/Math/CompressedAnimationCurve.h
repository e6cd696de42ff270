// A rotation curve packed into bit streams, as animation clips may store
// theirs ("m_CompressedRotationCurves"): key times in hundredths of a second
// as integer deltas, values as 32-bit packed quaternions, slopes as 6-bit
// floats (in-slopes only, unless an in-slope holds a NaN: then the
// out-slopes follow).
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

    // Fills the record from curve and its path. Times count from the earlier
    // of 0 and the first key: a curve starting below 0 reads back shifted to
    // start at 0 (the clip warns about it).
    void CompressRotationCurve(const AnimationCurveQuat& curve, const core::string& path);
    // Rebuilds curve's keys, wrap modes and path. A record whose vectors do
    // not hold a value per key logs an error and leaves curve as it was.
    bool DecompressRotationCurve(AnimationCurveQuat& curve, core::string& path) const;
};
