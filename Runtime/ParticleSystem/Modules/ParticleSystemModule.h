// The base of the particle system's modules and the pieces their transfers
// share: the enabled flag with its 4-byte alignment, object references kept
// as instance IDs under their stored type names, and the clamps of the
// modules' validation steps.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TransferPPtr.h"
#include "Runtime/Utilities/Rand.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

class ParticleSystemModule
{
public:
    ParticleSystemModule() = default;
    ParticleSystemModule(const ParticleSystemModule&) = default;
    ParticleSystemModule& operator=(const ParticleSystemModule&) = default;
    virtual ~ParticleSystemModule() = default;

    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool on) { enabled = on; }

    // "enabled" ("bool"), then the stream aligned to 4 bytes.
    template <class TransferFunction>
    void TransferEnabled(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
            return;
        else
        {
            transfer.Transfer(enabled, "enabled");
            transfer.Align();
        }
    }

    bool enabled = false;
};

// An object reference kept as an instance ID, stored under the type name of
// the referenced class ("PPtr<Transform>", ...). Data descriptions in JSON
// name no objects: the JSON kinds skip references.
template <class Tag>
struct ParticleObjectReference
{
    InstanceID& id;
    static const char* GetTypeString() { return Tag::kTypeName; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferInstanceIDAsPPtr(id, transfer);
    }
};

template <class Tag, class TransferFunction>
void TransferParticleReference(InstanceID& id, const char* name, TransferFunction& transfer)
{
    if constexpr (kIsJSONTransfer<TransferFunction>)
        return;
    else
    {
        ParticleObjectReference<Tag> reference{id};
        transfer.Transfer(reference, name);
    }
}

// The same for a reference a data description may give by name: the JSON
// kinds read and write it as an instance ID when the transfer asks for
// object references, and skip it otherwise.
template <class Tag, class TransferFunction>
void TransferNamedParticleReference(InstanceID& id, const char* name, TransferFunction& transfer)
{
    ParticleObjectReference<Tag> reference{id};
    transfer.Transfer(reference, name);
}

struct TransformReferenceTag { static constexpr const char* kTypeName = "PPtr<Transform>"; };
struct MeshReferenceTag { static constexpr const char* kTypeName = "PPtr<Mesh>"; };
struct MeshRendererReferenceTag { static constexpr const char* kTypeName = "PPtr<MeshRenderer>"; };
struct SkinnedMeshRendererReferenceTag { static constexpr const char* kTypeName = "PPtr<SkinnedMeshRenderer>"; };
struct ComponentReferenceTag { static constexpr const char* kTypeName = "PPtr<Component>"; };
struct ParticleSystemReferenceTag { static constexpr const char* kTypeName = "PPtr<ParticleSystem>"; };
struct LightReferenceTag { static constexpr const char* kTypeName = "PPtr<Light>"; };
struct ObjectReferenceTag { static constexpr const char* kTypeName = "PPtr<Object>"; };

// The validation clamps. A value that is not a finite number (data can hold
// one) takes the field's default: comparisons let NaN through and a NaN
// length or lifetime would spoil every time derived from it.
inline float ClampOrDefault(float value, float lo, float hi, float fallback)
{
    if (!std::isfinite(value))
        return fallback;
    return value < lo ? lo : std::min(value, hi);
}
inline float AtLeastOrDefault(float value, float lo, float fallback)
{
    if (!std::isfinite(value))
        return fallback;
    return std::max(value, lo);
}
inline float AtMostOrDefault(float value, float hi, float fallback)
{
    if (!std::isfinite(value))
        return fallback;
    return std::min(value, hi);
}

// A curve's scalar clamped, then its two-segment forms rebuilt.
inline void ClampCurveScalar(MinMaxCurve& curve, float lo, float hi, float fallback)
{
    curve.SetScalar(ClampOrDefault(curve.scalar, lo, hi, fallback));
}
inline void RebuildCurve(MinMaxCurve& curve)
{
    curve.SetCurvesBuilt(curve.BuildCurves());
}

// The three per-axis curves of a module, reset to one state and value, and
// transferred one after another under their stored names.
struct AxisCurves
{
    MinMaxCurve* curves[3];
    const char* names[3];
    void Reset(MinMaxCurveState state, float value)
    {
        for (MinMaxCurve* curve : curves)
            curve->Reset(state, value);
    }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (int i = 0; i < 3; ++i)
            transfer.Transfer(*curves[i], names[i]);
    }
};

// A generator seeded with 0 in every lane, as modules construct theirs (the
// per-lane offsets come when playback seeds them).
inline Rand4 MakeUniformZeroSeededRand4()
{
    Rand4 random;
    const Rand lane(0);
    for (int i = 0; i < 4; ++i)
    {
        random.x[i] = lane.x;
        random.y[i] = lane.y;
        random.z[i] = lane.z;
        random.w[i] = lane.w;
    }
    return random;
}
