#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(PlayerSettings)

PlayerSettings::PlayerSettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void PlayerSettings::InitializeClass()
{
}

void PlayerSettings::PostInitializeClass()
{
}

void PlayerSettings::CleanupClass()
{
}

void RegisterClass_PlayerSettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<PlayerSettings>(129, "PlayerSettings", "");
    desc.initializeClass = &PlayerSettings::InitializeClass;
    desc.postInitializeClass = &PlayerSettings::PostInitializeClass;
    desc.cleanupClass = &PlayerSettings::CleanupClass;
    RegisterEngineClass(desc);
}
