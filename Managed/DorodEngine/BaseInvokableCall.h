// DorodEngine.Events.BaseInvokableCall: one runnable listener of an event.
// Its two virtual operations, in slot order: Invoke(object[]) and
// Find(object, MethodInfo), true when the call runs that method on that
// target.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

namespace DorodEngine
{
struct BaseInvokableCall_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

void BaseInvokableCall__ctor(BaseInvokableCall_o* self);
// ArgumentNullException "target", then "function", for a null argument.
void BaseInvokableCall__ctorWithTarget(BaseInvokableCall_o* self, vo::Vo2ZozObject* target,
                                       vo::Vo2ZozReflectionMethod* function);
// A static method's delegate, or one whose target is not an engine object,
// may run; an engine object's only while it is alive.
bool BaseInvokableCall_AllowInvoke(vo::Vo2ZozDelegate* d);

// The virtual operations, dispatched to the call's class.
void BaseInvokableCall_InvokeVirtual(BaseInvokableCall_o* self, vo::Array<vo::Vo2ZozObject*>* args);
bool BaseInvokableCall_FindVirtual(BaseInvokableCall_o* self, vo::Vo2ZozObject* targetObj,
                                   vo::Vo2ZozReflectionMethod* method);
} // namespace DorodEngine

namespace DorodEngine
{
// CheckArgument<T>: returns when arg is null or an instance of expected (or
// of a class derived from it); otherwise raises ArgumentException
// "Passed argument 'args[<index>]' is of the wrong type. Type:<arg's class> Expected:<expected>".
void BaseInvokableCall_CheckArgument(vo::Vo2ZozObject* arg, vo::ClassInfo* expected, int index);
} // namespace DorodEngine
