#include "Managed/DorodEngine/PlayableHandle.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
static_assert(sizeof(PlayableHandle_o) == 16, "the layout the natives read");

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

// Its members take the handle by address; compiled code calls them directly.
VO_DEFINE_CLASS(PlayableHandle_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Playables", "PlayableHandle",
                vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_PLAYABLEHANDLE_FIELDS,
                VO_NO_METHODS, nullptr)
} // namespace DorodEngine
