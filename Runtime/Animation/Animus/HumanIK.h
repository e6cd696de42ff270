// The humanoid inverse-kinematics step that follows every retarget step
// and every IK pass scripts ask for: whether any goal or the look-at is
// active, the root into the human local pose, the global pose made when
// needed, the foot goals remembered in the avatar memory and every weight
// cleared, so that goals are set again before each pass.
//
// Not yet: the solve itself (look-at, limb position goals with stretch and
// hints, rotation goals) and the hint refresh from the current pose; an
// active step makes the global pose and leaves the bones where the
// retargeting put them.
//
// Nothing for an avatar without a human or whose human skeleton has no
// nodes. Runs inside one animator's evaluation job.
#pragma once

#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/HumanPose.h"
#include "Runtime/Animation/Animus/RuntimeMemories.h"

namespace animus
{
// Any look-at lane above 0, or any goal with a position, rotation or hint
// weight above 0.
bool HumanIKActive(const HumanPose& pose);

// hintRefresh: the output's hint-refresh flag (the global pose is made even
// when no goal is active).
void AvatarIKStep(const AvatarConstant& avatar, const AvatarEvaluationInput& input,
                  AvatarEvaluationWorkspace& workspace, AvatarMemory& memory, AvatarEvaluationOutput& output,
                  bool hintRefresh);
} // namespace animus
