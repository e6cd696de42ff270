/*
 * Forwards collider settings and questions to engine calls looked up by signature. Public methods
 * take vectors by value and pass the address of that copy to an INTERNAL_ helper. Booleans are
 * converted to and from int32_t on the way.
 */
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Collider2D_o::set_isTrigger(bool value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Collider2D::set_isTrigger(System.Boolean)")(this, ToInternalBool(value));
}

void Collider2D_o::set_offset(Vector2_v value)
{
    INTERNAL_set_offset(&value);
}

void Collider2D_o::INTERNAL_set_offset(Vector2_v* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector2_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Collider2D::INTERNAL_set_offset(DorodEngine.Vector2&)")(this, value);
}

Rigidbody2D_o* Collider2D_o::get_attachedRigidbody()
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    // The engine answers with a plain object pointer; the static cast checks nothing at run time
    // and keeps null as null.
    return static_cast<Rigidbody2D_o*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Collider2D::get_attachedRigidbody()")(this));
}

bool Collider2D_o::OverlapPoint(Vector2_v point)
{
    // The helper is static, so the collider travels as an explicit first argument.
    return INTERNAL_CALL_OverlapPoint(this, &point);
}

bool Collider2D_o::INTERNAL_CALL_OverlapPoint(Collider2D_o* self, Vector2_v* point)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*, Vector2_v*);
    return FromInternalBool(VO_INTERNAL_CALL(
        Native, "DorodEngine.Collider2D::INTERNAL_CALL_OverlapPoint(DorodEngine.Collider2D,DorodEngine.Vector2&)")(
        self, point));
}
} // namespace DorodEngine
