/*
 * Shrinks the camera image by a power of two, blurs it in pairs of passes and copies the result to
 * the destination with no material. EnsureResources acquires the one material, and OnDisable
 * destroys it. The passes read the tap distance from _Parameter, which OnRenderImage sets once for
 * the downsample and again for each iteration. Temporaries are handed along the chain, each
 * released as soon as the next one has been drawn from it.
 */
#include "Managed/ImageEffects/BlurOptimized.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/ImageEffects/FieldRanges.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
using DorodEngine::Graphics_o;
using DorodEngine::RenderTexture_o;
using DorodEngine::Vector4_v;

constexpr int32_t kBlurOptBilinear = 1;

vo::Vo2ZozArray* BlurOptimized_Attributes()
{
    return MakeEffectAttributes("Image Effects/Blur/Blur (Optimized)", true);
}

// A bilinear temporary of the size and format.
RenderTexture_o* BlurOptTemporary(int32_t width, int32_t height, int32_t format)
{
    RenderTexture_o* rt = RenderTexture_o::GetTemporary(width, height, 0, format);
    vo::NullCheck(rt)->set_filterMode(kBlurOptBilinear);
    return rt;
}
} // namespace

void BlurOptimized_Hook(vo::ClassInfo* klass)
{
    static const FieldRange s_Ranges[] = {
        {"downsample", 0.0f, 2.0f},
        {"blurSize", 0.0f, 10.0f},
        {"blurIterations", 1.0f, 4.0f},
    };
    SetFieldRanges(klass, s_Ranges);
    vo::SetClassAttributeGenerator(klass, &BlurOptimized_Attributes);
}

bool BlurOptimized_o::EnsureResources()
{
    RequireSupport(false);
    // Passing the current material and storing the result in the same field keeps one owner, which
    // OnDisable relies on.
    blurMaterial = AcquireMaterial(blurShader, blurMaterial);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void BlurOptimized_o::OnDisable()
{
    if (EffectObjectAlive(blurMaterial))
        DorodEngine::Object_o::DestroyImmediate(blurMaterial);
}

void BlurOptimized_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    // A true result ends the hook here, before the material is touched or a temporary is taken.
    if (PassThroughUnlessReady(source, destination))
        return;
    // Shift counts are taken modulo 32, as the scripts' language does.
    const int32_t shift = downsample & 31;
    // Scales the tap distance down with the image: downsample 0, 1 and 2 give 1, 0.5 and 0.25. The
    // shift is done unsigned because a count of 31 reaches the sign bit.
    const float widthMod = 1.0f / static_cast<float>(static_cast<int32_t>(1u << shift));
    // Needed before the loop because pass 0 runs first. The second component is the negated
    // distance.
    blurMaterial->SetVector(VO_LITERAL("_Parameter"),
                            Vector4_v{blurSize * widthMod, -blurSize * widthMod, 0.0f, 0.0f});
    vo::NullCheck(source)->set_filterMode(kBlurOptBilinear);
    // The right shift drops the remainder, so a width of 1025 with downsample 1 gives 512.
    const int32_t w = source->get_width() >> shift;
    const int32_t h = source->get_height() >> shift;
    const int32_t format = source->get_format();

    RenderTexture_o* rt = BlurOptTemporary(w, h, format);
    Graphics_o::Blit(source, rt, blurMaterial, 0);
    // Blur type 0 uses passes 1 and 2, other values 3 and 4; pass 0 is the downsample for both.
    const int32_t passOffset = blurType == 0 ? 0 : 2;
    const int32_t iterations = CapFrameIterations(blurIterations, &iterationCapWarned, this, "blur iterations");
    for (int32_t i = 0; i < iterations; ++i)
    {
        const float step = static_cast<float>(i);
        // The step is added after the scaling, so it does not shrink with the image: blurSize 3
        // with downsample 1 gives 1.5, 2.5 and 3.5. It is subtracted from the second component to
        // keep the two mirrored.
        blurMaterial->SetVector(VO_LITERAL("_Parameter"),
                                Vector4_v{blurSize * widthMod + step, -blurSize * widthMod - step, 0.0f, 0.0f});
        RenderTexture_o* rt2 = BlurOptTemporary(w, h, format);
        Graphics_o::Blit(rt, rt2, blurMaterial, 1 + passOffset);
        // The second pass draws into a newly requested temporary, so rt can go back before that
        // request.
        RenderTexture_o::ReleaseTemporary(rt);
        rt = BlurOptTemporary(w, h, format);
        Graphics_o::Blit(rt2, rt, blurMaterial, 2 + passOffset);
        RenderTexture_o::ReleaseTemporary(rt2);
    }
    Graphics_o::Blit(rt, destination);
    RenderTexture_o::ReleaseTemporary(rt);
}
} // namespace ImageEffects
