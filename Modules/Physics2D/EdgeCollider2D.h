// EdgeCollider2D (ClassID 68, final): its registration and its place in the
// class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Modules/Physics2D/Collider2D.h"

class EdgeCollider2D final : public Collider2D
{
    DOROD_DECLARE_OBJECT(EdgeCollider2D, Collider2D)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    EdgeCollider2D(MemLabel label, ObjectCreationMode mode);

    void AddToManager() override;
    void RemoveFromManager() override;
};
