// Velocity over lifetime, and the share of the emitter's velocity that
// particles inherit.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstddef>

class ParticleSystemParticles;
struct ParticleSimulationSpace;

class VelocityModule : public ParticleSystemModule
{
public:
    VelocityModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        Axes().Reset(kMMCScalar, 0.0f);
        inWorldSpace = false;
    }
    AxisCurves Axes() { return {{&x, &y, &z}, {"x", "y", "z"}}; }

    // Adds this update's velocity (carried into the simulation space) to the
    // animated velocity of particles [first, end); no time step.
    void Update(const ParticleSimulationSpace& space, ParticleSystemParticles& ps, size_t first, size_t end) const;
    // Closed form: adds the displacement since birth to the position and the
    // current velocity to the animated velocity of particles [first, end).
    void UpdateProcedural(const ParticleSimulationSpace& space, ParticleSystemParticles& ps, size_t first,
                          size_t end) const;
    // The box of displacements over a life of the given length; with
    // inWorldSpace carried through worldToLocal's 3×3.
    void GetDisplacementBounds(Vector3f& lo, Vector3f& hi, const Matrix4x4f& worldToLocal, float lifetime) const;

    static const char* GetTypeString() { return "VelocityModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        Axes().Transfer(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(inWorldSpace, "inWorldSpace");
            transfer.Align();
        }
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace;
};

class InheritVelocityModule : public ParticleSystemModule
{
public:
    InheritVelocityModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        m_Mode = 0;
        m_Curve.Reset(kMMCScalar, 0.0f);
    }
    void CheckConsistency() { ClampCurveScalar(m_Curve, -100000.0f, 100000.0f, 0.0f); }

    // Adds the inherited share of the emitter's velocity to the animated
    // velocity of particles [first, end), in world simulation space only:
    // in mode Current the emitter's velocity of this frame, in mode Initial
    // (with curves; constants were added at birth) the velocity each
    // particle's emitter had at its birth, by the factor at its age.
    void Update(bool worldSpace, const Vector3f& emitterVelocity, ParticleSystemParticles& ps, size_t first,
                size_t end) const;

    static const char* GetTypeString() { return "InheritVelocityModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
            transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Curve, "m_Curve");
    }

    int32_t m_Mode;
    MinMaxCurve m_Curve;
};
