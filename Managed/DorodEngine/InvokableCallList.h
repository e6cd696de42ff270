// DorodEngine.Events.InvokableCallList: an event's runnable calls, the
// persistent ones before the runtime ones, and the run list that one firing
// walks (one list object, rebuilt in place when the calls changed).
#pragma once

#include "Managed/DorodEngine/BaseInvokableCall.h"

namespace DorodEngine
{
using InvokableCalls = vo::List<BaseInvokableCall_o*>;

VO_MANAGED_CLASS(InvokableCallList, vo::Object_o, kCoreModuleAssembly, "DorodEngine.Events", 0,
    FIELD(Private, InvokableCalls*, m_PersistentCalls, InvokableCalls::New()),
    FIELD(Private, InvokableCalls*, m_RuntimeCalls, InvokableCalls::New()),
    FIELD(Private, InvokableCalls*, m_ExecutingCalls, InvokableCalls::New()),
    FIELD(Private, bool, m_NeedsUpdate, true),
    METHOD(Public, void, AddPersistentInvokableCall, (BaseInvokableCall_o* call)),
    METHOD(Public, void, AddListener, (BaseInvokableCall_o* call)),
    // Every runtime call that runs method on targetObj goes; persistent calls
    // stay.
    METHOD(Public, void, RemoveListener, (vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)),
    METHOD(Public, void, ClearPersistent, ()),
    METHOD(Public, InvokableCalls*, PrepareInvoke, ()));

InvokableCallList_o* InvokableCallList_New();
} // namespace DorodEngine
