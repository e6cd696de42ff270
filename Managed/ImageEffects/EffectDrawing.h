// ImageEffects.EffectDrawing: immediate-mode drawings a plain blit cannot
// make, each with every pass of the material in turn, leaving the
// destination the active render target: a screen rectangle, a plane facing
// the camera at a distance, and one-pixel strips along the edges. As a
// component (it requires a Camera and runs in edit mode) it does nothing
// but say so when it starts.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/ImageEffects/ImageEffectsAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace ImageEffects
{
void EffectDrawing_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(EffectDrawing, DorodEngine::MonoBehaviour_o, kImageEffectsAssembly, "ImageEffects",
                 vo::kClassPublic,
    METHOD(Protected, void, Start, ()),
    // The rectangle x1..x2 by y1..y2 of the 0..1 orthographic square, at
    // depth 0.1, source's top row at y1.
    STATIC_METHOD(Public, void, DrawScreenQuad,
                  (float x1, float x2, float y1, float y2, DorodEngine::Texture_o* source,
                   DorodEngine::RenderTexture_o* destination, DorodEngine::Material_o* material)),
    // A plane filling the camera's view at distance in front of it, drawn
    // through the camera's projection from an identity view.
    STATIC_METHOD(Public, void, DrawCameraAlignedPlane,
                  (float distance, DorodEngine::Texture_o* source, DorodEngine::RenderTexture_o* destination,
                   DorodEngine::Material_o* material, DorodEngine::Camera_o* camera)),
    STATIC_METHOD(Public, void, DrawBorderStrips,
                  (DorodEngine::RenderTexture_o * destination, DorodEngine::Material_o* material)),
    HOOK(EffectDrawing_Hook));
} // namespace ImageEffects
