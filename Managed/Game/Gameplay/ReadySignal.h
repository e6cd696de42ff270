// SpaceShooter.ReadySignal: a one-shot signal. A listener added before the
// signal is set runs when it is set, once; one added after runs at once and
// is not kept.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ReadySignal, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, bool, isSet),
    FIELD(Private, DorodEngine::DorodAction_o*, listeners),
    METHOD(Public | SpecialName, bool, get_IsSet, ()),
    // Stores the flag only: no listener runs, none is dropped.
    METHOD(Public | SpecialName, void, set_IsSet, (bool value)),
    // Sets the flag, runs the listeners in the order they were added, then
    // drops them.
    METHOD(Public, void, Set, ()),
    METHOD(Public, void, AddListener, (DorodEngine::DorodAction_o* action)),
    METHOD(Public, void, RemoveListener, (DorodEngine::DorodAction_o* action)));
} // namespace SpaceShooter
