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

VO_MANAGED_CLASS(DorodEventBase, vo::Object_o, kCoreModuleAssembly, "DorodEngine.Events",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSerializable,
    INTERFACES(ISerializationCallbackReceiver_o),
    FIELD(Private | NonSerialized, InvokableCallList_o*, m_Calls),
    FIELD(Private, PersistentCallGroup_o*, m_PersistentCalls),
    FIELD(Private, vo::Vo2ZozString*, m_TypeName),
    FIELD(Private | NonSerialized, bool, m_CallsDirty, true),
    FIELD_ATTRIBUTES(m_PersistentCalls, SerializeField_o),
    FIELD_ATTRIBUTES(m_TypeName, SerializeField_o),
    CTOR(Protected, ()),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()),
    // The dispatched members: each call reaches the event class's override.
    ABSTRACT(Protected, vo::Vo2ZozReflectionMethod*, FindMethod_Impl, (vo::Vo2ZozString*, vo::Vo2ZozObject*)),
    ABSTRACT(Protected, BaseInvokableCall_o*, GetDelegate, (vo::Vo2ZozObject*, vo::Vo2ZozReflectionMethod*)),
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
                  (vo::Vo2ZozObject* obj, vo::Vo2ZozString* functionName, ReflectionTypes* argumentTypes)));
} // namespace DorodEngine
