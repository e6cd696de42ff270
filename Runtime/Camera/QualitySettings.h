// QualitySettings (ClassID 47): the project's list of graphics quality levels
// and the index of the current one. Loaded with the global game managers
// (table entry 11); rendering, shadows, particles, texture upload and the
// display read the current level's fields. At load the current level comes
// from the user default "DorodGraphicsQuality" and is applied to what lives
// outside this object (texture anisotropy and mip limit, the LOD bias and
// maximum LOD level) through the hooks below.
#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

// One quality level; the field order is the serialization order. A
// default-constructed level has the "Very Low" values.
struct QualitySetting
{
    core::string name = core::string("Very Low");
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 3.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split = Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f);
    int32_t shadowmaskMode = 0;
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    int32_t vSyncCount = 0;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;
    int32_t asyncUploadTimeSlice = 2;
    int32_t asyncUploadBufferSize = 4;
    float resolutionScalingFixedDPIFactor = 1.0f;

    static const char* GetTypeString() { return "QualitySetting"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Clamps every field into its valid range.
    void Validate();
};

// What a quality level applies outside the settings object; each is null
// until its subsystem installs it (textures: anisotropy and mip limit; the
// LOD group manager: bias and maximum level).
struct QualitySettingsApplyHooks
{
    void (*setAnisotropicFiltering)(int32_t mode) = nullptr;
    void (*setMasterTextureLimit)(int32_t limit) = nullptr;
    void (*setLODBias)(float bias) = nullptr;
    void (*setMaximumLODLevel)(int32_t level) = nullptr;
};
// Installs the hooks (copied). Main thread, at start-up.
void SetQualitySettingsApplyHooks(const QualitySettingsApplyHooks& hooks);
const QualitySettingsApplyHooks& GetQualitySettingsApplyHooks();

class QualitySettings : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(QualitySettings, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(QualitySettings)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    QualitySettings(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // The six default levels, current level 5.
    void Reset() override;
    // At least one level ("High"), every level clamped, the current index
    // inside the list.
    void CheckConsistency() override;
    // The current level from "DorodGraphicsQuality" (the loaded one when the
    // key is absent), clamped, then applied.
    void AwakeAfterLoad(int awakeMode) override;

    // Applies the current level's anisotropy, mip limit and LOD values.
    void ApplySettings();

    static void InitializeDefaults(dynamic_array<QualitySetting>& levels);

    const QualitySetting& GetCurrent() const;
    QualitySetting& GetCurrentWritable();
    int GetCurrentIndex() const { return m_CurrentQuality; }
    int GetLevelCount() const { return int(m_QualitySettings.size()); }
    const dynamic_array<QualitySetting>& GetLevels() const { return m_QualitySettings; }
    dynamic_array<QualitySetting>& GetLevelsWritable() { return m_QualitySettings; }
    void SetCurrentIndexRaw(int index) { m_CurrentQuality = index; }
    int32_t GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int32_t level) { m_StrippedMaximumLODLevel = level; }

    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    // Negative values store 0.
    void SetShadowDistance(float distance);
    // Acts only on a change: stores, validates, re-applies the screen's
    // current resolution.
    void SetVSyncCount(int32_t count);
    int32_t GetAntiAliasing() const { return GetCurrent().antiAliasing; }

    // The current quality level's asynchronous-upload settings: the time
    // slice per frame in milliseconds and the ring buffer in megabytes.
    int GetCurrentAsyncUploadTimeSlice() const { return GetCurrent().asyncUploadTimeSlice; }
    int GetCurrentAsyncUploadBufferSize() const { return GetCurrent().asyncUploadBufferSize; }

private:
    dynamic_array<QualitySetting> m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel;
    int32_t m_CurrentQuality;
};

// The quality settings of the game-manager table (entry 11), or null before
// the global game managers are loaded. Main thread.
inline QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetGameManager(kQualitySettingsManager));
}
inline QualitySettings* GetQualitySettings()
{
    return GetQualitySettingsPtr();
}
