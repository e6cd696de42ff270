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
void PersistentCall_Hook(vo::ClassInfo* klass);

// A new call: no target or method, mode EventDefined, an empty argument
// cache, state RuntimeOnly.
VO_MANAGED_CLASS(PersistentCall, vo::Object_o, kCoreModuleAssembly, "DorodEngine.Events", vo::kClassSerializable,
    FIELD(Private, DorodEngine::Object_o*, m_Target),
    FIELD(Private, vo::Vo2ZozString*, m_MethodName),
    FIELD(Private, PersistentListenerMode, m_Mode, PersistentListenerMode::EventDefined),
    FIELD(Private, ArgumentCache_o*, m_Arguments, ArgumentCache_New()),
    FIELD(Private, DorodEventCallState, m_CallState, DorodEventCallState::RuntimeOnly),
    METHOD(Public | SpecialName, DorodEngine::Object_o*, get_target, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_methodName, ()),
    METHOD(Public | SpecialName, PersistentListenerMode, get_mode, ()),
    METHOD(Public | SpecialName, ArgumentCache_o*, get_arguments, ()),
    // The target is alive and the method name is not empty.
    METHOD(Public, bool, IsValid, ()),
    // The runnable call, or null when the event is null, the call is off, its
    // method is not found or its mode is out of range.
    METHOD(Public, BaseInvokableCall_o*, GetRuntimeCall, (DorodEventBase_o* theEvent)),
    // A CachedInvokableCall over the stored object argument's type (a live
    // argument of another type is passed as null).
    STATIC_METHOD(Private, BaseInvokableCall_o*, GetObjectCall,
                  (DorodEngine::Object_o* target, vo::Vo2ZozReflectionMethod* method, ArgumentCache_o* arguments)),
    CTOR(Public, ()),
    HOOK(PersistentCall_Hook));

PersistentCall_o* PersistentCall_New();

// The argument type a stored type name stands for: DorodEngine.Object for an
// empty name or one that no lookup resolves.
vo::ClassInfo* ResolveArgumentType(vo::Vo2ZozString* assemblyTypeName);
} // namespace DorodEngine

// The classes that name this one, down to the event class that
// GetRuntimeCall names, complete in every source that reads this header.
#include "Managed/DorodEngine/PersistentCallGroup.h"
