#include "Managed/DorodEngine/InvokableCallList.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/ManagedSupport.h"

namespace DorodEngine
{
namespace
{
using CallList = vo::List<BaseInvokableCall_o*>;

void InvokableCallList__ctor(InvokableCallList_o* self)
{
    self->m_PersistentCalls = CallList::New();
    self->m_RuntimeCalls = CallList::New();
    self->m_ExecutingCalls = CallList::New();
    self->m_NeedsUpdate = true;
}
} // namespace

InvokableCallList_o* InvokableCallList_New()
{
    auto* list = static_cast<InvokableCallList_o*>(vo::ObjectNewChecked(InvokableCallList_o::vo_Class()));
    InvokableCallList__ctor(list);
    return list;
}

void InvokableCallList_AddPersistentInvokableCall(InvokableCallList_o* self, BaseInvokableCall_o* call)
{
    vo::NullCheck(vo::NullCheck(self)->m_PersistentCalls)->Add(call);
    self->m_NeedsUpdate = true;
}

void InvokableCallList_AddListener(InvokableCallList_o* self, BaseInvokableCall_o* call)
{
    vo::NullCheck(vo::NullCheck(self)->m_RuntimeCalls)->Add(call);
    self->m_NeedsUpdate = true;
}

void InvokableCallList_RemoveListener(InvokableCallList_o* self, vo::Vo2ZozObject* targetObj,
                                      vo::Vo2ZozReflectionMethod* method)
{
    CallList* runtime = vo::NullCheck(vo::NullCheck(self)->m_RuntimeCalls);
    CallList* toRemove = CallList::New();
    for (int32_t i = 0; i < runtime->Count(); ++i)
    {
        BaseInvokableCall_o* call = runtime->At(i);
        if (BaseInvokableCall_FindVirtual(call, targetObj, method))
            toRemove->Add(call);
    }
    support::ListRemoveAll(runtime, [toRemove](BaseInvokableCall_o* call) { return toRemove->Contains(call); });
    self->m_NeedsUpdate = true;
}

void InvokableCallList_ClearPersistent(InvokableCallList_o* self)
{
    vo::NullCheck(vo::NullCheck(self)->m_PersistentCalls)->Clear();
    self->m_NeedsUpdate = true;
}

CallList* InvokableCallList_PrepareInvoke(InvokableCallList_o* self)
{
    if (vo::NullCheck(self)->m_NeedsUpdate)
    {
        vo::NullCheck(self->m_ExecutingCalls)->Clear();
        support::ListAddRange(self->m_ExecutingCalls, self->m_PersistentCalls);
        support::ListAddRange(self->m_ExecutingCalls, self->m_RuntimeCalls);
        self->m_NeedsUpdate = false;
    }
    return self->m_ExecutingCalls;
}

#define INVOKABLECALLLIST_METHODS(METHOD)                                                                        \
    METHOD(.ctor, InvokableCallList__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                          \
    METHOD(AddPersistentInvokableCall, InvokableCallList_AddPersistentInvokableCall, vo::kMethodPublic)         \
    METHOD(AddListener, InvokableCallList_AddListener, vo::kMethodPublic)                                       \
    METHOD(RemoveListener, InvokableCallList_RemoveListener, vo::kMethodPublic)                                 \
    METHOD(ClearPersistent, InvokableCallList_ClearPersistent, vo::kMethodPublic)                               \
    METHOD(PrepareInvoke, InvokableCallList_PrepareInvoke, vo::kMethodPublic)
VO_DEFINE_CLASS(InvokableCallList_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "InvokableCallList",
                vo::ObjectParent, 0, DORODENGINE_INVOKABLECALLLIST_FIELDS, INVOKABLECALLLIST_METHODS, nullptr)
} // namespace DorodEngine
