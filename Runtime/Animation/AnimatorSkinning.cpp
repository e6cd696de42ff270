#include "Runtime/Animation/AnimatorSkinning.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Utilities/Log.h"

namespace animation
{
namespace
{
void ForceAffineRow(Matrix4x4f& m)
{
    m.Get(3, 0) = 0.0f;
    m.Get(3, 1) = 0.0f;
    m.Get(3, 2) = 0.0f;
    m.Get(3, 3) = 1.0f;
}
} // namespace

void ComputeSkinMatrices(const SkinningPose* pose, const SkinningJobRecord& record)
{
    if (record.output == nullptr || record.boneCount <= 0)
        return;
    if (pose == nullptr)
    {
        LogString("no animated pose. thread failure.", __FILE__, __LINE__, kLogModeError);
        for (int32_t i = 0; i < record.boneCount; ++i)
            record.output[i] = Matrix4x4f::identity;
        return;
    }
    const int32_t nodeCount = int32_t(pose->global.size());
    Matrix4x4f inverseRoot = Matrix4x4f::identity;
    if (!record.rawGlobalMatrices && record.rootIndex >= 0 && record.rootIndex < nodeCount)
    {
        QuaternionToMatrix(Conjugate(pose->rootRotation), inverseRoot);
        const Vector3f t = pose->global[record.rootIndex].GetPosition();
        const Vector3f moved(-(inverseRoot.Get(0, 0) * t.x + inverseRoot.Get(0, 1) * t.y + inverseRoot.Get(0, 2) * t.z),
                             -(inverseRoot.Get(1, 0) * t.x + inverseRoot.Get(1, 1) * t.y + inverseRoot.Get(1, 2) * t.z),
                             -(inverseRoot.Get(2, 0) * t.x + inverseRoot.Get(2, 1) * t.y + inverseRoot.Get(2, 2) * t.z));
        inverseRoot.SetPosition(moved);
        ForceAffineRow(inverseRoot);
    }
    for (int32_t i = 0; i < record.boneCount; ++i)
    {
        const int32_t node = record.boneIndices != nullptr ? record.boneIndices[i] : -1;
        if (node < 0 || node >= nodeCount)
        {
            record.output[i] = Matrix4x4f::identity;
            continue;
        }
        Matrix4x4f m = pose->global[node];
        if (!record.rawGlobalMatrices)
        {
            m = inverseRoot * m;
            if (record.bindPoses != nullptr)
                m = m * record.bindPoses[i];
        }
        ForceAffineRow(m);
        record.output[i] = m;
    }
}

} // namespace animation

bool Animator::GetSkeletonPoseForSkinning(int32_t rootIndex, animation::SkinningPose& pose) const
{
    (void)rootIndex;
    (void)pose;
    return false;
}

namespace animation
{
void RunSkinningJob(const SkinningJobRecord& record)
{
    Animator* animator = record.animator != nullptr ? ObjectCast<Animator>(record.animator) : nullptr;
    SkinningPose pose;
    const bool posed = animator != nullptr && animator->GetSkeletonPoseForSkinning(record.rootIndex, pose);
    ComputeSkinMatrices(posed ? &pose : nullptr, record);
}
} // namespace animation
