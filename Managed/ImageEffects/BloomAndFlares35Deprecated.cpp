/*
 * Produces glow with optional streaks and ghosts by passing a quarter-size image among three
 * temporaries, q, s and t, and compositing q with the source. OnRenderImage shrinks the source,
 * runs BrightPass and the blur, then the flare stage chosen by flareMode with the mask, ghost and
 * add helpers. The three targets are held to the end of the frame and reused, so a step depends on
 * which of them holds the current image. useHdr has to be decided before the first BrightPass,
 * which reads it.
 */
#include "Managed/ImageEffects/BloomAndFlares35Deprecated.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
using DorodEngine::Color_v;
using DorodEngine::Graphics_o;
using DorodEngine::RenderTexture_o;
using DorodEngine::Vector4_v;

// Takes the place of a real texel size: with blurSpread 2 the first vertical offset is 2/512,
// about 0.0039, at any resolution.
constexpr float kOldBloomTexel = 1.0f / 512.0f;

vo::Vo2ZozArray* BloomAndFlares35Deprecated_Attributes()
{
    return MakeEffectAttributes("Image Effects/Bloom and Glow/BloomAndFlares (3.5, Deprecated)", true);
}

// Alpha is scaled too: (0.4, 0.4, 0.8, 0.75) at 0.5 gives (0.2, 0.2, 0.4, 0.375).
Vector4_v OldBloomColor(Color_v c, float scale)
{
    return Vector4_v{c.r * scale, c.g * scale, c.b * scale, c.a * scale};
}
} // namespace

void BloomAndFlares35Deprecated_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &BloomAndFlares35Deprecated_Attributes);
}

