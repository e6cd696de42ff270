#include "Managed/DorodEngine/Playable.h"

#include "Managed/DorodEngine/CoreModule.h"

#include <limits>

namespace DorodEngine
{
namespace
{
void Playable__cctor()
{
    auto* statics = static_cast<Playable_Statics*>(Playable_v::vo_Class()->staticFields);
    statics->m_NullPlayable.Constructor(PlayableHandle_v::get_Null());
}

void Playable_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &Playable__cctor;
}

void PlayableOutput__cctor()
{
    auto* statics = static_cast<PlayableOutput_Statics*>(PlayableOutput_v::vo_Class()->staticFields);
    statics->m_NullPlayableOutput.Constructor(PlayableOutputHandle_v::get_Null());
}

void PlayableOutput_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &PlayableOutput__cctor;
}
} // namespace

void Playable_v::Constructor(PlayableHandle_v handle)
{
    m_Handle = handle;
}

Playable_v Playable_v::get_Null()
{
    return VO_STATICS_OF(Playable_v, Playable_Statics)->m_NullPlayable;
}

PlayableHandle_v Playable_v::GetHandle()
{
    return m_Handle;
}

bool Playable_v::Equals(Playable_v other)
{
    return PlayableHandle_v::op_Equality(m_Handle, other.m_Handle);
}

void PlayableOutput_v::Constructor(PlayableOutputHandle_v handle)
{
    m_Handle = handle;
}

PlayableOutput_v PlayableOutput_v::get_Null()
{
    return VO_STATICS_OF(PlayableOutput_v, PlayableOutput_Statics)->m_NullPlayableOutput;
}

PlayableOutputHandle_v PlayableOutput_v::GetHandle()
{
    return m_Handle;
}

bool PlayableOutput_v::Equals(PlayableOutput_v other)
{
    return PlayableOutputHandle_v::op_Equality(m_Handle, other.m_Handle);
}

PlayableBinding_v::vo_Statics* PlayableBinding_GetStatics()
{
    return PlayableBinding_v::vo_GetStatics();
}

#define DORODENGINE_PLAYABLE_METHODS(METHOD)                                                                   \
    METHOD(.ctor, vo::MemberThunk<&Playable_v::Constructor>::Call, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_Null, Playable_v::get_Null, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)      \
    METHOD(GetHandle, vo::MemberThunk<&Playable_v::GetHandle>::Call, vo::kMethodPublic)                        \
    METHOD(Equals, vo::MemberThunk<&Playable_v::Equals>::Call, vo::kMethodPublic)
VO_DEFINE_CLASS(Playable_v, Playable_Statics, kCoreModuleAssembly, "DorodEngine.Playables", "Playable",
                vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_PLAYABLE_FIELDS,
                DORODENGINE_PLAYABLE_METHODS, &Playable_ClassHook)
#undef DORODENGINE_PLAYABLE_METHODS

#define DORODENGINE_PLAYABLEOUTPUT_METHODS(METHOD)                                                                   \
    METHOD(.ctor, vo::MemberThunk<&PlayableOutput_v::Constructor>::Call, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_Null, PlayableOutput_v::get_Null, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)      \
    METHOD(GetHandle, vo::MemberThunk<&PlayableOutput_v::GetHandle>::Call, vo::kMethodPublic)                        \
    METHOD(Equals, vo::MemberThunk<&PlayableOutput_v::Equals>::Call, vo::kMethodPublic)
VO_DEFINE_CLASS(PlayableOutput_v, PlayableOutput_Statics, kCoreModuleAssembly, "DorodEngine.Playables",
                "PlayableOutput", vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed,
                DORODENGINE_PLAYABLEOUTPUT_FIELDS, DORODENGINE_PLAYABLEOUTPUT_METHODS, &PlayableOutput_ClassHook)
#undef DORODENGINE_PLAYABLEOUTPUT_METHODS
} // namespace DorodEngine
