// DorodEngine.Events.PersistentCallGroup: the stored listeners of an event,
// in the order they run.
#pragma once

#include "Managed/DorodEngine/InvokableCallList.h"
#include "Managed/DorodEngine/PersistentCall.h"

namespace DorodEngine
{
struct DorodEventBase_o;
using PersistentCallList = vo::List<PersistentCall_o*>;
void PersistentCallGroup_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(PersistentCallGroup, vo::Object_o, kCoreModuleAssembly, "DorodEngine.Events", vo::kClassSerializable,
    FIELD(Private, PersistentCallList*, m_Calls, PersistentCallList::New()),
    // Appends the runnable call of every valid stored call, in stored order,
    // to the persistent calls of invokableList (nothing is cleared here).
    METHOD(Public, void, Initialize, (InvokableCallList_o* invokableList, DorodEventBase_o* dorodEventBase)),
    CTOR(Public, ()),
    HOOK(PersistentCallGroup_Hook));

PersistentCallGroup_o* PersistentCallGroup_New();
} // namespace DorodEngine

// The event class that Initialize names (it includes this header).
#include "Managed/DorodEngine/DorodEventBase.h"
