// RenderSettings (ClassID 104): the scene's fog, ambient lighting, skybox,
// halo, flare and default-reflection settings. The scene that is current
// holds the game-manager entry 25; its fog and ambient values are what the
// render loops read (through the lighting store the class installs) and
// what scripts change. A scene without render settings draws with the
// defaults below: fog off, the default ambient colours, no skybox, no sun.
#pragma once

#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/ForwardLights.h"

class Material;
class Texture;
class Light;

// Where the render settings find the built-in spot cookie "Soft.psd": its
// instance ID, without loading it (0 when the resource table has none). The
// built-in resources install it; unfilled, no spot cookie. Main thread.
struct BuiltinSpotCookieSource
{
    InstanceID (*id)() = nullptr;
};
void SetBuiltinSpotCookieSource(const BuiltinSpotCookieSource* source);

class RenderSettings : public LevelGameManager
{
    DOROD_DECLARE_OBJECT(RenderSettings, LevelGameManager)
    DOROD_DECLARE_SERIALIZE(RenderSettings)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    RenderSettings(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread. Initialisation installs the lighting
    // store that answers the current scene's values, the fog setters
    // scripts reach them through, and the lightmap settings' scene-lighting
    // source.
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    void Reset() override;
    // Fog density and halo strength 0 to 1, the reflection resolution the
    // nearest power of two (ties up) within 16 to 2048, the linear fog end
    // at least 0.01 beyond its start, reflection bounces 1 to 5; a fog mode
    // outside 0 to 3 becomes 3 and NaN values their defaults.
    void CheckConsistency() override;
    // Applies the settings when loaded (mode 0) as the current scene's.
    void AwakeAfterLoad(int awakeMode) override;

    // Pushes every setting to the shaders: neutral light-pass globals, the
    // rendering ambient probe, fog values and keywords, the halo texture,
    // the lights' halos and flares and the indirect specular colour.
    void Apply();
    // Apply of the current scene's settings, if any (the active-scene
    // change callback).
    static void ApplyActive();
    // The ambient values into the device's built-in vectors.
    void UploadAmbient() const;
    // The ambient probe rendering takes (linear), rebuilt by every Apply.
    const SphericalHarmonicsL2& GetRenderingAmbientProbe() const { return m_RenderingAmbientProbe; }
    // kind 0: every listed light's halo and flare; 1 halos only; 2 flares
    // only.
    void RefreshLightHalosAndFlares(int kind);

    bool GetUseFog() const { return m_Lighting.fog; }
    void SetUseFog(bool fog);

    // The fog and ambient record the loops read (its skybox flag follows
    // the skybox material).
    RenderSettingsLighting& GetLighting() { return m_Lighting; }
    const RenderSettingsLighting& GetLighting() const { return m_Lighting; }

    // Store the value; when these are the current scene's settings and a
    // graphics device exists, the device's fog values are updated at once.
    void SetFogColor(const ColorRGBAf& color);
    void SetFogDensity(float density);

    PPtr<Material> GetSkyboxMaterial() const { return m_SkyboxMaterial; }
    void SetSkyboxMaterial(PPtr<Material> material);
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    PPtr<Texture> GetHaloTexture() const { return m_HaloTexture; }
    PPtr<Texture> GetSpotCookie() const { return m_SpotCookie; }
    int32_t GetDefaultReflectionMode() const { return m_DefaultReflectionMode; }
    int32_t GetDefaultReflectionResolution() const { return m_DefaultReflectionResolution; }
    int32_t GetReflectionBounces() const { return m_ReflectionBounces; }
    void SetReflectionBounces(int32_t bounces) { m_ReflectionBounces = bounces; }
    float GetReflectionIntensity() const { return m_ReflectionIntensity; }
    PPtr<Texture> GetCustomReflection() const { return m_CustomReflection; }
    PPtr<Texture> GetGeneratedSkyboxReflection() const { return m_GeneratedSkyboxReflection; }
    // The configured sun when it resolves, else the brightest directional
    // light of the scene light list, else null.
    Light* GetSun() const;
    PPtr<Light> GetSunReference() const { return m_Sun; }

private:
    void ApplyFog() const;
    void UpdateRenderingAmbientProbe();
    void UpdateIndirectSpecularColor();

    RenderSettingsLighting m_Lighting;
    PPtr<Material> m_SkyboxMaterial;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    PPtr<Texture> m_HaloTexture;
    PPtr<Texture> m_SpotCookie;
    int32_t m_DefaultReflectionMode;
    int32_t m_DefaultReflectionResolution;
    int32_t m_ReflectionBounces;
    float m_ReflectionIntensity;
    PPtr<Texture> m_CustomReflection;
    PPtr<Light> m_Sun;
    PPtr<Texture> m_GeneratedSkyboxReflection;
    SphericalHarmonicsL2 m_RenderingAmbientProbe;
};

// The squared-exponential fog amount for density at distance:
// 1 - exp(-(density x distance)²).
float CalcExp2FogAmount(float density, float distance);

// The render settings of the current scene (game-manager entry 25), or null.
// Main thread.
RenderSettings* GetRenderSettings();
