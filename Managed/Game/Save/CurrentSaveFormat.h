// SpaceShooter.CurrentSaveFormat: the codec of the current payload format:
// its tag, the root from compact JSON (then the records' after-load steps;
// exceptions propagate), the compact JSON of a root, and a new default root
// with its first start marked.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(CurrentSaveFormat, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    STATIC_FIELD(Public, vo::Vo2ZozString*, tag, VO_LITERAL("save-v2")),
    STATIC_METHOD(Public, SaveRoot_o*, Parse, (vo::Vo2ZozString * json)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, ToJson, (vo::Vo2ZozObject * root)),
    STATIC_METHOD(Public, SaveRoot_o*, CreateDefault, ()));
} // namespace SpaceShooter
