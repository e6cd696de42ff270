/*
 * Animated grain and scratches are added in a single blit whose offsets, scales and strengths are
 * drawn at random. Start decides once whether the effect can run and whether colour has to fall
 * back to mono. Each frame OnRenderImage clamps the fields, advances the scratch timer, fetches a
 * material through get_ActiveMaterial and fills it. The grain moves every frame, while a scratch
 * position is held in fields until its timer runs out. OnDisable destroys the materials, which are
 * built again on demand.
 */
#include "Managed/ImageEffects/NoiseAndScratches.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Screen.h"
#include "Managed/DorodEngine/SystemInfo.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/ImageEffects/CameraEffectBase.h"
#include "Managed/ImageEffects/FieldRanges.h"
#include "Managed/ImageEffects/EffectAttributes.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* NoiseAndScratches_Attributes()
{
    return MakeEffectAttributes("Image Effects/Noise/Noise and Scratches", true);
}

// The caller owns the result; OnDisable is where it gets destroyed.
DorodEngine::Material_o* NoiseAndScratches_MakeMaterial(DorodEngine::Shader_o* shader)
{
    auto* material = vo::New<DorodEngine::Material_o>(shader);
    material->set_hideFlags(kSimpleMaterialHideFlags);
    return material;
}
} // namespace

void NoiseAndScratches_Hook(vo::ClassInfo* klass)
{
    // The names have to match the fields declared in the header. The limits repeat those in
    // SanitizeParameters, so a change belongs in both places.
    static const FieldRange s_Ranges[] = {
        {"grainIntensityMin", 0.0f, 5.0f},
        {"grainIntensityMax", 0.0f, 5.0f},
        {"grainSize", 0.1f, 50.0f},
        {"scratchIntensityMin", 0.0f, 5.0f},
        {"scratchIntensityMax", 0.0f, 5.0f},
        {"scratchFrameRate", 1.0f, 30.0f},
        {"scratchJitter", 0.0f, 1.0f},
    };
    SetFieldRanges(klass, s_Ranges);
    vo::SetClassAttributeGenerator(klass, &NoiseAndScratches_Attributes);
}

