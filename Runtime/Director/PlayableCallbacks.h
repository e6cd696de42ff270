// The managed side of playables: a playable may be bound to a behaviour (a
// script derived from PlayableBehaviour), whose overridden callbacks the
// node calls at the points of graph evaluation. The callbacks of each
// behaviour class are looked up once and kept in a cache of sets; a playable
// stores the index of its set: 0 not resolved yet, -1 when the class
// overrides none of them, otherwise (position + 1) x 4 + the cache's 2-bit
// generation, so that indices taken before a clear of the cache resolve to
// nothing. Main thread only: a playable with a resolved set never runs in a
// job.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Director/PlayableHandle.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>
#include <map>
#include <vector>

enum PlayableCallback
{
    kPlayableCallbackPrepareFrame = 0,
    kPlayableCallbackProcessFrame,
    kPlayableCallbackOnPlayableDestroy,
    kPlayableCallbackOnPlayableCreate,
    kPlayableCallbackOnBehaviourPlay,
    kPlayableCallbackOnBehaviourPause,
    kPlayableCallbackOnGraphStart,
    kPlayableCallbackOnGraphStop,
    kPlayableCallbackCount
};

// The callback names, in set order.
extern const char* const kPlayableCallbackNames[kPlayableCallbackCount];

struct PlayableCallbackSet
{
    ScriptingMethodPtr methods[kPlayableCallbackCount] = {};
};

// What a managed callback receives as its frame data (the managed structure
// has this layout).
struct PlayableManagedFrameData
{
    uint64_t frameId;
    double deltaTime;
    float weight;
    float effectiveWeight;
    float effectiveSpeed;
    // Bit 0 manual evaluation, bit 1 the time was set explicitly, bit 2 the
    // clock wrapped, bit 3 the clock was held at the duration.
    uint32_t flags;
};
static_assert(sizeof(PlayableManagedFrameData) == 32, "the managed frame data's layout");

class PlayableCallbackCache
{
public:
    // The set index of klass (resolving it on first use); 0 for no class.
    int16_t Resolve(ScriptingClassPtr klass);
    // The set of index, or the empty set when it does not resolve.
    const PlayableCallbackSet& Get(int16_t index) const;
    // Forgets every set and moves the generation on.
    void Clear();
    uint8_t GetGeneration() const { return m_Generation; }

private:
    std::map<ScriptingClassPtr, int16_t> m_Map;
    std::vector<PlayableCallbackSet> m_Sets;
    PlayableCallbackSet m_Empty;
    uint8_t m_Generation = 0;
};

PlayableCallbackCache& GetPlayableCallbackCache();

// A behaviour field that an animated-property evaluator writes: its type code
// (2 boolean, 12 single, 13 double, as the scripting runtime numbers them),
// its byte offset from the start of the managed object, and a reserved word.
struct PlayableFieldBinding
{
    int32_t typeCode = 0;
    int32_t offset = 0;
    int32_t reserved = 0;
};

// Binds the dotted path (fields of the object's class and its bases before
// PlayableBehaviour or ScriptableObject, through nested value types) on
// object. False when a component is not found, an inner component is not a
// value type, or the last field is not a boolean, single or double.
bool BindPlayableFieldPath(const char* path, ScriptingObjectPtr object, PlayableFieldBinding& binding);
// Writes v to the bound field of the object at objectAddress: a float, a
// double, or for a boolean 1 when |v| > 0.001, else 0; other types nothing.
void WritePlayableBoundValue(const PlayableFieldBinding& binding, void* objectAddress, float v);

// The bridge to managed PlayableAsset objects. A playable asset is a script
// object (a MonoBehaviour, loaded when needed) whose class derives from
// PlayableAsset. The duration: false for anything else, or when the core
// class table lacks the entry point ("Could not find
// GetPlayableAssetDuration method", an error); otherwise the asset's
// duration (positive infinity unless it says otherwise). The playable: the
// null handle {none, 10} unless the graph handle is valid and the asset a
// playable asset ("Could not find Create Playable method" when the entry
// point is missing); otherwise what the asset made, when it is a live
// handle. Main thread.
bool IsPlayableAsset(InstanceID asset);
bool GetPlayableAssetDuration(InstanceID asset, double& duration);
PlayableHandle CreatePlayableFromAsset(InstanceID asset, PlayableGraphHandle graph, ScriptingObjectPtr owner);
