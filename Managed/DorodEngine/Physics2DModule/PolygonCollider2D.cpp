/*
 * Carries the paths of a polygon collider between scripts and the engine. Each method finds its
 * native by the full managed signature and passes its arguments on unchecked.
 */
#include "Managed/DorodEngine/Physics2DModule/PolygonCollider2D.h"

namespace DorodEngine
{
vo::Array<Vector2_v>* PolygonCollider2D_o::get_points()
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*);
    // The native answers an untyped array, and this cast relies on its elements being Vector2.
    return static_cast<vo::Array<Vector2_v>*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.PolygonCollider2D::get_points()")(this));
}

void PolygonCollider2D_o::set_points(vo::Array<Vector2_v>* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozArray*);
    VO_INTERNAL_CALL(Native, "DorodEngine.PolygonCollider2D::set_points(DorodEngine.Vector2[])")(this, value);
}

void PolygonCollider2D_o::SetPath(int32_t index, vo::Array<Vector2_v>* points)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t, vo::Vo2ZozArray*);
    VO_INTERNAL_CALL(Native, "DorodEngine.PolygonCollider2D::SetPath(System.Int32,DorodEngine.Vector2[])")(
        this, index, points);
}
} // namespace DorodEngine