bool BloomAndFlares35Deprecated_o::EnsureResources()
{
    RequireSupport(false);
    compositeMaterial = AcquireMaterial(compositeShader, compositeMaterial);
    ghostMaterial = AcquireMaterial(ghostShader, ghostMaterial);
    vignetteMaterial = AcquireMaterial(vignetteShader, vignetteMaterial);
    separableBlurMaterial = AcquireMaterial(separableBlurShader, separableBlurMaterial);
    addMaterial = AcquireMaterial(addShader, addMaterial);
    streakMaterial = AcquireMaterial(streakShader, streakMaterial);
    brightPassMaterial = AcquireMaterial(brightPassShader, brightPassMaterial);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void BloomAndFlares35Deprecated_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;

    // Reset each frame, so a change of hdrMode, camera setting or source format takes effect on
    // the next image.
    useHdr = false;
    if (hdrMode == 0)
    {
        DorodEngine::Camera_o* camera = DorodEngine::Component_GetComponentOf<DorodEngine::Camera_o>(this);
        useHdr = vo::NullCheck(source)->get_format() == 2 && vo::NullCheck(camera)->hdr();
    }
    else if (hdrMode == 1)
        useHdr = true;
    // Half-float support has the last word, even over hdrMode 1. The result picks the final pass,
    // the format of the temporaries and the scale in BrightPass.
    useHdr = useHdr && halfFloatTargetsSupported;
    const int32_t finalPass = useHdr ? 1 : blendMode;
    const int32_t format = useHdr ? 2 : 7;

    const int32_t w = vo::NullCheck(source)->get_width();
    const int32_t h = source->get_height();
    const float ratio = static_cast<float>(w) / static_cast<float>(h);
    // Integer division rounds down: a 1366x768 source gives 683x384 here and 341x192 for the
    // quarter-size targets.
    RenderTexture_o* half = RenderTexture_o::GetTemporary(w / 2, h / 2, 0, format);
    RenderTexture_o* q = RenderTexture_o::GetTemporary(w / 4, h / 4, 0, format);
    RenderTexture_o* s = RenderTexture_o::GetTemporary(w / 4, h / 4, 0, format);
    RenderTexture_o* t = RenderTexture_o::GetTemporary(w / 4, h / 4, 0, format);

    Graphics_o::Blit(source, half, compositeMaterial, 2);
    Graphics_o::Blit(half, q, compositeMaterial, 2);
    RenderTexture_o::ReleaseTemporary(half);

    BrightPass(threshold, alphaMaskWeight, q, s);
    // The bright parts are now in s, and the first blur round writes q anew, so its old image can
    // go.
    q->DiscardContents();

    // The lower limit is written back to the field, while the upper cap affects just the local
    // count. One round is the minimum because the blur is what fills q again.
    if (blurIterations < 1)
        blurIterations = 1;
    const int32_t iterations = CapFrameIterations(blurIterations, &iterationCapWarned, this, "blur iterations");
    for (int32_t i = 0; i < iterations; ++i)
    {
        // Grows by half of blurSpread per round: 1, 1.5, then 2 times the setting.
        const float spread = (1.0f + static_cast<float>(i) * 0.5f) * blurSpread;
        separableBlurMaterial->SetVector(VO_LITERAL("_Offsets"), Vector4_v{0.0f, spread * kOldBloomTexel, 0.0f, 0.0f});
        // The first round reads the bright pass in s, later ones the previous result in q. t takes
        // the vertical half, so a round ends in q.
        RenderTexture_o* from = i == 0 ? s : q;
        Graphics_o::Blit(from, t, separableBlurMaterial);
        from->DiscardContents();
        // The aspect ratio evens out the reach on screen: at 16:9 a spread of 1 becomes about 0.56
        // across the wider side.
        separableBlurMaterial->SetVector(VO_LITERAL("_Offsets"),
                                         Vector4_v{spread / ratio * kOldBloomTexel, 0.0f, 0.0f, 0.0f});
        Graphics_o::Blit(t, q, separableBlurMaterial);
        t->DiscardContents();
    }

    if (flaresEnabled)
    {
        if (flareMode != 0)
        {
            // The second component rises with the threshold: 0.5 gives 2 and 0.75 gives 4.
            streakMaterial->SetVector(VO_LITERAL("_Threshold"),
                                      Vector4_v{flareThreshold, 1.0f / (1.0f - flareThreshold), 0.0f, 0.0f});
            streakMaterial->SetVector(VO_LITERAL("_TintColor"),
                                      OldBloomColor(flareColorA, flareColorA.a * flareIntensity));
            Graphics_o::Blit(t, s, streakMaterial, 2);
            t->DiscardContents();
            Graphics_o::Blit(s, t, streakMaterial, 3);
            s->DiscardContents();

            // The step between samples comes from blurSpread; streakWidth goes in separately as
            // _StretchWidth.
            streakMaterial->SetVector(VO_LITERAL("_Offsets"),
                                      Vector4_v{blurSpread / ratio * kOldBloomTexel, 0.0f, 0.0f, 0.0f});
            streakMaterial->SetFloat(VO_LITERAL("_StretchWidth"), streakWidth);
            Graphics_o::Blit(t, s, streakMaterial, 1);
            t->DiscardContents();
            // The width doubles per blit, so 3 is followed by 6 and 12. The image moves t to s to
            // t to s and ends in s.
            streakMaterial->SetFloat(VO_LITERAL("_StretchWidth"), streakWidth * 2.0f);
            Graphics_o::Blit(s, t, streakMaterial, 1);
            s->DiscardContents();
            streakMaterial->SetFloat(VO_LITERAL("_StretchWidth"), streakWidth * 4.0f);
            Graphics_o::Blit(t, s, streakMaterial, 1);
            t->DiscardContents();

            // Passes the same warning flag as the bloom blur above, so the two caps share its
            // state.
            const int32_t streaks =
                CapFrameIterations(streakBlurIterations, &iterationCapWarned, this, "streak blur iterations");
            for (int32_t i = 0; i < streaks; ++i)
            {
                // Both blits of a round use this horizontal offset, which doesn't grow with i as
                // the bloom's does. The streaks are smoothed along their length only.
                const Vector4_v offsets{streakWidth * 2.0f / ratio * kOldBloomTexel, 0.0f, 0.0f, 0.0f};
                separableBlurMaterial->SetVector(VO_LITERAL("_Offsets"), offsets);
                // A round goes to t and back, so s holds the streaks even when the count is 0.
                Graphics_o::Blit(s, t, separableBlurMaterial);
                s->DiscardContents();
                separableBlurMaterial->SetVector(VO_LITERAL("_Offsets"), offsets);
                Graphics_o::Blit(t, s, separableBlurMaterial);
                t->DiscardContents();
            }
            if (flareMode == 1)
            {
                AddInto(1.0f, s, q);
                s->DiscardContents();
            }
            else
            {
                ApplyFlareMask(1.0f, s, t);
                s->DiscardContents();
                DrawGhosts(t, s);
                t->DiscardContents();
                AddInto(1.0f, s, q);
                s->DiscardContents();
            }
        }
        else
        {
            BrightPass(flareThreshold, 0.0f, q, t);
            q->DiscardContents();
            ApplyFlareMask(0.975f, t, s);
            t->DiscardContents();
            DrawGhosts(s, q);
            s->DiscardContents();
        }
    }

    compositeMaterial->SetFloat(VO_LITERAL("_Intensity"), intensity);
    // Bound after the flares because ApplyFlareMask may have left the mask in _ColorBuffer on this
    // same material.
    compositeMaterial->SetTexture(VO_LITERAL("_ColorBuffer"), source);
    Graphics_o::Blit(q, destination, compositeMaterial, finalPass);
    // The early return at the top comes before any target is taken, so this is the one place where
    // these three need releasing.
    RenderTexture_o::ReleaseTemporary(q);
    RenderTexture_o::ReleaseTemporary(s);
    RenderTexture_o::ReleaseTemporary(t);
}

