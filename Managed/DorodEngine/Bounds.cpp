/*
 * Implements an axis-aligned box on two stored vectors, centre and extents; size, min and max are
 * derived from them on each call. Encapsulate builds on SetMinMax, and only Contains leaves
 * managed code for the engine. Equals compares exactly while the operators compare through
 * Vector3's own ==.
 */
#include "Managed/DorodEngine/Bounds.h"

#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

namespace DorodEngine
{
void Bounds_v::Constructor(Vector3_v center, Vector3_v size)
{
    m_Center = center;
    m_Extents = size * 0.5f;
}

Vector3_v Bounds_v::get_center()
{
    return m_Center;
}

void Bounds_v::set_center(Vector3_v value)
{
    m_Center = value;
}

Vector3_v Bounds_v::get_size()
{
    return m_Extents * 2.0f;
}

void Bounds_v::set_size(Vector3_v value)
{
    // Only the extents change, so the box grows or shrinks around a fixed centre.
    m_Extents = value * 0.5f;
}

Vector3_v Bounds_v::get_extents()
{
    return m_Extents;
}

void Bounds_v::set_extents(Vector3_v value)
{
    m_Extents = value;
}

Vector3_v Bounds_v::get_min()
{
    return m_Center - m_Extents;
}

Vector3_v Bounds_v::get_max()
{
    return m_Center + m_Extents;
}

void Bounds_v::SetMinMax(Vector3_v min, Vector3_v max)
{
    // Extents must be set first because the centre is computed from them: min (0, 0, 0) and max
    // (2, 4, 6) give extents (1, 2, 3), then centre (1, 2, 3).
    m_Extents = (max - min) * 0.5f;
    m_Center = min + m_Extents;
}

void Bounds_v::Encapsulate(Vector3_v point)
{
    // Both corners are computed before SetMinMax overwrites the fields they come from.
    SetMinMax(Vector3_v::Min(get_min(), point), Vector3_v::Max(get_max(), point));
}

bool Bounds_v::Contains(Vector3_v point)
{
    typedef int32_t (*Native)(void*, void*);
    // The native takes addresses, so it gets a local copy of the box.
    Bounds_v bounds = *this;
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Bounds::INTERNAL_CALL_Internal_Contains("
                                                     "DorodEngine.Bounds&,DorodEngine.Vector3&)")(
        static_cast<void*>(&bounds), static_cast<void*>(&point)));
}

int32_t Bounds_v::GetHashCode()
{
    int32_t extents = m_Extents.GetHashCode();
    // The shift is done unsigned so that high bits drop off without signed overflow.
    return m_Center.GetHashCode() ^ static_cast<int32_t>(static_cast<uint32_t>(extents) << 2);
}

bool Bounds_v::Equals(vo::Vo2ZozObject* other)
{
    // The class must match exactly before the unboxed pointer may be read as a Bounds.
    if (other == nullptr || other->klass != vo_Class())
        return false;
    auto* rhs = static_cast<Bounds_v*>(vo::Unbox(other));
    if (!m_Center.Equals(vo::Box(Vector3_v::vo_Class(), &rhs->m_Center)))
        return false;
    return m_Extents.Equals(vo::Box(Vector3_v::vo_Class(), &rhs->m_Extents));
}

bool Bounds_v::op_Equality(Bounds_v lhs, Bounds_v rhs)
{
    return lhs.m_Center == rhs.m_Center && lhs.m_Extents == rhs.m_Extents;
}

bool Bounds_v::op_Inequality(Bounds_v lhs, Bounds_v rhs)
{
    return !op_Equality(lhs, rhs);
}

vo::Vo2ZozString* Bounds_v::ToString()
{
    vo::Vo2ZozObject* args[2] = {vo::Box(Vector3_v::vo_Class(), &m_Center), vo::Box(Vector3_v::vo_Class(), &m_Extents)};
    return vo::StringNew(vo::FormatComposite("Center: {0}, Extents: {1}", args, 2).c_str());
}
} // namespace DorodEngine
