// The in-game HUD's small widgets.
//
// SpaceShooter.PauseButton: pauses and resumes the game through the HUD; its
// selectable is interactable exactly while the HUD's screen state is 0 or 6
// (the flag written only when it differs). Each press sends its event text
// to the social service first.
//
// SpaceShooter.PipRow: a row of pip copies under its object, 0.8 apart, the
// first litCount lit (white) and the others dim. SetCount grows the row
// with new copies of the prefab; a smaller count takes the surplus off the
// front of the list and leaves those objects in the scene as they are
// (neither destroyed nor hidden, no longer refreshed).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(PauseButton, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::UI::Selectable_o*, button),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnPause, ()),
    METHOD(Public, void, OnResume, ()));

using PipList = vo::List<DorodEngine::GameObject_o*>;

VO_MANAGED_CLASS(PipRow, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, pipPrefab),
    FIELD(Public | NonSerialized, PipList*, pips),
    FIELD(Public | NonSerialized, int32_t, litCount, -1),
    METHOD(Public, void, SetCount, (int32_t n)),
    METHOD(Public, void, SetLit, (int32_t value)),
    METHOD(Public, void, Refresh, ()));
} // namespace SpaceShooter
