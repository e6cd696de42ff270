/*
 * Lets animation clips read and write a script's enabled state as a float. One instance, shared
 * through s_Binding, is built and handed to the animation module by the register function and
 * destroyed by the clean-up function. The value methods hold no state: they work on the target of
 * the curve they are given and treat a target that is no MonoBehaviour as disabled or as nothing
 * to set.
 */
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/IAnimation.h"
#include "Runtime/BaseClasses/GenericPropertyBinding.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/Log.h"

#include <new>

namespace
{
MonoBehaviourPropertyBinding* s_Binding = nullptr;
const float kEnabledThreshold = 0.001f;
} // namespace

float MonoBehaviourPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    const MonoBehaviour* target = ObjectCast<MonoBehaviour>(bound.targetObject);
    return target != nullptr && target->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    MonoBehaviour* target = ObjectCast<MonoBehaviour>(bound.targetObject);
    if (target == nullptr)
        return;
    // The band is symmetric, so -1 enables just as 1 does, while 0 and 0.001 itself disable. A NaN
    // fails both comparisons and disables too.
    target->SetEnabled(value > kEnabledThreshold || value < -kEnabledThreshold);
}

void MonoBehaviourPropertyBinding::SetPPtrValue(const BoundCurve&, InstanceID) const
{
}

InstanceID MonoBehaviourPropertyBinding::GetPPtrValue(const BoundCurve&) const
{
    return kInstanceIDNone;
}

bool MonoBehaviourPropertyBinding::GenerateBinding(const core::string& attribute, bool pptrCurve,
                                                   GenericBinding&) const
{
    return !pptrCurve && attribute == kEnabled;
}

const TypeRecord* MonoBehaviourPropertyBinding::BindValue(Object&, const GenericBinding&, BoundCurve&) const
{
    return GetBoolValueType();
}

core::string MonoBehaviourPropertyBinding::DescribeAttribute(const GenericBinding&) const
{
    return core::string();
}

core::string MonoBehaviourPropertyBinding::DescribeTarget(const BoundCurve&) const
{
    return core::string();
}

void RegisterMonoBehaviourPropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    // A second call finds s_Binding set and returns, so one instance at most exists at a time.
    if (animation == nullptr || s_Binding != nullptr)
        return;
    void* memory = MemoryAllocate(sizeof(MonoBehaviourPropertyBinding), alignof(MonoBehaviourPropertyBinding),
                                  kMemAnimation, 0, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        LogString("MonoBehaviour: no memory for the animation binding of the enabled state.", __FILE__, __LINE__,
                  kLogModeError);
        return;
    }
    s_Binding = new (memory) MonoBehaviourPropertyBinding();
    animation->RegisterBinding(*TypeOf<MonoBehaviour>(), MonoBehaviourPropertyBinding::kBindingNumber, s_Binding);
}

void CleanupMonoBehaviourPropertyBinding()
{
    if (s_Binding == nullptr)
        return;
    // The object was built by placement new in a block from MemoryAllocate, so its destructor is
    // run by hand and the block is freed under the label it was taken with.
    s_Binding->~MonoBehaviourPropertyBinding();
    MemoryFree(s_Binding, kMemAnimation);
    s_Binding = nullptr;
}

const MonoBehaviourPropertyBinding* GetMonoBehaviourPropertyBinding()
{
    return s_Binding;
}
