#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/TransferFunctions.h"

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

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_UpdateMode = kUpdateNormal;
    m_ApplyRootMotion = false;
    m_HasTransformHierarchy = true;
}

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_CullingMode, "m_CullingMode");
        // Records before version 3 kept a flag for the fixed-step update.
        bool readOldMode = false;
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            if (transfer.IsVersionAtMost(2))
            {
                bool animatePhysics = false;
                transfer.Transfer(animatePhysics, "m_AnimatePhysics");
                m_UpdateMode = animatePhysics ? kUpdateAnimatePhysics : kUpdateNormal;
                readOldMode = true;
            }
        }
        if (!readOldMode)
            transfer.Transfer(m_UpdateMode, "m_UpdateMode");
        transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kDontAnimate);
        transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kDontAnimate);
        transfer.Align();
        transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kDontAnimate);
        transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization",
                          kDontAnimate);
        transfer.Align();
    }
}
DOROD_IMPLEMENT_SERIALIZE(Animator)

void RegisterClass_Animator()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<Animator>(95, "Animator", "");
    desc.initializeClass = &Animator::InitializeClass;
    desc.cleanupClass = &Animator::CleanupClass;
    RegisterEngineClass(desc);
}
