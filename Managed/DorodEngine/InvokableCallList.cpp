/*
 * Keeps persistent and runtime calls in separate lists and merges them into a third just before
 * firing. Each method that changes a source list sets m_NeedsUpdate, and PrepareInvoke clears it
 * after rebuilding, so repeated firings without changes reuse the merged list.
 */
#include "Managed/DorodEngine/InvokableCallList.h"

#include "Managed/DorodEngine/ManagedSupport.h"

namespace DorodEngine
{
InvokableCallList_o* InvokableCallList_New()
{
    auto* list = static_cast<InvokableCallList_o*>(vo::ObjectNewChecked(InvokableCallList_o::vo_Class()));
    InvokableCallList_o::vo_ConstructDefault(list);
    return list;
}

void InvokableCallList_o::AddPersistentInvokableCall(BaseInvokableCall_o* call)
{
    vo::NullCheck(m_PersistentCalls)->Add(call);
    m_NeedsUpdate = true;
}

void InvokableCallList_o::AddListener(BaseInvokableCall_o* call)
{
    vo::NullCheck(m_RuntimeCalls)->Add(call);
    m_NeedsUpdate = true;
}

void InvokableCallList_o::RemoveListener(vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)
{
    InvokableCalls* runtime = vo::NullCheck(m_RuntimeCalls);
    InvokableCalls* toRemove = InvokableCalls::New();
    for (int32_t i = 0; i < runtime->Count(); ++i)
    {
        BaseInvokableCall_o* call = runtime->At(i);
        if (BaseInvokableCall_FindVirtual(call, targetObj, method))
            toRemove->Add(call);
    }
    // Matches are collected first and removed afterwards, so the indexed loop above walks a list
    // that does not shift under it.
    support::ListRemoveAll(runtime, [toRemove](BaseInvokableCall_o* call) { return toRemove->Contains(call); });
    m_NeedsUpdate = true;
}

void InvokableCallList_o::ClearPersistent()
{
    vo::NullCheck(m_PersistentCalls)->Clear();
    m_NeedsUpdate = true;
}

InvokableCalls* InvokableCallList_o::PrepareInvoke()
{
    if (m_NeedsUpdate)
    {
        // Clearing first keeps old entries from running twice. The caller receives this very list,
        // not a copy, so a later rebuild changes what it holds.
        vo::NullCheck(m_ExecutingCalls)->Clear();
        support::ListAddRange(m_ExecutingCalls, m_PersistentCalls);
        support::ListAddRange(m_ExecutingCalls, m_RuntimeCalls);
        m_NeedsUpdate = false;
    }
    return m_ExecutingCalls;
}
} // namespace DorodEngine
