/*
 * Gives the system-wide settings their defaults and brings them back into range, including those
 * that depend on each other.
 */
#include "Runtime/ParticleSystem/Modules/ParticleSystemMainSettings.h"

void ParticleSystemMainSettings::Reset()
{
    startDelay.Reset(kMMCScalar, 0.0f);
    lengthInSec = 5.0f;
    simulationSpeed = 1.0f;
    randomSeed = 0;
    autoRandomSeed = true;
    looping = true;
    prewarm = false;
    playOnAwake = true;
    useUnscaledTime = false;
    useRigidbodyForVelocity = true;
    stopAction = 0;
    moveWithTransform = kSimulationSpaceLocal;
    scalingMode = kScalingModeLocal;
    moveWithCustomTransform = kInstanceIDNone;
}

void ParticleSystemMainSettings::CheckConsistency()
{
    lengthInSec = ClampOrDefault(lengthInSec, 0.1f, 100000.0f, 5.0f);
    startDelay.SetScalar(AtLeastOrDefault(startDelay.scalar, 0.0f, 0.0f));
    simulationSpeed = ClampOrDefault(simulationSpeed, 0.0f, 100.0f, 1.0f);
    // Prewarm holds only for a looping system and rules out a start delay: looping with prewarm
    // and a delay of 3 ends with a delay of 0.
    if (!looping)
        prewarm = false;
    else if (prewarm)
        startDelay.Reset(kMMCScalar, 0.0f);
}
