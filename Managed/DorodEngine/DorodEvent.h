// DorodEngine.Events.DorodEvent: the serializable event without arguments.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/DorodEventBase.h"

namespace DorodEngine
{
using InvokeArguments = vo::Array<vo::Vo2ZozObject*>;

VO_MANAGED_CLASS(DorodEvent, DorodEventBase_o, kCoreModuleAssembly, "DorodEngine.Events",
                 vo::kClassPublic | vo::kClassSerializable,
    FIELD(Private | NonSerialized, InvokeArguments*, m_InvokeArray),
    METHOD(Public, void, AddListener, (DorodAction_o* call)),
    // Removes every runtime listener that runs call's method on call's target.
    METHOD(Public, void, RemoveListener, (DorodAction_o* call)),
    METHOD(Protected | Virtual, vo::Vo2ZozReflectionMethod*, FindMethod_Impl,
           (vo::Vo2ZozString* name, vo::Vo2ZozObject* targetObj)),
    METHOD(Protected | Virtual, BaseInvokableCall_o*, GetDelegate,
           (vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)),
    STATIC_METHOD(Private, BaseInvokableCall_o*, GetDelegate, (DorodAction_o* action)),
    // Runs the persistent calls, then the runtime calls. A listener's
    // exception ends the firing and reaches the caller.
    METHOD(Public, void, Invoke, ()));

DorodEvent_o* DorodEvent_New();
} // namespace DorodEngine
