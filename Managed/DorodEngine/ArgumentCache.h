// DorodEngine.Events.ArgumentCache: the stored argument of a persistent
// listener, one field per mode. Its serialization callbacks tidy the stored
// type name of the object argument.
#pragma once

#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
#define DORODENGINE_ARGUMENTCACHE_FIELDS(FIELD, STATIC)                         \
    FIELD(Object_o*, m_ObjectArgument, vo::kFieldPrivate)                       \
    FIELD(vo::Vo2ZozString*, m_ObjectArgumentAssemblyTypeName, vo::kFieldPrivate) \
    FIELD(int32_t, m_IntArgument, vo::kFieldPrivate)                            \
    FIELD(float, m_FloatArgument, vo::kFieldPrivate)                            \
    FIELD(vo::Vo2ZozString*, m_StringArgument, vo::kFieldPrivate)               \
    FIELD(bool, m_BoolArgument, vo::kFieldPrivate)
struct ArgumentCache_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_ARGUMENTCACHE_FIELDS)
    VO_CLASS();
};

ArgumentCache_o* ArgumentCache_New();
// The stored bool as 0 or 1, whatever byte a data file put there.
bool ArgumentCache_get_boolArgument(ArgumentCache_o* self);
// Cuts an assembly's version, culture and key from the stored type name,
// then names a module assembly by the engine assembly ("X, DorodEngine.
// AudioModule" becomes "X, DorodEngine").
void ArgumentCache_TidyAssemblyTypeName(ArgumentCache_o* self);
void ArgumentCache_OnBeforeSerialize(ArgumentCache_o* self);
void ArgumentCache_OnAfterDeserialize(ArgumentCache_o* self);
} // namespace DorodEngine
