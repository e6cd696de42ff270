#include "Managed/DorodEngine/Mathf.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/MathfInternal.h"

#include <climits>
#include <cmath>

namespace DorodEngine
{
namespace
{
void Mathf__cctor()
{
    // Denormals flush to zero, so the smallest float that arithmetic keeps is
    // the smallest normal one.
    MathfInternal_Statics* internal = MathfInternal_GetStatics();
    auto* statics = static_cast<Mathf_Statics*>(Mathf_v::vo_Class()->staticFields);
    statics->Epsilon = internal->IsFlushToZeroEnabled ? internal->FloatMinNormal : internal->FloatMinDenormal;
}

void Mathf_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &Mathf__cctor;
}
} // namespace

float Mathf_get_Epsilon()
{
    return VO_STATICS_OF(Mathf_v, Mathf_Statics)->Epsilon;
}

float Mathf_Sin(float f)
{
    return static_cast<float>(std::sin(static_cast<double>(f)));
}

float Mathf_Cos(float f)
{
    return static_cast<float>(std::cos(static_cast<double>(f)));
}

float Mathf_Tan(float f)
{
    return static_cast<float>(std::tan(static_cast<double>(f)));
}

float Mathf_Asin(float f)
{
    return static_cast<float>(std::asin(static_cast<double>(f)));
}

float Mathf_Acos(float f)
{
    return static_cast<float>(std::acos(static_cast<double>(f)));
}

