#include "Managed/DorodEngine/Rect.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/FloatComparison.h"
#include "Managed/DorodEngine/ValueTypeText.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
Rect_v MakeRect(float x, float y, float width, float height)
{
    Rect_v r;
    Rect__ctor(&r, x, y, width, height);
    return r;
}

void Rect__ctor(Rect_v* self, float x, float y, float width, float height)
{
    self->m_XMin = x;
    self->m_YMin = y;
    self->m_Width = width;
    self->m_Height = height;
}

void Rect__ctorPositionSize(Rect_v* self, Vector2_v position, Vector2_v size)
{
    Rect__ctor(self, position.x, position.y, size.x, size.y);
}

float Rect_get_x(Rect_v* self)
{
    return self->m_XMin;
}
void Rect_set_x(Rect_v* self, float value)
{
    self->m_XMin = value;
}
float Rect_get_y(Rect_v* self)
{
    return self->m_YMin;
}
void Rect_set_y(Rect_v* self, float value)
{
    self->m_YMin = value;
}
float Rect_get_width(Rect_v* self)
{
    return self->m_Width;
}
void Rect_set_width(Rect_v* self, float value)
{
    self->m_Width = value;
}
float Rect_get_height(Rect_v* self)
{
    return self->m_Height;
}
void Rect_set_height(Rect_v* self, float value)
{
    self->m_Height = value;
}

float Rect_get_xMin(Rect_v* self)
{
    return self->m_XMin;
}
float Rect_get_yMin(Rect_v* self)
{
    return self->m_YMin;
}
float Rect_get_xMax(Rect_v* self)
{
    return self->m_XMin + self->m_Width;
}
float Rect_get_yMax(Rect_v* self)
{
    return self->m_YMin + self->m_Height;
}

void Rect_set_xMin(Rect_v* self, float value)
{
    float oldXMax = Rect_get_xMax(self);
    self->m_XMin = value;
    self->m_Width = oldXMax - self->m_XMin;
}

void Rect_set_yMin(Rect_v* self, float value)
{
    float oldYMax = Rect_get_yMax(self);
    self->m_YMin = value;
    self->m_Height = oldYMax - self->m_YMin;
}

void Rect_set_xMax(Rect_v* self, float value)
{
    self->m_Width = value - self->m_XMin;
}

void Rect_set_yMax(Rect_v* self, float value)
{
    self->m_Height = value - self->m_YMin;
}

Vector2_v Rect_get_position(Rect_v* self)
{
    return MakeVector2(self->m_XMin, self->m_YMin);
}
Vector2_v Rect_get_min(Rect_v* self)
{
    return MakeVector2(self->m_XMin, self->m_YMin);
}
Vector2_v Rect_get_max(Rect_v* self)
{
    return MakeVector2(Rect_get_xMax(self), Rect_get_yMax(self));
}
Vector2_v Rect_get_size(Rect_v* self)
{
    return MakeVector2(self->m_Width, self->m_Height);
}
Vector2_v Rect_get_center(Rect_v* self)
{
    return MakeVector2(self->m_XMin + self->m_Width * 0.5f, self->m_YMin + self->m_Height * 0.5f);
}

bool Rect_Contains(Rect_v* self, Vector2_v point)
{
    return point.x >= self->m_XMin && point.x < Rect_get_xMax(self) && point.y >= self->m_YMin &&
           point.y < Rect_get_yMax(self);
}

bool Rect_ContainsVector3(Rect_v* self, Vector3_v point)
{
    return Rect_Contains(self, MakeVector2(point.x, point.y));
}

bool Rect_Overlaps(Rect_v* self, Rect_v other)
{
    return Rect_get_xMax(&other) > self->m_XMin && other.m_XMin < Rect_get_xMax(self) &&
           Rect_get_yMax(&other) > self->m_YMin && other.m_YMin < Rect_get_yMax(self);
}

bool Rect_OverlapsAllowInverse(Rect_v* self, Rect_v other, bool allowInverse)
{
    Rect_v rect = *self;
    if (allowInverse)
    {
        rect = Rect_SortedMinMax(rect);
        other = Rect_SortedMinMax(other);
    }
    return Rect_Overlaps(&rect, other);
}

Rect_v Rect_SortedMinMax(Rect_v rect)
{
    if (rect.m_XMin > Rect_get_xMax(&rect))
    {
        float xMax = Rect_get_xMax(&rect);
        rect.m_Width = rect.m_XMin - xMax;
        rect.m_XMin = xMax;
    }
    if (rect.m_YMin > Rect_get_yMax(&rect))
    {
        float yMax = Rect_get_yMax(&rect);
        rect.m_Height = rect.m_YMin - yMax;
        rect.m_YMin = yMax;
    }
    return rect;
}

