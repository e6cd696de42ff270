// The animation binding of ParticleSystem: 306 animatable settings named like
// "EmissionModule.rateOverTime.scalar", identified by the CRC-32 of the name
// read as a signed integer, kept sorted and found by binary search.
#pragma once

#include "Runtime/Animation/IAnimationBinding.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>

class ParticleSystem;
struct ParticleSystemModules;

// The per-module knowledge: which names exist and the field behind each.
class IParticleSystemModulePropertyBindings;

struct ParticlePropertyEntry
{
    int32_t id;
    const IParticleSystemModulePropertyBindings* module;
    const TypeRecord* valueType;
    uint32_t index;
};

class IParticleSystemModulePropertyBindings
{
public:
    virtual ~IParticleSystemModulePropertyBindings() {}
    // Appends the module's entries in its fixed order, indices from 0.
    virtual void Register(dynamic_array<ParticlePropertyEntry>& table) const = 0;
    // The current value (booleans 1 or 0); 0 beyond the module's entries.
    virtual float GetFloatValue(ParticleSystem& system, uint32_t index) const = 0;
    // Completes the system's jobs, then stores value by the field's rule.
    virtual void SetFloatValue(ParticleSystem& system, uint32_t index, float value) const = 0;
};

// The standard CRC-32 of name (zlib's), read as a signed integer.
int32_t ParticlePropertyId(const char* name, size_t length);

class ParticleSystemPropertyBinding final : public IAnimationBinding
{
public:
    ParticleSystemPropertyBinding();
    ~ParticleSystemPropertyBinding() override;

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve& bound, InstanceID value) const override;
    InstanceID GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const core::string& attribute, bool pptrCurve, GenericBinding& binding) const override;
    const TypeRecord* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    core::string DescribeAttribute(const GenericBinding& binding) const override;
    core::string DescribeTarget(const BoundCurve& bound) const override;

    // The entry of id, or null: a binary search over the sorted ids (signed
    // comparison), first narrowed to the ids that share the top eight bits
    // of the signed order, whose steps depend only on that range's length.
    const ParticlePropertyEntry* Find(int32_t id) const
    {
        const uint32_t key = (static_cast<uint32_t>(id) ^ 0x80000000u) >> 24;
        const int32_t* ids = m_Ids.data();
        const int32_t* base = ids + m_BucketStart[key];
        const int32_t* end = ids + m_BucketStart[key + 1];
        size_t n = static_cast<size_t>(end - base);
        if (n == 0)
            return nullptr;
        while (n > 1)
        {
            const size_t half = n / 2;
            base = base[half] < id ? base + half : base;
            n -= half;
        }
        base += *base < id ? 1 : 0; // the first id not below the wanted one
        return base != end && *base == id ? &m_Properties[static_cast<size_t>(base - ids)] : nullptr;
    }
    const dynamic_array<ParticlePropertyEntry>& GetProperties() const { return m_Properties; }

private:
    dynamic_array<ParticlePropertyEntry> m_Properties;
    // The ids of m_Properties in the same order, for the search.
    dynamic_array<int32_t> m_Ids;
    // The first index of each value of the ids' top eight bits (in signed
    // order), and the count at the end.
    uint16_t m_BucketStart[257];
    IParticleSystemModulePropertyBindings* m_Modules[21];
};

// The animation binding kind of particle systems.
constexpr int32_t kParticleSystemBindingKind = 27;

// Created and registered with the animation module when it is present (class
// start-up); released at class clean-up.
void InitializeParticleSystemPropertyBinding();
void CleanupParticleSystemPropertyBinding();
ParticleSystemPropertyBinding* GetParticleSystemPropertyBinding();
