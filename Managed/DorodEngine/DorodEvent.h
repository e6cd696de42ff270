// DorodEngine.Events.DorodEvent: the serializable event without arguments.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/DorodEventBase.h"

namespace DorodEngine
{
#define DORODENGINE_DORODEVENT_FIELDS(FIELD, STATIC) \
    FIELD(vo::Array<vo::Vo2ZozObject*>*, m_InvokeArray, vo::kFieldPrivate | vo::kFieldNotSerialized)
struct DorodEvent_o : DorodEventBase_o
{
    VO_FIELDS(DORODENGINE_DORODEVENT_FIELDS)
    VO_CLASS();
};

void DorodEvent__ctor(DorodEvent_o* self);
DorodEvent_o* DorodEvent_New();
void DorodEvent_AddListener(DorodEvent_o* self, DorodAction_o* call);
// Removes every runtime listener that runs call's method on call's target.
void DorodEvent_RemoveListener(DorodEvent_o* self, DorodAction_o* call);
// Runs the persistent calls, then the runtime calls. A listener's exception
// ends the firing and reaches the caller.
void DorodEvent_Invoke(DorodEvent_o* self);
} // namespace DorodEngine
