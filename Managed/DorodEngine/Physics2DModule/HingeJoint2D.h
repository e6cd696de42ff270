// DorodEngine.HingeJoint2D: two anchors pinned together; the limits cross by
// reference as given (the joint orders them).
#pragma once

#include "Managed/DorodEngine/Physics2DModule/AnchoredJoint2D.h"
#include "Managed/DorodEngine/Physics2DModule/JointAngleLimits2D.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(HingeJoint2D, AnchoredJoint2D_o, kPhysics2DModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    METHOD(Public | SpecialName, void, set_useLimits, (bool value)),
    METHOD(Public | SpecialName, void, set_limits, (JointAngleLimits2D_v value)),
    METHOD(Private, void, INTERNAL_set_limits, (JointAngleLimits2D_v* value)));
} // namespace DorodEngine
