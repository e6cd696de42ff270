/*
 * Recolours the image through a cube of colours held in lut3D, which is filled either from a 2D
 * strip or with the identity mapping. ConvertStripToLut checks the strip's shape, reorders its
 * pixels with StripToCube and replaces the cube; OnRenderImage falls back to MakeIdentityLut when
 * no live cube exists. The material and the cube have different lifetimes: OnDisable destroys the
 * material, which EnsureResources acquires again, while the cube stays until it is replaced or
 * OnDestroy runs.
 */
#include "Managed/ImageEffects/ColorCorrection3DLookupTexture.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/QualitySettings.h"
#include "Managed/DorodEngine/SystemInfo.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace ImageEffects
{
namespace
{
using DorodEngine::Color_v;
using DorodEngine::Graphics_o;
using DorodEngine::RenderTexture_o;
using DorodEngine::Texture3D_o;

constexpr int32_t kLutRGBA32 = 5;
constexpr int32_t kLutClamp = 1;
constexpr int32_t kLutLinearSpace = 1;

vo::Vo2ZozArray* ColorCorrection3DLookupTexture_Attributes()
{
    return MakeEffectAttributes("Image Effects/Color Adjustments/Color Correction (3D Lookup Texture)", true);
}
} // namespace

void ColorCorrection3DLookupTexture_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &ColorCorrection3DLookupTexture_Attributes);
}

// The green index is flipped because pixel rows run from the bottom while green counts from the
// top. With dim 16, the entry i = 1, j = 0, k = 2 is read from 1 + 32 + 15 * 256 = 3873 and
// written to 1 + 2 * 256 = 513. The two buffers must not overlap, since entries are written before
// all of the strip has been read.
void StripToCube(const Color_v* strip, int32_t dim, Color_v* out)
{
    // Indices are worked in 64 bits because dim^3 leaves the 32-bit range from dim 1291 on.
    const int64_t d = dim;
    for (int64_t i = 0; i < d; ++i)
        for (int64_t j = 0; j < d; ++j)
            for (int64_t k = 0; k < d; ++k)
                out[i + j * d + k * d * d] = strip[i + k * d + (d - 1 - j) * d * d];
}

bool ColorCorrection3DLookupTexture_o::EnsureResources()
{
    RequireSupport(false);
    lutMaterial = AcquireMaterial(lutShader, lutMaterial);
    if (!effectSupported || !DorodEngine::SystemInfo_o::get_supports3DTextures())
        ReportDisabled();
    // The result reflects effectSupported alone, not the 3D texture query above, which is why
    // OnRenderImage asks about 3D textures again.
    return effectSupported;
}

void ColorCorrection3DLookupTexture_o::OnDisable()
{
    if (EffectObjectAlive(lutMaterial))
        DorodEngine::Object_o::DestroyImmediate(lutMaterial);
    lutMaterial = nullptr;
}

// The cube is freed here and not in OnDisable, so a converted strip survives the effect being
// switched off and on. Only the strip's name is kept, not its pixels, so the cube could not be
// rebuilt from this object.
void ColorCorrection3DLookupTexture_o::OnDestroy()
{
    if (EffectObjectAlive(lut3D))
        DorodEngine::Object_o::DestroyImmediate(lut3D);
    lut3D = nullptr;
}

void ColorCorrection3DLookupTexture_o::MakeIdentityLut()
{
    constexpr int32_t dim = 16;
    // Dividing by 15 rather than 16 makes the last of the 16 steps reach full intensity: index 0
    // gives 0, index 8 about 0.533 and index 15 gives 1.
    const float c = 1.0f / 15.0f;
    auto* colors = vo::Array<Color_v>::New(dim * dim * dim);
    for (int32_t i = 0; i < dim; ++i)
        for (int32_t j = 0; j < dim; ++j)
            for (int32_t k = 0; k < dim; ++k)
                colors->Data()[i + j * dim + k * dim * dim] =
                    Color_v{static_cast<float>(i) * c, static_cast<float>(j) * c, static_cast<float>(k) * c, 1.0f};
    if (EffectObjectAlive(lut3D))
        DorodEngine::Object_o::DestroyImmediate(lut3D);
    lut3D = vo::New<Texture3D_o>(dim, dim, dim, kLutRGBA32, false);
    lut3D->SetPixels(colors);
    lut3D->Apply();
    lutSourceName = VO_LITERAL("");
}

