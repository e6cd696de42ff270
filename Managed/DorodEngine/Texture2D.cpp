/*
 * Creates 2D textures and moves pixels between scripts and the engine, keeping no pixel data or
 * size on the C++ side. The constructors all end in Internal_Create, and the short forms of
 * SetPixels, GetPixels and Apply fill in defaults and call the full forms, which make the native
 * call. Whole-level access first reads the current width and height through the virtual getters,
 * then scales them to the level. Structures cross to the engine by address and booleans as 32-bit
 * integers.
 */
#include "Managed/DorodEngine/Texture2D.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
namespace
{
const int32_t kTextureFormatRGBA32 = 4;

// The size of level miplevel: the arithmetic shift takes its count modulo 32.
int32_t LevelSize(int32_t size, int32_t miplevel)
{
    // The mask keeps the shift count in 0 to 31, since C++ leaves a count of 32 or more, or a
    // negative one, undefined. Level 32 therefore gives the full size, and level -1 shifts by 31,
    // which brings any non-negative size to 0 and so to 1.
    const int32_t shifted = size >> (miplevel & 31);
    // A non-square texture runs out on one side first: 16 x 4 at level 3 shifts to 2 x 0, and the
    // floor makes it 2 x 1.
    return shifted < 1 ? 1 : shifted;
}
} // namespace

void Texture2D_o::Constructor(int32_t width, int32_t height)
{
    Texture2D_o::Internal_Create(this, width, height, kTextureFormatRGBA32, true, false, nullptr);
}

void Texture2D_o::Constructor(int32_t width, int32_t height, int32_t format, bool mipmap)
{
    Texture2D_o::Internal_Create(this, width, height, format, mipmap, false, nullptr);
}

void Texture2D_o::Constructor(int32_t width, int32_t height, int32_t format, bool mipmap, bool linear)
{
    Texture2D_o::Internal_Create(this, width, height, format, mipmap, linear, nullptr);
}

void Texture2D_o::Internal_Create(Texture2D_o* mono, int32_t width, int32_t height, int32_t format, bool mipmap,
                                  bool linear, void* nativeTex)
{
    // The two booleans are int32_t in this signature, so they must pass through ToInternalBool;
    // the typedef has to match the native exactly because nothing checks it at compile time.
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, int32_t, int32_t, int32_t, int32_t, void*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::Internal_Create(DorodEngine.Texture2D,System.Int32,System.Int32,"
                             "DorodEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)")(
        mono, width, height, format, ToInternalBool(mipmap), ToInternalBool(linear), nativeTex);
}

Texture2D_o* Texture2D_o::get_whiteTexture()
{
    typedef vo::Vo2ZozObject* (*Native)();
    return static_cast<Texture2D_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::get_whiteTexture()")());
}

void Texture2D_o::SetPixel(int32_t x, int32_t y, Color_v color)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, int32_t, Color_v*);
    // The native takes the colour by reference. The address is that of the by-value parameter,
    // which lives only until this method returns.
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::INTERNAL_CALL_SetPixel(DorodEngine.Texture2D,System.Int32,"
                             "System.Int32,DorodEngine.Color&)")(this, x, y, &color);
}

Color_v Texture2D_o::GetPixelBilinear(float u, float v)
{
    typedef void (*Native)(vo::Vo2ZozObject*, float, float, Color_v*);
    // The colour comes back through the last pointer of the native, after u and v; the helper
    // appends that pointer to the arguments given here.
    return InternalCallWithResult<Color_v>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear(DorodEngine.Texture2D,"
                                 "System.Single,System.Single,DorodEngine.Color&)"),
        this, u, v);
}

void Texture2D_o::SetPixels(vo::Array<Color_v>* colors)
{
    SetPixels(colors, 0);
}

void Texture2D_o::SetPixels(vo::Array<Color_v>* colors, int32_t miplevel)
{
    // Only the size calculation masks the level. The level itself goes on unmasked, so level 32 of
    // a 16 x 4 texture asks the engine for a 16 x 4 block at level 32.
    const int32_t w = LevelSize(Texture_Width(this), miplevel);
    const int32_t h = LevelSize(Texture_Height(this), miplevel);
    SetPixels(0, 0, w, h, colors, miplevel);
}

void Texture2D_o::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, vo::Array<Color_v>* colors,
                            int32_t miplevel)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, int32_t, int32_t, int32_t, vo::Vo2ZozArray*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,"
                             "DorodEngine.Color[],System.Int32)")(this, x, y, blockWidth, blockHeight, colors,
                                                                  miplevel);
}

vo::Array<Color_v>* Texture2D_o::GetPixels()
{
    return GetPixels(0);
}

vo::Array<Color_v>* Texture2D_o::GetPixels(int32_t miplevel)
{
    const int32_t w = LevelSize(Texture_Width(this), miplevel);
    const int32_t h = LevelSize(Texture_Height(this), miplevel);
    return GetPixels(0, 0, w, h, miplevel);
}

vo::Array<Color_v>* Texture2D_o::GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                           int32_t miplevel)
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*, int32_t, int32_t, int32_t, int32_t, int32_t);
    return static_cast<vo::Array<Color_v>*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::GetPixels(System.Int32,System.Int32,System.Int32,"
                                 "System.Int32,System.Int32)")(this, x, y, blockWidth, blockHeight, miplevel));
}

void Texture2D_o::Apply()
{
    // By default the mipmaps are updated and the texture stays readable.
    Apply(true, false);
}

void Texture2D_o::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::Apply(System.Boolean,System.Boolean)")(
        this, ToInternalBool(updateMipmaps), ToInternalBool(makeNoLongerReadable));
}

void Texture2D_o::ReadPixels(Rect_v source, int32_t destX, int32_t destY)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Rect_v*, int32_t, int32_t, int32_t);
    // The final Boolean has no counterpart in the public method and is fixed to true. The
    // rectangle is passed by the address of the local copy.
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture2D::INTERNAL_CALL_ReadPixels(DorodEngine.Texture2D,"
                             "DorodEngine.Rect&,System.Int32,System.Int32,System.Boolean)")(
        this, &source, destX, destY, ToInternalBool(true));
}
} // namespace DorodEngine
