// DorodEngine.Object: the managed base of every wrapper of an engine object.
//
// Its first instance field, right after the 16-byte object header, is the
// engine object's address (m_CachedPtr): set when the engine binds the
// wrapper, cleared when the engine object is destroyed. A wrapper whose
// engine object is gone stays a valid managed object and compares equal to
// null under the engine-object equality below.
#pragma once

#include "Managed/DorodEngine/SceneGraphValueTypes.h"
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

struct Transform_o;

// The engine object's name; setting it renames the engine object.
vo::Vo2ZozString* Object_get_name(Object_o* self);
void Object_set_name(Object_o* self, vo::Vo2ZozString* value);
void Object_set_hideFlags(Object_o* self, int32_t value);
// "<name> (<class>)", or "null" when the engine object is gone.
vo::Vo2ZozString* Object_ToString(Object_o* self);

// Instantiate(original), Instantiate(original, position, rotation) and
// Instantiate(original, parent, worldPositionStays): the copy, named with
// the suffix "(Clone)". A null original raises ArgumentException "The Object
// you want to instantiate is null.".
Object_o* Object_Instantiate(Object_o* original);
Object_o* Object_InstantiateAt(Object_o* original, Vector3_v position, Quaternion_v rotation);
Object_o* Object_InstantiateUnder(Object_o* original, Transform_o* parent, bool worldPositionStays);

// Destroy(obj, t = 0) at the end of the frame, after t seconds; DestroyObject
// is its older name. DestroyImmediate(obj, allowDestroyingAssets = false) at
// once.
void Object_Destroy(Object_o* obj, float t);
void Object_DestroyObject(Object_o* obj, float t);
void Object_DestroyImmediate(Object_o* obj, bool allowDestroyingAssets);
// Every live object of the type (System.Type), as an array of Object.
vo::Vo2ZozArray* Object_FindObjectsOfType(vo::Vo2ZozReflectionType* type);
void Object_DontDestroyOnLoad(Object_o* target);

// System.Type of a compiled class, for the members that take one.
inline vo::Vo2ZozReflectionType* TypeOf(vo::ClassInfo* klass)
{
    return vo::ClassGetSystemType(klass);
}
} // namespace DorodEngine
