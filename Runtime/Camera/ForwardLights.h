// What the light manager gives the forward render loops: each
// object's ObjectLightsBlock (its main light, additional per-pixel lights,
// vertex lights and ambient spherical harmonics), the per-camera cache of the
// frame's shadow maps, and the render settings' fog and ambient values as the
// device's built-in vectors. The culled lights come from the lighting
// subsystem's light culling (LightCulling.h). Main thread, except that render
// jobs read the blocks and lists they are handed.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/NodeLightLists.h"
#include "Runtime/Camera/RenderNodeLighting.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/SphericalHarmonicsL2.h"
#include "Runtime/Utilities/Math/IntegerVectors.h"
#include "Runtime/Utilities/Math/Vector2f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class GfxDevice;
class GlobalShaderState;
struct ShaderKeywordSet;
class RenderTexture;
struct Plane;
struct MinMaxAABB;
struct LightVertexParams;

// Spherical harmonics with every coefficient 0.
inline SphericalHarmonicsL2 ZeroSphericalHarmonics()
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    return sh;
}

// ---- per-object light blocks

// One object's lights for the forward passes, followed in the lights buffer
// by its light pointers (additional per-pixel lights, then vertex lights)
// and one occlusion factor per light.
struct ObjectLightsBlock
{
    float sh[SphericalHarmonicsL2::kFloatCount];
    const CulledLight* mainLight;
    float mainLightFactor;
    int32_t pixelLightCount;
    int32_t vertexLightCount;
    // The weight of the last automatic per-pixel light and of the last
    // vertex light (1: no blend).
    float pixelBlend;
    float vertexBlend;

    int32_t GetLightCount() const { return pixelLightCount + vertexLightCount; }
    const CulledLight* const* GetLights() const { return reinterpret_cast<const CulledLight* const*>(this + 1); }
    const float* GetOcclusionFactors() const { return reinterpret_cast<const float*>(GetLights() + GetLightCount()); }
    // The whole block with its trailing arrays, 8-byte aligned.
    size_t GetSize() const;
};

enum ObjectLightsFlags : uint32_t
{
    // Lights that would go to the vertex lights or the harmonics are dropped
    // (lightmapped objects).
    kObjectLightsNoVertexLights = 1u << 0,
    kObjectLightsVertexLit = 1u << 1,
    // The harmonics start at zero and take the object's probe harmonics; the
    // occlusion factors come from the probes.
    kObjectLightsProbeLit = 1u << 2,
    kObjectLightsNoPixelLights = 1u << 3,
    kObjectLightsMainLightAndSHOnly = 1u << 4
};

// What the render loop gives the assignment besides the node's ranking: the
// flags, the additional per-pixel lights allowed, the ambient harmonics of
// the probe context, and at a probe-lit node its probe harmonics and, per
// culled light, the baked probe occlusion there (from the node's own probe
// sample, or from its fixed probe when the node takes its probe from its
// hint); null arrays answer 1.
struct ObjectLightsSettings
{
    uint32_t flags = 0;
    int32_t maximumPixelLights = 0;
    SphericalHarmonicsL2 ambient = ZeroSphericalHarmonics();
    const SphericalHarmonicsL2* probeHarmonics = nullptr;
    const float* probeOcclusion = nullptr;
};

// One ranked light of a node: its index in the camera's culled lights and
// its importance there (the per-object light lists' entry).
using LightImportance = NodeLightEntry;

// Appends the node's block to buffer (growing it) and returns its offset.
// importances are the node's lights ranked most important first; with
// skipOffScreen (outside vertex-lit mode) off-screen lights are left out.
// Entries naming no culled light are ignored.
uint32_t AssignObjectLights(dynamic_array<uint8_t>& buffer, const LightImportance* importances, uint32_t count,
                            const CulledLightList& lights, const RenderNode& node, bool skipOffScreen,
                            const ObjectLightsSettings& settings, float occlusionBias);
// The main light's and every listed light's occlusion factor: at a node that
// takes its probe from its hint, the occlusion there; otherwise the probe
// occlusion plus bias, clamped to 0..1; 1 for lights without a probe
// occlusion index (and for the main light there).
void ComputeLightOcclusionFactors(ObjectLightsBlock& block, int32_t lightCount, const CulledLightList& lights,
                                  const RenderNode& node, const ObjectLightsSettings& settings, float occlusionBias);
