/*
 * Holds one scene's fog, ambient, skybox, flare and reflection settings, repairs and upgrades
 * stored values, and pushes the result to the graphics device and the global shader state.
 * Transfer fills the members and the shared m_Lighting record, CheckConsistency brings them into
 * range, and AwakeAfterLoad or a change of the active scene leads to Apply. Engine code reaches
 * the current settings through function pointers that InitializeClass installs and CleanupClass
 * takes out; the ones defined here look the settings up at call time and cope with null. The fog
 * setters push at once, while a new skybox material waits for the next Apply.
 */
#include "Runtime/GI/RenderSettings.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/GI/Enlighten/GIDebugSystemStepper.h"
#include "Runtime/GI/ReflectionProbes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceAliases.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/LightProbeVolumes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/OcclusionData.h"
#include "Runtime/GI/ProjectorNodes.h"
#include "Runtime/GI/SceneLightList.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/GfxDevice/TextureDecodeValues.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>

DOROD_IMPLEMENT_OBJECT(RenderSettings)

namespace
{
// The 27 coefficients of the baked ambient probe, stored as "sh[ 0]" to
// "sh[26]" (indices below 10 padded with a blank).
struct StoredAmbientProbe
{
    // Bound by reference, so a read fills the record's probe in place and a write takes the values
    // straight from it.
    SphericalHarmonicsL2& probe;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Entry i names probe.sh[i], so the order matters. The spelling is part of the stored
        // form: a tolerant read finds fields by name, and a coefficient stored as "sh[3]" is not
        // found under "sh[ 3]" and keeps its earlier value.
        static const char* const kNames[SphericalHarmonicsL2::kFloatCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            transfer.Transfer(probe.sh[i], kNames[i]);
    }
};

RenderSettingsLighting* CurrentSceneLighting()
{
    // Looked up on every call, so the store follows a change of scene. The pointer leads into the
    // settings object and must not outlive it.
    RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? &settings->GetLighting() : nullptr;
}

// Goes through the setter instead of writing to the record, because the setter also runs ApplyFog.
// With no current settings the colour is dropped.
void SetCurrentFogColor(const ColorRGBAf& color)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetFogColor(color);
}

void SetCurrentFogDensity(float density)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetFogDensity(density);
}

float NotNegative(float value, float fallback)
{
    // NaN needs its own test: comparisons with it are false, so std::max(NaN, 0.0f) would hand the
    // NaN back. A value of -2 gives 0, and 3 stays 3.
    return std::isnan(value) ? fallback : std::max(value, 0.0f);
}

// No skybox component exists: every camera that clears to the skybox draws
// the scene's material.
InstanceID SceneSkyboxMaterial(Camera&)
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->GetSkyboxMaterial().GetInstanceID() : kInstanceIDNone;
}

void InstallSceneSkybox(bool install)
{
    // The hooks are read, changed in one slot and written back, so the slots filled by others
    // survive. On removal the slot is cleared only while it still holds this function, which
    // leaves a later replacement in place.
    CameraRenderHooks hooks = GetCameraRenderHooks();
    if (install)
        hooks.getSkyboxMaterial = &SceneSkyboxMaterial;
    else if (hooks.getSkyboxMaterial == &SceneSkyboxMaterial)
        hooks.getSkyboxMaterial = nullptr;
    SetCameraRenderHooks(&hooks);
}
} // namespace

