// The start values of new particles: lifetime, speed, colour, size and
// rotation, the gravity modifier and the particle limit. Always enabled.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

class ParticleSystemParticles;
struct ParticleSystemMainSettings;

class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();
    void Reset();
    void CheckConsistency();

    static const char* GetTypeString() { return "InitialModule"; }
    // Version 3. Older data: a float "gravityModifier" (version 2 or less)
    // and the former "inheritVelocity" (version 1 or less).
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startSizeY;
    MinMaxCurve startSizeZ;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    float randomizeRotationDirection;
    // Read only from old data; the system's read turns it into the inherit
    // velocity module's curve.
    float legacyInheritVelocity;
    int32_t maxNumParticles;
    bool size3D;
    bool rotation3D;
    MinMaxCurve gravityModifier;
    Rand4 random;

    // Start-value overrides of one emission on behalf of a parent particle;
    // the defaults change nothing.
    ColorRGBA32 emitTint = ColorRGBA32(255, 255, 255, 255);
    Vector3f emitSizeFactor = Vector3f(1.0f, 1.0f, 1.0f);
    Vector3f emitRotationOffset = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f emitAxisOfRotation = Vector3f(0.0f, 0.0f, 0.0f);
    float emitLifetimeFactor = 1.0f;
    void SetEmitParams(ColorRGBA32 tint, const Vector3f& sizeFactor, const Vector3f& rotationOffset,
                       const Vector3f& axis, float lifetimeFactor);

    // Lanes seed, seed + 367, seed + 734, seed + 1101.
    void ResetSeed(uint32_t seed) { random.SetSeed(seed); }
    // Start values of the particles from first to the count (whole groups of
    // four) at the normalized emission time t; the direction is the frame's
    // third column, the position its fourth.
    void InitializeNewParticles(ParticleSystemParticles& particles, const Matrix4x4f& frame, size_t first, float t);
    // One emission recorded instead of simulated: its system time, the age
    // it has reached, the index of its first rate particle among the rate's
    // (the phase), the time between two rate particles, its count and how
    // many of them the spacing applies to.
    struct EmissionBatch
    {
        float emissionTime;
        float age;
        float indexOffset;
        float spacing;
        uint64_t count;
        uint64_t spreadCount;
    };
    // Creates the batch's particles at `count` and on, counting them into
    // `count`: the storage must already hold the slots. Each group of four
    // draws its lifetimes first; a group whose lanes have all outlived them
    // is skipped after that draw alone. Lanes of a kept group that are dead
    // start at 100 percent or more. No emit overrides apply; the birth
    // velocity is emitterVelocity (zero outside World space, the caller's
    // part), the rotation axis (0, 0, 1).
    void EmitBatch(const ParticleSystemMainSettings& settings, ParticleSystemParticles& particles,
                   const Matrix4x4f& frame, const Vector3f& emitterVelocity, const EmissionBatch& batch, size_t& count);
    // Gravity and the per-step clear of [first, end): dt per particle (four
    // lanes at a time), cycle time u of lengthInSec. worldToLocal brings the
    // velocity change into the simulation space unless it is World.
    void Update(const ParticleSystemMainSettings& settings, float cycleTime, const Matrix4x4f& worldToLocal,
                ParticleSystemParticles& particles, size_t first, size_t end, const float* dt, float uniformDt,
                bool clearAngular) const;
    // The gravity the modifier scales: 0 for a zero modifier, else the 3D
    // physics' gravity, or (0, -9.81, 0) with a warning once per process.
    Vector3f GetGravity() const;

private:
    struct GroupValues;
    void InitializeGroupValues(ParticleSystemParticles& particles, size_t q, size_t lanes, const GroupValues& values);
};

template <class TransferFunction>
void InitialModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    enabled = true;
    TransferEnabled(transfer);
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startSizeY, "startSizeY");
    transfer.Transfer(startSizeZ, "startSizeZ");
    transfer.Transfer(startRotationX, "startRotationX");
    transfer.Transfer(startRotationY, "startRotationY");
    transfer.Transfer(startRotation, "startRotation");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
        transfer.Transfer(maxNumParticles, "maxNumParticles");
        transfer.Transfer(size3D, "size3D");
        transfer.Transfer(rotation3D, "rotation3D");
        transfer.Align();
    }
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersionAtMost(2))
        {
            float modifier = 0.0f;
            transfer.Transfer(modifier, "gravityModifier");
            gravityModifier.Reset(kMMCScalar, modifier);
        }
        else
            transfer.Transfer(gravityModifier, "gravityModifier");
        if (transfer.IsVersionAtMost(1))
            transfer.Transfer(legacyInheritVelocity, "inheritVelocity");
    }
    else
        transfer.Transfer(gravityModifier, "gravityModifier");
    enabled = true;
}
