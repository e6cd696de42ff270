// Force over lifetime, and the wind zones' forces.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstddef>

class ParticleSystemParticles;
struct ParticleSimulationSpace;

class ForceModule : public ParticleSystemModule
{
public:
    // The generator keeps its state through resets.
    ForceModule()
        : random(MakeUniformZeroSeededRand4())
    {
        Reset();
    }
    void Reset()
    {
        enabled = false;
        AxisCurves{{&x, &y, &z}, {"x", "y", "z"}}.Reset(kMMCScalar, 0.0f);
        inWorldSpace = false;
        randomizePerFrame = false;
    }
    // Lane k of the generator seeded with seed + 367·k.
    void ResetSeed(uint32_t seed) { random.SetSeed(seed); }

    // Adds force × time step to the velocity of particles [first, end); dt
    // (when given) holds each particle's own step from first on, else every
    // particle takes uniformDt. With randomizePerFrame the generator draws
    // three times per group of four.
    void Update(const ParticleSimulationSpace& space, ParticleSystemParticles& ps, size_t first, size_t end,
                const float* dt, float uniformDt);
    // Closed form: the displacement and velocity the force has given since
    // birth, for particles [first, end).
    void UpdateProcedural(const ParticleSimulationSpace& space, ParticleSystemParticles& ps, size_t first,
                          size_t end) const;
    void GetDisplacementBounds(Vector3f& lo, Vector3f& hi, const Matrix4x4f& worldToLocal, float lifetime) const;

    static const char* GetTypeString() { return "ForceModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        AxisCurves{{&x, &y, &z}, {"x", "y", "z"}}.Transfer(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(inWorldSpace, "inWorldSpace");
            transfer.Transfer(randomizePerFrame, "randomizePerFrame");
            transfer.Align();
        }
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace;
    bool randomizePerFrame;
    Rand4 random;
};

struct ParticleSystemUpdateContext;
class ParticleSystemParticles;
class Matrix4x4f;

// One wind zone as the external forces read it during an update.
struct ParticleWindRecord
{
    float position[3];
    float direction[3];
    int32_t mode;
    float radius;
    float strength;
};

class ExternalForcesModule : public ParticleSystemModule
{
public:
    ExternalForcesModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        multiplier = 1.0f;
    }

    // Main thread, before an update: an array of one record per wind zone in
    // the context (16-byte aligned, temporary job memory) and the time since
    // the scene loaded.
    static void PrepareUpdate(ParticleSystemUpdateContext& context);
    // Main thread: each zone's world position, forward axis (unnormalised)
    // and pulsing strength into its record.
    static void GatherWindZones(ParticleSystemUpdateContext& context);
    // Adds every record's push over dt to the velocities of the particles in
    // [from, to) (steps: one time step per particle, else dt for all);
    // bounds (simulation space) skip the spherical zones that miss them;
    // worldToLocal brings the zones into a local system's space.
    void Update(const ParticleSystemUpdateContext& context, ParticleSystemParticles& ps, size_t from, size_t to,
                const float* steps, float dt, bool worldSpace, const Matrix4x4f& worldToLocal, const Vector3f& boundsMin,
                const Vector3f& boundsMax) const;
    static void ReleaseWindZones(ParticleSystemUpdateContext& context);

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
            transfer.Transfer(multiplier, "multiplier");
    }

    float multiplier;
};
