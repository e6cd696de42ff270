/*
 * Draws each frame through one material, with two strengths turned into a shader vector.
 * EnsureResources obtains that material and reports whether the effect can run; OnRenderImage
 * returns early when PassThroughUnlessReady says the frame is already dealt with.
 */
#include "Managed/ImageEffects/Fisheye.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/ImageEffects/FieldRanges.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* Fisheye_Attributes()
{
    return MakeEffectAttributes("Image Effects/Displacement/Fisheye", true);
}
} // namespace

void Fisheye_Hook(vo::ClassInfo* klass)
{
    // Static, because the class keeps using the table after the hook returns. Nothing here clamps
    // the strengths to it.
    static const FieldRange s_Ranges[] = {
        {"strengthX", 0.0f, 1.5f},
        {"strengthY", 0.0f, 1.5f},
    };
    SetFieldRanges(klass, s_Ranges);
    vo::SetClassAttributeGenerator(klass, &Fisheye_Attributes);
}

bool Fisheye_o::EnsureResources()
{
    RequireSupport(false);
    fisheyeMaterial = AcquireMaterial(fisheyeShader, fisheyeMaterial);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void Fisheye_o::OnRenderImage(DorodEngine::RenderTexture_o* source, DorodEngine::RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;
    // 80 / 512 of the strength, the horizontal one scaled by the aspect.
    const float k = 0.15625f;
    // Cast before dividing, or the fraction would be lost. A 1920 by 1080 source gives 1.778, so
    // strengths of 0.05 send about 0.0139 across and 0.0078 up.
    const float r = static_cast<float>(vo::NullCheck(source)->get_width()) / static_cast<float>(source->get_height());
    fisheyeMaterial->SetVector(VO_LITERAL("_Intensity"),
                               DorodEngine::Vector4_v{strengthX * r * k, strengthY * k, strengthX * r * k,
                                                      strengthY * k});
    DorodEngine::Graphics_o::Blit(source, destination, fisheyeMaterial);
}
} // namespace ImageEffects
