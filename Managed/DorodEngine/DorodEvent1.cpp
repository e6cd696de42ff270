#include "Managed/DorodEngine/DorodEvent1.h"

#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/InvokableCall.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

namespace DorodEngine
{
void DorodEvent1_Hook(vo::ClassInfo* klass)
{
    support::MakeGenericDefinition(klass, "DorodEvent`1");
}

namespace
{
vo::ClassInfo* ArgumentClassOrRaise(vo::Vo2ZozObject* self)
{
    vo::ClassInfo* argumentClass = DorodEvent1_ArgumentClass(self);
    if (argumentClass == nullptr)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(),
                                      "an open generic event cannot be used"));
    return argumentClass;
}
} // namespace

vo::Vo2ZozReflectionMethod* DorodEvent1_o::FindMethod_Impl(vo::Vo2ZozString* name, vo::Vo2ZozObject* targetObj)
{
    auto* types = ReflectionTypes::New(1);
    types->Data()[0] = vo::ClassGetSystemType(ArgumentClassOrRaise(this));
    return GetValidMethodInfo(targetObj, name, types);
}

BaseInvokableCall_o* DorodEvent1_o::GetDelegate(vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)
{
    vo::ClassInfo* klass = vo::GenericClassGet(InvokableCall1_o::vo_Class(), ArgumentClassOrRaise(this));
    auto* call = static_cast<InvokableCall1_o*>(vo::ObjectNewChecked(klass));
    vo::ConstructorThunk<static_cast<void (InvokableCall1_o::*)(vo::Vo2ZozObject*, vo::Vo2ZozReflectionMethod*)>(
        &InvokableCall1_o::Constructor)>::Call(call, target, theFunction);
    return call;
}

vo::ClassInfo* DorodEvent1_ArgumentClass(vo::Vo2ZozObject* self)
{
    vo::ClassInfo* closed = vo::ClassFindGenericInstanceOf(vo::NullCheck(self)->klass, DorodEvent1_o::vo_Class());
    return closed != nullptr ? closed->genericArguments[0] : nullptr;
}

DorodEvent1_o* DorodEvent1_New(vo::ClassInfo* argumentClass)
{
    vo::ClassInfo* klass = vo::GenericClassGet(DorodEvent1_o::vo_Class(), argumentClass);
    auto* e = static_cast<DorodEvent1_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    DorodEvent1_o::vo_ConstructDefault(e);
    return e;
}

void DorodEvent1_o::AddListener(DorodAction1_o* call)
{
    AddCall(InvokableCall1_NewWithAction(ArgumentClassOrRaise(this), call));
}

void DorodEvent1_o::RemoveListener(DorodAction1_o* call)
{
    vo::NullCheck(call);
    DorodEventBase_o::RemoveListener(call->target, vo::MethodGetObject(call->method));
}

void DorodEvent1_Invoke(DorodEvent1_o* self, void* argument)
{
    vo::ClassInfo* argumentClass = ArgumentClassOrRaise(self);
    vo::ClassInfo* typedDefinition = InvokableCall1_o::vo_Class();
    InvokableCalls* calls = vo::NullCheck(self)->PrepareInvoke();
    // The count is read on every step: a listener that fires this event again
    // after the listeners changed refills the shared list in place, and this
    // invocation goes on over the refilled list from its index.
    for (int32_t i = 0; i < calls->Count(); ++i)
    {
        BaseInvokableCall_o* call = calls->At(i);
        // A call of the event's own argument type: a closing of
        // InvokableCall`1 over T0 (a CachedInvokableCall`1<T0> included).
        vo::ClassInfo* typed = vo::ClassFindGenericInstanceOf(vo::NullCheck(call)->klass, typedDefinition);
        if (typed != nullptr && typed->genericArguments[0] == argumentClass)
        {
            InvokableCall1_InvokeTyped(static_cast<InvokableCall1_o*>(call), argument);
            continue;
        }
        auto* parameterless = static_cast<InvokableCall_o*>(vo::IsInst(call, InvokableCall_o::vo_Class()));
        if (parameterless != nullptr)
        {
            parameterless->Invoke();
            continue;
        }
        if (self->m_InvokeArguments == nullptr)
            self->m_InvokeArguments = vo::Array<vo::Vo2ZozObject*>::New(1);
        self->m_InvokeArguments->Data()[0] =
            argumentClass->valueType ? vo::Box(argumentClass, argument) : static_cast<vo::Vo2ZozObject*>(argument);
        BaseInvokableCall_InvokeVirtual(vo::NullCheck(call), self->m_InvokeArguments);
    }
}

void DorodEvent1_o::Invoke(vo::Vo2ZozObject* argument)
{
    DorodEvent1_Invoke(this, argument);
}
} // namespace DorodEngine
