/*
 * Fills five consecutive built-in shader vectors, starting at kShaderVecTime, from one time and
 * two deltas, then flags the values dirty.
 */
#include "Runtime/GfxDevice/ShaderTimeParameters.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <cmath>

void SetTimeShaderParameters(GfxDevice& device, float t, float deltaTime, float smoothDeltaTime)
{
    // The lower bound also keeps the reciprocals written below finite: a delta of 0 becomes 0.005,
    // whose inverse is 200.
    const float dt = std::clamp(deltaTime, 0.005f, 0.2f);
    const float sdt = std::clamp(smoothDeltaTime, 0.005f, 0.2f);
    const float pi = 3.1415927f;
    BuiltinShaderValues& values = device.GetBuiltinParamValues();
    values.vectors[kShaderVecTime] = Vector4f(t * 0.05f, t, 2.0f * t, 3.0f * t);
    values.vectors[kShaderVecTime + 1] =
        Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    values.vectors[kShaderVecTime + 2] =
        Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    // Each multiple is reduced on its own, so every component stays between -pi and pi however
    // large t grows.
    values.vectors[kShaderVecTime + 3] = Vector4f(std::fmod(t, pi), std::fmod(2.0f * t, pi),
                                                  std::fmod(3.0f * t, pi), std::fmod(4.0f * t, pi));
    values.vectors[kShaderVecTime + 4] = Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt);
    values.dirty = true;
}
