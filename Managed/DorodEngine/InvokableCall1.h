// DorodEngine.Events.InvokableCall`1: a listener with one argument over a
// DorodAction`1. Shared code for every argument type T (the closed class's
// argument): reference arguments are passed as they are, value arguments
// travel boxed and are handed to the method by the address of their data.
#pragma once

#include "Managed/DorodEngine/BaseInvokableCall.h"
#include "Managed/DorodEngine/DorodAction.h"

namespace DorodEngine
{
VO_MANAGED_GENERIC_CLASS(InvokableCall1, "InvokableCall`1", BaseInvokableCall_o, kCoreModuleAssembly, "DorodEngine.Events",
                         0,
    FIELD(Private, DorodAction1_o*, m_Delegate),
    CTOR(Public, (vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction), (target, theFunction)),
    // Exactly one argument, null or a T.
    METHOD(Public | Virtual, void, Invoke, (vo::Array<vo::Vo2ZozObject*>* args)),
    METHOD(Public | Virtual, bool, Find, (vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)),
    // From a DorodAction`1 (null accepted: every later invoke then raises a
    // null-reference exception).
    CTOR(Public, (DorodAction1_o* action)),
    // Combine or remove, swapped in by compare-and-exchange (a concurrent
    // add or remove is never lost).
    METHOD(Protected | SpecialName, void, add_Delegate, (DorodAction1_o* value)),
    METHOD(Protected | SpecialName, void, remove_Delegate, (DorodAction1_o* value)));

// The argument type T of a closed call (null for an open one).
vo::ClassInfo* InvokableCall1_ArgumentClass(vo::Vo2ZozObject* self);
// Runs the delegate with argument (a reference, or a boxed T) when its
// target may run; a bool is passed as 0 or 1.
void InvokableCall1_InvokeWith(InvokableCall1_o* self, vo::Vo2ZozObject* argument);
// new InvokableCall`1<argumentClass>(action).
InvokableCall1_o* InvokableCall1_NewWithAction(vo::ClassInfo* argumentClass, DorodAction1_o* action);
// Invoke(T0): the argument as invokers lay it out (a reference as it is, a
// value by the address of its data), nothing boxed. A CachedInvokableCall`1
// passes its stored argument instead.
void InvokableCall1_InvokeTyped(InvokableCall1_o* self, void* argument);
} // namespace DorodEngine
