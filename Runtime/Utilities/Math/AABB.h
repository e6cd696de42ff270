// Axis-aligned bounding box as centre and extent.
#pragma once

#include "Runtime/Utilities/Math/Vector3f.h"

#include <cmath>

// Plain value type (24 bytes: centre, then extent). The extent is the half size
// on each axis, so the box spans m_Center - m_Extent to m_Center + m_Extent.
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetExtent() const { return m_Extent; }
    void SetCenterAndExtent(const Vector3f& center, const Vector3f& extent) { m_Center = center; m_Extent = extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    Vector3f GetSize() const { return m_Extent * 2.0f; }

    // Grows the box so that it contains p.
    void Encapsulate(const Vector3f& p)
    {
        Vector3f lo = Min(GetMin(), p);
        Vector3f hi = Max(GetMax(), p);
        m_Center = (lo + hi) * 0.5f;
        m_Extent = (hi - lo) * 0.5f;
    }

    // Inclusive on every face: centre - extent <= p <= centre + extent.
    bool IsInside(const Vector3f& p) const
    {
        Vector3f lo = GetMin();
        Vector3f hi = GetMax();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }

    // All six floats finite.
    bool IsFinite() const { return ::IsFinite(m_Center) && ::IsFinite(m_Extent); }

    bool operator==(const AABB& b) const { return m_Center == b.m_Center && m_Extent == b.m_Extent; }
    bool operator!=(const AABB& b) const { return !(*this == b); }

    static const AABB zero;
};

inline constexpr AABB AABB::zero(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

static_assert(sizeof(AABB) == 24, "AABB is six packed floats, centre first");
