#include "Managed/DorodEngine/Color32.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Platform/ScriptingRuntime/VoNumberFormat.h"

#include <cmath>

namespace DorodEngine
{
uint8_t SaturatingFloatToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<uint8_t>(value);
}

void Color32__ctor(Color32_v* self, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    self->r = r;
    self->g = g;
    self->b = b;
    self->a = a;
}

Color32_v MakeColor32(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    Color32_v c;
    Color32__ctor(&c, r, g, b, a);
    return c;
}

Color32_v Color32_op_ImplicitFromColor(Color_v c)
{
    return MakeColor32(SaturatingFloatToByte(Mathf_Clamp01(c.r) * 255.0f),
                       SaturatingFloatToByte(Mathf_Clamp01(c.g) * 255.0f),
                       SaturatingFloatToByte(Mathf_Clamp01(c.b) * 255.0f),
                       SaturatingFloatToByte(Mathf_Clamp01(c.a) * 255.0f));
}

Color_v Color32_op_ImplicitToColor(Color32_v c)
{
    return MakeColor(static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                     static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f);
}

namespace
{
uint8_t LerpChannel(uint8_t a, uint8_t b, float t)
{
    int32_t difference = static_cast<int32_t>(b) - static_cast<int32_t>(a);
    return SaturatingFloatToByte(static_cast<float>(a) + t * static_cast<float>(difference));
}
} // namespace

Color32_v Color32_Lerp(Color32_v a, Color32_v b, float t)
{
    t = Mathf_Clamp01(t);
    return MakeColor32(LerpChannel(a.r, b.r, t), LerpChannel(a.g, b.g, t), LerpChannel(a.b, b.b, t),
                       LerpChannel(a.a, b.a, t));
}

vo::Vo2ZozString* Color32_ToString(Color32_v* self)
{
    vo::Vo2ZozObject* args[4] = {vo::Box(vo::corlib::Byte(), &self->r), vo::Box(vo::corlib::Byte(), &self->g),
                                 vo::Box(vo::corlib::Byte(), &self->b), vo::Box(vo::corlib::Byte(), &self->a)};
    return vo::StringNew(vo::FormatComposite("RGBA({0}, {1}, {2}, {3})", args, 4).c_str());
}

#define COLOR32_STATIC_SPECIAL vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName
#define COLOR32_METHODS(METHOD)                                                          \
    METHOD(.ctor, Color32__ctor, vo::kMethodPublic | vo::kMethodSpecialName)             \
    METHOD(op_Implicit, Color32_op_ImplicitFromColor, COLOR32_STATIC_SPECIAL)            \
    METHOD(op_Implicit, Color32_op_ImplicitToColor, COLOR32_STATIC_SPECIAL)              \
    METHOD(Lerp, Color32_Lerp, vo::kMethodPublic | vo::kMethodStatic)                    \
    METHOD(ToString, Color32_ToString, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(Color32_v, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Color32", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_COLOR32_FIELDS,
                COLOR32_METHODS, nullptr)
} // namespace DorodEngine
