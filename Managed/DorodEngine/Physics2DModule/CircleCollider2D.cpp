/*
 * Sends a circle's radius to the engine by value, as a single float needs no by-reference helper.
 */
#include "Managed/DorodEngine/Physics2DModule/CircleCollider2D.h"

namespace DorodEngine
{
void CircleCollider2D_o::set_radius(float value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.CircleCollider2D::set_radius(System.Single)")(this, value);
}
} // namespace DorodEngine
