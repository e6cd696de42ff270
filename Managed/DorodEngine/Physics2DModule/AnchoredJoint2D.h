// DorodEngine.AnchoredJoint2D: a 2D joint with an anchor on each body; the
// connected anchor crosses by reference.
#pragma once

#include "Managed/DorodEngine/Physics2DModule/Joint2D.h"
#include "Managed/DorodEngine/Vector2.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(AnchoredJoint2D, Joint2D_o, kPhysics2DModuleAssembly, "DorodEngine", vo::kClassPublic,
    METHOD(Public | SpecialName, void, set_connectedAnchor, (Vector2_v value)),
    METHOD(Private, void, INTERNAL_set_connectedAnchor, (Vector2_v* value)));
} // namespace DorodEngine
