// DorodEngine.Playables.PlayableAsset: the base of script assets that make
// playables for a graph, with the two entry points the engine calls by name;
// and DorodEngine.Playables.PlayableBehaviour, the base of a playable's
// script logic.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Playable.h"
#include "Managed/DorodEngine/ScriptableObject.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(PlayableAsset, ScriptableObject_o, kCoreModuleAssembly, "DorodEngine.Playables",
                 vo::kClassPublic | vo::kClassAbstract,
    CTOR(Protected, ()),
    // Virtual: CreatePlayable (abstract) builds the asset's playable in graph for
    // owner; duration (base: PlayableBinding.UnboundedDuration) is its length in
    // seconds.
    METHOD(Public | Virtual | NewSlot | Abstract, Playable_v, CreatePlayable, (PlayableGraph_v, GameObject_o*)),
    METHOD(Public | Virtual | NewSlot | SpecialName, double, get_duration, ()),
    // The engine's entry points. CreatePlayable stores the asset's playable (the
    // null playable for a null or destroyed asset, without calling it) at
    // resultAddress; GetPlayableAssetDuration stores the duration as a double
    // there (a null asset raises NullReferenceException).
    STATIC_METHOD(Private, void, Internal_CreatePlayable,
                  (PlayableAsset_o* asset, PlayableGraph_v graph, GameObject_o* owner, void* resultAddress)),
    STATIC_METHOD(Private, void, Internal_GetPlayableAssetDuration, (PlayableAsset_o* asset, void* resultAddress)));

VO_MANAGED_CLASS(PlayableBehaviour, vo::Object_o, kCoreModuleAssembly, "DorodEngine.Playables",
                 vo::kClassPublic | vo::kClassAbstract,
    // A member-wise copy of the behaviour.
    METHOD(Public | Virtual | NewSlot, vo::Vo2ZozObject*, Clone, ()));
} // namespace DorodEngine
