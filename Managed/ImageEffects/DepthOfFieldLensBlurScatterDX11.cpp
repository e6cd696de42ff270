/*
 * Blurs the camera's image by how far each pixel lies from a focal depth. OnRenderImage clamps the
 * public settings, sends the focus curve to dofMaterial, and then ends in one of three ways: the
 * focus display, ScatterBokeh, or the disc blur in its own last part. Each of them first has
 * WriteCircleOfConfusion draw into the source. They share blurWidth, which is set again from
 * maxBlurSize each frame, so both helpers must run after that. EnsureResources makes the materials
 * and buffers, the bokeh ones only for blurType 1 on a compute-level device, and OnDisable gives
 * them back.
 */
#include "Managed/ImageEffects/DepthOfFieldLensBlurScatterDX11.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
using DorodEngine::Graphics_o;
using DorodEngine::RenderTexture_o;
using DorodEngine::Vector4_v;

// Engine enum values passed as plain integers: a filter mode, two compute buffer types and a mesh
// topology. They must keep the engine's own numbering.
constexpr int32_t kLensBilinear = 1;
constexpr int32_t kIndirectArgumentsType = 256;
constexpr int32_t kAppendType = 2;
constexpr int32_t kPointTopology = 5;
// The largest aperture the curve is sent with: at 1 its reciprocal term is
// infinite and every pixel's blur turns to NaN.
constexpr float kLensMaxSentAperture = 0.999f;

vo::Vo2ZozArray* LensBlur_Attributes()
{
    return MakeEffectAttributes("Image Effects/Camera/Depth of Field (Lens Blur, Scatter, DX11)", true);
}

// A half-size temporary of the source's format.
RenderTexture_o* LensHalf(RenderTexture_o* source)
{
    // The shift rounds down, so 1025 pixels give 512 and a single pixel gives 0. The caller has to
    // release the result.
    return RenderTexture_o::GetTemporary(source->get_width() >> 1, source->get_height() >> 1, 0,
                                         source->get_format());
}

// The source's width over the half-size target's, in whole numbers as the
// scripts' language divides them; a one-pixel source's empty half counts
// as one pixel rather than dividing by zero.
int32_t LensWidthRatio(RenderTexture_o* source, RenderTexture_o* half)
{
    // 1024 over 512 gives 2, and 3 over 1 gives 3. Both callers multiply blurWidth by this for the
    // composite's offsets.
    const int32_t halfWidth = half->get_width();
    return source->get_width() / (halfWidth < 1 ? 1 : halfWidth);
}

// The vector stays on the material until it is set again, so each blur direction needs its own
// call before its blit. The two-way blurs put the step in y for the vertical pass, in x for the
// horizontal one, and repeat it in w.
void LensOffsets(DorodEngine::Material_o* m, float x, float y, float z, float w)
{
    m->SetVector(VO_LITERAL("_Offsets"), Vector4_v{x, y, z, w});
}
} // namespace

void DepthOfFieldLensBlurScatterDX11_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &LensBlur_Attributes);
}

