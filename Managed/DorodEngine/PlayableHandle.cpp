/*
 * Gives the two handle structs their null values, equality and hashes, and asks the engine about a
 * playable. Both structs hold the same two fields, so their members forward to shared templates,
 * and handles that compare equal also hash alike. The validity and type queries go to the engine's
 * internal calls instead.
 */
#include "Managed/DorodEngine/PlayableHandle.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
// An 8-byte pointer, a 4-byte version and 4 bytes of padding make 16 on a 64-bit target.
static_assert(sizeof(PlayableHandle_v) == 16, "the layout the natives read");
static_assert(sizeof(PlayableOutputHandle_v) == 16, "the layout the natives read");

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
    // A null pointer alone does not make the null handle: {nullptr, 0} differs from
    // PlayableHandle_v::get_Null(), whose version is 10.
    return x.m_Handle == y.m_Handle && x.m_Version == y.m_Version;
}

template <class Handle> bool EqualsBoxed(Handle* self, vo::Vo2ZozObject* other)
{
    // The class test has to come before the cast, which reads the payload as a Handle whatever it
    // holds. A boxed PlayableOutputHandle is therefore unequal to a PlayableHandle even when both
    // fields match.
    if (other == nullptr || other->klass != Handle::vo_Class())
        return false;
    return SameHandle(*self, *static_cast<Handle*>(vo::Unbox(other)));
}

template <class Handle> int32_t HandleHash(const Handle& handle)
{
    // Address 0x100000020 with version 10 gives 0x20 ^ 0x0A = 0x2A, the upper address half being
    // dropped; the null PlayableHandle hashes to 10.
    return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle.m_Handle))) ^
           handle.m_Version;
}
} // namespace

PlayableHandle_v PlayableHandle_v::get_Null()
{
    return MakeNull<PlayableHandle_v>(10);
}

bool PlayableHandle_v::op_Equality(PlayableHandle_v x, PlayableHandle_v y)
{
    return SameHandle(x, y);
}

bool PlayableHandle_v::op_Inequality(PlayableHandle_v x, PlayableHandle_v y)
{
    return !SameHandle(x, y);
}

bool PlayableHandle_v::Equals(vo::Vo2ZozObject* other)
{
    return EqualsBoxed(this, other);
}

int32_t PlayableHandle_v::GetHashCode()
{
    return HandleHash(*this);
}

PlayableOutputHandle_v PlayableOutputHandle_v::get_Null()
{
    return MakeNull<PlayableOutputHandle_v>(2147483647);
}

bool PlayableOutputHandle_v::op_Equality(PlayableOutputHandle_v lhs, PlayableOutputHandle_v rhs)
{
    return SameHandle(lhs, rhs);
}

bool PlayableOutputHandle_v::op_Inequality(PlayableOutputHandle_v lhs, PlayableOutputHandle_v rhs)
{
    return !SameHandle(lhs, rhs);
}

bool PlayableOutputHandle_v::Equals(vo::Vo2ZozObject* other)
{
    return EqualsBoxed(this, other);
}

int32_t PlayableOutputHandle_v::GetHashCode()
{
    return HandleHash(*this);
}

bool PlayableHandle_IsValid(PlayableHandle_v* self)
{
    typedef int32_t (*Native)(void*);
    // The native receives the address of this local copy, not of the caller's handle.
    PlayableHandle_v handle = *self;
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal("
                                                     "DorodEngine.Playables.PlayableHandle&)")(&handle));
}

vo::Vo2ZozReflectionType* PlayableHandle_GetPlayableType(PlayableHandle_v* self)
{
    typedef vo::Vo2ZozObject* (*Native)(void*);
    PlayableHandle_v handle = *self;
    return static_cast<vo::Vo2ZozReflectionType*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Playables.PlayableHandle::INTERNAL_CALL_GetPlayableTypeOf("
                                 "DorodEngine.Playables.PlayableHandle&)")(&handle));
}

// IsValid and the playable type take the handle by address; compiled code
// calls them directly.
} // namespace DorodEngine
