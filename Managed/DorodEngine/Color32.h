// DorodEngine.Color32: four bytes r, g, b, a; as one 32-bit word r is the
// lowest byte.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(Color32, kCoreModuleAssembly, "DorodEngine",
                  vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Public, uint8_t, r),
    FIELD(Public, uint8_t, g),
    FIELD(Public, uint8_t, b),
    FIELD(Public, uint8_t, a),
    CTOR(Public, (uint8_t r, uint8_t g, uint8_t b, uint8_t a)),
    // Each component clamped to 0..1, times 255, truncated (NaN gives 0).
    STATIC_METHOD(Public | SpecialName, Color32_v, op_Implicit, (Color_v c)),
    // Each byte divided by 255.
    STATIC_METHOD(Public | SpecialName, Color_v, op_Implicit, (Color32_v c)),
    // t clamped to 0..1; a + t * (b - a) per channel, truncated.
    STATIC_METHOD(Public, Color32_v, Lerp, (Color32_v a, Color32_v b, float t)),
    // "RGBA(r, g, b, a)".
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
static_assert(sizeof(Color32_v) == 4, "Color32 is four bytes");

// new Color32(r, g, b, a).
Color32_v MakeColor32(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// The truncation of a float in 0..255 to a byte as the target platform
// converts (saturating, NaN to 0).
uint8_t SaturatingFloatToByte(float value);

using Color32 = Color32_v;
} // namespace DorodEngine
