// DorodEngine.Joint2D: the base of the 2D joints. connectedBody is the other
// body (null: the world).
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Rigidbody2D.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Joint2D, Behaviour_o, kPhysics2DModuleAssembly, "DorodEngine", vo::kClassPublic,
    METHOD(Public | SpecialName, Rigidbody2D_o*, get_connectedBody, ()),
    METHOD(Public | SpecialName, void, set_connectedBody, (Rigidbody2D_o* value)));
} // namespace DorodEngine
