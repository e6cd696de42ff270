// Axis-aligned bounding box as minimum and maximum corners.
#pragma once

#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <limits>

// Plain value type (24 bytes: minimum corner, then maximum corner). The
// default box is inverted (+infinity, -infinity), so that growing it by a
// first point makes it that point.
struct MinMaxAABB
{
    Vector3f m_Min = Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::infinity());
    Vector3f m_Max = Vector3f(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity());

    MinMaxAABB() = default;
    constexpr MinMaxAABB(const Vector3f& mn, const Vector3f& mx) : m_Min(mn), m_Max(mx) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    // Back to the inverted box.
    void Init() { *this = MinMaxAABB(); }
    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }
    bool IsValid() const { return m_Min.x <= m_Max.x && m_Min.y <= m_Max.y && m_Min.z <= m_Max.z; }

    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }
    void Encapsulate(const MinMaxAABB& b)
    {
        m_Min = Min(m_Min, b.m_Min);
        m_Max = Max(m_Max, b.m_Max);
    }

    // False when on some axis one box's minimum exceeds the other's maximum:
    // boxes that touch intersect.
    bool Intersects(const MinMaxAABB& b) const
    {
        if (m_Min.x > b.m_Max.x || b.m_Min.x > m_Max.x)
            return false;
        if (m_Min.y > b.m_Max.y || b.m_Min.y > m_Max.y)
            return false;
        return !(m_Min.z > b.m_Max.z || b.m_Min.z > m_Max.z);
    }

    AABB ToAABB() const { return AABB(GetCenter(), GetExtent()); }
};

static_assert(sizeof(MinMaxAABB) == 24, "MinMaxAABB is six packed floats, minimum first");
