#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_ABSTRACT_OBJECT(RuntimeAnimatorController)

RuntimeAnimatorController::RuntimeAnimatorController(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void RuntimeAnimatorController::CleanupClass()
{
}

void RegisterClass_RuntimeAnimatorController()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<RuntimeAnimatorController>(93, "RuntimeAnimatorController", "", true);
    desc.cleanupClass = &RuntimeAnimatorController::CleanupClass;
    RegisterEngineClass(desc);
}
