/*
 * Renders depth of field in up to two stages that share the same pool targets. OnRenderImage works
 * out the focal depth and curves, allocates the targets, then blurs reduced copies of the source
 * and composes them as the background. When the foreground is blurred too, that result goes to a
 * temporary and a second stage reuses the medium, low and defocus targets before writing the
 * destination. The order matters: aspect and baseTexel must be set before a blur, and source is
 * itself overwritten along the way. OnEnable must have found the camera first.
 */
#include "Managed/ImageEffects/DepthOfFieldDeprecated.h"

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Managed/ImageEffects/QuadMeshBatch.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cstdint>

namespace ImageEffects
{
namespace
{
using DorodEngine::Graphics_o;
using DorodEngine::RenderTexture_o;
using DorodEngine::Vector4_v;

// The first two are filter modes; the third is the texture format asked for the bokeh targets.
constexpr int32_t kOldDofPoint = 0;
constexpr int32_t kOldDofBilinear = 1;
constexpr int32_t kOldDofHalfFloat = 2;

vo::Vo2ZozArray* OldDof_Attributes()
{
    return MakeEffectAttributes("Image Effects/Camera/Depth of Field (deprecated)", true);
}

// size / divider, the divider at least 1; an empty result is one pixel (the
// pool refuses an empty target, every frame).
int32_t OldDofSize(int32_t size, int64_t divider)
{
    // Divided in 64 bits because the bokeh divider is a product that can exceed 32. For example,
    // 45 / 4 gives 11, while 3 / 4 gives 0 and so 1.
    const int64_t result = static_cast<int64_t>(size) / (divider < 1 ? 1 : divider);
    return result < 1 ? 1 : static_cast<int32_t>(result);
}

// Lets null through, since the foreground target is absent when only the background is blurred.
RenderTexture_o* OldDofBilinear(RenderTexture_o* rt)
{
    if (rt != nullptr)
        rt->set_filterMode(kOldDofBilinear);
    return rt;
}

// 1 / curve, with the float epsilon in place of a zero curve: a focal plane
// at the near clip makes the curve 0 and its reciprocal infinite.
float OldDofReciprocal(float curve)
{
    // Only a curve of exactly zero is replaced; the reciprocal of the epsilon is about 8.5e37,
    // still finite in a float.
    return 1.0f / (curve == 0.0f ? DorodEngine::Mathf_v::vo_GetStatics()->Epsilon : curve);
}

void OldDofOffsets(DorodEngine::Material_o* m, float x, float y)
{
    m->SetVector(VO_LITERAL("_Offsets"), Vector4_v{x, y, 0.0f, 0.0f});
}
} // namespace

void DepthOfFieldDeprecated_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &OldDof_Attributes);
}

