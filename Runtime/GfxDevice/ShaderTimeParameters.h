// The time values that shaders read through built-in vectors: "_Time",
// "_SinTime", "_CosTime", "_PiTime" and "dorod_DeltaTime".
#pragma once

class GfxDevice;

// Writes the five time vectors into the device's built-in values from the
// time since the level was loaded and the (smoothed) delta time, each delta
// clamped to [0.005, 0.2], in float arithmetic, and marks the built-ins
// changed.
void SetTimeShaderParameters(GfxDevice& device, float timeSinceLevelLoad, float deltaTime, float smoothDeltaTime);
