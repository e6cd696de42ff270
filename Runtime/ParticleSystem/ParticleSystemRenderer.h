// ParticleSystemRenderer (ClassID 199, final): its registration and its place
// in the class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/Camera/Renderer.h"

class ParticleSystemRenderer final : public Renderer
{
    DOROD_DECLARE_OBJECT(ParticleSystemRenderer, Renderer)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    ParticleSystemRenderer(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();
};
