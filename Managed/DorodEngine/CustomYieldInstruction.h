// DorodEngine.CustomYieldInstruction: a wait condition that a script defines
// by overriding keepWaiting. It is an IEnumerator, so a coroutine that yields
// it steps it like a nested routine: each step asks keepWaiting, and the
// coroutine goes on once it answers false.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

namespace DorodEngine
{
// keepWaiting is abstract: a derived class's override answers instead.
// Current is always null; MoveNext is keepWaiting, called virtually.
VO_MANAGED_CLASS(CustomYieldInstruction, vo::Object_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassAbstract,
    INTERFACES(vo::Enumerator),
    CTOR(Protected, ()),
    METHOD(Public | Virtual | Abstract | SpecialName, bool, get_keepWaiting, ()),
    METHOD(Public | Virtual | SpecialName, vo::Vo2ZozObject*, get_Current, ()),
    METHOD(Public | Virtual, bool, MoveNext, ()),
    METHOD(Public | Virtual, void, Reset, ()));
} // namespace DorodEngine
