/*
 * Sends a box's size to the engine through the address of the setter's own copy, so the caller's
 * vector is not touched.
 */
#include "Managed/DorodEngine/Physics2DModule/BoxCollider2D.h"

namespace DorodEngine
{
void BoxCollider2D_o::set_size(Vector2_v value)
{
    INTERNAL_set_size(&value);
}

void BoxCollider2D_o::INTERNAL_set_size(Vector2_v* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector2_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.BoxCollider2D::INTERNAL_set_size(DorodEngine.Vector2&)")(this, value);
}
} // namespace DorodEngine
