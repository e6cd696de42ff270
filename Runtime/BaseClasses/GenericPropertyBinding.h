// A table-driven animation binding: a class that is no animation class makes
// some of its float and bool properties animatable by registering each one,
// by serialized name, with a getter and a setter. The animation module finds
// a property by the CRC-32 of its name, the hash its clips store for
// attribute names. Object-reference curves are not served.
#pragma once

#include "Runtime/Animation/IAnimationBinding.h"

#include <cstdint>

class GenericPropertyBinding : public IAnimationBinding
{
public:
    typedef float (*GetFloatFunction)(Object* target, const BoundCurve& bound);
    typedef void (*SetFloatFunction)(Object* target, float value);

    static constexpr uint32_t kMaxProperties = 16;

    GenericPropertyBinding() = default;

    // A new binding allocated under the "Animation" label, for a class to
    // hand to the animation module and keep for the life of the process;
    // Destroy frees it again (null does nothing). Main thread.
    static GenericPropertyBinding* Create();
    static void Destroy(GenericPropertyBinding* binding);

    // Adds the property name (hashed without its terminating zero) with its
    // value type (GetFloatValueType or GetBoolValueType), getter and setter;
    // its property index is the number of properties registered before it.
    // The table holds kMaxProperties: a registration past that, or one
    // without a name, getter or setter, is refused with an error and answers
    // false. Main thread, at module start.
    bool Register(const char* name, const TypeRecord* valueType, GetFloatFunction getter, SetFloatFunction setter);

    // Calls the getter (setter) at bound's property index with its target.
    // An index that no property has, or a curve without target, is logged as
    // an error and reads 0 (writes nothing). Main thread.
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    // Object-reference curves are not served: nothing is written, 0 is read.
    void SetPPtrValue(const BoundCurve& bound, InstanceID value) const override;
    InstanceID GetPPtrValue(const BoundCurve& bound) const override;
    // True, with the name's hash as the binding's attribute, when attribute
    // is a registered property; false for an object-reference curve or an
    // unknown name (binding is then left as it was).
    bool GenerateBinding(const core::string& attribute, bool pptrCurve, GenericBinding& binding) const override;
    // The value type of the property binding names, storing its index in
    // bound; null for an unknown hash or an object-reference binding.
    const TypeRecord* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    // The interface defaults: empty strings.
    core::string DescribeAttribute(const GenericBinding& binding) const override;
    core::string DescribeTarget(const BoundCurve& bound) const override;

    uint32_t GetPropertyCount() const { return m_Count; }

private:
    // The index of hash (the first registered on equal hashes), or -1.
    int32_t FindIndex(uint32_t hash) const;
    bool IsBoundIndex(const BoundCurve& bound, const char* operation) const;

    uint32_t m_Hashes[kMaxProperties] = {};
    GetFloatFunction m_Getters[kMaxProperties] = {};
    SetFloatFunction m_Setters[kMaxProperties] = {};
    const TypeRecord* m_ValueTypes[kMaxProperties] = {};
    uint32_t m_Count = 0;
};

// The type records a binding answers for its float and bool properties. Any
// thread.
const TypeRecord* GetFloatValueType();
const TypeRecord* GetBoolValueType();
