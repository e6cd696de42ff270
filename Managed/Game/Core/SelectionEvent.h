// SpaceShooter.SelectionEvent and SelectionChoiceEvent: the selection
// model's change events, with the new value (and the player index).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(SelectionEvent, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(int32_t));
VO_MANAGED_DELEGATE(SelectionChoiceEvent, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(int32_t, int32_t));
} // namespace SpaceShooter
