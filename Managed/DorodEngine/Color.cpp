/*
 * Builds, blends, compares and prints colours of four floats. Results are made through MakeColor
 * and the four-argument Constructor, which store components as given, so products may leave the 0
 * to 1 range. The equality operator and the hash go through Vector4, whereas Equals compares the
 * floats itself.
 */
#include "Managed/DorodEngine/Color.h"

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
    // NaN compares unequal even to itself, hence the second test; +0 and -0 already count as equal
    // in the first.
    return lhs == rhs || (std::isnan(lhs) && std::isnan(rhs));
}
} // namespace

Color_v MakeColor(float r, float g, float b, float a)
{
    Color_v c;
    c.Constructor(r, g, b, a);
    return c;
}

void Color_v::Constructor(float r, float g, float b, float a)
{
    this->r = r;
    this->g = g;
    this->b = b;
    this->a = a;
}

void Color_v::Constructor(float r, float g, float b)
{
    Constructor(r, g, b, 1.0f);
}

Color_v Color_v::op_Multiply(Color_v a, float d)
{
    return MakeColor(a.r * d, a.g * d, a.b * d, a.a * d);
}

Color_v Color_v::op_Multiply(float d, Color_v a)
{
    return MakeColor(a.r * d, a.g * d, a.b * d, a.a * d);
}

Color_v Color_v::Lerp(Color_v a, Color_v b, float t)
{
    // Without the clamp the blend would run past its end colours; a t of 4 acts as 1 and gives b.
    t = Mathf_v::Clamp01(t);
    return MakeColor(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

bool Color_v::op_Equality(Color_v lhs, Color_v rhs)
{
    return op_Implicit(lhs) == op_Implicit(rhs);
}

bool Color_v::Equals(vo::Vo2ZozObject* other)
{
    // The class must match exactly before unboxing, because the value is then read as a Color_v. A
    // boxed Vector4 with the same four floats is therefore unequal.
    if (other == nullptr || other->klass != vo_Class())
        return false;
    const Color_v* c = static_cast<const Color_v*>(vo::Unbox(other));
    return SingleEquals(r, c->r) && SingleEquals(g, c->g) && SingleEquals(b, c->b) && SingleEquals(a, c->a);
}

int32_t Color_v::GetHashCode()
{
    Vector4_v v = op_Implicit(*this);
    return v.GetHashCode();
}

Vector4_v Color_v::op_Implicit(Color_v c)
{
    return MakeVector4(c.r, c.g, c.b, c.a);
}

Color_v Color_v::op_Implicit(Vector4_v v)
{
    return MakeColor(v.x, v.y, v.z, v.w);
}

vo::Vo2ZozString* Color_v::ToString()
{
    // The formatter takes objects, so each float is boxed as a System.Single first.
    vo::Vo2ZozObject* args[4] = {vo::Box(vo::corlib::Single(), &r), vo::Box(vo::corlib::Single(), &g),
                                 vo::Box(vo::corlib::Single(), &b), vo::Box(vo::corlib::Single(), &a)};
    return vo::StringNew(vo::FormatComposite("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", args, 4).c_str());
}

Color_v Color_v::get_red()
{
    return MakeColor(1.0f, 0.0f, 0.0f, 1.0f);
}

Color_v Color_v::get_green()
{
    return MakeColor(0.0f, 1.0f, 0.0f, 1.0f);
}

Color_v Color_v::get_blue()
{
    return MakeColor(0.0f, 0.0f, 1.0f, 1.0f);
}

Color_v Color_v::get_white()
{
    return MakeColor(1.0f, 1.0f, 1.0f, 1.0f);
}

Color_v Color_v::get_black()
{
    return MakeColor(0.0f, 0.0f, 0.0f, 1.0f);
}

Color_v Color_v::get_yellow()
{
    // Green is 235/255 and blue 4/255, so this is not the pure 1, 1, 0 yellow.
    return MakeColor(1.0f, 0.921568632f, 0.0156862754f, 1.0f);
}

Color_v Color_v::get_magenta()
{
    return MakeColor(1.0f, 0.0f, 1.0f, 1.0f);
}

Color_v Color_v::get_gray()
{
    return MakeColor(0.5f, 0.5f, 0.5f, 1.0f);
}

Color_v Color_v::get_clear()
{
    return MakeColor(0.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace DorodEngine
