#include "Managed/DorodEngine/DelegateExtensions.h"

#include "Managed/DorodEngine/CoreModule.h"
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
    if (methodObject == nullptr)
        vo::Raise(vo::CreateArgumentNullException("method"));
    if (type == nullptr)
        vo::Raise(vo::CreateArgumentNullException("type"));
    vo::ClassInfo* delegateClass = type->type != nullptr ? type->type->klass : nullptr;
    if (delegateClass == nullptr || delegateClass == vo::corlib::MulticastDelegate() ||
        !vo::ClassIsSubclassOf(delegateClass, vo::corlib::MulticastDelegate(), false))
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "type is not a delegate type"));
    const vo::MethodInfo* method = vo::MethodFromObject(methodObject);
    const bool isStatic = (method->flags & vo::kMethodStatic) != 0;
    if (isStatic ? target != nullptr : (target == nullptr || !vo::ClassIsSubclassOf(target->klass, method->klass, true)))
        RaiseIncompatible();
    // A delegate type that declares its Invoke fixes the parameter count.
    if (const vo::MethodInfo* invoke = vo::ClassGetMethod(delegateClass, "Invoke", -1))
        if (invoke->klass == delegateClass && invoke->parameterCount != method->parameterCount)
            RaiseIncompatible();
    return vo::DelegateCreate(delegateClass, target, method);
}
} // namespace

vo::Vo2ZozDelegate* DelegateExtensions_CreateDelegate(vo::Vo2ZozReflectionMethod* self,
                                                      vo::Vo2ZozReflectionType* type, vo::Vo2ZozObject* target)
{
    return BindDelegate(type, target, self);
}

vo::Vo2ZozReflectionMethod* DelegateExtensions_GetMethodInfo(vo::Vo2ZozDelegate* self)
{
    return vo::MethodGetObject(vo::NullCheck(self)->method);
}

vo::Vo2ZozDelegate* DelegateFactory_CreateDelegate(vo::Vo2ZozReflectionType* type,
                                                   vo::Vo2ZozReflectionMethod* method)
{
    return BindDelegate(type, nullptr, method);
}

#define DELEGATEEXTENSIONS_METHODS(METHOD)                                                      \
    METHOD(CreateDelegate, DelegateExtensions_CreateDelegate, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(GetMethodInfo, DelegateExtensions_GetMethodInfo, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(DelegateExtensions_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "DelegateExtensions",
                vo::ObjectParent, vo::kClassPublic | vo::kClassSealed | vo::kClassAbstract, VO_NO_FIELDS,
                DELEGATEEXTENSIONS_METHODS, nullptr)

#define DELEGATEFACTORY_METHODS(METHOD) \
    METHOD(CreateDelegate, DelegateFactory_CreateDelegate, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(DelegateFactory_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "DelegateFactory",
                vo::ObjectParent, vo::kClassPublic | vo::kClassSealed | vo::kClassAbstract, VO_NO_FIELDS,
                DELEGATEFACTORY_METHODS, nullptr)
} // namespace DorodEngine
