/*
 * Converts a view half-height into a negative camera distance, with the inputs and the last result
 * kept in shared statics.
 */
#include "Managed/Game/Levels/CameraDistance.h"

#include <cmath>

namespace SpaceShooter
{
float CameraDistance_o::Apply(float viewHalfHeight)
{
    vo_Statics* s = vo_GetStatics();
    s->halfHeight = viewHalfHeight;
    // The factor turns degrees into radians: at 60 degrees the half-angle is 30, so a half-height
    // of 1 gives about -1.732.
    const float halfAngle = s->fieldOfView * 0.5f * 0.017453292f;
    s->distance = -viewHalfHeight / static_cast<float>(std::tan(static_cast<double>(halfAngle)));
    return s->distance;
}
} // namespace SpaceShooter