// Presents the wrapper to the transfer functions as a node of type SphericalHarmonicsL2 with the
// named floats as its children. The specialisation has to come before RenderSettings::Transfer,
// whose use of the wrapper would otherwise pick the general template.
template<>
struct SerializeTraits<StoredAmbientProbe>
{
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template<class TransferFunction>
    static void Transfer(StoredAmbientProbe& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

namespace
{
// Empty until SetBuiltinSpotCookieSource fills it; while its function is null, BuiltinSpotCookieID
// answers with no cookie.
BuiltinSpotCookieSource s_SpotCookieSource;

InstanceID BuiltinSpotCookieID()
{
    return s_SpotCookieSource.id != nullptr ? s_SpotCookieSource.id() : kInstanceIDNone;
}
} // namespace

// The struct is copied, so a caller that changes its own must call again. Existing settings keep
// their cookie: the new source is asked at the next Reset, or at an Apply whose cookie does not
// resolve.
void SetBuiltinSpotCookieSource(const BuiltinSpotCookieSource* source)
{
    s_SpotCookieSource = source != nullptr ? *source : BuiltinSpotCookieSource();
}

RenderSettings::RenderSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    // The references Reset leaves alone, and the ambient probe.
    m_SkyboxMaterial = PPtr<Material>();
    m_GeneratedSkyboxReflection = PPtr<Texture>();
    m_Sun = PPtr<Light>();
    // Must precede Reset, which saves the probe it finds and puts it back.
    m_Lighting.ambientProbe.SetZero();
    Reset();
}

void RenderSettings::Reset()
{
    // The skybox material, the generated reflection, the sun and the ambient
    // probe keep their values.
    const SphericalHarmonicsL2 probe = m_Lighting.ambientProbe;
    // The flag belongs to the skybox material, which Reset keeps, so it too is carried across the
    // assignment of a default record.
    const bool hasSkybox = m_Lighting.hasSkyboxMaterial;
    m_Lighting = RenderSettingsLighting();
    m_Lighting.ambientProbe = probe;
    // Refilled from the member, so the two copies agree until the next Apply rebuilds them.
    m_Lighting.renderingAmbientProbe = m_RenderingAmbientProbe;
    m_Lighting.hasSkyboxMaterial = hasSkybox;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_HaloTexture = PPtr<Texture>();
    m_SpotCookie = PPtr<Texture>(BuiltinSpotCookieID());
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_ReflectionIntensity = 1.0f;
    m_CustomReflection = PPtr<Texture>();
}

// The nearest power of two to value (a tie goes up) within 16..2048;
// values of 0 or below give 16.
static int32_t NearestReflectionResolution(int32_t value)
{
    // A negative value would turn into a huge unsigned number in the casts below.
    if (value <= 0)
        return 16;
    // Grows to the smallest power of two not below value. The 64-bit type matters at the top of
    // the range: for 2147483647 the loop ends at 2147483648, which an int32_t cannot hold, and the
    // clamp brings it down before the cast back.
    uint64_t power = 1;
    while (power < uint64_t(value))
        power <<= 1;
    // Compares the distances to the powers on both sides. 96 ends with power 128 and half 64, 32
    // away from each, and the strict < picks 128; 80 is 16 above 64 and 48 below 128, so it gives
    // 64. For 1, half is 0 and the result 1 is raised to 16.
    const uint64_t half = power / 2;
    const uint64_t v = uint64_t(value);
    const uint64_t nearest = (v - half) < (power - v) ? half : power;
    return int32_t(std::clamp<uint64_t>(nearest, 16, 2048));
}

void RenderSettings::CheckConsistency()
{
    // A default record supplies the fallbacks, so they match what Reset assigns. The literals for
    // halo, flare and reflection intensity further down repeat Reset's values and have to change
    // together with them.
    const RenderSettingsLighting defaults;
    if (m_Lighting.fogMode < 0 || m_Lighting.fogMode > 3)
        m_Lighting.fogMode = defaults.fogMode;
    // std::clamp would let NaN through, since both of its comparisons fail, so NaN is sorted out
    // first.
    m_Lighting.fogDensity =
        std::isnan(m_Lighting.fogDensity) ? defaults.fogDensity : std::clamp(m_Lighting.fogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::isnan(m_HaloStrength) ? 0.5f : std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_Lighting.ambientIntensity = NotNegative(m_Lighting.ambientIntensity, defaults.ambientIntensity);
    if (std::isnan(m_Lighting.linearFogStart))
        m_Lighting.linearFogStart = defaults.linearFogStart;
    if (std::isnan(m_Lighting.linearFogEnd))
        m_Lighting.linearFogEnd = defaults.linearFogEnd;
    // Runs after both NaN tests, because a NaN in either bound would make this comparison false.
    // Start 40 with end 10 gives an end of 40.01.
    if (m_Lighting.linearFogEnd < m_Lighting.linearFogStart + 0.01f)
        m_Lighting.linearFogEnd = m_Lighting.linearFogStart + 0.01f;
    m_FlareStrength = NotNegative(m_FlareStrength, 1.0f);
    m_FlareFadeSpeed = NotNegative(m_FlareFadeSpeed, 3.0f);
    m_ReflectionIntensity = NotNegative(m_ReflectionIntensity, 1.0f);
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, int32_t(1), int32_t(5));
    m_DefaultReflectionResolution = NearestReflectionResolution(m_DefaultReflectionResolution);
    m_Lighting.hasSkyboxMaterial = m_SkyboxMaterial.GetInstanceID() != kInstanceIDNone;
}

void RenderSettings::SetUseFog(bool fog)
{
    m_Lighting.fog = fog;
    ApplyFog();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_Lighting.fogColor = color;
    ApplyFog();
}

void RenderSettings::SetFogDensity(float density)
{
    m_Lighting.fogDensity = density;
    ApplyFog();
}

// Pushes the fog to two places that can each be absent: the values to the device and the mode to
// the shader keywords. Settings of another scene return early, so changing them leaves the current
// scene's fog alone.
void RenderSettings::ApplyFog() const
{
    if (GetRenderSettings() != this)
        return;
    if (GfxDevice* device = GetGfxDevicePtr())
        ApplyFogValues(*device, m_Lighting, GetActiveColorSpace() == kLinearColorSpace);
    // Index 0 to 2 belongs to fog mode 1 to 3, hence the mode - 1 below. Being static, the array
    // is filled once, on the first call that gets this far.
    static const int kFogKeywords[3] = {ShaderKeywordMap::Create("FOG_LINEAR"), ShaderKeywordMap::Create("FOG_EXP"),
                                        ShaderKeywordMap::Create("FOG_EXP2")};
    if (GlobalShaderState* state = GetGlobalShaderStatePtr())
    {
        // All three go off first, so at most one is on afterwards, whatever mode was set before.
        for (int keyword : kFogKeywords)
            state->keywords.Disable(keyword);
        // Fog switched off counts as mode 0 and enables nothing. The range test guards the array,
        // since the record can hold an unchecked mode until CheckConsistency runs.
        const int mode = m_Lighting.fog ? m_Lighting.fogMode : 0;
        if (mode >= 1 && mode <= 3)
            state->keywords.Enable(kFogKeywords[mode - 1]);
    }
}

void RenderSettings::UpdateRenderingAmbientProbe()
{
    // Resolves the material, unlike the ID tests elsewhere in the class, so one that is gone
    // counts as no skybox. The flag is set before the record goes to ComputeRenderingAmbientProbe.
    m_Lighting.hasSkyboxMaterial = static_cast<Material*>(m_SkyboxMaterial) != nullptr;
    m_RenderingAmbientProbe = ComputeRenderingAmbientProbe(m_Lighting);
    m_Lighting.renderingAmbientProbe = m_RenderingAmbientProbe;
}

void RenderSettings::UpdateIndirectSpecularColor()
{
    if (static_cast<Material*>(m_SkyboxMaterial) == nullptr)
    {
        m_Lighting.indirectSpecularColor = ColorRGBAf(0, 0, 0, 1);
        return;
    }
    const SphericalHarmonicsL2& probe = m_Lighting.ambientProbe;
    // Takes the first of the nine coefficients of each colour channel, from the baked probe and
    // not the rendering one, and scales it by the reflection intensity: 0.5 at intensity 0.5 gives
    // 0.25. In gamma space the colour is converted afterwards, while the alpha carries the
    // intensity unconverted.
    float c[3] = {probe.sh[0] * m_ReflectionIntensity, probe.sh[9] * m_ReflectionIntensity,
                  probe.sh[18] * m_ReflectionIntensity};
    if (GetActiveColorSpace() == kGammaColorSpace)
        for (float& channel : c)
            channel = ShaderLinearToGamma(channel);
    m_Lighting.indirectSpecularColor = ColorRGBAf(c[0], c[1], c[2], m_ReflectionIntensity);
}

void RenderSettings::RefreshLightHalosAndFlares(int kind)
{
    SceneLightList* list = GetSceneLightList();
    if (list == nullptr)
        return;
    list->ForEach([kind](Light& light) {
        // Written as exclusions: 0 passes both tests, 1 stops before the flare and 2 skips the
        // halo.
        if (kind != 2)
            light.UpdateHalo();
        if (kind != 1)
            light.UpdateFlare();
    });
}

// Does not check that these are the current scene's settings. ApplyActive and AwakeAfterLoad see
// to that before calling; on other settings it would overwrite the shader globals and the default
// reflection but leave the fog, which ApplyFog guards itself.
void RenderSettings::Apply()
{
    if (GlobalShaderState* state = GetGlobalShaderStatePtr())
    {
        ShaderPropertySheet& sheet = state->GetProperties();
        const Texture2D* attenuation = GetBuiltinAttenuationTexture();
        const Texture2D* white = GetBuiltinWhiteTexture();
        // A missing built-in texture leads to an empty TextureID being set, not to a skipped
        // write, so no earlier binding stays in the sheet.
        const TextureID whiteID = white != nullptr ? white->GetTextureID() : TextureID();
        sheet.SetTextureID(ShaderLab_Property("_LightTextureB0").index,
                           attenuation != nullptr ? attenuation->GetTextureID() : TextureID(), kTexDim2D);
        sheet.SetTextureID(GetLightTexture0PropertyName().index, whiteID, kTexDim2D);
        sheet.SetTextureID(ShaderLab_Property("_ShadowMapTexture").index, whiteID, kTexDim2D);
        sheet.SetFloat(ShaderLab_Property("_LightAsQuad").index, 0, 0.0f);
        const float position[4] = {0, 0, 0, 1};
        const float direction[4] = {0, 0, 1, 0};
        const float zero[4] = {0, 0, 0, 0};
        sheet.SetVector(ShaderLab_Property("_LightPos").index, position);
        sheet.SetVector(ShaderLab_Property("_LightDir").index, direction);
        sheet.SetVector(ShaderLab_Property("_LightColor").index, zero);
        sheet.SetVector(ShaderLab_Property("dorod_Lightmap_HDR").index, zero);
        sheet.SetVector(ShaderLab_Property("dorod_DynamicLightmap_HDR").index, zero);
        // The halo falloff: the scene's own texture, else the built-in one.
        const Texture* halo = m_HaloTexture;
        if (halo == nullptr)
            halo = GetBuiltinHaloTexture();
        sheet.SetTextureID(ShaderLab_Property("_HaloFalloff").index,
                           halo != nullptr ? halo->GetTextureID() : TextureID(), kTexDim2D);
    }
    // A cookie that does not resolve (none, or one of an unloaded scene)
    // gives way to the built-in soft disc, or to none without it.
    if (m_SpotCookie.Get() == nullptr)
    {
        // Changes the member itself, so GetSpotCookie and a later save see the replacement, and
        // the ID that failed is not tried again.
        const PPtr<Texture> builtin(BuiltinSpotCookieID());
        m_SpotCookie = builtin.Get() != nullptr ? builtin : PPtr<Texture>();
    }
    // Comes after the fallback, so the record does not keep an ID that failed to resolve.
    m_Lighting.spotCookie = m_SpotCookie.GetInstanceID();
    UpdateRenderingAmbientProbe();
    ApplyFog();
    RefreshLightHalosAndFlares(0);
    // The default reflection: the generated sky reflection, or the custom
    // cube in mode 1.
    if (ReflectionProbes* probes = GetReflectionProbes())
        probes->SetDefaultReflection(m_DefaultReflectionMode == 0 ? m_GeneratedSkyboxReflection.GetInstanceID()
                                                                  : m_CustomReflection.GetInstanceID(),
                                     m_ReflectionIntensity);
    UpdateIndirectSpecularColor();
}

void RenderSettings::ApplyActive()
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->Apply();
}

