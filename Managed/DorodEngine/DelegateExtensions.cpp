/*
 * Binds a target object and a reflected method into a delegate, and reads the method back out of
 * one. Both CreateDelegate entry points share a single checking helper, which raises a managed
 * exception at the first failed check and reaches vo::DelegateCreate only when none failed.
 */
#include "Managed/DorodEngine/DelegateExtensions.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
namespace
{
[[noreturn]] void RaiseIncompatible()
{
    vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "method arguments are incompatible"));
}

vo::Vo2ZozDelegate* BindDelegate(vo::Vo2ZozReflectionType* type, vo::Vo2ZozObject* target,
                                 vo::Vo2ZozReflectionMethod* methodObject)
{
    // The method is tested before the type, so when both are null the exception names "method".
    if (methodObject == nullptr)
        vo::Raise(vo::CreateArgumentNullException("method"));
    if (type == nullptr)
        vo::Raise(vo::CreateArgumentNullException("type"));
    // A type object without a type leaves the class null and fails the next test.
    // MulticastDelegate itself is refused too; only classes derived from it pass.
    vo::ClassInfo* delegateClass = type->type != nullptr ? type->type->klass : nullptr;
    if (delegateClass == nullptr || delegateClass == vo::corlib::MulticastDelegate() ||
        !vo::ClassIsSubclassOf(delegateClass, vo::corlib::MulticastDelegate(), false))
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "type is not a delegate type"));
    const vo::MethodInfo* method = vo::MethodFromObject(methodObject);
    const bool isStatic = (method->flags & vo::kMethodStatic) != 0;
    // The null test must come before target->klass is read. A static method demands a null target,
    // an instance method an object of its class or a subclass.
    if (isStatic ? target != nullptr : (target == nullptr || !vo::ClassIsSubclassOf(target->klass, method->klass, true)))
        RaiseIncompatible();
    // A delegate type that declares its Invoke fixes the parameter count.
    if (const vo::MethodInfo* invoke = vo::ClassGetMethod(delegateClass, "Invoke", -1))
        if (invoke->klass == delegateClass && invoke->parameterCount != method->parameterCount)
            RaiseIncompatible();
    return vo::DelegateCreate(delegateClass, target, method);
}
} // namespace

vo::Vo2ZozDelegate* DelegateExtensions_o::CreateDelegate(vo::Vo2ZozReflectionMethod* self,
                                                      vo::Vo2ZozReflectionType* type, vo::Vo2ZozObject* target)
{
    return BindDelegate(type, target, self);
}

vo::Vo2ZozReflectionMethod* DelegateExtensions_o::GetMethodInfo(vo::Vo2ZozDelegate* self)
{
    return vo::MethodGetObject(vo::NullCheck(self)->method);
}

vo::Vo2ZozDelegate* DelegateFactory_o::CreateDelegate(vo::Vo2ZozReflectionType* type,
                                                   vo::Vo2ZozReflectionMethod* method)
{
    // With the null target an instance method fails the helper's target check, so only static
    // methods get through.
    return BindDelegate(type, nullptr, method);
}

} // namespace DorodEngine
