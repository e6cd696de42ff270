// DorodEngine.Mathf: the float scalar functions scripts call every frame.
// All static, deterministic, allocation-free and lock-free; the float
// operation order of each function is part of its behaviour (results must
// match bit for bit), so this library is built without contraction into
// fused multiply-adds.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_MATHF_FIELDS(FIELD, STATIC) STATIC(float, Epsilon, vo::kFieldPublic | vo::kFieldInitOnly)
struct Mathf_v
{
    VO_FIELDS(DORODENGINE_MATHF_FIELDS)
    VO_CLASS();

    // C++ members over the functions below (the same code, so the same bits).
    static float Epsilon();
    static float Sin(float f);
    static float Cos(float f);
    static float Tan(float f);
    static float Asin(float f);
    static float Acos(float f);
    static float Atan2(float y, float x);
    static float Pow(float f, float p);
    static float Log(float f);
    static float Log(float f, float p);
    static float Log10(float f);
    static float Sqrt(float f);
    static float Abs(float f);
    static float Min(float a, float b);
    static int32_t Min(int32_t a, int32_t b);
    static float Max(float a, float b);
    static int32_t Max(int32_t a, int32_t b);
    static float Max(vo::Array<float>* values);
    static int32_t Max(vo::Array<int32_t>* values);
    static float Floor(float f);
    static float Round(float f);
    static int32_t CeilToInt(float f);
    static int32_t FloorToInt(float f);
    static int32_t RoundToInt(float f);
    static float Sign(float f);
    static float Clamp(float value, float min, float max);
    static int32_t Clamp(int32_t value, int32_t min, int32_t max);
    static float Clamp01(float value);
    static float Lerp(float a, float b, float t);
    static float LerpAngle(float a, float b, float t);
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    static float SmoothStep(float from, float to, float t);
    static bool Approximately(float a, float b);
    static float SmoothDamp(float current, float target, float* currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float Repeat(float t, float length);
    static float PingPong(float t, float length);
    static float InverseLerp(float a, float b, float value);
    static float DeltaAngle(float current, float target);
};
struct Mathf_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_MATHF_FIELDS)
};

// The smallest normal float (denormals flush to zero here), 1.17549435e-38.
float Mathf_get_Epsilon();

// Evaluated in double precision and narrowed back to float.
float Mathf_Sin(float f);
float Mathf_Cos(float f);
float Mathf_Tan(float f);
float Mathf_Asin(float f);
float Mathf_Acos(float f);
float Mathf_Atan2(float y, float x);
float Mathf_Pow(float f, float p);
float Mathf_Log(float f);
// ln f / ln p; a zero quotient is +0.
float Mathf_LogBase(float f, float p);
float Mathf_Log10(float f);

float Mathf_Sqrt(float f);
float Mathf_Abs(float f);
float Mathf_Min(float a, float b);
int32_t Mathf_MinInt(int32_t a, int32_t b);
float Mathf_Max(float a, float b);
int32_t Mathf_MaxInt(int32_t a, int32_t b);
// 0 for an empty array; the first of the strictly greatest otherwise; a null
// array raises NullReferenceException.
float Mathf_MaxArray(vo::Array<float>* values);
int32_t Mathf_MaxIntArray(vo::Array<int32_t>* values);
float Mathf_Floor(float f);
// Nearest integer, halves to the even neighbour.
float Mathf_Round(float f);
// Saturating conversions (NaN gives 0).
int32_t Mathf_CeilToInt(float f);
int32_t Mathf_FloorToInt(float f);
int32_t Mathf_RoundToInt(float f);
float Mathf_Sign(float f);
float Mathf_Clamp(float value, float min, float max);
int32_t Mathf_ClampInt(int32_t value, int32_t min, int32_t max);
float Mathf_Clamp01(float value);
float Mathf_Lerp(float a, float b, float t);
float Mathf_LerpAngle(float a, float b, float t);
float Mathf_MoveTowards(float current, float target, float maxDelta);
float Mathf_MoveTowardsAngle(float current, float target, float maxDelta);
float Mathf_SmoothStep(float from, float to, float t);
bool Mathf_Approximately(float a, float b);
float Mathf_SmoothDamp(float current, float target, float* currentVelocity, float smoothTime, float maxSpeed,
                       float deltaTime);
float Mathf_Repeat(float t, float length);
float Mathf_PingPong(float t, float length);
float Mathf_InverseLerp(float a, float b, float value);
float Mathf_DeltaAngle(float current, float target);

