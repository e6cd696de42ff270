/*
 * Ties a constraint's registration with the nearest utility to its enabled state, and looks up the
 * bone component on the same object for derived classes to use.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonUtilityConstraint.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Debug.h"

namespace SkeletalAnimation
{
using namespace DorodEngine;

void SkeletonUtilityConstraint_o::OnEnable()
{
    utilityBone = GetComponent<SkeletonUtilityBone_o>();
    skeletonUtility = GetInParent<SkeletonUtility_o>(transform());
    if (!Object_o::op_Implicit(skeletonUtility))
    {
        Debug_o::LogError(vo::StringNew(kConstraintWithoutUtility), this);
        return;
    }
    skeletonUtility->RegisterConstraint(this);
}

void SkeletonUtilityConstraint_o::OnDisable()
{
    // The field is empty here when OnEnable found no utility, and then there is nothing to undo.
    if (Object_o::op_Implicit(skeletonUtility))
        skeletonUtility->UnregisterConstraint(this);
}
} // namespace SkeletalAnimation