float Mathf_Atan2(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float Mathf_Pow(float f, float p)
{
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}

float Mathf_Log(float f)
{
    return static_cast<float>(std::log(static_cast<double>(f)));
}

float Mathf_LogBase(float f, float p)
{
    double quotient = std::log(static_cast<double>(f)) / std::log(static_cast<double>(p));
    if (quotient == 0.0)
        return 0.0f;
    return static_cast<float>(quotient);
}

float Mathf_Log10(float f)
{
    return static_cast<float>(std::log10(static_cast<double>(f)));
}

float Mathf_Sqrt(float f)
{
    return std::sqrt(f);
}

float Mathf_Abs(float f)
{
    return std::fabs(f);
}

float Mathf_Min(float a, float b)
{
    return a < b ? a : b;
}

int32_t Mathf_MinInt(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

float Mathf_Max(float a, float b)
{
    return a > b ? a : b;
}

int32_t Mathf_MaxInt(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

float Mathf_MaxArray(vo::Array<float>* values)
{
    uintptr_t length = vo::NullCheck(values)->maxLength;
    if (length == 0)
        return 0.0f;
    const float* data = values->Data();
    float best = data[0];
    for (uintptr_t i = 1; i < length; ++i)
        if (data[i] > best)
            best = data[i];
    return best;
}

int32_t Mathf_MaxIntArray(vo::Array<int32_t>* values)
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

float Mathf_Floor(float f)
{
    return std::floor(f);
}

double MathfNearestInteger(double x)
{
    double i = std::trunc(x);
    double fraction = x - i;
    bool even = std::fmod(i, 2.0) == 0.0;
    if (x >= 0.0)
    {
        if (fraction != 0.5)
            return std::floor(x + 0.5);
        return even ? i : i + 1.0;
    }
    if (fraction != -0.5)
        return std::ceil(x - 0.5);
    return even ? i : i - 1.0;
}

int32_t SaturatingFloatToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

float Mathf_Round(float f)
{
    return static_cast<float>(MathfNearestInteger(static_cast<double>(f)));
}

int32_t Mathf_CeilToInt(float f)
{
    return SaturatingFloatToInt32(std::ceil(static_cast<double>(f)));
}

int32_t Mathf_FloorToInt(float f)
{
    return SaturatingFloatToInt32(std::floor(static_cast<double>(f)));
}

int32_t Mathf_RoundToInt(float f)
{
    return SaturatingFloatToInt32(MathfNearestInteger(static_cast<double>(f)));
}

float Mathf_Sign(float f)
{
    return f < 0.0f ? -1.0f : 1.0f;
}

float Mathf_Clamp(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

int32_t Mathf_ClampInt(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

float Mathf_Clamp01(float value)
{
    if (value < 0.0f)
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

float Mathf_Lerp(float a, float b, float t)
{
    return (b - a) * Mathf_Clamp01(t) + a;
}

float Mathf_LerpAngle(float a, float b, float t)
{
    float delta = Mathf_Repeat(b - a, 360.0f);
    if (delta > 180.0f)
        delta = delta - 360.0f;
    return Mathf_Clamp01(t) * delta + a;
}

float Mathf_MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + Mathf_Sign(target - current) * maxDelta;
}

float Mathf_MoveTowardsAngle(float current, float target, float maxDelta)
{
    float delta = Mathf_DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta)
        return target;
    return Mathf_MoveTowards(current, current + delta, maxDelta);
}

float Mathf_SmoothStep(float from, float to, float t)
{
    t = Mathf_Clamp01(t);
    float s = t * (t * 3.0f) + t * (t * (t * -2.0f));
    return s * to + (1.0f - s) * from;
}

bool Mathf_Approximately(float a, float b)
{
    float scale = Mathf_Max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < Mathf_Max(0.000001f * scale, Mathf_get_Epsilon() * 8.0f);
}

float Mathf_SmoothDamp(float current, float target, float* currentVelocity, float smoothTime, float maxSpeed,
                       float deltaTime)
{
    vo::NullCheck(currentVelocity);
    smoothTime = Mathf_Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + x * (x * 0.48f) + x * (x * (x * 0.235f)));
    float change = current - target;
    float initialTarget = target;
    float maxChange = maxSpeed * smoothTime;
    change = change < -maxChange ? -maxChange : (change > maxChange ? maxChange : change);
    target = current - change;
    float temp = (*currentVelocity + omega * change) * deltaTime;
    float output = target + e * (change + temp);
    if ((initialTarget - current > 0.0f) == (output > initialTarget))
    {
        output = initialTarget;
        *currentVelocity = (output - initialTarget) / deltaTime;
    }
    else
        *currentVelocity = e * (*currentVelocity - omega * temp);
    return output;
}

float Mathf_Repeat(float t, float length)
{
    float v = t - std::floor(t / length) * length;
    if (v < 0.0f)
        return 0.0f;
    return v > length ? length : v;
}

float Mathf_PingPong(float t, float length)
{
    return length - std::fabs(Mathf_Repeat(t, length + length) - length);
}

float Mathf_InverseLerp(float a, float b, float value)
{
    if (a == b)
        return 0.0f;
    return Mathf_Clamp01((value - a) / (b - a));
}

float Mathf_DeltaAngle(float current, float target)
{
    float delta = Mathf_Repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}

#define MATHF_PUBLIC_STATIC vo::kMethodPublic | vo::kMethodStatic
#define MATHF_METHODS(METHOD)                                      \
    METHOD(Sin, Mathf_Sin, MATHF_PUBLIC_STATIC)                    \
    METHOD(Cos, Mathf_Cos, MATHF_PUBLIC_STATIC)                    \
    METHOD(Tan, Mathf_Tan, MATHF_PUBLIC_STATIC)                    \
    METHOD(Asin, Mathf_Asin, MATHF_PUBLIC_STATIC)                  \
    METHOD(Acos, Mathf_Acos, MATHF_PUBLIC_STATIC)                  \
    METHOD(Atan2, Mathf_Atan2, MATHF_PUBLIC_STATIC)                \
    METHOD(Sqrt, Mathf_Sqrt, MATHF_PUBLIC_STATIC)                  \
    METHOD(Abs, Mathf_Abs, MATHF_PUBLIC_STATIC)                    \
    METHOD(Min, Mathf_Min, MATHF_PUBLIC_STATIC)                    \
    METHOD(Min, Mathf_MinInt, MATHF_PUBLIC_STATIC)                 \
    METHOD(Max, Mathf_Max, MATHF_PUBLIC_STATIC)                    \
    METHOD(Max, Mathf_MaxArray, MATHF_PUBLIC_STATIC)               \
    METHOD(Max, Mathf_MaxInt, MATHF_PUBLIC_STATIC)                 \
    METHOD(Max, Mathf_MaxIntArray, MATHF_PUBLIC_STATIC)            \
    METHOD(Pow, Mathf_Pow, MATHF_PUBLIC_STATIC)                    \
    METHOD(Log, Mathf_LogBase, MATHF_PUBLIC_STATIC)                \
    METHOD(Log, Mathf_Log, MATHF_PUBLIC_STATIC)                    \
    METHOD(Log10, Mathf_Log10, MATHF_PUBLIC_STATIC)                \
    METHOD(Floor, Mathf_Floor, MATHF_PUBLIC_STATIC)                \
    METHOD(Round, Mathf_Round, MATHF_PUBLIC_STATIC)                \
    METHOD(CeilToInt, Mathf_CeilToInt, MATHF_PUBLIC_STATIC)        \
    METHOD(FloorToInt, Mathf_FloorToInt, MATHF_PUBLIC_STATIC)      \
    METHOD(RoundToInt, Mathf_RoundToInt, MATHF_PUBLIC_STATIC)      \
    METHOD(Sign, Mathf_Sign, MATHF_PUBLIC_STATIC)                  \
    METHOD(Clamp, Mathf_Clamp, MATHF_PUBLIC_STATIC)                \
    METHOD(Clamp, Mathf_ClampInt, MATHF_PUBLIC_STATIC)             \
    METHOD(Clamp01, Mathf_Clamp01, MATHF_PUBLIC_STATIC)            \
    METHOD(Lerp, Mathf_Lerp, MATHF_PUBLIC_STATIC)                  \
    METHOD(LerpAngle, Mathf_LerpAngle, MATHF_PUBLIC_STATIC)        \
    METHOD(MoveTowards, Mathf_MoveTowards, MATHF_PUBLIC_STATIC)    \
    METHOD(MoveTowardsAngle, Mathf_MoveTowardsAngle, MATHF_PUBLIC_STATIC) \
    METHOD(SmoothStep, Mathf_SmoothStep, MATHF_PUBLIC_STATIC)      \
    METHOD(Approximately, Mathf_Approximately, MATHF_PUBLIC_STATIC) \
    METHOD(SmoothDamp, Mathf_SmoothDamp, MATHF_PUBLIC_STATIC)      \
    METHOD(Repeat, Mathf_Repeat, MATHF_PUBLIC_STATIC)              \
    METHOD(PingPong, Mathf_PingPong, MATHF_PUBLIC_STATIC)          \
    METHOD(InverseLerp, Mathf_InverseLerp, MATHF_PUBLIC_STATIC)    \
    METHOD(DeltaAngle, Mathf_DeltaAngle, MATHF_PUBLIC_STATIC)
VO_DEFINE_CLASS(Mathf_v, Mathf_Statics, kCoreModuleAssembly, "DorodEngine", "Mathf", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_MATHF_FIELDS, MATHF_METHODS, &Mathf_ClassHook)
} // namespace DorodEngine
