// SpaceShooter.TubeSlide: a timed model that slides a game entity through
// the tube: from its angle and depth at start by the given deltas times the
// progress (the radius kept), placing it with its facing each tick. Nothing
// happens without a live entity.
#pragma once

#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Models/TimedModel.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TubeSlide, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, GameEntity_o*, entity),
    FIELD(Private, float, angleDelta),
    FIELD(Private, float, depthDelta),
    FIELD(Private, float, startAngle),
    FIELD(Private, float, startDepth),
    CTOR(Public, (float duration, GameEntity_o* entity, float angleDelta, float depthDelta), (duration)),
    STATIC_METHOD(Public, TubeSlide_o*, Create, (float duration, GameEntity_o* entity, float angleDelta, float depthDelta)),
    METHOD(Public | Virtual | SpecialName, void, set_Target, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual, void, Apply, (float t)));
} // namespace SpaceShooter
