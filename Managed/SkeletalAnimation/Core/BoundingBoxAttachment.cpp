/*
 * Turns a polygon stored relative to a bone into world coordinates with the bone's current matrix
 * and position, so the bone's world transform must be up to date before the call.
 */
#include "Managed/SkeletalAnimation/Core/BoundingBoxAttachment.h"

#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"

namespace SkeletalAnimation
{
void BoundingBoxAttachment_o::Constructor(vo::Vo2ZozString*)
{
}

void BoundingBoxAttachment_o::ComputeWorldVertices(Bone_o* bone, vo::Array<float>* worldVertices)
{
    vo::NullCheck(bone);
    Skeleton_o* skeleton = bone->skeleton;
    // The bone's position leaves out the skeleton's, so both are added: skeleton x 10, bone worldX
    // 3 and an identity matrix take vertex (1, 2) to x 14.
    const float ox = skeleton->x + bone->worldX;
    const float oy = skeleton->y + bone->worldY;
    const float m00 = bone->m00, m01 = bone->m01, m10 = bone->m10, m11 = bone->m11;
    vo::Array<float>* local = vo::NullCheck(vertices);
    const float* v = local->Data();
    const uintptr_t n = local->maxLength;
    // Testing i + 1 skips an odd last float and copes with an empty array without unsigned
    // wrap-around.
    for (uintptr_t i = 0; i + 1 < n; i += 2)
    {
        const float px = v[i], py = v[i + 1];
        worldVertices->At(i) = px * m00 + py * m01 + ox;
        worldVertices->At(i + 1) = px * m10 + py * m11 + oy;
    }
}

// The accessors: plain reads and writes of the fields.
vo::Array<float>* BoundingBoxAttachment_o::get_Vertices()
{
    return vertices;
}
void BoundingBoxAttachment_o::set_Vertices(vo::Array<float>* value)
{
    vertices = value;
}
} // namespace SkeletalAnimation
