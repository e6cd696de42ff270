// SpaceShooter.LevelController: runs a level's stages. A least form: the
// values a finished level's results read (two values, the stage number and
// the stage score).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(LevelController, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, int32_t, valueA),
    FIELD(Public | NonSerialized, int32_t, valueB),
    FIELD(Public | NonSerialized, int32_t, stage),
    FIELD(Public | NonSerialized, int32_t, score));
} // namespace SpaceShooter
