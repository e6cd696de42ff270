#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(AnimatorController)

AnimatorController::AnimatorController(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void AnimatorController::InitializeClass()
{
}

void RegisterClass_AnimatorController()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AnimatorController>(91, "AnimatorController", "");
    desc.initializeClass = &AnimatorController::InitializeClass;
    RegisterEngineClass(desc);
}
