// Sub-emitters: other systems driven by this system's particles at birth,
// at a collision and at death.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/DynamicArray.h"

class ParticleSystem;
class ParticleSystemParticles;
struct ParticleSystemUpdateContext;
struct ParticleSystemEmissionState;

enum SubEmitterType : int32_t
{
    kSubEmitterBirth = 0,
    kSubEmitterCollision = 1,
    kSubEmitterDeath = 2,
};

enum SubEmitterProperties : int32_t
{
    kSubEmitterInheritColor = 1,
    kSubEmitterInheritSize = 2,
    kSubEmitterInheritRotation = 4,
    kSubEmitterInheritLifetime = 8,
};

struct SubEmitterData
{
    InstanceID emitter = kInstanceIDNone;
    int32_t type = kSubEmitterBirth;
    int32_t properties = 0;

    static const char* GetTypeString() { return "SubEmitterData"; }
    // Version 2; version-1 entries had no lifetime inheritance.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferNamedParticleReference<ParticleSystemReferenceTag>(emitter, "emitter", transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(type, "type");
            transfer.Transfer(properties, "properties");
        }
        if constexpr (TransferFunction::IsSafeBinaryRead())
            if (transfer.IsVersionAtMost(1))
                properties &= ~kSubEmitterInheritLifetime;
    }
};

class SubModule : public ParticleSystemModule
{
public:
    SubModule()
        : subEmitters(kMemParticles)
    {
        Reset();
    }
    void Reset()
    {
        enabled = false;
        subEmitters.clear();
    }

    static const char* GetTypeString() { return "SubModule"; }
    // Version 2; version-1 data names up to two systems per type in fields
    // of their own.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferEnabled(transfer);
        transfer.Transfer(subEmitters, "subEmitters");
        transfer.Align();
        if constexpr (TransferFunction::IsSafeBinaryRead())
            if (transfer.IsVersionAtMost(1))
                UpgradeOldData(transfer);
    }

    // The valid sub-emitters (their systems exist, their game objects are
    // active by their own flag, they are not the owner itself): sorted by
    // type, then by instance ID, each system once per type; at most capacity
    // of them. Empty while the module is disabled. Returns how many were
    // written and gives the birth, collision and death counts. owner may be
    // null. Main thread (systems may be loaded).
    struct Counts
    {
        int32_t birth = 0, collision = 0, death = 0;
    };
    int32_t GetSubEmitters(const ParticleSystem* owner, ParticleSystem** systems, int32_t* properties,
                           int32_t capacity, Counts& counts) const;
    // The number of entries, except 0 for a lone entry that names no
    // system: a bound for temporary arrays.
    int32_t GetSubEmittersCount() const;
    bool InheritsSize() const;

    dynamic_array<SubEmitterData> subEmitters;

private:
    template <class TransferFunction>
    void UpgradeOldData(TransferFunction& transfer)
    {
        static const struct
        {
            const char* name;
            int32_t type;
        } kOldFields[] = {{"subEmitterBirth", kSubEmitterBirth},         {"subEmitterBirth1", kSubEmitterBirth},
                          {"subEmitterCollision", kSubEmitterCollision}, {"subEmitterCollision1", kSubEmitterCollision},
                          {"subEmitterDeath", kSubEmitterDeath},         {"subEmitterDeath1", kSubEmitterDeath}};
        subEmitters.clear();
        for (const auto& field : kOldFields)
        {
            InstanceID id = kInstanceIDNone;
            TransferParticleReference<ParticleSystemReferenceTag>(id, field.name, transfer);
            if (id != kInstanceIDNone)
                subEmitters.push_back(SubEmitterData{id, field.type, 0});
        }
        if (subEmitters.empty())
            subEmitters.push_back(SubEmitterData());
    }
};

// The parent particle's position and total velocity in world space.
void GetParticleWorldPositionAndVelocity(const ParticleSystem& system, const ParticleSystemParticles& particles,
                                         size_t index, Vector3f& position, Vector3f& velocity);

// Emits for parent particle `index` into the sub-emitter `indexInType` of
// `type` in the context's lists; birth gives the span [start, end] of the
// parent's life since the target's start delay (seconds), the others 0, 0.
// The generator carries the fractions between calls.
void EmitSubEmitterParticles(ParticleSystemEmissionState& generator, const ParticleSystemUpdateContext& context,
                             const ParticleSystemParticles& particles, int32_t type, int32_t indexInType, size_t index,
                             float start, float end, float normalizedTime, float duration);

// The birth sub-emitters of particles [first, end): each particle's step is
// dt[i - first], or uniformDt without an array.
void UpdateSubEmittersBirth(const ParticleSystemUpdateContext& context, ParticleSystemParticles& particles,
                            size_t first, size_t end, const float* dt, float uniformDt);

// The death sub-emitters of one particle about to be removed.
void EmitDeathSubEmitters(const ParticleSystemUpdateContext& context, const ParticleSystemParticles& particles,
                          size_t index);

// The collision sub-emitters of one particle that collided, at its
// normalized age.
void EmitCollisionSubEmitters(const ParticleSystemUpdateContext& context, const ParticleSystemParticles& particles,
                              size_t index, float normalizedAge);
