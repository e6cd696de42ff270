/*
 * Adds glow and optional flares to a camera image by shrinking it, keeping its bright parts,
 * blurring them and compositing the result with the source. OnRenderImage drives the frame and
 * calls the private helpers for the bright pass, mask, ghosts and blending. The bloom travels in
 * temporary s, while q gathers blur rounds or serves as scratch. The helpers share the materials
 * set up by EnsureResources and leave values behind on them, so a stage has to set the properties
 * its own blit needs.
 */
#include "Managed/ImageEffects/Bloom.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/GL.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
using DorodEngine::Color_v;
using DorodEngine::Graphics_o;
using DorodEngine::Material_o;
using DorodEngine::RenderTexture_o;
using DorodEngine::Vector4_v;

// A fixed step of 1/512, about 0.00195, in place of the real texel size, so offsets built on it
// follow the settings and the aspect ratio but not the resolution.
constexpr float kBloomTexel = 1.0f / 512.0f;

vo::Vo2ZozArray* Bloom_Attributes()
{
    return MakeEffectAttributes("Image Effects/Bloom and Glow/Bloom", true);
}

Vector4_v BloomVec(float x, float y, float z, float w)
{
    return Vector4_v{x, y, z, w};
}

Vector4_v BloomColorVec(Color_v c, float scale = 1.0f)
{
    return Vector4_v{c.r * scale, c.g * scale, c.b * scale, c.a * scale};
}

void BloomClearTo(RenderTexture_o* target)
{
    RenderTexture_o::set_active(target);
    DorodEngine::GL_o::Clear(false, true, Color_v{0.0f, 0.0f, 0.0f, 0.0f});
}
} // namespace

void Bloom_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &Bloom_Attributes);
}

