// SpaceShooter.ChoiceEntry: one entry of the scene references' choice table
// (the ships on the set-up screen): its name's text id, its icon prefab
// (with a StateImage), and what unlocks it: 0 nothing (always open), 1 to
// 3 the play record's flag of that number having been set (new or
// announced). A locked entry's notice is the text of lockNoticeId.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ChoiceEntry, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, nameTextId),
    FIELD(Public, DorodEngine::GameObject_o*, iconPrefab),
    FIELD(Public, int32_t, unlockFlag),
    FIELD(Public, int32_t, lockNoticeId),
    CTOR(Public, ()));
using ChoiceEntryArray = vo::Array<ChoiceEntry_o*>;
} // namespace SpaceShooter
