/*
 * Computes each eased value from t and the class's constants alone, keeping no state between
 * calls. The quadratic, cubic and elastic in-out curves join a half-height in curve to a
 * half-height out curve, while the sine one is a single formula.
 */
#include "Managed/Game/Core/Easing.h"

#include <cmath>

namespace SpaceShooter
{
float Easing_o::EaseInSine(float t)
{
    return std::sin((t - 1.0f) * vo_GetStatics()->HalfPi) + 1.0f;
}

float Easing_o::EaseOutSine(float t)
{
    return std::sin(t * vo_GetStatics()->HalfPi);
}

float Easing_o::EaseInOutSine(float t)
{
    return (std::sin((t - 0.5f) * vo_GetStatics()->Pi) + 1.0f) * 0.5f;
}

float Easing_o::EaseInQuad(float t)
{
    return t * t;
}

float Easing_o::EaseOutQuad(float t)
{
    const float r = 1.0f - t;
    return 1.0f - r * r;
}

float Easing_o::EaseInOutQuad(float t)
{
    const float u = t + t;
    if (u < 1.0f)
        return u * u * 0.5f;
    // At t = 0.75, u is 1.5; the out curve at 0.5 gives 0.75, and halving and lifting it gives
    // 0.875.
    return EaseOutQuad(u - 1.0f) * 0.5f + 0.5f;
}

float Easing_o::EaseInCubic(float t)
{
    return t * t * t;
}

float Easing_o::EaseOutCubic(float t)
{
    const float r = 1.0f - t;
    return 1.0f - r * r * r;
}

float Easing_o::EaseInOutCubic(float t)
{
    const float u = t + t;
    if (u < 1.0f)
        return u * u * u * 0.5f;
    return EaseOutCubic(u - 1.0f) * 0.5f + 0.5f;
}

float Easing_o::EaseOutElastic(float t)
{
    // At t = 0 the sine's argument is -pi/2, so the curve starts at 1 - 1 = 0.
    return std::exp2(-10.0f * t) * std::sin((t - 0.075f) * vo_GetStatics()->TwoPi / 0.3f) + 1.0f;
}

float Easing_o::EaseInElastic(float t)
{
    return 1.0f - EaseOutElastic(1.0f - t);
}

float Easing_o::EaseInOutElastic(float t)
{
    const float u = t + t;
    if (u < 1.0f)
        return EaseInElastic(u) * 0.5f;
    return EaseOutElastic(u - 1.0f) * 0.5f + 0.5f;
}
} // namespace SpaceShooter