void BloomAndFlares35Deprecated_o::BrightPass(float thresholdValue, float alphaWeight, RenderTexture_o* from,
                                              RenderTexture_o* to)
{
    // HDR fixes the factor at 1; otherwise a threshold of 0.5 gives 1 / (1 - 0.5) = 2.
    const float second = useHdr ? 1.0f : 1.0f / (1.0f - thresholdValue);
    brightPassMaterial->SetVector(VO_LITERAL("_Threshold"), Vector4_v{thresholdValue, second, 0.0f, 0.0f});
    brightPassMaterial->SetFloat(VO_LITERAL("_AlphaMaskWeight"), alphaWeight);
    Graphics_o::Blit(from, to, brightPassMaterial);
}

// amount reaches only the vignette, so with a live mask the callers' 1.0 and 0.975 make no
// difference. from and to must be different targets, as neither branch can work in place.
void BloomAndFlares35Deprecated_o::ApplyFlareMask(float amount, RenderTexture_o* from, RenderTexture_o* to)
{
    if (EffectObjectAlive(flareMask))
    {
        compositeMaterial->SetTexture(VO_LITERAL("_ColorBuffer"), flareMask);
        Graphics_o::Blit(from, to, compositeMaterial, 3);
    }
    else
    {
        vignetteMaterial->SetFloat(VO_LITERAL("_Amount"), amount);
        Graphics_o::Blit(from, to, vignetteMaterial);
    }
}

// flareIntensity scales all four tints, alpha included, so at 0 they are all zero.
void BloomAndFlares35Deprecated_o::DrawGhosts(RenderTexture_o* from, RenderTexture_o* to)
{
    ghostMaterial->SetVector(VO_LITERAL("_TintA"), OldBloomColor(flareColorA, flareIntensity));
    ghostMaterial->SetVector(VO_LITERAL("_TintB"), OldBloomColor(flareColorB, flareIntensity));
    ghostMaterial->SetVector(VO_LITERAL("_TintC"), OldBloomColor(flareColorC, flareIntensity));
    ghostMaterial->SetVector(VO_LITERAL("_TintD"), OldBloomColor(flareColorD, flareIntensity));
    Graphics_o::Blit(from, to, ghostMaterial);
}

// Sets _Intensity on addMaterial, so the value used by the final composite on compositeMaterial
// isn't disturbed.
void BloomAndFlares35Deprecated_o::AddInto(float amount, RenderTexture_o* from, RenderTexture_o* to)
{
    addMaterial->SetFloat(VO_LITERAL("_Intensity"), amount);
    Graphics_o::Blit(from, to, addMaterial);
}
} // namespace ImageEffects
