// DorodEngine.Object: the managed base of every wrapper of an engine object.
//
// Its first instance field, right after the 16-byte object header, is the
// engine object's address (m_CachedPtr): set when the engine binds the
// wrapper, cleared when the engine object is destroyed. A wrapper whose
// engine object is gone stays a valid managed object and compares equal to
// null under the engine-object equality below.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_OBJECT_FIELDS(FIELD, STATIC)                      \
    FIELD(void*, m_CachedPtr, vo::kFieldPrivate)                      \
    STATIC(int32_t, OffsetOfInstanceIDInCPlusPlusObject, vo::kFieldPrivate)

struct Object_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_OBJECT_FIELDS)
    VO_CLASS();
};
struct Object_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_OBJECT_FIELDS)
};

// The members, as compiled code calls them.
void Object__ctor(Object_o* self);
// Both null: equal; one null: equal when the other's engine object is gone;
// otherwise the references themselves.
bool Object_CompareBaseObjects(Object_o* lhs, Object_o* rhs);
// Runs the class constructor first, then CompareBaseObjects.
bool Object_op_Equality(Object_o* x, Object_o* y);
bool Object_op_Inequality(Object_o* x, Object_o* y);
// True when o is not null and its engine object is alive.
bool Object_op_Implicit(Object_o* o);
// The engine object's instance ID, read at the offset the engine reports
// ("DorodEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject", asked once);
// 0 when the engine object is gone.
int32_t Object_GetInstanceID(Object_o* self);
} // namespace DorodEngine
