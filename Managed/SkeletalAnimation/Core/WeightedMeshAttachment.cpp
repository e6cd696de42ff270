/*
 * Places a mesh whose vertices each follow several bones, and recomputes its texture coordinates.
 * ComputeWorldVertices walks the bones and weights arrays in step, blends the bone transforms for
 * each vertex and writes x, y pairs into the caller's array. UpdateUVs derives uvs from regionUVs
 * and the region fields, so it has to run after those change. The remaining methods only read or
 * store fields.
 */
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
    // The current array goes in and the field takes whatever comes back, so a reference to uvs
    // fetched earlier need not be the current one afterwards.
    uvs = MeshUpdateUVs(uvs, regionUVs, regionU, regionV, regionU2, regionV2, regionRotate);
}

// The output needs two floats per vertex. For bones = {2, 0, 3, 1, 0} there are two vertices with
// three influences in all, so weights needs 9 floats, worldVertices 4 and the deform values, when
// used, 6.
void WeightedMeshAttachment_o::ComputeWorldVertices(Slot_o* slot, vo::Array<float>* worldVertices)
{
    Skeleton_o* skeleton = vo::NullCheck(slot)->bone->skeleton;
    BoneList* skeletonBones = skeleton->bones;
    Bone_o* const* skinBones = skeletonBones->Data();
    // The list's Count is the limit for bone indices, since the raw pointer above carries no
    // length of its own.
    const uint32_t boneCount = static_cast<uint32_t>(skeletonBones->Count);
    const float x = skeleton->x, y = skeleton->y;
    const int32_t* bonesData = vo::NullCheck(bones)->Data();
    const uintptr_t bonesLength = bones->maxLength;
    const float* weightsData = vo::NullCheck(weights)->Data();
    const uintptr_t weightsLength = weights->maxLength;
    // Checked before Data() is taken, so a null output array is reported even when there are no
    // vertices to write.
    vo::NullCheck(worldVertices);
    float* out = worldVertices->Data();
    const uintptr_t outLength = worldVertices->maxLength;
    // Three cursors that never move back: w in the output, v in bones and b in weights.
    uintptr_t w = 0, v = 0, b = 0;
    // The count alone picks the path, so attachmentVertices may be null here. The two loops differ
    // only in the deform offsets; a change to the blending belongs in both.
    if (slot->attachmentVerticesCount == 0)
    {
        while (v < bonesLength)
        {
            // Read as unsigned, so a negative count such as -1 becomes 4294967295 and fails the
            // length check that follows.
            const uint32_t n = static_cast<uint32_t>(bonesData[v++]);
            // One check per vertex covers its indices, weights and output pair, so the inner loop
            // reads weights unchecked. Lengths are compared with what remains, which cannot wrap
            // because v and b never pass their ends. When it raises, vertices written earlier stay
            // written.
            if (n > bonesLength - v || static_cast<uintptr_t>(n) * 3 > weightsLength - b || w + 1 >= outLength)
                vo::RaiseIndexOutOfRangeException();
            float wx = 0, wy = 0;
            for (const uintptr_t end = v + n; v < end; ++v, b += 3)
            {
                const uint32_t index = static_cast<uint32_t>(bonesData[v]);
                // The unsigned cast makes this single comparison catch negative indices too.
                if (index >= boneCount)
                    vo::RaiseIndexOutOfRangeException();
                const Bone_o* bone = skinBones[index];
                const float vx = weightsData[b], vy = weightsData[b + 1], weight = weightsData[b + 2];
                // Transforms the bind position by the bone's matrix and position, then adds its
                // weighted share. Two unrotated bones at worldX 10 and 20 with weights 0.25 and
                // 0.75 and vx 0 give 17.5. The weights are not normalised here, so a sum other
                // than 1 scales the result.
                wx += (vx * bone->m00 + vy * bone->m01 + bone->worldX) * weight;
                wy += (vx * bone->m10 + vy * bone->m11 + bone->worldY) * weight;
            }
            // The skeleton's position is added once per vertex, after the weighting, so the
            // weights do not scale it.
            out[w] = wx + x;
            out[w + 1] = wy + y;
            w += 2;
        }
        return;
    }
    vo::Array<float>* deformArray = vo::NullCheck(slot->attachmentVertices);
    const float* deform = deformArray->Data();
    const uintptr_t deformLength = deformArray->maxLength;
    // Cursor into the deform values. It advances by two per influence, not per vertex, because the
    // same vertex has a separate offset in each bone's space.
    uintptr_t f = 0;
    while (v < bonesLength)
    {
        const uint32_t n = static_cast<uint32_t>(bonesData[v++]);
        // The same check as in the loop above, with the deform values added: a vertex with 3
        // influences needs 6 of them left.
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
            // The offset is added before the bone transform, so it turns and scales with the bone.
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

// The accessors: plain reads and writes of the fields.
vo::Array<int32_t>* WeightedMeshAttachment_o::get_Bones()
{
    return bones;
}
// bones sets how weights is read, so the two arrays have to be replaced as a pair that matches.
void WeightedMeshAttachment_o::set_Bones(vo::Array<int32_t>* value)
{
    bones = value;
}
vo::Array<float>* WeightedMeshAttachment_o::get_Weights()
{
    return weights;
}
void WeightedMeshAttachment_o::set_Weights(vo::Array<float>* value)
{
    weights = value;
}
vo::Array<float>* WeightedMeshAttachment_o::get_UVs()
{
    return uvs;
}
void WeightedMeshAttachment_o::set_UVs(vo::Array<float>* value)
{
    uvs = value;
}
vo::Array<float>* WeightedMeshAttachment_o::get_RegionUVs()
{
    return regionUVs;
}
// The new coordinates reach uvs only at the next UpdateUVs.
void WeightedMeshAttachment_o::set_RegionUVs(vo::Array<float>* value)
{
    regionUVs = value;
}
vo::Array<int32_t>* WeightedMeshAttachment_o::get_Triangles()
{
    return triangles;
}
void WeightedMeshAttachment_o::set_Triangles(vo::Array<int32_t>* value)
{
    triangles = value;
}
float WeightedMeshAttachment_o::get_RegionOffsetX()
{
    return regionOffsetX;
}
void WeightedMeshAttachment_o::set_RegionOffsetX(float value)
{
    regionOffsetX = value;
}
float WeightedMeshAttachment_o::get_RegionOffsetY()
{
    return regionOffsetY;
}
void WeightedMeshAttachment_o::set_RegionOffsetY(float value)
{
    regionOffsetY = value;
}
float WeightedMeshAttachment_o::get_RegionWidth()
{
    return regionWidth;
}
void WeightedMeshAttachment_o::set_RegionWidth(float value)
{
    regionWidth = value;
}
float WeightedMeshAttachment_o::get_RegionHeight()
{
    return regionHeight;
}
void WeightedMeshAttachment_o::set_RegionHeight(float value)
{
    regionHeight = value;
}
float WeightedMeshAttachment_o::get_RegionOriginalWidth()
{
    return regionOriginalWidth;
}
void WeightedMeshAttachment_o::set_RegionOriginalWidth(float value)
{
    regionOriginalWidth = value;
}
float WeightedMeshAttachment_o::get_RegionOriginalHeight()
{
    return regionOriginalHeight;
}
void WeightedMeshAttachment_o::set_RegionOriginalHeight(float value)
{
    regionOriginalHeight = value;
}
float WeightedMeshAttachment_o::get_R()
{
    return r;
}
void WeightedMeshAttachment_o::set_R(float value)
{
    r = value;
}
float WeightedMeshAttachment_o::get_G()
{
    return g;
}
void WeightedMeshAttachment_o::set_G(float value)
{
    g = value;
}
float WeightedMeshAttachment_o::get_B()
{
    return b;
}
void WeightedMeshAttachment_o::set_B(float value)
{
    b = value;
}
float WeightedMeshAttachment_o::get_A()
{
    return a;
}
void WeightedMeshAttachment_o::set_A(float value)
{
    a = value;
}
int32_t WeightedMeshAttachment_o::get_HullLength()
{
    return hullLength;
}
void WeightedMeshAttachment_o::set_HullLength(int32_t value)
{
    hullLength = value;
}
vo::Vo2ZozString* WeightedMeshAttachment_o::get_Path()
{
    return path;
}
void WeightedMeshAttachment_o::set_Path(vo::Vo2ZozString* value)
{
    path = value;
}
vo::Vo2ZozObject* WeightedMeshAttachment_o::get_RendererObject()
{
    return rendererObject;
}
void WeightedMeshAttachment_o::set_RendererObject(vo::Vo2ZozObject* value)
{
    rendererObject = value;
}
float WeightedMeshAttachment_o::get_RegionU()
{
    return regionU;
}
void WeightedMeshAttachment_o::set_RegionU(float value)
{
    regionU = value;
}
float WeightedMeshAttachment_o::get_RegionV()
{
    return regionV;
}
void WeightedMeshAttachment_o::set_RegionV(float value)
{
    regionV = value;
}
float WeightedMeshAttachment_o::get_RegionU2()
{
    return regionU2;
}
void WeightedMeshAttachment_o::set_RegionU2(float value)
{
    regionU2 = value;
}
float WeightedMeshAttachment_o::get_RegionV2()
{
    return regionV2;
}
void WeightedMeshAttachment_o::set_RegionV2(float value)
{
    regionV2 = value;
}
bool WeightedMeshAttachment_o::get_RegionRotate()
{
    return regionRotate;
}
void WeightedMeshAttachment_o::set_RegionRotate(bool value)
{
    regionRotate = value;
}
vo::Array<int32_t>* WeightedMeshAttachment_o::get_Edges()
{
    return edges;
}
void WeightedMeshAttachment_o::set_Edges(vo::Array<int32_t>* value)
{
    edges = value;
}
float WeightedMeshAttachment_o::get_Width()
{
    return width;
}
void WeightedMeshAttachment_o::set_Width(float value)
{
    width = value;
}
float WeightedMeshAttachment_o::get_Height()
{
    return height;
}
void WeightedMeshAttachment_o::set_Height(float value)
{
    height = value;
}
} // namespace SkeletalAnimation
