#include "Managed/DorodEngine/PlayableHandle.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
static_assert(sizeof(PlayableHandle_o) == 16, "the layout the natives read");
static_assert(sizeof(PlayableOutputHandle_o) == 16, "the layout the natives read");

namespace
{
template <class Handle> Handle MakeNull(int32_t version)
{
    Handle handle;
    handle.m_Handle = nullptr;
    handle.m_Version = version;
    return handle;
}

template <class Handle> bool SameHandle(const Handle& x, const Handle& y)
{
    return x.m_Handle == y.m_Handle && x.m_Version == y.m_Version;
}

template <class Handle> bool EqualsBoxed(Handle* self, vo::Vo2ZozObject* other)
{
    if (other == nullptr || other->klass != Handle::vo_Class())
        return false;
    return SameHandle(*self, *static_cast<Handle*>(vo::Unbox(other)));
}

template <class Handle> int32_t HandleHash(const Handle& handle)
{
    return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle.m_Handle))) ^
           handle.m_Version;
}
} // namespace

PlayableHandle_o PlayableHandle_get_Null()
{
    return MakeNull<PlayableHandle_o>(10);
}

bool PlayableHandle_op_Equality(PlayableHandle_o x, PlayableHandle_o y)
{
    return SameHandle(x, y);
}

bool PlayableHandle_op_Inequality(PlayableHandle_o x, PlayableHandle_o y)
{
    return !SameHandle(x, y);
}

bool PlayableHandle_Equals(PlayableHandle_o* self, vo::Vo2ZozObject* other)
{
    return EqualsBoxed(self, other);
}

int32_t PlayableHandle_GetHashCode(PlayableHandle_o* self)
{
    return HandleHash(*self);
}

PlayableOutputHandle_o PlayableOutputHandle_get_Null()
{
    return MakeNull<PlayableOutputHandle_o>(2147483647);
}

bool PlayableOutputHandle_op_Equality(PlayableOutputHandle_o lhs, PlayableOutputHandle_o rhs)
{
    return SameHandle(lhs, rhs);
}

bool PlayableOutputHandle_op_Inequality(PlayableOutputHandle_o lhs, PlayableOutputHandle_o rhs)
{
    return !SameHandle(lhs, rhs);
}

bool PlayableOutputHandle_Equals(PlayableOutputHandle_o* self, vo::Vo2ZozObject* other)
{
    return EqualsBoxed(self, other);
}

int32_t PlayableOutputHandle_GetHashCode(PlayableOutputHandle_o* self)
{
    return HandleHash(*self);
}

bool PlayableHandle_IsValid(PlayableHandle_o* self)
{
    typedef int32_t (*Native)(void*);
    PlayableHandle_o handle = *self;
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal("
                                                     "DorodEngine.Playables.PlayableHandle&)")(&handle));
}

vo::Vo2ZozReflectionType* PlayableHandle_GetPlayableType(PlayableHandle_o* self)
{
    typedef vo::Vo2ZozObject* (*Native)(void*);
    PlayableHandle_o handle = *self;
    return static_cast<vo::Vo2ZozReflectionType*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Playables.PlayableHandle::INTERNAL_CALL_GetPlayableTypeOf("
                                 "DorodEngine.Playables.PlayableHandle&)")(&handle));
}

// IsValid and the playable type take the handle by address; compiled code
// calls them directly.
#define DORODENGINE_PLAYABLEHANDLE_METHODS(METHOD)                                                          \
    METHOD(get_Null, PlayableHandle_get_Null, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(op_Equality, PlayableHandle_op_Equality, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(op_Inequality, PlayableHandle_op_Inequality,                                                     \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                  \
    METHOD(Equals, PlayableHandle_Equals, vo::kMethodPublic | vo::kMethodVirtual)                           \
    METHOD(GetHashCode, PlayableHandle_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(PlayableHandle_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Playables", "PlayableHandle",
                vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_PLAYABLEHANDLE_FIELDS,
                DORODENGINE_PLAYABLEHANDLE_METHODS, nullptr)

#define DORODENGINE_PLAYABLEOUTPUTHANDLE_METHODS(METHOD)                                                     \
    METHOD(get_Null, PlayableOutputHandle_get_Null, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(op_Equality, PlayableOutputHandle_op_Equality,                                                    \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                   \
    METHOD(op_Inequality, PlayableOutputHandle_op_Inequality,                                                \
           vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)                                   \
    METHOD(Equals, PlayableOutputHandle_Equals, vo::kMethodPublic | vo::kMethodVirtual)                      \
    METHOD(GetHashCode, PlayableOutputHandle_GetHashCode, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(PlayableOutputHandle_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Playables",
                "PlayableOutputHandle", vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed,
                DORODENGINE_PLAYABLEOUTPUTHANDLE_FIELDS, DORODENGINE_PLAYABLEOUTPUTHANDLE_METHODS, nullptr)
} // namespace DorodEngine
