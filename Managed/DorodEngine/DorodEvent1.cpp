#include "Managed/DorodEngine/DorodEvent1.h"

#include "Managed/DorodEngine/InvokableCall.h"

namespace DorodEngine
{
vo::Vo2ZozReflectionMethod* DorodEvent1_o::FindMethod_Impl(vo::Vo2ZozString* name, vo::Vo2ZozObject* targetObj)
{
    auto* types = ReflectionTypes::New(1);
    types->Data()[0] = vo::ClassGetSystemType(vo_TypeArgument(0));
    return GetValidMethodInfo(targetObj, name, types);
}

BaseInvokableCall_o* DorodEvent1_o::GetDelegate(vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)
{
    return vo::New<InvokableCall1_o>(vo::TypeArgs{vo_TypeArgument(0)}, target, theFunction);
}

DorodEvent1_o* DorodEvent1_New(vo::ClassInfo* argumentClass)
{
    return vo::New<DorodEvent1_o>(vo::TypeArgs{argumentClass});
}

void DorodEvent1_o::AddListener(DorodAction1_o* call)
{
    AddCall(vo::New<InvokableCall1_o>(vo::TypeArgs{vo_TypeArgument(0)}, call));
}

void DorodEvent1_o::RemoveListener(DorodAction1_o* call)
{
    vo::NullCheck(call);
    DorodEventBase_o::RemoveListener(call->target, vo::MethodGetObject(call->method));
}

void DorodEvent1_o::Invoke(vo::Vo2ZozObject* argument)
{
    vo::ClassInfo* argumentClass = vo_TypeArgument(0);
    InvokableCalls* calls = PrepareInvoke();
    // The count is read on every step: a listener that fires this event again
    // after the listeners changed refills the shared list in place, and this
    // invocation goes on over the refilled list from its index.
    for (int32_t i = 0; i < calls->Count(); ++i)
    {
        BaseInvokableCall_o* call = calls->At(i);
        // A call of the event's own argument type: a closing of
        // InvokableCall`1 over T0 (a CachedInvokableCall`1<T0> included).
        if (auto* typed = vo::As<InvokableCall1_o>(call, vo::TypeArgs{argumentClass}))
            InvokableCall1_InvokeTyped(typed, argument);
        else if (auto* parameterless = vo::As<InvokableCall_o>(call))
            parameterless->Invoke();
        else
        {
            if (m_InvokeArguments == nullptr)
                m_InvokeArguments = vo::Array<vo::Vo2ZozObject*>::New(1);
            m_InvokeArguments->Data()[0] = argumentClass->valueType ? vo::Box(argumentClass, argument) : argument;
            BaseInvokableCall_InvokeVirtual(vo::NullCheck(call), m_InvokeArguments);
        }
    }
}
} // namespace DorodEngine
