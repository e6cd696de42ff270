/*
 * Fires an event that takes no arguments. Listeners are wrapped in call objects and handed to the
 * base class, which keeps them and prepares the list to run. Invoke walks that list, calling
 * parameterless calls directly and the others through an argument array.
 */
#include "Managed/DorodEngine/DorodEvent.h"

#include "Managed/DorodEngine/InvokableCall.h"

namespace DorodEngine
{
BaseInvokableCall_o* DorodEvent_o::GetDelegate(DorodAction_o* action)
{
    return InvokableCall_NewWithAction(action);
}

BaseInvokableCall_o* DorodEvent_o::GetDelegate(vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)
{
    return InvokableCall_New(target, theFunction);
}

vo::Vo2ZozReflectionMethod* DorodEvent_o::FindMethod_Impl(vo::Vo2ZozString* name, vo::Vo2ZozObject* targetObj)
{
    // An empty type array makes the base class look for a method without parameters.
    return GetValidMethodInfo(targetObj, name, ReflectionTypes::New(0));
}

DorodEvent_o* DorodEvent_New()
{
    auto* e = static_cast<DorodEvent_o*>(vo::ObjectNewChecked(DorodEvent_o::vo_Class()));
    DorodEvent_o::vo_ConstructDefault(e);
    return e;
}

void DorodEvent_o::AddListener(DorodAction_o* call)
{
    AddCall(GetDelegate(call));
}

void DorodEvent_o::RemoveListener(DorodAction_o* call)
{
    vo::NullCheck(call);
    // Matching goes by target and method, so a different action object over the same pair removes
    // the listener too.
    DorodEventBase_o::RemoveListener(call->target, vo::MethodGetObject(call->method));
}

void DorodEvent_o::Invoke()
{
    InvokableCalls* calls = PrepareInvoke();
    // The count is read on every step: a listener that fires this event again
    // rebuilds the shared list in place.
    for (int32_t i = 0; i < calls->Count(); ++i)
    {
        BaseInvokableCall_o* call = calls->At(i);
        auto* parameterless = static_cast<InvokableCall_o*>(vo::IsInst(call, InvokableCall_o::vo_Class()));
        if (parameterless != nullptr)
        {
            parameterless->Invoke();
            continue;
        }
        // Created on first need and then kept, so later firings allocate no new array.
        if (m_InvokeArray == nullptr)
            m_InvokeArray = InvokeArguments::New(0);
        BaseInvokableCall_InvokeVirtual(vo::NullCheck(call), m_InvokeArray);
    }
}
} // namespace DorodEngine
