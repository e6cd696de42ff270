/*
 * Creates volume textures and sends their pixels to the engine. A script constructs the texture,
 * sets one or more levels with SetPixels and then calls Apply; the short overloads choose level 0
 * and the default Apply flags. Unlike the 2D class, it computes no level size and offers no block
 * form.
 */
#include "Managed/DorodEngine/Texture3D.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Texture3D_o::Constructor(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap)
{
    Texture3D_o::Internal_Create(this, width, height, depth, format, mipmap);
}

void Texture3D_o::Internal_Create(Texture3D_o* mono, int32_t width, int32_t height, int32_t depth, int32_t format,
                                  bool mipmap)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, int32_t, int32_t, int32_t, int32_t);
    // This signature has no linear flag and no native pointer, unlike the 2D one, so the two
    // typedefs are not interchangeable.
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture3D::Internal_Create(DorodEngine.Texture3D,System.Int32,System.Int32,"
                             "System.Int32,DorodEngine.TextureFormat,System.Boolean)")(
        mono, width, height, depth, format, ToInternalBool(mipmap));
}

void Texture3D_o::SetPixels(vo::Array<Color_v>* colors)
{
    SetPixels(colors, 0);
}

void Texture3D_o::SetPixels(vo::Array<Color_v>* colors, int32_t miplevel)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozArray*, int32_t);
    // The array and level are passed as given, with the level neither masked nor clamped here.
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture3D::SetPixels(DorodEngine.Color[],System.Int32)")(this, colors,
                                                                                                    miplevel);
}

void Texture3D_o::Apply()
{
    // Same defaults as the 2D texture: update the mipmaps and keep the pixels readable.
    Apply(true, false);
}

void Texture3D_o::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Texture3D::Apply(System.Boolean,System.Boolean)")(
        this, ToInternalBool(updateMipmaps), ToInternalBool(makeNoLongerReadable));
}
} // namespace DorodEngine
