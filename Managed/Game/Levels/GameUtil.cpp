#include "Managed/Game/Levels/GameUtil.h"

#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
int32_t GameUtil_o::ClampBetween(int32_t value, int32_t a, int32_t b)
{
    if (a > b)
        Swap(a, b);
    return value < a ? a : value > b ? b : value;
}

float GameUtil_o::ClampBetween(float value, float a, float b)
{
    if (a > b)
        Swap(a, b);
    return value < a ? a : value > b ? b : value;
}
} // namespace SpaceShooter
