/*
 * Managed side of the engine-object base class: members here mostly wrap an engine binding, named
 * by its signature string, and add checks where the engine should not be asked. Whether an engine
 * object is alive is read from m_CachedPtr, directly in GetInstanceID or through the header's
 * inline equality in Equals and the parented Instantiate. Argument checks run before the binding,
 * so a rejected call copies nothing. The short Destroy overloads call the full ones, which keeps
 * the binding names in one place.
 */
#include "Managed/DorodEngine/Object.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <cstddef>

// Defined here because Transform_o is only forward-declared in the header, and vo_Class() needs
// its full definition.
vo::ClassInfo* vo::ClassOfTraits<DorodEngine::Transform_o>::Get()
{
    return DorodEngine::Transform_o::vo_Class();
}

namespace DorodEngine
{
namespace
{
Object_o::vo_Statics* ObjectStatics()
{
    return Object_o::vo_GetStatics();
}
} // namespace

int32_t Object_o::GetInstanceID()
{
    void* native = m_CachedPtr;
    // Leaves before the offset is asked, so a dead wrapper neither fills the static nor reads
    // through null.
    if (native == nullptr)
        return 0;
    Object_o::vo_Statics* statics = ObjectStatics();
    // The offset belongs to the class, not to one wrapper: an answer of 8 is stored once, and
    // later calls on any wrapper read at native + 8.
    if (statics->instanceIDOffset == -1)
    {
        typedef int32_t (*GetOffsetFn)();
        statics->instanceIDOffset =
            VO_INTERNAL_CALL(GetOffsetFn, "DorodEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject()")();
    }
    int32_t id;
    // The offset counts bytes, hence the char pointer; copying the bytes avoids naming a C++ type
    // for the engine's object.
    std::memcpy(&id, static_cast<char*>(native) + statics->instanceIDOffset, sizeof(id));
    return id;
}

bool Object_o::Equals(vo::Vo2ZozObject* other)
{
    // Gives null both for a null other and for an object of a foreign class; the next test tells
    // the two apart.
    auto* taken = static_cast<Object_o*>(vo::IsInst(other, Object_o::vo_Class()));
    // Without this a dead wrapper would equal a string: taken is null, and
    // CompareBaseObjects(dead, null) is true. A real null has other == nullptr, so it goes on to
    // the comparison.
    if (DorodEngine::Object_o::op_Equality(taken, nullptr) && other != nullptr && taken == nullptr)
        return false;
    return DorodEngine::Object_o::CompareBaseObjects(this, taken);
}

int32_t Object_o::GetHashCode()
{
    // Agrees with Equals: two non-null wrappers are equal only when they are the same reference,
    // and so have the same hash.
    return vo::ObjectGetIdentityHash(this);
}

void DorodEngine::Object_o::ThrowIfNullArgument(Object_o* obj, vo::Vo2ZozString* message)
{
    if (obj != nullptr)
        return;
    vo::Vo2ZozException* e = vo::CreateException(vo::corlib::ArgumentException(), nullptr);
    // The message is already a managed string, so it is stored in the field after creation instead
    // of being passed as literal text.
    e->message = message;
    vo::Raise(e);
}

vo::Vo2ZozString* Object_o::get_name()
{
    typedef vo::Vo2ZozString* (*Native)(vo::Vo2ZozObject*);
    // The binding is looked up by the part before the parenthesis and then kept; the full text
    // appears in the exception raised when it is missing.
    return VO_INTERNAL_CALL(Native, "DorodEngine.Object::get_name()")(this);
}

void Object_o::set_name(vo::Vo2ZozString* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Object::set_name(System.String)")(this, value);
}

void Object_o::set_hideFlags(int32_t value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Object::set_hideFlags(DorodEngine.HideFlags)")(this, value);
}

vo::Vo2ZozString* Object_o::ToString()
{
    typedef vo::Vo2ZozString* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Object::ToString()")(this);
}

namespace
{
void CheckInstantiateArgument(Object_o* original)
{
    DorodEngine::Object_o::ThrowIfNullArgument(original, VO_LITERAL("The Object you want to instantiate is null."));
}

// Makes no null check of its own, because the parentless form of Instantiate leaves a null
// original to the binding.
Object_o* CloneSingle(Object_o* original)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Object_o*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Object::Internal_CloneSingle(DorodEngine.Object)")(original));
}
} // namespace

