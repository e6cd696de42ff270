// BoxCollider (ClassID 65, final): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Modules/Physics/Collider.h"

class BoxCollider final : public Collider
{
    DOROD_DECLARE_OBJECT(BoxCollider, Collider)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    BoxCollider(MemLabel label, ObjectCreationMode mode);
};
