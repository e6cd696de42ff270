// SpaceShooter.ScreenFlowService: the game director's screen-flow service in
// its least form (GameDirector::get_ScreenController): the menus and the HUD
// send it fixed event names as they move from screen to screen. It keeps the
// last name and a count, and tells its listener (when there is one) of each.
// The social queries of the service come with the screens that use them.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(ScreenEventHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(vo::Vo2ZozString*));

VO_MANAGED_CLASS(ScreenFlowService, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, vo::Vo2ZozString*, lastEvent),
    FIELD(Public | NonSerialized, int32_t, eventCount),
    FIELD(Public | NonSerialized, ScreenEventHandler_o*, eventSent),
    // A null or empty name is ignored.
    METHOD(Public, void, SendEvent, (vo::Vo2ZozString * name)));
} // namespace SpaceShooter
