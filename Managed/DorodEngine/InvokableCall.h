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
#define DORODENGINE_INVOKABLECALL_FIELDS(FIELD, STATIC) FIELD(DorodAction_o*, Delegate, vo::kFieldPrivate)
struct InvokableCall_o : BaseInvokableCall_o
{
    VO_FIELDS(DORODENGINE_INVOKABLECALL_FIELDS)
    VO_CLASS();
};

// Base checks, then a DorodAction over theFunction bound to target.
void InvokableCall__ctor(InvokableCall_o* self, vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction);
void InvokableCall__ctorWithAction(InvokableCall_o* self, DorodAction_o* action);
InvokableCall_o* InvokableCall_New(vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction);
InvokableCall_o* InvokableCall_NewWithAction(DorodAction_o* action);
void InvokableCall_add_Delegate(InvokableCall_o* self, DorodAction_o* value);
void InvokableCall_remove_Delegate(InvokableCall_o* self, DorodAction_o* value);
// Runs the delegate when its target may run (the arguments are ignored).
void InvokableCall_InvokeArgs(InvokableCall_o* self, vo::Array<vo::Vo2ZozObject*>* args);
void InvokableCall_Invoke(InvokableCall_o* self);
bool InvokableCall_Find(InvokableCall_o* self, vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method);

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