// The height must equal the whole part of the width's square root, as in a 256 x 16 strip of
// sixteen slices. A null or destroyed texture is refused.
bool ColorCorrection3DLookupTexture_o::IsStripLayout(DorodEngine::Texture2D_o* texture)
{
    if (!EffectObjectAlive(texture))
        return false;
    const int32_t width = texture->get_width();
    const int32_t root = static_cast<int32_t>(std::floor(std::sqrt(static_cast<double>(width))));
    return texture->get_height() == root;
}

void ColorCorrection3DLookupTexture_o::ConvertStripToLut(DorodEngine::Texture2D_o* texture, vo::Vo2ZozString* name)
{
    if (!EffectObjectAlive(texture))
    {
        DorodEngine::Debug_o::LogError(VO_LITERAL("Couldn't color correct with 3D LUT texture. Image Effect will be disabled."));
        return;
    }
    const int32_t dim = texture->get_height();
    if (!IsStripLayout(texture))
    {
        DorodEngine::Debug_o::LogWarning(vo::Concat("The given 2D texture ", texture->get_name(),
                                                    " cannot be used as a 3D LUT."));
        lutSourceName = VO_LITERAL("");
        return;
    }
    vo::Array<Color_v>* pixels = texture->GetPixels();
    const int64_t count = static_cast<int64_t>(dim) * dim * dim;
    // StripToCube reads dim^3 colours without checking, so a shorter pixel array ends the
    // conversion here. For a 1024 x 32 strip that is 32768 colours.
    if (pixels == nullptr || static_cast<int64_t>(pixels->maxLength) < count)
        return;
    auto* cube = vo::Array<Color_v>::New(static_cast<intptr_t>(pixels->maxLength));
    StripToCube(pixels->Data(), dim, cube->Data());
    // The old cube is destroyed only once the new colours are ready, so each early return above
    // leaves the current one in use.
    if (EffectObjectAlive(lut3D))
        DorodEngine::Object_o::DestroyImmediate(lut3D);
    lut3D = vo::New<Texture3D_o>(dim, dim, dim, kLutRGBA32, false);
    lut3D->SetPixels(cube);
    lut3D->Apply();
    lutSourceName = name;
}

void ColorCorrection3DLookupTexture_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    // The enabled flag is read after EnsureResources, so a change made during that call counts for
    // this frame. The plain copy still gives the destination an image.
    if (!CameraEffectBase_CallEnsureResources(this) || !get_enabled() ||
        !DorodEngine::SystemInfo_o::get_supports3DTextures())
    {
        Graphics_o::Blit(source, destination);
        return;
    }
    if (!EffectObjectAlive(lut3D))
        MakeIdentityLut();
    const int32_t size = lut3D->get_width();
    lut3D->set_wrapMode(kLutClamp);
    const float s = static_cast<float>(size);
    // Applied as colour * scale + offset, these map 0..1 onto the centres of the first and last
    // texels. For size 16 they are 0.9375 and 0.03125, giving 0.03125 to 0.96875, so the ends are
    // not blended with the border.
    lutMaterial->SetFloat(VO_LITERAL("_Scale"), (s - 1.0f) / s);
    lutMaterial->SetFloat(VO_LITERAL("_Offset"), 1.0f / (2.0f * s));
    lutMaterial->SetTexture(VO_LITERAL("_ClutTex"), lut3D);
    const bool linear = DorodEngine::QualitySettings_o::get_activeColorSpace() == kLutLinearSpace;
    // The colour space picks the pass: 1 for linear, 0 otherwise.
    Graphics_o::Blit(source, destination, lutMaterial, linear ? 1 : 0);
}
} // namespace ImageEffects
