/*
 * Computes a sine ease that starts flat and ends steepest: 0.5 gives about 0.293.
 */
#include "Managed/Game/Models/Easing.h"

#include <cmath>

namespace SpaceShooter
{
float Easing_o::SineOut(float x)
{
    return std::sin((x - 1.0f) * 1.5707964f) + 1.0f;
}
} // namespace SpaceShooter
