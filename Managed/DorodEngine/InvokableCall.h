// DorodEngine.Events.InvokableCall: a listener without arguments over a
// DorodAction (possibly a chain). The delegate field changes only through
// compare-and-exchange, so adds and removes from several threads do not lose
// one another.
#pragma once

#include "Managed/DorodEngine/BaseInvokableCall.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(InvokableCall, BaseInvokableCall_o, kCoreModuleAssembly, "DorodEngine.Events", 0,
    FIELD(Private, DorodAction_o*, Delegate),
    // Base checks, then a DorodAction over theFunction bound to target.
    CTOR(Public, (vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction), (target, theFunction)),
    CTOR(Public, (DorodAction_o* action)),
    METHOD(Private | SpecialName, void, add_Delegate, (DorodAction_o* value)),
    METHOD(Private | SpecialName, void, remove_Delegate, (DorodAction_o* value)),
    // Runs the delegate when its target may run (the arguments are ignored).
    METHOD(Public | Virtual, void, Invoke, (vo::Array<vo::Vo2ZozObject*>* args)),
    METHOD(Public, void, Invoke, ()),
    METHOD(Public | Virtual, bool, Find, (vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)));

InvokableCall_o* InvokableCall_New(vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction);
InvokableCall_o* InvokableCall_NewWithAction(DorodAction_o* action);

// The lock-free combine and remove of a delegate field of type D.
template <class D> void AtomicCombineDelegate(D** field, D* value)
{
    vo::EventAdd(reinterpret_cast<vo::Vo2ZozDelegate**>(field), value);
}
template <class D> void AtomicRemoveDelegate(D** field, D* value)
{
    vo::EventRemove(reinterpret_cast<vo::Vo2ZozDelegate**>(field), value);
}
} // namespace DorodEngine
