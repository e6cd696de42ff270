// The touch input layer's stick sources:
//
// - VirtualStick: one of the layer's virtual sticks (id, active flag and
//   vector), listed while it exists: Register adds it once, Unregister
//   takes it out, and VectorOf(id) answers the vector of the first listed
//   stick of that id while it is active, else (0, 0).
// - ScreenFitter: the base of the layer's input sources: it holds a target,
//   and its virtual Poll (the per-update step; false in the base) runs last
//   in a source's own Poll.
// - StickAxisInput: the horizontal axis of one virtual stick as a pressed
//   direction: a stick moved off the vertical presses it with (x, 0); back
//   on the vertical (or released) it resets (flags and both vectors); the
//   vertical never reaches the direction.
#pragma once

#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct VirtualStick_o;
using VirtualStickList = vo::List<VirtualStick_o*>;

VO_MANAGED_CLASS(VirtualStick, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, id),
    FIELD(Public, bool, active),
    FIELD(Public, DorodEngine::Vector2_v, vector),
    STATIC_FIELD(Public, VirtualStickList*, sticks),
    STATIC_METHOD(Public, void, Register, (VirtualStick_o * stick)),
    STATIC_METHOD(Public, void, Unregister, (VirtualStick_o * stick)),
    STATIC_METHOD(Public, DorodEngine::Vector2_v, VectorOf, (int32_t id)));

VO_MANAGED_CLASS(ScreenFitter, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Protected, vo::Vo2ZozObject*, target),
    CTOR(Public, (vo::Vo2ZozObject * target)),
    METHOD(Public | Virtual | NewSlot, bool, Poll, ()));

VO_MANAGED_CLASS(StickAxisInput, ScreenFitter_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, active),
    FIELD(Public, bool, pressed),
    FIELD(Public, DorodEngine::Vector2_v, secondVector),
    FIELD(Public, DorodEngine::Vector2_v, direction),
    FIELD(Public, int32_t, stickId),
    CTOR(Public, (int32_t stickId), (nullptr)),
    CTOR(Public, (int32_t stickId, vo::Vo2ZozObject* target), (target)),
    METHOD(Public | Virtual, bool, Poll, ()),
    METHOD(Public, void, Reset, ()),
    METHOD(Public, void, SetDirection, (float x, float y)),
    METHOD(Public, void, Press, (float x, float y)));
} // namespace SpaceShooter
