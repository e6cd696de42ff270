/*
 * One texture is blended over the frame in a single blit, with the blend mode passed straight
 * through as the pass number. OnRenderImage stops early when PassThroughUnlessReady reports that
 * it has dealt with the frame; otherwise it loads the overlay values into the material that
 * EnsureResources acquired.
 */
#include "Managed/ImageEffects/ScreenOverlay.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* ScreenOverlay_Attributes()
{
    return MakeEffectAttributes("Image Effects/Other/Screen Overlay", true);
}
} // namespace

void ScreenOverlay_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &ScreenOverlay_Attributes);
}

bool ScreenOverlay_o::EnsureResources()
{
    RequireSupport(false);
    overlayMaterial = AcquireMaterial(overlayShader, overlayMaterial);
    if (!effectSupported)
        ReportDisabled();
    return effectSupported;
}

void ScreenOverlay_o::OnRenderImage(DorodEngine::RenderTexture_o* source, DorodEngine::RenderTexture_o* destination)
{
    if (PassThroughUnlessReady(source, destination))
        return;
    DorodEngine::Material_o* m = overlayMaterial;
    // Read as a 2x2 matrix, these four values are the identity.
    m->SetVector(VO_LITERAL("_UV_Transform"), DorodEngine::Vector4_v{1.0f, 0.0f, 0.0f, 1.0f});
    m->SetFloat(VO_LITERAL("_Intensity"), overlayIntensity);
    m->SetTexture(VO_LITERAL("_Overlay"), overlayTexture);
    // A mode outside 0..4 is refused by the blit, which reports the pass.
    DorodEngine::Graphics_o::Blit(source, destination, m, overlayBlendMode);
}
} // namespace ImageEffects
