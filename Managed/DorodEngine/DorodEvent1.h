// DorodEngine.Events.DorodEvent`1: an event with one argument. Shared code for
// every argument type T0 (the closed class's argument, found through the
// event's class, so a script's class deriving from DorodEvent<int> works as
// well). Listeners of the event's own argument type are called through their
// typed invoke, without boxing; a listener of another kind gets the argument
// in the event's one reused argument array.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/DorodEventBase.h"
#include "Managed/DorodEngine/InvokableCall1.h"

namespace DorodEngine
{
#define DORODENGINE_DORODEVENT1_FIELDS(FIELD, STATIC) \
    FIELD(vo::Array<vo::Vo2ZozObject*>*, m_InvokeArguments, vo::kFieldPrivate | vo::kFieldNotSerialized)
struct DorodEvent1_o : DorodEventBase_o
{
    VO_FIELDS(DORODENGINE_DORODEVENT1_FIELDS)
    VO_CLASS();
};

// The argument class T0 of an event (null for the open definition).
vo::ClassInfo* DorodEvent1_ArgumentClass(vo::Vo2ZozObject* self);
void DorodEvent1__ctor(DorodEvent1_o* self);
// new DorodEvent<argumentClass>().
DorodEvent1_o* DorodEvent1_New(vo::ClassInfo* argumentClass);
void DorodEvent1_AddListener(DorodEvent1_o* self, DorodAction1_o* call);
// Null raises a null-reference exception; otherwise every runtime listener
// that runs call's method on call's target goes.
void DorodEvent1_RemoveListener(DorodEvent1_o* self, DorodAction1_o* call);
// Invoke(T0): the argument as invokers lay it out (a reference as it is, a
// value by the address of its data). The listeners are those of the run list
// at each step (its count is read again before every call); a listener's
// exception ends the invocation and reaches the caller.
void DorodEvent1_Invoke(DorodEvent1_o* self, void* argument);
} // namespace DorodEngine
