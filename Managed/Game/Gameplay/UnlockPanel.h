// SpaceShooter.UnlockPanel: the notice of a newly unlocked item. A least
// form: ShowItem(item) hides the panel for an item below 1, else activates
// it showing that item (its picture and show trigger come with the HUD).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(UnlockPanel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, int32_t, shownItem),
    METHOD(Public, void, ShowItem, (int32_t item)));
} // namespace SpaceShooter
