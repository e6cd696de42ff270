/*
 * Accessors over the contact and collision records: each answers its private field as it stands,
 * with no null check, and the contacts come back as the stored array, not a copy.
 */
#include "Managed/DorodEngine/PhysicsModule/Collision.h"

namespace DorodEngine
{
Vector3_v ContactPoint_v::get_point()
{
    return m_Point;
}

Vector3_v ContactPoint_v::get_normal()
{
    return m_Normal;
}

float ContactPoint_v::get_separation()
{
    return m_Separation;
}

Vector3_v Collision_o::get_impulse()
{
    return m_Impulse;
}

Vector3_v Collision_o::get_relativeVelocity()
{
    return m_RelativeVelocity;
}

Rigidbody_o* Collision_o::get_rigidbody()
{
    return m_Rigidbody;
}

Collider_o* Collision_o::get_collider()
{
    return m_Collider;
}

vo::Array<ContactPoint_v>* Collision_o::get_contacts()
{
    return m_Contacts;
}
} // namespace DorodEngine
