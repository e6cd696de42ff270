// SpaceShooter.LevelResults: a finished level's results as the director
// reports them: nine values in order (the unit count, the first and second
// list entries, the level controller's two values, its stage number and
// score, two values of the save record).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using IntArray = vo::Array<int32_t>;

VO_MANAGED_CLASS(LevelResults, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, IntArray*, values, IntArray::New(9)),
    CTOR(Public, ()));

// GameDirector's onResults(results).
VO_MANAGED_DELEGATE(ResultsHandler, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(LevelResults_o*));
} // namespace SpaceShooter
