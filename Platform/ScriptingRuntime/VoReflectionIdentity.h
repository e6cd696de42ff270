// Reflection identity: when two method objects name the same method, and a
// delegate's method and target (Delegate.Method, Delegate.Target). A
// combined delegate answers those of its last entry, as the class library
// does.
//
// There is one method object per method, and the closed classes of a generic
// definition share the definition's methods, so one method seen through any
// closing of its class is equal to itself.
#pragma once

#include "Platform/ScriptingRuntime/VoReflection.h"

namespace vo
{
// MethodInfo.Equals: both null, or both naming the same method.
bool MethodEquals(const Vo2ZozReflectionMethod* a, const Vo2ZozReflectionMethod* b);
// Delegate.Method (null for a null delegate) and Delegate.Target (null for a
// static method's delegate).
Vo2ZozReflectionMethod* DelegateGetMethod(const Vo2ZozDelegate* d);
Vo2ZozObject* DelegateGetTarget(const Vo2ZozDelegate* d);
} // namespace vo
