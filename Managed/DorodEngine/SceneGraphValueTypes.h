// The value types that the scene-graph wrappers pass to their natives. They
// cross by address with the bytes both sides agree on: Vector2, Vector3,
// Quaternion, Rect and Matrix4x4 (16 floats, column-major) are the managed
// value types of their own files.
#pragma once

#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"

#include <cstdint>

namespace DorodEngine
{
// SendMessageOptions: 0 require a receiver, 1 don't.
enum SendMessageOptions : int32_t
{
    SendMessageOptions_RequireReceiver = 0,
    SendMessageOptions_DontRequireReceiver = 1,
};
} // namespace DorodEngine
