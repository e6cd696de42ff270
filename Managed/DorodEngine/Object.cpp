#include "Managed/DorodEngine/Object.h"

#include "Managed/DorodEngine/CoreModule.h"

#include <cstddef>

namespace DorodEngine
{
namespace
{
Object_Statics* Statics()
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
    static_cast<Object_Statics*>(Object_o::vo_Class()->staticFields)->OffsetOfInstanceIDInCPlusPlusObject = -1;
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
    Object_Statics* statics = Statics();
    if (statics->OffsetOfInstanceIDInCPlusPlusObject == -1)
    {
        typedef int32_t (*GetOffsetFn)();
        statics->OffsetOfInstanceIDInCPlusPlusObject =
            VO_INTERNAL_CALL(GetOffsetFn, "DorodEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject()")();
    }
    int32_t id;
    std::memcpy(&id, static_cast<char*>(native) + statics->OffsetOfInstanceIDInCPlusPlusObject, sizeof(id));
    return id;
}

#define DORODENGINE_OBJECT_METHODS(METHOD)                                                                     \
    METHOD(.ctor, Object__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                                  \
    METHOD(CompareBaseObjects, Object_CompareBaseObjects, vo::kMethodPrivate | vo::kMethodStatic)             \
    METHOD(op_Equality, Object_op_Equality, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)   \
    METHOD(op_Inequality, Object_op_Inequality, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(op_Implicit, Object_op_Implicit, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)   \
    METHOD(GetInstanceID, Object_GetInstanceID, vo::kMethodPublic)
VO_DEFINE_CLASS(Object_o, Object_Statics, kCoreModuleAssembly, "DorodEngine", "Object", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSerializable, DORODENGINE_OBJECT_FIELDS, DORODENGINE_OBJECT_METHODS,
                &Object_ClassHook)
} // namespace DorodEngine
