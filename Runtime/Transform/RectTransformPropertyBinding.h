// The animation binding of a rect transform's local z: the anchored layout
// owns x and y, so clips animate only "m_LocalPosition.z" through this
// binding (custom binding number 28 of UI::RectTransform).
#pragma once

#include "Runtime/Animation/IAnimationBinding.h"

#include <cstdint>

class RectTransformPropertyBinding final : public IAnimationBinding
{
public:
    // The attribute path served, and its CRC-32 (what clips store).
    static constexpr const char* kLocalPositionZ = "m_LocalPosition.z";
    static uint32_t GetLocalPositionZHash();

    // The local z of the bound rect transform; 0 for any other target.
    float GetFloatValue(const BoundCurve& bound) const override;
    // When the target is a rect transform whose local z differs (exactly):
    // sets it with the quiet setter and re-awakes the rect transform (mode
    // 0x10) so that its rect and listeners follow. Main thread.
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    // Object-reference curves are not served.
    void SetPPtrValue(const BoundCurve& bound, InstanceID value) const override;
    InstanceID GetPPtrValue(const BoundCurve& bound) const override;
    // True, with the hash as the attribute, for "m_LocalPosition.z" on a
    // float curve; false otherwise (binding untouched).
    bool GenerateBinding(const core::string& attribute, bool pptrCurve, GenericBinding& binding) const override;
    // The float value type for the served hash, else null.
    const TypeRecord* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    // "m_LocalPosition.z" for the served hash, else the empty text.
    core::string DescribeAttribute(const GenericBinding& binding) const override;
    // "m_LocalPosition.z".
    core::string DescribeTarget(const BoundCurve& bound) const override;
};
