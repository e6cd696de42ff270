/*
 * Turns a light's cascaded shadow map into a screen-sized mask. RenderScreenSpaceShadowMap fetches
 * the material, sets the collection keywords, clears a temporary target, lets two small tests
 * choose the soft and inverse-projection variants, draws one quad and then sets the keywords for
 * lighting. The keyword set in the pass context is edited in place, so the collection keywords
 * must come before the pass is set and the lighting keywords after the quad. On success the mask
 * is returned still allocated, for the caller to use and give back.
 */
#include "Runtime/GI/ScreenSpaceShadows.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeviceMatrixUtilities.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// Not reset by CleanupScreenSpaceShadowMaterial, so the warning stays silent after a clean-up too.
bool s_ScreenSpaceShadowsDisabledReported = false;
// Reassigned on each RenderScreenSpaceShadowMap call, and null while the setting is off. Nothing
// here destroys the material.
Material* s_ScreenSpaceShadowMaterial = nullptr;

// Returns the first pass whose tag value matches, or -1 so that callers can tell a miss from pass
// 0. Null passes are stepped over but still counted, which keeps the result usable as a pass
// index.
int FindScreenSpaceShadowPassByTag(const ShaderLab::SubShader& sub, const char* value)
{
    const ShaderTagID tag = GetShaderTagID("ShadowmapFilter");
    const ShaderTagID wanted = GetShaderTagID(value);
    for (int p = 0; p < sub.GetPassCount(); ++p)
        if (sub.GetPass(p) != nullptr && ShaderLab::FindTag(sub.GetPass(p)->tags, tag) == wanted)
            return p;
    return -1;
}
} // namespace

void ReportScreenSpaceShadowsDisabled()
{
    if (s_ScreenSpaceShadowsDisabledReported)
        return;
    // Set before logging, so a log callback that ends up here again returns at once.
    s_ScreenSpaceShadowsDisabledReported = true;
    LogString("Screenspace cascaded shadow map support is disabled in graphics settings", "", 0, kLogModeWarning);
}

bool ScreenSpaceSoftShadowFiltering(bool hasShadows, bool hasSoftShadows, int shadowType, int qualityShadows,
                                    float qualityShadowDistance, const GraphicsCaps& caps)
{
    return hasShadows && hasSoftShadows && shadowType == 2 && qualityShadowDistance > 0.0f && qualityShadows > 1 &&
           !caps.forceHardShadows && caps.softShadowFiltering;
}

bool ScreenSpaceShadowsNeedInverseProjection(bool implicitProjection, const Matrix4x4f& projection)
{
    if (implicitProjection)
        return false;
    // With a bottom row of (0, 0, 0, 1), clip w is 1 for each point and there is no perspective
    // divide. The comparison is exact: (0, 0, 0, 2) still asks for the inverse.
    const Vector4f bottom = projection.GetRow(3);
    return !(bottom.x == 0.0f && bottom.y == 0.0f && bottom.z == 0.0f && bottom.w == 1.0f);
}

int ChooseScreenSpaceShadowPass(const ShaderLab::SubShader* sub, bool soft, bool inverseProjection)
{
    if (sub == nullptr)
        return 0;
    int pass = -1;
    if (soft)
    {
        if (inverseProjection)
            pass = FindScreenSpaceShadowPassByTag(*sub, "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS");
        // Reached when no inverse is wanted and also when its pass is missing. With tags on passes
        // 1 (hard inverse) and 2 ("PCF_SOFT"), a soft inverse request misses above and gets 2
        // here.
        if (pass < 0)
            pass = FindScreenSpaceShadowPassByTag(*sub, "PCF_SOFT");
    }
    else if (inverseProjection)
        pass = FindScreenSpaceShadowPassByTag(*sub, "HardShadow_FORCE_INV_PROJECTION_IN_PS");
    return pass < 0 ? 0 : pass;
}

void SetScreenSpaceCollectKeywords(ShaderKeywordSet& keywords, int shadowType, int shadowProjection)
{
    // The set may still hold the lighting keywords of an earlier light, so the whole group is
    // cleared before the wanted ones go on.
    for (int k : {kKeywordShadowsDepth, kKeywordShadowsScreen, kKeywordShadowsCube, kKeywordShadowsSoft,
                  kKeywordShadowsSplitSpheres})
        keywords.Disable(k);
    if (shadowType != 0 && shadowProjection == 1)
        keywords.Enable(kKeywordShadowsSplitSpheres);
    keywords.Enable(kKeywordShadowsDepth);
}

void SetScreenSpaceLightingKeywords(ShaderKeywordSet& keywords, int shadowType, int shadowProjection)
{
    // The collection turned soft shadows off, so the type has to decide it again here.
    if (shadowType == 2)
        keywords.Enable(kKeywordShadowsSoft);
    else
        keywords.Disable(kKeywordShadowsSoft);
    if (shadowType != 0 && shadowProjection == 1)
        keywords.Enable(kKeywordShadowsSplitSpheres);
    else
        keywords.Disable(kKeywordShadowsSplitSpheres);
    // The collection left the depth keyword on; it has to make way for the screen one before
    // lighting.
    keywords.Disable(kKeywordShadowsDepth);
    keywords.Disable(kKeywordShadowsCube);
    keywords.Enable(kKeywordShadowsScreen);
}

