/*
 * Serves one animated float, the z of a rect transform's local position, to the animation module.
 * GenerateBinding turns the attribute path into its hash, BindValue accepts that hash alone, and
 * the float calls then read and write z on the target. The target is cast on each access, so a
 * target of another type reads as 0 and ignores writes.
 */
#include "Runtime/Transform/RectTransformPropertyBinding.h"

#include "Runtime/BaseClasses/GenericPropertyBinding.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Utilities/Crc32.h"

#include <cstring>

uint32_t RectTransformPropertyBinding::GetLocalPositionZHash()
{
    // Computed once, on the first call, over the characters without the terminating zero.
    static const uint32_t hash = ComputeCRC32(kLocalPositionZ, strlen(kLocalPositionZ));
    return hash;
}

float RectTransformPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    const UI::RectTransform* target = ObjectCast<UI::RectTransform>(bound.targetObject);
    return target != nullptr ? target->GetLocalPosition().z : 0.0f;
}

void RectTransformPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    UI::RectTransform* target = ObjectCast<UI::RectTransform>(bound.targetObject);
    if (target == nullptr)
        return;
    Vector3f position = target->GetLocalPosition();
    if (position.z == value)
        return;
    position.z = value;
    target->SetLocalPosition(position);
    // The setter above sends nothing; 0x10 & 0xD is 0, so this awake updates the rectangle with
    // messages and reapplies driven properties.
    target->AwakeAfterLoad(0x10);
}

void RectTransformPropertyBinding::SetPPtrValue(const BoundCurve&, InstanceID) const
{
}

InstanceID RectTransformPropertyBinding::GetPPtrValue(const BoundCurve&) const
{
    return kInstanceIDNone;
}

bool RectTransformPropertyBinding::GenerateBinding(const core::string& attribute, bool pptrCurve,
                                                   GenericBinding& binding) const
{
    if (pptrCurve || attribute != kLocalPositionZ)
        return false;
    binding.attribute = GetLocalPositionZHash();
    return true;
}

const TypeRecord* RectTransformPropertyBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve&) const
{
    return binding.attribute == GetLocalPositionZHash() ? GetFloatValueType() : nullptr;
}

core::string RectTransformPropertyBinding::DescribeAttribute(const GenericBinding& binding) const
{
    return core::string(binding.attribute == GetLocalPositionZHash() ? kLocalPositionZ : "");
}

core::string RectTransformPropertyBinding::DescribeTarget(const BoundCurve&) const
{
    return core::string(kLocalPositionZ);
}
