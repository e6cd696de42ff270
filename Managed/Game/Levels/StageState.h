// SpaceShooter.StageState: the scores of a run, owned by the level
// controller (get_StageState): the stage number, the score and best score,
// one score per player, the multiplier (1 to 5, from the mode and the
// counted mode changes), the stage timer with its par time and the end of
// stage bonuses (time and lives). HUD counters read values by kind
// (GetValue 0 to 7) and listen to the three change callbacks.
//
// - Points(stage): int(1.5^stage x 80000) in single precision, times the
//   multiplier, in 64 bits and saturated at the largest int (from stage 22
//   the product leaves the 32-bit range).
// - Distribute(value): element 0 gets the remainder (with the value's sign),
//   then every element the truncated share.
// - AddScore(value): the score callback only for a non-zero value; the best
//   callback when the score passes the best.
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
struct StageState_o;
VO_MANAGED_DELEGATE(StageStateHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(StageState_o*));

VO_MANAGED_CLASS(StageState, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, stage),
    FIELD(Public, int32_t, cycle),
    FIELD(Public, int32_t, mode),
    FIELD(Public, int32_t, multiplier),
    FIELD(Public, float, timerStart, -1.0f),
    FIELD(Public, float, elapsed),
    FIELD(Public, int32_t, parSeconds),
    FIELD(Public, int32_t, lives, 6),
    FIELD(Public, int32_t, bestScore, 1000000),
    FIELD(Public, int32_t, score, 200000),
    FIELD(Public, vo::Array<int32_t>*, playerScores),
    FIELD(Public, StageStateHandler_o*, onBestChanged),
    FIELD(Public, StageStateHandler_o*, onScoreChanged),
    FIELD(Public, StageStateHandler_o*, onMultiplierChanged),
    // The run and the stage.
    METHOD(Public, void, Reset, (int32_t newMode)),
    METHOD(Public, void, ChangeMode, (int32_t newMode)),
    METHOD(Public, void, Init, (int32_t newStage)),
    METHOD(Public, void, StartTimer, (int32_t par)),
    METHOD(Public, void, StopTimer, ()),
    METHOD(Public | SpecialName, void, set_Lives, (int32_t value)),
    METHOD(Public, void, ApplyEndBonuses, ()),
    METHOD(Public, void, ClearScores, ()),
    // Scoring.
    METHOD(Public, void, AddTeamScore, (int32_t points)),
    METHOD(Public, void, AddPlayerScore, (int32_t points, int32_t player)),
    METHOD(Public, void, AddPlayerScoreAt, (int32_t points, int32_t player, float x, float y, float z)),
    METHOD(Public, void, AddScore, (int32_t value)),
    METHOD(Public, void, Distribute, (int32_t value)),
    METHOD(Public, void, AddToPlayer, (int32_t value, int32_t player)),
    // Queries.
    METHOD(Public | SpecialName, int32_t, get_Mode, ()),
    METHOD(Public | SpecialName, void, set_Mode, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_Multiplier, ()),
    METHOD(Public | SpecialName, void, set_Multiplier, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_Cycle, ()),
    METHOD(Public | SpecialName, int32_t, get_BestScore, ()),
    METHOD(Public | SpecialName, void, set_BestScore, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_Score, ()),
    METHOD(Public | SpecialName, int32_t, get_PlayerCount, ()),
    METHOD(Public, int32_t, GetPlayerScore, (int32_t player)),
    METHOD(Public | SpecialName, int32_t, get_ElapsedSeconds, ()),
    METHOD(Public | SpecialName, int32_t, get_TimeBonus, ()),
    METHOD(Public | SpecialName, int32_t, get_LivesBonus, ()),
    METHOD(Public, int32_t, GetValue, (int32_t kind)),
    METHOD(Public, void, ComputeMultiplier, ()),
    METHOD(Public, int32_t, Points, (int32_t forStage)),
    METHOD(Public, int32_t, TimeBonusFor, (int32_t forStage, int32_t seconds)),
    METHOD(Public, int32_t, LivesBonusFor, (int32_t forStage, int32_t forLives)));
} // namespace SpaceShooter
