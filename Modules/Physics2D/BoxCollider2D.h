// BoxCollider2D (ClassID 61, final): its registration and its place in the
// class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Modules/Physics2D/Collider2D.h"

class BoxCollider2D final : public Collider2D
{
    DOROD_DECLARE_OBJECT(BoxCollider2D, Collider2D)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    BoxCollider2D(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();

    void AddToManager() override;
    void RemoveFromManager() override;
};
