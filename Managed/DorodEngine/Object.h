// DorodEngine.Object: the managed base of every wrapper of an engine object.
//
// Its first instance field, right after the 16-byte object header, is the
// engine object's address (m_CachedPtr): set when the engine binds the
// wrapper, cleared when the engine object is destroyed. A wrapper whose
// engine object is gone stays a valid managed object and compares equal to
// null under the engine-object equality below.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/SceneGraphValueTypes.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct Transform_o;
} // namespace DorodEngine

// Transform derives from Object, so Object's metadata names it before its
// definition: a managed reference, whose class is asked at run time.
template <> inline constexpr bool vo::kIsManagedRef<DorodEngine::Transform_o*> = true;
template <> struct vo::ClassOfTraits<DorodEngine::Transform_o>
{
    static vo::ClassInfo* Get();
};

namespace DorodEngine
{
// The static field instanceIDOffset is -1 until the engine's offset is first asked.
VO_MANAGED_CLASS(Object, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Private, void*, m_CachedPtr),
    STATIC_FIELD(Private, int32_t, instanceIDOffset, -1),
    // Both null: equal; one null: equal when the other's engine object is gone;
    // otherwise the references themselves.
    STATIC_METHOD(Private, bool, CompareBaseObjects, (Object_o* lhs, Object_o* rhs)),
    // Runs the class constructor first, then CompareBaseObjects.
    STATIC_METHOD(Public | SpecialName, bool, op_Equality, (Object_o* x, Object_o* y)),
    STATIC_METHOD(Public | SpecialName, bool, op_Inequality, (Object_o* x, Object_o* y)),
    // True when o is not null and its engine object is alive.
    STATIC_METHOD(Public | SpecialName, bool, op_Implicit, (Object_o* o)),
    // The engine object's instance ID, read at the offset the engine reports
    // ("DorodEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject", asked once);
    // 0 when the engine object is gone.
    METHOD(Public, int32_t, GetInstanceID, ()),
    // The engine object's name; setting it renames the engine object.
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_name, ()),
    METHOD(Public | SpecialName, void, set_name, (vo::Vo2ZozString* value)),
    METHOD(Public | SpecialName, void, set_hideFlags, (int32_t value)),
    // Equals(object other): CompareBaseObjects with other taken as an Object;
    // false for a value of any other class. So a dead wrapper equals null, and
    // two distinct wrappers never equal each other.
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* other)),
    // The runtime's identity hash of the wrapper: the same before and after its
    // engine object is destroyed.
    METHOD(Public | Virtual, int32_t, GetHashCode, ()),
    // "<name> (<class>)", or "null" when the engine object is gone.
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()),
    // ArgumentException with message when obj is a null reference (a dead
    // wrapper passes).
    STATIC_METHOD(Private, void, ThrowIfNullArgument, (Object_o* obj, vo::Vo2ZozString* message)),
    // The first of them, or null when there is none.
    STATIC_METHOD(Public, Object_o*, FindObjectOfType, (vo::Vo2ZozReflectionType* type)),
    STATIC_METHOD(Public, void, DestroyObject, (Object_o* obj)),
    // Instantiate(original), Instantiate(original, position, rotation) and
    // Instantiate(original, parent, worldPositionStays): the copy, named with
    // the suffix "(Clone)". A null original raises ArgumentException "The Object
    // you want to instantiate is null."; placing a ScriptableObject at a
    // position raises ArgumentException "Cannot instantiate a ScriptableObject
    // with a position and rotation". Without a parent (null or destroyed) the
    // parented form is the plain clone, whose engine binding raises
    // NullReferenceException for a null original.
    STATIC_METHOD(Public, Object_o*, Instantiate, (Object_o* original)),
    STATIC_METHOD(Public, Object_o*, Instantiate, (Object_o* original, Vector3_v position, Quaternion_v rotation)),
    STATIC_METHOD(Public, Object_o*, Instantiate, (Object_o* original, Transform_o* parent, bool worldPositionStays)),
    // Destroy(obj, t = 0) at the end of the frame, after t seconds; DestroyObject
    // is its older name. DestroyImmediate(obj, allowDestroyingAssets = false) at
    // once.
    STATIC_METHOD(Public, void, Destroy, (Object_o* obj, float t)),
    STATIC_METHOD(Public, void, Destroy, (Object_o* obj)),
    STATIC_METHOD(Public, void, DestroyObject, (Object_o* obj, float t)),
    STATIC_METHOD(Public, void, DestroyImmediate, (Object_o* obj, bool allowDestroyingAssets)),
    STATIC_METHOD(Public, void, DestroyImmediate, (Object_o* obj)),
    // Every live object of the type (System.Type), as an array of Object.
    STATIC_METHOD(Public, vo::Vo2ZozArray*, FindObjectsOfType, (vo::Vo2ZozReflectionType* type)),
    STATIC_METHOD(Public, void, DontDestroyOnLoad, (Object_o* target)));

// The equality operators are called for nearly every engine-object test in
// managed code, many times a frame: they are inline.
inline bool Object_o::CompareBaseObjects(Object_o* lhs, Object_o* rhs)
{
    const bool lhsNull = lhs == nullptr;
    const bool rhsNull = rhs == nullptr;
    if (lhsNull && rhsNull)
        return true;
    if (rhsNull)
        return lhs->m_CachedPtr == nullptr;
    if (lhsNull)
        return rhs->m_CachedPtr == nullptr;
    return lhs == rhs;
}

inline bool Object_o::op_Equality(Object_o* x, Object_o* y)
{
    vo::RunClassConstructor(Object_o::vo_Class());
    return CompareBaseObjects(x, y);
}

inline bool Object_o::op_Inequality(Object_o* x, Object_o* y)
{
    return !op_Equality(x, y);
}

inline bool Object_o::op_Implicit(Object_o* o)
{
    return !CompareBaseObjects(o, nullptr);
}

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
    return Object_CastTo<T>(DorodEngine::Object_o::Instantiate(original));
}
template <class T> T* Object_InstantiateOfUnder(T* original, Transform_o* parent, bool worldPositionStays)
{
    return Object_CastTo<T>(DorodEngine::Object_o::Instantiate(original, parent, worldPositionStays));
}
// Instantiate<T>(original, parent): the copy takes the original's local
// placement under parent.
template <class T> T* Object_InstantiateOfUnder(T* original, Transform_o* parent)
{
    return Object_InstantiateOfUnder<T>(original, parent, false);
}
template <class T> T* Object_InstantiateOfAt(T* original, Vector3_v position, Quaternion_v rotation)
{
    return Object_CastTo<T>(DorodEngine::Object_o::Instantiate(original, position, rotation));
}
template <class T> T* Object_FindObjectOfTypeOf()
{
    return Object_CastTo<T>(DorodEngine::Object_o::FindObjectOfType(TypeOf(T::vo_Class())));
}
// FindObjectsOfType<T>(): a new array of T of the same length, each element
// strict-cast.
template <class T> vo::Array<T*>* Object_FindObjectsOfTypeOf()
{
    vo::Vo2ZozArray* found = vo::NullCheck(DorodEngine::Object_o::FindObjectsOfType(TypeOf(T::vo_Class())));
    const uintptr_t count = vo::ArrayLength(found);
    vo::Array<T*>* typed = vo::Array<T*>::New(static_cast<intptr_t>(count));
    for (uintptr_t i = 0; i < count; ++i)
        typed->Data()[i] = Object_CastTo<T>(reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(found))[i]);
    return typed;
}
} // namespace DorodEngine
