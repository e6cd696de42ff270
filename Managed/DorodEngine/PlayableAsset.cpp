#include "Managed/DorodEngine/PlayableAsset.h"

#include "Managed/DorodEngine/CoreModule.h"

#include <cstring>

namespace DorodEngine
{
namespace
{
// Calls the receiver's override of a virtual of PlayableAsset through its
// invoker (the override's C++ function takes the derived type) and answers
// the boxed result.
vo::Vo2ZozObject* CallVirtual(PlayableAsset_o* self, const char* name, int parameterCount, void** args)
{
    const vo::MethodInfo* declared = vo::ClassGetMethod(PlayableAsset_o::vo_Class(), name, parameterCount);
    const vo::MethodInfo* method = vo::GetVirtualMethod(self, declared);
    if (method == nullptr || method->invoker == nullptr)
        vo::RaiseMissingMethodException(name);
    return method->invoker(method, self, args, nullptr);
}
} // namespace

void PlayableAsset__ctor(PlayableAsset_o* self)
{
    ScriptableObject__ctor(self);
}

Playable_o PlayableAsset_CreatePlayable(PlayableAsset_o*, PlayableGraph_o, GameObject_o*)
{
    // Abstract: every concrete asset overrides it.
    vo::RaiseMissingMethodException("DorodEngine.Playables.PlayableAsset::CreatePlayable");
}

double PlayableAsset_get_duration(PlayableAsset_o*)
{
    return PlayableBinding_GetStatics()->UnboundedDuration;
}

void PlayableAsset_Internal_CreatePlayable(PlayableAsset_o* asset, PlayableGraph_o graph, GameObject_o* owner,
                                           void* resultAddress)
{
    Playable_o result;
    if (Object_op_Equality(asset, nullptr))
        result = Playable_get_Null();
    else
    {
        void* args[] = {&graph, owner};
        vo::Vo2ZozObject* boxed = CallVirtual(asset, "CreatePlayable", 2, args);
        result = boxed != nullptr ? *static_cast<Playable_o*>(vo::Unbox(boxed)) : Playable_get_Null();
    }
    std::memcpy(resultAddress, &result, sizeof(result));
}

void PlayableAsset_Internal_GetPlayableAssetDuration(PlayableAsset_o* asset, void* resultAddress)
{
    vo::NullCheck(asset);
    vo::Vo2ZozObject* boxed = CallVirtual(asset, "get_duration", 0, nullptr);
    double duration = *static_cast<double*>(vo::Unbox(vo::NullCheck(boxed)));
    std::memcpy(resultAddress, &duration, sizeof(duration));
}

#define DORODENGINE_PLAYABLEASSET_METHODS(METHOD)                                                         \
    METHOD(.ctor, PlayableAsset__ctor, vo::kMethodFamily | vo::kMethodSpecialName)                        \
    METHOD(CreatePlayable, PlayableAsset_CreatePlayable,                                                  \
           vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodNewSlot | vo::kMethodAbstract)             \
    METHOD(get_duration, PlayableAsset_get_duration,                                                      \
           vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodNewSlot | vo::kMethodSpecialName)          \
    METHOD(Internal_CreatePlayable, PlayableAsset_Internal_CreatePlayable,                                \
           vo::kMethodPrivate | vo::kMethodStatic)                                                                     \
    METHOD(Internal_GetPlayableAssetDuration, PlayableAsset_Internal_GetPlayableAssetDuration,            \
           vo::kMethodPrivate | vo::kMethodStatic)
VO_DEFINE_CLASS(PlayableAsset_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Playables", "PlayableAsset",
                ScriptableObject_o, vo::kClassPublic | vo::kClassAbstract, VO_NO_FIELDS,
                DORODENGINE_PLAYABLEASSET_METHODS, nullptr)

void PlayableBehaviour__ctor(PlayableBehaviour_o*)
{
}

vo::Vo2ZozObject* PlayableBehaviour_Clone(PlayableBehaviour_o* self)
{
    vo::NullCheck(self);
    vo::Vo2ZozObject* copy = vo::ObjectNewChecked(self->klass);
    const size_t header = vo::kObjectHeaderSize;
    std::memcpy(reinterpret_cast<char*>(copy) + header, reinterpret_cast<const char*>(self) + header,
                self->klass->instanceSize - header);
    return copy;
}

#define DORODENGINE_PLAYABLEBEHAVIOUR_METHODS(METHOD)                                  \
    METHOD(.ctor, PlayableBehaviour__ctor, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(Clone, PlayableBehaviour_Clone, vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodNewSlot)
VO_DEFINE_CLASS(PlayableBehaviour_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Playables",
                "PlayableBehaviour", vo::ObjectParent, vo::kClassPublic | vo::kClassAbstract, VO_NO_FIELDS,
                DORODENGINE_PLAYABLEBEHAVIOUR_METHODS, nullptr)
} // namespace DorodEngine
