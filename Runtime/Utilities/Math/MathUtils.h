// Scalar helpers shared by the math value types.
#pragma once

#include <cmath>

constexpr float kPI = 3.14159265358979323846f;

// Degrees and radians. Pure functions, any thread.
// Whether value is a positive power of two.
inline bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

inline float Deg2Rad(float degrees)
{
    return degrees * (kPI / 180.0f);
}

inline float Rad2Deg(float radians)
{
    return radians * (180.0f / kPI);
}

// True when a and b differ by at most epsilon. A NaN on either side compares
// unequal. Any thread.
inline bool CompareApproximately(float a, float b, float epsilon = 0.000001f)
{
    return std::fabs(a - b) <= epsilon;
}

inline float Clamp(float value, float lo, float hi)
{
    return value < lo ? lo : (value > hi ? hi : value);
}

inline float Clamp01(float value)
{
    return Clamp(value, 0.0f, 1.0f);
}

inline float Lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}
