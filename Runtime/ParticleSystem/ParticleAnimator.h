// ParticleAnimator (ClassID 12): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Utilities/Math/Vector3f.h"

class ParticleAnimator : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(ParticleAnimator, Dorod::Component)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    ParticleAnimator(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // The settings scripts change: the world axis velocities turn around
    // (its length the rate, radians a second) and the constant force.
    Vector3f m_WorldRotationAxis{0, 0, 0};
    Vector3f m_Force{0, 0, 0};
};
