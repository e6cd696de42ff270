// Rigidbody (ClassID 54, final): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/Component.h"

#include <cstdint>

class Rigidbody final : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(Rigidbody, Dorod::Component)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Rigidbody(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // What scripts set until the subsystem simulates the body: its mass,
    // kinematic flag and freeze flags (a mask of the engine's constraint
    // flags).
    float m_Mass = 1.0f;
    bool m_IsKinematic = false;
    int32_t m_Constraints = 0;
};
