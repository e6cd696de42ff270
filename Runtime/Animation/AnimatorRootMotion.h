// The root-motion step of an animator's prepare job: the evaluated motion
// turned into rates, the humanoid feet pivot, the animator's world-space
// record of the move and the root moved in the avatar memory.
#pragma once

#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

namespace animus
{
struct AvatarConstant;
struct AvatarEvaluationInput;
struct AvatarEvaluationOutput;
struct AvatarEvaluationWorkspace;
struct AvatarMemory;
struct MotionOutput;
} // namespace animus

namespace animation
{
struct AnimatorRootMotionFrame
{
    float deltaTime = 0.0f;
    // The clips' motion is already in rates.
    bool linearVelocityBlending = false;
    bool firstEval = true;
    // In: the root's world pose; out: moved by the frame's root motion.
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f scale = Vector3f(1.0f, 1.0f, 1.0f);
    // Out, in world space.
    Vector3f deltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f velocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f angularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
};

// The humanoid records (input, output, memory, workspace) carry the feet
// pivot from frame to frame; null for a generic rig, which runs over
// records of the frame only. The motion's velocities become rates.
void EvaluateAnimatorRootMotion(const animus::AvatarConstant& avatar, animus::MotionOutput& motion,
                                animus::AvatarEvaluationInput* input, animus::AvatarEvaluationOutput* output,
                                animus::AvatarMemory* memory, const animus::AvatarEvaluationWorkspace* workspace,
                                AnimatorRootMotionFrame& frame);
} // namespace animation
