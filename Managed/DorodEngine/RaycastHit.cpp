/*
 * Returns a hit's stored fields, and works out the body and transform from the collider on each
 * call.
 */
#include "Managed/DorodEngine/RaycastHit.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Platform/ScriptingRuntime/VoCall.h"

namespace DorodEngine
{
Vector3_v RaycastHit_v::get_point()
{
    return m_Point;
}

Vector3_v RaycastHit_v::get_normal()
{
    return m_Normal;
}

float RaycastHit_v::get_distance()
{
    return m_Distance;
}

Component_o* RaycastHit_v::get_collider()
{
    return m_Collider;
}

Component_o* RaycastHit_v::get_rigidbody()
{
    // This is the engine's liveness test, not a plain pointer check, and it keeps the native call
    // from running on a null or destroyed collider.
    if (!Object_o::op_Implicit(m_Collider))
        return nullptr;
    // The physics module's Collider.attachedRigidbody, reached by its name.
    typedef Component_o* (*Native)(Component_o*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Collider::get_attachedRigidbody()")(m_Collider);
}

Transform_o* RaycastHit_v::get_transform()
{
    // The body is tried first, so a collider attached to a body on another object gives the body's
    // transform, not its own.
    Component_o* body = get_rigidbody();
    if (Object_o::op_Implicit(body))
        return body->get_transform();
    if (Object_o::op_Implicit(m_Collider))
        return m_Collider->get_transform();
    return nullptr;
}
} // namespace DorodEngine
