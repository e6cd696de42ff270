// DorodEngine.Events.DorodEventBase: a serializable event. It keeps its
// stored listeners (m_PersistentCalls, filled by the owner's serialization)
// and its runnable calls; the persistent calls are built by reflection on
// the first firing after construction or deserialization. Persistent calls
// run before runtime calls, each in the order they were added.
#pragma once

#include "Managed/DorodEngine/InvokableCallList.h"
#include "Managed/DorodEngine/PersistentCall.h"
#include "Managed/DorodEngine/PersistentCallGroup.h"

namespace DorodEngine
{
#define DORODENGINE_DORODEVENTBASE_FIELDS(FIELD, STATIC)                     \
    FIELD(InvokableCallList_o*, m_Calls, vo::kFieldPrivate | vo::kFieldNotSerialized) \
    FIELD(PersistentCallGroup_o*, m_PersistentCalls, vo::kFieldPrivate)     \
    FIELD(vo::Vo2ZozString*, m_TypeName, vo::kFieldPrivate)                 \
    FIELD(bool, m_CallsDirty, vo::kFieldPrivate | vo::kFieldNotSerialized)
struct DorodEventBase_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_DORODEVENTBASE_FIELDS)
    VO_CLASS();
};

void DorodEventBase__ctor(DorodEventBase_o* self);
void DorodEventBase_OnBeforeSerialize(DorodEventBase_o* self);
void DorodEventBase_OnAfterDeserialize(DorodEventBase_o* self);
void DorodEventBase_DirtyPersistentCalls(DorodEventBase_o* self);
void DorodEventBase_RebuildPersistentCallsIfNeeded(DorodEventBase_o* self);
vo::List<BaseInvokableCall_o*>* DorodEventBase_PrepareInvoke(DorodEventBase_o* self);
void DorodEventBase_AddCall(DorodEventBase_o* self, BaseInvokableCall_o* call);
void DorodEventBase_RemoveListener(DorodEventBase_o* self, vo::Vo2ZozObject* targetObj,
                                   vo::Vo2ZozReflectionMethod* method);
// The method a stored call names, by its mode and argument type. A name that
// is found for no mode is logged once per listener class, name and mode.
vo::Vo2ZozReflectionMethod* DorodEventBase_FindMethodForCall(DorodEventBase_o* self, PersistentCall_o* call);
vo::Vo2ZozReflectionMethod* DorodEventBase_FindMethod(DorodEventBase_o* self, vo::Vo2ZozString* name,
                                                      vo::Vo2ZozObject* listener, int32_t mode,
                                                      vo::ClassInfo* argumentType);
// The instance method of obj's class or its bases (System.Object excluded)
// named functionName with these parameter types, whose parameters agree with
// them in being primitive or not; null when none.
const vo::MethodInfo* DorodEventBase_GetValidMethod(vo::Vo2ZozObject* obj, const char* functionName,
                                                    vo::ClassInfo* const* argumentTypes, int count);
vo::Vo2ZozReflectionMethod* DorodEventBase_GetValidMethodInfo(vo::Vo2ZozObject* obj, vo::Vo2ZozString* functionName,
                                                              vo::Array<vo::Vo2ZozReflectionType*>* argumentTypes);
vo::Vo2ZozString* DorodEventBase_ToString(DorodEventBase_o* self);

// The virtual operations, dispatched to the event's class.
vo::Vo2ZozReflectionMethod* DorodEventBase_FindMethod_ImplVirtual(DorodEventBase_o* self, vo::Vo2ZozString* name,
                                                                 vo::Vo2ZozObject* targetObj);
BaseInvokableCall_o* DorodEventBase_GetDelegateVirtual(DorodEventBase_o* self, vo::Vo2ZozObject* target,
                                                       vo::Vo2ZozReflectionMethod* theFunction);
} // namespace DorodEngine
