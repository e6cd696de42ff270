// SpaceShooter.StageDescription: what the level controller tells of the
// stage now running, for its announcements: the UI root's text number of
// its name (0 or less: the name object's own text stands), the name object
// and whether the announcement is wrapped. StageAnnounced is the level
// controller's stage-event list (the announcement's kind).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(StageAnnounced, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(int32_t));

VO_MANAGED_CLASS(StageDescription, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, textId),
    FIELD(Public, vo::Vo2ZozObject*, name),
    FIELD(Public, bool, wrapped));
} // namespace SpaceShooter
