// SpaceShooter.SoundList: ten sound event paths that UI events play by
// index; any other index is the empty path, which plays nothing.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(SoundList, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, sound0),
    FIELD(Public, vo::Vo2ZozString*, sound1),
    FIELD(Public, vo::Vo2ZozString*, sound2),
    FIELD(Public, vo::Vo2ZozString*, sound3),
    FIELD(Public, vo::Vo2ZozString*, sound4),
    FIELD(Public, vo::Vo2ZozString*, sound5),
    FIELD(Public, vo::Vo2ZozString*, sound6),
    FIELD(Public, vo::Vo2ZozString*, sound7),
    FIELD(Public, vo::Vo2ZozString*, sound8),
    FIELD(Public, vo::Vo2ZozString*, sound9),
    METHOD(Public, vo::Vo2ZozString*, GetSoundPath, (int32_t i)),
    METHOD(Public, void, PlaySound, (int32_t i)));
} // namespace SpaceShooter
