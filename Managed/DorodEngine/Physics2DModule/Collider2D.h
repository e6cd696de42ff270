// DorodEngine.Collider2D: the base of the 2D colliders; its shape comes from
// the kind. Vectors cross to the engine through locals by reference.
#pragma once

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Rigidbody2D.h"
#include "Managed/DorodEngine/Vector2.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Collider2D, Behaviour_o, kPhysics2DModuleAssembly, "DorodEngine", vo::kClassPublic,
    METHOD(Public | SpecialName, void, set_isTrigger, (bool value)),
    METHOD(Public | SpecialName, void, set_offset, (Vector2_v value)),
    METHOD(Private, void, INTERNAL_set_offset, (Vector2_v* value)),
    // The body the collider is attached to (its own or an ancestor's), or
    // null.
    METHOD(Public | SpecialName, Rigidbody2D_o*, get_attachedRigidbody, ()),
    // Whether the world point lies inside the collider.
    METHOD(Public, bool, OverlapPoint, (Vector2_v point)),
    STATIC_METHOD(Private, bool, INTERNAL_CALL_OverlapPoint, (Collider2D_o* self, Vector2_v* point)));
} // namespace DorodEngine
