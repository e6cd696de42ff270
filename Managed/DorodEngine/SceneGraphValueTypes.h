// The value types that the scene-graph wrappers pass to their natives. They
// cross by address with the bytes both sides agree on: Vector2, Vector3,
// Quaternion and Rect are the managed value types of their own files;
// Matrix4x4 (16 floats, column-major) is a plain record here until its
// managed class exists.
#pragma once

#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"

#include <cstdint>

namespace DorodEngine
{
struct Matrix4x4_v
{
    float m[16];
};
static_assert(sizeof(Matrix4x4_v) == 64, "the layout the natives read");

// SendMessageOptions: 0 require a receiver, 1 don't.
enum SendMessageOptions : int32_t
{
    SendMessageOptions_RequireReceiver = 0,
    SendMessageOptions_DontRequireReceiver = 1,
};
} // namespace DorodEngine
