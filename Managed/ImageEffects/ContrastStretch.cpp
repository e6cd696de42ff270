/*
 * Stretches contrast using a luminance measure that adapts over time. Each frame draws the
 * source's luminance, reduces it to one pixel, moves the stored adaptation towards that pixel and
 * applies the result to the source. The adaptation lives in two 1 x 1 targets that swap roles
 * through currentAdaptIndex, so OnEnable must have created them before a frame is drawn. Materials
 * are made on first use, and OnDisable destroys both targets and materials.
 */
#include "Managed/ImageEffects/ContrastStretch.h"

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/SystemInfo.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Managed/ImageEffects/CameraEffectBase.h"
#include "Managed/ImageEffects/FieldRanges.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
using DorodEngine::Graphics_o;
using DorodEngine::Material_o;
using DorodEngine::RenderTexture_o;

constexpr int32_t kContrastDefaultFormat = 7;

vo::Vo2ZozArray* ContrastStretch_Attributes()
{
    // No required component: the camera's image hook is what calls it.
    return MakeEffectAttributes("Image Effects/Color Adjustments/Contrast Stretch", true, false);
}

// Takes the field by reference so that a new material is stored back in it. OnDisable destroys the
// materials without clearing their fields; the alive test catches this, and the next use after
// enabling makes a new one.
Material_o* ContrastLazyMaterial(Material_o*& field, DorodEngine::Shader_o* shader)
{
    if (!EffectObjectAlive(field))
    {
        field = vo::New<Material_o>(shader);
        field->set_hideFlags(kSimpleMaterialHideFlags);
    }
    return field;
}

bool ContrastShaderRuns(DorodEngine::Shader_o* shader)
{
    // The alive test comes first so that a missing shader is never asked whether it is supported.
    return EffectObjectAlive(shader) && shader->get_isSupported();
}
} // namespace

void ContrastStretch_Hook(vo::ClassInfo* klass)
{
    static const FieldRange s_Ranges[] = {
        {"adaptRate", 0.0001f, 1.0f},
        {"minimumLimit", 0.0f, 1.0f},
        {"maximumLimit", 0.0f, 1.0f},
    };
    SetFieldRanges(klass, s_Ranges);
    vo::SetClassAttributeGenerator(klass, &ContrastStretch_Attributes);
}

float ContrastAdaptFactor(float adaptRate, float deltaTime)
{
    // The exponent makes the pace independent of the frame rate. With adaptRate 0.1, one frame of
    // 1/30 s gives 1 - 0.9 = 0.1; one of 1/60 s gives 0.0513, and two of those leave 0.9487 *
    // 0.9487 = 0.9, the same total.
    const float f = 1.0f - DorodEngine::Mathf_v::Pow(1.0f - adaptRate, 30.0f * deltaTime);
    // A deltaTime of 0 would give 0; the lower bound turns it into 0.01, so adaptation keeps
    // moving. An adaptRate of 1 gives the full step of 1 for any positive deltaTime.
    return DorodEngine::Mathf_v::Clamp(f, 0.01f, 1.0f);
}

Material_o* ContrastStretch_o::get_LuminanceMaterial()
{
    return ContrastLazyMaterial(luminanceMaterial, luminanceShader);
}

Material_o* ContrastStretch_o::get_ReduceMaterial()
{
    return ContrastLazyMaterial(reduceMaterial, reduceShader);
}

Material_o* ContrastStretch_o::get_AdaptMaterial()
{
    return ContrastLazyMaterial(adaptMaterial, adaptShader);
}

Material_o* ContrastStretch_o::get_ApplyMaterial()
{
    return ContrastLazyMaterial(applyMaterial, applyShader);
}

