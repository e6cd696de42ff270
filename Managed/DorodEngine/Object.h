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
    STATIC(int32_t, instanceIDOffset, vo::kFieldPrivate)

struct Object_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_OBJECT_FIELDS)
    VO_CLASS();

    // Members over the functions below. Alive(o) is the implicit boolean
    // conversion (if (o) in managed code): not null and not destroyed.
    static bool Alive(Object_o* o);
    static void DontDestroyOnLoad(Object_o* target);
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

// Equals(object other): CompareBaseObjects with other taken as an Object;
// false for a value of any other class. So a dead wrapper equals null, and
// two distinct wrappers never equal each other.
bool Object_Equals(Object_o* self, vo::Vo2ZozObject* other);
// The runtime's identity hash of the wrapper: the same before and after its
// engine object is destroyed.
int32_t Object_GetHashCode(Object_o* self);
// ArgumentException with message when obj is a null reference (a dead
// wrapper passes).
void Object_ThrowIfNullArgument(Object_o* obj, vo::Vo2ZozString* message);

// The engine object's name; setting it renames the engine object.
vo::Vo2ZozString* Object_get_name(Object_o* self);
void Object_set_name(Object_o* self, vo::Vo2ZozString* value);
void Object_set_hideFlags(Object_o* self, int32_t value);
// "<name> (<class>)", or "null" when the engine object is gone.
vo::Vo2ZozString* Object_ToString(Object_o* self);

// Instantiate(original), Instantiate(original, position, rotation) and
// Instantiate(original, parent, worldPositionStays): the copy, named with
// the suffix "(Clone)". A null original raises ArgumentException "The Object
// you want to instantiate is null."; placing a ScriptableObject at a
// position raises ArgumentException "Cannot instantiate a ScriptableObject
// with a position and rotation". Without a parent (null or destroyed) the
// parented form is the plain clone, whose engine binding raises
// NullReferenceException for a null original.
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
// The first of them, or null when there is none.
Object_o* Object_FindObjectOfType(vo::Vo2ZozReflectionType* type);
void Object_DontDestroyOnLoad(Object_o* target);

// System.Type of a compiled class, for the members that take one.
inline vo::Vo2ZozReflectionType* TypeOf(vo::ClassInfo* klass)
{
    return vo::ClassGetSystemType(klass);
}

// The generic members, one instance per type argument T (a managed struct
// with vo_Class). The strict cast: null stays null, a T (or derived) passes,
// anything else raises InvalidCastException.
template <class T> T* Object_CastTo(vo::Vo2ZozObject* o)
{
    return static_cast<T*>(vo::CastClass(o, T::vo_Class()));
}
// Instantiate<T>(T original): checked like Instantiate(original).
template <class T> T* Object_InstantiateOf(T* original)
{
    return Object_CastTo<T>(Object_Instantiate(original));
}
template <class T> T* Object_InstantiateOfUnder(T* original, Transform_o* parent, bool worldPositionStays)
{
    return Object_CastTo<T>(Object_InstantiateUnder(original, parent, worldPositionStays));
}
// Instantiate<T>(original, parent): the copy takes the original's local
// placement under parent.
template <class T> T* Object_InstantiateOfUnder(T* original, Transform_o* parent)
{
    return Object_InstantiateOfUnder<T>(original, parent, false);
}
template <class T> T* Object_InstantiateOfAt(T* original, Vector3_v position, Quaternion_v rotation)
{
    return Object_CastTo<T>(Object_InstantiateAt(original, position, rotation));
}
template <class T> T* Object_FindObjectOfTypeOf()
{
    return Object_CastTo<T>(Object_FindObjectOfType(TypeOf(T::vo_Class())));
}
// FindObjectsOfType<T>(): a new array of T of the same length, each element
// strict-cast.
template <class T> vo::Array<T*>* Object_FindObjectsOfTypeOf()
{
    vo::Vo2ZozArray* found = vo::NullCheck(Object_FindObjectsOfType(TypeOf(T::vo_Class())));
    const uintptr_t count = vo::ArrayLength(found);
    vo::Array<T*>* typed = vo::Array<T*>::New(static_cast<intptr_t>(count));
    for (uintptr_t i = 0; i < count; ++i)
        typed->Data()[i] = Object_CastTo<T>(reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(found))[i]);
    return typed;
}

inline bool Object_o::Alive(Object_o* o) { return Object_op_Implicit(o); }
inline void Object_o::DontDestroyOnLoad(Object_o* target) { Object_DontDestroyOnLoad(target); }
} // namespace DorodEngine
