/*
 * Evaluate computes the pose and stores it, and GetPose hands out what the last Evaluate left. The
 * weight is returned beside the pose, never multiplied into it.
 */
#include "Managed/Game/Gameplay/PathPose.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Gameplay/ChildCurvePath.h"

namespace SpaceShooter
{
void PathPose_o::Evaluate(float at)
{
    t = at;
    pathParameter = curve != nullptr ? curve->Evaluate(at) : at;
    if (!DorodEngine::Object_o::op_Implicit(path))
        return;
    // The reference may be the path component itself or another component; in the second case the
    // path is looked up through that component, and if none is found the earlier pose stays.
    ChildCurvePath_o* childPath = vo::As<ChildCurvePath_o>(path);
    if (childPath == nullptr)
        childPath = path->GetComponent<ChildCurvePath_o>();
    if (!DorodEngine::Object_o::op_Implicit(childPath))
        return;
    position = childPath->PositionAt(pathParameter);
    angles = childPath->RotationAt(pathParameter) - childPath->get_transform()->localEulerAngles();
}

float PathPose_o::get_Weight()
{
    return weight;
}

void PathPose_o::set_Weight(float value)
{
    weight = value;
}

float PathPose_o::GetPose(DorodEngine::Vector3_v* outPosition, DorodEngine::Vector3_v* outAngles)
{
    *outPosition = position;
    *outAngles = angles;
    return weight;
}
} // namespace SpaceShooter
