/*
 * Runs a one-argument delegate for any argument type with a single body, reading the type from the
 * object's runtime class. The untyped Invoke validates the array and hands its element to
 * InvokableCall1_InvokeWith, which turns a boxed value into the address of its data.
 * InvokableCall1_InvokeTyped takes an argument already in that form and skips the boxing, except
 * for cached calls, which go back through InvokeWith. Both paths ask AllowInvoke before the
 * delegate runs.
 */
#include "Managed/DorodEngine/InvokableCall1.h"

#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/CachedInvokableCall.h"
#include "Managed/DorodEngine/InvokableCall.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

namespace DorodEngine
{
void InvokableCall1_o::Invoke(vo::Array<vo::Vo2ZozObject*>* args)
{
    if (vo::NullCheck(args)->maxLength != 1)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(),
                                      "Passed argument 'args' is invalid size. Expected size is 1"));
    vo::Vo2ZozObject* argument = args->Data()[0];
    vo::ClassInfo* expected = InvokableCall1_ArgumentClass(this);
    // Null passes here whatever the type, and an open call has no expected class to compare with.
    // The checks come before AllowInvoke, so a wrong argument raises even when the target may not
    // run.
    if (argument != nullptr && expected != nullptr && vo::IsInst(argument, expected) == nullptr)
    {
        std::string message = std::string("Passed argument 'args[0]' is of the wrong type. Type:") +
                              vo::ClassGetFullName(argument->klass) + " Expected:" + vo::ClassGetFullName(expected);
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), message.c_str()));
    }
    InvokableCall1_InvokeWith(this, argument);
}

vo::ClassInfo* InvokableCall1_ArgumentClass(vo::Vo2ZozObject* self)
{
    // Climbs from the object's own class to its parents and stops at the first with exactly one
    // generic argument, so a plain class derived from a closed call still yields that call's
    // argument.
    for (vo::ClassInfo* k = vo::NullCheck(self)->klass; k != nullptr; k = k->parent)
        if (k->genericArgumentCount == 1)
            return k->genericArguments[0];
    return nullptr;
}

void InvokableCall1_o::Constructor(vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)
{
    vo::ClassInfo* argumentClass = InvokableCall1_ArgumentClass(this);
    vo::ClassInfo* delegateClass = vo::GenericClassGet(DorodAction1_o::vo_Class(), argumentClass);
    if (delegateClass == nullptr)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(),
                                      "an open generic call cannot be created"));
    // The single argument class is passed by address, as a list of length 1.
    vo::Vo2ZozDelegate* d =
        CreateDelegateForMethod(delegateClass, target, vo::MethodFromObject(theFunction), &argumentClass, 1);
    AtomicCombineDelegate(&m_Delegate, static_cast<DorodAction1_o*>(d));
}

void InvokableCall1_InvokeWith(InvokableCall1_o* self, vo::Vo2ZozObject* argument)
{
    // One read of the field serves both the check and the call, so a concurrent add or remove
    // cannot swap the delegate between them.
    DorodAction1_o* d = vo::NullCheck(self)->m_Delegate;
    if (!BaseInvokableCall_o::AllowInvoke(d))
        return;
    vo::ClassInfo* argumentClass = InvokableCall1_ArgumentClass(self);
    void* slot = argument;
    uint8_t normalised = 0;
    if (argumentClass != nullptr && argumentClass->valueType)
    {
        slot = vo::UnboxChecked(argument, argumentClass);
        if (argumentClass == vo::corlib::Boolean())
        {
            // Any nonzero byte becomes 1, for example 2 becomes 1. The result goes into a local,
            // leaving the caller's box unchanged.
            normalised = *static_cast<const uint8_t*>(slot) != 0 ? 1 : 0;
            slot = &normalised;
        }
    }
    d->InvokeWithSlots(&slot);
}

void InvokableCall1_o::Constructor(DorodAction1_o* action)
{
    add_Delegate(action);
}

InvokableCall1_o* InvokableCall1_NewWithAction(vo::ClassInfo* argumentClass, DorodAction1_o* action)
{
    return vo::New<InvokableCall1_o>(vo::TypeArgs{argumentClass}, action);
}

void InvokableCall1_o::add_Delegate(DorodAction1_o* value)
{
    AtomicCombineDelegate(&m_Delegate, value);
}

void InvokableCall1_o::remove_Delegate(DorodAction1_o* value)
{
    AtomicRemoveDelegate(&m_Delegate, value);
}

void InvokableCall1_InvokeTyped(InvokableCall1_o* self, void* argument)
{
    if (vo::ClassFindGenericInstanceOf(vo::NullCheck(self)->klass, CachedInvokableCall_o::vo_Class()) != nullptr)
    {
        // The caller's argument is dropped here; the stored one is an object, so it needs
        // InvokeWith to unbox it.
        InvokableCall1_InvokeWith(self, static_cast<CachedInvokableCall_o*>(self)->m_CachedArgument);
        return;
    }
    DorodAction1_o* d = self->m_Delegate;
    if (BaseInvokableCall_o::AllowInvoke(d))
        d->InvokeWithSlots(&argument);
}

bool InvokableCall1_o::Find(vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)
{
    DorodAction1_o* d = vo::NullCheck(m_Delegate);
    return d->target == targetObj && d->method == vo::MethodFromObject(method);
}

} // namespace DorodEngine
