// DorodEngine.Mathf: the float scalar functions scripts call every frame.
// All static, deterministic, allocation-free and lock-free; the float
// operation order of each function is part of its behaviour (results must
// match bit for bit), so this library is built without contraction into
// fused multiply-adds.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/MathfInternal.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cmath>
#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(Mathf, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    // The smallest float that arithmetic keeps: denormals flush to zero
    // here, so the smallest normal one, 1.17549435e-38.
    STATIC_FIELD(Public | InitOnly, float, Epsilon,
                 MathfInternal_v::vo_GetStatics()->IsFlushToZeroEnabled
                     ? MathfInternal_v::vo_GetStatics()->FloatMinNormal
                     : MathfInternal_v::vo_GetStatics()->FloatMinDenormal),
    // Evaluated in double precision and narrowed back to float.
    STATIC_METHOD(Public, float, Sin, (float f)),
    STATIC_METHOD(Public, float, Cos, (float f)),
    STATIC_METHOD(Public, float, Tan, (float f)),
    STATIC_METHOD(Public, float, Asin, (float f)),
    STATIC_METHOD(Public, float, Acos, (float f)),
    STATIC_METHOD(Public, float, Atan2, (float y, float x)),
    STATIC_METHOD(Public, float, Sqrt, (float f)),
    STATIC_METHOD(Public, float, Abs, (float f)),
    STATIC_METHOD(Public, float, Min, (float a, float b)),
    STATIC_METHOD(Public, int32_t, Min, (int32_t a, int32_t b)),
    STATIC_METHOD(Public, float, Max, (float a, float b)),
    // 0 for an empty array; the first of the strictly greatest otherwise; a
    // null array raises NullReferenceException.
    STATIC_METHOD(Public, float, Max, (vo::Array<float>* values)),
    STATIC_METHOD(Public, int32_t, Max, (int32_t a, int32_t b)),
    STATIC_METHOD(Public, int32_t, Max, (vo::Array<int32_t>* values)),
    STATIC_METHOD(Public, float, Pow, (float f, float p)),
    // ln f / ln p; a zero quotient is +0.
    STATIC_METHOD(Public, float, Log, (float f, float p)),
    STATIC_METHOD(Public, float, Log, (float f)),
    STATIC_METHOD(Public, float, Log10, (float f)),
    STATIC_METHOD(Public, float, Floor, (float f)),
    // Nearest integer, halves to the even neighbour.
    STATIC_METHOD(Public, float, Round, (float f)),
    // Saturating conversions (NaN gives 0).
    STATIC_METHOD(Public, int32_t, CeilToInt, (float f)),
    STATIC_METHOD(Public, int32_t, FloorToInt, (float f)),
    STATIC_METHOD(Public, int32_t, RoundToInt, (float f)),
    STATIC_METHOD(Public, float, Sign, (float f)),
    STATIC_METHOD(Public, float, Clamp, (float value, float min, float max)),
    STATIC_METHOD(Public, int32_t, Clamp, (int32_t value, int32_t min, int32_t max)),
    STATIC_METHOD(Public, float, Clamp01, (float value)),
    STATIC_METHOD(Public, float, Lerp, (float a, float b, float t)),
    STATIC_METHOD(Public, float, LerpAngle, (float a, float b, float t)),
    STATIC_METHOD(Public, float, MoveTowards, (float current, float target, float maxDelta)),
    STATIC_METHOD(Public, float, MoveTowardsAngle, (float current, float target, float maxDelta)),
    STATIC_METHOD(Public, float, SmoothStep, (float from, float to, float t)),
    STATIC_METHOD(Public, bool, Approximately, (float a, float b)),
    STATIC_METHOD(Public, float, SmoothDamp,
                  (float current, float target, float* currentVelocity, float smoothTime, float maxSpeed,
                   float deltaTime)),
    STATIC_METHOD(Public, float, Repeat, (float t, float length)),
    STATIC_METHOD(Public, float, PingPong, (float t, float length)),
    STATIC_METHOD(Public, float, InverseLerp, (float a, float b, float value)),
    STATIC_METHOD(Public, float, DeltaAngle, (float current, float target)));

// Approximately's test with its smallest allowed difference given
// (Epsilon * 8), for a caller that reads Mathf's statics once for many
// tests. Max(a, b) is a > b ? a : b.
inline bool MathfApproximatelyWithin(float a, float b, float smallest)
{
    const float absA = std::fabs(a);
    const float absB = std::fabs(b);
    const float scale = absA > absB ? absA : absB;
    const float relative = 0.000001f * scale;
    return std::fabs(b - a) < (relative > smallest ? relative : smallest);
}

// Asked by every camera of every mouse dispatch: inline.
inline bool Mathf_v::Approximately(float a, float b)
{
    return MathfApproximatelyWithin(a, b, vo_GetStatics()->Epsilon * 8.0f);
}

using Mathf = Mathf_v;

// The nearest-integer rule shared by Round and RoundToInt, in double.
double MathfNearestInteger(double x);
// Float to int32 as the target platform converts: saturating, NaN to 0.
int32_t SaturatingFloatToInt32(double value);
} // namespace DorodEngine
