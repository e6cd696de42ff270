/*
 * Builds, loads, repairs and applies the graphics quality levels. The list comes from the built-in
 * tables or from a transfer, which also converts older stored layouts; the consistency check then
 * clamps the fields it covers. After a load the user default may replace the current index, and
 * the chosen level's texture and LOD values go out through one process-wide set of hooks. Other
 * code reads the remaining fields from the current level when it needs them. Reading that level
 * requires a non-empty list, which the constructor sets up and the consistency check restores.
 */
#include "Runtime/Camera/QualitySettings.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

DOROD_IMPLEMENT_OBJECT(QualitySettings)

namespace
{
// Shared by every QualitySettings object. All four pointers start null, so a level can be applied
// before any subsystem has installed its part.
QualitySettingsApplyHooks s_QualityApplyHooks;

// Indexed by level position. Both the default levels and the upgrade from version 4 and older take
// their names from here, so the order has to match the tables in InitializeDefaults.
const char* const kQualityLevelNames[6] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
// The fields the oldest files keep the six levels in, lowest first.
const char* const kLegacyQualityFields[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};

// The upper bound is applied last and wins if the bounds cross: with an empty list the index
// callers pass 0 and -1 and get -1 back. They must therefore make sure there is a level before
// using the result as an index.
int32_t ClampQualityInt(int32_t value, int32_t low, int32_t high)
{
    return std::min(std::max(value, low), high);
}

// 1, 2 or 4: below 1 is 1, above 4 is 4, 3 is 2.
int32_t ClampOneTwoFour(int32_t value)
{
    if (value < 1)
        return 1;
    if (value > 4)
        return 4;
    return value == 3 ? 2 : value;
}
} // namespace

// Replaces the whole set, so a pointer left null switches that output off. Nothing is applied
// here; new hooks first receive values at the next ApplySettings.
void SetQualitySettingsApplyHooks(const QualitySettingsApplyHooks& hooks)
{
    s_QualityApplyHooks = hooks;
}

// Returns the live set, not a snapshot. A caller that wants to restore the hooks later must copy
// it before installing others.
const QualitySettingsApplyHooks& GetQualitySettingsApplyHooks()
{
    return s_QualityApplyHooks;
}

// The order of the calls is the stored order, so moving a field changes the format. Name-based
// conversion exists only in the tolerant reader.
template<class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kAlignBytesFlag);
    TRANSFER(pixelLightCount);
    TRANSFER(shadows);
    TRANSFER(shadowResolution);
    TRANSFER(shadowProjection);
    TRANSFER(shadowCascades);
    TRANSFER(shadowDistance);
    TRANSFER(shadowNearPlaneOffset);
    TRANSFER(shadowCascade2Split);
    TRANSFER(shadowCascade4Split);
    TRANSFER(shadowmaskMode);
    TRANSFER(blendWeights);
    TRANSFER(textureQuality);
    TRANSFER(anisotropicTextures);
    TRANSFER(antiAliasing);
    TRANSFER(softParticles);
    transfer.Transfer(softVegetation, "softVegetation", kHideInEditorMask);
    TRANSFER(realtimeReflectionProbes);
    TRANSFER(billboardsFaceCameraPosition);
    // Pads after the run of one-byte bools so that the integers that follow start on an aligned
    // offset.
    transfer.Align();
    TRANSFER(vSyncCount);
    // Tested at compile time, so the upgrade is built only for the tolerant reader. It comes after
    // the normal vSyncCount transfer because it has to overwrite that result: a stored true gives
    // 1, and false or an absent field gives 0.
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersionAtMost(1))
        {
            bool syncToVBL = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            vSyncCount = syncToVBL ? 1 : 0;
        }
    }
    TRANSFER(lodBias);
    TRANSFER(maximumLODLevel);
    TRANSFER(particleRaycastBudget);
    TRANSFER(asyncUploadTimeSlice);
    TRANSFER(asyncUploadBufferSize);
    TRANSFER(resolutionScalingFixedDPIFactor);
}

void QualitySetting::Validate()
{
    pixelLightCount = std::max(pixelLightCount, 0);
    shadowDistance = std::max(shadowDistance, 0.0f);
    shadowNearPlaneOffset = std::max(shadowNearPlaneOffset, 0.0f);
    shadows = ClampQualityInt(shadows, 0, 2);
    shadowResolution = ClampQualityInt(shadowResolution, 0, 3);
    shadowProjection = ClampQualityInt(shadowProjection, 0, 1);
    shadowCascades = ClampOneTwoFour(shadowCascades);
    blendWeights = ClampOneTwoFour(blendWeights);
    textureQuality = ClampQualityInt(textureQuality, 0, 10);
    anisotropicTextures = ClampQualityInt(anisotropicTextures, 0, 2);
    vSyncCount = ClampQualityInt(vSyncCount, 0, 2);
    // Rounds down to a supported sample count: 1 and negatives give 0, 3 gives 2, 6 gives 4 and 16
    // gives 8.
    if (antiAliasing < 2)
        antiAliasing = 0;
    else if (antiAliasing < 4)
        antiAliasing = 2;
    else if (antiAliasing < 8)
        antiAliasing = 4;
    else
        antiAliasing = 8;
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends up
    // at 0.01.
    if (!(lodBias > 0.01f))
        lodBias = 0.01f;
    maximumLODLevel = ClampQualityInt(maximumLODLevel, 0, 7);
}

