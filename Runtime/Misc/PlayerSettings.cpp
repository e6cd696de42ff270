#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Utilities/Math/ColorUtility.h"

DOROD_IMPLEMENT_OBJECT(PlayerSettings)

namespace
{
int QueryActiveColorSpace()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetActiveColorSpace() : kUninitializedColorSpace;
}
} // namespace

PlayerSettings::PlayerSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_ActiveColorSpace(kGammaColorSpace)
{
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_ActiveColorSpace < kGammaColorSpace)
        m_ActiveColorSpace = kGammaColorSpace;
    else if (m_ActiveColorSpace > kLinearColorSpace)
        m_ActiveColorSpace = kLinearColorSpace;
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return static_cast<PlayerSettings*>(GetGameManager(kPlayerSettingsManager));
}

void PlayerSettings::InitializeClass()
{
    // The colour services sit below the object model and cannot reach the
    // manager table themselves.
    SetActiveColorSpaceQuery(&QueryActiveColorSpace);
}

void PlayerSettings::PostInitializeClass()
{
}

void PlayerSettings::CleanupClass()
{
    SetActiveColorSpaceQuery(nullptr);
}

void RegisterClass_PlayerSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<PlayerSettings>(129, "PlayerSettings", "");
    desc.initializeClass = &PlayerSettings::InitializeClass;
    desc.postInitializeClass = &PlayerSettings::PostInitializeClass;
    desc.cleanupClass = &PlayerSettings::CleanupClass;
    RegisterEngineClass(desc);
}
