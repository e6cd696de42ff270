// Integer vectors, rectangles and boxes: grid positions and pixel areas.
// Plain values with the same fields in the same order as the managed
// Vector2Int, Vector3Int, RectInt and BoundsInt, so arrays of them can be
// copied as raw memory between the two sides.
#pragma once

#include <cstdint>

struct int2_storage
{
    int32_t x, y;
};
static_assert(sizeof(int2_storage) == 8, "int2_storage is two packed ints");

struct int3_storage
{
    int32_t x, y, z;
};
static_assert(sizeof(int3_storage) == 12, "int3_storage is three packed ints");

// The corner with the smallest coordinates, then the size.
struct RectInt
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const RectInt& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};
static_assert(sizeof(RectInt) == 16, "RectInt is four packed ints");

// The corner with the smallest coordinates, then the size.
struct BoundsInt
{
    int3_storage m_Position;
    int3_storage m_Size;
};
static_assert(sizeof(BoundsInt) == 24, "BoundsInt is two packed int3_storage");
