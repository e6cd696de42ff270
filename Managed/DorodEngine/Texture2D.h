// DorodEngine.Texture2D: a script-made or loaded 2D texture. The
// constructors create the engine texture for the new object (format 4,
// RGBA32, with mipmaps and not linear unless given); whole-level pixel access
// works out the level's size from the virtual width and height (shifted by
// the level modulo 32, at least 1) and hands it to the rectangle forms
// unchecked: the engine refuses what does not fit.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Texture.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Texture2D, Texture_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    CTOR(Public, (int32_t width, int32_t height)),
    CTOR(Public, (int32_t width, int32_t height, int32_t format, bool mipmap)),
    CTOR(Public, (int32_t width, int32_t height, int32_t format, bool mipmap, bool linear)),
    STATIC_METHOD(Private, void, Internal_Create,
                  (Texture2D_o* mono, int32_t width, int32_t height, int32_t format, bool mipmap, bool linear,
                   void* nativeTex)),
    STATIC_METHOD(Public | SpecialName, Texture2D_o*, get_whiteTexture, ()),
    METHOD(Public, void, SetPixel, (int32_t x, int32_t y, Color_v color)),
    METHOD(Public, Color_v, GetPixelBilinear, (float u, float v)),
    METHOD(Public, void, SetPixels, (vo::Array<Color_v>* colors)),
    METHOD(Public, void, SetPixels, (vo::Array<Color_v>* colors, int32_t miplevel)),
    METHOD(Public, void, SetPixels,
           (int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, vo::Array<Color_v>* colors,
            int32_t miplevel)),
    METHOD(Public, vo::Array<Color_v>*, GetPixels, ()),
    METHOD(Public, vo::Array<Color_v>*, GetPixels, (int32_t miplevel)),
    METHOD(Public, vo::Array<Color_v>*, GetPixels,
           (int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t miplevel)),
    METHOD(Public, void, Apply, ()),
    METHOD(Public, void, Apply, (bool updateMipmaps, bool makeNoLongerReadable)),
    METHOD(Public, void, ReadPixels, (Rect_v source, int32_t destX, int32_t destY)));
} // namespace DorodEngine