// The block at offset of buffer (null when it does not fit).
const ObjectLightsBlock* GetObjectLightsBlock(const dynamic_array<uint8_t>& buffer, uint32_t offset);
// Same main light and factor, same counts, lights and factors equal within
// 1e-6, same blends.
bool ObjectLightsBlocksEqual(const ObjectLightsBlock& a, const ObjectLightsBlock& b);

// ---- shadow maps of the frame

// The shadow data of a light: its shadow texture (with the device id and
// size the receivers sample it by), the world-to-shadow matrix of each
// cascade, the cascade splits (split i spans distance i to i + 1) and split
// spheres (centre and squared radius).
struct CachedShadowMap
{
    RenderTexture* texture = nullptr;
    uint32_t textureID = 0;
    int32_t width = 0;
    int32_t height = 0;
    Matrix4x4f worldToShadow[4];
    float splitDistances[5] = {0, 0, 0, 0, 0};
    Vector4f splitSpheres[4] = {};
    int32_t cascadeCount = 1;
};

// One per camera, created with it and emptied when each of its renders ends:
// the shadow data each shadowed light got in this render, by light id
// (ascending), so that later passes for the same light reuse the map. The
// textures are temporary render textures of the render buffer manager.
class ShadowMapCache
{
public:
    ShadowMapCache() : m_Entries(kMemRenderer) {}
    ShadowMapCache(const ShadowMapCache&) = delete;
    ShadowMapCache& operator=(const ShadowMapCache&) = delete;
    const CachedShadowMap* Find(InstanceID light) const;
    // Copies data in under light; a light already present keeps its first
    // record (the copy is dropped and false returned).
    bool Insert(InstanceID light, const CachedShadowMap& data);
    // Returns every entry's texture (in light order, null ones skipped) to
    // the render buffer manager once, then empties the cache.
    void Clear();
    // Empties the cache without releasing any texture.
    void Destroy() { m_Entries.clear(); }
    size_t GetCount() const { return m_Entries.size(); }

private:
    struct Entry
    {
        InstanceID light;
        CachedShadowMap data;
    };
    dynamic_array<Entry> m_Entries;
};

// The per-camera cache a render loop context points at.
struct ShadowMapTable : ShadowMapCache
{
};

// ---- shadow maps and shadow keywords

class RenderLoopContext;

// What the light manager does for shadowed lights: schedule a light's
// shadow-map job for the bounds of its receivers, run it into the light's
// shadow data, release it, and collect a directional light's shadows into
// the screen-space mask ("Screenspace ShadowMap"; a collection that gives a
// mask has handed the light's map back to the render buffer manager). Unset
// entries answer as absent: no job, no map, no mask.
struct ShadowMapServices
{
    void* (*scheduleShadowJob)(const CulledLight& light, const MinMaxAABB& receivers,
                               RenderLoopContext& context) = nullptr;
    bool (*renderShadowMapJob)(void* job, const CulledLight& light, CachedShadowMap& out) = nullptr;
    void (*releaseShadowJob)(void* job) = nullptr;
    bool (*renderScreenSpaceShadowMask)(const CulledLight& light, const CachedShadowMap& shadows,
                                        RenderLoopContext& context, CachedShadowMap& mask) = nullptr;
};
// Copies services (null: none). Main thread.
void SetShadowMapServices(const ShadowMapServices* services);
const ShadowMapServices& GetShadowMapServices();
// The light's shadow job for receivers; null for empty bounds or without a
// scheduler.
void* ScheduleShadowJob(const CulledLight& light, const MinMaxAABB& receivers, RenderLoopContext& context);

// The built-in keyword indices of shadows.
enum ShadowKeywords
{
    kKeywordShadowsDepth = 5,
    kKeywordShadowsScreen = 6,
    kKeywordShadowsCube = 7,
    kKeywordShadowsSoft = 8,
    kKeywordShadowsSplitSpheres = 9,
    kKeywordShadowsSingleCascade = 10
};
// "SHADOWS_SOFT" exactly for shadow type 2 with soft shadows allowed,
// "SHADOWS_SPLIT_SPHERES" for a shadowed directional light with projection
// 1, and one of "SHADOWS_SCREEN" (screenSpace), "SHADOWS_CUBE" (point light)
// or "SHADOWS_DEPTH"; "SHADOWS_SINGLE_CASCADE" is left as it is.
void SetShadowKeywords(ShaderKeywordSet& keywords, int lightType, int shadowType, int shadowProjection,
                       bool screenSpace, bool softAllowed);
