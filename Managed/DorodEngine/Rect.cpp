/*
 * Stores a rectangle as one corner plus a size and derives the far edges on demand, so no stored
 * maximum has to be kept in step. Setting x or y moves the whole rectangle, while setting a
 * minimum or maximum edge resizes it. Contains and the one-argument Overlaps compare the edges as
 * they stand; the two-argument Overlaps can first put negative sizes in order through
 * SortedMinMax.
 */
#include "Managed/DorodEngine/Rect.h"

#include "Managed/DorodEngine/FloatComparison.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
Rect_v MakeRect(float x, float y, float width, float height)
{
    Rect_v r;
    r.Constructor(x, y, width, height);
    return r;
}

void Rect_v::Constructor(float x, float y, float width, float height)
{
    m_XMin = x;
    m_YMin = y;
    m_Width = width;
    m_Height = height;
}

void Rect_v::Constructor(Vector2_v position, Vector2_v size)
{
    Constructor(position.x, position.y, size.x, size.y);
}

float Rect_v::get_x()
{
    return m_XMin;
}

void Rect_v::set_x(float value)
{
    // Writes the same field as set_xMin but leaves the width alone, so the right edge moves too.
    m_XMin = value;
}

float Rect_v::get_y()
{
    return m_YMin;
}

void Rect_v::set_y(float value)
{
    m_YMin = value;
}

float Rect_v::get_width()
{
    return m_Width;
}

void Rect_v::set_width(float value)
{
    m_Width = value;
}

float Rect_v::get_height()
{
    return m_Height;
}

void Rect_v::set_height(float value)
{
    m_Height = value;
}

float Rect_v::get_xMin()
{
    return m_XMin;
}

float Rect_v::get_yMin()
{
    return m_YMin;
}

float Rect_v::get_xMax()
{
    return m_XMin + m_Width;
}

float Rect_v::get_yMax()
{
    return m_YMin + m_Height;
}

void Rect_v::set_xMin(float value)
{
    // The far edge is derived from m_XMin, so it has to be read before m_XMin changes. With x 2
    // and width 5 the edge is 7: a new minimum of 4 leaves width 3, and 9 leaves width -2.
    float oldXMax = get_xMax();
    m_XMin = value;
    m_Width = oldXMax - m_XMin;
}

void Rect_v::set_yMin(float value)
{
    float oldYMax = get_yMax();
    m_YMin = value;
    m_Height = oldYMax - m_YMin;
}

void Rect_v::set_xMax(float value)
{
    // A value below m_XMin is stored as a negative width.
    m_Width = value - m_XMin;
}

void Rect_v::set_yMax(float value)
{
    m_Height = value - m_YMin;
}

Vector2_v Rect_v::get_position()
{
    return MakeVector2(m_XMin, m_YMin);
}

Vector2_v Rect_v::get_min()
{
    return MakeVector2(m_XMin, m_YMin);
}

Vector2_v Rect_v::get_max()
{
    return MakeVector2(get_xMax(), get_yMax());
}

Vector2_v Rect_v::get_size()
{
    return MakeVector2(m_Width, m_Height);
}

Vector2_v Rect_v::get_center()
{
    // Also holds for negative sizes: x 10 with width -4 gives 8, midway between the edges 10 and
    // 6.
    return MakeVector2(m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f);
}

bool Rect_v::Contains(Vector2_v point)
{
    // Of two rectangles sharing an edge, only the one that starts there contains a point on it. A
    // zero or negative size contains nothing, since no value is both at or above the minimum and
    // below the maximum.
    return point.x >= m_XMin && point.x < get_xMax() && point.y >= m_YMin && point.y < get_yMax();
}

bool Rect_v::Contains(Vector3_v point)
{
    return Contains(MakeVector2(point.x, point.y));
}

bool Rect_v::Overlaps(Rect_v other)
{
    return other.get_xMax() > m_XMin && other.m_XMin < get_xMax() && other.get_yMax() > m_YMin &&
           other.m_YMin < get_yMax();
}

bool Rect_v::Overlaps(Rect_v other, bool allowInverse)
{
    Rect_v rect = *this;
    if (allowInverse)
    {
        // Both rectangles are copies, so the reordering doesn't reach the caller's values.
        rect = SortedMinMax(rect);
        other = SortedMinMax(other);
    }
    return rect.Overlaps(other);
}

Rect_v Rect_v::SortedMinMax(Rect_v rect)
{
    if (rect.m_XMin > rect.get_xMax())
    {
        // The far edge depends on both fields, so it is saved before either changes. x 5 with
        // width -3 has its far edge at 2 and becomes x 2 with width 3, the same span.
        float xMax = rect.get_xMax();
        rect.m_Width = rect.m_XMin - xMax;
        rect.m_XMin = xMax;
    }
    if (rect.m_YMin > rect.get_yMax())
    {
        float yMax = rect.get_yMax();
        rect.m_Height = rect.m_YMin - yMax;
        rect.m_YMin = yMax;
    }
    return rect;
}

bool Rect_v::op_Equality(Rect_v lhs, Rect_v rhs)
{
    return lhs.m_XMin == rhs.m_XMin && lhs.m_YMin == rhs.m_YMin && lhs.m_Width == rhs.m_Width &&
           lhs.m_Height == rhs.m_Height;
}

bool Rect_v::op_Inequality(Rect_v lhs, Rect_v rhs)
{
    return !op_Equality(lhs, rhs);
}

bool Rect_v::Equals(vo::Vo2ZozObject* other)
{
    // The class must match before the unboxed payload can be read as a Rect.
    if (other == nullptr || other->klass != vo_Class())
        return false;
    const Rect_v* r = static_cast<const Rect_v*>(vo::Unbox(other));
    return FloatEqualsExact(m_XMin, r->m_XMin) && FloatEqualsExact(m_YMin, r->m_YMin) &&
           FloatEqualsExact(m_Width, r->m_Width) && FloatEqualsExact(m_Height, r->m_Height);
}

int32_t Rect_v::GetHashCode()
{
    // The width is mixed in before m_YMin, unlike the field order; swapping them would change the
    // hash values.
    return FloatHash(m_XMin) ^ HashShiftLeft(FloatHash(m_Width), 2) ^
           HashShiftRight(FloatHash(m_YMin), 2) ^ HashShiftRight(FloatHash(m_Height), 1);
}

vo::Vo2ZozString* Rect_v::ToString()
{
    // The placeholders are filled by position, so this list must keep the order x, y, width,
    // height.
    return FormatComponents(VO_LITERAL("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})"), vo::corlib::Single(),
                            {m_XMin, m_YMin, m_Width, m_Height});
}

} // namespace DorodEngine
