// The engine's 3D ray and cast hit record. Main thread.
#pragma once

#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>

class Collider;

// The native form of the managed RaycastHit (48 bytes).
struct RaycastHit
{
    Vector3f point = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f normal = Vector3f(0.0f, 0.0f, 0.0f);
    // The source mesh's triangle of a triangle-mesh hit, else 0xFFFFFFFF.
    uint32_t faceID = 0xFFFFFFFFu;
    float distance = 0.0f;
    float u = 0.0f, v = 0.0f;
    Collider* collider = nullptr;
};
static_assert(sizeof(RaycastHit) == 48, "the managed RaycastHit's layout");

