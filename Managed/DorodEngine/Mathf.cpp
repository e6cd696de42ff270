/*
 * Computes scalar maths on floats and int32 values, with no state kept between calls. The angle
 * functions build on Repeat, which wraps a difference into one turn, and the interpolating ones on
 * Clamp01. Round and RoundToInt share one tie rule, and the three integer conversions end in one
 * saturating cast. SmoothDamp alone carries something from call to call, the velocity its caller
 * owns.
 */
#include "Managed/DorodEngine/Mathf.h"

#include <climits>
#include <cmath>

namespace DorodEngine
{
float Mathf_v::Sin(float f)
{
    return static_cast<float>(std::sin(static_cast<double>(f)));
}

float Mathf_v::Cos(float f)
{
    return static_cast<float>(std::cos(static_cast<double>(f)));
}

float Mathf_v::Tan(float f)
{
    return static_cast<float>(std::tan(static_cast<double>(f)));
}

float Mathf_v::Asin(float f)
{
    return static_cast<float>(std::asin(static_cast<double>(f)));
}

float Mathf_v::Acos(float f)
{
    return static_cast<float>(std::acos(static_cast<double>(f)));
}

float Mathf_v::Atan2(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float Mathf_v::Pow(float f, float p)
{
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}

float Mathf_v::Log(float f)
{
    return static_cast<float>(std::log(static_cast<double>(f)));
}

float Mathf_v::Log(float f, float p)
{
    double quotient = std::log(static_cast<double>(f)) / std::log(static_cast<double>(p));
    // Log(1, 0.5) divides 0 by a negative number and gets -0, which equals 0.0 and so leaves here
    // as +0.
    if (quotient == 0.0)
        return 0.0f;
    return static_cast<float>(quotient);
}

float Mathf_v::Log10(float f)
{
    return static_cast<float>(std::log10(static_cast<double>(f)));
}

float Mathf_v::Sqrt(float f)
{
    // The float overload is enough: IEEE square root is correctly rounded, so a detour through
    // double would give the same result.
    return std::sqrt(f);
}

float Mathf_v::Abs(float f)
{
    return std::fabs(f);
}

float Mathf_v::Min(float a, float b)
{
    // A comparison with NaN is false, so b is returned: Min(NaN, 1) is 1, but Min(1, NaN) is NaN.
    // Max behaves the same way.
    return a < b ? a : b;
}

int32_t Mathf_v::Min(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

float Mathf_v::Max(float a, float b)
{
    return a > b ? a : b;
}

int32_t Mathf_v::Max(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

float Mathf_v::Max(vo::Array<float>* values)
{
    uintptr_t length = vo::NullCheck(values)->maxLength;
    if (length == 0)
        return 0.0f;
    const float* data = values->Data();
    // Starting from the first element, not from 0, keeps arrays of negative numbers right.
    float best = data[0];
    for (uintptr_t i = 1; i < length; ++i)
        if (data[i] > best)
            best = data[i];
    return best;
}

int32_t Mathf_v::Max(vo::Array<int32_t>* values)
{
    uintptr_t length = vo::NullCheck(values)->maxLength;
    if (length == 0)
        return 0;
    const int32_t* data = values->Data();
    int32_t best = data[0];
    for (uintptr_t i = 1; i < length; ++i)
        if (data[i] > best)
            best = data[i];
    return best;
}

float Mathf_v::Floor(float f)
{
    return std::floor(f);
}

double MathfNearestInteger(double x)
{
    // Truncation goes toward zero, so the fraction has the sign of x, and the parity of i settles
    // exact halves: 2.5 gives 2, 3.5 gives 4.
    double i = std::trunc(x);
    double fraction = x - i;
    bool even = std::fmod(i, 2.0) == 0.0;
    if (x >= 0.0)
    {
        // The sum must be in double: 0.49999997f + 0.5 would round up to 1 in float, and the floor
        // would then be 1 instead of 0.
        if (fraction != 0.5)
            return std::floor(x + 0.5);
        return even ? i : i + 1.0;
    }
    // Mirror of the positive case: -2.6 becomes ceil(-3.1) = -3, while -2.5 is a tie and stays at
    // the even -2. NaN also comes this way and remains NaN.
    if (fraction != -0.5)
        return std::ceil(x - 0.5);
    return even ? i : i - 1.0;
}

int32_t SaturatingFloatToInt32(double value)
{
    // NaN has to be caught first, since it fails both range tests and the cast of an
    // unrepresentable value is undefined in C++.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

float Mathf_v::Round(float f)
{
    return static_cast<float>(MathfNearestInteger(static_cast<double>(f)));
}

int32_t Mathf_v::CeilToInt(float f)
{
    return SaturatingFloatToInt32(std::ceil(static_cast<double>(f)));
}

int32_t Mathf_v::FloorToInt(float f)
{
    return SaturatingFloatToInt32(std::floor(static_cast<double>(f)));
}

int32_t Mathf_v::RoundToInt(float f)
{
    return SaturatingFloatToInt32(MathfNearestInteger(static_cast<double>(f)));
}

float Mathf_v::Sign(float f)
{
    return f < 0.0f ? -1.0f : 1.0f;
}

float Mathf_v::Clamp(float value, float min, float max)
{
    // The lower bound is tested first and wins when the bounds are crossed: Clamp(5, 10, 0) is 10.
    // A NaN value passes through unchanged.
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

int32_t Mathf_v::Clamp(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

float Mathf_v::Clamp01(float value)
{
    if (value < 0.0f)
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

float Mathf_v::Lerp(float a, float b, float t)
{
    return (b - a) * Clamp01(t) + a;
}

float Mathf_v::LerpAngle(float a, float b, float t)
{
    // From 350 to 10, the difference -340 wraps to 20, so t = 0.5 gives 360. The result is not
    // wrapped back into one turn.
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f)
        delta = delta - 360.0f;
    return Clamp01(t) * delta + a;
}

float Mathf_v::MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta)
        return target;
    // Sign supplies the direction: from 0 toward -10 with maxDelta 3 the result is -3. A negative
    // maxDelta moves away from the target.
    return current + Sign(target - current) * maxDelta;
}

float Mathf_v::MoveTowardsAngle(float current, float target, float maxDelta)
{
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta)
        return target;
    // Aims at current + delta, not at target, to go the short way: 350 toward 10 with maxDelta 5
    // heads for 370 and gives 355.
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf_v::SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    // The cubic 3t² - 2t³, flat at both ends; t = 0.5 gives 0.75 - 0.25 = 0.5.
    float s = t * (t * 3.0f) + t * (t * (t * -2.0f));
    return s * to + (1.0f - s) * from;
}

float Mathf_v::SmoothDamp(float current, float target, float* currentVelocity, float smoothTime, float maxSpeed,
                         float deltaTime)
{
    vo::NullCheck(currentVelocity);
    // The lower limit keeps the division for omega away from zero.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A rational approximation of exp(-x), the decay over this step; x = 0.2 gives 1 / 1.22108,
    // about 0.819.
    float e = 1.0f / (1.0f + x + x * (x * 0.48f) + x * (x * (x * 0.235f)));
    float change = current - target;
    // The real target is saved because target is moved below to match the capped change, and the
    // overshoot test needs the real one.
    float initialTarget = target;
    float maxChange = maxSpeed * smoothTime;
    change = change < -maxChange ? -maxChange : (change > maxChange ? maxChange : change);
    target = current - change;
    float temp = (*currentVelocity + omega * change) * deltaTime;
    float output = target + e * (change + temp);
    // Both sides agree when the step has passed the target, whether moving up or down; landing
    // exactly on it while moving down counts too.
    if ((initialTarget - current > 0.0f) == (output > initialTarget))
    {
        output = initialTarget;
        *currentVelocity = (output - initialTarget) / deltaTime;
    }
    else
        *currentVelocity = e * (*currentVelocity - omega * temp);
    return output;
}

float Mathf_v::Repeat(float t, float length)
{
    // Floor rounds toward negative infinity, so negative input wraps upward: Repeat(-1, 3) is -1 +
    // 3 = 2. The limits below absorb rounding error, and length itself can be returned.
    float v = t - std::floor(t / length) * length;
    if (v < 0.0f)
        return 0.0f;
    return v > length ? length : v;
}

float Mathf_v::PingPong(float t, float length)
{
    // A triangle wave of period 2 * length: PingPong(4, 3) is 3 - |4 - 3| = 2.
    return length - std::fabs(Repeat(t, length + length) - length);
}

float Mathf_v::InverseLerp(float a, float b, float value)
{
    if (a == b)
        return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float Mathf_v::DeltaAngle(float current, float target)
{
    // The result lies above -180 and up to 180: from 10 to 350 the wrapped 340 becomes -20, and
    // exactly 180 stays positive.
    float delta = Repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}
} // namespace DorodEngine
