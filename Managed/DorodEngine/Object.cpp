#include "Managed/DorodEngine/Object.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <cstddef>

namespace DorodEngine
{
namespace
{
Object_Statics* ObjectStatics()
{
    return VO_STATICS_OF(Object_o, Object_Statics);
}

bool IsNativeObjectAlive(Object_o* o)
{
    return o->m_CachedPtr != nullptr;
}

// The class constructor: the offset is not known until first asked.
void Object__cctor()
{
    static_cast<Object_Statics*>(Object_o::vo_Class()->staticFields)->instanceIDOffset = -1;
}

void Object_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &Object__cctor;
}
} // namespace

void Object__ctor(Object_o*)
{
}

bool Object_CompareBaseObjects(Object_o* lhs, Object_o* rhs)
{
    bool lhsNull = lhs == nullptr;
    bool rhsNull = rhs == nullptr;
    if (lhsNull && rhsNull)
        return true;
    if (rhsNull)
        return !IsNativeObjectAlive(lhs);
    if (lhsNull)
        return !IsNativeObjectAlive(rhs);
    return lhs == rhs;
}

bool Object_op_Equality(Object_o* x, Object_o* y)
{
    vo::RunClassConstructor(Object_o::vo_Class());
    return Object_CompareBaseObjects(x, y);
}

bool Object_op_Inequality(Object_o* x, Object_o* y)
{
    return !Object_op_Equality(x, y);
}

bool Object_op_Implicit(Object_o* o)
{
    return !Object_CompareBaseObjects(o, nullptr);
}

int32_t Object_GetInstanceID(Object_o* self)
{
    void* native = vo::NullCheck(self)->m_CachedPtr;
    if (native == nullptr)
        return 0;
    Object_Statics* statics = ObjectStatics();
    if (statics->instanceIDOffset == -1)
    {
        typedef int32_t (*GetOffsetFn)();
        statics->instanceIDOffset =
            VO_INTERNAL_CALL(GetOffsetFn, "DorodEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject()")();
    }
    int32_t id;
    std::memcpy(&id, static_cast<char*>(native) + statics->instanceIDOffset, sizeof(id));
    return id;
}

bool Object_Equals(Object_o* self, vo::Vo2ZozObject* other)
{
    auto* taken = static_cast<Object_o*>(vo::IsInst(other, Object_o::vo_Class()));
    if (Object_op_Equality(taken, nullptr) && other != nullptr && taken == nullptr)
        return false;
    return Object_CompareBaseObjects(self, taken);
}

int32_t Object_GetHashCode(Object_o* self)
{
    return vo::ObjectGetIdentityHash(vo::NullCheck(self));
}

void Object_ThrowIfNullArgument(Object_o* obj, vo::Vo2ZozString* message)
{
    if (obj != nullptr)
        return;
    vo::Vo2ZozException* e = vo::CreateException(vo::corlib::ArgumentException(), nullptr);
    e->message = message;
    vo::Raise(e);
}

vo::Vo2ZozString* Object_get_name(Object_o* self)
{
    typedef vo::Vo2ZozString* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Object::get_name()")(self);
}

void Object_set_name(Object_o* self, vo::Vo2ZozString* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Object::set_name(System.String)")(self, value);
}

void Object_set_hideFlags(Object_o* self, int32_t value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Object::set_hideFlags(DorodEngine.HideFlags)")(self, value);
}

vo::Vo2ZozString* Object_ToString(Object_o* self)
{
    typedef vo::Vo2ZozString* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Object::ToString()")(self);
}

namespace
{
void CheckInstantiateArgument(Object_o* original)
{
    Object_ThrowIfNullArgument(original, VO_LITERAL("The Object you want to instantiate is null."));
}

Object_o* CloneSingle(Object_o* original)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Object_o*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Object::Internal_CloneSingle(DorodEngine.Object)")(original));
}
} // namespace

Object_o* Object_Instantiate(Object_o* original)
{
    CheckInstantiateArgument(original);
    return CloneSingle(original);
}

Object_o* Object_InstantiateAt(Object_o* original, Vector3_v position, Quaternion_v rotation)
{
    CheckInstantiateArgument(original);
    if (vo::IsInst(original, ScriptableObject_o::vo_Class()) != nullptr)
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(),
                                      "Cannot instantiate a ScriptableObject with a position and rotation"));
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, void*, void*);
    return static_cast<Object_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle("
                                    "DorodEngine.Object,DorodEngine.Vector3&,DorodEngine.Quaternion&)")(
        original, &position, &rotation));
}

Object_o* Object_InstantiateUnder(Object_o* original, Transform_o* parent, bool worldPositionStays)
{
    // A destroyed parent counts as none; the clone's binding then answers a
    // null original itself.
    if (Object_op_Equality(parent, nullptr))
        return CloneSingle(original);
    CheckInstantiateArgument(original);
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*, int32_t);
    return static_cast<Object_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Object::Internal_CloneSingleWithParent("
                                    "DorodEngine.Object,DorodEngine.Transform,System.Boolean)")(
        original, parent, ToInternalBool(worldPositionStays)));
}

