/*
 * Keeps float and bool properties in four parallel arrays that share one index, and serves
 * animation curves from them. Register appends a row; GenerateBinding turns a name into its hash,
 * BindValue turns the hash into a row index kept in the curve, and GetFloatValue and SetFloatValue
 * use that index to call the registered function. No method removes or moves a row, so an index
 * stays valid as long as the binding lives.
 */
#include "Runtime/BaseClasses/GenericPropertyBinding.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Utilities/Crc32.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <new>

namespace
{
TypeRecord MakeValueTypeRecord(const char* name, int32_t size)
{
    TypeRecord record;
    record.className = name;
    record.size = size;
    return record;
}

const TypeRecord s_FloatValueType = MakeValueTypeRecord("float", 4);
const TypeRecord s_BoolValueType = MakeValueTypeRecord("bool", 1);
} // namespace

const TypeRecord* GetFloatValueType()
{
    return &s_FloatValueType;
}

const TypeRecord* GetBoolValueType()
{
    return &s_BoolValueType;
}

GenericPropertyBinding* GenericPropertyBinding::Create()
{
    void* memory = MemoryAllocate(sizeof(GenericPropertyBinding), alignof(GenericPropertyBinding), kMemAnimation,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    return new (memory) GenericPropertyBinding();
}

void GenericPropertyBinding::Destroy(GenericPropertyBinding* binding)
{
    if (binding == nullptr)
        return;
    // Placement new has no matching delete expression, so the destructor is run by hand, before
    // the memory goes back under the label Create used.
    binding->~GenericPropertyBinding();
    MemoryFree(binding, kMemAnimation);
}

bool GenericPropertyBinding::Register(const char* name, const TypeRecord* valueType, GetFloatFunction getter,
                                      SetFloatFunction setter)
{
    // valueType is not checked: BindValue answers null for a refusal, so a property registered
    // with a null type would look unknown.
    if (name == nullptr || getter == nullptr || setter == nullptr)
    {
        LogString("GenericPropertyBinding::Register: a property needs a name, a getter and a setter; it is not "
                  "registered.",
                  __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // The animation module keeps property indices in its bound curves, so a
    // property past the table must not get one.
    if (m_Count >= kMaxProperties)
    {
        core::string message = Format("GenericPropertyBinding::Register: the binding already holds %u properties; "
                                      "\"%s\" is not registered.",
                                      kMaxProperties, name);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return false;
    }
    // Only the hash is kept, so name need not outlive this call. A repeated name gets a row of its
    // own, but FindIndex answers the earlier one.
    m_Hashes[m_Count] = ComputeCRC32(name, std::strlen(name));
    m_Getters[m_Count] = getter;
    m_Setters[m_Count] = setter;
    m_ValueTypes[m_Count] = valueType;
    ++m_Count;
    return true;
}

int32_t GenericPropertyBinding::FindIndex(uint32_t hash) const
{
    // Stops at m_Count because unused rows hold hash 0 and null functions; a hash of 0 would
    // otherwise match one of them.
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_Hashes[i] == hash)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool GenericPropertyBinding::IsBoundIndex(const BoundCurve& bound, const char* operation) const
{
    // The limit is the number registered, not the array size: with 14 properties, index 14 is
    // refused although the arrays have a slot there, since its function pointers are null.
    if (bound.propertyIndex >= 0 && static_cast<uint32_t>(bound.propertyIndex) < m_Count && bound.targetObject != nullptr)
        return true;
    core::string message = Format("GenericPropertyBinding::%s: the curve is not bound to a property of this binding "
                                  "(property index %i of %u%s).",
                                  operation, bound.propertyIndex, m_Count,
                                  bound.targetObject == nullptr ? ", no target" : "");
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
    return false;
}

float GenericPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    if (!IsBoundIndex(bound, "GetFloatValue"))
        return 0.0f;
    return m_Getters[bound.propertyIndex](bound.targetObject, bound);
}

void GenericPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (!IsBoundIndex(bound, "SetFloatValue"))
        return;
    // Bool properties come through here too: value is passed on as a float, and interpreting it is
    // left to the setter.
    m_Setters[bound.propertyIndex](bound.targetObject, value);
}

void GenericPropertyBinding::SetPPtrValue(const BoundCurve&, InstanceID) const {}

InstanceID GenericPropertyBinding::GetPPtrValue(const BoundCurve&) const
{
    return kInstanceIDNone;
}

bool GenericPropertyBinding::GenerateBinding(const core::string& attribute, bool pptrCurve, GenericBinding& binding) const
{
    const uint32_t hash = ComputeCRC32(attribute.c_str(), attribute.size());
    if (pptrCurve)
        return false;
    if (FindIndex(hash) < 0)
        return false;
    binding.attribute = hash;
    return true;
}

const TypeRecord* GenericPropertyBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    const int32_t index = FindIndex(binding.attribute);
    if (index < 0 || binding.isPPtrCurve)
        return nullptr;
    // targetObject is left to the caller; until it is set, IsBoundIndex refuses the curve.
    bound.propertyIndex = index;
    return m_ValueTypes[index];
}

core::string GenericPropertyBinding::DescribeAttribute(const GenericBinding&) const
{
    return core::string();
}

core::string GenericPropertyBinding::DescribeTarget(const BoundCurve&) const
{
    return core::string();
}
