// SpaceShooter.TimedPolarMove: a timed model that moves a game entity in the
// tube: from its polar angle and depth at start by the given changes times
// the progress (the radius kept), placing it with its facing each tick.
#pragma once

#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Models/TimedModel.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TimedPolarMove, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, GameEntity_o*, entity),
    FIELD(Private, float, angleChange),
    FIELD(Private, float, depthChange),
    FIELD(Private, float, startAngle),
    FIELD(Private, float, startRadius),
    FIELD(Private, float, startDepth),
    CTOR(Public, (float duration, GameEntity_o* entity, float angleChange, float depthChange), (duration)),
    METHOD(Public | Virtual | SpecialName, void, set_Target, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual, void, Apply, (float t)));
} // namespace SpaceShooter