bool DepthOfFieldDeprecated_o::EnsureResources()
{
    RequireSupport(true);
    blurMaterial = AcquireMaterial(blurShader, blurMaterial);
    focusMaterial = AcquireMaterial(focusShader, focusMaterial);
    // Checked apart from the two required shaders, so a missing bokeh shader does not disable the
    // effect; OnRenderImage just switches bokeh off. The bokeh material is made only while bokeh
    // is wanted.
    bokehSupported = EffectObjectAlive(bokehShader) && bokehShader->get_isSupported();
    if (bokehEnabled && bokehSupported)
        bokehMaterial = AcquireMaterial(bokehShader, bokehMaterial);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void DepthOfFieldDeprecated_o::OnEnable()
{
    // Kept for OnRenderImage and FocalDepth01, which both need a camera here.
    viewCamera = DorodEngine::Component_GetComponentOf<DorodEngine::Camera_o>(this);
    DorodEngine::DepthTextureMode_v mode = vo::NullCheck(viewCamera)->depthTextureMode();
    // Added with an or, so that modes already requested on the camera stay set.
    mode.value__ |= 1;
    viewCamera->set_depthTextureMode(mode);
}

void DepthOfFieldDeprecated_o::OnDisable()
{
    // AddBokeh asks for the meshes again through MeshesFor when it next draws.
    QuadMeshBatch_o::ReleaseMeshes();
}

float DepthOfFieldDeprecated_o::FocalDepth01(float worldDistance)
{
    DorodEngine::Camera_o* camera = vo::NullCheck(viewCamera);
    DorodEngine::Transform_o* t = vo::NullCheck(camera->transform());
    const float nearPlane = camera->nearClipPlane();
    const DorodEngine::Vector3_v point = t->position() + (worldDistance - nearPlane) * t->forward();
    return camera->WorldToViewportPoint(point).z / (camera->farClipPlane() - nearPlane);
}

// Divider of the medium and defocus targets: half size for resolutions 3 and 4, full size for
// other values.
int32_t DepthOfFieldDeprecated_o::WorkDivider()
{
    return workResolution == 3 || workResolution == 4 ? 2 : 1;
}

// Takes the result of WorkDivider and doubles it where the low target is to be half the size of
// the medium one.
int32_t DepthOfFieldDeprecated_o::LowWorkDivider(int32_t baseDivider)
{
    // Resolution 2 gives 1 and 2, 3 gives 2 and 2, 4 gives 2 and 4.
    return workResolution == 2 || workResolution == 4 ? baseDivider << 1 : baseDivider;
}

// A 1024x768 source at resolution 4 gets medium and defocus targets of 512x384 and a low one of
// 256x192. The foreground target keeps the full size. The results go into fields, which
// ReleaseWorkTargets reads at the end of the frame.
void DepthOfFieldDeprecated_o::AllocateWorkTargets(bool blurForeground, RenderTexture_o* source, int32_t divider,
                                                   int32_t lowDivider)
{
    const int32_t w = source->get_width();
    const int32_t h = source->get_height();
    foregroundTarget = blurForeground ? RenderTexture_o::GetTemporary(w, h, 0) : nullptr;
    mediumWork = RenderTexture_o::GetTemporary(OldDofSize(w, divider), OldDofSize(h, divider), 0);
    defocusTarget = RenderTexture_o::GetTemporary(OldDofSize(w, divider), OldDofSize(h, divider), 0);
    lowWork = RenderTexture_o::GetTemporary(OldDofSize(w, lowDivider), OldDofSize(h, lowDivider), 0);
    // ReleaseWorkTargets does not reset the fields, so without this a frame with bokeh off would
    // release the targets of an earlier frame again.
    bokehAccum = nullptr;
    bokehPoints = nullptr;
    if (bokehEnabled)
    {
        // A divider from scene data below 1 counts as 1.
        const int64_t bokehDivider =
            static_cast<int64_t>(bokehDownsampling < 1 ? 1 : bokehDownsampling) * static_cast<int64_t>(lowDivider);
        const int32_t bw = OldDofSize(w, bokehDivider);
        const int32_t bh = OldDofSize(h, bokehDivider);
        bokehAccum = OldDofBilinear(RenderTexture_o::GetTemporary(bw, bh, 0, kOldDofHalfFloat));
        bokehPoints = OldDofBilinear(RenderTexture_o::GetTemporary(bw, bh, 0, kOldDofHalfFloat));
        // Clear acts on the active target, so the points are made active first. Only colour is
        // cleared.
        RenderTexture_o::set_active(bokehPoints);
        DorodEngine::GL_o::Clear(false, true, DorodEngine::Color_v{0.0f, 0.0f, 0.0f, 0.0f});
    }
    source->set_filterMode(kOldDofBilinear);
    OldDofBilinear(defocusTarget);
    OldDofBilinear(mediumWork);
    OldDofBilinear(lowWork);
    OldDofBilinear(foregroundTarget);
}

// Skips targets that this frame did not allocate. The fields keep their old pointers until
// AllocateWorkTargets overwrites them, so they must not be used between frames.
void DepthOfFieldDeprecated_o::ReleaseWorkTargets()
{
    for (RenderTexture_o* rt : {foregroundTarget, defocusTarget, mediumWork, lowWork, bokehAccum, bokehPoints})
        if (EffectObjectAlive(rt))
            RenderTexture_o::ReleaseTemporary(rt);
}

void DepthOfFieldDeprecated_o::Downsample(RenderTexture_o* from, RenderTexture_o* to)
{
    // The texel size of the target, not of the input: 1/512 and 1/384 for a 512x384 target. The
    // value stays on the material until it is set again.
    focusMaterial->SetVector(VO_LITERAL("_InvRenderTargetSize"),
                             Vector4_v{1.0f / static_cast<float>(to->get_width()),
                                       1.0f / static_cast<float>(to->get_height()), 0.0f, 0.0f});
    Graphics_o::Blit(from, to, focusMaterial, kDofDownsamplePass);
}

// Blurs vertically, horizontally and along two diagonals, going from, temp, to, temp, to. Since
// from is read only by the first blit, it may be the same texture as to; temp must differ from
// both. Dividing v by the aspect keeps the horizontal reach equal to the vertical one on screen.
void DepthOfFieldDeprecated_o::BlurHex(RenderTexture_o* from, RenderTexture_o* to, int32_t pass, float spread,
                                       RenderTexture_o* temp)
{
    const float u = spread * baseTexel;
    const float v = spread / aspect * baseTexel;
    OldDofOffsets(blurMaterial, 0.0f, u);
    Graphics_o::Blit(from, temp, blurMaterial, pass);
    OldDofOffsets(blurMaterial, v, 0.0f);
    Graphics_o::Blit(temp, to, blurMaterial, pass);
    OldDofOffsets(blurMaterial, v, u);
    Graphics_o::Blit(to, temp, blurMaterial, pass);
    OldDofOffsets(blurMaterial, v, -u);
    Graphics_o::Blit(temp, to, blurMaterial, pass);
}

// Runs 2 blits for fewer than two iterations, 4 for two and 6 for three or more, so values above 3
// change nothing. The chain ends in to, and passes through a temporary of its size, so from and to
// may be the same texture.
void DepthOfFieldDeprecated_o::BlurBackground(RenderTexture_o* from, RenderTexture_o* to, int32_t iterations,
                                              int32_t pass, float spread)
{
    RenderTexture_o* temp = RenderTexture_o::GetTemporary(to->get_width(), to->get_height());
    const float u = spread * baseTexel;
    const float v = spread / aspect * baseTexel;
    if (iterations < 2)
    {
        OldDofOffsets(blurMaterial, 0.0f, u);
        Graphics_o::Blit(from, temp, blurMaterial, pass);
        OldDofOffsets(blurMaterial, v, 0.0f);
        Graphics_o::Blit(temp, to, blurMaterial, pass);
    }
    else
    {
        BlurHex(from, to, pass, spread, temp);
        if (iterations > 2)
        {
            OldDofOffsets(blurMaterial, 0.0f, u);
            Graphics_o::Blit(to, temp, blurMaterial, pass);
            OldDofOffsets(blurMaterial, v, 0.0f);
            Graphics_o::Blit(temp, to, blurMaterial, pass);
        }
    }
    RenderTexture_o::ReleaseTemporary(temp);
}

void DepthOfFieldDeprecated_o::BlurForeground(RenderTexture_o* from, RenderTexture_o* to, int32_t iterations,
                                              int32_t pass, float spread)
{
    // Bound in addition to the blit's own input, which changes from step to step while this one
    // stays the same.
    blurMaterial->SetTexture(VO_LITERAL("_TapHigh"), from);
    BlurBackground(from, to, iterations, pass, spread);
}

void DepthOfFieldDeprecated_o::AddBokeh(RenderTexture_o* points, RenderTexture_o* accum, RenderTexture_o* target)
{
    // The material may be absent, as EnsureResources makes it only with bokeh enabled and
    // supported.
    if (!EffectObjectAlive(bokehMaterial))
        return;
    MeshArray* meshes = QuadMeshBatch_o::MeshesFor(accum->get_width(), accum->get_height());
    RenderTexture_o::set_active(accum);
    DorodEngine::GL_o::Clear(false, true, DorodEngine::Color_v{0.0f, 0.0f, 0.0f, 0.0f});
    DorodEngine::GL_o::PushMatrix();
    DorodEngine::GL_o::LoadIdentity();
    // Point filtering keeps each splat to the value of a single pixel; bilinear is restored at the
    // end.
    points->set_filterMode(kOldDofPoint);
    const float r = static_cast<float>(points->get_width()) / static_cast<float>(points->get_height());
    // At a width of 256 with the default size and spread this is 2/256 + 2.4 * 1.75 * 2 / 512 =
    // 0.0242. The height is multiplied by r so that the splat keeps its shape on screen.
    const float s = 2.0f / static_cast<float>(points->get_width()) +
                    bokehSize * blurSpread * kDofBokehExtraBlur * baseTexel;
    bokehMaterial->SetTexture(VO_LITERAL("_Source"), points);
    bokehMaterial->SetTexture(VO_LITERAL("_MainTex"), bokehShape);
    bokehMaterial->SetVector(VO_LITERAL("_ArScale"), Vector4_v{s, s * r, 0.5f, r * 0.5f});
    bokehMaterial->SetFloat(VO_LITERAL("_Intensity"), bokehStrength);
    // Comes after the properties, because DrawMeshNow draws with the pass as it was set up here.
    bokehMaterial->SetPass(0);
    for (uintptr_t i = 0; meshes != nullptr && i < vo::ArrayLength(meshes); ++i)
        if (EffectObjectAlive(meshes->Data()[i]))
            Graphics_o::DrawMeshNow(meshes->Data()[i], DorodEngine::Matrix4x4_v::identity());
    DorodEngine::GL_o::PopMatrix();
    // The splats gather in accum first and reach the target in one blit.
    Graphics_o::Blit(accum, target, focusMaterial, 8);
    points->set_filterMode(kOldDofBilinear);
}

void DepthOfFieldDeprecated_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;
    // Written back to the public field, so the raised value stays after this frame.
    if (falloffSmoothness < 0.1f)
        falloffSmoothness = 0.1f;
    // Also written back: once the shader proves unsupported, bokeh stays off until something sets
    // the field again.
    bokehEnabled = bokehEnabled && bokehSupported;
    const float extra = bokehEnabled ? kDofBokehExtraBlur : 1.0f;

    DorodEngine::Camera_o* camera = vo::NullCheck(viewCamera);
    const float nearPlane = camera->nearClipPlane();
    const float farPlane = camera->farClipPlane();
    // A live focus target takes the place of the configured distance in both modes.
    const bool targeted = EffectObjectAlive(focusTarget);
    const float targetDepth =
        targeted ? camera->WorldToViewportPoint(focusTarget->position()).z / farPlane : 0.0f;
    if (simpleMode)
    {
        focalDepth01 = targeted ? targetDepth : FocalDepth01(focalDistance);
        // A depth of 0.2 with a smoothness of 0.5 gives curves of 0.1, sent to the shader as 10.
        // The advanced curves are sent unchanged.
        nearCurve = focalDepth01 * falloffSmoothness;
        farCurve = nearCurve;
    }
    else
    {
        focalDepth01 = targeted ? targetDepth : FocalDepth01(advancedFocalDistance);
        nearCurve = advancedNearCurve;
        farCurve = advancedFarCurve;
    }
    // Both modes compare focalDistance, as the effect always has.
    const float epsilon = DorodEngine::Mathf_v::vo_GetStatics()->Epsilon;
    // With the focal plane at the near clip nothing lies in front of it, so the foreground stage
    // is skipped.
    const bool blurForeground = blurScope >= 2 && focalDistance > nearPlane + epsilon;

    aspect = static_cast<float>(vo::NullCheck(source)->get_width()) / static_cast<float>(source->get_height());
    baseTexel = 1.0f / 512.0f;

    DorodEngine::Material_o* focus = focusMaterial;
    focus->SetFloat(VO_LITERAL("_ForegroundBlurExtrude"), foregroundExtrude);
    // Half the focal range as a share of the depth range: 2 over a span of 100 gives 0.01.
    const float c = focalRange / (farPlane - nearPlane) * 0.5f;
    focus->SetVector(VO_LITERAL("_CurveParams"),
                     simpleMode ? Vector4_v{OldDofReciprocal(nearCurve), OldDofReciprocal(farCurve), c, focalDepth01}
                                : Vector4_v{nearCurve, farCurve, c, focalDepth01});
    focus->SetVector(VO_LITERAL("_InvRenderTargetSize"),
                     Vector4_v{1.0f / static_cast<float>(source->get_width()),
                               1.0f / static_cast<float>(source->get_height()), 0.0f, 0.0f});

    const int32_t divider = WorkDivider();
    AllocateWorkTargets(blurForeground, source, divider, LowWorkDivider(divider));

    // Writes into source itself and must come before Downsample, which reads the result.
    Graphics_o::Blit(source, source, focus, 3);
    Downsample(source, mediumWork);
    BlurBackground(mediumWork, mediumWork, 1, 4, blurSpread);

    const bool withBokeh = bokehEnabled && (bokehTargets & 2) != 0;
    if (withBokeh)
    {
        focus->SetVector(VO_LITERAL("_ThresholdParams"),
                         Vector4_v{bokehContrastThreshold, bokehLuminanceThreshold, 0.95f, 0.0f});
        // The points are taken from the medium image before the low one is built, and the low blur
        // then runs at twice the spread.
        Graphics_o::Blit(mediumWork, bokehPoints, focus, 11);
        Graphics_o::Blit(mediumWork, lowWork);
        BlurBackground(lowWork, lowWork, blurIterations, 0, blurSpread * extra);
    }
    else
    {
        Downsample(mediumWork, lowWork);
        BlurBackground(lowWork, lowWork, blurIterations, 0, blurSpread);
    }

    blurMaterial->SetTexture(VO_LITERAL("_TapLow"), lowWork);
    blurMaterial->SetTexture(VO_LITERAL("_TapMedium"), mediumWork);
    // There is no source texture; the pass reads the low and medium images bound just above.
    Graphics_o::Blit(nullptr, defocusTarget, blurMaterial, 3);
    if (withBokeh)
        AddBokeh(bokehPoints, bokehAccum, defocusTarget);

    focus->SetTexture(VO_LITERAL("_TapLowBackground"), defocusTarget);
    focus->SetTexture(VO_LITERAL("_TapMedium"), mediumWork);
    // Without a foreground stage this is the final image. Otherwise it goes to a temporary, since
    // the next stage has to read it.
    Graphics_o::Blit(source, blurForeground ? foregroundTarget : destination, focus, showFocus ? 2 : 0);

    if (blurForeground)
    {
        // Source is overwritten again, this time from the composed background, and the final blit
        // reads it from there.
        Graphics_o::Blit(foregroundTarget, source, focus, 5);
        Downsample(source, mediumWork);
        BlurForeground(mediumWork, mediumWork, 1, 2, blurSpread);
        if (withBokeh)
        {
            // The foreground uses half the contrast threshold of the background.
            focus->SetVector(VO_LITERAL("_ThresholdParams"),
                             Vector4_v{bokehContrastThreshold * 0.5f, bokehLuminanceThreshold, 0.0f, 0.0f});
            Graphics_o::Blit(mediumWork, bokehPoints, focus, 11);
            Graphics_o::Blit(mediumWork, lowWork);
            BlurForeground(lowWork, lowWork, blurIterations, 1, blurSpread * extra);
        }
        else
            BlurForeground(mediumWork, lowWork, blurIterations, 1, blurSpread);
        // The defocus target is free for reuse, as its background content was composed into
        // foregroundTarget above.
        Graphics_o::Blit(lowWork, defocusTarget);
        focus->SetTexture(VO_LITERAL("_TapLowForeground"), defocusTarget);
        Graphics_o::Blit(source, destination, focus, showFocus ? 1 : 4);
        // Drawn after the composition, straight onto the destination, because an earlier splat
        // would be overwritten by it.
        if (withBokeh)
            AddBokeh(bokehPoints, bokehAccum, destination);
    }
    // Must follow the last AddBokeh, which still reads the points and accumulation targets.
    ReleaseWorkTargets();
}
} // namespace ImageEffects
