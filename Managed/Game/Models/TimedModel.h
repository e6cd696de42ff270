// SpaceShooter.TimedModel: a model with a fixed duration. set_Target reads the
// clock (game time); each Tick turns the time since then into a progress
// from 0 to 1 and hands it to the subclass's Apply. Progress is e / duration
// while e < duration and the duration is positive, else 1, so the last tick
// applies exactly 1 and a duration of 0 or less finishes on the first tick.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Models/Holder.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TimedModel, Holder_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract,
    FIELD(Protected, float, duration),
    FIELD(Protected, float, startTime),
    FIELD(Protected, float, progress),
    CTOR(Public, (float duration)),
    METHOD(Public | SpecialName, float, get_Duration, ()),
    METHOD(Public | SpecialName, void, set_Duration, (float value)),
    METHOD(Public | Virtual | SpecialName, void, set_Target, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public | Virtual, bool, IsDone, ()),
    ABSTRACT(Public, void, Apply, (float)),
    // The progress rule at this moment; the stored progress is left alone.
    METHOD(Public, float, GetProgress, ()),
    METHOD(Public | SpecialName, float, get_Progress, ()));
} // namespace SpaceShooter
