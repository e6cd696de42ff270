#include "Managed/DorodEngine/Playable.h"

#include "Managed/DorodEngine/CoreModule.h"

#include <limits>

namespace DorodEngine
{
namespace
{
void Playable__cctor()
{
    auto* statics = static_cast<Playable_Statics*>(Playable_o::vo_Class()->staticFields);
    Playable__ctor(&statics->m_NullPlayable, PlayableHandle_get_Null());
}

void Playable_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &Playable__cctor;
}

void PlayableOutput__cctor()
{
    auto* statics = static_cast<PlayableOutput_Statics*>(PlayableOutput_o::vo_Class()->staticFields);
    PlayableOutput__ctor(&statics->m_NullPlayableOutput, PlayableOutputHandle_get_Null());
}

void PlayableOutput_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &PlayableOutput__cctor;
}

void PlayableBinding__cctor()
{
    auto* statics = static_cast<PlayableBinding_Statics*>(PlayableBinding_o::vo_Class()->staticFields);
    statics->None = vo::ArrayNew(PlayableBinding_o::vo_Class(), 0);
    statics->UnboundedDuration = std::numeric_limits<double>::infinity();
}

void PlayableBinding_ClassHook(vo::ClassInfo* klass)
{
    klass->cctor = &PlayableBinding__cctor;
}
} // namespace

void Playable__ctor(Playable_o* self, PlayableHandle_o handle)
{
    self->m_Handle = handle;
}

Playable_o Playable_get_Null()
{
    return VO_STATICS_OF(Playable_o, Playable_Statics)->m_NullPlayable;
}

PlayableHandle_o Playable_GetHandle(Playable_o* self)
{
    return self->m_Handle;
}

bool Playable_Equals(Playable_o* self, Playable_o other)
{
    return PlayableHandle_op_Equality(self->m_Handle, other.m_Handle);
}

void PlayableOutput__ctor(PlayableOutput_o* self, PlayableOutputHandle_o handle)
{
    self->m_Handle = handle;
}

PlayableOutput_o PlayableOutput_get_Null()
{
    return VO_STATICS_OF(PlayableOutput_o, PlayableOutput_Statics)->m_NullPlayableOutput;
}

PlayableOutputHandle_o PlayableOutput_GetHandle(PlayableOutput_o* self)
{
    return self->m_Handle;
}

bool PlayableOutput_Equals(PlayableOutput_o* self, PlayableOutput_o other)
{
    return PlayableOutputHandle_op_Equality(self->m_Handle, other.m_Handle);
}

PlayableBinding_Statics* PlayableBinding_GetStatics()
{
    return VO_STATICS_OF(PlayableBinding_o, PlayableBinding_Statics);
}

#define DORODENGINE_PLAYABLE_METHODS(METHOD)                                                           \
    METHOD(.ctor, Playable__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                          \
    METHOD(get_Null, Playable_get_Null, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(GetHandle, Playable_GetHandle, vo::kMethodPublic)                                           \
    METHOD(Equals, Playable_Equals, vo::kMethodPublic)
VO_DEFINE_CLASS(Playable_o, Playable_Statics, kCoreModuleAssembly, "DorodEngine.Playables", "Playable",
                vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_PLAYABLE_FIELDS,
                DORODENGINE_PLAYABLE_METHODS, &Playable_ClassHook)

#define DORODENGINE_PLAYABLEOUTPUT_METHODS(METHOD)                                                           \
    METHOD(.ctor, PlayableOutput__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                          \
    METHOD(get_Null, PlayableOutput_get_Null, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(GetHandle, PlayableOutput_GetHandle, vo::kMethodPublic)                                           \
    METHOD(Equals, PlayableOutput_Equals, vo::kMethodPublic)
VO_DEFINE_CLASS(PlayableOutput_o, PlayableOutput_Statics, kCoreModuleAssembly, "DorodEngine.Playables",
                "PlayableOutput", vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed,
                DORODENGINE_PLAYABLEOUTPUT_FIELDS, DORODENGINE_PLAYABLEOUTPUT_METHODS, &PlayableOutput_ClassHook)

VO_DEFINE_CLASS(PlayableGraph_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Playables", "PlayableGraph",
                vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_PLAYABLEGRAPH_FIELDS,
                VO_NO_METHODS, nullptr)

VO_DEFINE_CLASS(PlayableBinding_o, PlayableBinding_Statics, kCoreModuleAssembly, "DorodEngine.Playables",
                "PlayableBinding", vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed,
                DORODENGINE_PLAYABLEBINDING_FIELDS, VO_NO_METHODS, &PlayableBinding_ClassHook)
} // namespace DorodEngine
