// SphereCollider (ClassID 135, final): its registration and its place in the
// class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Modules/Physics/Collider.h"
#include "Runtime/Utilities/Math/Vector3f.h"

class SphereCollider final : public Collider
{
    DOROD_DECLARE_OBJECT(SphereCollider, Collider)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    SphereCollider(MemLabel label, ObjectCreationMode mode);

    // The sphere's radius, until the subsystem gives it a shape.
    float m_Radius = 0.5f;
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
};
