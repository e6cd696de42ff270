// SpaceShooter.PlayerSlotView: shows its children only while its player slot
// takes part in the run: with the current registry, every child is active
// when slotIndex is below the registry's player count, else inactive. The
// check runs on start and on every enable; without a registry nothing
// changes.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PlayerSlotView, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, slotIndex),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Public, void, Check, ()));
} // namespace SpaceShooter