bool Rect_op_Equality(Rect_v lhs, Rect_v rhs)
{
    return lhs.m_XMin == rhs.m_XMin && lhs.m_YMin == rhs.m_YMin && lhs.m_Width == rhs.m_Width &&
           lhs.m_Height == rhs.m_Height;
}

bool Rect_op_Inequality(Rect_v lhs, Rect_v rhs)
{
    return !Rect_op_Equality(lhs, rhs);
}

bool Rect_Equals(Rect_v* self, vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != Rect_v::vo_Class())
        return false;
    const Rect_v* r = static_cast<const Rect_v*>(vo::Unbox(other));
    return FloatEqualsExact(self->m_XMin, r->m_XMin) && FloatEqualsExact(self->m_YMin, r->m_YMin) &&
           FloatEqualsExact(self->m_Width, r->m_Width) && FloatEqualsExact(self->m_Height, r->m_Height);
}

int32_t Rect_GetHashCode(Rect_v* self)
{
    return FloatHash(self->m_XMin) ^ HashShiftLeft(FloatHash(self->m_Width), 2) ^
           HashShiftRight(FloatHash(self->m_YMin), 2) ^ HashShiftRight(FloatHash(self->m_Height), 1);
}

vo::Vo2ZozString* Rect_ToString(Rect_v* self)
{
    return FormatComponents(VO_LITERAL("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})"), vo::corlib::Single(),
                            {self->m_XMin, self->m_YMin, self->m_Width, self->m_Height});
}

#define RECT_ACCESSOR (vo::kMethodPublic | vo::kMethodSpecialName)
#define RECT_OPERATOR (vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
#define RECT_METHODS(METHOD)                                                      \
    METHOD(.ctor, Rect__ctor, RECT_ACCESSOR)                                      \
    METHOD(.ctor, Rect__ctorPositionSize, RECT_ACCESSOR)                          \
    METHOD(get_x, Rect_get_x, RECT_ACCESSOR)                                      \
    METHOD(set_x, Rect_set_x, RECT_ACCESSOR)                                      \
    METHOD(get_y, Rect_get_y, RECT_ACCESSOR)                                      \
    METHOD(set_y, Rect_set_y, RECT_ACCESSOR)                                      \
    METHOD(get_width, Rect_get_width, RECT_ACCESSOR)                              \
    METHOD(set_width, Rect_set_width, RECT_ACCESSOR)                              \
    METHOD(get_height, Rect_get_height, RECT_ACCESSOR)                            \
    METHOD(set_height, Rect_set_height, RECT_ACCESSOR)                            \
    METHOD(get_xMin, Rect_get_xMin, RECT_ACCESSOR)                                \
    METHOD(set_xMin, Rect_set_xMin, RECT_ACCESSOR)                                \
    METHOD(get_yMin, Rect_get_yMin, RECT_ACCESSOR)                                \
    METHOD(set_yMin, Rect_set_yMin, RECT_ACCESSOR)                                \
    METHOD(get_xMax, Rect_get_xMax, RECT_ACCESSOR)                                \
    METHOD(set_xMax, Rect_set_xMax, RECT_ACCESSOR)                                \
    METHOD(get_yMax, Rect_get_yMax, RECT_ACCESSOR)                                \
    METHOD(set_yMax, Rect_set_yMax, RECT_ACCESSOR)                                \
    METHOD(get_position, Rect_get_position, RECT_ACCESSOR)                        \
    METHOD(get_min, Rect_get_min, RECT_ACCESSOR)                                  \
    METHOD(get_max, Rect_get_max, RECT_ACCESSOR)                                  \
    METHOD(get_size, Rect_get_size, RECT_ACCESSOR)                                \
    METHOD(get_center, Rect_get_center, RECT_ACCESSOR)                            \
    METHOD(Contains, Rect_Contains, vo::kMethodPublic)                            \
    METHOD(Contains, Rect_ContainsVector3, vo::kMethodPublic)                     \
    METHOD(Overlaps, Rect_Overlaps, vo::kMethodPublic)                            \
    METHOD(Overlaps, Rect_OverlapsAllowInverse, vo::kMethodPublic)                \
    METHOD(SortedMinMax, Rect_SortedMinMax, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(op_Equality, Rect_op_Equality, RECT_OPERATOR)                          \
    METHOD(op_Inequality, Rect_op_Inequality, RECT_OPERATOR)                      \
    METHOD(Equals, Rect_Equals, vo::kMethodPublic | vo::kMethodVirtual)           \
    METHOD(GetHashCode, Rect_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual) \
    METHOD(ToString, Rect_ToString, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Rect_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Rect", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_RECT_FIELDS, RECT_METHODS,
                nullptr)
} // namespace DorodEngine
