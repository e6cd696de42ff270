// SpaceShooter.SaveEnvelope: what a save file holds, written with the
// engine's JSON utility under these field names in this order: whether the
// payload is cipher text, the application version of the writer, the
// payload's format tag and the payload (the save root's compact JSON).
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SaveEnvelope, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, bool, encrypted),
    FIELD(Public, vo::Vo2ZozString*, version),
    FIELD(Public, vo::Vo2ZozString*, format),
    FIELD(Public, vo::Vo2ZozString*, payload));
} // namespace SpaceShooter
