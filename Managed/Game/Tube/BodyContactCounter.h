// SpaceShooter.BodyContactCounter: whether any physics body is inside its
// trigger. Each body's colliders are counted, so a body with several counts
// as inside until its last collider has left; a collider without an attached
// rigid body is ignored. Main thread (the trigger messages).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"

#include <cstdint>

namespace SpaceShooter
{
using BodyContactCounts = vo::Dictionary<DorodEngine::GameObject_o*, int32_t>;

VO_MANAGED_CLASS(BodyContactCounter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, BodyContactCounts*, counts, BodyContactCounts::New()),
    METHOD(Private, void, OnTriggerEnter2D, (DorodEngine::Collider2D_o * other)),
    METHOD(Private, void, OnTriggerExit2D, (DorodEngine::Collider2D_o * other)),
    METHOD(Public, bool, IsTouched, ()),
    METHOD(Public, void, Clear, ()));
} // namespace SpaceShooter
