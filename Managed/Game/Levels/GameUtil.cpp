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

DorodEngine::Color_v GameUtil_o::ColorFromBytes(int32_t r, int32_t g, int32_t b, int32_t a)
{
    return DorodEngine::Color_v{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                                static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
}
} // namespace SpaceShooter