// When blurType is not 1 or the compute level is missing, bokehMaterial is not acquired here; if
// it is still null, OnRenderImage falls through to the disc blur. Switching blurType away from 1
// keeps a material and buffers already made until OnDisable.
bool DepthOfFieldLensBlurScatterDX11_o::EnsureResources()
{
    RequireSupport(true);
    dofMaterial = AcquireMaterial(dofShader, dofMaterial);
    if (computeLevelSupported && blurType == 1)
    {
        bokehMaterial = AcquireMaterial(bokehShader, bokehMaterial);
        CreateBokehBuffers();
    }
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

// Each buffer is made only while its pointer is null, so calling this again is harmless, and
// ReleaseBokehBuffers must null the pointers for a later call to make new ones.
void DepthOfFieldLensBlurScatterDX11_o::CreateBokehBuffers()
{
    if (drawArgsBuffer == nullptr)
    {
        // One element of 16 bytes holds the four 32-bit integers written below.
        drawArgsBuffer = DorodEngine::NewComputeBuffer(1, 16, kIndirectArgumentsType);
        // Vertices a point, instances, first vertex, first instance: the
        // vertex count is the appended points' count, copied in each frame.
        auto* arguments = vo::Array<int32_t>::New(4);
        arguments->Data()[0] = 0;
        arguments->Data()[1] = 1;
        arguments->Data()[2] = 0;
        arguments->Data()[3] = 0;
        drawArgsBuffer->SetData(arguments);
    }
    // 90000 points of 28 bytes take 2,520,000 bytes. The append type gives the buffer the hidden
    // counter that CopyCount reads in ScatterBokeh.
    if (pointBuffer == nullptr)
        pointBuffer = DorodEngine::NewComputeBuffer(kBokehPointCapacity, kBokehPointStride, kAppendType);
}

void DepthOfFieldLensBlurScatterDX11_o::ReleaseBokehBuffers()
{
    if (drawArgsBuffer != nullptr)
    {
        drawArgsBuffer->Release();
        drawArgsBuffer = nullptr;
    }
    if (pointBuffer != nullptr)
    {
        pointBuffer->Release();
        pointBuffer = nullptr;
    }
}

// Caches the camera that the focal depth is worked out from, so this has to run before the first
// OnRenderImage.
void DepthOfFieldLensBlurScatterDX11_o::OnEnable()
{
    viewCamera = DorodEngine::Component_GetComponentOf<DorodEngine::Camera_o>(this);
    DorodEngine::DepthTextureMode_v mode = vo::NullCheck(viewCamera)->depthTextureMode();
    // Adds the depth texture flag with an OR, so modes that other effects asked for on the same
    // camera stay on.
    mode.value__ |= 1;
    viewCamera->set_depthTextureMode(mode);
}

// Nulling both materials as well as the buffers lets EnsureResources build everything again when
// the effect is re-enabled.
void DepthOfFieldLensBlurScatterDX11_o::OnDisable()
{
    ReleaseBokehBuffers();
    if (EffectObjectAlive(dofMaterial))
        DorodEngine::Object_o::DestroyImmediate(dofMaterial);
    dofMaterial = nullptr;
    if (EffectObjectAlive(bokehMaterial))
        DorodEngine::Object_o::DestroyImmediate(bokehMaterial);
    bokehMaterial = nullptr;
}

// Turns a distance from the camera into a share of the clip range by projecting a point straight
// ahead. With near 1, far 101 and a distance of 11, the point lies 10 units ahead and the result
// is 10 / 100 = 0.1.
float DepthOfFieldLensBlurScatterDX11_o::FocalDepth01Of(float worldDistance)
{
    DorodEngine::Camera_o* camera = vo::NullCheck(viewCamera);
    const float nearPlane = camera->nearClipPlane();
    const float farPlane = camera->farClipPlane();
    DorodEngine::Transform_o* t = vo::NullCheck(camera->transform());
    const DorodEngine::Vector3_v point = (worldDistance - nearPlane) * t->forward() + t->position();
    return camera->WorldToViewportPoint(point).z / (farPlane - nearPlane);
}

// Draws target onto itself, through pass 13 with the spread foreground or through pass 0 without
// it. allowForeground is false from ScatterBokeh, which extracts and blurs the foreground itself.
void DepthOfFieldLensBlurScatterDX11_o::WriteCircleOfConfusion(RenderTexture_o* target, bool allowForeground)
{
    DorodEngine::Material_o* m = dofMaterial;
    // The near branch leaves its released temporary bound under this name, so the binding is
    // cleared before anything else is drawn.
    m->SetTexture(VO_LITERAL("_FgOverlap"), nullptr);
    if (nearBlur && allowForeground)
    {
        const int32_t w = vo::NullCheck(target)->get_width() / 2;
        const int32_t h = target->get_height() / 2;
        const int32_t format = target->get_format();
        RenderTexture_o* a = RenderTexture_o::GetTemporary(w, h, 0, format);
        Graphics_o::Blit(target, a, m, 4);
        // With a blurWidth of 2 and an overlap of 0.5 the foreground is spread by 1, first
        // vertically and then horizontally.
        const float f = blurWidth * foregroundOverlap;
        LensOffsets(m, 0.0f, f, 0.0f, f);
        RenderTexture_o* b = RenderTexture_o::GetTemporary(w, h, 0, format);
        Graphics_o::Blit(a, b, m, 2);
        // Each temporary goes back as soon as the next one has been filled from it, which lets the
        // pool hand it out again for a2.
        RenderTexture_o::ReleaseTemporary(a);
        LensOffsets(m, f, 0.0f, 0.0f, f);
        RenderTexture_o* a2 = RenderTexture_o::GetTemporary(w, h, 0, format);
        Graphics_o::Blit(b, a2, m, 2);
        RenderTexture_o::ReleaseTemporary(b);
        m->SetTexture(VO_LITERAL("_FgOverlap"), a2);
        // The target is drawn into while its present contents are still needed, so the engine is
        // told that the restore is intended.
        target->MarkRestoreExpected();
        Graphics_o::Blit(target, target, m, 13);
        RenderTexture_o::ReleaseTemporary(a2);
        return;
    }
    vo::NullCheck(target)->MarkRestoreExpected();
    Graphics_o::Blit(target, target, m, 0);
}

// The clamped settings are written back to the public fields, except that an aperture above the
// sendable limit is lowered only in a local copy.
void DepthOfFieldLensBlurScatterDX11_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;
    if (aperture < 0.0f)
        aperture = 0.0f;
    if (maxBlurSize < 0.1f)
        maxBlurSize = 0.1f;
    focalSize = DorodEngine::Mathf_v::Clamp(focalSize, 0.0f, 2.0f);
    // Starting again from maxBlurSize keeps the doubling for highResolution further down from
    // piling up frame after frame.
    blurWidth = DorodEngine::Mathf_v::Max(maxBlurSize, 0.0f);

    DorodEngine::Camera_o* camera = vo::NullCheck(viewCamera);
    // A living focus target takes precedence over focalDistance; a target at half the far plane's
    // distance gives 0.5.
    if (EffectObjectAlive(focusTarget))
        focalDepth01 = camera->WorldToViewportPoint(focusTarget->position()).z / camera->farClipPlane();
    else
        focalDepth01 = FocalDepth01Of(focalDistance);
    // The default aperture of 0.5 sends 1 / (1 - 0.5) - 1 = 1, and an aperture of 0 sends 0.
    const float sentAperture = DorodEngine::Mathf_v::Min(aperture, kLensMaxSentAperture);
    dofMaterial->SetVector(VO_LITERAL("_CurveParams"),
                           Vector4_v{1.0f, focalSize, 1.0f / (1.0f - sentAperture) - 1.0f, focalDepth01});

    if (showFocus)
    {
        WriteCircleOfConfusion(source, true);
        Graphics_o::Blit(source, destination, dofMaterial, 16);
        return;
    }
    // This branch leaves before blurWidth is doubled, so the scatter path works with the plain
    // width at either size.
    if (blurType == 1 && EffectObjectAlive(bokehMaterial))
    {
        ScatterBokeh(source, destination);
        return;
    }

    // The disc blur.
    vo::NullCheck(source)->set_filterMode(kLensBilinear);
    if (highResolution)
        blurWidth = 2.0f * blurWidth;
    WriteCircleOfConfusion(source, true);
    RenderTexture_o* s = LensHalf(source);
    RenderTexture_o* d2 = LensHalf(source);
    // One or two samples both blur through pass 17, but only two also change the composite, to
    // pass 18 instead of 12. Other counts use 11 and 12.
    const int32_t blurPass = blurSampleCount == 1 || blurSampleCount == 2 ? 17 : 11;
    if (highResolution)
    {
        LensOffsets(dofMaterial, 0.0f, blurWidth, 0.025f, blurWidth);
        Graphics_o::Blit(source, destination, dofMaterial, blurPass);
    }
    else
    {
        LensOffsets(dofMaterial, 0.0f, blurWidth, 0.1f, blurWidth);
        Graphics_o::Blit(source, s, dofMaterial, 6);
        Graphics_o::Blit(s, d2, dofMaterial, blurPass);
        dofMaterial->SetTexture(VO_LITERAL("_LowRez"), d2);
        // With nearBlur on, WriteCircleOfConfusion has just released the texture still bound here,
        // so the composite must not read it.
        dofMaterial->SetTexture(VO_LITERAL("_FgOverlap"), nullptr);
        // For a 1024-wide source and a blurWidth of 2 this is 1024 / 512 * 2 = 4.
        const float scaled = static_cast<float>(LensWidthRatio(source, d2)) * blurWidth;
        LensOffsets(dofMaterial, scaled, scaled, scaled, scaled);
        Graphics_o::Blit(source, destination, dofMaterial, blurSampleCount == 2 ? 18 : 12);
    }
    RenderTexture_o::ReleaseTemporary(s);
    RenderTexture_o::ReleaseTemporary(d2);
}

