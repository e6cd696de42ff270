#include "Runtime/Camera/QualitySettings.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(QualitySettings)

QualitySettings::QualitySettings(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void QualitySettings::InitializeClass()
{
}

void QualitySettings::CleanupClass()
{
}

void RegisterClass_QualitySettings()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<QualitySettings>(47, "QualitySettings", "");
    desc.initializeClass = &QualitySettings::InitializeClass;
    desc.cleanupClass = &QualitySettings::CleanupClass;
    RegisterEngineClass(desc);
}
