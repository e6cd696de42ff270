/*
 * Blurs motion by drawing each frame over a texture kept from earlier frames, then copying that
 * texture to the destination. OnRenderImage makes the texture when needed and OnDisable destroys
 * it, so the trail starts afresh after the effect is disabled.
 */
#include "Managed/ImageEffects/MotionBlurColorAccumulation.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/ImageEffects/CameraEffectBase.h"
#include "Managed/ImageEffects/FieldRanges.h"
#include "Managed/ImageEffects/EffectAttributes.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* MotionBlurColorAccumulation_Attributes()
{
    return MakeEffectAttributes("Image Effects/Blur/Motion Blur (Color Accumulation)", true);
}
} // namespace

void MotionBlurColorAccumulation_Hook(vo::ClassInfo* klass)
{
    static const FieldRange s_Ranges[] = {
        {"blurAmount", 0.0f, 0.92f},
    };
    SetFieldRanges(klass, s_Ranges);
    vo::SetClassAttributeGenerator(klass, &MotionBlurColorAccumulation_Attributes);
}

void MotionBlurColorAccumulation_o::Start()
{
    SimpleEffectBase_o::Start();
}

void MotionBlurColorAccumulation_o::OnDisable()
{
    SimpleEffectBase_o::OnDisable();
    if (accumulation != nullptr)
        DorodEngine::Object_o::DestroyImmediate(accumulation);
    accumulation = nullptr;
}

void MotionBlurColorAccumulation_o::OnRenderImage(DorodEngine::RenderTexture_o* source,
                                                   DorodEngine::RenderTexture_o* destination)
{
    using DorodEngine::Graphics_o;
    using DorodEngine::RenderTexture_o;
    const int32_t width = source->get_width();
    const int32_t height = source->get_height();
    // A change of source size also discards the texture, and the trail with it.
    if (!EffectObjectAlive(accumulation) || accumulation->get_width() != width ||
        accumulation->get_height() != height)
    {
        if (EffectObjectAlive(accumulation))
            DorodEngine::Object_o::DestroyImmediate(accumulation);
        accumulation = vo::New<RenderTexture_o>(width, height, 0);
        accumulation->set_hideFlags(kSimpleMaterialHideFlags);
        // No anisotropy, as a pooled temporary has: in the player on Mesa a
        // script-made texture left at level 1 comes back smeared from its
        // one-texel-a-pixel reads, so a still frame would blur.
        accumulation->set_anisoLevel(0);
        // Seeds the new texture with the current frame, so the first blend has a real picture
        // beneath it.
        Graphics_o::Blit(source, accumulation);
    }
    if (extraBlur)
    {
        // Going down to a quarter of each side and back softens the trail: 1280x720 passes through
        // 320x180.
        RenderTexture_o* quarter = RenderTexture_o::GetTemporary(width / 4, height / 4, 0);
        accumulation->MarkRestoreExpected();
        Graphics_o::Blit(accumulation, quarter);
        Graphics_o::Blit(quarter, accumulation);
        RenderTexture_o::ReleaseTemporary(quarter);
    }
    // Written back to the field, so a script reads the clamped value afterwards.
    blurAmount = DorodEngine::Mathf_v::Clamp(blurAmount, 0.0f, kAccumulationMaxBlur);
    DorodEngine::Material_o* material = get_EffectMaterial();
    material->set_mainTexture(accumulation);
    // More blur sends a smaller value: a blurAmount of 0.75 sends 0.25.
    material->SetFloat(VO_LITERAL("_AccumOrig"), 1.0f - blurAmount);
    // The old contents are kept on purpose, as the next blit blends over them.
    accumulation->MarkRestoreExpected();
    Graphics_o::Blit(source, accumulation, material);
    Graphics_o::Blit(accumulation, destination);
}
} // namespace ImageEffects
