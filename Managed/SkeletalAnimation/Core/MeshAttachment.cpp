/*
 * Turns a mesh's stored texture and vertex data into values ready to draw. UpdateUVs maps
 * regionUVs, which are fractions of the region, onto the region's rectangle and keeps the result
 * in uvs; it has to run again after the region fields or regionUVs change. ComputeWorldVertices is
 * independent of that: it takes the mesh's own vertices or the slot's deformed ones, applies the
 * matrix and position of the slot's bone, and writes to the caller's array. The bone's world
 * values must be up to date before that call.
 */
#include "Managed/SkeletalAnimation/Core/MeshAttachment.h"

#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/Slot.h"

namespace SkeletalAnimation
{
// Creates no arrays: regionUVs must be set before UpdateUVs and vertices before
// ComputeWorldVertices, since both are null-checked there.
void MeshAttachment_o::Constructor(vo::Vo2ZozString*)
{
}

// The array passed in may be replaced by a new one, so a caller has to store the result, as
// UpdateUVs does. Pairs are converted one at a time; with an odd length the last float is not
// written.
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
            // A rotated region swaps the axes and flips one: u follows the input v, and v runs
            // backwards along the input u. With u 0.5 to 0.75 and v 0.25 to 0.75, the input (0.2,
            // 0.4) gives u = 0.5 + 0.25 * 0.4 = 0.6 and v = 0.25 + 0.5 - 0.5 * 0.2 = 0.65.
            out[i] = regionU + w * in[i + 1];
            out[i + 1] = regionV + h - h * in[i];
        }
        else
        {
            // The same input without rotation gives (0.55, 0.45).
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
    // The skeleton's position is added here, so moving the skeleton shows in the next call without
    // recomputing its bones.
    const float ox = skeleton->x + bone->worldX;
    const float oy = skeleton->y + bone->worldY;
    const float m00 = bone->m00, m01 = bone->m01, m10 = bone->m10, m11 = bone->m11;
    vo::Array<float>* local = vo::NullCheck(vertices);
    const uintptr_t n = local->maxLength;
    vo::Array<float>* source = local;
    // The count has to match exactly. For a mesh of 8 floats, a count of 8 selects the deformed
    // vertices, while 0 or 6 falls back to the mesh's own.
    if (static_cast<uintptr_t>(slot->attachmentVerticesCount) == n)
    {
        // A deform array shorter than its count is a bounds error, as its
        // reads would be.
        source = vo::NullCheck(slot->attachmentVertices);
        if (source->maxLength < n)
            vo::RaiseIndexOutOfRangeException();
    }
    const float* v = source->Data();
    vo::NullCheck(worldVertices);
    // One length check up front lets the loop write through a raw pointer. A larger array is
    // accepted and its tail is left as it was.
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
    // Too small an output goes through the checked At instead: with 8 floats to write and room for
    // 6, three pairs are stored before index 6 raises.
    for (uintptr_t i = 0; i + 1 < n; i += 2)
    {
        const float vx = v[i], vy = v[i + 1];
        worldVertices->At(i) = ox + (vx * m00 + vy * m01);
        worldVertices->At(i + 1) = oy + (vx * m10 + vy * m11);
    }
}

