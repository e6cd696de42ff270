// Dorod::Joint (ClassID 57, abstract): its registration and its place in the
// class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Utilities/Math/Vector3f.h"

namespace Dorod
{

class Joint : public Dorod::Component
{
    DOROD_DECLARE_OBJECT(Joint, Dorod::Component)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    Joint(MemLabel label, ObjectCreationMode mode);

    // What scripts set until the subsystem simulates the joint: the other
    // body (none: the world), the axis, the anchor in the other body's
    // space, and whether the two bodies collide.
    InstanceID m_ConnectedBody = kInstanceIDNone;
    Vector3f m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
    Vector3f m_ConnectedAnchor = Vector3f(0.0f, 0.0f, 0.0f);
    bool m_EnableCollision = false;
};

} // namespace Dorod
