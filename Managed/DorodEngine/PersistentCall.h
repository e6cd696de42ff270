// DorodEngine.Events.PersistentCall: a listener stored with the owning
// object (target, method name, argument mode, argument, call state), turned
// into a runnable call by reflection when its event is first fired.
#pragma once

#include "Managed/DorodEngine/ArgumentCache.h"
#include "Managed/DorodEngine/BaseInvokableCall.h"
#include "Managed/DorodEngine/PersistentListenerMode.h"

namespace DorodEngine
{
struct DorodEventBase_o;

#define DORODENGINE_PERSISTENTCALL_FIELDS(FIELD, STATIC)          \
    FIELD(Object_o*, m_Target, vo::kFieldPrivate)                 \
    FIELD(vo::Vo2ZozString*, m_MethodName, vo::kFieldPrivate)     \
    FIELD(PersistentListenerMode_v, m_Mode, vo::kFieldPrivate)    \
    FIELD(ArgumentCache_o*, m_Arguments, vo::kFieldPrivate)       \
    FIELD(DorodEventCallState_v, m_CallState, vo::kFieldPrivate)
struct PersistentCall_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_PERSISTENTCALL_FIELDS)
    VO_CLASS();
};

// A new call: no target or method, mode 0, an empty argument cache, state 2.
PersistentCall_o* PersistentCall_New();
// The target is alive and the method name is not empty.
bool PersistentCall_IsValid(PersistentCall_o* self);
// The runnable call, or null when the event is null, the call is off, its
// method is not found or its mode is out of range.
BaseInvokableCall_o* PersistentCall_GetRuntimeCall(PersistentCall_o* self, DorodEventBase_o* theEvent);
// A CachedInvokableCall over the stored object argument's type (a live
// argument of another type is passed as null).
BaseInvokableCall_o* PersistentCall_GetObjectCall(Object_o* target, vo::Vo2ZozReflectionMethod* method,
                                                  ArgumentCache_o* arguments);

// The argument type a stored type name stands for: DorodEngine.Object for an
// empty name or one that no lookup resolves.
vo::ClassInfo* ResolveArgumentType(vo::Vo2ZozString* assemblyTypeName);
} // namespace DorodEngine
