// GraphicsSettings (ClassID 30): the project-wide graphics configuration,
// loaded with the global game managers (table entry 6): the shaders of the
// built-in rendering features and whether each is on, shaders to include and
// variant collections to preload, the default sprite material, the render
// pipeline asset, transparency sorting, three per-tier records, tier keyword
// sets per shader platform, and two light-intensity options. Its class
// set-up creates and destroys the render manager.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class Material;
class MonoBehaviour;
class Shader;
class ShaderVariantCollection;

struct BuiltinShaderSettings
{
    // 0 disables the feature; any other mode makes it use m_Shader.
    int32_t m_Mode = 1;
    PPtr<Shader> m_Shader;

    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Makes or updates the feature's material in slot for m_Shader when its
    // active sub-shader has at least minimumPasses passes; otherwise logs
    // "This custom render path shader needs to have at least %i passes." and
    // leaves the slot. Callers check m_Mode first. Main thread.
    void CreateMaterialIfNeeded(PPtr<Material>& slot, int minimumPasses) const;
};

enum BuiltinShaderKind
{
    kBuiltinShaderDeferred = 0,
    kBuiltinShaderDeferredReflections = 1,
    kBuiltinShaderLegacyDeferred = 2,
    kBuiltinShaderScreenSpaceShadows = 3,
    kBuiltinShaderDepthNormals = 4,
    kBuiltinShaderMotionVectors = 5,
    kBuiltinShaderLightHalo = 6,
    kBuiltinShaderLensFlare = 7,
    kBuiltinShaderKindCount = 8
};

struct TierGraphicsSettings
{
    int32_t renderingPath = 0;
    int32_t hdrMode = 0;
    // A percentage.
    int32_t realtimeGICPUUsage = 0;
    bool useCascadedShadowMaps = false;
    bool prefer32BitShadowMaps = false;
    bool enableLPPV = false;
    bool useHDR = false;

    static const char* GetTypeString() { return "TierGraphicsSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A 32-bit keyword set stored as "fixed_bitset": an array of words. A stored
// word count other than 1 leaves the set unchanged.
struct ShaderDefinesBitset
{
    uint32_t bits = 0;
};

struct PlatformShaderDefines
{
    int32_t shaderPlatform = 0;
    ShaderDefinesBitset definesTier[3];

    static const char* GetTypeString() { return "PlatformShaderDefines"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The active sub-shader's pass count, answered by the shaders subsystem once
// it installs the function; unfilled, every shader counts as having none.
typedef int ShaderPassCountFunction(const Shader& shader);
void SetBuiltinShaderPassCountFunction(ShaderPassCountFunction* function);
// Every loaded light recomputes its derived data; installed by the lights.
typedef void ApplyLightIntensityOptionsFunction();
void SetApplyLightIntensityOptionsFunction(ApplyLightIntensityOptionsFunction* function);

class GraphicsSettings : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(GraphicsSettings, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(GraphicsSettings)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    GraphicsSettings(MemLabel label, ObjectCreationMode mode);

    // Class callbacks: creating and destroying the render manager. Run by
    // the type registry at engine start-up and shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;

    // Kind outside 0..7: the deferred settings.
    const BuiltinShaderSettings& GetBuiltinShaderSettings(int kind) const;
    BuiltinShaderSettings& GetBuiltinShaderSettingsWritable(int kind);
    // The feature's material when its mode is not 0 (made or updated on
    // demand), else null. Main thread.
    Material* GetBuiltinShaderMaterial(int kind, int minimumPasses);

    // The record of the device's current tier (clamped to 0..2).
    const TierGraphicsSettings& GetTierSettings() const;
    TierGraphicsSettings& GetTierSettingsWritable(int tier) { return m_TierSettings[tier < 0 ? 0 : tier > 2 ? 2 : tier]; }

    // The default sprite material: 0 with noDefault, else the sprite
    // material (no render pipeline provides one yet).
    PPtr<Material> GetDefault2DMaterial(bool noDefault) const;
    PPtr<Material> GetSpritesDefaultMaterial() const { return m_SpritesDefaultMaterial; }
    void SetSpritesDefaultMaterial(PPtr<Material> material) { m_SpritesDefaultMaterial = material; }
    PPtr<MonoBehaviour> GetCustomRenderPipeline() const { return m_CustomRenderPipeline; }
    void SetCustomRenderPipeline(PPtr<MonoBehaviour> pipeline) { m_CustomRenderPipeline = pipeline; }
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }

    // Copies the entry of shaderPlatform into the current defines; nothing
    // when none matches.
    void SelectShaderDefinesForDevice(int32_t shaderPlatform);
    const PlatformShaderDefines& GetCurrentShaderDefines() const { return m_CurrentShaderDefines; }
    dynamic_array<PlatformShaderDefines>& GetShaderDefinesPerShaderCompiler() { return m_ShaderDefinesPerShaderCompiler; }
    // Warms up every preloaded collection that resolves.
    void WarmupPreloadedShaders();
    dynamic_array<PPtr<Shader>>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }
    dynamic_array<PPtr<ShaderVariantCollection>>& GetPreloadedShaders() { return m_PreloadedShaders; }

    bool GetLightsUseLinearIntensity() const { return m_LightsUseLinearIntensity; }
    bool GetLightsUseColorTemperature() const { return m_LightsUseColorTemperature; }
    void SetLightsUseLinearIntensity(bool value);
    void SetLightsUseColorTemperature(bool value);
    void ApplyLightIntensityOptions();

private:
    BuiltinShaderSettings m_Builtin[kBuiltinShaderKindCount];
    PPtr<Material> m_BuiltinMaterials[kBuiltinShaderKindCount];
    dynamic_array<PPtr<Shader>> m_AlwaysIncludedShaders;
    dynamic_array<PPtr<ShaderVariantCollection>> m_PreloadedShaders;
    PPtr<Material> m_SpritesDefaultMaterial;
    PPtr<MonoBehaviour> m_CustomRenderPipeline;
    TierGraphicsSettings m_TierSettings[3];
    dynamic_array<PlatformShaderDefines> m_ShaderDefinesPerShaderCompiler;
    PlatformShaderDefines m_CurrentShaderDefines;
    int32_t m_TransparencySortMode;
    Vector3f m_TransparencySortAxis;
    bool m_LightsUseLinearIntensity;
    bool m_LightsUseColorTemperature;
};

// Entry 6 of the game-manager table, or null before the global managers
// are loaded. Main thread.
inline GraphicsSettings* GetGraphicsSettings()
{
    return static_cast<GraphicsSettings*>(GetGameManager(kGraphicsSettingsManager));
}
