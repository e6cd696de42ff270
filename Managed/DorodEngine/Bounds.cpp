#include "Managed/DorodEngine/Bounds.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

namespace DorodEngine
{
void Bounds__ctor(Bounds_v* self, Vector3_v center, Vector3_v size)
{
    self->m_Center = center;
    self->m_Extents = size * 0.5f;
}

Vector3_v Bounds_get_center(Bounds_v* self)
{
    return self->m_Center;
}

void Bounds_set_center(Bounds_v* self, Vector3_v value)
{
    self->m_Center = value;
}

Vector3_v Bounds_get_size(Bounds_v* self)
{
    return self->m_Extents * 2.0f;
}

void Bounds_set_size(Bounds_v* self, Vector3_v value)
{
    self->m_Extents = value * 0.5f;
}

Vector3_v Bounds_get_extents(Bounds_v* self)
{
    return self->m_Extents;
}

void Bounds_set_extents(Bounds_v* self, Vector3_v value)
{
    self->m_Extents = value;
}

Vector3_v Bounds_get_min(Bounds_v* self)
{
    return self->m_Center - self->m_Extents;
}

Vector3_v Bounds_get_max(Bounds_v* self)
{
    return self->m_Center + self->m_Extents;
}

void Bounds_SetMinMax(Bounds_v* self, Vector3_v min, Vector3_v max)
{
    self->m_Extents = (max - min) * 0.5f;
    self->m_Center = min + self->m_Extents;
}

void Bounds_Encapsulate(Bounds_v* self, Vector3_v point)
{
    Bounds_SetMinMax(self, Vector3_v::Min(Bounds_get_min(self), point), Vector3_v::Max(Bounds_get_max(self), point));
}

bool Bounds_Contains(Bounds_v* self, Vector3_v point)
{
    typedef int32_t (*Native)(void*, void*);
    Bounds_v bounds = *self;
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Bounds::INTERNAL_CALL_Internal_Contains("
                                                     "DorodEngine.Bounds&,DorodEngine.Vector3&)")(
        static_cast<void*>(&bounds), static_cast<void*>(&point)));
}

int32_t Bounds_GetHashCode(Bounds_v* self)
{
    int32_t extents = self->m_Extents.GetHashCode();
    return self->m_Center.GetHashCode() ^ static_cast<int32_t>(static_cast<uint32_t>(extents) << 2);
}

bool Bounds_Equals(Bounds_v* self, vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != Bounds_v::vo_Class())
        return false;
    auto* rhs = static_cast<Bounds_v*>(vo::Unbox(other));
    if (!self->m_Center.Equals(vo::Box(Vector3_v::vo_Class(), &rhs->m_Center)))
        return false;
    return self->m_Extents.Equals(vo::Box(Vector3_v::vo_Class(), &rhs->m_Extents));
}

bool Bounds_op_Equality(Bounds_v lhs, Bounds_v rhs)
{
    return lhs.m_Center == rhs.m_Center && lhs.m_Extents == rhs.m_Extents;
}

bool Bounds_op_Inequality(Bounds_v lhs, Bounds_v rhs)
{
    return !Bounds_op_Equality(lhs, rhs);
}

vo::Vo2ZozString* Bounds_ToString(Bounds_v* self)
{
    vo::Vo2ZozObject* args[2] = {vo::Box(Vector3_v::vo_Class(), &self->m_Center),
                                 vo::Box(Vector3_v::vo_Class(), &self->m_Extents)};
    return vo::StringNew(vo::FormatComposite("Center: {0}, Extents: {1}", args, 2).c_str());
}

#define BOUNDS_SPECIAL vo::kMethodPublic | vo::kMethodSpecialName
#define BOUNDS_METHODS(METHOD)                                                                          \
    METHOD(.ctor, Bounds__ctor, BOUNDS_SPECIAL)                                                         \
    METHOD(GetHashCode, Bounds_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual)                     \
    METHOD(Equals, Bounds_Equals, vo::kMethodPublic | vo::kMethodVirtual)                               \
    METHOD(get_center, Bounds_get_center, BOUNDS_SPECIAL)                                               \
    METHOD(set_center, Bounds_set_center, BOUNDS_SPECIAL)                                               \
    METHOD(get_size, Bounds_get_size, BOUNDS_SPECIAL)                                                   \
    METHOD(set_size, Bounds_set_size, BOUNDS_SPECIAL)                                                   \
    METHOD(get_extents, Bounds_get_extents, BOUNDS_SPECIAL)                                             \
    METHOD(set_extents, Bounds_set_extents, BOUNDS_SPECIAL)                                             \
    METHOD(get_min, Bounds_get_min, BOUNDS_SPECIAL)                                                     \
    METHOD(get_max, Bounds_get_max, BOUNDS_SPECIAL)                                                     \
    METHOD(op_Equality, Bounds_op_Equality, BOUNDS_SPECIAL | vo::kMethodStatic)                         \
    METHOD(op_Inequality, Bounds_op_Inequality, BOUNDS_SPECIAL | vo::kMethodStatic)                     \
    METHOD(SetMinMax, Bounds_SetMinMax, vo::kMethodPublic)                                              \
    METHOD(Encapsulate, Bounds_Encapsulate, vo::kMethodPublic)                                          \
    METHOD(Contains, Bounds_Contains, vo::kMethodPublic)                                                \
    METHOD(ToString, Bounds_ToString, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Bounds_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Bounds", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_BOUNDS_FIELDS,
                BOUNDS_METHODS, nullptr)
} // namespace DorodEngine
