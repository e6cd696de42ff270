/*
 * Turns an event's stored listeners into runnable calls. Initialize walks m_Calls in order, has
 * each valid entry build its call through GetRuntimeCall and appends the result to the given list.
 * The hook marks m_Calls with SerializeField.
 */
#include "Managed/DorodEngine/PersistentCallGroup.h"

#include "Managed/DorodEngine/DorodEventBase.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine
{
void PersistentCallGroup_Hook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Serialized[1];
    s_Serialized[0] = SerializeField_o::vo_Class();
    vo::SetFieldAttributes(klass, "m_Calls", s_Serialized, 1);
}

void PersistentCallGroup_o::Constructor()
{
}

PersistentCallGroup_o* PersistentCallGroup_New()
{
    auto* group = static_cast<PersistentCallGroup_o*>(vo::ObjectNewChecked(PersistentCallGroup_o::vo_Class()));
    vo::ConstructorThunk<&PersistentCallGroup_o::Constructor>::Call(group);
    return group;
}

void PersistentCallGroup_o::Initialize(InvokableCallList_o* invokableList, DorodEventBase_o* dorodEventBase)
{
    if (m_Calls == nullptr)
        return;
    for (int32_t i = 0; i < m_Calls->Count(); ++i)
    {
        PersistentCall_o* call = m_Calls->At(i);
        // Checked before GetRuntimeCall, so an entry with a dead target or an empty method name
        // costs no reflection lookup.
        if (call == nullptr || !call->IsValid())
            continue;
        BaseInvokableCall_o* runtimeCall = call->GetRuntimeCall(dorodEventBase);
        // Null means the call is off or could not be built, and the loop goes on to the next
        // entry.
        if (runtimeCall != nullptr)
            vo::NullCheck(invokableList)->AddPersistentInvokableCall(runtimeCall);
    }
}
} // namespace DorodEngine
