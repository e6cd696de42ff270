// Axis-aligned rectangle as minimum corner and size: screen, viewport and
// texture rectangles.
#pragma once

#include "Runtime/Utilities/Math/Vector2f.h"

// Plain value type (16 bytes: x, y, width, height), the layout the managed Rect
// shares. Width and height may be negative; nothing here normalises them.
struct Rectf
{
    float x, y, width, height;

    Rectf() = default;
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    void Set(float inX, float inY, float inWidth, float inHeight) { x = inX; y = inY; width = inWidth; height = inHeight; }
    // The unit rectangle (0, 0, 1, 1).
    void Reset() { Set(0.0f, 0.0f, 1.0f, 1.0f); }

    float GetXMin() const { return x; }
    float GetYMin() const { return y; }
    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    Vector2f GetPosition() const { return Vector2f(x, y); }
    Vector2f GetSize() const { return Vector2f(width, height); }
    Vector2f GetCenter() const { return Vector2f(x + width * 0.5f, y + height * 0.5f); }

    void SetPosition(const Vector2f& position) { x = position.x; y = position.y; }
    void SetSize(const Vector2f& size) { width = size.x; height = size.y; }
    void SetCenter(const Vector2f& center) { x = center.x - width * 0.5f; y = center.y - height * 0.5f; }
    // Keeps the maximum corner where it is.
    void SetXMin(float xMin) { width += x - xMin; x = xMin; }
    void SetYMin(float yMin) { height += y - yMin; y = yMin; }
    void SetXMax(float xMax) { width = xMax - x; }
    void SetYMax(float yMax) { height = yMax - y; }

    // Half-open test: the minimum edges are inside, the maximum edges are not.
    bool Contains(const Vector2f& p) const { return p.x >= GetXMin() && p.x < GetXMax() && p.y >= GetYMin() && p.y < GetYMax(); }
    bool IsEmpty() const { return !(width > 0.0f) || !(height > 0.0f); }

    bool operator==(const Rectf& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const Rectf& r) const { return !(*this == r); }
};

static_assert(sizeof(Rectf) == 16, "Rectf is four packed floats");

// True when each of the four fields differs by at most epsilon.
inline bool CompareApproximately(const Rectf& a, const Rectf& b, float epsilon = 0.00001f)
{
    return CompareApproximately(a.x, b.x, epsilon) && CompareApproximately(a.y, b.y, epsilon) &&
           CompareApproximately(a.width, b.width, epsilon) && CompareApproximately(a.height, b.height, epsilon);
}
