// EllipsoidParticleEmitter (ClassID 15): the legacy emitter that places new
// particles in an ellipsoid (half-axes m_Ellipsoid in the emitter's axes;
// m_MinEmitterRange 0 fills it, 1 keeps to its surface) with random,
// tangent and outward velocities. Main thread only.
#pragma once

#include "Runtime/ParticleSystem/ParticleEmitter.h"

class EllipsoidParticleEmitter : public ParticleEmitter
{
    DOROD_DECLARE_OBJECT(EllipsoidParticleEmitter, ParticleEmitter)
    DOROD_DECLARE_SERIALIZE(EllipsoidParticleEmitter)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    EllipsoidParticleEmitter(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    void SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                        size_t first) override;
    // One particle, drawing from the spawn generator in a fixed order (one
    // draw fewer without a random rotation).
    void SetupParticle(LegacyParticle& particle, const Vector3f& velocity, const Matrix3x3f& rotation, float dt);

    Vector3f m_Ellipsoid{1, 1, 1};
    float m_MinEmitterRange = 0.0f;
};
