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

// The nearest-integer rule shared by Round and RoundToInt, in double.
double MathfNearestInteger(double x);
// Float to int32 as the target platform converts: saturating, NaN to 0.
int32_t SaturatingFloatToInt32(double value);
} // namespace DorodEngine
