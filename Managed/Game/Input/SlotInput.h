// SpaceShooter.SlotInput: a player slot's input device, what a ship asks
// each frame: whether its steering is active, whether fire is pressed, and
// the steering axis in [-1, 1]. It reads a chain of a touch stick over the
// slot's half of the screen (slot 0 the lower half, the second player's the
// upper one) and the slot's keys (the arrows and space for slot 0; A, D and
// W for slot 1). A held touch stick steers and fires, its axis the stick's
// x; else the keys: steering while an arrow is held, pressed while fire is.
// The frame a stick or the steering keys are let go still counts as steering,
// with the axis at 0, so that the ship stops turning.
// Poll updates the chain once a frame however many ask.
// As an IPlayerControl (the detector's control of a slot without a control
// prefab): IsActive is the steering state, IsPressed fire, Value the axis,
// each polling first; a disabled slot reports nothing; it has no game object
// to destroy.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Input/IPlayerControl.h"
#include "Managed/Game/Input/KeyStickSource.h"
#include "Managed/Game/Input/TouchStickSource.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SlotInput, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IPlayerControl_o),
    FIELD(Public, int32_t, slot),
    FIELD(Public, TouchStickSource_o*, stick),
    FIELD(Public, KeyStickSource_o*, keys),
    FIELD(Public, int32_t, polledFrame, -1),
    FIELD(Public, bool, stickWasDown),
    FIELD(Public, bool, stickReleased),
    CTOR(Public, (int32_t slot, bool second)),
    METHOD(Public, void, Poll, ()),
    METHOD(Public | SpecialName, bool, get_SteeringActive, ()),
    METHOD(Public | SpecialName, bool, get_Pressed, ()),
    METHOD(Public | SpecialName, float, get_Axis, ()),
    FIELD(Public, bool, disabled),
    METHOD(Public, void, SetDisabled, (bool value)),
    METHOD(Public, bool, IsActive, ()),
    METHOD(Public, bool, IsPressed, ()),
    METHOD(Public | SpecialName, float, get_Value, ()),
    METHOD(Public, void, DestroySelf, ()));
} // namespace SpaceShooter
