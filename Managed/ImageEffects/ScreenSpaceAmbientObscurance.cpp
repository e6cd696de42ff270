/*
 * Ambient obscurance is computed from the source into a temporary image, optionally at reduced
 * size, then blurred and combined with the source. OnRenderImage first loads the camera's
 * projection data and the effect's settings into one material, then runs that material's passes in
 * sequence. Through the whole chain the variable a holds the latest obscurance image, and each
 * step releases the one it replaces. EnsureResources acquires the material and OnDisable destroys
 * it.
 */
#include "Managed/ImageEffects/ScreenSpaceAmbientObscurance.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/ImageEffects/FieldRanges.h"
#include "Managed/ImageEffects/EffectAttributes.h"

namespace ImageEffects
{
namespace
{
using DorodEngine::Graphics_o;
using DorodEngine::RenderTexture_o;
using DorodEngine::Vector4_v;

vo::Vo2ZozArray* ScreenSpaceAmbientObscurance_Attributes()
{
    return MakeEffectAttributes("Image Effects/Rendering/Screen Space Ambient Obscurance", true);
}
} // namespace

// Packs the factors that undo a projection. For a centred one, (u * x + z) times the view-space
// depth gives the view-space x of a screen position u in 0..1. With m00 = m11 = 1 and no offset
// the result is (-2, -2, 1, 1), so u = 0.5 gives 0 and u = 0 at depth -1 gives -1. Both m00 and
// m11 must be non-zero, as they are divisors.
DorodEngine::Vector4_v ObscuranceProjectionInfo(const DorodEngine::Matrix4x4_v& p)
{
    return Vector4_v{-2.0f / p.m00, -2.0f / p.m11, (1.0f - p.m02) / p.m00, (1.0f + p.m12) / p.m11};
}

void ScreenSpaceAmbientObscurance_Hook(vo::ClassInfo* klass)
{
    static const FieldRange s_Ranges[] = {
        {"obscuranceIntensity", 0.0f, 3.0f},
        {"obscuranceRadius", 0.1f, 3.0f},
        {"obscuranceBlurIterations", 0.0f, 3.0f},
        {"blurFilterDistance", 0.0f, 5.0f},
        {"obscuranceDownsample", 0.0f, 1.0f},
    };
    SetFieldRanges(klass, s_Ranges);
    vo::SetClassAttributeGenerator(klass, &ScreenSpaceAmbientObscurance_Attributes);
    // The camera runs the hook after opaque geometry.
    static vo::ClassInfo* s_ObscuranceHookMarks[1];
    s_ObscuranceHookMarks[0] = DorodEngine::ImageEffectOpaque_o::vo_Class();
    vo::SetClassAttributes(klass, s_ObscuranceHookMarks, 1);
}

bool ScreenSpaceAmbientObscurance_o::EnsureResources()
{
    RequireSupport(true);
    obscuranceMaterial = AcquireMaterial(obscuranceShader, obscuranceMaterial);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void ScreenSpaceAmbientObscurance_o::OnDisable()
{
    if (EffectObjectAlive(obscuranceMaterial))
        DorodEngine::Object_o::DestroyImmediate(obscuranceMaterial);
    // Clearing the field makes the next EnsureResources start without a material instead of with
    // the destroyed one.
    obscuranceMaterial = nullptr;
}

void ScreenSpaceAmbientObscurance_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;
    DorodEngine::Camera_o* camera = vo::NullCheck(DorodEngine::Component_GetComponentOf<DorodEngine::Camera_o>(this));
    DorodEngine::Matrix4x4_v projection = camera->projectionMatrix();
    const DorodEngine::Matrix4x4_v inverse = projection.get_inverse();
    DorodEngine::Material_o* m = obscuranceMaterial;
    // The per-eye values come on top of _ProjInfo, which is set below in either case.
    if (camera->stereoEnabled())
    {
        m->SetVector(VO_LITERAL("_ProjInfoLeft"), ObscuranceProjectionInfo(camera->GetStereoProjectionMatrix(
                                                      DorodEngine::Camera_StereoscopicEye_v{0})));
        m->SetVector(VO_LITERAL("_ProjInfoRight"), ObscuranceProjectionInfo(camera->GetStereoProjectionMatrix(
                                                       DorodEngine::Camera_StereoscopicEye_v{1})));
    }
    m->SetVector(VO_LITERAL("_ProjInfo"), ObscuranceProjectionInfo(projection));
    m->SetMatrix(VO_LITERAL("_ProjectionInv"), inverse);
    m->SetTexture(VO_LITERAL("_Rand"), obscuranceNoise);
    m->SetFloat(VO_LITERAL("_Radius"), obscuranceRadius);
    m->SetFloat(VO_LITERAL("_Radius2"), obscuranceRadius * obscuranceRadius);
    m->SetFloat(VO_LITERAL("_Intensity"), obscuranceIntensity);
    m->SetFloat(VO_LITERAL("_BlurFilterDistance"), blurFilterDistance);

    const int32_t w = source->get_width();
    const int32_t h = source->get_height();
    // The mask keeps the shift count within 0..31, since shifting a 32-bit int by more is
    // undefined. A value of 1 halves each side: 1920x1080 becomes 960x540.
    const int32_t shift = obscuranceDownsample & 31;
    RenderTexture_o* a = RenderTexture_o::GetTemporary(w >> shift, h >> shift);
    Graphics_o::Blit(source, a, m, 0);
    // The reduced image is brought back to full size before blurring, so the blur loop can use w
    // and h throughout.
    if (obscuranceDownsample > 0)
    {
        RenderTexture_o* b = RenderTexture_o::GetTemporary(w, h);
        Graphics_o::Blit(a, b, m, 4);
        RenderTexture_o::ReleaseTemporary(a);
        a = b;
    }
    const int32_t iterations =
        CapFrameIterations(obscuranceBlurIterations, &iterationCapWarned, this, "blur iterations");
    // Each round blurs along x into b and then along y into a new a. Just one temporary is alive
    // between rounds, and with no rounds a is still the image from above. _Axis has to be set
    // before its blit, because both blits share the material.
    for (int32_t i = 0; i < iterations; ++i)
    {
        m->SetVector(VO_LITERAL("_Axis"), Vector4_v{1.0f, 0.0f, 0.0f, 0.0f});
        RenderTexture_o* b = RenderTexture_o::GetTemporary(w, h);
        Graphics_o::Blit(a, b, m, 1);
        RenderTexture_o::ReleaseTemporary(a);
        m->SetVector(VO_LITERAL("_Axis"), Vector4_v{0.0f, 1.0f, 0.0f, 0.0f});
        a = RenderTexture_o::GetTemporary(w, h);
        Graphics_o::Blit(b, a, m, 1);
        RenderTexture_o::ReleaseTemporary(b);
    }
    // The blit below reads a through the material, so a can be released only after it.
    m->SetTexture(VO_LITERAL("_AOTex"), a);
    Graphics_o::Blit(source, destination, m, 2);
    RenderTexture_o::ReleaseTemporary(a);
}
} // namespace ImageEffects
