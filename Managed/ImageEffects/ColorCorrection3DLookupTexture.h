// ImageEffects.ColorCorrection3DLookupTexture ("Image Effects/Color
// Adjustments/Color Correction (3D Lookup Texture)"): every pixel's colour
// looked up in a cube of colours, built from a 2D strip image or, when none
// was given, the 16 x 16 x 16 identity cube.
//
// The strip layout: dim slices of dim x dim side by side in a dim^2 x dim
// image; slice k (blue) covers columns k * dim .. k * dim + dim - 1; within a
// slice the column is red and the row counted from the top is green.
#pragma once

#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Texture3D.h"
#include "Managed/ImageEffects/CameraEffectBase.h"

namespace ImageEffects
{
void ColorCorrection3DLookupTexture_Hook(vo::ClassInfo* klass);

// The cube's colours from a strip's pixels (row by row from the bottom, each
// row left to right) of side dim: new[i + j dim + k dim^2] =
// old[i + k dim + (dim - 1 - j) dim^2]. out holds dim^3 colours.
void StripToCube(const DorodEngine::Color_v* strip, int32_t dim, DorodEngine::Color_v* out);

VO_MANAGED_CLASS(ColorCorrection3DLookupTexture, CameraEffectBase_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, DorodEngine::Shader_o*, lutShader),
    FIELD(Private, DorodEngine::Material_o*, lutMaterial),
    FIELD(Public, DorodEngine::Texture3D_o*, lut3D),
    FIELD(Public, vo::Vo2ZozString*, lutSourceName, VO_LITERAL("")),
    METHOD(Public | Virtual, bool, EnsureResources, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Protected, void, OnDestroy, ()),
    METHOD(Public, void, MakeIdentityLut, ()),
    METHOD(Public, bool, IsStripLayout, (DorodEngine::Texture2D_o * texture)),
    METHOD(Public, void, ConvertStripToLut, (DorodEngine::Texture2D_o * texture, vo::Vo2ZozString* name)),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(ColorCorrection3DLookupTexture_Hook));
} // namespace ImageEffects
