/*
 * Draws the outline pass that edgeMode selects and keeps the camera's depth-texture request in
 * step with that mode. Enabling requests the bits unconditionally; later resource checks compare
 * edgeMode with previousMode and request again only after a change.
 */
#include "Managed/ImageEffects/EdgeDetection.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* EdgeDetection_Attributes()
{
    return MakeEffectAttributes("Image Effects/Edge Detection/Edge Detection", true);
}
} // namespace

void EdgeDetection_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &EdgeDetection_Attributes);
    // The camera runs the hook after opaque geometry.
    static vo::ClassInfo* s_EdgeHookMarks[1];
    s_EdgeHookMarks[0] = DorodEngine::ImageEffectOpaque_o::vo_Class();
    vo::SetClassAttributes(klass, s_EdgeHookMarks, 1);
}

void EdgeDetection_o::ApplyDepthModeFlag()
{
    // Mode 4, or a value outside 0 to 3, leaves bit at 0, and the camera's mode is then written
    // back unchanged.
    int32_t bit = 0;
    if (edgeMode == 0 || edgeMode == 1)
        bit = 2;
    else if (edgeMode == 2 || edgeMode == 3)
        bit = 1;
    DorodEngine::Camera_o* camera = DorodEngine::Component_GetComponentOf<DorodEngine::Camera_o>(this);
    DorodEngine::DepthTextureMode_v mode = vo::NullCheck(camera)->depthTextureMode();
    mode.value__ |= bit;
    camera->set_depthTextureMode(mode);
}

bool EdgeDetection_o::EnsureResources()
{
    RequireSupport(true);
    edgeMaterial = AcquireMaterial(edgeShader, edgeMaterial);
    if (edgeMode != previousMode)
        ApplyDepthModeFlag();
    // Recorded only after the comparison; storing it earlier would hide every change of mode.
    previousMode = edgeMode;
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void EdgeDetection_o::Start()
{
    // Aligns the record with the current mode, so a following resource check does not repeat the
    // request.
    previousMode = edgeMode;
}

void EdgeDetection_o::OnEnable()
{
    ApplyDepthModeFlag();
}

void EdgeDetection_o::OnRenderImage(DorodEngine::RenderTexture_o* source, DorodEngine::RenderTexture_o* destination)
{
    // Must stay first: edgeMaterial is used below without a null check.
    if (PassThroughUnlessReady(source, destination))
        return;
    using DorodEngine::Vector4_v;
    DorodEngine::Material_o* m = edgeMaterial;
    m->SetVector(VO_LITERAL("_Sensitivity"), Vector4_v{depthSensitivity, normalSensitivity, 1.0f, normalSensitivity});
    m->SetFloat(VO_LITERAL("_BgFade"), edgesOnly);
    m->SetFloat(VO_LITERAL("_SampleDistance"), sampleDistance);
    const DorodEngine::Color_v& c = edgesOnlyBackground;
    m->SetVector(VO_LITERAL("_BgColor"), Vector4_v{c.r, c.g, c.b, c.a});
    m->SetFloat(VO_LITERAL("_Exponent"), edgeExponent);
    m->SetFloat(VO_LITERAL("_Threshold"), luminanceThreshold);
    // edgeMode goes in directly as the pass index, so the shader's pass order has to match modes 0
    // to 4.
    DorodEngine::Graphics_o::Blit(source, destination, m, edgeMode);
}
} // namespace ImageEffects