void ContrastStretch_o::Start()
{
    if (!DorodEngine::SystemInfo_o::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    // A missing shader disables the component as an unsupported one does.
    if (!ContrastShaderRuns(adaptShader) || !ContrastShaderRuns(applyShader) || !ContrastShaderRuns(luminanceShader) ||
        !ContrastShaderRuns(reduceShader))
        set_enabled(false);
}

void ContrastStretch_o::OnEnable()
{
    // Targets that are still alive are kept, along with the adaptation stored in them.
    for (int32_t i = 0; i < 2; ++i)
        if (!EffectObjectAlive(adaptTargets->Data()[i]))
        {
            RenderTexture_o* target = vo::New<RenderTexture_o>(1, 1, 0, kContrastDefaultFormat);
            target->set_hideFlags(kSimpleMaterialHideFlags);
            adaptTargets->Data()[i] = target;
        }
}

void ContrastStretch_o::OnDisable()
{
    for (int32_t i = 0; i < 2; ++i)
    {
        if (adaptTargets->Data()[i] != nullptr)
            DorodEngine::Object_o::DestroyImmediate(adaptTargets->Data()[i]);
        // Emptied so that no slot points at a destroyed target; OnEnable then fills both again.
        adaptTargets->Data()[i] = nullptr;
    }
    for (Material_o* m : {luminanceMaterial, reduceMaterial, adaptMaterial, applyMaterial})
        if (EffectObjectAlive(m))
            DorodEngine::Object_o::DestroyImmediate(m);
}

void ContrastStretch_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    RenderTexture_o* t = RenderTexture_o::GetTemporary(vo::NullCheck(source)->get_width(), source->get_height(), 0);
    Graphics_o::Blit(source, t, get_LuminanceMaterial());
    // Each side is halved on its own and stops at 1. A 640 x 360 source passes through 40 x 22, 5
    // x 2 and 2 x 1 and reaches 1 x 1 after nine reductions.
    while (t->get_width() > 1 || t->get_height() > 1)
    {
        const int32_t w = t->get_width() < 2 ? 1 : t->get_width() / 2;
        const int32_t h = t->get_height() < 2 ? 1 : t->get_height() / 2;
        RenderTexture_o* t2 = RenderTexture_o::GetTemporary(w, h, 0);
        Graphics_o::Blit(t, t2, get_ReduceMaterial());
        // Released only after the blit that reads it; t then names the smaller target, so a single
        // temporary is left when the loop ends.
        RenderTexture_o::ReleaseTemporary(t);
        t = t2;
    }
    // Must precede the apply: it switches currentAdaptIndex to the target it has just written, and
    // that is the one bound below.
    AdaptTowards(t);
    Material_o* apply = get_ApplyMaterial();
    apply->SetTexture(VO_LITERAL("_AdaptTex"), adaptTargets->Data()[currentAdaptIndex]);
    Graphics_o::Blit(source, destination, apply);
    RenderTexture_o::ReleaseTemporary(t);
}

void ContrastStretch_o::AdaptTowards(RenderTexture_o* luminance)
{
    const int32_t previous = currentAdaptIndex;
    // The index alternates between 0 and 1, so last frame's result can be read while the other
    // target is written. Drawing into the texture being sampled would not give a defined result.
    currentAdaptIndex = (currentAdaptIndex + 1) % 2;
    const float f = ContrastAdaptFactor(adaptRate, DorodEngine::Time_o::get_deltaTime());
    Material_o* adapt = get_AdaptMaterial();
    adapt->SetTexture(VO_LITERAL("_CurTex"), luminance);
    // The factor and the two limits travel together in x, y and z; w is unused and stays 0.
    adapt->SetVector(VO_LITERAL("_AdaptParams"), DorodEngine::Vector4_v{f, minimumLimit, maximumLimit, 0.0f});
    RenderTexture_o* target = adaptTargets->Data()[currentAdaptIndex];
    // Clear works on the active target, so the new one has to be made active first. The flags
    // clear colour and leave depth alone.
    RenderTexture_o::set_active(target);
    DorodEngine::GL_o::Clear(false, true, DorodEngine::Color_v{0.0f, 0.0f, 0.0f, 0.0f});
    // The previous adaptation is the blit's source and this frame's luminance comes in as _CurTex,
    // so the shader has both values to work from.
    Graphics_o::Blit(adaptTargets->Data()[previous], target, adapt);
}
} // namespace ImageEffects