// The six shadow keywords off.
void ClearShadowKeywords(ShaderKeywordSet& keywords);
// Soft shadows: the build has shadows and soft shadows, the device does not
// force hard shadows, the quality level's shadows value is above 1 and its
// shadow distance above 0.
bool SoftShadowsAllowed(bool hasShadows, bool hasSoftShadows, int qualityShadows, float shadowDistance);
// The lighting shaders' shadow data: (1 - strength, far / shadow distance,
// then the fade's scale and offset over the last fifth before fadeEnd); for
// fadeEnd not above 0, (1 - strength, +infinity, 0, 1).
Vector4f CalculateLightShadowData(float farClip, float strength, float shadowDistance, float fadeEnd);
// (fade centre, 1 for a sphere fade else 0) with the shadow distance and the
// fade end (the sphere's radius for a sphere fade, else the shadow
// distance), from the view's shadow culling record.
struct ShadowFadeCenterAndType
{
    Vector4f centerAndType = Vector4f(0, 0, 0, 0);
    float shadowDistance = 0.0f;
    float fadeEnd = 0.0f;
};
struct ShadowCullData;
ShadowFadeCenterAndType GetShadowFadeCenterAndType(const ShadowCullData& cullData);

// ---- fog and ambient

// The render settings' fog and ambient values (sRGB colours as authored).
// Without a scene's render settings the defaults below hold.
struct RenderSettingsLighting
{
    bool fog = false;
    int32_t fogMode = 3; // 1 linear, 2 exponential, 3 exponential squared; 0 off
    ColorRGBAf fogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    float linearFogStart = 0.0f;
    float linearFogEnd = 300.0f;
    float fogDensity = 0.01f;
    ColorRGBAf ambientSky = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    ColorRGBAf ambientEquator = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    ColorRGBAf ambientGround = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    ColorRGBAf subtractiveShadowColor = ColorRGBAf(0.42f, 0.478f, 0.627f, 1.0f);
    ColorRGBAf indirectSpecularColor = ColorRGBAf(0, 0, 0, 1);
    // 0 skybox, 1 trilight, 3 flat, 4 custom.
    int32_t ambientMode = 0;
    float ambientIntensity = 1.0f;
    bool hasSkyboxMaterial = false;
    // The spot cookie of lights without their own (a texture).
    InstanceID spotCookie = kInstanceIDNone;
    // The baked ambient probe (linear).
    SphericalHarmonicsL2 ambientProbe = ZeroSphericalHarmonics();
    // The ambient probe that rendering uses (ComputeRenderingAmbientProbe of
    // the values above), rebuilt by every apply of the render settings.
    SphericalHarmonicsL2 renderingAmbientProbe = ZeroSphericalHarmonics();
};
// Where the values live: the scene's render settings install a store that
// answers their own record (null while no scene's render settings are
// current). Without a store, or while it answers null, the defaults hold
// and changes are not kept.
typedef RenderSettingsLighting* RenderSettingsLightingStore();
void SetRenderSettingsLightingStore(RenderSettingsLightingStore* store);
RenderSettingsLighting GetRenderSettingsLighting();
// The current render settings' record to change, or null.
RenderSettingsLighting* GetRenderSettingsLightingWritable();
// How scripts change the fog: the current render settings' setters, which
// store the value and apply the fog at once. The render settings' class
// installs them with the store (null entries uninstall); without them, or
// while no scene's render settings are current, a change is not kept.
struct RenderSettingsFogSetters
{
    void (*setFogColor)(const ColorRGBAf& color) = nullptr;
    void (*setFogDensity)(float density) = nullptr;
};
void SetRenderSettingsFogSetters(const RenderSettingsFogSetters& setters);
const RenderSettingsFogSetters& GetRenderSettingsFogSetters();

