// SpaceShooter.SelectionModel: the menus' choices: the player count, one
// chosen entry per player (-1 none), the stage (-1 none) and the play mode.
// Each setter raises its event with the new value; Reset raises nothing.
// SetPlayerCount takes 0 to the number of choices, SetChoice an index of
// the choices; other values are ignored. SetStage and SetOption raise even
// when the value is unchanged.
#pragma once

#include "Managed/Game/Core/SelectionEvent.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SelectionModel, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, int32_t, playerCount),
    FIELD(Private, vo::Array<int32_t>*, choices),
    FIELD(Private, int32_t, stage),
    FIELD(Private, int32_t, option),
    FIELD(Public, SelectionEvent_o*, playerCountChanged),
    FIELD(Public, SelectionChoiceEvent_o*, choiceChanged),
    FIELD(Public, SelectionEvent_o*, stageChanged),
    FIELD(Public, SelectionEvent_o*, optionChanged),
    CTOR(Public, ()),
    METHOD(Public | SpecialName, int32_t, get_ChoiceCount, ()),
    METHOD(Public, void, Reset, ()),
    METHOD(Public, void, SetPlayerCount, (int32_t n)),
    METHOD(Public | SpecialName, int32_t, get_PlayerCount, ()),
    METHOD(Public, void, SetChoice, (int32_t index, int32_t value)),
    METHOD(Public, int32_t, GetChoice, (int32_t index)),
    METHOD(Public, void, SetStage, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_Stage, ()),
    METHOD(Public, void, SetOption, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_Value, ()));
} // namespace SpaceShooter
