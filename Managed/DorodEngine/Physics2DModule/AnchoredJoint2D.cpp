/*
 * Sends a joint's connected anchor to the engine; the setter owns a copy of the vector, whose
 * address is passed on for the call.
 */
#include "Managed/DorodEngine/Physics2DModule/AnchoredJoint2D.h"

namespace DorodEngine
{
void AnchoredJoint2D_o::set_connectedAnchor(Vector2_v value)
{
    INTERNAL_set_connectedAnchor(&value);
}

void AnchoredJoint2D_o::INTERNAL_set_connectedAnchor(Vector2_v* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, Vector2_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor(DorodEngine.Vector2&)")(
        this, value);
}
} // namespace DorodEngine
