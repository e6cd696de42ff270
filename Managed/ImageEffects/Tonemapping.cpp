/*
 * Maps the frame's colours through one of several tonemappers chosen by tonemapperType. Types 0 to
 * 4 need a single blit, type 1 with a curve baked into a texture. Types 5 and 6 shrink the frame
 * step by step to one texel of luminance, feed that into adaptedLuminance, which lives on between
 * frames, and use it in the final blit. EnsureResources prepares the material and curve texture,
 * EnsureAdaptedLuminance the lasting target, and OnDisable destroys all three.
 */
#include "Managed/ImageEffects/Tonemapping.h"

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/SystemInfo.h"
#include "Managed/ImageEffects/EffectAttributes.h"

#include <cmath>
#include <vector>

namespace ImageEffects
{
namespace
{
using DorodEngine::Graphics_o;
using DorodEngine::Mathf_v;
using DorodEngine::RenderTexture_o;

constexpr int32_t kCurveSide = 256;
constexpr int32_t kCurveTextureFormat = 5;
constexpr int32_t kLuminanceRG = 13;
constexpr int32_t kLuminanceRGBA = 2;
// The smallest exposure, grey and adaption speed kept.
constexpr float kTonemapMinimum = 0.001f;

vo::Vo2ZozArray* Tonemapping_Attributes()
{
    return MakeEffectAttributes("Image Effects/Color Adjustments/Tonemapping", true);
}
} // namespace

// Clamps the requested side to at least 2 and at most deviceMax: 1 becomes 2, and 4096 on a device
// limited to 2048 becomes 2048. A deviceMax below 2 is ignored, so the result never drops under 2.
int32_t TonemappingSquareSide(int32_t requested, int32_t deviceMax)
{
    // Below 2 the chain would have no step (and log₂ of 0 or less is no
    // count); past the device's side the square cannot be made.
    const int32_t side = requested < 2 ? 2 : requested;
    return deviceMax >= 2 && side > deviceMax ? deviceMax : side;
}

void Tonemapping_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &Tonemapping_Attributes);
    // The camera takes the hook's output as low dynamic range.
    static vo::ClassInfo* s_TonemapHookMarks[1];
    s_TonemapHookMarks[0] = DorodEngine::ImageEffectTransformsToLDR_o::vo_Class();
    vo::SetClassAttributes(klass, s_TonemapHookMarks, 1);
}

