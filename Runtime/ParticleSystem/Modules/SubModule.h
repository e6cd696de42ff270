// Sub-emitters: other systems driven by this system's particles at birth,
// at a collision and at death.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/DynamicArray.h"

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
        TransferParticleReference<ParticleSystemReferenceTag>(emitter, "emitter", transfer);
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
        if constexpr (kIsJSONTransfer<TransferFunction>)
            return;
        else
        {
            transfer.Transfer(subEmitters, "subEmitters");
            transfer.Align();
            if constexpr (TransferFunction::IsSafeBinaryRead())
                if (transfer.IsVersionAtMost(1))
                    UpgradeOldData(transfer);
        }
    }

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
