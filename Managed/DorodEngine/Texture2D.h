// DorodEngine.Texture2D: a script-made or loaded 2D texture. The
// constructors create the engine texture for the new object (format 4,
// RGBA32, with mipmaps and not linear unless given); whole-level pixel access
// works out the level's size from the virtual width and height (shifted by
// the level modulo 32, at least 1) and hands it to the rectangle forms
// unchecked: the engine refuses what does not fit.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Texture.h"

namespace DorodEngine
{
struct Texture2D_o : Texture_o
{
    VO_CLASS();
};

void Texture2D__ctor(Texture2D_o* self, int32_t width, int32_t height);
void Texture2D__ctor_Format(Texture2D_o* self, int32_t width, int32_t height, int32_t format, bool mipmap);
void Texture2D__ctor_Linear(Texture2D_o* self, int32_t width, int32_t height, int32_t format, bool mipmap,
                            bool linear);
void Texture2D_Internal_Create(Texture2D_o* mono, int32_t width, int32_t height, int32_t format, bool mipmap,
                               bool linear, void* nativeTex);
Texture2D_o* Texture2D_get_whiteTexture();
void Texture2D_SetPixel(Texture2D_o* self, int32_t x, int32_t y, Color_v color);
Color_v Texture2D_GetPixelBilinear(Texture2D_o* self, float u, float v);
void Texture2D_SetPixels(Texture2D_o* self, vo::Array<Color_v>* colors);
void Texture2D_SetPixelsLevel(Texture2D_o* self, vo::Array<Color_v>* colors, int32_t miplevel);
void Texture2D_SetPixelsRect(Texture2D_o* self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                             vo::Array<Color_v>* colors, int32_t miplevel);
vo::Array<Color_v>* Texture2D_GetPixels(Texture2D_o* self);
vo::Array<Color_v>* Texture2D_GetPixelsLevel(Texture2D_o* self, int32_t miplevel);
vo::Array<Color_v>* Texture2D_GetPixelsRect(Texture2D_o* self, int32_t x, int32_t y, int32_t blockWidth,
                                            int32_t blockHeight, int32_t miplevel);
void Texture2D_Apply(Texture2D_o* self);
void Texture2D_ApplyWith(Texture2D_o* self, bool updateMipmaps, bool makeNoLongerReadable);
void Texture2D_ReadPixels(Texture2D_o* self, Rect_v source, int32_t destX, int32_t destY);
} // namespace DorodEngine
