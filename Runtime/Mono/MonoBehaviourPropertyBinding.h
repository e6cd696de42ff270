// The animation binding of a script component: clips can animate its
// enabled state ("m_Enabled", a float curve; custom binding number 24 of
// MonoBehaviour), so that a clip switches a script on and off. Nothing else
// of a script is bound here.
#pragma once

#include "Runtime/Animation/IAnimationBinding.h"

#include <cstdint>

class MonoBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    static constexpr const char* kEnabled = "m_Enabled";
    static constexpr int32_t kBindingNumber = 24;

    // 1 when the bound behaviour is enabled, else 0 (0 for any other
    // target).
    float GetFloatValue(const BoundCurve& bound) const override;
    // Enables the behaviour for a value outside [-0.001, 0.001], disables it
    // otherwise. Main thread.
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    // Object-reference curves are not served.
    void SetPPtrValue(const BoundCurve& bound, InstanceID value) const override;
    InstanceID GetPPtrValue(const BoundCurve& bound) const override;
    // True for exactly "m_Enabled" on a float curve (the binding is left as
    // the caller prepared it); false otherwise.
    bool GenerateBinding(const core::string& attribute, bool pptrCurve, GenericBinding& binding) const override;
    // The bool value type.
    const TypeRecord* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    // The empty text, both.
    core::string DescribeAttribute(const GenericBinding& binding) const override;
    core::string DescribeTarget(const BoundCurve& bound) const override;
};

// The class initialisation's share: with the animation module present, the
// binding is made and registered; the class clean-up frees it. Main thread.
void RegisterMonoBehaviourPropertyBinding();
void CleanupMonoBehaviourPropertyBinding();
// The registered binding, or null.
const MonoBehaviourPropertyBinding* GetMonoBehaviourPropertyBinding();
