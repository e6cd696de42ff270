// SpaceShooter.ShipCard: the HUD's card of one ship: its picture (the
// ship's body sprite) and name (the catalogue entry's object name), set up
// with a display index, the ship's index and its catalogue entry.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Core/Image.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ShipCard, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::UI::Image_o*, picture),
    FIELD(Public, DorodEngine::UI::Text_o*, nameText),
    FIELD(Public | NonSerialized, int32_t, displayIndex),
    FIELD(Public | NonSerialized, int32_t, shipIndex, -1),
    METHOD(Public, void, Setup, (int32_t display, int32_t ship, DorodEngine::GameObject_o* entry)));
} // namespace SpaceShooter
