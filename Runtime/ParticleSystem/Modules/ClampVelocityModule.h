// Limit of velocity over lifetime, with drag.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>

class ParticleSystemParticles;
struct ParticleSimulationSpace;

class ClampVelocityModule : public ParticleSystemModule
{
public:
    // The four limits start as constant 1 here; Reset leaves them.
    ClampVelocityModule()
    {
        x.Reset(kMMCScalar, 1.0f);
        y.Reset(kMMCScalar, 1.0f);
        z.Reset(kMMCScalar, 1.0f);
        magnitude.Reset(kMMCScalar, 1.0f);
        Reset();
    }
    void Reset()
    {
        enabled = false;
        inWorldSpace = false;
        separateAxis = false;
        multiplyDragByParticleSize = true;
        multiplyDragByParticleVelocity = true;
        dampen = 0.0f;
        drag.Reset(kMMCScalar, 0.0f);
    }
    void CheckConsistency()
    {
        dampen = ClampOrDefault(dampen, 0.0f, 1.0f, 0.0f);
        for (MinMaxCurve* limit : {&x, &y, &z, &magnitude})
            limit->SetScalar(AtLeastOrDefault(limit->scalar, 0.0f, 1.0f));
        ClampCurveScalar(drag, 0.0f, 100000.0f, 0.0f);
    }

    // The limit (while dampen is above 0) and then the drag (while its scalar
    // is not 0) on the total velocity of particles [first, end), written back
    // into velocity; dt as for ForceModule::Update.
    void Update(const ParticleSimulationSpace& space, ParticleSystemParticles& ps, size_t first, size_t end,
                const float* dt, float uniformDt) const;

    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(separateAxis, "separateAxis");
            transfer.Transfer(inWorldSpace, "inWorldSpace");
            transfer.Transfer(multiplyDragByParticleSize, "multiplyDragByParticleSize");
            transfer.Transfer(multiplyDragByParticleVelocity, "multiplyDragByParticleVelocity");
            transfer.Align();
            transfer.Transfer(dampen, "dampen");
        }
        transfer.Transfer(drag, "drag");
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    bool inWorldSpace;
    bool separateAxis;
    bool multiplyDragByParticleSize;
    bool multiplyDragByParticleVelocity;
    float dampen;
    MinMaxCurve drag;
};
