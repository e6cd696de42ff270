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

    // The entry of id, or null.
    const ParticlePropertyEntry* Find(int32_t id) const;
    const dynamic_array<ParticlePropertyEntry>& GetProperties() const { return m_Properties; }

private:
    dynamic_array<ParticlePropertyEntry> m_Properties;
    IParticleSystemModulePropertyBindings* m_Modules[21];
};

// The animation binding kind of particle systems.
constexpr int32_t kParticleSystemBindingKind = 27;

// Created and registered with the animation module when it is present (class
// start-up); released at class clean-up.
void InitializeParticleSystemPropertyBinding();
void CleanupParticleSystemPropertyBinding();
ParticleSystemPropertyBinding* GetParticleSystemPropertyBinding();
