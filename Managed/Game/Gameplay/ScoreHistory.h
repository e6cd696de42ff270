// SpaceShooter.ScoreHistory: the save root's list of past run results. A
// least form: the best score kept; its merge takes the higher of the two.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ScoreHistory, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, bestScore),
    METHOD(Public, void, NormalizeDates, ()),
    METHOD(Public, void, Merge, (ScoreHistory_o* other)));
} // namespace SpaceShooter
