/*
 * Makes a delegate over an instance method once its target and each parameter have been matched
 * against the argument classes the caller will pass. The first mismatch raises, so no delegate is
 * made from a partial match.
 */
#include "Managed/DorodEngine/DorodAction.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
namespace
{
[[noreturn]] void RaiseIncompatibleArguments()
{
    vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "method arguments are incompatible"));
}
} // namespace

vo::Vo2ZozDelegate* CreateDelegateForMethod(vo::ClassInfo* delegateClass, vo::Vo2ZozObject* target,
                                            const vo::MethodInfo* method, vo::ClassInfo* const* parameterClasses,
                                            int parameterCount)
{
    if (method == nullptr)
        vo::Raise(vo::CreateArgumentNullException("method"));
    // The count must match before the loop below, which indexes the method's parameters by the
    // caller's count.
    if ((method->flags & vo::kMethodStatic) != 0 || target == nullptr ||
        !vo::ClassIsSubclassOf(target->klass, method->klass, true) || method->parameterCount != parameterCount)
        RaiseIncompatibleArguments();
    for (int i = 0; i < parameterCount; ++i)
    {
        const vo::TypeInfo* parameter = method->parameters[i];
        vo::ClassInfo* given = parameterClasses[i];
        // A String argument fits an Object parameter, but an Int32 fits only an Int32 parameter,
        // as value types need the exact class.
        bool fits = !parameter->byRef &&
                    (parameter->klass == given ||
                     (!given->valueType && !parameter->klass->valueType &&
                      vo::ClassIsAssignableFrom(parameter->klass, given)));
        if (!fits)
            RaiseIncompatibleArguments();
    }
    return vo::DelegateCreate(delegateClass, target, method);
}
} // namespace DorodEngine
