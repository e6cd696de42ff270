// DorodEngine.CustomYieldInstruction: a wait condition that a script defines
// by overriding keepWaiting. It is an IEnumerator, so a coroutine that yields
// it steps it like a nested routine: each step asks keepWaiting, and the
// coroutine goes on once it answers false.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
struct CustomYieldInstruction_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

void CustomYieldInstruction__ctor(CustomYieldInstruction_o* self);
// The abstract keepWaiting; a derived class's override answers instead.
bool CustomYieldInstruction_get_keepWaiting(CustomYieldInstruction_o* self);
// Always null.
vo::Vo2ZozObject* CustomYieldInstruction_get_Current(CustomYieldInstruction_o* self);
// keepWaiting, called virtually.
bool CustomYieldInstruction_MoveNext(CustomYieldInstruction_o* self);
void CustomYieldInstruction_Reset(CustomYieldInstruction_o* self);
} // namespace DorodEngine
