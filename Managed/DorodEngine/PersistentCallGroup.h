// DorodEngine.Events.PersistentCallGroup: the stored listeners of an event,
// in the order they run.
#pragma once

#include "Managed/DorodEngine/InvokableCallList.h"
#include "Managed/DorodEngine/PersistentCall.h"

namespace DorodEngine
{
#define DORODENGINE_PERSISTENTCALLGROUP_FIELDS(FIELD, STATIC) \
    FIELD(vo::List<PersistentCall_o*>*, m_Calls, vo::kFieldPrivate)
struct PersistentCallGroup_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_PERSISTENTCALLGROUP_FIELDS)
    VO_CLASS();
};

PersistentCallGroup_o* PersistentCallGroup_New();
// Appends the runnable call of every valid stored call, in stored order, to
// the persistent calls of invokableList (nothing is cleared here).
void PersistentCallGroup_Initialize(PersistentCallGroup_o* self, InvokableCallList_o* invokableList,
                                    DorodEventBase_o* dorodEventBase);
} // namespace DorodEngine
