// SpaceShooter.StageRecord: the running stage's record held by the level
// controller. A least form: the stage number and the change event passing
// the record (the statistics by kind come with the levels). SetNumber
// stores the number and raises the event.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
struct StageRecord_o;
VO_MANAGED_DELEGATE(StageChanged, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(StageRecord_o*));

VO_MANAGED_CLASS(StageRecord, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, number),
    FIELD(Public, StageChanged_o*, changed),
    METHOD(Public, void, SetNumber, (int32_t value)));
} // namespace SpaceShooter
