#include "Managed/DorodEngine/DorodEvent1.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InvokableCall.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

namespace DorodEngine
{
namespace
{
void DorodEvent1_Hook(vo::ClassInfo* klass)
{
    klass->isGenericDefinition = true;
}

vo::ClassInfo* ArgumentClassOrRaise(vo::Vo2ZozObject* self)
{
    vo::ClassInfo* argumentClass = DorodEvent1_ArgumentClass(self);
    if (argumentClass == nullptr)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(),
                                      "an open generic event cannot be used"));
    return argumentClass;
}

vo::Vo2ZozReflectionMethod* DorodEvent1_FindMethod_Impl(DorodEvent1_o* self, vo::Vo2ZozString* name,
                                                        vo::Vo2ZozObject* targetObj)
{
    auto* types = vo::Array<vo::Vo2ZozReflectionType*>::New(1);
    types->Data()[0] = vo::ClassGetSystemType(ArgumentClassOrRaise(self));
    return DorodEventBase_GetValidMethodInfo(targetObj, name, types);
}

BaseInvokableCall_o* DorodEvent1_GetDelegate(DorodEvent1_o* self, vo::Vo2ZozObject* target,
                                             vo::Vo2ZozReflectionMethod* theFunction)
{
    vo::ClassInfo* klass = vo::GenericClassGet(InvokableCall1_o::vo_Class(), ArgumentClassOrRaise(self));
    auto* call = static_cast<InvokableCall1_o*>(vo::ObjectNewChecked(klass));
    InvokableCall1__ctor(call, target, theFunction);
    return call;
}
} // namespace

vo::ClassInfo* DorodEvent1_ArgumentClass(vo::Vo2ZozObject* self)
{
    vo::ClassInfo* closed = vo::ClassFindGenericInstanceOf(vo::NullCheck(self)->klass, DorodEvent1_o::vo_Class());
    return closed != nullptr ? closed->genericArguments[0] : nullptr;
}

void DorodEvent1__ctor(DorodEvent1_o* self)
{
    vo::NullCheck(self)->m_InvokeArguments = nullptr;
    DorodEventBase__ctor(self);
}

DorodEvent1_o* DorodEvent1_New(vo::ClassInfo* argumentClass)
{
    vo::ClassInfo* klass = vo::GenericClassGet(DorodEvent1_o::vo_Class(), argumentClass);
    auto* e = static_cast<DorodEvent1_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    DorodEvent1__ctor(e);
    return e;
}

void DorodEvent1_AddListener(DorodEvent1_o* self, DorodAction1_o* call)
{
    DorodEventBase_AddCall(self, InvokableCall1_NewWithAction(ArgumentClassOrRaise(self), call));
}

void DorodEvent1_RemoveListener(DorodEvent1_o* self, DorodAction1_o* call)
{
    vo::NullCheck(call);
    DorodEventBase_RemoveListener(self, call->target, vo::MethodGetObject(call->method));
}

void DorodEvent1_Invoke(DorodEvent1_o* self, void* argument)
{
    vo::ClassInfo* argumentClass = ArgumentClassOrRaise(self);
    vo::ClassInfo* typedDefinition = InvokableCall1_o::vo_Class();
    vo::List<BaseInvokableCall_o*>* calls = DorodEventBase_PrepareInvoke(self);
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
            InvokableCall_Invoke(parameterless);
            continue;
        }
        if (self->m_InvokeArguments == nullptr)
            self->m_InvokeArguments = vo::Array<vo::Vo2ZozObject*>::New(1);
        self->m_InvokeArguments->Data()[0] =
            argumentClass->valueType ? vo::Box(argumentClass, argument) : static_cast<vo::Vo2ZozObject*>(argument);
        BaseInvokableCall_InvokeVirtual(vo::NullCheck(call), self->m_InvokeArguments);
    }
}

namespace
{
// Invoke(T0) as invokers call it: the argument slot as it is.
void DorodEvent1_InvokeShared(DorodEvent1_o* self, vo::Vo2ZozObject* argument)
{
    DorodEvent1_Invoke(self, argument);
}
} // namespace

#define DORODEVENT1_METHODS(METHOD)                                                                    \
    METHOD(.ctor, DorodEvent1__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                      \
    METHOD(AddListener, DorodEvent1_AddListener, vo::kMethodPublic)                                   \
    METHOD(RemoveListener, DorodEvent1_RemoveListener, vo::kMethodPublic)                             \
    METHOD(FindMethod_Impl, DorodEvent1_FindMethod_Impl, vo::kMethodFamily | vo::kMethodVirtual)      \
    METHOD(GetDelegate, DorodEvent1_GetDelegate, vo::kMethodFamily | vo::kMethodVirtual)              \
    METHOD(Invoke, DorodEvent1_InvokeShared, vo::kMethodPublic)
VO_DEFINE_CLASS(DorodEvent1_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "DorodEvent`1",
                DorodEventBase_o, vo::kClassPublic | vo::kClassSerializable,
                DORODENGINE_DORODEVENT1_FIELDS, DORODEVENT1_METHODS, &DorodEvent1_Hook)
} // namespace DorodEngine
