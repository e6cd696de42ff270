// SpaceShooter.StageState: the running stage's scores, reached through the
// level controller. A least form: the score multiplier, each player's score
// and the total.
//
// - AddScore(points, player, position): points x multiplier credited to the
//   player (0 or 1; another index credits the total alone) and the total,
//   then shown at the position by the director (while it has its scene
//   references, which hold the number display).
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(StageState, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, scoreMultiplier, 1),
    FIELD(Public, vo::Array<int32_t>*, playerScores, vo::Array<int32_t>::New(2)),
    FIELD(Public, int32_t, totalScore),
    METHOD(Public, void, AddScore, (int32_t points, int32_t player, DorodEngine::Vector3_v position)));
} // namespace SpaceShooter
