/*
 * Hands the whole array of points to the engine in one call, with no length or null check here.
 */
#include "Managed/DorodEngine/Physics2DModule/EdgeCollider2D.h"

namespace DorodEngine
{
void EdgeCollider2D_o::set_points(vo::Array<Vector2_v>* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozArray*);
    VO_INTERNAL_CALL(Native, "DorodEngine.EdgeCollider2D::set_points(DorodEngine.Vector2[])")(this, value);
}
} // namespace DorodEngine