// The accessors: plain reads and writes of the fields.
vo::Array<float>* MeshAttachment_o::get_Vertices()
{
    return vertices;
}
void MeshAttachment_o::set_Vertices(vo::Array<float>* value)
{
    vertices = value;
}
vo::Array<float>* MeshAttachment_o::get_UVs()
{
    return uvs;
}
void MeshAttachment_o::set_UVs(vo::Array<float>* value)
{
    uvs = value;
}
vo::Array<float>* MeshAttachment_o::get_RegionUVs()
{
    return regionUVs;
}
void MeshAttachment_o::set_RegionUVs(vo::Array<float>* value)
{
    // The stored uvs do not follow this change until UpdateUVs runs; the same holds for the region
    // rectangle and the rotate flag below.
    regionUVs = value;
}
vo::Array<int32_t>* MeshAttachment_o::get_Triangles()
{
    return triangles;
}
void MeshAttachment_o::set_Triangles(vo::Array<int32_t>* value)
{
    triangles = value;
}
float MeshAttachment_o::get_RegionOffsetX()
{
    return regionOffsetX;
}
void MeshAttachment_o::set_RegionOffsetX(float value)
{
    regionOffsetX = value;
}
float MeshAttachment_o::get_RegionOffsetY()
{
    return regionOffsetY;
}
void MeshAttachment_o::set_RegionOffsetY(float value)
{
    regionOffsetY = value;
}
float MeshAttachment_o::get_RegionWidth()
{
    return regionWidth;
}
void MeshAttachment_o::set_RegionWidth(float value)
{
    regionWidth = value;
}
float MeshAttachment_o::get_RegionHeight()
{
    return regionHeight;
}
void MeshAttachment_o::set_RegionHeight(float value)
{
    regionHeight = value;
}
float MeshAttachment_o::get_RegionOriginalWidth()
{
    return regionOriginalWidth;
}
void MeshAttachment_o::set_RegionOriginalWidth(float value)
{
    regionOriginalWidth = value;
}
float MeshAttachment_o::get_RegionOriginalHeight()
{
    return regionOriginalHeight;
}
void MeshAttachment_o::set_RegionOriginalHeight(float value)
{
    regionOriginalHeight = value;
}
float MeshAttachment_o::get_R()
{
    return r;
}
void MeshAttachment_o::set_R(float value)
{
    r = value;
}
float MeshAttachment_o::get_G()
{
    return g;
}
void MeshAttachment_o::set_G(float value)
{
    g = value;
}
float MeshAttachment_o::get_B()
{
    return b;
}
void MeshAttachment_o::set_B(float value)
{
    b = value;
}
float MeshAttachment_o::get_A()
{
    return a;
}
void MeshAttachment_o::set_A(float value)
{
    a = value;
}
int32_t MeshAttachment_o::get_HullLength()
{
    return hullLength;
}
void MeshAttachment_o::set_HullLength(int32_t value)
{
    hullLength = value;
}
vo::Vo2ZozString* MeshAttachment_o::get_Path()
{
    return path;
}
void MeshAttachment_o::set_Path(vo::Vo2ZozString* value)
{
    path = value;
}
vo::Vo2ZozObject* MeshAttachment_o::get_RendererObject()
{
    return rendererObject;
}
void MeshAttachment_o::set_RendererObject(vo::Vo2ZozObject* value)
{
    rendererObject = value;
}
float MeshAttachment_o::get_RegionU()
{
    return regionU;
}
void MeshAttachment_o::set_RegionU(float value)
{
    regionU = value;
}
float MeshAttachment_o::get_RegionV()
{
    return regionV;
}
void MeshAttachment_o::set_RegionV(float value)
{
    regionV = value;
}
float MeshAttachment_o::get_RegionU2()
{
    return regionU2;
}
void MeshAttachment_o::set_RegionU2(float value)
{
    regionU2 = value;
}
float MeshAttachment_o::get_RegionV2()
{
    return regionV2;
}
void MeshAttachment_o::set_RegionV2(float value)
{
    regionV2 = value;
}
bool MeshAttachment_o::get_RegionRotate()
{
    return regionRotate;
}
void MeshAttachment_o::set_RegionRotate(bool value)
{
    regionRotate = value;
}
vo::Array<int32_t>* MeshAttachment_o::get_Edges()
{
    return edges;
}
void MeshAttachment_o::set_Edges(vo::Array<int32_t>* value)
{
    edges = value;
}
float MeshAttachment_o::get_Width()
{
    return width;
}
void MeshAttachment_o::set_Width(float value)
{
    width = value;
}
float MeshAttachment_o::get_Height()
{
    return height;
}
void MeshAttachment_o::set_Height(float value)
{
    height = value;
}
} // namespace SkeletalAnimation
