// DorodEngine.Playables.PlayableAsset: the base of script assets that make
// playables for a graph, with the two entry points the engine calls by name;
// and DorodEngine.Playables.PlayableBehaviour, the base of a playable's
// script logic.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Playable.h"
#include "Managed/DorodEngine/ScriptableObject.h"

namespace DorodEngine
{
struct PlayableAsset_o : ScriptableObject_o
{
    VO_CLASS();
};
void PlayableAsset__ctor(PlayableAsset_o* self);
// Virtual: CreatePlayable (abstract) builds the asset's playable in graph for
// owner; duration (base: PlayableBinding.UnboundedDuration) is its length in
// seconds.
Playable_o PlayableAsset_CreatePlayable(PlayableAsset_o* self, PlayableGraph_o graph, GameObject_o* owner);
double PlayableAsset_get_duration(PlayableAsset_o* self);

// The engine's entry points. CreatePlayable stores the asset's playable (the
// null playable for a null or destroyed asset, without calling it) at
// resultAddress; GetPlayableAssetDuration stores the duration as a double
// there (a null asset raises NullReferenceException).
void PlayableAsset_Internal_CreatePlayable(PlayableAsset_o* asset, PlayableGraph_o graph, GameObject_o* owner,
                                           void* resultAddress);
void PlayableAsset_Internal_GetPlayableAssetDuration(PlayableAsset_o* asset, void* resultAddress);

struct PlayableBehaviour_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
void PlayableBehaviour__ctor(PlayableBehaviour_o* self);
// A member-wise copy of the behaviour.
vo::Vo2ZozObject* PlayableBehaviour_Clone(PlayableBehaviour_o* self);
} // namespace DorodEngine
