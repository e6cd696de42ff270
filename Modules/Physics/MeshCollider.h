// MeshCollider (ClassID 64, final): its registration and its place in the
// class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Modules/Physics/Collider.h"

class MeshCollider final : public Collider
{
    DOROD_DECLARE_OBJECT(MeshCollider, Collider)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    MeshCollider(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    // No mesh shapes yet: a mesh collider stays without a shape.
    void CreateForClass(Rigidbody* ignore) override { (void)ignore; }
};
