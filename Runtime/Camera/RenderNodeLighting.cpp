/*
 * Turns a renderer's lightmap indices, shadow-mask light and probe settings into shader keywords,
 * device built-in values and pass properties, and decides which passes and replacement sub-shaders
 * may be used. The lightmap and shadow-mask setup writes to two places: keywords go into the
 * caller's ShaderPassContext, while textures and the occlusion mask selector go into the built-in
 * values of the global device. When there is no device the keyword half still runs. The remaining
 * functions are queries that change no render state.
 */
#include "Runtime/Camera/RenderNodeLighting.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Assigns a texture to one of the device's built-in texture values through
// the dimension-checked assignment of texture properties. The built-in
// values are marked changed first, so that the back end uploads them.
void AssignBuiltinTexture(GfxDevice& device, int id, uint32_t texture, int32_t dimension, int32_t extra)
{
    // This is a reference to the device's own record, so the writes below change the live values
    // directly.
    BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
    builtins.dirty = true;
    BuiltinTextureValue& slot = builtins.textures[id];
    // The built-in record is the head of a texture property's value: texture,
    // dimension, expected dimension, extra value, default name.
    ShaderTextureValue value{};
    // Assign works on a ShaderTextureValue, so the slot's words are unpacked into one first. The
    // expected dimension and default name have to be carried over because they belong to the slot
    // and not to the caller's texture.
    value.textureID = TextureID(uint32_t(slot.words[0]));
    value.dimension = slot.words[1];
    value.expectedDimension = slot.words[2];
    value.extra = slot.words[3];
    value.defaultNameId = slot.words[4];
    ShaderTextureValue::Assign(value, TextureID(texture), dimension, extra,
                               int32_t(kBuiltinShaderTextureTag | uint32_t(id)));
    // Only the texture, dimension and extra value are copied back. Words 2 and 4 served as input
    // and stay as the slot had them.
    slot.words[0] = int32_t(value.textureID.m_ID);
    slot.words[1] = value.dimension;
    slot.words[3] = value.extra;
}

void SetKeyword(ShaderPassContext& state, int keyword, bool enabled)
{
    if (enabled)
        state.keywords.Enable(keyword);
    else
        state.keywords.Disable(keyword);
}

// Does nothing without a device. The selector is device-wide state, so it stays in force for later
// draws until another call replaces it.
void SetOcclusionMaskSelector(const Vector4f& selector)
{
    if (GfxDevice* device = GetGfxDevice())
    {
        BuiltinShaderValues& builtins = device->GetBuiltinParamValues();
        builtins.vectors[kBuiltinVectorOcclusionMaskSelector] = selector;
        builtins.dirty = true;
    }
}

uint32_t BuiltinWhiteTexture(GfxDevice& device)
{
    return uint32_t(device.GetBuiltinParamValues().textures[kBuiltinTextureWhite].words[0]);
}

// The name is looked up on the first call and kept in a function static, so later calls cost no
// lookup.
FastPropertyName LightmapDecodeName()
{
    static FastPropertyName name = ShaderLab_Property("dorod_Lightmap_HDR");
    return name;
}

FastPropertyName DynamicLightmapDecodeName()
{
    static FastPropertyName name = ShaderLab_Property("dorod_DynamicLightmap_HDR");
    return name;
}
} // namespace