Object_o* DorodEngine::Object_o::Instantiate(Object_o* original)
{
    CheckInstantiateArgument(original);
    return CloneSingle(original);
}

Object_o* DorodEngine::Object_o::Instantiate(Object_o* original, Vector3_v position, Quaternion_v rotation)
{
    // Must come before the type test, which a null original would pass, reaching the engine.
    CheckInstantiateArgument(original);
    if (vo::IsInst(original, ScriptableObject_o::vo_Class()) != nullptr)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(),
                                      "Cannot instantiate a ScriptableObject with a position and rotation"));
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, void*, void*);
    // The vectors cross by address. They point at this call's own parameter copies, so they are
    // valid only until the binding returns.
    return static_cast<Object_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle("
                                    "DorodEngine.Object,DorodEngine.Vector3&,DorodEngine.Quaternion&)")(
        original, &position, &rotation));
}

Object_o* DorodEngine::Object_o::Instantiate(Object_o* original, Transform_o* parent, bool worldPositionStays)
{
    // A destroyed parent counts as none; the clone's binding then answers a
    // null original itself.
    if (DorodEngine::Object_o::op_Equality(parent, nullptr))
        return CloneSingle(original);
    // Reached only with a live parent, so the parent decides which exception a null original gets.
    CheckInstantiateArgument(original);
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, int32_t);
    return static_cast<Object_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Object::Internal_CloneSingleWithParent("
                                    "DorodEngine.Object,DorodEngine.Transform,System.Boolean)")(
        original, parent, ToInternalBool(worldPositionStays)));
}

void DorodEngine::Object_o::Destroy(Object_o* obj, float t)
{
    typedef void (*Native)(vo::Vo2ZozObject*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.Object::Destroy(DorodEngine.Object,System.Single)")(obj, t);
}

void DorodEngine::Object_o::DestroyObject(Object_o* obj, float t)
{
    typedef void (*Native)(vo::Vo2ZozObject*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.Object::DestroyObject(DorodEngine.Object,System.Single)")(obj, t);
}

void DorodEngine::Object_o::DestroyImmediate(Object_o* obj, bool allowDestroyingAssets)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Object::DestroyImmediate(DorodEngine.Object,System.Boolean)")(
        obj, ToInternalBool(allowDestroyingAssets));
}

vo::Vo2ZozArray* DorodEngine::Object_o::FindObjectsOfType(vo::Vo2ZozReflectionType* type)
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Object::FindObjectsOfType(System.Type)")(type);
}

Object_o* DorodEngine::Object_o::FindObjectOfType(vo::Vo2ZozReflectionType* type)
{
    // Raises when the binding answers no array at all, so the length below is read from a real
    // one.
    vo::Vo2ZozArray* found = vo::NullCheck(DorodEngine::Object_o::FindObjectsOfType(type));
    // An empty array has no element 0 to read.
    if (vo::ArrayLength(found) == 0)
        return nullptr;
    return static_cast<Object_o*>(reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(found))[0]);
}

void DorodEngine::Object_o::DontDestroyOnLoad(Object_o* target)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Object::DontDestroyOnLoad(DorodEngine.Object)")(target);
}

// The overloads that only fill in defaults.
void DorodEngine::Object_o::Destroy(Object_o* obj)
{
    DorodEngine::Object_o::Destroy(obj, 0.0f);
}
void DorodEngine::Object_o::DestroyImmediate(Object_o* obj)
{
    DorodEngine::Object_o::DestroyImmediate(obj, false);
}
void DorodEngine::Object_o::DestroyObject(Object_o* obj)
{
    DorodEngine::Object_o::DestroyObject(obj, 0.0f);
}
} // namespace DorodEngine
