// What a render loop sets up for one render node just before drawing it: the
// node's lightmaps and shadow mask as built-in textures of the graphics
// device with their shader keywords, the lightmap decode values, whether the
// node takes light-probe data, and, for replacement-shader passes, which
// sub-shader of the replacement draws the node. Also the two shader-pass
// tests that depend on the current quality level.
//
// Main thread (the device's built-in values and the pass context are not
// shared with jobs).
#pragma once

#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

struct RenderNode;
typedef RenderNode BaseRendererNode;
class Material;

// The built-in keywords switched here, by their fixed index in the keyword
// registry.
enum RenderNodeLightingKeyword
{
    kKeywordLightmapOn = 11,
    kKeywordDirLightmapCombined = 12,
    kKeywordDynamicLightmapOn = 13,
    kKeywordLightmapShadowMixing = 14,
    kKeywordShadowsShadowMask = 15,
};

// The built-in textures bound here, by their built-in texture id, and the
// built-in vector of the shadow-mask channel.
enum RenderNodeLightingBuiltin
{
    kBuiltinTextureWhite = 0,
    kBuiltinTextureLightmap = 10,
    kBuiltinTextureLightmapInd = 11,
    kBuiltinTextureShadowMask = 12,
    kBuiltinTextureDynamicLightmap = 13,
    kBuiltinTextureDynamicDirectionality = 14,
    kBuiltinVectorOcclusionMaskSelector = 45,
};

// Lightmap index values at or above this mean "no lightmap" (0xFFFE, 0xFFFF).
constexpr uint16_t kLightmapIndexFirstNone = 0xFFFE;
inline bool IsLightmapIndexNone(uint16_t index)
{
    return index >= kLightmapIndexFirstNone;
}

// One lightmap of the scene: its colour, directional and shadow-mask
// textures (0 for none).
struct LightmapEntry
{
    uint32_t color = 0;
    uint32_t directional = 0;
    uint32_t shadowMask = 0;
};

// The scene's lightmaps as drawing reads them. The lists are owned by whoever
// built the view (the lighting data a culling result holds); an index at or
// past a list's count reads as an all-zero entry.
struct LightmapRenderData
{
    int32_t lightmapMode = 0;
    // 1 for directional lightmaps.
    int32_t directional = 0;
    const LightmapEntry* baked = nullptr;
    uint32_t bakedCount = 0;
    const LightmapEntry* realtime = nullptr;
    uint32_t realtimeCount = 0;

    LightmapEntry GetBaked(uint16_t index) const
    {
        return baked != nullptr && index < bakedCount ? baked[index] : LightmapEntry();
    }
    LightmapEntry GetRealtime(uint16_t index) const
    {
        return realtime != nullptr && index < realtimeCount ? realtime[index] : LightmapEntry();
    }
};

// What the shadow-mask set-up reads of the light being drawn.
struct ShadowMaskLight
{
    // -1 for none, else 0 to 3.
    int32_t shadowMaskChannel = -1;
    // The light's shadows come from the shadow mask.
    bool usesShadowMask = false;
    // The light's lightmap shadow-mixing test.
    bool lightmapShadowMixing = false;
};

// Binds the node's lightmaps (both indices as the node carries them) as the
// device's built-in textures and switches "LIGHTMAP_ON",
// "DIRLIGHTMAP_COMBINED" and "DYNAMICLIGHTMAP_ON" in state. Without a device
// only the keywords change.
void SetupLightmapTextures(const LightmapRenderData& lightmaps, uint16_t lightmapIndex, uint16_t dynamicLightmapIndex,
                           ShaderPassContext& state);
// The shadow-mask channel selector and the "SHADOWS_SHADOWMASK" and
// "LIGHTMAP_SHADOW_MIXING" keywords for the light.
void SetupShadowMaskKeywords(bool shadowMixing, const ShadowMaskLight& light, ShaderPassContext& state);
// Binds the node's shadow-mask texture, or the built-in white texture, as
// "dorod_ShadowMask" and switches "SHADOWS_SHADOWMASK".
void SetupShadowMaskTexture(bool useShadowMask, const LightmapRenderData& lightmaps, uint16_t lightmapIndex,
                            uint16_t dynamicLightmapIndex, ShaderPassContext& state);
// SetupShadowMaskKeywords, then SetupShadowMaskTexture with the light's
// shadow-mask flag.
void SetupShadowMask(bool shadowMixing, const ShadowMaskLight& light, const LightmapRenderData& lightmaps,
                     uint16_t lightmapIndex, uint16_t dynamicLightmapIndex, ShaderPassContext& state);
// "dorod_Lightmap_HDR" and "dorod_DynamicLightmap_HDR" in state's sheet.
void SetLightmapDecodeValues(const Vector4f& baked, const Vector4f& realtime, ShaderPassContext& state);

// Whether the node is drawn with light-probe data: its light-probe usage is
// on and per-pixel probes are wanted, or it takes probes from its hint
// (flag bit 13) and that is wanted; never with a lightmap.
bool RendererUsesLightProbes(const BaseRendererNode& node, bool perPixelProbes, bool probesFromHint);
inline bool IsNodeLitByProbes(const BaseRendererNode& node, bool perPixelProbes, bool probesFromHint)
{
    return RendererUsesLightProbes(node, perPixelProbes, probesFromHint);
}

// The current quality level's "softVegetation"; false without quality
// settings.
bool GetSoftVegetationEnabled();
// False when pass passIndex of the active sub-shader of the material's shader
// needs soft vegetation and the quality level has it off; true otherwise
// (also when the material has no shader or no such pass).
bool IsShaderPassAllowedByQuality(int passIndex, const Material& material);

// A replacement-shader pass: the shader and the tag whose value picks the
// sub-shader (0 for none).
struct ShaderReplacement
{
    const ShaderLab::ParsedShader* shader = nullptr;
    ShaderTagID tagName = kInvalidShaderTagID;
};

// The sub-shader that draws a node whose shader is nodeShader in a pass with
// replacement: without a replacement shader the node shader's active one;
// otherwise the replacement sub-shader chosen by the material's value of the
// tag (its sorted tag table; null or absent: the node shader's value). -1
// when none fits: the node is not drawn in that pass.
int FindReplacementSubShader(const ShaderLab::ParsedShader* nodeShader, const ShaderReplacement& replacement,
                             const ShaderLab::TagMap* materialTags);
int SelectReplacementSubShader(const ShaderLab::ParsedShader* nodeShader,
                               const ShaderLab::ParsedShader* replacementShader, ShaderTagID tagName,
                               ShaderTagID tagValue);
