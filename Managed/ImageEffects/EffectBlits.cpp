/*
 * Sets up and draws the rotation-based distortion and forwards the two older blit forms to
 * Graphics. The methods are static and keep nothing, so the values they set remain on the caller's
 * material.
 */
#include "Managed/ImageEffects/EffectBlits.h"

#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/ImageEffects/EffectAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace ImageEffects
{
namespace
{
vo::Vo2ZozArray* EffectBlits_Attributes()
{
    // Listed under an empty menu path: not a component of the menu.
    return MakeEffectAttributes("", false, false);
}
} // namespace

void EffectBlits_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &EffectBlits_Attributes);
}

void EffectBlits_o::RenderDistortion(DorodEngine::Material_o* material, DorodEngine::RenderTexture_o* source,
                                     DorodEngine::RenderTexture_o* destination, float angle,
                                     DorodEngine::Vector2_v center, DorodEngine::Vector2_v radius)
{
    using DorodEngine::Vector3_v;
    // A negative texel height marks a source stored upside down. A vertical mirror also reverses
    // the sense of rotation, so centre and angle must change together: y 0.2 with 50 degrees
    // becomes 0.8 with -50.
    const bool flipped = vo::NullCheck(source)->get_texelSize().y < 0.0f;
    const float cy = flipped ? 1.0f - center.y : center.y;
    const float a = flipped ? -angle : angle;
    // With no translation and unit scale this is a pure rotation about the origin; the centre
    // travels separately in _CenterRadius.
    const DorodEngine::Matrix4x4_v rotation = DorodEngine::Matrix4x4_v::TRS(
        Vector3_v{0.0f, 0.0f, 0.0f}, DorodEngine::Quaternion_v::Euler(0.0f, 0.0f, a), Vector3_v{1.0f, 1.0f, 1.0f});
    vo::NullCheck(material)->SetMatrix(VO_LITERAL("_RotationMatrix"), rotation);
    material->SetVector(VO_LITERAL("_CenterRadius"), DorodEngine::Vector4_v{center.x, cy, radius.x, radius.y});
    // The matrix was built from degrees, while this value is in radians: -50 becomes about
    // -0.8727.
    material->SetFloat(VO_LITERAL("_Angle"), a * 0.017453292f);
    DorodEngine::Graphics_o::Blit(source, destination, material);
}

void EffectBlits_o::LegacyBlit(DorodEngine::RenderTexture_o* source, DorodEngine::RenderTexture_o* destination)
{
    DorodEngine::Graphics_o::Blit(source, destination);
}

void EffectBlits_o::LegacyBlit(DorodEngine::RenderTexture_o* source, DorodEngine::RenderTexture_o* destination,
                               DorodEngine::Material_o* material)
{
    DorodEngine::Graphics_o::Blit(source, destination, material, -1);
}
} // namespace ImageEffects
