/*
 * Turns an animator's skeleton pose into one skin matrix per bone. RunSkinningJob asks the
 * record's animator for a SkinningPose and passes it on, or null when there is none, to
 * ComputeSkinMatrices, which fills record.output. BuildDefaultSkinningPose makes a pose of the
 * same kind from a skeleton's default pose hung under a given root transform. The functions share
 * no state beyond the pose passed between them.
 */
#include "Runtime/Animation/AnimatorSkinning.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"
#include "Runtime/Utilities/Log.h"

namespace animation
{
namespace
{
// Drops what a stray fourth row in a pose or bind matrix would otherwise carry into the output.
void ForceAffineRow(Matrix4x4f& m)
{
    m.Get(3, 0) = 0.0f;
    m.Get(3, 1) = 0.0f;
    m.Get(3, 2) = 0.0f;
    m.Get(3, 3) = 1.0f;
}
} // namespace

bool BuildDefaultSkinningPose(const animus::Skeleton& skeleton, const animus::SkeletonPose& defaultPose,
                              const Vector3f& rootPosition, const Quaternionf& rootRotation,
                              const Vector3f& rootScale, int32_t nodeIndex, SkinningPose& pose)
{
    if (skeleton.m_NodeCount == 0 || defaultPose.m_X.count == 0)
        return false;
    animus::memory::AnimusAllocator allocator(kMemTempJobAlloc);
    animus::SkeletonPose* local = animus::CreateSkeletonPose(skeleton, allocator);
    animus::SkeletonPose* global = animus::CreateSkeletonPose(skeleton, allocator);
    // The count is tested as well as the pointers because the root is written through m_X[0].
    const bool made = local != nullptr && global != nullptr && local->m_X.count > 0;
    if (made)
    {
        animus::SkeletonPoseCopy(defaultPose, *local);
        // The default root is discarded and the other nodes keep their local values, so the pass
        // to global hangs them under the given root.
        animus::xform& root = local->m_X[0];
        root.t = animus::float3{rootPosition.x, rootPosition.y, rootPosition.z, 0.0f};
        root.q = animus::float4{rootRotation.x, rootRotation.y, rootRotation.z, rootRotation.w};
        root.s = animus::float3{rootScale.x, rootScale.y, rootScale.z, 1.0f};
        animus::SkeletonPoseLocalToGlobal(skeleton, *local, *global);
        pose.global.resize_uninitialized(global->m_X.count);
        for (uint32_t i = 0; i < global->m_X.count; ++i)
        {
            const animus::xform& x = global->m_X[i];
            pose.global[i].SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w),
                                  Vector3f(x.s.x, x.s.y, x.s.z));
        }
        const uint32_t node = nodeIndex >= 0 && uint32_t(nodeIndex) < global->m_X.count ? uint32_t(nodeIndex) : 0;
        const animus::float4& q = global->m_X[node].q;
        pose.rootRotation = Quaternionf(q.x, q.y, q.z, q.w);
    }
    animus::DestroySkeletonPose(global, allocator);
    animus::DestroySkeletonPose(local, allocator);
    return made;
}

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
    // Raw output, or a root index outside the pose, leaves inverseRoot as the identity.
    if (!record.rawGlobalMatrices && record.rootIndex >= 0 && record.rootIndex < nodeCount)
    {
        // The conjugate undoes a unit rotation. Root scale is not divided out, so it stays in the
        // bone matrices.
        QuaternionToMatrix(Conjugate(pose->rootRotation), inverseRoot);
        const Vector3f t = pose->global[record.rootIndex].GetPosition();
        // The inverse translation is the negated position turned by the inverse rotation: an
        // unturned root at (1, 2, 3) gives (-1, -2, -3).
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
            // Bind poses go by bone, the pose by node: bone 0 on node 2 takes bindPoses[0].
            if (record.bindPoses != nullptr)
                m = m * record.bindPoses[i];
        }
        ForceAffineRow(m);
        record.output[i] = m;
    }
}

} // namespace animation

namespace animation
{
void RunSkinningJob(const SkinningJobRecord& record)
{
    Animator* animator = record.animator != nullptr ? ObjectCast<Animator>(record.animator) : nullptr;
    SkinningPose pose;
    const bool posed = animator != nullptr && animator->GetSkeletonPoseForSkinning(record.rootIndex, record.hierarchy,
                                                                                   record.transformIndex, pose);
    // A missing pose goes on as null so that the output is still written, with identities.
    ComputeSkinMatrices(posed ? &pose : nullptr, record);
}
} // namespace animation