bool Bloom_o::EnsureResources()
{
    RequireSupport(false);
    compositeMaterial = AcquireMaterial(compositeShader, compositeMaterial);
    ghostMaterial = AcquireMaterial(ghostShader, ghostMaterial);
    flareBlurMaterial = AcquireMaterial(flareBlurShader, flareBlurMaterial);
    brightPassMaterial = AcquireMaterial(brightPassShader, brightPassMaterial);
    // Read after the four materials are requested, so a change to effectSupported by one of those
    // calls is still seen.
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void Bloom_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;

    // Decided anew each frame: mode 0 needs both a source of format 2 and an HDR camera, mode 1
    // asks for it outright, and other values leave it off. Missing half-float support overrides
    // them all.
    useHdr = false;
    if (hdrMode == 0)
    {
        DorodEngine::Camera_o* camera = DorodEngine::Component_GetComponentOf<DorodEngine::Camera_o>(this);
        useHdr = vo::NullCheck(source)->get_format() == 2 && vo::NullCheck(camera)->hdr();
    }
    else if (hdrMode == 1)
        useHdr = true;
    useHdr = useHdr && halfFloatTargetsSupported;

    // With HDR on, pass 1 is used whatever blendMode says.
    const int32_t finalPass = useHdr ? 1 : blendMode;
    const int32_t format = useHdr ? 2 : 7;
    const int32_t w = vo::NullCheck(source)->get_width();
    const int32_t h = source->get_height();
    const float ratio = static_cast<float>(w) / static_cast<float>(h);
    const bool high = quality >= 1;
    auto quarter = [&] { return RenderTexture_o::GetTemporary(w / 4, h / 4, 0, format); };

    RenderTexture_o* q = quarter();
    RenderTexture_o* halfRes = RenderTexture_o::GetTemporary(w / 2, h / 2, 0, format);
    // High quality filters both halvings and needs the extra target t, because the pass 6 blit
    // can't read the texture it writes. Low quality starts with a plain copy and filters once.
    if (high)
    {
        Graphics_o::Blit(source, halfRes, compositeMaterial, 2);
        RenderTexture_o* t = quarter();
        Graphics_o::Blit(halfRes, t, compositeMaterial, 2);
        Graphics_o::Blit(t, q, compositeMaterial, 6);
        RenderTexture_o::ReleaseTemporary(t);
    }
    else
    {
        Graphics_o::Blit(source, halfRes);
        Graphics_o::Blit(halfRes, q, compositeMaterial, 6);
    }
    RenderTexture_o::ReleaseTemporary(halfRes);

    RenderTexture_o* s = quarter();
    // Each channel gets its own limit: threshold 0.5 with a thresholdColor red of 0.8 makes 0.4.
    // From here on s holds the bloom, and the scene in q is no longer needed.
    BrightPass(Color_v{threshold * thresholdColor.r, threshold * thresholdColor.g, threshold * thresholdColor.b,
                       threshold * thresholdColor.a},
               q, s);

    // The clamp is stored back in the field, so 0 becomes 1 and 25 becomes 10. High quality
    // depends on at least one round, as the first replaces the scene in q before q is copied to s.
    if (blurIterations < 1)
        blurIterations = 1;
    else if (blurIterations > 10)
        blurIterations = 10;
    Material_o* blur = flareBlurMaterial;
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        // A blurSpread of 2.5 gives 2.5, 3.125, 3.75 and so on, widening the blur with each round.
        const float spread = (1.0f + static_cast<float>(i) * 0.25f) * blurSpread;
        RenderTexture_o* e = quarter();
        blur->SetVector(VO_LITERAL("_Offsets"), BloomVec(0.0f, spread * kBloomTexel, 0.0f, 0.0f));
        Graphics_o::Blit(s, e, blur, 4);
        // s is swapped for a fresh target in each round, so just one s is left to release at the
        // end.
        RenderTexture_o::ReleaseTemporary(s);
        s = quarter();
        // Dividing by the aspect ratio gives the same reach on screen in both directions: at
        // 1920x1080, 2.5 becomes about 1.41.
        blur->SetVector(VO_LITERAL("_Offsets"), BloomVec(spread / ratio * kBloomTexel, 0.0f, 0.0f, 0.0f));
        Graphics_o::Blit(e, s, blur, 4);
        RenderTexture_o::ReleaseTemporary(e);
        if (high)
        {
            if (i == 0)
            {
                BloomClearTo(q);
                Graphics_o::Blit(s, q);
            }
            else
            {
                // Pass 10 combines with what earlier rounds left in q, so those contents must
                // survive the blit.
                q->MarkRestoreExpected();
                Graphics_o::Blit(s, q, compositeMaterial, 10);
            }
        }
    }
    if (high)
    {
        // Brings the gathered rounds back to s, so both quality levels go on with the bloom in s
        // and q free for the flares.
        BloomClearTo(s);
        Graphics_o::Blit(q, s, compositeMaterial, 6);
    }

    if (flareIntensity > DorodEngine::Mathf_v::vo_GetStatics()->Epsilon)
    {
        RenderTexture_o* r = quarter();
        if (flareMode == 0)
        {
            BrightPass(flareThreshold, s, r);
            if (high)
            {
                // These offsets come from q's real size, such as 1.5 / 270, and not from
                // kBloomTexel. The blits go r to q to r, so the result ends where the mask step
                // reads it.
                blur->SetVector(VO_LITERAL("_Offsets"),
                                BloomVec(0.0f, 1.5f / static_cast<float>(q->get_height()), 0.0f, 0.0f));
                BloomClearTo(q);
                Graphics_o::Blit(r, q, blur, 4);
                blur->SetVector(VO_LITERAL("_Offsets"),
                                BloomVec(1.5f / static_cast<float>(q->get_width()), 0.0f, 0.0f, 0.0f));
                BloomClearTo(r);
                Graphics_o::Blit(q, r, blur, 4);
            }
            ApplyFlareMask(r, r);
            DrawGhosts(r, s);
        }
        else
        {
            const float c = DorodEngine::Mathf_v::Cos(flareRotation);
            const float sn = DorodEngine::Mathf_v::Sin(flareRotation);
            blur->SetVector(VO_LITERAL("_Offsets"), BloomVec(c, sn, 0.0f, 0.0f));
            blur->SetVector(VO_LITERAL("_Threshold"), BloomVec(flareThreshold, 1.0f, 0.0f, 0.0f));
            // The alpha acts as a weight and is itself scaled: the default (0.4, 0.4, 0.8, 0.75)
            // at intensity 1 becomes (0.3, 0.3, 0.6, 0.5625).
            blur->SetVector(VO_LITERAL("_TintColor"), BloomColorVec(flareColorA, flareColorA.a * flareIntensity));
            blur->SetFloat(VO_LITERAL("_Saturation"), flareSaturation);
            // The streaks start from the quarter-resolution bloom.
            q->DiscardContents();
            Graphics_o::Blit(s, q, blur, 2);
            r->DiscardContents();
            Graphics_o::Blit(q, r, blur, 3);

            // flareRotation turns the step; at 0 it is (u, 0), which stretches the streaks
            // horizontally.
            const float u = streakWidth / ratio * kBloomTexel;
            blur->SetVector(VO_LITERAL("_Offsets"), BloomVec(c * u, sn * u, 0.0f, 0.0f));
            blur->SetFloat(VO_LITERAL("_StretchWidth"), streakWidth);
            q->DiscardContents();
            Graphics_o::Blit(r, q, blur, 1);
            // The width doubles per blit, 2.5, 5 and 10 by default, while the image moves r to q
            // to r to q.
            blur->SetFloat(VO_LITERAL("_StretchWidth"), streakWidth * 2.0f);
            r->DiscardContents();
            Graphics_o::Blit(q, r, blur, 1);
            blur->SetFloat(VO_LITERAL("_StretchWidth"), streakWidth * 4.0f);
            q->DiscardContents();
            Graphics_o::Blit(r, q, blur, 1);

            const int32_t streaks = CapFrameIterations(streakBlurIterations, &streakCapWarned, this,
                                                       "streak blur iterations");
            // A round goes to r and back, so q holds the streaks for any count, even none.
            for (int32_t i = 0; i < streaks; ++i)
            {
                const float u2 = streakWidth * 2.0f / ratio * kBloomTexel;
                blur->SetVector(VO_LITERAL("_Offsets"), BloomVec(c * u2, sn * u2, 0.0f, 0.0f));
                r->DiscardContents();
                Graphics_o::Blit(q, r, blur, 4);
                blur->SetVector(VO_LITERAL("_Offsets"), BloomVec(c * u2, sn * u2, 0.0f, 0.0f));
                q->DiscardContents();
                Graphics_o::Blit(r, q, blur, 4);
            }
            if (flareMode == 1)
                AddInto(1.0f, q, s);
            else
            {
                // The masked streaks in r feed the ghosts, which are drawn onto the streaks still
                // in q; one blend then brings both into s.
                ApplyFlareMask(q, r);
                DrawGhosts(r, q);
                AddInto(1.0f, q, s);
            }
        }
        RenderTexture_o::ReleaseTemporary(r);
    }

    // Both properties must be set after the flares: AddInto leaves _Intensity at 1, and
    // ApplyFlareMask may leave the mask bound as _ColorBuffer.
    compositeMaterial->SetFloat(VO_LITERAL("_Intensity"), intensity);
    compositeMaterial->SetTexture(VO_LITERAL("_ColorBuffer"), source);
    if (high)
    {
        RenderTexture_o* u = RenderTexture_o::GetTemporary(w / 2, h / 2, 0, format);
        Graphics_o::Blit(s, u);
        Graphics_o::Blit(u, destination, compositeMaterial, finalPass);
        RenderTexture_o::ReleaseTemporary(u);
    }
    else
        Graphics_o::Blit(s, destination, compositeMaterial, finalPass);
    RenderTexture_o::ReleaseTemporary(q);
    RenderTexture_o::ReleaseTemporary(s);
}

