// DorodEngine.Events.ArgumentCache: the stored argument of a persistent
// listener, one field per mode. Its serialization callbacks tidy the stored
// type name of the object argument.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SerializationAttributes.h"

namespace DorodEngine
{
void ArgumentCache_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(ArgumentCache, vo::Object_o, kCoreModuleAssembly, "DorodEngine.Events", vo::kClassSerializable,
    INTERFACES(ISerializationCallbackReceiver_o),
    FIELD(Private, DorodEngine::Object_o*, m_ObjectArgument),
    FIELD(Private, vo::Vo2ZozString*, m_ObjectArgumentAssemblyTypeName),
    FIELD(Private, int32_t, m_IntArgument),
    FIELD(Private, float, m_FloatArgument),
    FIELD(Private, vo::Vo2ZozString*, m_StringArgument),
    FIELD(Private, bool, m_BoolArgument),
    METHOD(Public | SpecialName, DorodEngine::Object_o*, get_dorodObjectArgument, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_dorodObjectArgumentAssemblyTypeName, ()),
    METHOD(Public | SpecialName, int32_t, get_intArgument, ()),
    METHOD(Public | SpecialName, float, get_floatArgument, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_stringArgument, ()),
    // The stored bool as 0 or 1, whatever byte a data file put there.
    METHOD(Public | SpecialName, bool, get_boolArgument, ()),
    // Cuts an assembly's version, culture and key from the stored type name,
    // then names a module assembly by the engine assembly ("X, DorodEngine.
    // AudioModule" becomes "X, DorodEngine").
    METHOD(Private, void, TidyAssemblyTypeName, ()),
    METHOD(Public | Virtual | NewSlot | Final, void, OnBeforeSerialize, ()),
    METHOD(Public | Virtual | NewSlot | Final, void, OnAfterDeserialize, ()),
    CTOR(Public, ()),
    HOOK(ArgumentCache_Hook));

ArgumentCache_o* ArgumentCache_New();
} // namespace DorodEngine
