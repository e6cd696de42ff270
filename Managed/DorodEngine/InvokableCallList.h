// DorodEngine.Events.InvokableCallList: an event's runnable calls, the
// persistent ones before the runtime ones, and the run list that one firing
// walks (one list object, rebuilt in place when the calls changed).
#pragma once

#include "Managed/DorodEngine/BaseInvokableCall.h"

namespace DorodEngine
{
#define DORODENGINE_INVOKABLECALLLIST_FIELDS(FIELD, STATIC)                        \
    FIELD(vo::List<BaseInvokableCall_o*>*, m_PersistentCalls, vo::kFieldPrivate)   \
    FIELD(vo::List<BaseInvokableCall_o*>*, m_RuntimeCalls, vo::kFieldPrivate)      \
    FIELD(vo::List<BaseInvokableCall_o*>*, m_ExecutingCalls, vo::kFieldPrivate)    \
    FIELD(bool, m_NeedsUpdate, vo::kFieldPrivate)
struct InvokableCallList_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_INVOKABLECALLLIST_FIELDS)
    VO_CLASS();
};

InvokableCallList_o* InvokableCallList_New();
void InvokableCallList_AddPersistentInvokableCall(InvokableCallList_o* self, BaseInvokableCall_o* call);
void InvokableCallList_AddListener(InvokableCallList_o* self, BaseInvokableCall_o* call);
// Every runtime call that runs method on targetObj goes; persistent calls
// stay.
void InvokableCallList_RemoveListener(InvokableCallList_o* self, vo::Vo2ZozObject* targetObj,
                                      vo::Vo2ZozReflectionMethod* method);
void InvokableCallList_ClearPersistent(InvokableCallList_o* self);
vo::List<BaseInvokableCall_o*>* InvokableCallList_PrepareInvoke(InvokableCallList_o* self);
} // namespace DorodEngine