// Sets the keywords both ways, on or off, so a state reused from another renderer keeps no stale
// lightmap variant. For an index that means "none" only the keyword changes: the texture slot
// keeps whatever was bound before, and the disabled keyword is what tells the shader not to use
// it.
void SetupLightmapTextures(const LightmapRenderData& lightmaps, uint16_t lightmapIndex, uint16_t dynamicLightmapIndex,
                           ShaderPassContext& state)
{
    const bool noStatic = IsLightmapIndexNone(lightmapIndex);
    const bool noRealtime = IsLightmapIndexNone(dynamicLightmapIndex);
    // One lightmap of either sort is enough, but directional must be exactly 1 and the mode must
    // not be 2. With a baked index, directional 1 and mode 0 the keyword is on; the same renderer
    // with mode 2 has it off.
    SetKeyword(state, kKeywordDirLightmapCombined,
               !(noStatic && noRealtime) && lightmaps.directional == 1 && lightmaps.lightmapMode != 2);

    GfxDevice* device = GetGfxDevice();
    if (noStatic)
    {
        state.keywords.Disable(kKeywordLightmapOn);
    }
    else
    {
        state.keywords.Enable(kKeywordLightmapOn);
        const LightmapEntry entry = lightmaps.GetBaked(lightmapIndex);
        if (device != nullptr)
        {
            AssignBuiltinTexture(*device, kBuiltinTextureLightmap, entry.color, kTexDim2D, 0);
            AssignBuiltinTexture(*device, kBuiltinTextureLightmapInd, entry.directional, kTexDim2D, 0);
        }
    }

    if (noRealtime)
    {
        state.keywords.Disable(kKeywordDynamicLightmapOn);
        return;
    }
    state.keywords.Enable(kKeywordDynamicLightmapOn);
    const LightmapEntry entry = lightmaps.GetRealtime(dynamicLightmapIndex);
    if (device != nullptr)
    {
        AssignBuiltinTexture(*device, kBuiltinTextureDynamicLightmap, entry.color, kTexDim2D, 0);
        // Unlike the baked directional texture above, which is bound regardless, the realtime one
        // is bound only when the data is directional.
        if (lightmaps.directional != 0)
            AssignBuiltinTexture(*device, kBuiltinTextureDynamicDirectionality, entry.directional, kTexDim2D, 0);
    }
}

// Chooses the mixing keyword's source by case: the caller's shadowMixing when the light uses a
// shadow mask, otherwise the light's own lightmapShadowMixing.
void SetupShadowMaskKeywords(bool shadowMixing, const ShadowMaskLight& light, ShaderPassContext& state)
{
    if (light.shadowMaskChannel >= 0 && light.shadowMaskChannel <= 3)
    {
        Vector4f selector(0, 0, 0, 0);
        // One component is set per channel: channel 2 gives (0, 0, 1, 0). The range check above
        // keeps the index within the vector.
        selector[light.shadowMaskChannel] = 1.0f;
        SetOcclusionMaskSelector(selector);
    }
    if (light.usesShadowMask)
    {
        state.keywords.Enable(kKeywordShadowsShadowMask);
        SetKeyword(state, kKeywordLightmapShadowMixing, shadowMixing);
        return;
    }
    // Replaces any selector set above, so a light without a shadow mask ends with the first
    // channel selected, whatever its shadowMaskChannel is.
    SetOcclusionMaskSelector(Vector4f(1, 0, 0, 0));
    state.keywords.Disable(kKeywordShadowsShadowMask);
    SetKeyword(state, kKeywordLightmapShadowMixing, light.lightmapShadowMixing);
}

void SetupShadowMaskTexture(bool useShadowMask, const LightmapRenderData& lightmaps, uint16_t lightmapIndex,
                            uint16_t dynamicLightmapIndex, ShaderPassContext& state)
{
    (void)dynamicLightmapIndex;
    // The index is tested first so that GetBaked is not asked for an entry with the "none" value;
    // 0 then stands for no mask.
    const uint32_t texture = IsLightmapIndexNone(lightmapIndex) ? 0u : lightmaps.GetBaked(lightmapIndex).shadowMask;
    SetKeyword(state, kKeywordShadowsShadowMask, useShadowMask);
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // White is bound both when the mask is not wanted and when the lightmap has none, so the slot
    // does not keep the mask of a renderer drawn earlier.
    const uint32_t bound = useShadowMask && texture != 0 ? texture : BuiltinWhiteTexture(*device);
    AssignBuiltinTexture(*device, kBuiltinTextureShadowMask, bound, kTexDim2D, 0);
}

void SetupShadowMask(bool shadowMixing, const ShadowMaskLight& light, const LightmapRenderData& lightmaps,
                     uint16_t lightmapIndex, uint16_t dynamicLightmapIndex, ShaderPassContext& state)
{
    SetupShadowMaskKeywords(shadowMixing, light, state);
    // Both calls write the shadow-mask keyword, and both take it from light.usesShadowMask, so
    // they agree.
    SetupShadowMaskTexture(light.usesShadowMask, lightmaps, lightmapIndex, dynamicLightmapIndex, state);
}

