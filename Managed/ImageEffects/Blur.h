// ImageEffects.Blur ("Image Effects/Blur/Blur"): a four-tap quarter
// downsample, then four-tap cone filters whose taps spread further each
// iteration. Derives from MonoBehaviour directly; its one material is shared
// by every Blur of the program.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace ImageEffects
{
void Blur_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(Blur, DorodEngine::MonoBehaviour_o, kImageEffectsAssembly, "ImageEffects", vo::kClassPublic,
    FIELD(Public, int32_t, iterations, 3),
    FIELD(Public, float, blurSpread, 0.6f),
    FIELD(Public, DorodEngine::Shader_o*, blurShader),
    STATIC_FIELD(Private, DorodEngine::Material_o*, sharedBlurMaterial),
    FIELD(Private | NonSerialized, bool, iterationCapWarned),
    METHOD(Protected | SpecialName, DorodEngine::Material_o*, get_SharedBlurMaterial, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Protected, void, Start, ()),
    METHOD(Public, void, QuarterTaps, (DorodEngine::RenderTexture_o * source, DorodEngine::RenderTexture_o* dest)),
    METHOD(Public, void, ConeTaps, (DorodEngine::RenderTexture_o * source, DorodEngine::RenderTexture_o* dest,
                                    int32_t iteration)),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(Blur_Hook));
} // namespace ImageEffects
