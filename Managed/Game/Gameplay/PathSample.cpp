/*
 * SetProgress passes its input through the optional easing curve and on to Evaluate, which samples
 * the path and stores the result for Read and the getters.
 */
#include "Managed/Game/Gameplay/PathSample.h"

namespace SpaceShooter
{
float PathSample_o::get_Progress()
{
    return progress;
}

float PathSample_o::get_PathParameter()
{
    return pathParameter;
}

DorodEngine::Vector3_v PathSample_o::get_Position()
{
    return position;
}

DorodEngine::Vector3_v PathSample_o::get_Rotation()
{
    return rotation;
}

float PathSample_o::get_Weight()
{
    return weight;
}

void PathSample_o::set_Weight(float value)
{
    weight = value;
}

void PathSample_o::SetProgress(float x)
{
    float parameter = x;
    if (ease != nullptr)
    {
        progress = x;
        // With a curve that maps 0.5 to 0.25, the path is sampled at 0.25.
        parameter = ease->Evaluate(x);
    }
    Evaluate(parameter);
}

void PathSample_o::Evaluate(float p)
{
    // Leaving before any store keeps parameter, position and rotation from the same earlier
    // sample.
    if (!DorodEngine::Object_o::op_Implicit(path))
        return;
    pathParameter = p;
    position = path->PositionAt(p);
    rotation = path->RotationAt(p) - path->get_transform()->localEulerAngles();
}

float PathSample_o::Read(DorodEngine::Vector3_v& outPosition, DorodEngine::Vector3_v& outRotation)
{
    outPosition = position;
    outRotation = rotation;
    return weight;
}
} // namespace SpaceShooter
