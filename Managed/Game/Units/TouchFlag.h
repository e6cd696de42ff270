// SpaceShooter.TouchFlag: whether what touches its trigger is active. A
// trigger enter or stay stores whether the other collider's object is active
// in the hierarchy; a trigger exit, an enable and a disable clear it.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TouchFlag, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, bool, touching),
    METHOD(Private, void, OnTriggerEnter2D, (DorodEngine::Collider2D_o * other)),
    METHOD(Private, void, OnTriggerStay2D, (DorodEngine::Collider2D_o * other)),
    METHOD(Private, void, OnTriggerExit2D, (DorodEngine::Collider2D_o * other)),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()));
} // namespace SpaceShooter
