// SpaceShooter.InputControl: one link of the on-screen stick's chain of
// controls, each turning one kind of input into a down state and a 2D value
// and wrapping an inner control that is updated after it.
//
// - Press(v): down and pressed now, value v.
// - Release(): up, not pressed now, origin and value (0, 0).
// - SetValue(v): value v, the flags as they were.
// - Update() (virtual): the base updates the inner control when there is
//   one; an override reads its own input first and then calls the base, so
//   a chain updates from the outermost control inwards.
// - IsActiveInChain() / HasBegunInChain(): this control or any inner one
//   is down / was pressed now. GetValueInChain(): the value of the first
//   down control from this one inwards, (0, 0) when none is.
// - Track(origin, value, point, max, dead): the stick maths of the touch
//   and pointer sources, per axis in screen pixels: past max travel the
//   origin is dragged along behind the point on x, and follows it on y; the
//   travel a from the origin gives 0 up to dead, 1 from max on and
//   (a - dead) / (max - dead) between, signed as the point lies from the
//   origin (no sign, so 0, where they are equal).
#pragma once

#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
struct InputControl_o;
// The virtual Update of any control (its override), as managed callers
// reach it. A null control raises NullReferenceException.
void InputControl_UpdateVirtual(InputControl_o* control);

VO_MANAGED_CLASS(InputControl, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, isDown),
    FIELD(Public, bool, pressedNow),
    FIELD(Public, DorodEngine::Vector2_v, origin),
    FIELD(Public, DorodEngine::Vector2_v, value),
    FIELD(Protected, InputControl_o*, inner),
    CTOR(Public, (InputControl_o * inner)),
    METHOD(Public | Virtual | NewSlot, void, Update, ()),
    METHOD(Public, void, Press, (DorodEngine::Vector2_v v)),
    METHOD(Public, void, Release, ()),
    METHOD(Public, void, SetValue, (DorodEngine::Vector2_v v)),
    METHOD(Public, bool, IsActiveInChain, ()),
    METHOD(Public, bool, HasBegunInChain, ()),
    METHOD(Public, DorodEngine::Vector2_v, GetValueInChain, ()),
    CPP(static void Track(DorodEngine::Vector2_v& stickOrigin, DorodEngine::Vector2_v& stickValue,
                          DorodEngine::Vector2_v point, DorodEngine::Vector2_v maxTravel,
                          DorodEngine::Vector2_v deadTravel);));
} // namespace SpaceShooter