// Fits ApplyActive to the callback's signature. The two scenes are ignored because the settings
// come from the game-manager entry.
static void RenderSettingsAppliedOnSceneChange(Scene*, Scene*)
{
    RenderSettings::ApplyActive();
}

void RenderSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Settings that are not current yet are left for ApplyActive to push once their scene becomes
    // the active one.
    if (awakeMode == 0 && GetRenderSettings() == this)
        Apply();
}

void RenderSettings::UploadAmbient() const
{
    // Apply does not call this, so changed ambient colours reach the device's vectors only through
    // a separate call.
    if (GfxDevice* device = GetGfxDevicePtr())
        UploadAmbientValues(*device, m_Lighting, GetActiveColorSpace() == kLinearColorSpace);
}

Light* RenderSettings::GetSun() const
{
    // The conversion resolves the reference, so a sun that was destroyed reads as null and the
    // search below takes over. Nothing is cached: the list is searched on each such call.
    if (Light* sun = m_Sun)
        return sun;
    SceneLightList* list = GetSceneLightList();
    return list != nullptr ? list->FindBrightestDirectionalLight() : nullptr;
}

float CalcExp2FogAmount(float density, float distance)
{
    // Density 0.5 at distance 2 gives x = 1 and an amount of 1 - 1/e, about 0.632. Squaring drops
    // the sign, so a distance of -2 gives the same.
    const float x = density * distance;
    return 1.0f - std::exp(-(x * x));
}

