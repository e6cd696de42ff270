// The value types that the scene-graph wrappers pass to their natives, as
// plain records with the bytes both sides agree on: Vector2 (x, y), Vector3
// (x, y, z), Quaternion (x, y, z, w), Rect (x, y, width, height) and
// Matrix4x4 (16 floats, column-major). They cross by address.
#pragma once

#include <cstdint>

namespace DorodEngine
{
struct Vector2_v
{
    float x, y;
};
struct Vector3_v
{
    float x, y, z;
};
struct Quaternion_v
{
    float x, y, z, w;
};
struct Rect_v
{
    float x, y, width, height;
};
struct Matrix4x4_v
{
    float m[16];
};
static_assert(sizeof(Vector2_v) == 8 && sizeof(Vector3_v) == 12 && sizeof(Quaternion_v) == 16 &&
                  sizeof(Rect_v) == 16 && sizeof(Matrix4x4_v) == 64,
              "the layouts the natives read");

// SendMessageOptions: 0 require a receiver, 1 don't.
enum SendMessageOptions : int32_t
{
    SendMessageOptions_RequireReceiver = 0,
    SendMessageOptions_DontRequireReceiver = 1,
};
} // namespace DorodEngine