// Both sizes follow the same order: write the circle of confusion, prepare a blurred colour,
// append bright points while copying the image, blur, then draw the points as sprites on top. The
// caller must have checked bokehMaterial; the buffers are made along with it.
void DepthOfFieldLensBlurScatterDX11_o::ScatterBokeh(RenderTexture_o* source, RenderTexture_o* destination)
{
    DorodEngine::Material_o* m = dofMaterial;
    DorodEngine::Material_o* bokeh = bokehMaterial;
    const int32_t w = source->get_width();
    const int32_t h = source->get_height();
    const float threshold = DorodEngine::Mathf_v::Clamp(bokehThreshold, 0.005f, 4.0f);
    if (highResolution)
    {
        if (blurWidth <= 0.1f)
            blurWidth = 0.1f;
        const float fg = blurWidth * foregroundOverlap;
        RenderTexture_o* d = RenderTexture_o::GetTemporary(w, h, 0, source->get_format());
        RenderTexture_o* d2 = RenderTexture_o::GetTemporary(w, h, 0, source->get_format());
        WriteCircleOfConfusion(source, false);
        RenderTexture_o* s = LensHalf(source);
        RenderTexture_o* s2 = LensHalf(source);
        Graphics_o::Blit(source, s, m, 15);
        LensOffsets(m, 0.0f, 1.5f, 0.0f, 1.5f);
        // s2 is only scratch space for this small blur, which ends back in s. The foreground may
        // therefore be written to s2 only afterwards.
        Graphics_o::Blit(s, s2, m, 19);
        LensOffsets(m, 1.5f, 0.0f, 0.0f, 1.5f);
        Graphics_o::Blit(s2, s, m, 19);
        if (nearBlur)
            Graphics_o::Blit(source, s2, m, 4);

        bokeh->SetTexture(VO_LITERAL("_BlurredColor"), s);
        bokeh->SetFloat(VO_LITERAL("_SpawnHeuristic"), spawnHeuristic);
        bokeh->SetVector(VO_LITERAL("_BokehParams"), Vector4_v{bokehScale, bokehIntensity, threshold, blurWidth});
        bokeh->SetTexture(VO_LITERAL("_FgCocMask"), nearBlur ? s2 : nullptr);

        // The bokeh pass appends to the buffer while it draws. The write binding is cleared right
        // after, because the same buffer is bound for reading in the sprite draw below.
        Graphics_o::SetRandomWriteTarget(1, pointBuffer);
        Graphics_o::Blit(source, d, bokeh, 0);
        Graphics_o::ClearRandomWriteTargets();

        if (nearBlur)
        {
            LensOffsets(m, 0.0f, fg, 0.0f, fg);
            // s can be overwritten now, since the append pass that read it as _BlurredColor is
            // done.
            Graphics_o::Blit(s2, s, m, 2);
            LensOffsets(m, fg, 0.0f, 0.0f, fg);
            Graphics_o::Blit(s, s2, m, 2);
            Graphics_o::Blit(s2, d, m, 3);
        }
        Graphics_o::Blit(d, d2, m, 20);
        LensOffsets(m, blurWidth, 0.0f, 0.0f, blurWidth);
        // The source serves as scratch space here, so the camera's image is gone from it after
        // this blit; the result comes from d2 alone.
        Graphics_o::Blit(d, source, m, 5);
        LensOffsets(m, 0.0f, blurWidth, 0.0f, blurWidth);
        Graphics_o::Blit(source, d2, m, 21);

        // The indirect draw takes no target of its own and goes to the active one, so d2 must stay
        // active until then.
        RenderTexture_o::set_active(d2);
        // Overwrites the first integer of the draw arguments with the number of appended points,
        // so each point becomes one vertex.
        DorodEngine::ComputeBuffer_o::CopyCount(pointBuffer, drawArgsBuffer, 0);
        bokeh->SetBuffer(VO_LITERAL("_PointBuffer"), pointBuffer);
        bokeh->SetTexture(VO_LITERAL("_BokehSprite"), bokehTexture);
        bokeh->SetVector(VO_LITERAL("_Screen"), Vector4_v{1.0f / static_cast<float>(w),
                                                          1.0f / static_cast<float>(h), blurWidth, 0.0f});
        bokeh->SetPass(2);
        Graphics_o::DrawProceduralIndirect(kPointTopology, drawArgsBuffer, 0);

        Graphics_o::Blit(d2, destination);
        RenderTexture_o::ReleaseTemporary(d2);
        RenderTexture_o::ReleaseTemporary(s);
        RenderTexture_o::ReleaseTemporary(s2);
        RenderTexture_o::ReleaseTemporary(d);
        return;
    }

    RenderTexture_o* s = LensHalf(source);
    RenderTexture_o* d2 = LensHalf(source);
    const float fg = blurWidth * foregroundOverlap;
    WriteCircleOfConfusion(source, false);
    source->set_filterMode(kLensBilinear);
    Graphics_o::Blit(source, s, m, 6);

    // A quarter of the source's size: a 1024x768 image gives 512x384 in s and 256x192 here.
    RenderTexture_o* b = RenderTexture_o::GetTemporary(s->get_width() >> 1, s->get_height() >> 1, 0, s->get_format());
    RenderTexture_o* b2 = RenderTexture_o::GetTemporary(s->get_width() >> 1, s->get_height() >> 1, 0, s->get_format());
    Graphics_o::Blit(s, b, m, 15);
    LensOffsets(m, 0.0f, 1.5f, 0.0f, 1.5f);
    Graphics_o::Blit(b, b2, m, 19);
    LensOffsets(m, 1.5f, 0.0f, 0.0f, 1.5f);
    Graphics_o::Blit(b2, b, m, 19);

    // Stays null without nearBlur; the mask, the composite and the release at the end all rely on
    // that.
    RenderTexture_o* f = nullptr;
    if (nearBlur)
    {
        f = LensHalf(source);
        Graphics_o::Blit(source, f, m, 4);
    }
    bokeh->SetTexture(VO_LITERAL("_BlurredColor"), b);
    bokeh->SetFloat(VO_LITERAL("_SpawnHeuristic"), spawnHeuristic);
    bokeh->SetVector(VO_LITERAL("_BokehParams"), Vector4_v{bokehScale, bokehIntensity, threshold, blurWidth});
    bokeh->SetTexture(VO_LITERAL("_FgCocMask"), f);

    Graphics_o::SetRandomWriteTarget(1, pointBuffer);
    Graphics_o::Blit(s, d2, bokeh, 0);
    Graphics_o::ClearRandomWriteTargets();
    RenderTexture_o::ReleaseTemporary(b);
    RenderTexture_o::ReleaseTemporary(b2);

    if (nearBlur)
    {
        LensOffsets(m, 0.0f, fg, 0.0f, fg);
        // s is scratch space from here on, as its image was already copied into d2 by the bokeh
        // pass.
        Graphics_o::Blit(f, s, m, 2);
        LensOffsets(m, fg, 0.0f, 0.0f, fg);
        Graphics_o::Blit(s, f, m, 2);
        Graphics_o::Blit(f, d2, m, 3);
    }
    LensOffsets(m, blurWidth, 0.0f, 0.0f, blurWidth);
    // The blur goes by way of s and leaves the source alone, because the final composite still
    // reads the source at full size.
    Graphics_o::Blit(d2, s, m, 5);
    LensOffsets(m, 0.0f, blurWidth, 0.0f, blurWidth);
    Graphics_o::Blit(s, d2, m, 5);

    RenderTexture_o::set_active(d2);
    DorodEngine::ComputeBuffer_o::CopyCount(pointBuffer, drawArgsBuffer, 0);
    bokeh->SetBuffer(VO_LITERAL("_PointBuffer"), pointBuffer);
    bokeh->SetTexture(VO_LITERAL("_BokehSprite"), bokehTexture);
    // The texel size is that of the half-size target the sprites land on, 1 / 512 for a 1024-wide
    // source.
    bokeh->SetVector(VO_LITERAL("_Screen"), Vector4_v{1.0f / static_cast<float>(d2->get_width()),
                                                      1.0f / static_cast<float>(d2->get_height()), blurWidth, 0.0f});
    bokeh->SetPass(1);
    Graphics_o::DrawProceduralIndirect(kPointTopology, drawArgsBuffer, 0);

    m->SetTexture(VO_LITERAL("_LowRez"), d2);
    m->SetTexture(VO_LITERAL("_FgOverlap"), f);
    const float scaled = blurWidth * static_cast<float>(LensWidthRatio(source, d2));
    LensOffsets(m, scaled, scaled, scaled, scaled);
    Graphics_o::Blit(source, destination, m, 9);
    if (f != nullptr)
        RenderTexture_o::ReleaseTemporary(f);
    RenderTexture_o::ReleaseTemporary(s);
    RenderTexture_o::ReleaseTemporary(d2);
}
} // namespace ImageEffects
