/*
 * Builds a reduced mask of the bright sky, smears it away from the sun's viewport position in
 * repeated blur passes, and blends the result over the image. The mask comes from the depth
 * texture or, without one, from a comparison with a separately drawn skybox. One work target is
 * handed from step to step, each stage releasing the one it has read, and the shader parameters
 * are set again before the draws that need new values.
 */
#include "Managed/ImageEffects/SunShafts.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/ImageEffects/EffectAttributes.h"

namespace ImageEffects
{
namespace
{
using DorodEngine::Graphics_o;
using DorodEngine::RenderTexture_o;
using DorodEngine::Vector3_v;
using DorodEngine::Vector4_v;

// The sky target's formats: the default one, or the default HDR one.
constexpr int32_t kShaftsSkyFormat = 7;
constexpr int32_t kShaftsSkyHDRFormat = 9;
// Blur radii are in units of 1/768 of the view.
constexpr float kShaftsRadiusUnit = 1.0f / 768.0f;

vo::Vo2ZozArray* SunShafts_Attributes()
{
    return MakeEffectAttributes("Image Effects/Rendering/Sun Shafts", true);
}

void ShaftsRadius(DorodEngine::Material_o* m, float r)
{
    m->SetVector(VO_LITERAL("_BlurRadius4"), Vector4_v{r, r, 0.0f, 0.0f});
}
} // namespace

void SunShafts_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &SunShafts_Attributes);
}

// Depth support is demanded only when useDepthTexture is set. Both materials are requested before
// effectSupported is read.
bool SunShafts_o::EnsureResources()
{
    RequireSupport(useDepthTexture);
    shaftsMaterial = AcquireMaterial(shaftsShader, shaftsMaterial);
    clearMaterial = AcquireMaterial(clearShader, clearMaterial);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void SunShafts_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;
    DorodEngine::Camera_o* camera = vo::NullCheck(DorodEngine::Component_GetComponentOf<DorodEngine::Camera_o>(this));
    if (useDepthTexture)
        camera->set_depthTextureMode(DorodEngine::DepthTextureMode_v{camera->depthTextureMode().value__ | 1});
    // Resolution 1 halves the size, 2 keeps it and any other value quarters it: a 1920x1080 source
    // gives 960x540, 1920x1080 or 480x270.
    const int32_t divider = shaftResolution == 1 ? 2 : shaftResolution == 2 ? 1 : 4;
    // Without a sun transform the shafts start at the middle of the view, and z = 0 counts as in
    // front of the camera in the colour test below.
    Vector3_v v{0.5f, 0.5f, 0.0f};
    if (EffectObjectAlive(sunTransform))
        v = camera->WorldToViewportPoint(sunTransform->position());

    const int32_t w = source->get_width() / divider;
    const int32_t h = source->get_height() / divider;
    RenderTexture_o* work = RenderTexture_o::GetTemporary(w, h, 0);
    DorodEngine::Material_o* m = shaftsMaterial;
    m->SetVector(VO_LITERAL("_BlurRadius4"), Vector4_v{shaftBlurRadius, shaftBlurRadius, 0.0f, 0.0f});
    m->SetVector(VO_LITERAL("_SunPosition"), Vector4_v{v.x, v.y, v.z, shaftMaxRadius});
    m->SetVector(VO_LITERAL("_SunThreshold"), Vector4_v{sunThreshold.r, sunThreshold.g, sunThreshold.b, sunThreshold.a});
    if (useDepthTexture)
        Graphics_o::Blit(source, work, m, 2);
    else
    {
        // The skybox is drawn at full source size and in HDR when the camera is, so that it can be
        // compared with the source.
        RenderTexture_o* sky = RenderTexture_o::GetTemporary(
            source->get_width(), source->get_height(), 0, camera->hdr() ? kShaftsSkyHDRFormat : kShaftsSkyFormat);
        RenderTexture_o::set_active(sky);
        DorodEngine::GL_o::ClearWithSkybox(false, camera);
        m->SetTexture(VO_LITERAL("_Skybox"), sky);
        Graphics_o::Blit(source, work, m, 3);
        RenderTexture_o::ReleaseTemporary(sky);
    }
    DrawEdgeStrips(work, clearMaterial);

    // The clamped count is written back to the field, and at least one round always runs.
    radialBlurIterations = DorodEngine::Mathf_v::Clamp(radialBlurIterations, 1, 4);
    ShaftsRadius(m, shaftBlurRadius * kShaftsRadiusUnit);
    m->SetVector(VO_LITERAL("_SunPosition"), Vector4_v{v.x, v.y, v.z, shaftMaxRadius});
    // Each round blurs twice, from work to t and back, with a radius that grows in steps of 6
    // units. With two rounds the four draws use shaftBlurRadius times 1, 6, 12 and 18 units; at a
    // radius of 2.5 that is about 0.0033, 0.0195, 0.0391 and 0.0586 of the view.
    for (int32_t i = 0; i < radialBlurIterations; ++i)
    {
        RenderTexture_o* t = RenderTexture_o::GetTemporary(w, h, 0);
        Graphics_o::Blit(work, t, m, 1);
        RenderTexture_o::ReleaseTemporary(work);
        ShaftsRadius(m, shaftBlurRadius * (static_cast<float>(i) * 2.0f + 1.0f) * 6.0f * kShaftsRadiusUnit);
        work = RenderTexture_o::GetTemporary(w, h, 0);
        Graphics_o::Blit(t, work, m, 1);
        RenderTexture_o::ReleaseTemporary(t);
        ShaftsRadius(m, shaftBlurRadius * (static_cast<float>(i) * 2.0f + 2.0f) * 6.0f * kShaftsRadiusUnit);
    }
    // A negative z means the sun is behind the camera; the black colour then keeps its mirrored
    // position from casting shafts.
    const DorodEngine::Color_v lit = v.z >= 0.0f ? DorodEngine::Color_v{sunColor.r * shaftIntensity,
                                                                       sunColor.g * shaftIntensity,
                                                                       sunColor.b * shaftIntensity,
                                                                       sunColor.a * shaftIntensity}
                                                  : DorodEngine::Color_v{0.0f, 0.0f, 0.0f, 0.0f};
    m->SetVector(VO_LITERAL("_SunColor"), Vector4_v{lit.r, lit.g, lit.b, lit.a});
    m->SetTexture(VO_LITERAL("_ColorBuffer"), work);
    // Blend mode 0 takes pass 0 and any other value takes pass 4.
    Graphics_o::Blit(source, destination, m, shaftBlendMode == 0 ? 0 : 4);
    RenderTexture_o::ReleaseTemporary(work);
}
} // namespace ImageEffects
