// ImageEffects.DepthReadback (ours, not an effect): shows the camera's depth
// instead of its image, the linear 0..1 depth in three 8-bit steps through
// its depthShader ("Hidden/ImageEffects/DepthReadback"), so that a frame
// written by the player carries the depth the depth effects read, to about
// 1/16581375; without a shader it passes the image through. cameraTextures
// is the depth-texture mode it asks the camera for (1 depth, 2 depth and
// normals) and shaderPass the pass it draws with, so that the same helper
// reads the depth-normals texture back ("Hidden/ImageEffects/
// DepthNormalsReadback", its two passes).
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
    FIELD(Public, int32_t, cameraTextures, 1),
    FIELD(Public, int32_t, shaderPass, 0),
    FIELD(Private, DorodEngine::Material_o*, depthMaterial),
    METHOD(Protected, void, OnEnable, ()),
    METHOD(Protected, void, OnDisable, ()),
    METHOD(Public, void, OnRenderImage, (DorodEngine::RenderTexture_o * source,
                                         DorodEngine::RenderTexture_o* destination)),
    HOOK(DepthReadback_Hook));
} // namespace ImageEffects
