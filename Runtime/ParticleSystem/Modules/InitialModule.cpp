#include "Runtime/ParticleSystem/Modules/InitialModule.h"

InitialModule::InitialModule()
    : random(MakeUniformZeroSeededRand4())
{
    Reset();
}

void InitialModule::Reset()
{
    enabled = true;
    startLifetime.Reset(kMMCScalar, 5.0f);
    startSpeed.Reset(kMMCScalar, 5.0f);
    startColor.Reset(kMMGColor);
    startSize.Reset(kMMCScalar, 1.0f);
    startSizeY.Reset(kMMCScalar, 1.0f);
    startSizeZ.Reset(kMMCScalar, 1.0f);
    startRotationX.Reset(kMMCScalar, 0.0f);
    startRotationY.Reset(kMMCScalar, 0.0f);
    startRotation.Reset(kMMCScalar, 0.0f);
    randomizeRotationDirection = 0.0f;
    legacyInheritVelocity = 0.0f;
    maxNumParticles = 1000;
    size3D = false;
    rotation3D = false;
    gravityModifier.Reset(kMMCScalar, 0.0f);
}

void InitialModule::CheckConsistency()
{
    ClampCurveScalar(startLifetime, 0.05f, 100000.0f, 5.0f);
    ClampCurveScalar(startSpeed, -100000.0f, 100000.0f, 5.0f);
    ClampCurveScalar(startSize, 0.0f, 100000.0f, 1.0f);
    ClampCurveScalar(startSizeY, 0.0f, 100000.0f, 1.0f);
    ClampCurveScalar(startSizeZ, 0.0f, 100000.0f, 1.0f);
    ClampCurveScalar(gravityModifier, -100000.0f, 100000.0f, 0.0f);
    maxNumParticles = std::max(maxNumParticles, 0);
    randomizeRotationDirection = ClampOrDefault(randomizeRotationDirection, 0.0f, 1.0f, 0.0f);
}
