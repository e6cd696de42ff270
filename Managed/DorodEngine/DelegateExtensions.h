// DorodEngine.DelegateExtensions and DorodEngine.DelegateFactory: the
// delegate utilities of the event system's invokable calls, which make a
// delegate from a target and a method and read the method back to compare
// calls.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

namespace DorodEngine
{
// CreateDelegate: a delegate of type over method bound to target. A null
// method or type raises ArgumentNullException; a type that is no delegate
// type, or a method that cannot bind to the target (an instance method
// without a target of its class, a static method with a target, a method of
// another parameter count than the delegate's Invoke) raises
// ArgumentException "method arguments are incompatible". GetMethodInfo: the
// method of a delegate; a null delegate raises NullReferenceException.
VO_MANAGED_CLASS(DelegateExtensions, vo::Object_o, kCoreModuleAssembly, "DorodEngine",
    vo::kClassPublic | vo::kClassSealed | vo::kClassAbstract, NO_CTOR(),
    STATIC_METHOD(Public, vo::Vo2ZozDelegate*, CreateDelegate,
                  (vo::Vo2ZozReflectionMethod* self, vo::Vo2ZozReflectionType* type, vo::Vo2ZozObject* target)),
    STATIC_METHOD(Public, vo::Vo2ZozReflectionMethod*, GetMethodInfo, (vo::Vo2ZozDelegate* self)));
// CreateDelegate: a delegate of type over a static method, without a target
// (the checks of DelegateExtensions.CreateDelegate).
VO_MANAGED_CLASS(DelegateFactory, vo::Object_o, kCoreModuleAssembly, "DorodEngine",
    vo::kClassPublic | vo::kClassSealed | vo::kClassAbstract, NO_CTOR(),
    STATIC_METHOD(Public, vo::Vo2ZozDelegate*, CreateDelegate,
                  (vo::Vo2ZozReflectionType* type, vo::Vo2ZozReflectionMethod* method)));
} // namespace DorodEngine