void Bloom_o::BrightPass(Color_v thresholdValue, RenderTexture_o* from, RenderTexture_o* to)
{
    brightPassMaterial->SetVector(VO_LITERAL("_Threshold"), BloomColorVec(thresholdValue));
    Graphics_o::Blit(from, to, brightPassMaterial, 1);
}

// One limit for all four components, paired with pass 0; the colour overload uses pass 1.
void Bloom_o::BrightPass(float thresholdValue, RenderTexture_o* from, RenderTexture_o* to)
{
    brightPassMaterial->SetVector(VO_LITERAL("_Threshold"),
                                  BloomVec(thresholdValue, thresholdValue, thresholdValue, thresholdValue));
    Graphics_o::Blit(from, to, brightPassMaterial, 0);
}

// With a live mask, distinct targets use pass 3 and a shared one uses pass 7 without a source,
// since a blit can't read its own target. Without a mask, distinct targets get a plain copy and a
// shared one is left as it is.
void Bloom_o::ApplyFlareMask(RenderTexture_o* from, RenderTexture_o* to)
{
    const bool same = DorodEngine::Object_o::op_Equality(from, to);
    if (EffectObjectAlive(flareMask))
    {
        compositeMaterial->SetTexture(VO_LITERAL("_ColorBuffer"), flareMask);
        vo::NullCheck(to)->MarkRestoreExpected();
        if (same)
            Graphics_o::Blit(nullptr, to, compositeMaterial, 7);
        else
            Graphics_o::Blit(from, to, compositeMaterial, 3);
    }
    else if (!same)
    {
        BloomClearTo(to);
        Graphics_o::Blit(from, to);
    }
}

// The ghosts go on top of what to already holds, hence the restore mark. Tints are scaled in alpha
// too, so an intensity of 2 turns 0.75 into 1.5.
void Bloom_o::DrawGhosts(RenderTexture_o* from, RenderTexture_o* to)
{
    ghostMaterial->SetVector(VO_LITERAL("_TintA"), BloomColorVec(flareColorA, flareIntensity));
    ghostMaterial->SetVector(VO_LITERAL("_TintB"), BloomColorVec(flareColorB, flareIntensity));
    ghostMaterial->SetVector(VO_LITERAL("_TintC"), BloomColorVec(flareColorC, flareIntensity));
    ghostMaterial->SetVector(VO_LITERAL("_TintD"), BloomColorVec(flareColorD, flareIntensity));
    vo::NullCheck(to)->MarkRestoreExpected();
    Graphics_o::Blit(from, to, ghostMaterial);
}

void Bloom_o::AddInto(float amount, RenderTexture_o* from, RenderTexture_o* to)
{
    compositeMaterial->SetFloat(VO_LITERAL("_Intensity"), amount);
    vo::NullCheck(to)->MarkRestoreExpected();
    Graphics_o::Blit(from, to, compositeMaterial, 9);
}
} // namespace ImageEffects
