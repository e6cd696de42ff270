/*
 * Forwards the properties of a 2D body to the engine's natives, found by their managed signatures.
 * Scalars are passed directly, while vectors go through a private INTERNAL_ method that takes an
 * address. No value is kept on the managed side, so each read asks the engine.
 */
#include "Managed/DorodEngine/Physics2DModule/Rigidbody2D.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Rigidbody2D_o::Constructor()
{
}

Vector2_v Rigidbody2D_o::get_position()
{
    // The native writes through this address. Zeroing the local first keeps the result defined
    // whatever the native does.
    Vector2_v value{};
    INTERNAL_get_position(&value);
    return value;
}

void Rigidbody2D_o::set_position(Vector2_v value)
{
    // The parameter is already a copy, so the native gets its address and the caller's vector is
    // out of reach.
    INTERNAL_set_position(&value);
}

void Rigidbody2D_o::INTERNAL_get_position(Vector2_v* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector2_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Rigidbody2D::INTERNAL_get_position(DorodEngine.Vector2&)")(this, value);
}

void Rigidbody2D_o::INTERNAL_set_position(Vector2_v* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector2_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Rigidbody2D::INTERNAL_set_position(DorodEngine.Vector2&)")(this, value);
}

Vector2_v Rigidbody2D_o::get_velocity()
{
    Vector2_v value{};
    INTERNAL_get_velocity(&value);
    return value;
}

void Rigidbody2D_o::INTERNAL_get_velocity(Vector2_v* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector2_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Rigidbody2D::INTERNAL_get_velocity(DorodEngine.Vector2&)")(this, value);
}

float Rigidbody2D_o::get_mass()
{
    typedef float (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Rigidbody2D::get_mass()")(this);
}

void Rigidbody2D_o::set_mass(float value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.Rigidbody2D::set_mass(System.Single)")(this, value);
}

void Rigidbody2D_o::set_gravityScale(float value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.Rigidbody2D::set_gravityScale(System.Single)")(this, value);
}

void Rigidbody2D_o::set_bodyType(RigidbodyType2D_v value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    // The native takes a plain 32-bit integer, so the enumeration's value is unwrapped from its
    // struct.
    VO_INTERNAL_CALL(Native, "DorodEngine.Rigidbody2D::set_bodyType(DorodEngine.RigidbodyType2D)")(this, value.value__);
}

void Rigidbody2D_o::set_isKinematic(bool value)
{
    // There is no native for this one: a static body given false becomes dynamic through
    // set_bodyType.
    const RigidbodyType2D type = value ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic;
    set_bodyType(RigidbodyType2D_v{static_cast<int32_t>(type)});
}
} // namespace DorodEngine