// These values go into the pass context's property sheet and not to the device, so they take
// effect with that context's properties.
void SetLightmapDecodeValues(const Vector4f& baked, const Vector4f& realtime, ShaderPassContext& state)
{
    ShaderPropertySheet& sheet = state.GetProperties();
    const float bakedValues[4] = {baked.x, baked.y, baked.z, baked.w};
    const float realtimeValues[4] = {realtime.x, realtime.y, realtime.z, realtime.w};
    sheet.SetVector(LightmapDecodeName().index, bakedValues);
    sheet.SetVector(DynamicLightmapDecodeName().index, realtimeValues);
}

// Probes must be requested in one of two ways, and the renderer must have neither a baked nor a
// realtime lightmap. For example, a non-zero usage with perPixelProbes true answers true, but
// giving the node a valid lightmapIndex turns the answer to false.
bool RendererUsesLightProbes(const BaseRendererNode& node, bool perPixelProbes, bool probesFromHint)
{
    const uint32_t usage = (node.flags & kRendererLightProbeUsageMask) >> kRendererLightProbeUsageShift;
    const bool wanted =
        (usage != 0 && perPixelProbes) || ((node.flags & kRendererLightProbesFromHint) != 0 && probesFromHint);
    return wanted && IsLightmapIndexNone(node.lightmapIndex) && IsLightmapIndexNone(node.dynamicLightmapIndex);
}

bool GetSoftVegetationEnabled()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr && settings->GetCurrent().softVegetation;
}

// Refuses a pass only when it is found, carries the soft vegetation flag and the quality setting
// is off. A missing shader, no active sub-shader or an index out of range counts as allowed, so
// callers can't take true as proof that the pass exists.
bool IsShaderPassAllowedByQuality(int passIndex, const Material& material)
{
    const Shader* shader = material.GetShader();
    const ShaderLab::ParsedShader* parsed = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    const ShaderLab::SubShader* active = parsed != nullptr ? parsed->GetActiveSubShader() : nullptr;
    if (active == nullptr || passIndex < 0 || passIndex >= active->GetPassCount())
        return true;
    const ShaderLab::Pass* pass = active->GetPass(passIndex);
    const bool needsSoftVegetation = pass != nullptr && (pass->passFlags & ShaderLab::kPassFlagSoftVegetation) != 0;
    return !needsSoftVegetation || GetSoftVegetationEnabled();
}

int FindReplacementSubShader(const ShaderLab::ParsedShader* nodeShader, const ShaderReplacement& replacement,
                             const ShaderLab::TagMap* materialTags)
{
    if (replacement.shader == nullptr)
        return nodeShader != nullptr ? nodeShader->activeSubShader : -1;
    // A tag on the material takes precedence. Without one the invalid id is passed on, which makes
    // the selection fall back to the tag of the node shader's active sub-shader.
    const ShaderTagID value =
        materialTags != nullptr ? ShaderLab::FindTag(*materialTags, replacement.tagName) : kInvalidShaderTagID;
    return SelectReplacementSubShader(nodeShader, replacement.shader, replacement.tagName, value);
}

// Returns a sub-shader index, or -1 when nothing matches. The index refers to the replacement
// shader if there is one, else to the node's own shader, so it must be used with the right one.
int SelectReplacementSubShader(const ShaderLab::ParsedShader* nodeShader,
                               const ShaderLab::ParsedShader* replacementShader, ShaderTagID tagName,
                               ShaderTagID tagValue)
{
    if (replacementShader == nullptr)
        return nodeShader != nullptr ? nodeShader->activeSubShader : -1;
    // With no tag to match by, the replacement's first sub-shader is taken for any node.
    if (tagName <= 0)
        return 0;
    if (tagValue <= 0)
    {
        const ShaderLab::SubShader* active = nodeShader != nullptr ? nodeShader->GetActiveSubShader() : nullptr;
        tagValue = active != nullptr ? ShaderLab::FindTag(active->tags, tagName) : kInvalidShaderTagID;
        if (tagValue <= 0)
            return -1;
    }
    // The first match wins, so sub-shader order matters. If the wanted value is 5 and sub-shaders
    // 0, 1 and 2 hold 3, 5 and 5 for the tag, the answer is 1.
    for (int i = 0; i < replacementShader->GetSubShaderCount(); ++i)
    {
        const ShaderLab::TagMap& tags = replacementShader->GetSubShader(i).tags;
        const ShaderLab::TagMap::const_iterator found = tags.find(tagName);
        if (found != tags.end() && found->second == tagValue)
            return i;
    }
    return -1;
}
