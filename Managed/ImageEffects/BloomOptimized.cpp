/*
 * Thresholds and shrinks the camera image, blurs it, and adds the result back over the untouched
 * source. A single material does it all: pass 1 downsamples, a pair of passes chosen by blurType
 * blurs, and pass 0 composites. OnRenderImage relies on the material that EnsureResources acquires
 * and OnDisable destroys. The passes get their settings through one _Parameter vector, so it has
 * to be written before the blit that uses it.
 */
#include "Managed/ImageEffects/BloomOptimized.h"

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

constexpr int32_t kBloomOptBilinear = 1;

vo::Vo2ZozArray* BloomOptimized_Attributes()
{
    return MakeEffectAttributes("Image Effects/Bloom and Glow/Bloom (Optimized)", true);
}

// A bilinear temporary of the size and format.
RenderTexture_o* BloomOptTemporary(int32_t width, int32_t height, int32_t format)
{
    RenderTexture_o* rt = RenderTexture_o::GetTemporary(width, height, 0, format);
    vo::NullCheck(rt)->set_filterMode(kBloomOptBilinear);
    return rt;
}
} // namespace

void BloomOptimized_Hook(vo::ClassInfo* klass)
{
    static const FieldRange s_Ranges[] = {
        {"threshold", 0.0f, 1.5f},
        {"intensity", 0.0f, 2.5f},
        {"blurSize", 0.25f, 5.5f},
        {"blurIterations", 1.0f, 4.0f},
    };
    SetFieldRanges(klass, s_Ranges);
    vo::SetClassAttributeGenerator(klass, &BloomOptimized_Attributes);
}

bool BloomOptimized_o::EnsureResources()
{
    RequireSupport(false);
    // The present material is handed in and the result stored back in the same field, the one
    // OnDisable later destroys.
    bloomMaterial = AcquireMaterial(bloomShader, bloomMaterial);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void BloomOptimized_o::OnDisable()
{
    if (EffectObjectAlive(bloomMaterial))
        DorodEngine::Object_o::DestroyImmediate(bloomMaterial);
}

void BloomOptimized_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;
    // Resolution 0 works at a quarter of each side with half the tap distance; other values work
    // at half size with the full distance.
    const int32_t divider = resolution == 0 ? 4 : 2;
    const float widthMod = resolution == 0 ? 0.5f : 1.0f;
    bloomMaterial->SetVector(VO_LITERAL("_Parameter"), Vector4_v{blurSize * widthMod, 0.0f, threshold, intensity});
    // Changes the filter mode of the caller's texture and does not put it back. The null check
    // here serves the plain uses of source below.
    vo::NullCheck(source)->set_filterMode(kBloomOptBilinear);
    const int32_t w = source->get_width() / divider;
    const int32_t h = source->get_height() / divider;
    const int32_t format = source->get_format();

    RenderTexture_o* rt = BloomOptTemporary(w, h, format);
    Graphics_o::Blit(source, rt, bloomMaterial, 1);
    // The blur pair is passes 2 and 3 for blurType 0, and 4 and 5 otherwise.
    const int32_t passOffset = blurType == 0 ? 0 : 2;
    const int32_t iterations = CapFrameIterations(blurIterations, &iterationCapWarned, this, "blur iterations");
    for (int32_t i = 0; i < iterations; ++i)
    {
        // With blurSize 1 and resolution 0, three iterations use 0.5, 1.5 and 2.5. Threshold and
        // intensity are repeated because the whole vector is replaced.
        bloomMaterial->SetVector(VO_LITERAL("_Parameter"),
                                 Vector4_v{blurSize * widthMod + static_cast<float>(i), 0.0f, threshold, intensity});
        RenderTexture_o* rt2 = BloomOptTemporary(w, h, format);
        Graphics_o::Blit(rt, rt2, bloomMaterial, 2 + passOffset);
        // Released once rt2 holds its blurred copy, so at most two temporaries are held at a time.
        RenderTexture_o::ReleaseTemporary(rt);
        rt = BloomOptTemporary(w, h, format);
        Graphics_o::Blit(rt2, rt, bloomMaterial, 3 + passOffset);
        RenderTexture_o::ReleaseTemporary(rt2);
    }
    // The blit's own input is the source, so the bloom goes in as a second texture, and rt must
    // stay taken until that blit is done.
    bloomMaterial->SetTexture(VO_LITERAL("_Bloom"), rt);
    Graphics_o::Blit(source, destination, bloomMaterial, 0);
    RenderTexture_o::ReleaseTemporary(rt);
}
} // namespace ImageEffects
