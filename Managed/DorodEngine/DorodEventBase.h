// DorodEngine.Events.DorodEventBase: a serializable event. It keeps its
// stored listeners (m_PersistentCalls, filled by the owner's serialization)
// and its runnable calls; the persistent calls are built by reflection on
// the first firing after construction or deserialization. Persistent calls
// run before runtime calls, each in the order they were added.
#pragma once

#include "Managed/DorodEngine/InvokableCallList.h"
#include "Managed/DorodEngine/PersistentCall.h"
#include "Managed/DorodEngine/PersistentCallGroup.h"
#include "Managed/DorodEngine/SerializationAttributes.h"

namespace DorodEngine
{
using ReflectionTypes = vo::Array<vo::Vo2ZozReflectionType*>;
void DorodEventBase_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(DorodEventBase, vo::Object_o, kCoreModuleAssembly, "DorodEngine.Events",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSerializable,
    INTERFACES(ISerializationCallbackReceiver_o),
    FIELD(Private | NonSerialized, InvokableCallList_o*, m_Calls),
    FIELD(Private, PersistentCallGroup_o*, m_PersistentCalls),
    FIELD(Private, vo::Vo2ZozString*, m_TypeName),
    FIELD(Private | NonSerialized, bool, m_CallsDirty),
    CTOR(Protected, ()),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()),
    METHOD(Protected | Virtual | Abstract | NewSlot, vo::Vo2ZozReflectionMethod*, FindMethod_Impl,
           (vo::Vo2ZozString* name, vo::Vo2ZozObject* targetObj)),
    METHOD(Protected | Virtual | Abstract | NewSlot, BaseInvokableCall_o*, GetDelegate,
           (vo::Vo2ZozObject* target, vo::Vo2ZozReflectionMethod* theFunction)),
    METHOD(Public | Virtual | NewSlot | Final, void, OnBeforeSerialize, ()),
    METHOD(Public | Virtual | NewSlot | Final, void, OnAfterDeserialize, ()),
    METHOD(Protected, void, DirtyPersistentCalls, ()),
    METHOD(Private, void, RebuildPersistentCallsIfNeeded, ()),
    METHOD(Protected, InvokableCalls*, PrepareInvoke, ()),
    METHOD(Protected, void, AddCall, (BaseInvokableCall_o* call)),
    METHOD(Protected, void, RemoveListener, (vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)),
    // The method a stored call names, by its mode and argument type. A name
    // that is found for no mode is logged once per listener class, name and
    // mode.
    METHOD(Protected, vo::Vo2ZozReflectionMethod*, FindMethod, (PersistentCall_o* call)),
    METHOD(Protected, vo::Vo2ZozReflectionMethod*, FindMethod, (vo::Vo2ZozString* name, vo::Vo2ZozObject* listener,
                                                                PersistentListenerMode mode,
                                                                vo::Vo2ZozReflectionType* argumentType)),
    STATIC_METHOD(Public, vo::Vo2ZozReflectionMethod*, GetValidMethodInfo,
                  (vo::Vo2ZozObject* obj, vo::Vo2ZozString* functionName, ReflectionTypes* argumentTypes)),
    HOOK(DorodEventBase_Hook));

// FindMethod by the argument's class (null: DorodEngine.Object for the
// object mode).
vo::Vo2ZozReflectionMethod* DorodEventBase_FindMethod(DorodEventBase_o* self, vo::Vo2ZozString* name,
                                                      vo::Vo2ZozObject* listener, PersistentListenerMode mode,
                                                      vo::ClassInfo* argumentType);
// The instance method of obj's class or its bases (System.Object excluded)
// named functionName with these parameter types, whose parameters agree with
// them in being primitive or not; null when none.
const vo::MethodInfo* DorodEventBase_GetValidMethod(vo::Vo2ZozObject* obj, const char* functionName,
                                                    vo::ClassInfo* const* argumentTypes, int count);

// The virtual operations, dispatched to the event's class.
vo::Vo2ZozReflectionMethod* DorodEventBase_FindMethod_ImplVirtual(DorodEventBase_o* self, vo::Vo2ZozString* name,
                                                                 vo::Vo2ZozObject* targetObj);
BaseInvokableCall_o* DorodEventBase_GetDelegateVirtual(DorodEventBase_o* self, vo::Vo2ZozObject* target,
                                                       vo::Vo2ZozReflectionMethod* theFunction);
} // namespace DorodEngine