void RenderSettings::SetSkyboxMaterial(PPtr<Material> material)
{
    // Stores only: the rendering probe and the indirect specular colour stay as they are until
    // Apply. The flag set here follows the ID alone and can be true for a material that does not
    // resolve.
    m_SkyboxMaterial = material;
    m_Lighting.hasSkyboxMaterial = material.GetInstanceID() != kInstanceIDNone;
}

// One field list serves writing, reading and type-tree generation, so the names and their order
// are the stored form. A renamed field needs a RegisterFieldRename entry or an upgrade step, or
// old files lose the value; a changed meaning needs a higher version with a step for the files
// before it.
template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    RenderSettingsLighting& l = m_Lighting;
    transfer.Transfer(l.fog, "m_Fog");
    // Pads after the single flag, so the colour that follows starts at an aligned position.
    transfer.Align();
    transfer.Transfer(l.fogColor, "m_FogColor");
    transfer.Transfer(l.fogMode, "m_FogMode");
    transfer.Transfer(l.fogDensity, "m_FogDensity");
    transfer.Transfer(l.linearFogStart, "m_LinearFogStart");
    transfer.Transfer(l.linearFogEnd, "m_LinearFogEnd");
    transfer.Transfer(l.ambientSky, "m_AmbientSkyColor");
    transfer.Transfer(l.ambientEquator, "m_AmbientEquatorColor");
    transfer.Transfer(l.ambientGround, "m_AmbientGroundColor");
    transfer.Transfer(l.ambientIntensity, "m_AmbientIntensity");
    transfer.Transfer(l.ambientMode, "m_AmbientMode");
    transfer.Transfer(l.subtractiveShadowColor, "m_SubtractiveShadowColor");
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial");
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection");
    StoredAmbientProbe probe{l.ambientProbe};
    transfer.Transfer(probe, "m_AmbientProbe");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection");
    transfer.Transfer(m_Sun, "m_Sun");
    transfer.Transfer(l.indirectSpecularColor, "m_IndirectSpecularColor");
    // The steps run from oldest to newest and add up: a version 1 file passes through all five,
    // each building on the one before. The fields have already been read above under their present
    // names, so the steps correct values in place.
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersionAtMost(1))
        {
            // Without such a field in the file the sky colour keeps what it had, and that is
            // spread to equator and ground. The rename registered in InitializeClass lets the
            // older name m_Ambient match as well.
            transfer.Transfer(l.ambientSky, "m_AmbientLight");
            l.ambientEquator = l.ambientSky;
            l.ambientGround = l.ambientSky;
            l.ambientMode = 3;
        }
        // Mode 3 takes its colour from the sky entry, while these versions kept it in the equator
        // entry. After the step above the two are equal, so version 1 files do not change here.
        if (transfer.IsVersionAtMost(4) && l.ambientMode == 3)
            l.ambientSky = l.ambientEquator;
        if (transfer.IsVersionAtMost(5))
        {
            if (l.ambientMode != 1 && GetActiveColorSpace() == kLinearColorSpace)
                l.ambientIntensity = ShaderLinearToGamma(l.ambientIntensity);
            m_ReflectionIntensity = ShaderLinearToGamma(m_ReflectionIntensity);
        }
        if (transfer.IsVersionAtMost(6))
        {
            // Uses the intensity after the conversion above, so the two steps must not swap. Alpha
            // is scaled as well: (0.5, 0.25, 0.125, 1) at intensity 2 becomes (1, 0.5, 0.25, 2),
            // and the intensity itself stays 2.
            const float k = l.ambientIntensity;
            for (ColorRGBAf* c : {&l.ambientSky, &l.ambientEquator, &l.ambientGround})
                *c = ColorRGBAf(c->r * k, c->g * k, c->b * k, c->a * k);
        }
        if (transfer.IsVersionAtMost(7))
            transfer.Transfer(l.subtractiveShadowColor, "m_MixedShadowColor");
    }
    // Neither value is stored, so each kind of read derives both from the IDs just read.
    if constexpr (TransferFunction::IsReading())
    {
        l.hasSkyboxMaterial = m_SkyboxMaterial.GetInstanceID() != kInstanceIDNone;
        l.spotCookie = m_SpotCookie.GetInstanceID();
    }
}
DOROD_IMPLEMENT_SERIALIZE(RenderSettings)
// The data builder's reading of a scene's described render settings.
template void RenderSettings::Transfer(JSONObjectReader& transfer);

