#include "Managed/Game/Gameplay/PathPose.h"

namespace SpaceShooter
{
void PathPose_o::Evaluate(float at)
{
    t = at;
    pathParameter = curve != nullptr ? curve->Evaluate(at) : at;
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
