#include "Managed/DorodEngine/DorodAction.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine
{
namespace
{
void DorodAction1__ctor(DorodAction1_o* self, vo::Vo2ZozObject* target, void* method)
{
    vo::DelegateMembers<DorodAction1_o, void(vo::Vo2ZozObject*)>::Construct(self, target, method);
}

// The shared invoke of DorodAction`1 over a reference argument.
void DorodAction1_Invoke(DorodAction1_o* self, vo::Vo2ZozObject* argument)
{
    DorodAction1_InvokeWithSlot(self, argument);
}

void DorodAction1_Hook(vo::ClassInfo* klass)
{
    klass->isGenericDefinition = true;
}

[[noreturn]] void RaiseIncompatible()
{
    vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), "method arguments are incompatible"));
}
} // namespace

void DorodAction1_InvokeWithSlot(DorodAction1_o* self, void* argument)
{
    void* args[1] = {argument};
    vo::DelegateInvoke(vo::NullCheck(self), args);
}

vo::Vo2ZozDelegate* CreateDelegateForMethod(vo::ClassInfo* delegateClass, vo::Vo2ZozObject* target,
                                            const vo::MethodInfo* method, vo::ClassInfo* const* parameterClasses,
                                            int parameterCount)
{
    if (method == nullptr)
        vo::Raise(vo::CreateArgumentNullException("method"));
    if ((method->flags & vo::kMethodStatic) != 0 || target == nullptr ||
        !vo::ClassIsSubclassOf(target->klass, method->klass, true) || method->parameterCount != parameterCount)
        RaiseIncompatible();
    for (int i = 0; i < parameterCount; ++i)
    {
        const vo::TypeInfo* parameter = method->parameters[i];
        vo::ClassInfo* given = parameterClasses[i];
        bool fits = !parameter->byRef &&
                    (parameter->klass == given ||
                     (!given->valueType && !parameter->klass->valueType &&
                      vo::ClassIsAssignableFrom(parameter->klass, given)));
        if (!fits)
            RaiseIncompatible();
    }
    return vo::DelegateCreate(delegateClass, target, method);
}

#define DORODACTION1_METHODS(METHOD)                                                    \
    METHOD(.ctor, DorodAction1__ctor, vo::kMethodPublic | vo::kMethodSpecialName)      \
    METHOD(Invoke, DorodAction1_Invoke, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(DorodAction1_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "DorodAction`1",
                vo::corlib::MulticastDelegateBase, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, DORODACTION1_METHODS,
                &DorodAction1_Hook)
} // namespace DorodEngine
