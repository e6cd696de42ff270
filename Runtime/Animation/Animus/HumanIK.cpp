#include "Runtime/Animation/Animus/HumanIK.h"

#include "Runtime/Animation/Animus/HumanRetarget.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"

namespace animus
{
bool HumanIKActive(const HumanPose& pose)
{
    const float4& look = pose.m_LookAtWeight;
    if (look.x > 0.0f || look.y > 0.0f || look.z > 0.0f || look.w > 0.0f)
        return true;
    for (const HumanGoal& goal : pose.m_GoalArray)
        if (goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f)
            return true;
    return false;
}

void AvatarIKStep(const AvatarConstant& avatar, const AvatarEvaluationInput& input,
                  AvatarEvaluationWorkspace& workspace, AvatarMemory& memory, AvatarEvaluationOutput& output,
                  bool hintRefresh)
{
    (void)input;
    const Skeleton* skeleton = HumanSkeletonWithNodes(avatar);
    if (skeleton == nullptr || workspace.m_HumanPose == nullptr)
        return;
    HumanPose& pose = *workspace.m_HumanPose;
    SkeletonPose* local = output.m_HumanLocalPose;
    SkeletonPose* global = output.m_HumanGlobalPose;
    const bool posesHold = local != nullptr && global != nullptr && local->m_X.count >= skeleton->m_NodeCount &&
                           global->m_X.count >= skeleton->m_NodeCount;
    const bool active = HumanIKActive(pose);
    if (posesHold)
    {
        local->m_X[0] = pose.m_RootX;
        if (active || hintRefresh)
            SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
    }
    // The feet are remembered and the weights go whether or not anything
    // was solved.
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = float4{0.0f, 0.0f, 0.0f, 0.0f};
}
} // namespace animus
