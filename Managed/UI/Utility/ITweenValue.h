// DorodEngine.UI.ITweenValue: what a tween runner needs of a tween: apply the
// value at a fraction of the way, the time base, the length, and whether
// there is anything to drive at all.
#pragma once

#include "Managed/DorodEngine/DorodEvent1.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

namespace DorodEngine::UI
{
VO_MANAGED_INTERFACE(ITweenValue, kUIAssembly, "DorodEngine.UI", 0,
    METHOD(Public, void, TweenValue, (float floatPercentage)),
    // True: the tween advances by unscaled frame time; false: by scaled.
    METHOD(Public | SpecialName, bool, get_ignoreTimeScale, ()),
    // Seconds.
    METHOD(Public | SpecialName, float, get_duration, ()),
    // False when there is nothing to drive: the tween then does nothing.
    METHOD(Public, bool, ValidTarget, ()));

// DorodEvent<T0> closed over Argument::Class(), as the base of a tween's
// callback event class.
template <class Argument> struct TweenCallbackBase : DorodEvent1_o
{
    static vo::ClassInfo* vo_Class() { return vo::GenericClassGet(DorodEvent1_o::vo_Class(), Argument::Class()); }
};
} // namespace DorodEngine::UI