RenderTexture* RenderScreenSpaceShadowMap(Camera& camera, const SharedLightData& light, RenderTexture* shadowMap,
                                          int shadowType, int shadowProjection, GlobalShaderState& passContext,
                                          uint32_t renderTargetFlags)
{
    RenderBufferManager* buffers = GetRenderBufferManager();
    GfxDevice* device = GetGfxDevice();
    GraphicsSettings* graphics = GetGraphicsSettings();
    const bool enabled =
        graphics != nullptr && graphics->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Mode != 0;
    s_ScreenSpaceShadowMaterial =
        enabled ? graphics->GetBuiltinShaderMaterial(kBuiltinShaderScreenSpaceShadows, 1) : nullptr;
    Material* material = s_ScreenSpaceShadowMaterial;
    if (!enabled || material == nullptr || buffers == nullptr || device == nullptr)
    {
        // A missing buffer manager or device also ends the collection, but without this message.
        if (!enabled || material == nullptr)
            ReportScreenSpaceShadowsDisabled();
        if (buffers != nullptr)
            buffers->ReleaseTempBuffer(shadowMap);
        return nullptr;
    }

    SetScreenSpaceCollectKeywords(passContext.keywords, shadowType, shadowProjection);
    RenderTexture* mask = buffers->GetTempBuffer(-1, -1, 0, 0, 0, 0, 1, 0);
    if (mask == nullptr)
    {
        // No screen-sized texture: the light stays unshadowed here.
        buffers->ReleaseTempBuffer(shadowMap);
        return nullptr;
    }
    mask->SetName("Screenspace ShadowMap");
    RenderTexture::SetActive(mask, 0, -1, 0, renderTargetFlags);
    ClearRenderTarget(7, ColorRGBAf(1, 0, 1, 0), 1.0f, 0, passContext);
    // The quad below runs from 0 to 1 in x and y, and its z of 0.1 lies inside the -1 to 100 depth
    // range.
    LoadOrthoMatrix01(*device, -1.0f, 100.0f);
    device->SetWorldMatrix(Matrix4x4f::identity);

    static FastPropertyName s_ShadowMapTextureName;
    if (s_ShadowMapTextureName.index < 0)
        s_ShadowMapTextureName.Init("_ShadowMapTexture");
    // Goes in before SetPass, and a null shadowMap becomes instance ID 0.
    material->SetTexture(s_ShadowMapTextureName.index, shadowMap != nullptr ? shadowMap->GetInstanceID() : 0);
    light.commandBuffers.ExecuteAtEvent(2, ~0u, passContext, nullptr);

    const BuildSettings* build = GetBuildSettings();
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without build or quality settings the filtering falls back to hard.
    const bool soft = build != nullptr && quality != nullptr &&
                      ScreenSpaceSoftShadowFiltering(build->GetHasShadows(), build->GetHasSoftShadows(), shadowType,
                                                     quality->GetCurrent().shadows,
                                                     quality->GetCurrent().shadowDistance, GetGraphicsCaps());
    const bool inverse = ScreenSpaceShadowsNeedInverseProjection(camera.IsImplicitProjection(),
                                                                 camera.GetProjectionMatrix());
    Shader* shader = material->GetShader();
    const ShaderLab::ParsedShader* form = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    const int pass = ChooseScreenSpaceShadowPass(form != nullptr ? form->GetActiveSubShader() : nullptr, soft, inverse);
    material->SetPass(pass, passContext, form != nullptr ? form->activeSubShader : 0);

    // The far plane's corners in view space, z forward.
    const float far = camera.GetProjectionFar();
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vector3f rays[4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f world = camera.ViewportToWorldPoint(Vector3f(corners[i][0], corners[i][1], far));
        const Vector3f view = worldToCamera.MultiplyPoint3(world);
        // Camera space looks down -z, so z is negated: (2, 1, -100) becomes (2, 1, 100).
        rays[i] = Vector3f(view.x, view.y, -view.z);
    }
    device->ImmediateBegin(GfxPrimitiveType(kPrimitiveQuads));
    for (int i = 0; i < 4; ++i)
    {
        // The corner's ray travels as the second texture coordinate, so interpolation gives each
        // pixel the far-plane point behind it.
        device->ImmediateTexCoord(0, corners[i][0], corners[i][1], 0.0f);
        device->ImmediateTexCoord(1, rays[i].x, rays[i].y, rays[i].z);
        device->ImmediateVertex(corners[i][0], corners[i][1], 0.1f);
    }
    device->ImmediateEnd();

    buffers->ReleaseTempBuffer(shadowMap);
    // Done before event 3, so the command buffers run there see the lighting keywords.
    SetScreenSpaceLightingKeywords(passContext.keywords, shadowType, shadowProjection);
    light.commandBuffers.ExecuteAtEvent(3, ~0u, passContext, nullptr);
    return mask;
}

void CleanupScreenSpaceShadowMaterial()
{
    s_ScreenSpaceShadowMaterial = nullptr;
}
