// DorodEngine.Rigidbody2D: the body of the 2D world that a game object and
// its colliders make. Vectors cross to the engine through locals by
// reference.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/DorodEngine/Physics2DModule/RigidbodyType2D.h"
#include "Managed/DorodEngine/Vector2.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Rigidbody2D, Component_o, kPhysics2DModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    CTOR(Public, ()),
    METHOD(Public | SpecialName, Vector2_v, get_position, ()),
    METHOD(Public | SpecialName, void, set_position, (Vector2_v value)),
    METHOD(Private, void, INTERNAL_get_position, (Vector2_v* value)),
    METHOD(Private, void, INTERNAL_set_position, (Vector2_v* value)),
    METHOD(Public | SpecialName, Vector2_v, get_velocity, ()),
    METHOD(Private, void, INTERNAL_get_velocity, (Vector2_v* value)),
    METHOD(Public | SpecialName, float, get_mass, ()),
    METHOD(Public | SpecialName, void, set_mass, (float value)),
    METHOD(Public | SpecialName, void, set_gravityScale, (float value)),
    METHOD(Public | SpecialName, void, set_bodyType, (RigidbodyType2D_v value)),
    // Kinematic for true, dynamic for false, whatever the type was.
    METHOD(Public | SpecialName, void, set_isKinematic, (bool value)));
} // namespace DorodEngine
