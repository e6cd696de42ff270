// SpaceShooter.OffscreenDespawner: hands a pooled object back to the object
// pool once its renderer (the first in its children, itself included) has
// stayed out of every camera's view for 1 s, never in the first 2 s after
// it comes into play: grace (2 s) -> watching -> leaving (visible again:
// watching; 1 s unseen: despawned, asked every frame until the pool takes
// it). No renderer counts as unseen. The grace starts on enable, so a
// pooled object gets it again on every spawn.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(OffscreenDespawner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, DorodEngine::Renderer_o*, watched),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, float, stateStartTime),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, bool, IsVisible, ()),
    METHOD(Public, void, EnterGrace, ()),
    METHOD(Public, void, UpdateGrace, ()),
    METHOD(Public, void, UpdateWatching, ()),
    METHOD(Public, void, EnterLeaving, ()),
    METHOD(Public, void, UpdateLeaving, ()),
    CPP(void Enter(const char* enter, const char* update);));
} // namespace SpaceShooter
