/*
 * Places a textured quad in the world in two stages. UpdateOffset does the costly part, folding
 * size, scale, rotation and position into four corners held in offset, and ComputeWorldVertices
 * then carries those corners through a bone's matrix on each call. SetUVs fills the matching
 * texture corners. UpdateOffset must run after its inputs change and before ComputeWorldVertices,
 * which reads offset as it stands. Both arrays use the same corner order, so a change to one order
 * needs the same change in the other.
 */
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"

#include "Managed/SkeletalAnimation/Core/Bone.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

#include <cmath>

namespace SkeletalAnimation
{
// Eight floats are four x, y pairs. The other methods index 0 to 7 through raw pointers and rely
// on this length.
void RegionAttachment_o::Constructor(vo::Vo2ZozString*)
{
    offset = vo::Array<float>::New(8);
    uvs = vo::Array<float>::New(8);
}

void RegionAttachment_o::SetUVs(float u, float v, float u2, float v2, bool rotate)
{
    float* uv = uvs->Data();
    // Rotation shifts the texture by one corner: each corner gets the pair that the unrotated
    // layout gives the corner before it, and the first gets that of the last. Corner 2, for
    // example, takes (u, v2), which is corner 1's pair in the other branch.
    if (rotate)
    {
        uv[0] = u2, uv[1] = v2;
        uv[2] = u, uv[3] = v2;
        uv[4] = u, uv[5] = v;
        uv[6] = u2, uv[7] = v;
    }
    else
    {
        uv[0] = u, uv[1] = v2;
        uv[2] = u, uv[3] = v;
        uv[4] = u2, uv[5] = v;
        uv[6] = u2, uv[7] = v2;
    }
}

void RegionAttachment_o::UpdateOffset()
{
    // Units per original pixel, so both original sizes must be nonzero before this runs.
    const float regionScaleX = width / regionOriginalWidth * scaleX;
    const float regionScaleY = height / regionOriginalHeight * scaleY;
    // The full original image is centred on the attachment's origin, and the region sits inside it
    // at its offset. With width 200, original width 100, scale 1, region offset 10 and region
    // width 70, the scale is 2, localX is -100 + 20 = -80 and localX2 is -80 + 140 = 60.
    const float localX = width * -0.5f * scaleX + regionOffsetX * regionScaleX;
    const float localY = height * -0.5f * scaleY + regionOffsetY * regionScaleY;
    const float localX2 = localX + regionWidth * regionScaleX;
    const float localY2 = localY + regionHeight * regionScaleY;
    const float radians = DegreesToRadians(rotation);
    const float cos = static_cast<float>(std::cos(static_cast<double>(radians)));
    const float sin = static_cast<float>(std::sin(static_cast<double>(radians)));
    // The position is added to the cosine terms and left out of the sine terms, so each sum below
    // contains x or y exactly once.
    const float localXCos = localX * cos + x;
    const float localXSin = localX * sin;
    const float localYCos = localY * cos + y;
    const float localYSin = localY * sin;
    const float localX2Cos = localX2 * cos + x;
    const float localX2Sin = localX2 * sin;
    const float localY2Cos = localY2 * cos + y;
    const float localY2Sin = localY2 * sin;
    float* o = offset->Data();
    // A standard rotation of each corner. At 90 degrees with localX -80, localY -50, x 5 and y 0,
    // corner 1 becomes (0 + 5 + 50, 0 - 80) = (55, -80), up to rounding.
    o[0] = localXCos - localYSin;
    o[1] = localYCos + localXSin;
    o[2] = localXCos - localY2Sin;
    o[3] = localY2Cos + localXSin;
    o[4] = localX2Cos - localY2Sin;
    o[5] = localY2Cos + localX2Sin;
    o[6] = localX2Cos - localYSin;
    o[7] = localYCos + localX2Sin;
}

void RegionAttachment_o::ComputeWorldVertices(Bone_o* bone, vo::Array<float>* worldVertices)
{
    vo::NullCheck(bone);
    Skeleton_o* skeleton = bone->skeleton;
    const float ox = skeleton->x + bone->worldX;
    const float oy = skeleton->y + bone->worldY;
    const float m00 = bone->m00, m01 = bone->m01, m10 = bone->m10, m11 = bone->m11;
    const float* o = offset->Data();
    vo::NullCheck(worldVertices);
    if (worldVertices->maxLength >= 8)
    {
        float* out = worldVertices->Data();
        // The offsets are all copied out before the first write, so the results hold even if the
        // caller passes the offset array itself as the output.
        const float x1 = o[0], y1 = o[1], x2 = o[2], y2 = o[3], x3 = o[4], y3 = o[5], x4 = o[6], y4 = o[7];
        out[0] = ox + (x1 * m00 + y1 * m01);
        out[1] = oy + (x1 * m10 + y1 * m11);
        out[2] = ox + (x2 * m00 + y2 * m01);
        out[3] = oy + (x2 * m10 + y2 * m11);
        out[4] = ox + (x3 * m00 + y3 * m01);
        out[5] = oy + (x3 * m10 + y3 * m11);
        out[6] = ox + (x4 * m00 + y4 * m01);
        out[7] = oy + (x4 * m10 + y4 * m11);
        return;
    }
    // A short output: the corners that fit, then the bounds error.
    for (uintptr_t k = 0; k < 8; k += 2)
    {
        const float px = o[k], py = o[k + 1];
        worldVertices->At(k) = ox + (px * m00 + py * m01);
        worldVertices->At(k + 1) = oy + (px * m10 + py * m11);
    }
}

// The accessors: plain reads and writes of the fields.
float RegionAttachment_o::get_X()
{
    return x;
}
void RegionAttachment_o::set_X(float value)
{
    // Has no effect on the corners until UpdateOffset runs. The same goes for y, rotation, scale,
    // size and the region measurements below.
    x = value;
}
float RegionAttachment_o::get_Y()
{
    return y;
}
void RegionAttachment_o::set_Y(float value)
{
    y = value;
}
float RegionAttachment_o::get_Rotation()
{
    return rotation;
}
void RegionAttachment_o::set_Rotation(float value)
{
    rotation = value;
}
float RegionAttachment_o::get_ScaleX()
{
    return scaleX;
}
void RegionAttachment_o::set_ScaleX(float value)
{
    scaleX = value;
}
float RegionAttachment_o::get_ScaleY()
{
    return scaleY;
}
void RegionAttachment_o::set_ScaleY(float value)
{
    scaleY = value;
}
float RegionAttachment_o::get_Width()
{
    return width;
}
void RegionAttachment_o::set_Width(float value)
{
    width = value;
}
float RegionAttachment_o::get_Height()
{
    return height;
}
void RegionAttachment_o::set_Height(float value)
{
    height = value;
}
float RegionAttachment_o::get_RegionOffsetX()
{
    return regionOffsetX;
}
void RegionAttachment_o::set_RegionOffsetX(float value)
{
    regionOffsetX = value;
}
float RegionAttachment_o::get_RegionOffsetY()
{
    return regionOffsetY;
}
void RegionAttachment_o::set_RegionOffsetY(float value)
{
    regionOffsetY = value;
}
float RegionAttachment_o::get_RegionWidth()
{
    return regionWidth;
}
void RegionAttachment_o::set_RegionWidth(float value)
{
    regionWidth = value;
}
float RegionAttachment_o::get_RegionHeight()
{
    return regionHeight;
}
void RegionAttachment_o::set_RegionHeight(float value)
{
    regionHeight = value;
}
float RegionAttachment_o::get_RegionOriginalWidth()
{
    return regionOriginalWidth;
}
void RegionAttachment_o::set_RegionOriginalWidth(float value)
{
    // Used as a divisor by UpdateOffset, like the original height.
    regionOriginalWidth = value;
}
float RegionAttachment_o::get_RegionOriginalHeight()
{
    return regionOriginalHeight;
}
void RegionAttachment_o::set_RegionOriginalHeight(float value)
{
    regionOriginalHeight = value;
}
vo::Array<float>* RegionAttachment_o::get_Offset()
{
    // Hands out the live array, not a copy: writes by the caller move the quad, and the next
    // UpdateOffset overwrites them.
    return offset;
}
vo::Array<float>* RegionAttachment_o::get_UVs()
{
    return uvs;
}
float RegionAttachment_o::get_R()
{
    return r;
}
void RegionAttachment_o::set_R(float value)
{
    // Colour plays no part in the corners, so changing it calls for no UpdateOffset.
    r = value;
}
float RegionAttachment_o::get_G()
{
    return g;
}
void RegionAttachment_o::set_G(float value)
{
    g = value;
}
float RegionAttachment_o::get_B()
{
    return b;
}
void RegionAttachment_o::set_B(float value)
{
    b = value;
}
float RegionAttachment_o::get_A()
{
    return a;
}
void RegionAttachment_o::set_A(float value)
{
    a = value;
}
vo::Vo2ZozString* RegionAttachment_o::get_Path()
{
    return path;
}
void RegionAttachment_o::set_Path(vo::Vo2ZozString* value)
{
    path = value;
}
vo::Vo2ZozObject* RegionAttachment_o::get_RendererObject()
{
    return rendererObject;
}
void RegionAttachment_o::set_RendererObject(vo::Vo2ZozObject* value)
{
    rendererObject = value;
}
} // namespace SkeletalAnimation
