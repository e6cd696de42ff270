// SpaceShooter.ShakeTarget: the behaviour on the object that shakes (the
// camera or a rig under it). It registers with the director's camera shake
// on start and jitters its local x and y around the local origin by up to
// the strength pushed to it: each shaking frame it lerps from where it is
// towards the offset drawn last time (t = time since that draw / 0.015 s,
// clamped), and once t reaches 1 it draws a new offset (x, then y) in
// [-strength, strength]. At strength 0 it returns to (0, 0, z) and idles.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ShakeTarget, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, float, strength),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, StateMachine_v, state),
    FIELD(Private | NonSerialized, float, lastRetargetTime),
    FIELD(Private | NonSerialized, DorodEngine::Vector2_v, targetOffset),
    FIELD(Private | NonSerialized, float, amplitude),
    METHOD(Public | SpecialName, float, get_Strength, ()),
    METHOD(Public | SpecialName, void, set_Strength, (float value)),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Apply, (float x)),
    METHOD(Private, void, EnterIdle, ()),
    METHOD(Private, void, UpdateIdle, ()),
    METHOD(Private, void, EnterShaking, ()),
    METHOD(Private, void, UpdateShaking, ()),
    METHOD(Public | SpecialName, DorodEngine::Vector2_v, get_TargetOffset, ()));
} // namespace SpaceShooter
