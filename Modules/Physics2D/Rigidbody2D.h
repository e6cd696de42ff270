// Rigidbody2D (ClassID 50, final): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class Rigidbody2D final : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(Rigidbody2D, Dorod::Component)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Rigidbody2D(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();
};
