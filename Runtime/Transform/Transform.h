// The position, rotation and scale of a game object and its place in the
// hierarchy.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class Transform : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(Transform, Dorod::Component)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Transform(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();
};
