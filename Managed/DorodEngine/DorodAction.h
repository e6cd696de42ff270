// DorodEngine.Events.DorodAction and DorodAction`1: the parameterless and
// the one-argument callback types of events. DorodAction`1 is shared code for
// every argument type: its invoke takes the argument as the invokers lay it
// out (a reference as it is, a value by its address).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace DorodEngine
{
VO_MANAGED_DELEGATE(DorodAction, kCoreModuleAssembly, "DorodEngine.Events", vo::kClassPublic, void());
VO_MANAGED_GENERIC_DELEGATE(DorodAction, 1, kCoreModuleAssembly, "DorodEngine.Events", vo::kClassPublic);

// The delegate-from-method operation: a delegate of delegateClass over method
// bound to target, after the runtime's checks: ArgumentNullException for a
// null method; ArgumentException "method arguments are incompatible" unless
// method is an instance method of target's class (or a base) whose
// parameters, by value, take the given classes in order.
vo::Vo2ZozDelegate* CreateDelegateForMethod(vo::ClassInfo* delegateClass, vo::Vo2ZozObject* target,
                                            const vo::MethodInfo* method, vo::ClassInfo* const* parameterClasses,
                                            int parameterCount);
} // namespace DorodEngine
