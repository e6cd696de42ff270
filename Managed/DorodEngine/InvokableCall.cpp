#include "Managed/DorodEngine/InvokableCall.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
void InvokableCall__ctor(InvokableCall_o* self, vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)
{
    BaseInvokableCall__ctorWithTarget(self, target, theFunction);
    vo::Vo2ZozDelegate* d =
        CreateDelegateForMethod(DorodAction_o::vo_Class(), target, vo::MethodFromObject(theFunction), nullptr, 0);
    InvokableCall_add_Delegate(self, static_cast<DorodAction_o*>(d));
}

void InvokableCall__ctorWithAction(InvokableCall_o* self, DorodAction_o* action)
{
    BaseInvokableCall__ctor(self);
    InvokableCall_add_Delegate(self, action);
}

InvokableCall_o* InvokableCall_New(vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)
{
    auto* call = static_cast<InvokableCall_o*>(vo::ObjectNewChecked(InvokableCall_o::vo_Class()));
    InvokableCall__ctor(call, target, theFunction);
    return call;
}

InvokableCall_o* InvokableCall_NewWithAction(DorodAction_o* action)
{
    auto* call = static_cast<InvokableCall_o*>(vo::ObjectNewChecked(InvokableCall_o::vo_Class()));
    InvokableCall__ctorWithAction(call, action);
    return call;
}

void InvokableCall_add_Delegate(InvokableCall_o* self, DorodAction_o* value)
{
    AtomicCombineDelegate(&vo::NullCheck(self)->Delegate, value);
}

void InvokableCall_remove_Delegate(InvokableCall_o* self, DorodAction_o* value)
{
    AtomicRemoveDelegate(&vo::NullCheck(self)->Delegate, value);
}

void InvokableCall_Invoke(InvokableCall_o* self)
{
    if (BaseInvokableCall_AllowInvoke(vo::NullCheck(self)->Delegate))
        DorodAction_Invoke(self->Delegate);
}

void InvokableCall_InvokeArgs(InvokableCall_o* self, vo::Array<vo::Vo2ZozObject*>*)
{
    InvokableCall_Invoke(self);
}

bool InvokableCall_Find(InvokableCall_o* self, vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)
{
    DorodAction_o* d = vo::NullCheck(self)->Delegate;
    // The delegate's method info: a null delegate has none to give.
    vo::NullCheck(d);
    return d->target == targetObj && d->method == vo::MethodFromObject(method);
}

#define INVOKABLECALL_METHODS(METHOD)                                                               \
    METHOD(.ctor, InvokableCall__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                 \
    METHOD(.ctor, InvokableCall__ctorWithAction, vo::kMethodPublic | vo::kMethodSpecialName)       \
    METHOD(add_Delegate, InvokableCall_add_Delegate, vo::kMethodPrivate | vo::kMethodSpecialName)  \
    METHOD(remove_Delegate, InvokableCall_remove_Delegate, vo::kMethodPrivate | vo::kMethodSpecialName) \
    METHOD(Invoke, InvokableCall_InvokeArgs, vo::kMethodPublic | vo::kMethodVirtual)               \
    METHOD(Invoke, InvokableCall_Invoke, vo::kMethodPublic)                                        \
    METHOD(Find, InvokableCall_Find, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(InvokableCall_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "InvokableCall",
                BaseInvokableCall_o, 0, DORODENGINE_INVOKABLECALL_FIELDS, INVOKABLECALL_METHODS, nullptr)
} // namespace DorodEngine