void RenderSettings::InitializeClass()
{
    // Both renames have to be in place before old files are read, or the former names would find
    // no field.
    RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterFieldRename("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    // Created before the scene-change callback is registered: Apply walks this list and skips the
    // halos and flares without it.
    CreateSceneLightList();
    GlobalCallbacks::Get().activeSceneChanged.Register(&RenderSettingsAppliedOnSceneChange);
    CreateReflectionProbes();
    CreateLightProbeVolumeManager();
    SetRenderSettingsLightingStore(&CurrentSceneLighting);
    RenderSettingsFogSetters fogSetters;
    fogSetters.setFogColor = &SetCurrentFogColor;
    fogSetters.setFogDensity = &SetCurrentFogDensity;
    SetRenderSettingsFogSetters(fogSetters);
    InstallLightmapSettingsSource(true);
    InstallSceneSkybox(true);
    InstallProjectorNodeSource();
    InstallGIDebugViewHook(true);
}

void RenderSettings::PostInitializeClass()
{
    // Runs once the graphics device exists.
    CreateBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    // Hooks and sources go before the reflection probes, the volume manager and the light list are
    // destroyed. The light list, created first, goes last, after the callback that walks it is
    // unregistered.
    InstallGIDebugViewHook(false);
    RemoveProjectorNodeSource();
    SetRenderSettingsLightingStore(nullptr);
    SetRenderSettingsFogSetters(RenderSettingsFogSetters());
    InstallLightmapSettingsSource(false);
    InstallSceneSkybox(false);
    DestroyReflectionProbes();
    DestroyLightProbeVolumeManager();
    GlobalCallbacks::Get().activeSceneChanged.Unregister(&RenderSettingsAppliedOnSceneChange);
    DestroySceneLightList();
}

RenderSettings* GetRenderSettings()
{
    GameManager* manager = GetGameManager(kRenderSettings);
    // The type is tested before the downcast, so an entry holding another kind of manager reads as
    // no settings.
    return manager != nullptr && manager->Is<RenderSettings>() ? static_cast<RenderSettings*>(manager) : nullptr;
}

void RegisterClass_RenderSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<RenderSettings>(104, "RenderSettings", "");
    desc.initializeClass = &RenderSettings::InitializeClass;
    desc.postInitializeClass = &RenderSettings::PostInitializeClass;
    desc.cleanupClass = &RenderSettings::CleanupClass;
    RegisterEngineClass(desc);
}