void Object_Destroy(Object_o* obj, float t)
{
    typedef void (*Native)(vo::Vo2ZozObject*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.Object::Destroy(DorodEngine.Object,System.Single)")(obj, t);
}

void Object_DestroyObject(Object_o* obj, float t)
{
    typedef void (*Native)(vo::Vo2ZozObject*, float);
    VO_INTERNAL_CALL(Native, "DorodEngine.Object::DestroyObject(DorodEngine.Object,System.Single)")(obj, t);
}

void Object_DestroyImmediate(Object_o* obj, bool allowDestroyingAssets)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Object::DestroyImmediate(DorodEngine.Object,System.Boolean)")(
        obj, ToInternalBool(allowDestroyingAssets));
}

vo::Vo2ZozArray* Object_FindObjectsOfType(vo::Vo2ZozReflectionType* type)
{
    typedef vo::Vo2ZozArray* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Object::FindObjectsOfType(System.Type)")(type);
}

Object_o* Object_FindObjectOfType(vo::Vo2ZozReflectionType* type)
{
    vo::Vo2ZozArray* found = vo::NullCheck(Object_FindObjectsOfType(type));
    if (vo::ArrayLength(found) == 0)
        return nullptr;
    return static_cast<Object_o*>(reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(found))[0]);
}

void Object_DontDestroyOnLoad(Object_o* target)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Object::DontDestroyOnLoad(DorodEngine.Object)")(target);
}

namespace
{
// The overloads that only fill in defaults.
void Object_DestroyNow(Object_o* obj)
{
    Object_Destroy(obj, 0.0f);
}
void Object_DestroyImmediateNoAssets(Object_o* obj)
{
    Object_DestroyImmediate(obj, false);
}
void Object_DestroyObjectNow(Object_o* obj)
{
    Object_DestroyObject(obj, 0.0f);
}
} // namespace

#define DORODENGINE_OBJECT_METHODS(METHOD)                                                                     \
    METHOD(.ctor, Object__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                                  \
    METHOD(CompareBaseObjects, Object_CompareBaseObjects, vo::kMethodPrivate | vo::kMethodStatic)             \
    METHOD(op_Equality, Object_op_Equality, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)   \
    METHOD(op_Inequality, Object_op_Inequality, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(op_Implicit, Object_op_Implicit, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)   \
    METHOD(GetInstanceID, Object_GetInstanceID, vo::kMethodPublic)                                          \
    METHOD(get_name, Object_get_name, vo::kMethodPublic | vo::kMethodSpecialName)                             \
    METHOD(set_name, Object_set_name, vo::kMethodPublic | vo::kMethodSpecialName)                             \
    METHOD(set_hideFlags, Object_set_hideFlags, vo::kMethodPublic | vo::kMethodSpecialName)                   \
    METHOD(Equals, Object_Equals, vo::kMethodPublic | vo::kMethodVirtual)                                     \
    METHOD(GetHashCode, Object_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual)                           \
    METHOD(ToString, Object_ToString, vo::kMethodPublic | vo::kMethodVirtual)                                 \
    METHOD(ThrowIfNullArgument, Object_ThrowIfNullArgument, vo::kMethodPrivate | vo::kMethodStatic)           \
    METHOD(FindObjectOfType, Object_FindObjectOfType, vo::kMethodPublic | vo::kMethodStatic)                  \
    METHOD(DestroyObject, Object_DestroyObjectNow, vo::kMethodPublic | vo::kMethodStatic)                     \
    METHOD(Instantiate, Object_Instantiate, vo::kMethodPublic | vo::kMethodStatic)                            \
    METHOD(Instantiate, Object_InstantiateAt, vo::kMethodPublic | vo::kMethodStatic)                          \
    METHOD(Instantiate, Object_InstantiateUnder, vo::kMethodPublic | vo::kMethodStatic)                       \
    METHOD(Destroy, Object_Destroy, vo::kMethodPublic | vo::kMethodStatic)                                    \
    METHOD(Destroy, Object_DestroyNow, vo::kMethodPublic | vo::kMethodStatic)                                 \
    METHOD(DestroyObject, Object_DestroyObject, vo::kMethodPublic | vo::kMethodStatic)                        \
    METHOD(DestroyImmediate, Object_DestroyImmediate, vo::kMethodPublic | vo::kMethodStatic)                  \
    METHOD(DestroyImmediate, Object_DestroyImmediateNoAssets, vo::kMethodPublic | vo::kMethodStatic)          \
    METHOD(FindObjectsOfType, Object_FindObjectsOfType, vo::kMethodPublic | vo::kMethodStatic)                \
    METHOD(DontDestroyOnLoad, Object_DontDestroyOnLoad, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(Object_o, Object_Statics, kCoreModuleAssembly, "DorodEngine", "Object", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSerializable, DORODENGINE_OBJECT_FIELDS, DORODENGINE_OBJECT_METHODS,
                &Object_ClassHook)
} // namespace DorodEngine
