#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimatorControllerPlayable.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/FieldRename.h"

DOROD_IMPLEMENT_OBJECT(Animator)

Animator::Animator(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void Animator::InitializeClass()
{
    // Older avatar constants named their skeleton and its pose without the
    // "Avatar" prefix.
    RegisterFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    RegisterStateMachineBehaviourMessages();
}

void Animator::CleanupClass()
{
}

void Animator::AddToManager()
{
}

void Animator::RemoveFromManager()
{
}

void RegisterClass_Animator()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Animator>(95, "Animator", "");
    desc.initializeClass = &Animator::InitializeClass;
    desc.cleanupClass = &Animator::CleanupClass;
    RegisterEngineClass(desc);
}