// Writes "dorod_FogStart", "dorod_FogEnd", "dorod_FogDensity",
// "dorod_FogParams" and "dorod_FogColor" (linearised in linear space).
void ApplyFogValues(GfxDevice& device, const RenderSettingsLighting& values, bool linearColorSpace);
// Writes "glstate_lightmodel_ambient", "dorod_AmbientSky",
// "dorod_AmbientEquator", "dorod_AmbientGround", "dorod_IndirectSpecColor"
// and "dorod_ShadowColor".
void UploadAmbientValues(GfxDevice& device, const RenderSettingsLighting& values, bool linearColorSpace);
// Both, with the current values and colour space (the forward loop's set-up
// before it draws).
void SetupFogAndAmbient(GfxDevice& device);
// The ambient probe rendering uses: the baked probe (scaled by the
// linearised intensity) in skybox mode with a skybox material, the baked
// probe as it is in custom mode; otherwise the equator colour as ambient with
// the sky above and the ground below as directional lights (the colours
// linearised; flat mode and skybox mode without a skybox take the sky colour
// for all three).
SphericalHarmonicsL2 ComputeRenderingAmbientProbe(const RenderSettingsLighting& values);

// Folds one light into an object's harmonics with weight: a directional
// light from where it shines with its final colour; any other from its
// position seen from the bounds' centre (no direction when they meet), its
// colour times 1 / (25 / r^2 x max(d^2, e^2) + 1) with r its range, d its
// distance and e the bounds' extents, and times r^2 / e^2 when the bounds
// reach past the range.
void AddLightToObjectSH(const AABB& bounds, const SharedLightData& light, SphericalHarmonicsL2& sh, float weight);

// ---- light probes and lightmaps of the scene

// What the loops read of the scene's lightmaps and light probes: the
// lightmaps' render data with its decode vectors and the probe arrays (the
// sampling record, which the renderers' node fill reads too).
struct SceneLightingData
{
    LightmapRenderData lightmaps;
    Vector4f bakedDecode = Vector4f(1, 1, 0, 0);
    Vector4f realtimeDecode = Vector4f(1, 1, 0, 0);
    LightProbeData probes;
    // The lightmap settings' "m_UseShadowmask" (set in new settings).
    bool useShadowmask = true;
};
// Installed by the lightmap settings (with their light probes); unfilled
// (or answering false), no lightmaps and no probes. Main thread: the source
// resolves the scene's objects.
typedef bool SceneLightingDataSource(SceneLightingData& out);
void SetSceneLightingDataSource(SceneLightingDataSource* source);
SceneLightingData GetSceneLightingData();

// ---- light values of the forward passes

// The scale and offset that take a distance to the shadow fade, 0 at the
// fade start (fadeEnd less a fifth of the shadow distance) and 1 at fadeEnd;
// (0, 1) when fadeEnd is not above 0.
Vector2f ComputeLightFadeScaleOffset(float shadowDistance, float fadeEnd);
// An object's shadowmask fade: 1 near the camera, falling to 0 over the last
// fifth of the shadow distance from the camera to centre.
float ComputeShadowmaskFade(const Vector3f& camera, const Vector3f& centre, float shadowDistance);

// The built-in ids of the light values these routines write.
enum ForwardLightBuiltins
{
    kShaderVecWorldSpaceLightPos0 = 34,
    kShaderVecForwardLightColor0 = 35,
    kShaderMatWorldToLight = 15,
    // X, Y, Z and attenuation follow.
    kShaderVecForward4LightPosX0 = 78,
    kShaderVecVertexLightParams = 32
};
// The light-type keywords of the pass keyword set.
enum ForwardLightKeywords
{
    kLightKeywordSpot = 0,
    kLightKeywordDirectional = 1,
    kLightKeywordDirectionalCookie = 2,
    kLightKeywordPoint = 3,
    kLightKeywordPointCookie = 4,
    kLightKeywordVertexLightOn = 20
};

