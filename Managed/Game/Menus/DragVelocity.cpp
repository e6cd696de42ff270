/*
 * Keeps a short running time and sum whose quotient is the rate, read as 0 while no time is held.
 */
#include "Managed/Game/Menus/DragVelocity.h"

namespace SpaceShooter
{
namespace
{
constexpr float kWindow = 0.1f;
} // namespace

void DragVelocity_v::Add(float dt, float value)
{
    // With 0.08 held and a step of 0.05, the old part shrinks to 0.05 at its own rate, so time
    // ends at 0.1.
    if (time + dt >= kWindow)
    {
        const float room = kWindow - dt;
        if (room > 0.0f)
        {
            sum = room * (sum / time);
            time = room;
        }
        else
        {
            sum = 0.0f;
            time = 0.0f;
        }
    }
    time += dt;
    sum += value;
}

void DragVelocity_v::Clear()
{
    time = 0.0f;
    sum = 0.0f;
    spare = 0.0f;
}

float DragVelocity_v::get_Rate()
{
    return time != 0.0f ? sum / time : 0.0f;
}
} // namespace SpaceShooter
