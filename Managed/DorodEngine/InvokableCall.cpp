/*
 * Wraps one parameterless delegate as a listener. Both constructors end in add_Delegate, so the
 * field starts as a combination with whatever it held, and later adds extend the chain. Firing
 * through the argument array falls through to the plain Invoke, which asks the base's AllowInvoke
 * before running the delegate. Find lets an owner recognise the listener by target and method.
 */
#include "Managed/DorodEngine/InvokableCall.h"

namespace DorodEngine
{
void InvokableCall_o::Constructor(vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)
{
    vo::Vo2ZozDelegate* d =
        CreateDelegateForMethod(DorodAction_o::vo_Class(), target, vo::MethodFromObject(theFunction), nullptr, 0);
    add_Delegate(static_cast<DorodAction_o*>(d));
}

void InvokableCall_o::Constructor(DorodAction_o* action)
{
    add_Delegate(action);
}

InvokableCall_o* InvokableCall_New(vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)
{
    auto* call = static_cast<InvokableCall_o*>(vo::ObjectNewChecked(InvokableCall_o::vo_Class()));
    // Constructor is overloaded, so the cast picks the target-and-method form; the object must be
    // allocated first because the thunk runs on it.
    vo::ConstructorThunk<static_cast<void (InvokableCall_o::*)(vo::Vo2ZozObject*, vo::Vo2ZozReflectionMethod*)>(
        &InvokableCall_o::Constructor)>::Call(call, target, theFunction);
    return call;
}

InvokableCall_o* InvokableCall_NewWithAction(DorodAction_o* action)
{
    auto* call = static_cast<InvokableCall_o*>(vo::ObjectNewChecked(InvokableCall_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (InvokableCall_o::*)(DorodAction_o*)>(&InvokableCall_o::Constructor)>::Call(
        call, action);
    return call;
}

void InvokableCall_o::add_Delegate(DorodAction_o* value)
{
    AtomicCombineDelegate(&Delegate, value);
}

void InvokableCall_o::remove_Delegate(DorodAction_o* value)
{
    AtomicRemoveDelegate(&Delegate, value);
}

void InvokableCall_o::Invoke()
{
    if (AllowInvoke(Delegate))
        Delegate->Invoke();
}

void InvokableCall_o::Invoke(vo::Array<vo::Vo2ZozObject*>*)
{
    Invoke();
}

bool InvokableCall_o::Find(vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)
{
    // The delegate's method info: a null delegate has none to give.
    vo::NullCheck(Delegate);
    // Target is compared by reference, and the delegate in the field is compared as it stands,
    // without walking a chain.
    return Delegate->target == targetObj && Delegate->method == vo::MethodFromObject(method);
}
} // namespace DorodEngine
