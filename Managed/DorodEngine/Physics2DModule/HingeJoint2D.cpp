/*
 * Sends a hinge's limit switch and its angle range to the engine in two independent calls.
 */
#include "Managed/DorodEngine/Physics2DModule/HingeJoint2D.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void HingeJoint2D_o::set_useLimits(bool value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.HingeJoint2D::set_useLimits(System.Boolean)")(this, ToInternalBool(value));
}

void HingeJoint2D_o::set_limits(JointAngleLimits2D_v value)
{
    // Setting a range does not switch limits on; that takes set_useLimits. Later changes to the
    // caller's struct need another call to this setter.
    INTERNAL_set_limits(&value);
}

void HingeJoint2D_o::INTERNAL_set_limits(JointAngleLimits2D_v* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, JointAngleLimits2D_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.HingeJoint2D::INTERNAL_set_limits(DorodEngine.JointAngleLimits2D&)")(
        this, value);
}
} // namespace DorodEngine
