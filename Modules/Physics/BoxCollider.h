// BoxCollider (ClassID 65, final): its registration and its place in the class
// tree; its data and behaviour live with its subsystem.
#pragma once

#include "Modules/Physics/Collider.h"
#include "Runtime/Utilities/Math/Vector3f.h"

class BoxCollider final : public Collider
{
    DOROD_DECLARE_OBJECT(BoxCollider, Collider)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    BoxCollider(MemLabel label, ObjectCreationMode mode);

    // The box in the object's space, until the subsystem gives it a shape.
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Size = Vector3f(1.0f, 1.0f, 1.0f);
};
