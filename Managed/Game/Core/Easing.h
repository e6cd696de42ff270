// SpaceShooter.Easing: the easing curves, each turning a linear progress t
// into an eased one, in single precision, neither argument nor result
// clamped. HalfPi, Pi and TwoPi are one unit in the last place below the
// nearest floats of pi/2, pi and 2 pi (bits 0x3FC90FDA, 0x40490FDA,
// 0x40C90FDA), and the curves use them, not the platform's pi.
//
// The in-out curves run the in curve at double speed over the first half:
// u = t + t, u < 1 the in branch, any other u the out branch. The elastic
// curve decays as 2^(-10 t) over a period of 0.3 shifted by 0.075; its in
// form is 1 - out(1 - t).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(Easing, vo::Object_o, kGameAssembly, "SpaceShooter",
    vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed, NO_CTOR(),
    STATIC_FIELD(Public | InitOnly, float, HalfPi, 1.5707963f),
    STATIC_FIELD(Public | InitOnly, float, Pi, 3.1415925f),
    STATIC_FIELD(Public | InitOnly, float, TwoPi, 6.283185f),
    // sin((t - 1) HalfPi) + 1.
    STATIC_METHOD(Public, float, EaseInSine, (float t)),
    STATIC_METHOD(Public, float, EaseOutSine, (float t)),
    STATIC_METHOD(Public, float, EaseInOutSine, (float t)),
    STATIC_METHOD(Public, float, EaseInQuad, (float t)),
    STATIC_METHOD(Public, float, EaseOutQuad, (float t)),
    STATIC_METHOD(Public, float, EaseInOutQuad, (float t)),
    STATIC_METHOD(Public, float, EaseInCubic, (float t)),
    STATIC_METHOD(Public, float, EaseOutCubic, (float t)),
    STATIC_METHOD(Public, float, EaseInOutCubic, (float t)),
    STATIC_METHOD(Public, float, EaseOutElastic, (float t)),
    STATIC_METHOD(Public, float, EaseInElastic, (float t)),
    STATIC_METHOD(Public, float, EaseInOutElastic, (float t)));
} // namespace SpaceShooter