bool Tonemapping_o::EnsureResources()
{
    RequireSupport(false, true);
    tonemapMaterial = AcquireMaterial(tonemapShader, tonemapMaterial);
    // Only the curve tonemapper needs this texture, so it is made the first time type 1 is active
    // and then kept, even if the type changes, until OnDisable.
    if (!EffectObjectAlive(curveTexture) && tonemapperType == 1)
    {
        curveTexture = vo::New<DorodEngine::Texture2D_o>(kCurveSide, 1, kCurveTextureFormat, false, true);
        curveTexture->set_filterMode(1);
        curveTexture->set_wrapMode(1);
        curveTexture->set_hideFlags(kOwnedMaterialHideFlags);
    }
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

// Samples remapCurve from time 0 to its last key into the one-row texture and returns the
// reciprocal of that key's time, which becomes _RangeScale. OnRenderImage calls it on every type 1
// frame, so curve edits show up at once. A null curve leaves the texture as it is and returns 1.
float Tonemapping_o::BakeCurveTexture()
{
    if (remapCurve == nullptr)
        return 1.0f;
    float range = 1.0f;
    if (remapCurve->get_length() < 1)
    {
        // An empty curve is replaced, in the field itself, by one rising from 0 at time 0 to 1 at
        // time 2; range is then 2 and the result 0.5.
        auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
        keys->At(0) = DorodEngine::Keyframe_v{0.0f, 0.0f, 0.0f, 0.0f};
        keys->At(1) = DorodEngine::Keyframe_v{2.0f, 1.0f, 0.0f, 0.0f};
        remapCurve = vo::New<DorodEngine::AnimationCurve_o>(keys);
    }
    if (remapCurve->get_length() > 0)
        range = remapCurve->get_Item(remapCurve->get_length() - 1).m_Time;
    // b advances in single precision, as the texture's 256 samples expect.
    for (float b = 0.0f; b <= 1.0f; b += 0.003921569f)
    {
        const float c = remapCurve->Evaluate(b * range);
        if (EffectObjectAlive(curveTexture))
            curveTexture->SetPixel(static_cast<int32_t>(std::floor(b * 255.0f)), 0,
                                   DorodEngine::Color_v{c, c, c, 1.0f});
    }
    if (EffectObjectAlive(curveTexture))
        curveTexture->Apply();
    return 1.0f / range;
}

// Returns true only when it has just made the 1x1 target, which then holds no earlier luminance to
// adapt from. It also sets luminanceFormat, falling back to kLuminanceRGBA where kLuminanceRG is
// unsupported.
bool Tonemapping_o::EnsureAdaptedLuminance()
{
    if (EffectObjectAlive(adaptedLuminance))
        return false;
    luminanceFormat =
        DorodEngine::SystemInfo_o::SupportsRenderTextureFormat(kLuminanceRG) ? kLuminanceRG : kLuminanceRGBA;
    adaptedLuminance = vo::New<RenderTexture_o>(1, 1, 0, luminanceFormat);
    adaptedLuminance->set_hideFlags(kOwnedMaterialHideFlags);
    return true;
}

// Clears each reference whether or not its object was still alive, so later use builds new ones
// and adaptation starts afresh.
void Tonemapping_o::OnDisable()
{
    if (EffectObjectAlive(adaptedLuminance))
        DorodEngine::Object_o::DestroyImmediate(adaptedLuminance);
    adaptedLuminance = nullptr;
    if (EffectObjectAlive(tonemapMaterial))
        DorodEngine::Object_o::DestroyImmediate(tonemapMaterial);
    tonemapMaterial = nullptr;
    if (EffectObjectAlive(curveTexture))
        DorodEngine::Object_o::DestroyImmediate(curveTexture);
    curveTexture = nullptr;
}

void Tonemapping_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;
    // The clamped value is written back to the field, as happens below with adaptionSpeed and
    // middleGrey.
    exposureAdjustment = Mathf_v::Max(exposureAdjustment, kTonemapMinimum);
    const float e = exposureAdjustment;
    DorodEngine::Material_o* m = tonemapMaterial;
    switch (tonemapperType)
    {
    case 0:
        m->SetFloat(VO_LITERAL("_ExposureAdjustment"), e);
        Graphics_o::Blit(source, destination, m, 6);
        return;
    case 1:
        m->SetFloat(VO_LITERAL("_RangeScale"), BakeCurveTexture());
        m->SetTexture(VO_LITERAL("_Curve"), curveTexture);
        Graphics_o::Blit(source, destination, m, 4);
        return;
    case 2:
        m->SetFloat(VO_LITERAL("_ExposureAdjustment"), e);
        Graphics_o::Blit(source, destination, m, 5);
        return;
    case 3:
        m->SetFloat(VO_LITERAL("_ExposureAdjustment"), e);
        Graphics_o::Blit(source, destination, m, 8);
        return;
    case 4:
        m->SetFloat(VO_LITERAL("_ExposureAdjustment"), e * 0.5f);
        Graphics_o::Blit(source, destination, m, 7);
        return;
    default:
        break;
    }

    // Must come before the temporaries are taken, since they use the luminanceFormat it sets.
    const bool fresh = EnsureAdaptedLuminance();
    const int32_t side =
        TonemappingSquareSide(adaptiveTextureSize, DorodEngine::SystemInfo_o::get_maxTextureSize());
    RenderTexture_o* square = RenderTexture_o::GetTemporary(side, side, 0, luminanceFormat);
    Graphics_o::Blit(source, square);
    const int32_t width = square->get_width();
    // Rounded down, so the last halving always ends at 1x1. A width of 256 gives 8 steps, 128 down
    // to 1; 300 also gives 8: 150, 75, 37, 18, 9, 4, 2, 1.
    const int32_t n = static_cast<int32_t>(std::log2(static_cast<float>(width)));
    std::vector<RenderTexture_o*> chain(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    for (int32_t k = 0; k < n; ++k)
    {
        const int32_t s = width >> (k + 1);
        chain[static_cast<size_t>(k)] = RenderTexture_o::GetTemporary(s, s, 0, luminanceFormat);
    }
    if (n > 0)
    {
        Graphics_o::Blit(square, chain[0], m, 1);
        for (int32_t k = 0; k + 1 < n; ++k)
        {
            if (tonemapperType == 6)
                Graphics_o::Blit(chain[static_cast<size_t>(k)], chain[static_cast<size_t>(k + 1)], m, 9);
            else if (tonemapperType == 5)
                Graphics_o::Blit(chain[static_cast<size_t>(k)], chain[static_cast<size_t>(k + 1)]);
        }
        RenderTexture_o* lum = chain[static_cast<size_t>(n - 1)];
        adaptionSpeed = Mathf_v::Max(adaptionSpeed, kTonemapMinimum);
        m->SetFloat(VO_LITERAL("_AdaptionSpeed"), adaptionSpeed);
        // The target keeps its contents from the previous frame and is drawn over without a clear,
        // so the restore is announced first. A target made this frame takes pass 3 instead of 2.
        adaptedLuminance->MarkRestoreExpected();
        Graphics_o::Blit(lum, adaptedLuminance, m, fresh ? 3 : 2);
    }
    middleGrey = Mathf_v::Max(middleGrey, kTonemapMinimum);
    m->SetVector(VO_LITERAL("_HdrParams"),
                 DorodEngine::Vector4_v{middleGrey, middleGrey, middleGrey, whitePoint * whitePoint});
    m->SetTexture(VO_LITERAL("_SmallTex"), adaptedLuminance);
    if (tonemapperType == 6)
        Graphics_o::Blit(source, destination, m, 10);
    else if (tonemapperType == 5)
        Graphics_o::Blit(source, destination, m, 0);
    else
    {
        // Types outside 0 to 6 end here with a plain copy, and still go on to the releases below.
        DorodEngine::Debug_o::LogError(
            VO_LITERAL("No valid adaptive tonemapper type found! The image is shown untonemapped."));
        Graphics_o::Blit(source, destination);
    }
    // No path returns between taking the temporaries and this point, so each is given back.
    // adaptedLuminance is not among them, because the next frame needs it.
    for (RenderTexture_o* t : chain)
        RenderTexture_o::ReleaseTemporary(t);
    RenderTexture_o::ReleaseTemporary(square);
}
} // namespace ImageEffects
