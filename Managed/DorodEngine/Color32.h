// DorodEngine.Color32: four bytes r, g, b, a; as one 32-bit word r is the
// lowest byte.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_COLOR32_FIELDS(FIELD, STATIC) \
    FIELD(uint8_t, r, vo::kFieldPublic)           \
    FIELD(uint8_t, g, vo::kFieldPublic)           \
    FIELD(uint8_t, b, vo::kFieldPublic)           \
    FIELD(uint8_t, a, vo::kFieldPublic)
struct Color32_v
{
    VO_FIELDS(DORODENGINE_COLOR32_FIELDS)
    VO_CLASS();

    // C++ members over the functions below (the same code, so the same bits).
    static Color32_v Lerp(const Color32_v& a, const Color32_v& b, float t);
    // The implicit conversions with Color.
    static Color32_v From(const Color_v& c);
    operator Color_v() const;
};
static_assert(sizeof(Color32_v) == 4, "Color32 is four bytes");

void Color32__ctor(Color32_v* self, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
Color32_v MakeColor32(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// Each component clamped to 0..1, times 255, truncated (NaN gives 0).
Color32_v Color32_op_ImplicitFromColor(Color_v c);
// Each byte divided by 255.
Color_v Color32_op_ImplicitToColor(Color32_v c);
// t clamped to 0..1; a + t * (b - a) per channel, truncated.
Color32_v Color32_Lerp(Color32_v a, Color32_v b, float t);
// "RGBA(r, g, b, a)".
vo::Vo2ZozString* Color32_ToString(Color32_v* self);

// The truncation of a float in 0..255 to a byte as the target platform
// converts (saturating, NaN to 0).
uint8_t SaturatingFloatToByte(float value);

// ---- C++ members: each forwards to its function above.
inline Color32_v Color32_v::Lerp(const Color32_v& a, const Color32_v& b, float t) { return Color32_Lerp(a, b, t); }
inline Color32_v Color32_v::From(const Color_v& c) { return Color32_op_ImplicitFromColor(c); }
inline Color32_v::operator Color_v() const { return Color32_op_ImplicitToColor(*this); }

using Color32 = Color32_v;
} // namespace DorodEngine
