/*
 * Draws ambient occlusion in up to three stages with one material, whose shader holds the passes
 * for all of them. Start decides once whether the device and the shader will do, and OnRenderImage
 * reads that verdict on each frame. The occlusion goes into a small temporary target, is
 * optionally blurred across and then down at full size, and is combined with the source last.
 * OnEnable asks the camera for the texture the shader reads, and OnDisable destroys the material,
 * which the next rendered frame makes again.
 */
#include "Managed/ImageEffects/ScreenSpaceAmbientOcclusion.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/DorodEngine/Graphics.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/SystemInfo.h"
#include "Managed/ImageEffects/CameraEffectBase.h"
#include "Managed/ImageEffects/FieldRanges.h"
#include "Managed/ImageEffects/EffectAttributes.h"

#include <cmath>

namespace ImageEffects
{
namespace
{
using DorodEngine::Graphics_o;
using DorodEngine::Mathf_v;
using DorodEngine::RenderTexture_o;
using DorodEngine::Vector4_v;

// The depth format the effect needs the camera's depth textures in.
constexpr int32_t kOcclusionDepthFormat = 1;
// OnRenderImage uses passes 0 to 2 for the occlusion at rising quality, 3 for the blur and 4 for
// the final combination, so a shader with another number of passes is turned down in Start.
constexpr int32_t kOcclusionPassCount = 5;
// The camera's depth-and-normals bit.
constexpr int32_t kOcclusionDepthNormals = 2;

vo::Vo2ZozArray* ScreenSpaceAmbientOcclusion_Attributes()
{
    return MakeEffectAttributes("Image Effects/Rendering/Screen Space Ambient Occlusion", true);
}

DorodEngine::Camera_o* OcclusionCamera(DorodEngine::Component_o* self)
{
    return vo::NullCheck(DorodEngine::Component_GetComponentOf<DorodEngine::Camera_o>(self));
}
} // namespace

void ScreenSpaceAmbientOcclusion_Hook(vo::ClassInfo* klass)
{
    // The bounds are the same as those OnRenderImage clamps to, so change both together.
    static const FieldRange s_Ranges[] = {
        {"occlusionRadius", 0.05f, 1.0f},
        {"occlusionIntensity", 0.5f, 4.0f},
        {"occlusionBlur", 0.0f, 4.0f},
        {"occlusionDownsampling", 1.0f, 6.0f},
        {"occlusionAttenuation", 0.2f, 2.0f},
        {"minimumDepth", 0.00001f, 0.5f},
    };
    SetFieldRanges(klass, s_Ranges);
    vo::SetClassAttributeGenerator(klass, &ScreenSpaceAmbientOcclusion_Attributes);
    // The camera runs the hook after opaque geometry.
    static vo::ClassInfo* s_OcclusionHookMarks[1];
    // The array is static so that the pointer handed over stays valid after the hook returns.
    s_OcclusionHookMarks[0] = DorodEngine::ImageEffectOpaque_o::vo_Class();
    vo::SetClassAttributes(klass, s_OcclusionHookMarks, 1);
}

// Returns null for a dead shader. The new material belongs to the caller, who ends it with
// DestroyMaterialNow.
DorodEngine::Material_o* ScreenSpaceAmbientOcclusion_o::MakeHiddenMaterial(DorodEngine::Shader_o* shader)
{
    if (!EffectObjectAlive(shader))
        return nullptr;
    auto* material = vo::New<DorodEngine::Material_o>(shader);
    material->set_hideFlags(kSimpleMaterialHideFlags);
    return material;
}

void ScreenSpaceAmbientOcclusion_o::DestroyMaterialNow(DorodEngine::Material_o* material)
{
    if (EffectObjectAlive(material))
        DorodEngine::Object_o::DestroyImmediate(material);
}

// Does nothing while the material is alive, so it is cheap to call on each frame. The noise
// texture is bound only when a material is made, so a later change of occlusionNoise shows after
// the material has been rebuilt.
void ScreenSpaceAmbientOcclusion_o::PrepareOcclusionMaterial()
{
    if (EffectObjectAlive(occlusionMaterial))
        return;
    if (EffectObjectAlive(occlusionShader) && occlusionShader->get_isSupported())
    {
        occlusionMaterial = MakeHiddenMaterial(occlusionShader);
        occlusionMaterial->SetTexture(VO_LITERAL("_RandomTexture"), occlusionNoise);
    }
}

void ScreenSpaceAmbientOcclusion_o::Start()
{
    if (DorodEngine::SystemInfo_o::get_supportsImageEffects() &&
        DorodEngine::SystemInfo_o::SupportsRenderTextureFormat(kOcclusionDepthFormat))
    {
        PrepareOcclusionMaterial();
        // The material can still be missing here, because PrepareOcclusionMaterial leaves it unset
        // when the shader is dead or unsupported.
        if (EffectObjectAlive(occlusionMaterial) && occlusionMaterial->get_passCount() == kOcclusionPassCount)
        {
            occlusionSupported = true;
            return;
        }
    }
    occlusionSupported = false;
    set_enabled(false);
}

void ScreenSpaceAmbientOcclusion_o::OnEnable()
{
    DorodEngine::Camera_o* camera = OcclusionCamera(this);
    // The bit is ORed in so that depth modes other effects have asked for stay on.
    camera->set_depthTextureMode(
        DorodEngine::DepthTextureMode_v{camera->depthTextureMode().value__ | kOcclusionDepthNormals});
}

void ScreenSpaceAmbientOcclusion_o::OnDisable()
{
    DestroyMaterialNow(occlusionMaterial);
}

void ScreenSpaceAmbientOcclusion_o::OnRenderImage(RenderTexture_o* source, RenderTexture_o* destination)
{
    if (!occlusionSupported || !EffectObjectAlive(occlusionShader) || !occlusionShader->get_isSupported())
    {
        set_enabled(false);
        // The frame still reaches the destination, unchanged.
        Graphics_o::Blit(source, destination);
        return;
    }
    PrepareOcclusionMaterial();
    // The clamped values are written back to the fields. The lower bounds also keep the divisions
    // below valid: occlusionDownsampling is at least 1 and occlusionAttenuation at least 0.2.
    occlusionDownsampling = Mathf_v::Clamp(occlusionDownsampling, 1, 6);
    occlusionRadius = Mathf_v::Clamp(occlusionRadius, 0.05f, 1.0f);
    minimumDepth = Mathf_v::Clamp(minimumDepth, 0.00001f, 0.5f);
    occlusionIntensity = Mathf_v::Clamp(occlusionIntensity, 0.5f, 4.0f);
    occlusionAttenuation = Mathf_v::Clamp(occlusionAttenuation, 0.2f, 2.0f);
    occlusionBlur = Mathf_v::Clamp(occlusionBlur, 0, 4);

    const int32_t width = source->get_width();
    const int32_t height = source->get_height();
    RenderTexture_o* ao =
        RenderTexture_o::GetTemporary(width / occlusionDownsampling, height / occlusionDownsampling, 0);
    DorodEngine::Camera_o* camera = OcclusionCamera(this);
    const float far = camera->farClipPlane();
    // Half the height and width of the far plane, with the field of view turned from degrees to
    // radians. A 60 degree view with far 1000 and aspect 2 gives y = tan(30°) * 1000, about 577.4,
    // and x about 1154.7.
    const float y = std::tan(camera->fieldOfView() * 0.017453292f * 0.5f) * far;
    const float x = y * camera->aspect();
    DorodEngine::Material_o* m = occlusionMaterial;
    m->SetVector(VO_LITERAL("_FarCorner"), Vector4_v{x, y, far, 0.0f});
    // Without a noise texture the size of 1 keeps the division valid.
    int32_t noiseWidth = 1;
    int32_t noiseHeight = 1;
    if (EffectObjectAlive(occlusionNoise))
    {
        noiseWidth = occlusionNoise->get_width();
        noiseHeight = occlusionNoise->get_height();
    }
    // How often the noise repeats over the occlusion target: 960x540 with 64x64 noise gives 15 by
    // 8.4375.
    m->SetVector(VO_LITERAL("_NoiseScale"),
                 Vector4_v{static_cast<float>(ao->get_width()) / static_cast<float>(noiseWidth),
                           static_cast<float>(ao->get_height()) / static_cast<float>(noiseHeight), 0.0f, 0.0f});
    m->SetVector(VO_LITERAL("_Params"),
                 Vector4_v{occlusionRadius, minimumDepth, 1.0f / occlusionAttenuation, occlusionIntensity});
    const bool blurred = occlusionBlur > 0;
    // The quality picks one of the three occlusion passes.
    Graphics_o::Blit(blurred ? nullptr : source, ao, m, Mathf_v::Clamp(sampleQuality, 0, 2));
    if (blurred)
    {
        // The blur targets have the full source size, so the first blur pass also enlarges the
        // reduced occlusion. The offset is occlusionBlur texels: 2 at a width of 1920 is 2/1920.
        RenderTexture_o* bx = RenderTexture_o::GetTemporary(width, height, 0);
        m->SetVector(VO_LITERAL("_TexelOffsetScale"),
                     Vector4_v{static_cast<float>(occlusionBlur) / static_cast<float>(width), 0.0f, 0.0f, 0.0f});
        m->SetTexture(VO_LITERAL("_SSAO"), ao);
        Graphics_o::Blit(nullptr, bx, m, 3);
        RenderTexture_o::ReleaseTemporary(ao);
        RenderTexture_o* by = RenderTexture_o::GetTemporary(width, height, 0);
        m->SetVector(VO_LITERAL("_TexelOffsetScale"),
                     Vector4_v{0.0f, static_cast<float>(occlusionBlur) / static_cast<float>(height), 0.0f, 0.0f});
        m->SetTexture(VO_LITERAL("_SSAO"), bx);
        Graphics_o::Blit(source, by, m, 3);
        RenderTexture_o::ReleaseTemporary(bx);
        // From here ao names the blurred target, so the release at the end fits both paths.
        ao = by;
    }
    m->SetTexture(VO_LITERAL("_SSAO"), ao);
    Graphics_o::Blit(source, destination, m, 4);
    RenderTexture_o::ReleaseTemporary(ao);
}
} // namespace ImageEffects
