// DorodEngine.Texture3D: a volume texture made by a script; its pixels are
// set a whole level at a time and uploaded by Apply.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Texture.h"

namespace DorodEngine
{
struct Texture3D_o : Texture_o
{
    VO_CLASS();
};

void Texture3D__ctor(Texture3D_o* self, int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap);
void Texture3D_Internal_Create(Texture3D_o* mono, int32_t width, int32_t height, int32_t depth, int32_t format,
                               bool mipmap);
void Texture3D_SetPixels(Texture3D_o* self, vo::Array<Color_v>* colors);
void Texture3D_SetPixelsLevel(Texture3D_o* self, vo::Array<Color_v>* colors, int32_t miplevel);
void Texture3D_Apply(Texture3D_o* self);
void Texture3D_ApplyWith(Texture3D_o* self, bool updateMipmaps, bool makeNoLongerReadable);
} // namespace DorodEngine
