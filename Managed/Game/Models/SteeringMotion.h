// SpaceShooter.SteeringMotion: a heading-based mover. Speeds are given in
// percent of the play field's radius 2.7 per second; each step turns the
// flight direction towards the aim point by turnRate × Δt (a clamped lerp
// of the two unit vectors, not renormalised), turns the sprite with it,
// moves by direction × speed × Δt and then accelerates.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SteeringMotion, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, speed),
    FIELD(Public, float, acceleration),
    FIELD(Public, float, heading),
    FIELD(Public, float, turnRate),
    FIELD(Public, float, angleOffset),
    FIELD(Public, DorodEngine::Vector3_v, toAim),
    FIELD(Public, DorodEngine::Vector3_v, direction),
    FIELD(Public, bool, rotateSprite),
    CTOR(Public, (float speedPercent, float accelerationPercent, float headingDegrees, float turnRate, float angleOffset)),
    METHOD(Public, void, SetSpeed, (float value)),
    METHOD(Public, float, Step, (DorodEngine::GameObject_o * mover, float aimX, float aimY, float aimZ)),
    METHOD(Public, DorodEngine::Vector3_v, PeekStep, (DorodEngine::GameObject_o * mover, float aimX, float aimY, float aimZ)),
    CPP(void Turn(DorodEngine::Transform_o* transform, DorodEngine::Vector3_v aim, bool turnSprite);));
} // namespace SpaceShooter
