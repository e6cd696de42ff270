// DorodEngine.UI.ColorTween: a colour moving from a start to a target colour,
// all four channels, the colour alone or the alpha alone; each value goes to
// its callback event, made on the first AddOnChangedCallback. A small value
// type, filled on the stack and handed to a TweenRunner by value.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/UI/Utility/ITweenValue.h"

namespace DorodEngine::UI
{
// ColorTween.ColorTweenCallback (the event of one colour) and
// ColorTween.ColorTweenMode (defined after ColorTween, the type they are
// nested in).
struct ColorTween_v;
enum class ColorTween_ColorTweenMode : int32_t;

struct ColorTweenCallbackArgument
{
    static vo::ClassInfo* Class() { return Color_v::vo_Class(); }
};
VO_MANAGED_CLASS(ColorTween_ColorTweenCallback, TweenCallbackBase<ColorTweenCallbackArgument>, kUIAssembly, "",
                 vo::kClassNestedPublic,
    NESTED(ColorTween_v, "ColorTweenCallback"),
    CTOR(Public, ()));

VO_MANAGED_STRUCT(ColorTween, kUIAssembly, "DorodEngine.UI", vo::kClassSealed,
    INTERFACES(ITweenValue_o),
    FIELD(Private, ColorTween_ColorTweenCallback_o*, m_Target),
    FIELD(Private, Color_v, m_StartColor),
    FIELD(Private, Color_v, m_TargetColor),
    FIELD(Private, ColorTween_ColorTweenMode, m_TweenMode),
    FIELD(Private, float, m_Duration),
    FIELD(Private, bool, m_IgnoreTimeScale),
    PROPERTY(Public, Color_v, startColor, get, set),
    PROPERTY(Public, Color_v, targetColor, get, set),
    PROPERTY(Public, ColorTween_ColorTweenMode, tweenMode, get, set),
    PROPERTY(Public, float, duration, get, set),
    PROPERTY(Public, bool, ignoreTimeScale, get, set),
    // The colour at floatPercentage (clamped to 0..1) of the way, the fixed
    // channels kept at the start colour's, to the callback event.
    METHOD(Public, void, TweenValue, (float floatPercentage)),
    METHOD(Public, void, AddOnChangedCallback, (DorodAction1_o* callback)),
    METHOD(Public, bool, ValidTarget, ()));

VO_MANAGED_ENUM(ColorTween_ColorTweenMode, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(ColorTween_v, "ColorTweenMode"),
    VALUE(All, 0),
    VALUE(RGB, 1),
    VALUE(Alpha, 2));

} // namespace DorodEngine::UI
