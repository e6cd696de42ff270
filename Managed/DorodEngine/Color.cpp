#include "Managed/DorodEngine/Color.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

#include <cmath>

namespace DorodEngine
{
namespace
{
// System.Single::Equals: equal values, or both NaN.
bool SingleEquals(float lhs, float rhs)
{
    return lhs == rhs || (std::isnan(lhs) && std::isnan(rhs));
}
} // namespace

Color_v MakeColor(float r, float g, float b, float a)
{
    Color_v c;
    Color__ctor(&c, r, g, b, a);
    return c;
}

void Color__ctor(Color_v* self, float r, float g, float b, float a)
{
    self->r = r;
    self->g = g;
    self->b = b;
    self->a = a;
}

void Color__ctorRGB(Color_v* self, float r, float g, float b)
{
    Color__ctor(self, r, g, b, 1.0f);
}

Color_v Color_op_Multiply(Color_v a, float d)
{
    return MakeColor(a.r * d, a.g * d, a.b * d, a.a * d);
}

Color_v Color_op_MultiplyScalarFirst(float d, Color_v a)
{
    return MakeColor(a.r * d, a.g * d, a.b * d, a.a * d);
}

Color_v Color_Lerp(Color_v a, Color_v b, float t)
{
    t = Mathf_Clamp01(t);
    return MakeColor(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

bool Color_op_Equality(Color_v lhs, Color_v rhs)
{
    return static_cast<Vector4_v>(lhs) == static_cast<Vector4_v>(rhs);
}

bool Color_Equals(Color_v* self, vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != Color_v::vo_Class())
        return false;
    const Color_v* c = static_cast<const Color_v*>(vo::Unbox(other));
    return SingleEquals(self->r, c->r) && SingleEquals(self->g, c->g) && SingleEquals(self->b, c->b) &&
           SingleEquals(self->a, c->a);
}

int32_t Color_GetHashCode(Color_v* self)
{
    Vector4_v v = Color_op_ImplicitToVector4(*self);
    return Vector4_GetHashCode(&v);
}

Vector4_v Color_op_ImplicitToVector4(Color_v c)
{
    return MakeVector4(c.r, c.g, c.b, c.a);
}

Color_v Color_op_ImplicitFromVector4(Vector4_v v)
{
    return MakeColor(v.x, v.y, v.z, v.w);
}

vo::Vo2ZozString* Color_ToString(Color_v* self)
{
    vo::Vo2ZozObject* args[4] = {vo::Box(vo::corlib::Single(), &self->r), vo::Box(vo::corlib::Single(), &self->g),
                                 vo::Box(vo::corlib::Single(), &self->b), vo::Box(vo::corlib::Single(), &self->a)};
    return vo::StringNew(vo::FormatComposite("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", args, 4).c_str());
}

Color_v Color_get_red()
{
    return MakeColor(1.0f, 0.0f, 0.0f, 1.0f);
}

Color_v Color_get_green()
{
    return MakeColor(0.0f, 1.0f, 0.0f, 1.0f);
}

Color_v Color_get_blue()
{
    return MakeColor(0.0f, 0.0f, 1.0f, 1.0f);
}

Color_v Color_get_white()
{
    return MakeColor(1.0f, 1.0f, 1.0f, 1.0f);
}

Color_v Color_get_black()
{
    return MakeColor(0.0f, 0.0f, 0.0f, 1.0f);
}

Color_v Color_get_yellow()
{
    return MakeColor(1.0f, 0.921568632f, 0.0156862754f, 1.0f);
}

Color_v Color_get_magenta()
{
    return MakeColor(1.0f, 0.0f, 1.0f, 1.0f);
}

Color_v Color_get_gray()
{
    return MakeColor(0.5f, 0.5f, 0.5f, 1.0f);
}

Color_v Color_get_clear()
{
    return MakeColor(0.0f, 0.0f, 0.0f, 0.0f);
}

#define COLOR_SPECIAL vo::kMethodPublic | vo::kMethodSpecialName
#define COLOR_STATIC_SPECIAL vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName
#define COLOR_METHODS(METHOD)                                                       \
    METHOD(.ctor, Color__ctor, COLOR_SPECIAL)                                       \
    METHOD(.ctor, Color__ctorRGB, COLOR_SPECIAL)                                    \
    METHOD(ToString, Color_ToString, vo::kMethodPublic | vo::kMethodVirtual)        \
    METHOD(GetHashCode, Color_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual)  \
    METHOD(Equals, Color_Equals, vo::kMethodPublic | vo::kMethodVirtual)            \
    METHOD(op_Multiply, Color_op_Multiply, COLOR_STATIC_SPECIAL)                    \
    METHOD(op_Multiply, Color_op_MultiplyScalarFirst, COLOR_STATIC_SPECIAL)         \
    METHOD(op_Equality, Color_op_Equality, COLOR_STATIC_SPECIAL)                    \
    METHOD(Lerp, Color_Lerp, vo::kMethodPublic | vo::kMethodStatic)                 \
    METHOD(get_red, Color_get_red, COLOR_STATIC_SPECIAL)                            \
    METHOD(get_green, Color_get_green, COLOR_STATIC_SPECIAL)                        \
    METHOD(get_blue, Color_get_blue, COLOR_STATIC_SPECIAL)                          \
    METHOD(get_white, Color_get_white, COLOR_STATIC_SPECIAL)                        \
    METHOD(get_black, Color_get_black, COLOR_STATIC_SPECIAL)                        \
    METHOD(get_yellow, Color_get_yellow, COLOR_STATIC_SPECIAL)                      \
    METHOD(get_magenta, Color_get_magenta, COLOR_STATIC_SPECIAL)                    \
    METHOD(get_gray, Color_get_gray, COLOR_STATIC_SPECIAL)                          \
    METHOD(get_clear, Color_get_clear, COLOR_STATIC_SPECIAL)                        \
    METHOD(op_Implicit, Color_op_ImplicitToVector4, COLOR_STATIC_SPECIAL)           \
    METHOD(op_Implicit, Color_op_ImplicitFromVector4, COLOR_STATIC_SPECIAL)
VO_DEFINE_CLASS(Color_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Color", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_COLOR_FIELDS, COLOR_METHODS,
                nullptr)
} // namespace DorodEngine
