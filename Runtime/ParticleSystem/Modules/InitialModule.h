// The start values of new particles: lifetime, speed, colour, size and
// rotation, the gravity modifier and the particle limit. Always enabled.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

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
