#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"

#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"

namespace SkeletalAnimation
{
void MeshAttachment_o::Constructor(vo::Vo2ZozString*)
{
}

vo::Array<float>* MeshUpdateUVs(vo::Array<float>* uvs, vo::Array<float>* regionUVs, float regionU, float regionV,
                                float regionU2, float regionV2, bool regionRotate)
{
    const uintptr_t n = vo::NullCheck(regionUVs)->maxLength;
    if (uvs == nullptr || uvs->maxLength != n)
        uvs = vo::Array<float>::New(static_cast<intptr_t>(n));
    const float w = regionU2 - regionU;
    const float h = regionV2 - regionV;
    const float* in = regionUVs->Data();
    float* out = uvs->Data();
    for (uintptr_t i = 0; i + 1 < n; i += 2)
    {
        if (regionRotate)
        {
            out[i] = regionU + w * in[i + 1];
            out[i + 1] = regionV + h - h * in[i];
        }
        else
        {
            out[i] = regionU + w * in[i];
            out[i + 1] = regionV + h * in[i + 1];
        }
    }
    return uvs;
}

void MeshAttachment_o::UpdateUVs()
{
    uvs = MeshUpdateUVs(uvs, regionUVs, regionU, regionV, regionU2, regionV2, regionRotate);
}

void MeshAttachment_o::ComputeWorldVertices(Slot_o* slot, vo::Array<float>* worldVertices)
{
    Bone_o* bone = vo::NullCheck(slot)->bone;
    Skeleton_o* skeleton = bone->skeleton;
    const float ox = skeleton->x + bone->worldX;
    const float oy = skeleton->y + bone->worldY;
    const float m00 = bone->m00, m01 = bone->m01, m10 = bone->m10, m11 = bone->m11;
    vo::Array<float>* local = vo::NullCheck(vertices);
    const uintptr_t n = local->maxLength;
    vo::Array<float>* source = local;
    if (static_cast<uintptr_t>(slot->attachmentVerticesCount) == n && slot->attachmentVertices != nullptr &&
        slot->attachmentVertices->maxLength >= n)
        source = slot->attachmentVertices;
    const float* v = source->Data();
    vo::NullCheck(worldVertices);
    if (worldVertices->maxLength >= n)
    {
        float* out = worldVertices->Data();
        for (uintptr_t i = 0; i + 1 < n; i += 2)
        {
            const float vx = v[i], vy = v[i + 1];
            out[i] = ox + (vx * m00 + vy * m01);
            out[i + 1] = oy + (vx * m10 + vy * m11);
        }
        return;
    }
    for (uintptr_t i = 0; i + 1 < n; i += 2)
    {
        const float vx = v[i], vy = v[i + 1];
        worldVertices->At(i) = ox + (vx * m00 + vy * m01);
        worldVertices->At(i + 1) = oy + (vx * m10 + vy * m11);
    }
}
} // namespace SkeletalAnimation