QualitySettings::QualitySettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_QualitySettings(label)
    , m_StrippedMaximumLODLevel(0)
    , m_CurrentQuality(0)
{
    // Readers before the load see the default level.
    m_QualitySettings.push_back(QualitySetting());
}

// Each table below is one field, indexed by level. Fields without a table, such as
// shadowProjection and the cascade splits, keep the member initializers of QualitySetting. Being
// static, it can also fill the scratch lists used for repair and upgrade.
void QualitySettings::InitializeDefaults(dynamic_array<QualitySetting>& levels)
{
    levels.clear();
    for (int i = 0; i < 6; ++i)
    {
        QualitySetting level;
        level.name = core::string(kQualityLevelNames[i]);
        levels.push_back(level);
    }
    const int32_t pixelLights[6] = {0, 0, 1, 2, 3, 4};
    const int32_t shadows[6] = {0, 0, 1, 2, 2, 2};
    const int32_t shadowResolution[6] = {0, 0, 0, 1, 2, 2};
    const int32_t cascades[6] = {1, 1, 1, 2, 2, 4};
    const float distance[6] = {15, 20, 20, 40, 70, 150};
    const int32_t shadowmask[6] = {0, 0, 0, 1, 1, 1};
    const int32_t blendWeights[6] = {1, 2, 2, 2, 4, 4};
    const int32_t textureQuality[6] = {1, 0, 0, 0, 0, 0};
    const int32_t aniso[6] = {0, 0, 1, 1, 2, 2};
    const int32_t antiAliasing[6] = {0, 0, 0, 0, 2, 2};
    const bool softParticles[6] = {false, false, false, false, true, true};
    // One table serves the three features that switch on together from "High" upwards.
    const bool highAndUp[6] = {false, false, false, true, true, true};
    const int32_t vSync[6] = {0, 0, 1, 1, 1, 1};
    const float lodBias[6] = {0.3f, 0.4f, 0.7f, 1.0f, 1.5f, 2.0f};
    const int32_t raycastBudget[6] = {4, 16, 64, 256, 1024, 4096};
    for (int i = 0; i < 6; ++i)
    {
        QualitySetting& level = levels[size_t(i)];
        level.pixelLightCount = pixelLights[i];
        level.shadows = shadows[i];
        level.shadowResolution = shadowResolution[i];
        level.shadowCascades = cascades[i];
        level.shadowDistance = distance[i];
        level.shadowmaskMode = shadowmask[i];
        level.blendWeights = blendWeights[i];
        level.textureQuality = textureQuality[i];
        level.anisotropicTextures = aniso[i];
        level.antiAliasing = antiAliasing[i];
        level.softParticles = softParticles[i];
        level.softVegetation = highAndUp[i];
        level.realtimeReflectionProbes = highAndUp[i];
        level.billboardsFaceCameraPosition = highAndUp[i];
        level.vSyncCount = vSync[i];
        level.lodBias = lodBias[i];
        level.particleRaycastBudget = raycastBudget[i];
    }
}

void QualitySettings::Reset()
{
    Super::Reset();
    InitializeDefaults(m_QualitySettings);
    // The last of the six levels, "Ultra".
    m_CurrentQuality = 5;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_QualitySettings.empty())
    {
        // The defaults are built in a temporary list only to copy out entry 3, "High"; the
        // repaired list has that single level.
        dynamic_array<QualitySetting> defaults(kMemTempAlloc);
        InitializeDefaults(defaults);
        m_QualitySettings.push_back(defaults[3]);
    }
    for (QualitySetting& level : m_QualitySettings)
        level.Validate();
    // Has to follow the refill, since the upper bound is the list size less one. A repaired list
    // of one level turns index 4 into 0.
    m_CurrentQuality = ClampQualityInt(m_CurrentQuality, 0, int32_t(m_QualitySettings.size()) - 1);
}

void QualitySettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (m_QualitySettings.empty())
        CheckConsistency();
    // The loaded index is passed as the fallback for a missing key. Neither source is trusted to
    // fit the list: with six levels 9 becomes 5 and -3 becomes 0.
    const int32_t level = PlayerPrefsGetInt("DorodGraphicsQuality", m_CurrentQuality);
    m_CurrentQuality = ClampQualityInt(level, 0, int32_t(m_QualitySettings.size()) - 1);
    ApplySettings();
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    // Clamped on every read because SetCurrentIndexRaw and the transfer store the index unchecked.
    // The stored index itself is left alone.
    const size_t index = size_t(ClampQualityInt(m_CurrentQuality, 0, int32_t(m_QualitySettings.size()) - 1));
    return m_QualitySettings[index];
}

QualitySetting& QualitySettings::GetCurrentWritable()
{
    // Shares the clamped lookup; the cast is valid because this method is not const, so neither is
    // the object that owns the list.
    return const_cast<QualitySetting&>(GetCurrent());
}

void QualitySettings::ApplySettings()
{
    const QualitySetting& level = GetCurrent();
    const QualitySettingsApplyHooks& hooks = s_QualityApplyHooks;
    if (hooks.setAnisotropicFiltering != nullptr)
        hooks.setAnisotropicFiltering(level.anisotropicTextures);
    if (hooks.setMasterTextureLimit != nullptr)
        hooks.setMasterTextureLimit(level.textureQuality);
    if (hooks.setLODBias != nullptr)
        hooks.setLODBias(level.lodBias);
    // The larger value wins, so a level asking for 1 with a stripped maximum of 2 applies 2. The
    // stored level is not changed.
    if (hooks.setMaximumLODLevel != nullptr)
        hooks.setMaximumLODLevel(std::max(level.maximumLODLevel, m_StrippedMaximumLODLevel));
}

void QualitySettings::SetShadowDistance(float distance)
{
    // Edits the current level in place, so the distance belongs to that level and does not follow
    // a switch to another.
    GetCurrentWritable().shadowDistance = distance < 0 ? 0.0f : distance;
}

void QualitySettings::SetVSyncCount(int32_t count)
{
    QualitySetting& level = GetCurrentWritable();
    if (level.vSyncCount == count)
        return;
    level.vSyncCount = count;
    // Brings the new count into 0 to 2 before the screen request, and checks the other levels on
    // the way.
    CheckConsistency();
    // Without a screen manager the count is only stored. Otherwise the present size, mode and
    // refresh rate are requested again.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution(screen->GetWidth(), screen->GetHeight(), screen->IsFullscreen() ? 1 : 0,
                                  screen->GetCurrentResolution().refreshRate);
}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // After the base class there is nothing to remap, as this class's own fields hold no object
    // references. The else keeps the rest from being instantiated for that transfer.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.SetVersion(5);
        transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
        transfer.Transfer(m_QualitySettings, "m_QualitySettings", kAlignBytesFlag);
        transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            if (transfer.IsVersionAtMost(3))
            {
                // The six levels lived in fields of their own, each read over
                // the default of its position.
                dynamic_array<QualitySetting> legacy(kMemTempAlloc);
                // Filling the defaults first lets a level or field missing from the file keep the
                // value of its position.
                InitializeDefaults(legacy);
                for (int i = 0; i < 6; ++i)
                {
                    transfer.Transfer(legacy[size_t(i)], kLegacyQualityFields[i]);
                    if (transfer.IsVersionAtMost(2))
                        legacy[size_t(i)].shadowProjection = 0;
                }
                m_QualitySettings = legacy;
            }
            // Versions up to 3 pass through here too, after their list was rebuilt. The index is
            // not clamped here; AwakeAfterLoad and CheckConsistency do that.
            if (transfer.IsVersionAtMost(4))
            {
                // Stays 2 when the file has no such field.
                int32_t mobileQuality = 2;
                transfer.Transfer(mobileQuality, "m_DefaultMobileQuality");
                m_CurrentQuality = mobileQuality;
                // Only a list of exactly six is renamed, as the standard names belong to those
                // positions; any other length keeps its stored names.
                if (m_QualitySettings.size() == 6)
                    for (size_t i = 0; i < 6; ++i)
                        m_QualitySettings[i].name = core::string(kQualityLevelNames[i]);
            }
        }
    }
}
DOROD_IMPLEMENT_SERIALIZE(QualitySettings)

void QualitySettings::InitializeClass()
{
}

void QualitySettings::CleanupClass()
{
}

void RegisterClass_QualitySettings()
{
    // The number 47 is the class ID the header gives for this type.
    TypeRegistrationDesc desc = MakeTypeRegistration<QualitySettings>(47, "QualitySettings", "");
    desc.initializeClass = &QualitySettings::InitializeClass;
    desc.cleanupClass = &QualitySettings::CleanupClass;
    RegisterEngineClass(desc);
}

// The data builder sets a description's fields through the JSON reading.
template void QualitySettings::Transfer(JSONObjectReader& transfer);
