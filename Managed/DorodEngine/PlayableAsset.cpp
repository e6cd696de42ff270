/*
 * Lets the engine ask a script asset for its playable or its duration, and copies behaviours. The
 * two Internal_ entry points reach the asset's own override through CallVirtual, unbox the result
 * and write its raw bytes to the address they were given. A null asset or a null boxed result
 * becomes the null playable on the creation path, but raises on the duration path.
 */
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
    // The lookup starts at the base declaration; GetVirtualMethod then picks the override that
    // belongs to self's class.
    const vo::MethodInfo* declared = vo::ClassGetMethod(PlayableAsset_o::vo_Class(), name, parameterCount);
    const vo::MethodInfo* method = vo::GetVirtualMethod(self, declared);
    if (method == nullptr || method->invoker == nullptr)
        vo::RaiseMissingMethodException(name);
    return method->invoker(method, self, args, nullptr);
}
} // namespace

void PlayableAsset_o::Constructor()
{
}

Playable_v PlayableAsset_o::CreatePlayable(PlayableGraph_v, GameObject_o*)
{
    // Abstract: every concrete asset overrides it.
    vo::RaiseMissingMethodException("DorodEngine.Playables.PlayableAsset::CreatePlayable");
}

double PlayableAsset_o::get_duration()
{
    return PlayableBinding_GetStatics()->UnboundedDuration;
}

void PlayableAsset_o::Internal_CreatePlayable(PlayableAsset_o* asset, PlayableGraph_v graph, GameObject_o* owner,
                                              void* resultAddress)
{
    Playable_v result;
    if (DorodEngine::Object_o::op_Equality(asset, nullptr))
        result = Playable_v::get_Null();
    else
    {
        // The invoker takes a value type by address and a reference as the pointer itself, hence
        // &graph beside plain owner.
        void* args[] = {&graph, owner};
        vo::Vo2ZozObject* boxed = CallVirtual(asset, "CreatePlayable", 2, args);
        result = boxed != nullptr ? *static_cast<Playable_v*>(vo::Unbox(boxed)) : Playable_v::get_Null();
    }
    std::memcpy(resultAddress, &result, sizeof(result));
}

void PlayableAsset_o::Internal_GetPlayableAssetDuration(PlayableAsset_o* asset, void* resultAddress)
{
    vo::NullCheck(asset);
    vo::Vo2ZozObject* boxed = CallVirtual(asset, "get_duration", 0, nullptr);
    double duration = *static_cast<double*>(vo::Unbox(vo::NullCheck(boxed)));
    std::memcpy(resultAddress, &duration, sizeof(duration));
}

vo::Vo2ZozObject* PlayableBehaviour_o::Clone()
{
    // klass is the object's runtime class, so fields of a derived behaviour are copied too. The
    // header is left out because the new object already has its own. Reference fields are copied
    // as pointers, so both objects share their targets.
    vo::Vo2ZozObject* copy = vo::ObjectNewChecked(klass);
    const size_t header = vo::kObjectHeaderSize;
    std::memcpy(reinterpret_cast<char*>(copy) + header, reinterpret_cast<const char*>(this) + header,
                klass->instanceSize - header);
    return copy;
}
} // namespace DorodEngine
