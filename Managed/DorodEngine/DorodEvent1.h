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
VO_MANAGED_GENERIC_CLASS(DorodEvent1, "DorodEvent`1", DorodEventBase_o, kCoreModuleAssembly, "DorodEngine.Events",
                         vo::kClassPublic | vo::kClassSerializable,
    FIELD(Private | NonSerialized, vo::Array<vo::Vo2ZozObject*>*, m_InvokeArguments),
    METHOD(Public, void, AddListener, (DorodAction1_o* call)),
    // Null raises a null-reference exception; otherwise every runtime
    // listener that runs call's method on call's target goes.
    METHOD(Public, void, RemoveListener, (DorodAction1_o* call)),
    METHOD(Protected | Virtual, vo::Vo2ZozReflectionMethod*, FindMethod_Impl,
           (vo::Vo2ZozString* name, vo::Vo2ZozObject* targetObj)),
    METHOD(Protected | Virtual, BaseInvokableCall_o*, GetDelegate,
           (vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)),
    // Invoke(T0): the argument as invokers lay it out (a reference as it is,
    // a value by the address of its data). The listeners are those of the
    // run list at each step (its count is read again before every call); a
    // listener's exception ends the invocation and reaches the caller.
    METHOD(Public, void, Invoke, (vo::Vo2ZozObject* argument)));

// new DorodEvent<argumentClass>().
DorodEvent1_o* DorodEvent1_New(vo::ClassInfo* argumentClass);
// Invoke(T0) from C++, a value argument by its address.
inline void DorodEvent1_Invoke(DorodEvent1_o* self, void* argument)
{
    vo::NullCheck(self)->Invoke(static_cast<vo::Vo2ZozObject*>(argument));
}
} // namespace DorodEngine
