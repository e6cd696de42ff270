#include "Managed/DorodEngine/DorodEvent.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InvokableCall.h"

namespace DorodEngine
{
namespace
{
BaseInvokableCall_o* DorodEvent_GetDelegateForAction(DorodAction_o* action)
{
    return InvokableCall_NewWithAction(action);
}

BaseInvokableCall_o* DorodEvent_GetDelegate(DorodEvent_o*, vo::Vo2ZozObject* target,
                                            vo::Vo2ZozReflectionMethod* theFunction)
{
    return InvokableCall_New(target, theFunction);
}

vo::Vo2ZozReflectionMethod* DorodEvent_FindMethod_Impl(DorodEvent_o*, vo::Vo2ZozString* name,
                                                       vo::Vo2ZozObject* targetObj)
{
    return DorodEventBase_GetValidMethodInfo(targetObj, name, vo::Array<vo::Vo2ZozReflectionType*>::New(0));
}
} // namespace

void DorodEvent__ctor(DorodEvent_o* self)
{
    vo::NullCheck(self)->m_InvokeArray = nullptr;
    DorodEventBase__ctor(self);
}

DorodEvent_o* DorodEvent_New()
{
    auto* e = static_cast<DorodEvent_o*>(vo::ObjectNewChecked(DorodEvent_o::vo_Class()));
    DorodEvent__ctor(e);
    return e;
}

void DorodEvent_AddListener(DorodEvent_o* self, DorodAction_o* call)
{
    DorodEventBase_AddCall(self, DorodEvent_GetDelegateForAction(call));
}

void DorodEvent_RemoveListener(DorodEvent_o* self, DorodAction_o* call)
{
    vo::NullCheck(call);
    DorodEventBase_RemoveListener(self, call->target, vo::MethodGetObject(call->method));
}

void DorodEvent_Invoke(DorodEvent_o* self)
{
    vo::List<BaseInvokableCall_o*>* calls = DorodEventBase_PrepareInvoke(self);
    // The count is read on every step: a listener that fires this event again
    // rebuilds the shared list in place.
    for (int32_t i = 0; i < calls->Count(); ++i)
    {
        BaseInvokableCall_o* call = calls->At(i);
        auto* parameterless = static_cast<InvokableCall_o*>(vo::IsInst(call, InvokableCall_o::vo_Class()));
        if (parameterless != nullptr)
        {
            InvokableCall_Invoke(parameterless);
            continue;
        }
        if (self->m_InvokeArray == nullptr)
            self->m_InvokeArray = vo::Array<vo::Vo2ZozObject*>::New(0);
        BaseInvokableCall_InvokeVirtual(vo::NullCheck(call), self->m_InvokeArray);
    }
}

#define DORODEVENT_METHODS(METHOD)                                                                     \
    METHOD(.ctor, DorodEvent__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                       \
    METHOD(AddListener, DorodEvent_AddListener, vo::kMethodPublic)                                    \
    METHOD(RemoveListener, DorodEvent_RemoveListener, vo::kMethodPublic)                              \
    METHOD(FindMethod_Impl, DorodEvent_FindMethod_Impl, vo::kMethodFamily | vo::kMethodVirtual)       \
    METHOD(GetDelegate, DorodEvent_GetDelegate, vo::kMethodFamily | vo::kMethodVirtual)               \
    METHOD(GetDelegate, DorodEvent_GetDelegateForAction, vo::kMethodPrivate | vo::kMethodStatic)      \
    METHOD(Invoke, DorodEvent_Invoke, vo::kMethodPublic)
VO_DEFINE_CLASS(DorodEvent_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "DorodEvent",
                DorodEventBase_o, vo::kClassPublic | vo::kClassSerializable, DORODENGINE_DORODEVENT_FIELDS,
                DORODEVENT_METHODS, nullptr)
} // namespace DorodEngine
