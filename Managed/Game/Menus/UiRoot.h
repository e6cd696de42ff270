// SpaceShooter.UiRoot: the game's UI root. A least form: the stage labels by
// kind code (0, 48 and 42; 42's a format text with one placeholder), the
// empty text for any other kind.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(UiRoot, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, openLabel),
    FIELD(Public, vo::Vo2ZozString*, savedLabel),
    FIELD(Public, vo::Vo2ZozString*, progressLabel),
    METHOD(Public, vo::Vo2ZozString*, GetStageLabel, (int32_t kind)));
} // namespace SpaceShooter
