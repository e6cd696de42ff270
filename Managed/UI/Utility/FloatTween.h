// DorodEngine.UI.FloatTween: a number moving from a start to a target value;
// each value goes to its callback event, made on the first
// AddOnChangedCallback. A small value type, filled on the stack and handed to
// a TweenRunner by value.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/UI/Utility/ITweenValue.h"

namespace DorodEngine::UI
{
// FloatTween.FloatTweenCallback: the event of one value, nested in
// FloatTween.
struct FloatTween_v;

struct FloatTweenCallbackArgument
{
    static vo::ClassInfo* Class() { return vo::corlib::Single(); }
};
VO_MANAGED_CLASS(FloatTween_FloatTweenCallback, TweenCallbackBase<FloatTweenCallbackArgument>, kUIAssembly, "",
                 vo::kClassNestedPublic,
    NESTED(FloatTween_v, "FloatTweenCallback"),
    CTOR(Public, ()));

VO_MANAGED_STRUCT(FloatTween, kUIAssembly, "DorodEngine.UI", vo::kClassSealed,
    INTERFACES(ITweenValue_o),
    FIELD(Private, FloatTween_FloatTweenCallback_o*, m_Target),
    FIELD(Private, float, m_StartValue),
    FIELD(Private, float, m_TargetValue),
    FIELD(Private, float, m_Duration),
    FIELD(Private, bool, m_IgnoreTimeScale),
    PROPERTY(Public, float, startValue, get, set),
    PROPERTY(Public, float, targetValue, get, set),
    PROPERTY(Public, float, duration, get, set),
    PROPERTY(Public, bool, ignoreTimeScale, get, set),
    // The value at floatPercentage (clamped to 0..1) of the way, to the
    // callback event.
    METHOD(Public, void, TweenValue, (float floatPercentage)),
    METHOD(Public, void, AddOnChangedCallback, (DorodAction1_o* callback)),
    METHOD(Public, bool, ValidTarget, ()));

} // namespace DorodEngine::UI
