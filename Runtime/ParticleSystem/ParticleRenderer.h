// ParticleRenderer (ClassID 26): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/Camera/Renderer.h"

class ParticleRenderer : public Renderer
{
    DOROD_DECLARE_OBJECT(ParticleRenderer, Renderer)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    ParticleRenderer(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();

    // The stretch of stretched particles, as scripts set it (unclamped).
    float m_LengthScale = 2.0f;
};
