// SpaceShooter.AudioRoomZone: a box of the scene (size in its own axes,
// scaled by its lossy scale) with the acoustic settings that the room
// effect reads while the listener is inside: six surface codes, two factors,
// a gain in decibels and one more value. Enter (on enable) and Refresh
// (each frame) tell AudioRoomZones whether the listener is inside; Leave (on
// disable) takes the zone out, so that a disabled or destroyed zone never
// stays in the list.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(AudioRoomZone, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, surface1, 4),
    FIELD(Public, int32_t, surface2, 4),
    FIELD(Public, int32_t, surface3, 14),
    FIELD(Public, int32_t, surface4, 15),
    FIELD(Public, int32_t, surface5, 4),
    FIELD(Public, int32_t, surface6, 4),
    FIELD(Public, float, scalar1, 1.0f),
    FIELD(Public, float, gainDb),
    FIELD(Public, float, scalar3),
    FIELD(Public, float, scalar4, 1.0f),
    FIELD(Public, DorodEngine::Vector3_v, size, (DorodEngine::Vector3_v{1.0f, 1.0f, 1.0f})),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, Enter, ()),
    METHOD(Public, void, Refresh, ()),
    METHOD(Public, void, Leave, ()));
} // namespace SpaceShooter
