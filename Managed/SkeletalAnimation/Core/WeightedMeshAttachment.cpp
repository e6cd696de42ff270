#include "Managed/SkeletalAnimation/Core/WeightedMeshAttachment.h"

#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"

namespace SkeletalAnimation
{
void WeightedMeshAttachment_o::Constructor(vo::Vo2ZozString*)
{
}

void WeightedMeshAttachment_o::UpdateUVs()
{
    uvs = MeshUpdateUVs(uvs, regionUVs, regionU, regionV, regionU2, regionV2, regionRotate);
}

void WeightedMeshAttachment_o::ComputeWorldVertices(Slot_o* slot, vo::Array<float>* worldVertices)
{
    Skeleton_o* skeleton = vo::NullCheck(slot)->bone->skeleton;
    BoneList* skeletonBones = skeleton->bones;
    Bone_o* const* skinBones = skeletonBones->Data();
    const uint32_t boneCount = static_cast<uint32_t>(skeletonBones->Count);
    const float x = skeleton->x, y = skeleton->y;
    const int32_t* bonesData = vo::NullCheck(bones)->Data();
    const uintptr_t bonesLength = bones->maxLength;
    const float* weightsData = vo::NullCheck(weights)->Data();
    const uintptr_t weightsLength = weights->maxLength;
    vo::NullCheck(worldVertices);
    float* out = worldVertices->Data();
    const uintptr_t outLength = worldVertices->maxLength;
    uintptr_t w = 0, v = 0, b = 0;
    if (slot->attachmentVerticesCount == 0)
    {
        while (v < bonesLength)
        {
            const uint32_t n = static_cast<uint32_t>(bonesData[v++]);
            if (n > bonesLength - v || static_cast<uintptr_t>(n) * 3 > weightsLength - b || w + 1 >= outLength)
                vo::RaiseIndexOutOfRangeException();
            float wx = 0, wy = 0;
            for (const uintptr_t end = v + n; v < end; ++v, b += 3)
            {
                const uint32_t index = static_cast<uint32_t>(bonesData[v]);
                if (index >= boneCount)
                    vo::RaiseIndexOutOfRangeException();
                const Bone_o* bone = skinBones[index];
                const float vx = weightsData[b], vy = weightsData[b + 1], weight = weightsData[b + 2];
                wx += (vx * bone->m00 + vy * bone->m01 + bone->worldX) * weight;
                wy += (vx * bone->m10 + vy * bone->m11 + bone->worldY) * weight;
            }
            out[w] = wx + x;
            out[w + 1] = wy + y;
            w += 2;
        }
        return;
    }
    vo::Array<float>* deformArray = vo::NullCheck(slot->attachmentVertices);
    const float* deform = deformArray->Data();
    const uintptr_t deformLength = deformArray->maxLength;
    uintptr_t f = 0;
    while (v < bonesLength)
    {
        const uint32_t n = static_cast<uint32_t>(bonesData[v++]);
        if (n > bonesLength - v || static_cast<uintptr_t>(n) * 3 > weightsLength - b ||
            static_cast<uintptr_t>(n) * 2 > deformLength - f || w + 1 >= outLength)
            vo::RaiseIndexOutOfRangeException();
        float wx = 0, wy = 0;
        for (const uintptr_t end = v + n; v < end; ++v, b += 3, f += 2)
        {
            const uint32_t index = static_cast<uint32_t>(bonesData[v]);
            if (index >= boneCount)
                vo::RaiseIndexOutOfRangeException();
            const Bone_o* bone = skinBones[index];
            const float vx = weightsData[b] + deform[f], vy = weightsData[b + 1] + deform[f + 1];
            const float weight = weightsData[b + 2];
            wx += (vx * bone->m00 + vy * bone->m01 + bone->worldX) * weight;
            wy += (vx * bone->m10 + vy * bone->m11 + bone->worldY) * weight;
        }
        out[w] = wx + x;
        out[w + 1] = wy + y;
        w += 2;
    }
}
} // namespace SkeletalAnimation
