// DorodEngine.Events.BaseInvokableCall: one runnable listener of an event.
// Its two virtual operations, in slot order: Invoke(object[]) and
// Find(object, MethodInfo), true when the call runs that method on that
// target.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(BaseInvokableCall, vo::Object_o, kCoreModuleAssembly, "DorodEngine.Events", vo::kClassAbstract,
    CTOR(Protected, ()),
    // ArgumentNullException "target", then "function", for a null argument.
    CTOR(Protected, (vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* function)),
    METHOD(Public | Virtual | Abstract | NewSlot, void, Invoke, (vo::Array<vo::Vo2ZozObject*>* args)),
    METHOD(Public | Virtual | Abstract | NewSlot, bool, Find,
           (vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)),
    // A static method's delegate, or one whose target is not an engine
    // object, may run; an engine object's only while it is alive.
    STATIC_METHOD(Protected, bool, AllowInvoke, (vo::Vo2ZozDelegate* d)));

// The virtual operations, dispatched to the call's class.
void BaseInvokableCall_InvokeVirtual(BaseInvokableCall_o* self, vo::Array<vo::Vo2ZozObject*>* args);
bool BaseInvokableCall_FindVirtual(BaseInvokableCall_o* self, vo::Vo2ZozObject* targetObj,
                                   vo::Vo2ZozReflectionMethod* method);

// CheckArgument<T>: returns when arg is null or an instance of expected (or
// of a class derived from it); otherwise raises ArgumentException
// "Passed argument 'args[<index>]' is of the wrong type. Type:<arg's class> Expected:<expected>".
void BaseInvokableCall_CheckArgument(vo::Vo2ZozObject* arg, vo::ClassInfo* expected, int index);
} // namespace DorodEngine
