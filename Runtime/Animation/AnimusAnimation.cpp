#include "Runtime/Animation/AnimusAnimation.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
AnimusAnimation* g_AnimusAnimation = nullptr;

void AnimusAnimationReserved()
{
}
} // namespace

void AnimusAnimation::RegisterBinding(const TypeRecord& type, int32_t customBindingType, IAnimationBinding* binding)
{
    if (animation::GenericAnimationBindingCache* cache = animation::GetGenericAnimationBindingCache())
        cache->RegisterBinding(type, customBindingType, binding);
}

bool AnimusAnimation::GetSkeletonBoneIndices(Object& object, const uint32_t* boneHashes, uint32_t count,
                                             int16_t* indices)
{
    Animator* animator = ObjectCast<Animator>(&object);
    if (animator == nullptr || animator->GetHasTransformHierarchy())
        return false;
    Avatar* avatar = animator->GetAvatarReference().Get();
    const animus::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    const animus::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr)
        return false;
    if (count == 0)
        return true;
    bool found = true;
    for (uint32_t i = 0; i < count && found; ++i)
    {
        int32_t node = -1;
        if (!skeleton->m_ID.IsNull())
            for (uint32_t k = 0; k < skeleton->m_NodeCount && k < 0x8000u; ++k)
                if (skeleton->m_ID[k] == boneHashes[i])
                {
                    node = int32_t(k);
                    break;
                }
        indices[i] = int16_t(node);
        found = node != -1;
    }
    if (!found)
        LogString(Format("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is "
                         "generated in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.",
                         avatar->GetName())
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError, avatar->GetInstanceID());
    return found;
}

void AnimusAnimation::Create()
{
    if (g_AnimusAnimation != nullptr)
        return;
    animation::CreateGenericAnimationBindingCache();
    g_AnimusAnimation = new AnimusAnimation();
    SetIAnimation(g_AnimusAnimation);
}

void AnimusAnimation::Destroy()
{
    if (g_AnimusAnimation == nullptr)
        return;
    SetIAnimation(nullptr);
    delete g_AnimusAnimation;
    g_AnimusAnimation = nullptr;
    animation::DestroyGenericAnimationBindingCache();
}

void RegisterAnimationModule(ModuleLifecycleCallbacks& callbacks)
{
    callbacks.initialize.Register(&AnimusAnimation::Create);
    callbacks.reserved.Register(&AnimusAnimationReserved);
    callbacks.cleanup.Register(&AnimusAnimation::Destroy);
}
