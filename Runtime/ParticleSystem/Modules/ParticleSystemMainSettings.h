// The system-wide settings of a particle system that belong to no module:
// duration, looping, speed, start delay, simulation space, scaling, seed and
// the play options. Stored as the first fields of the system's own node.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// The numbers are written to stored data through moveWithTransform, so renumbering would change
// the meaning of existing data.
enum ParticleSystemSimulationSpace : int32_t
{
    kSimulationSpaceLocal = 0,
    kSimulationSpaceWorld = 1,
    kSimulationSpaceCustom = 2,
};

// Stored by number as well, through scalingMode.
enum ParticleSystemScalingMode : int32_t
{
    kScalingModeHierarchy = 0,
    kScalingModeLocal = 1,
    kScalingModeShape = 2,
};

struct ParticleSystemMainSettings
{
    ParticleSystemMainSettings() { Reset(); }
    // The defaults; the seed becomes 0 (the component's reset draws one).
    void Reset();
    // The clamps after every transfer.
    void CheckConsistency();

    // Fields of the current node (the system's, version 5), with the
    // conversions of versions 1 to 4 when read tolerantly.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve startDelay;
    float lengthInSec;
    float simulationSpeed;
    uint32_t randomSeed;
    bool autoRandomSeed;
    bool looping;
    // Kept only while looping is on; CheckConsistency then also clears startDelay.
    bool prewarm;
    bool playOnAwake;
    bool useUnscaledTime;
    bool useRigidbodyForVelocity;
    int32_t stopAction;
    int32_t moveWithTransform;
    int32_t scalingMode;
    InstanceID moveWithCustomTransform;
};

template <class TransferFunction>
void ParticleSystemMainSettings::Transfer(TransferFunction& transfer)
{
    // A reference remap visits just the curve and the transform reference; the plain values hold
    // no object IDs.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(startDelay, "startDelay");
        TransferParticleReference<TransformReferenceTag>(moveWithCustomTransform, "moveWithCustomTransform", transfer);
        return;
    }
    else
    {
        // The flags are cumulative: version 1 data sets all three, version 3 data sets the last
        // two. Other transfer kinds leave them false and use the current layout.
        bool version1 = false, version3 = false, version4 = false;
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            version1 = transfer.IsVersionAtMost(1);
            version3 = transfer.IsVersionAtMost(3);
            version4 = transfer.IsVersionAtMost(4);
        }
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(simulationSpeed, "simulationSpeed");
        transfer.Transfer(stopAction, "stopAction");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(useUnscaledTime, "useUnscaledTime");
        transfer.Transfer(autoRandomSeed, "autoRandomSeed");
        transfer.Transfer(useRigidbodyForVelocity, "useRigidbodyForVelocity");
        // Pads after the run of six bools, so that the next field starts on a 4-byte boundary.
        transfer.Align();
        if (version1)
        {
            // Version 1 held the delay as a plain float. It is read into a local and becomes a
            // scalar curve.
            float delay = startDelay.scalar;
            transfer.Transfer(delay, "startDelay");
            startDelay.Reset(kMMCScalar, delay);
        }
        else
            transfer.Transfer(startDelay, "startDelay");
        transfer.Align();
        if (version4)
        {
            // Up to version 4 this was a bool, true for local. Read directly as the enum, true (1)
            // would mean world, so it is translated: true gives 0, false gives 1.
            bool movesWithTransform = moveWithTransform == kSimulationSpaceLocal;
            transfer.Transfer(movesWithTransform, "moveWithTransform");
            moveWithTransform = movesWithTransform ? kSimulationSpaceLocal : kSimulationSpaceWorld;
        }
        else
            transfer.Transfer(moveWithTransform, "moveWithTransform");
        transfer.Align();
        TransferParticleReference<TransformReferenceTag>(moveWithCustomTransform, "moveWithCustomTransform", transfer);
        // Version 1 data gets the shape mode without a read, not the local mode that Reset
        // chooses.
        if (version1)
            scalingMode = kScalingModeShape;
        else
            transfer.Transfer(scalingMode, "scalingMode");
        // The seed travels as a signed integer. The casts keep its bits: 0xFFFFFFFF is stored as
        // -1 and comes back unchanged.
        int32_t seed = static_cast<int32_t>(randomSeed);
        if (version3)
        {
            // Up to version 3 a seed of 0 meant an automatic one, and this overrides the
            // autoRandomSeed transferred above. A stored 42 gives randomSeed 42 with the flag off;
            // a stored 0 turns the flag on and leaves randomSeed as it was.
            seed = 0;
            transfer.Transfer(seed, "randomSeed");
            autoRandomSeed = seed == 0;
            if (!autoRandomSeed)
                randomSeed = static_cast<uint32_t>(seed);
        }
        else
        {
            transfer.Transfer(seed, "randomSeed");
            randomSeed = static_cast<uint32_t>(seed);
        }
    }
}