void NoiseAndScratches_o::Start()
{
    if (!DorodEngine::SystemInfo_o::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    if (!EffectObjectAlive(monoShader) || !EffectObjectAlive(colorShader))
    {
        DorodEngine::Debug_o::Log(VO_LITERAL("Noise shaders are not set up! Disabling noise effect."));
        set_enabled(false);
        return;
    }
    // The mono shader is the fallback, so the effect cannot run without it, while an unsupported
    // colour shader just sets rgbFallback. Nothing in this class clears that flag again.
    if (!monoShader->get_isSupported())
        set_enabled(false);
    else if (!colorShader->get_isSupported())
        rgbFallback = true;
}

// Materials are made on first use and again after OnDisable has destroyed them, so fetch them
// through here rather than from the fields.
DorodEngine::Material_o* NoiseAndScratches_o::get_ActiveMaterial()
{
    if (!EffectObjectAlive(monoMaterial))
        monoMaterial = NoiseAndScratches_MakeMaterial(monoShader);
    if (!EffectObjectAlive(colorMaterial))
    {
        // Returning here keeps a material from being built on the unsupported colour shader.
        if (rgbFallback)
            return monoMaterial;
        colorMaterial = NoiseAndScratches_MakeMaterial(colorShader);
    }
    // Either flag is enough to select mono, even when a colour material already exists.
    return !rgbFallback && !monochromeGrain ? colorMaterial : monoMaterial;
}

// The fields keep pointing at the destroyed objects; the EffectObjectAlive tests in
// get_ActiveMaterial are what lead to new ones.
void NoiseAndScratches_o::OnDisable()
{
    if (EffectObjectAlive(monoMaterial))
        DorodEngine::Object_o::DestroyImmediate(monoMaterial);
    if (EffectObjectAlive(colorMaterial))
        DorodEngine::Object_o::DestroyImmediate(colorMaterial);
}

// Runs first in OnRenderImage, so values assigned by other code are held to the ranges before use.
// The lower limits of grainSize and scratchFrameRate also keep both away from zero, since they are
// divisors later. A minimum above its maximum is left as it is.
void NoiseAndScratches_o::SanitizeParameters()
{
    using DorodEngine::Mathf_v;
    grainIntensityMin = Mathf_v::Clamp(grainIntensityMin, 0.0f, 5.0f);
    grainIntensityMax = Mathf_v::Clamp(grainIntensityMax, 0.0f, 5.0f);
    scratchIntensityMin = Mathf_v::Clamp(scratchIntensityMin, 0.0f, 5.0f);
    scratchIntensityMax = Mathf_v::Clamp(scratchIntensityMax, 0.0f, 5.0f);
    scratchFrameRate = Mathf_v::Clamp(scratchFrameRate, 1.0f, 30.0f);
    scratchJitter = Mathf_v::Clamp(scratchJitter, 0.0f, 1.0f);
    grainSize = Mathf_v::Clamp(grainSize, 0.1f, 50.0f);
}

void NoiseAndScratches_o::OnRenderImage(DorodEngine::RenderTexture_o* source,
                                        DorodEngine::RenderTexture_o* destination)
{
    using DorodEngine::Random_o;
    using DorodEngine::Vector4_v;
    SanitizeParameters();
    // Both textures are read for their sizes: without one the frame is
    // copied through, with a single warning until both are set again.
    if (!EffectObjectAlive(grainTexture) || !EffectObjectAlive(scratchTexture))
    {
        if (!missingTextureReported)
            DorodEngine::Debug_o::LogWarning(
                vo::Concat("The noise effect on ", ToString(),
                           " needs a grain and a scratch texture; the image is passed through."),
                this);
        missingTextureReported = true;
        DorodEngine::Graphics_o::Blit(source, destination);
        return;
    }
    missingTextureReported = false;

    // The timer starts at 0, so the first drawn frame picks a position. A random value of 0.5 at
    // 10 scratches a second holds it for 0.5 * 2 / 10 = 0.1 seconds; the longest hold at that rate
    // is 0.2.
    if (scratchTimeLeft <= 0.0f)
    {
        scratchTimeLeft = Random_o::get_value() * 2.0f / scratchFrameRate;
        scratchX = Random_o::get_value();
        scratchY = Random_o::get_value();
    }
    // Subtracting after the test means a new position is shown at least in the frame that picked
    // it.
    scratchTimeLeft -= DorodEngine::Time_o::get_deltaTime();

    DorodEngine::Material_o* m = get_ActiveMaterial();
    m->SetTexture(VO_LITERAL("_GrainTex"), grainTexture);
    m->SetTexture(VO_LITERAL("_ScratchTex"), scratchTexture);
    const float g = 1.0f / grainSize;
    const float screenWidth = static_cast<float>(DorodEngine::Screen_o::get_width());
    const float screenHeight = static_cast<float>(DorodEngine::Screen_o::get_height());
    const float grainX = Random_o::get_value();
    const float grainY = Random_o::get_value();
    // The last two components say how often the texture repeats across the screen. With grainSize
    // 2, a 1920 pixel wide screen and a 256 pixel texture, that is 0.5 * 1920 / 256 = 3.75 times;
    // a larger grainSize repeats it less and so enlarges the grain.
    m->SetVector(VO_LITERAL("_GrainOffsetScale"),
                 Vector4_v{grainX, grainY, g * screenWidth / static_cast<float>(grainTexture->get_width()),
                           g * screenHeight / static_cast<float>(grainTexture->get_height())});
    // Jitter is added to a copy of the held position, so it shakes the scratch each frame without
    // making it drift.
    const float jitterX = Random_o::get_value() * scratchJitter;
    const float jitterY = Random_o::get_value() * scratchJitter;
    m->SetVector(VO_LITERAL("_ScratchOffsetScale"),
                 Vector4_v{scratchX + jitterX, scratchY + jitterY,
                           screenWidth / static_cast<float>(scratchTexture->get_width()),
                           screenHeight / static_cast<float>(scratchTexture->get_height())});
    const float grainIntensity = Random_o::Range(grainIntensityMin, grainIntensityMax);
    const float scratchIntensity = Random_o::Range(scratchIntensityMin, scratchIntensityMax);
    m->SetVector(VO_LITERAL("_Intensity"), Vector4_v{grainIntensity, scratchIntensity, 0.0f, 0.0f});
    DorodEngine::Graphics_o::Blit(source, destination, m);
}
} // namespace ImageEffects
