// DorodEngine.DelegateExtensions and DorodEngine.DelegateFactory: the
// delegate utilities of the event system's invokable calls, which make a
// delegate from a target and a method and read the method back to compare
// calls.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

namespace DorodEngine
{
// Static classes: the macro lists, as the concise form always gives a class
// a constructor.
struct DelegateExtensions_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// A delegate of type over method bound to target. A null method or type
// raises ArgumentNullException; a type that is no delegate type, or a method
// that cannot bind to the target (an instance method without a target of its
// class, a static method with a target, a method of another parameter count
// than the delegate's Invoke) raises ArgumentException "method arguments are
// incompatible".
vo::Vo2ZozDelegate* DelegateExtensions_CreateDelegate(vo::Vo2ZozReflectionMethod* self,
                                                      vo::Vo2ZozReflectionType* type, vo::Vo2ZozObject* target);
// The method of a delegate; a null delegate raises NullReferenceException.
vo::Vo2ZozReflectionMethod* DelegateExtensions_GetMethodInfo(vo::Vo2ZozDelegate* self);

struct DelegateFactory_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
// A delegate of type over a static method, without a target (the checks of
// CreateDelegate above).
vo::Vo2ZozDelegate* DelegateFactory_CreateDelegate(vo::Vo2ZozReflectionType* type,
                                                   vo::Vo2ZozReflectionMethod* method);
} // namespace DorodEngine
