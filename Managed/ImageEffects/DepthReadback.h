// ImageEffects.DepthReadback (ours, not an effect): shows the camera's depth
// instead of its image, the linear 0..1 depth in three 8-bit steps through
// its depthShader ("Hidden/ImageEffects/DepthReadback"), so that a frame
// written by the player carries the depth the depth effects read, to about
// 1/16581375; without a shader it passes the image through.
#pragma once

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace ImageEffects
{
void DepthReadback_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(DepthReadback, DorodEngine::MonoBehaviour_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    FIELD(Public, DorodEngine::Shader_o*, depthShader),
    FIELD(Private, DorodEngine::Material_o*, depthMaterial),
    METHOD(Protected, void, OnEnable, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(DepthReadback_Hook));
} // namespace ImageEffects
