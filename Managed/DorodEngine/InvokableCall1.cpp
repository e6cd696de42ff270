#include "Managed/DorodEngine/InvokableCall1.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/CachedInvokableCall.h"
#include "Managed/DorodEngine/InvokableCall.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

namespace DorodEngine
{
namespace
{
void InvokableCall1_Hook(vo::ClassInfo* klass)
{
    klass->isGenericDefinition = true;
}

// Invoke(object[]): exactly one argument, null or a T.
void InvokableCall1_InvokeArgs(InvokableCall1_o* self, vo::Array<vo::Vo2ZozObject*>* args)
{
    if (vo::NullCheck(args)->maxLength != 1)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(),
                                      "Passed argument 'args' is invalid size. Expected size is 1"));
    vo::Vo2ZozObject* argument = args->Data()[0];
    vo::ClassInfo* expected = InvokableCall1_ArgumentClass(self);
    if (argument != nullptr && expected != nullptr && vo::IsInst(argument, expected) == nullptr)
    {
        std::string message = std::string("Passed argument 'args[0]' is of the wrong type. Type:") +
                              vo::ClassGetFullName(argument->klass) + " Expected:" + vo::ClassGetFullName(expected);
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), message.c_str()));
    }
    InvokableCall1_InvokeWith(self, argument);
}
} // namespace

vo::ClassInfo* InvokableCall1_ArgumentClass(vo::Vo2ZozObject* self)
{
    for (vo::ClassInfo* k = vo::NullCheck(self)->klass; k != nullptr; k = k->parent)
        if (k->genericArgumentCount == 1)
            return k->genericArguments[0];
    return nullptr;
}

void InvokableCall1__ctor(InvokableCall1_o* self, vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)
{
    BaseInvokableCall__ctorWithTarget(self, target, theFunction);
    vo::ClassInfo* argumentClass = InvokableCall1_ArgumentClass(self);
    vo::ClassInfo* delegateClass = vo::GenericClassGet(DorodAction1_o::vo_Class(), argumentClass);
    if (delegateClass == nullptr)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(),
                                      "an open generic call cannot be created"));
    vo::Vo2ZozDelegate* d =
        CreateDelegateForMethod(delegateClass, target, vo::MethodFromObject(theFunction), &argumentClass, 1);
    AtomicCombineDelegate(&self->m_Delegate, static_cast<DorodAction1_o*>(d));
}

void InvokableCall1_InvokeWith(InvokableCall1_o* self, vo::Vo2ZozObject* argument)
{
    DorodAction1_o* d = vo::NullCheck(self)->m_Delegate;
    if (!BaseInvokableCall_AllowInvoke(d))
        return;
    vo::ClassInfo* argumentClass = InvokableCall1_ArgumentClass(self);
    if (argumentClass == nullptr || !argumentClass->valueType)
    {
        DorodAction1_InvokeWithSlot(d, argument);
        return;
    }
    void* data = vo::UnboxChecked(argument, argumentClass);
    if (argumentClass == vo::corlib::Boolean())
    {
        uint8_t normalised = *static_cast<const uint8_t*>(data) != 0 ? 1 : 0;
        DorodAction1_InvokeWithSlot(d, &normalised);
        return;
    }
    DorodAction1_InvokeWithSlot(d, data);
}

void InvokableCall1__ctorWithAction(InvokableCall1_o* self, DorodAction1_o* action)
{
    BaseInvokableCall__ctor(self);
    InvokableCall1_add_Delegate(self, action);
}

InvokableCall1_o* InvokableCall1_NewWithAction(vo::ClassInfo* argumentClass, DorodAction1_o* action)
{
    vo::ClassInfo* klass = vo::GenericClassGet(InvokableCall1_o::vo_Class(), argumentClass);
    auto* call = static_cast<InvokableCall1_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    InvokableCall1__ctorWithAction(call, action);
    return call;
}

void InvokableCall1_add_Delegate(InvokableCall1_o* self, DorodAction1_o* value)
{
    AtomicCombineDelegate(&vo::NullCheck(self)->m_Delegate, value);
}

void InvokableCall1_remove_Delegate(InvokableCall1_o* self, DorodAction1_o* value)
{
    AtomicRemoveDelegate(&vo::NullCheck(self)->m_Delegate, value);
}

void InvokableCall1_InvokeTyped(InvokableCall1_o* self, void* argument)
{
    if (vo::ClassFindGenericInstanceOf(vo::NullCheck(self)->klass, CachedInvokableCall_o::vo_Class()) != nullptr)
    {
        InvokableCall1_InvokeWith(self, static_cast<CachedInvokableCall_o*>(self)->m_CachedArgument);
        return;
    }
    DorodAction1_o* d = self->m_Delegate;
    if (BaseInvokableCall_AllowInvoke(d))
        DorodAction1_InvokeWithSlot(d, argument);
}

bool InvokableCall1_Find(InvokableCall1_o* self, vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)
{
    DorodAction1_o* d = vo::NullCheck(vo::NullCheck(self)->m_Delegate);
    return d->target == targetObj && d->method == vo::MethodFromObject(method);
}

#define INVOKABLECALL1_METHODS(METHOD)                                                    \
    METHOD(.ctor, InvokableCall1__ctor, vo::kMethodPublic | vo::kMethodSpecialName)      \
    METHOD(Invoke, InvokableCall1_InvokeArgs, vo::kMethodPublic | vo::kMethodVirtual)    \
    METHOD(Find, InvokableCall1_Find, vo::kMethodPublic | vo::kMethodVirtual)                \
    METHOD(.ctor, InvokableCall1__ctorWithAction, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(add_Delegate, InvokableCall1_add_Delegate, vo::kMethodFamily | vo::kMethodSpecialName) \
    METHOD(remove_Delegate, InvokableCall1_remove_Delegate, vo::kMethodFamily | vo::kMethodSpecialName)
VO_DEFINE_CLASS(InvokableCall1_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "InvokableCall`1",
                BaseInvokableCall_o, 0, DORODENGINE_INVOKABLECALL1_FIELDS, INVOKABLECALL1_METHODS,
                &InvokableCall1_Hook)
} // namespace DorodEngine