// ---- C++ members: each forwards to its function above.
inline float Mathf_v::Epsilon() { return Mathf_get_Epsilon(); }
inline float Mathf_v::Sin(float f) { return Mathf_Sin(f); }
inline float Mathf_v::Cos(float f) { return Mathf_Cos(f); }
inline float Mathf_v::Tan(float f) { return Mathf_Tan(f); }
inline float Mathf_v::Asin(float f) { return Mathf_Asin(f); }
inline float Mathf_v::Acos(float f) { return Mathf_Acos(f); }
inline float Mathf_v::Atan2(float y, float x) { return Mathf_Atan2(y, x); }
inline float Mathf_v::Pow(float f, float p) { return Mathf_Pow(f, p); }
inline float Mathf_v::Log(float f) { return Mathf_Log(f); }
inline float Mathf_v::Log(float f, float p) { return Mathf_LogBase(f, p); }
inline float Mathf_v::Log10(float f) { return Mathf_Log10(f); }
inline float Mathf_v::Sqrt(float f) { return Mathf_Sqrt(f); }
inline float Mathf_v::Abs(float f) { return Mathf_Abs(f); }
inline float Mathf_v::Min(float a, float b) { return Mathf_Min(a, b); }
inline int32_t Mathf_v::Min(int32_t a, int32_t b) { return Mathf_MinInt(a, b); }
inline float Mathf_v::Max(float a, float b) { return Mathf_Max(a, b); }
inline int32_t Mathf_v::Max(int32_t a, int32_t b) { return Mathf_MaxInt(a, b); }
inline float Mathf_v::Max(vo::Array<float>* values) { return Mathf_MaxArray(values); }
inline int32_t Mathf_v::Max(vo::Array<int32_t>* values) { return Mathf_MaxIntArray(values); }
inline float Mathf_v::Floor(float f) { return Mathf_Floor(f); }
inline float Mathf_v::Round(float f) { return Mathf_Round(f); }
inline int32_t Mathf_v::CeilToInt(float f) { return Mathf_CeilToInt(f); }
inline int32_t Mathf_v::FloorToInt(float f) { return Mathf_FloorToInt(f); }
inline int32_t Mathf_v::RoundToInt(float f) { return Mathf_RoundToInt(f); }
inline float Mathf_v::Sign(float f) { return Mathf_Sign(f); }
inline float Mathf_v::Clamp(float value, float min, float max) { return Mathf_Clamp(value, min, max); }
inline int32_t Mathf_v::Clamp(int32_t value, int32_t min, int32_t max) { return Mathf_ClampInt(value, min, max); }
inline float Mathf_v::Clamp01(float value) { return Mathf_Clamp01(value); }
inline float Mathf_v::Lerp(float a, float b, float t) { return Mathf_Lerp(a, b, t); }
inline float Mathf_v::LerpAngle(float a, float b, float t) { return Mathf_LerpAngle(a, b, t); }
inline float Mathf_v::MoveTowards(float current, float target, float maxDelta)
{
    return Mathf_MoveTowards(current, target, maxDelta);
}
inline float Mathf_v::MoveTowardsAngle(float current, float target, float maxDelta)
{
    return Mathf_MoveTowardsAngle(current, target, maxDelta);
}
inline float Mathf_v::SmoothStep(float from, float to, float t) { return Mathf_SmoothStep(from, to, t); }
inline bool Mathf_v::Approximately(float a, float b) { return Mathf_Approximately(a, b); }
inline float Mathf_v::SmoothDamp(float current, float target, float* currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime)
{
    return Mathf_SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}
inline float Mathf_v::Repeat(float t, float length) { return Mathf_Repeat(t, length); }
inline float Mathf_v::PingPong(float t, float length) { return Mathf_PingPong(t, length); }
inline float Mathf_v::InverseLerp(float a, float b, float value) { return Mathf_InverseLerp(a, b, value); }
inline float Mathf_v::DeltaAngle(float current, float target) { return Mathf_DeltaAngle(current, target); }

using Mathf = Mathf_v;

// The nearest-integer rule shared by Round and RoundToInt, in double.
double MathfNearestInteger(double x);
// Float to int32 as the target platform converts: saturating, NaN to 0.
int32_t SaturatingFloatToInt32(double value);
} // namespace DorodEngine
