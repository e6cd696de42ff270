// SpaceShooter.DeveloperPanel: the developer's grid of immediate-mode
// buttons, offered only with the configuration's developer switch (without
// it the panel deactivates itself at creation). Toggle opens and closes it;
// opened in play it pauses the game (pause factor 0) and closing resumes it
// (1). Its pages are the per-frame actions of a state machine run from the
// GUI pass, so each page redraws itself every pass.
//
// Cells: column c, row r is x = 20 + 140c, y = screen height - 80 - 80r,
// 120 x 60 in GUI pixels (origin top left): row 1 is the lowest, rows grow
// upwards. The header (both main pages, the level and item pages) is the
// version with the build in cell (0, 1); the main pages add three command
// buttons in (0, 2) to (0, 4).
// Header commands: reload the scene, load the menu scene, save and ask for
// the store review. Pages: menu (column 0: the second developer switch,
// the console switch, and the counters' item page while the HUD shows
// screen 3), game (column 0: the players' weapons up 7 steps, a charge for
// every unit, a life more up to the registry's limit, the level list, and
// the players' invulnerability switch; column 1: the registry's one-hit
// switch, the speed toggle, the director's overlay and frame-rate
// switches, a copy of the director's pick-up, and the way back to the
// title: the HUD's leaving flag set and its timed load of the title), level
// (back, the level controller's levels: a chosen level's prefab is kept as
// the chosen object and the level loaded), item (back, the counter panel's
// items: a chosen item sets the counter value and opens the follow-up; with
// a chosen object a copy of it is made and the panel closes), follow-up
// (done). Every command does nothing without what it works on.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(DeveloperPanel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, panel),
    FIELD(Private | NonSerialized, bool, isOpen),
    FIELD(Private | NonSerialized, StateMachine_v, pages),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, chosenObject),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnGUI, ()),
    METHOD(Public, void, Toggle, ()),
    METHOD(Public, void, Open, ()),
    METHOD(Public, void, Close, ()),
    STATIC_METHOD(Public, bool, IsInGame, ()),
    // The cell's rectangle on a screen of the given height.
    STATIC_METHOD(Public, DorodEngine::Rect_v, CellRect, (int32_t column, int32_t row, float screenHeight)),
    METHOD(Public, void, DrawLabel, (vo::Vo2ZozString * text, int32_t column, int32_t row)),
    METHOD(Public, bool, DrawButton, (vo::Vo2ZozString * text, int32_t column, int32_t row)),
    METHOD(Private, void, DrawHeader, (bool withCommands)),
    METHOD(Private, void, DrawMenuPage, ()),
    METHOD(Private, void, DrawGamePage, ()),
    METHOD(Private, void, DrawLevelPage, ()),
    METHOD(Private, void, DrawItemPage, ()),
    METHOD(Private, void, DrawFollowUpPage, ()),
    // The commands.
    METHOD(Public, void, UpgradePlayers, ()),
    METHOD(Public, void, ChargeAllUnits, ()),
    METHOD(Public, void, ToggleGameSpeed, ()),
    METHOD(Public, void, ToggleConfigurationFlag, ()),
    METHOD(Public, void, ToggleHudFlag, ()),
    METHOD(Public, void, ReloadScene, ()),
    METHOD(Public, void, LoadMenuScene, ()),
    METHOD(Public, void, RaiseLevel, ()),
    METHOD(Public, void, SpawnDirectorObject, ()),
    METHOD(Public, void, TogglePlayerCheat, ()),
    METHOD(Public, bool, AnyPlayerCheat, ()),
    METHOD(Public, void, ToggleRegistryCheat, ()),
    METHOD(Public, void, ToggleDirectorOverlay, ()),
    METHOD(Public, void, ToggleDirectorFps, ()),
    METHOD(Public, void, SaveAndReview, ()),
    METHOD(Public, void, BackToTitle, ()),
    METHOD(Public, void, ChooseLevel, (int32_t index)),
    METHOD(Public, void, ChooseItem, (int32_t item)),
    METHOD(Public | SpecialName, bool, get_IsOpen, ()),
    CPP(void SetPage(const char* method);));
} // namespace SpaceShooter
