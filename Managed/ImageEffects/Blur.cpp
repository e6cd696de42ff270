/*
 * Shrinks the camera image to a quarter of each side, softens it with repeated four-tap blits and
 * copies the result to the destination. The material is static, made on first use by
 * get_SharedBlurMaterial and reached through it by the blits and by Start. Start is where support
 * is tested, and it disables the component on failure; OnRenderImage makes no such test itself.
 */
#include "Managed/ImageEffects/Blur.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/SystemInfo.h"
#include "Managed/ImageEffects/CameraEffectBase.h"
#include "Managed/ImageEffects/FieldRanges.h"
#include "Managed/ImageEffects/EffectAttributes.h"

namespace ImageEffects
{
namespace
{
using DorodEngine::Graphics_o;
using DorodEngine::RenderTexture_o;

vo::Vo2ZozArray* Blur_Attributes()
{
    // No required component: the camera's image hook is what calls it.
    return MakeEffectAttributes("Image Effects/Blur/Blur", true, false);
}

// The taps are the corners of a square around the pixel, off units away on each axis, so a larger
// off widens the blur without adding samples.
void BlurFourTaps(RenderTexture_o* source, RenderTexture_o* dest, DorodEngine::Material_o* material, float off)
{
    auto* offsets = vo::Array<DorodEngine::Vector2_v>::New(4);
    DorodEngine::Vector2_v* taps = offsets->Data();
    taps[0] = DorodEngine::Vector2_v{-off, -off};
    taps[1] = DorodEngine::Vector2_v{-off, off};
    taps[2] = DorodEngine::Vector2_v{off, off};
    taps[3] = DorodEngine::Vector2_v{off, -off};
    Graphics_o::BlitMultiTap(source, dest, material, offsets);
}
} // namespace

void Blur_Hook(vo::ClassInfo* klass)
{
    static const FieldRange s_Ranges[] = {
        {"iterations", 0.0f, 10.0f},
        {"blurSpread", 0.0f, 1.0f},
    };
    SetFieldRanges(klass, s_Ranges);
    vo::SetClassAttributeGenerator(klass, &Blur_Attributes);
}

// Built from the blurShader of whichever instance asks first; later callers get that material
// whatever their own shader is. The liveness test also covers a material that has been destroyed,
// so it is then built again.
DorodEngine::Material_o* Blur_o::get_SharedBlurMaterial()
{
    vo_Statics* statics = vo_GetStatics();
    if (!EffectObjectAlive(statics->sharedBlurMaterial))
    {
        statics->sharedBlurMaterial = vo::New<DorodEngine::Material_o>(blurShader);
        statics->sharedBlurMaterial->set_hideFlags(kOwnedMaterialHideFlags);
    }
    return statics->sharedBlurMaterial;
}

// Destroys the material for all instances. Another Blur that is still enabled gets a new one at
// its next call of the getter, made from its own shader.
void Blur_o::OnDisable()
{
    if (EffectObjectAlive(vo_GetStatics()->sharedBlurMaterial))
        DorodEngine::Object_o::DestroyImmediate(vo_GetStatics()->sharedBlurMaterial);
}

void Blur_o::Start()
{
    if (!DorodEngine::SystemInfo_o::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    // The order matters: the getter constructs a material from blurShader, so the shader is tested
    // first.
    if (!EffectObjectAlive(blurShader) || !vo::NullCheck(get_SharedBlurMaterial()->get_shader())->get_isSupported())
        set_enabled(false);
}

void Blur_o::QuarterTaps(RenderTexture_o* source, RenderTexture_o* dest)
{
    BlurFourTaps(source, dest, get_SharedBlurMaterial(), 1.0f);
}

void Blur_o::ConeTaps(RenderTexture_o* source, RenderTexture_o* dest, int32_t iteration)
{
    // With the default spread 0.6 the three iterations use 0.5, 1.1 and 1.7.
    const float off = 0.5f + static_cast<float>(iteration) * blurSpread;
    BlurFourTaps(source, dest, get_SharedBlurMaterial(), off);
}

void Blur_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    const int32_t w = vo::NullCheck(source)->get_width() / 4;
    const int32_t h = source->get_height() / 4;
    RenderTexture_o* buffer = RenderTexture_o::GetTemporary(w, h, 0);
    QuarterTaps(source, buffer);
    // A count of zero skips the loop, and the quarter-size image is what gets copied out.
    const int32_t count = CapFrameIterations(iterations, &iterationCapWarned, this, "blur iterations");
    for (int32_t i = 0; i < count; ++i)
    {
        // Taken while buffer is still held, so the blit never reads and writes the same texture.
        RenderTexture_o* next = RenderTexture_o::GetTemporary(w, h, 0);
        ConeTaps(buffer, next, i);
        RenderTexture_o::ReleaseTemporary(buffer);
        buffer = next;
    }
    Graphics_o::Blit(buffer, destination);
    RenderTexture_o::ReleaseTemporary(buffer);
}
} // namespace ImageEffects
