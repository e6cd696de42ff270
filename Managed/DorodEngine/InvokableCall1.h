// DorodEngine.Events.InvokableCall`1: a listener with one argument over a
// DorodAction`1. Shared code for every argument type T (the closed class's
// argument): reference arguments are passed as they are, value arguments
// travel boxed and are handed to the method by the address of their data.
#pragma once

#include "Managed/DorodEngine/BaseInvokableCall.h"
#include "Managed/DorodEngine/DorodAction.h"

namespace DorodEngine
{
#define DORODENGINE_INVOKABLECALL1_FIELDS(FIELD, STATIC) FIELD(DorodAction1_o*, m_Delegate, vo::kFieldPrivate)
struct InvokableCall1_o : BaseInvokableCall_o
{
    VO_FIELDS(DORODENGINE_INVOKABLECALL1_FIELDS)
    VO_CLASS();
};

// The argument type T of a closed call (null for an open one).
vo::ClassInfo* InvokableCall1_ArgumentClass(vo::Vo2ZozObject* self);
void InvokableCall1__ctor(InvokableCall1_o* self, vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction);
// Runs the delegate with argument (a reference, or a boxed T) when its
// target may run; a bool is passed as 0 or 1.
void InvokableCall1_InvokeWith(InvokableCall1_o* self, vo::Vo2ZozObject* argument);
// The constructor from a DorodAction`1 (null accepted: every later invoke
// then raises a null-reference exception).
void InvokableCall1__ctorWithAction(InvokableCall1_o* self, DorodAction1_o* action);
// new InvokableCall`1<argumentClass>(action).
InvokableCall1_o* InvokableCall1_NewWithAction(vo::ClassInfo* argumentClass, DorodAction1_o* action);
// The delegate field's accessors: combine or remove, swapped in by
// compare-and-exchange (a concurrent add or remove is never lost).
void InvokableCall1_add_Delegate(InvokableCall1_o* self, DorodAction1_o* value);
void InvokableCall1_remove_Delegate(InvokableCall1_o* self, DorodAction1_o* value);
// Invoke(T0): the argument as invokers lay it out (a reference as it is, a
// value by the address of its data), nothing boxed. A CachedInvokableCall`1
// passes its stored argument instead.
void InvokableCall1_InvokeTyped(InvokableCall1_o* self, void* argument);
bool InvokableCall1_Find(InvokableCall1_o* self, vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method);
} // namespace DorodEngine
