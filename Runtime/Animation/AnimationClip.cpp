#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"

DOROD_IMPLEMENT_OBJECT(AnimationClip)

AnimationClip::AnimationClip(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void AnimationClip::InitializeClass()
{
}

void AnimationClip::CleanupClass()
{
}

void RegisterClass_AnimationClip()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AnimationClip>(74, "AnimationClip", "");
    desc.initializeClass = &AnimationClip::InitializeClass;
    desc.cleanupClass = &AnimationClip::CleanupClass;
    RegisterEngineClass(desc);
}
