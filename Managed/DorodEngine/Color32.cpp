/*
 * Converts colours between floats and bytes and blends byte colours. Both the conversion to bytes
 * and Lerp finish in SaturatingFloatToByte, so both drop the fraction instead of rounding.
 */
#include "Managed/DorodEngine/Color32.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

#include <cmath>

namespace DorodEngine
{
uint8_t SaturatingFloatToByte(float value)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0. Both range
    // tests must precede the cast, which is undefined in C++ for NaN and for values a byte cannot
    // hold.
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<uint8_t>(value);
}

void Color32_v::Constructor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    this->r = r;
    this->g = g;
    this->b = b;
    this->a = a;
}

Color32_v MakeColor32(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    Color32_v c;
    c.Constructor(r, g, b, a);
    return c;
}

Color32_v Color32_v::op_Implicit(Color_v c)
{
    // Clamping comes before scaling: 1.5 becomes 1 and gives 255, while 0.5 gives 127.5 and is cut
    // to 127.
    return MakeColor32(SaturatingFloatToByte(Mathf_v::Clamp01(c.r) * 255.0f),
                       SaturatingFloatToByte(Mathf_v::Clamp01(c.g) * 255.0f),
                       SaturatingFloatToByte(Mathf_v::Clamp01(c.b) * 255.0f),
                       SaturatingFloatToByte(Mathf_v::Clamp01(c.a) * 255.0f));
}

Color_v Color32_v::op_Implicit(Color32_v c)
{
    return MakeColor(static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                     static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f);
}

namespace
{
uint8_t LerpChannel(uint8_t a, uint8_t b, float t)
{
    // The difference is signed because b may be below a: from 200 to 100 at t 0.5 the result is
    // 200 + 0.5 * -100 = 150.
    int32_t difference = static_cast<int32_t>(b) - static_cast<int32_t>(a);
    return SaturatingFloatToByte(static_cast<float>(a) + t * static_cast<float>(difference));
}
} // namespace

Color32_v Color32_v::Lerp(Color32_v a, Color32_v b, float t)
{
    t = Mathf_v::Clamp01(t);
    return MakeColor32(LerpChannel(a.r, b.r, t), LerpChannel(a.g, b.g, t), LerpChannel(a.b, b.b, t),
                       LerpChannel(a.a, b.a, t));
}

vo::Vo2ZozString* Color32_v::ToString()
{
    vo::Vo2ZozObject* args[4] = {vo::Box(vo::corlib::Byte(), &r), vo::Box(vo::corlib::Byte(), &g),
                                 vo::Box(vo::corlib::Byte(), &b), vo::Box(vo::corlib::Byte(), &a)};
    return vo::StringNew(vo::FormatComposite("RGBA({0}, {1}, {2}, {3})", args, 4).c_str());
}
} // namespace DorodEngine