// The colour the light passes take: the final colour, brought back to gamma
// space in gamma colour space.
ColorRGBAf GetVertexLightColor(const SharedLightData& light);
// Clears the five light-type keywords, then sets the one of light's type
// (the cookie form with a cookie); none for an area light.
void SetLightTypeKeywords(const SharedLightData& light, ShaderKeywordSet& keywords);
// The matrix the light's attenuation and cookie are sampled through; false
// (out untouched) for a directional light without cookie and area lights.
bool ComputeWorldToLightMatrix(const SharedLightData& light, Matrix4x4f& out);
// What a light's passes sample where the light has no cookie of its own: the
// render settings' spot cookie (spot lights) and the built-in attenuation
// texture (point lights), both 2D. An invalid id is not bound.
struct ForwardLightTextures
{
    TextureID spotCookie;
    TextureID attenuation;
};
// "_LightColor0" = the light's vertex-light colour times scale, and
// "_LightTexture0" of a light's pass: a spot light's cookie, else the spot
// cookie; a directional light's cookie only; a point light's cookie, else
// the attenuation texture; nothing for an area light. Deferred light passes
// and the screen-space shadow collection call it with the type keywords.
void SetupLightColorAndTexture(const SharedLightData& light, const ForwardLightTextures& textures, float scale,
                               GfxDevice& device, GlobalShaderState& context);
// One light of a forward additional pass: "_WorldSpaceLightPos0" =
// (position, 1), or (-forward, 0) for a directional light;
// "dorod_WorldToLight", the type keywords, then the colour (times fade) and
// texture.
void SetupForwardAddLight(const CulledLight& light, float fade, const ForwardLightTextures& textures,
                          GfxDevice& device, GlobalShaderState& context);
// The lights of a forward base pass from block. The four vertex lights
// ("dorod_4LightPosX0", "dorod_4LightPosY0", "dorod_4LightPosZ0",
// "dorod_4LightAtten0", "dorod_LightColor0".."3") with "VERTEXLIGHT_ON";
// without vertex lights the keyword is cleared and those values are left as
// they are. The first vertex light takes 1 - the pixel blend (when it is not
// 1), the last one the vertex blend, each times its occlusion factor. Then
// the main light: "_WorldSpaceLightPos0" = (-forward, 0),
// "dorod_WorldToLight", the type keywords, "_LightColor0" scaled by the main
// light factor and "_LightTexture0"; without a main light colour and
// position become 0 and the type keywords are cleared.
void SetupForwardBaseLights(const ObjectLightsBlock& block, const ForwardLightTextures& textures, GfxDevice& device,
                            GlobalShaderState& context);
// The vertex-lit path's lights: the block's first eight lights in view space
// ("dorod_LightColor", "dorod_LightPosition", "dorod_SpotDirection",
// "dorod_LightAtten" 0..7 and "dorod_VertexLightParams"), each colour times
// its fade; "SPOT" when one is a spot light, else "POINT" when one is not
// directional.
void SetupVertexLitLights(const ObjectLightsBlock& block, GfxDevice& device, GlobalShaderState& context);
// Uploads count (at most eight) vertex-light records as the vertex-lit
// path's view-space lights: directional lights by their (negated) forward
// axis, the others by position; spot lights (spot angle above 0) with their
// direction and (cos(A / 2), 1 / (cos(A / 4) - cos(A / 2)), quadratic
// attenuation, range^2); unused slots colour 0 and position (0, 0, 1, 0).
void UploadVertexLights(int count, const LightVertexParams* lights, GfxDevice& device, GlobalShaderState& context);
// No light: colour and position 0 and the type keywords cleared.
void ClearLightProperties(GfxDevice& device, GlobalShaderState& context);
// The forward loop's light service for one light: the base pass's main
// light (as SetupForwardBaseLights sets it) for "FORWARDBASE", the additional
// light for "FORWARDADD", cleared values for the others.
void SetForwardPassLight(const CulledLight* light, float fade, int kind, const ForwardLightTextures& textures,
                         GfxDevice& device, GlobalShaderState& context);

// Limits drawing to the light's screen rectangle over viewport (a fraction
// of it in each axis), offset by the viewport's origin when asked.
RectInt ComputeLightScissorRect(const CulledLight& light, const RectInt& viewport, bool addViewportOrigin);
void SetLightScissorRect(const CulledLight& light, const RectInt& viewport, bool addViewportOrigin,
                         GfxDevice& device);
// Scissoring to rectangle when on, else scissoring off.
void EnableLightScissor(bool on, const RectInt& rectangle, GfxDevice& device);
// Puts back the scissor state read before the light passes: the rectangle
// when scissoring was on, else scissoring off.
void RestoreScissorRect(GfxDevice& device, bool wasEnabled, const RectInt& previous);
