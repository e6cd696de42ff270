// The clip evaluation around a muscle clip constant: a playable's normalized
// time turned into clip time (looping, cycle offset, reversal), and every
// curve of the clip sampled into one flat float array (streamed curves, then
// dense, then constant) through the playable's own sampling state.
//
// A ClipMemory and a ClipOutput belong to one clip playable while it is
// bound (or to one job's temporary allocator for an evaluation at another
// time); the clip is shared read-only. Compiled without floating-point
// contraction, so that every platform samples the same values.
#pragma once

#include "Runtime/Animation/Animus/ClipMuscle.h"
#include "Runtime/Animation/Animus/StreamedClip.h"

#include <cstdint>

namespace animus
{
struct ClipMemory
{
    StreamedClipCache m_StreamedCache;
    // Constant curves copied after the streamed and dense ones.
    uint32_t m_ConstantCount = 0;
};

struct ClipOutput
{
    // One float per curve, zeroed when made; null for none.
    float* m_Values = nullptr;
    uint32_t m_Count = 0;
};

// Streamed, dense and constant curves together. (Which slots a constant
// animates: ClipMuscleConstant's own tests and HasHumanCurves.)
uint32_t GetClipCurveCount(const Clip& clip);

// The clip time in seconds of normalized time x: x + offset split into whole
// loops (cycle) and a signed fraction, the fraction when looping (one added
// for a negative time), else x clamped to [0, 1]; reversed when speed's sign
// bit is set; normalizedTime gets the result's fraction of the clip.
float ComputeClipTime(bool loop, float& normalizedTime, float& cycle, bool timeIsNegative, float x, float startTime,
                      float stopTime, float cycleOffset, float speed);

// Sampling state for total curves of clip (the constant count is what the
// streamed and dense curves leave); null when the memory is not there.
ClipMemory* CreateClipMemory(const Clip& clip, uint32_t total, memory::Allocator& allocator);
// The same sizes with a fresh cache, for an evaluation at another time.
ClipMemory* CopyClipMemory(const ClipMemory& memory, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(uint32_t count, memory::Allocator& allocator);
ClipOutput* CreateClipOutputForClip(const Clip& clip, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

// The rotation of Euler angles e (degrees) in rotation order order (0 to 5;
// another order is taken as 0), not normalized.
float4 EulerToQuaternion(float x, float y, float z, uint32_t order);

// Samples the clip at time into output: the streamed curves, the dense
// curves, then the memory's constant curves, none past the output's count.
void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output);
} // namespace animus
