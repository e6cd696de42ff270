// EnlightenSceneMapping: which renderers belong to which realtime-GI system,
// where each system lies in its lightmap atlas, the probe sets, and how
// terrains are split into systems. The lightmap settings of the loaded scenes
// hold one; an additively loaded scene merges its mapping in, and unloading
// it takes that part out again, telling the caller how to shift the realtime
// lightmap indices of the remaining renderers.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <utility>

class Object;

// Where one renderer sits in the realtime lightmaps.
struct EnlightenRendererInformation
{
    PPtr<Object> renderer;
    Vector4f dynamicLightmapSTInSystem{1.0f, 1.0f, 0.0f, 0.0f};
    int32_t systemId = 0;
    Hash128 instanceHash;

    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemInformation
{
    int32_t rendererIndex = 0; // first renderer of the system
    int32_t rendererSize = 0;  // number of renderers
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;

    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A terrain's systems: numChunksInX × numChunksInY consecutive systems from
// firstSystemId, row by row.
struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The slice one merged scene contributed: in a mapping its systems (first,
// count) and its probe sets (second first, second count); in the lightmap
// settings its lightmaps, the second pair 0.
struct SceneRange
{
    int32_t sceneHandle = 0;
    int32_t firstIndex = 0;
    int32_t count = 0;
    int32_t secondFirstIndex = 0;
    int32_t secondCount = 0;
};

// Index of the range with that scene handle, -1 when none.
int FindSceneRange(const dynamic_array<SceneRange>& ranges, int32_t sceneHandle);
// The ranges become the one {sceneHandle, 0, count, 0, secondCount}; left
// untouched when both counts are 0.
void SetSingleSceneRange(dynamic_array<SceneRange>& ranges, int32_t sceneHandle, int32_t count, int32_t secondCount);

class EnlightenSceneMapping
{
public:
    EnlightenSceneMapping() = default;

    // The five stored arrays, each aligned after; the scene ranges and the
    // renderer lookup are not stored. Readers rebuild the renderer lookup.
    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // Whether every stored index (a renderer's system, a system's renderers
    // and atlas, an atlas's and a terrain's first system) lies inside its
    // array; when one does not, false with the first one described.
    bool CheckIndices(core::string& problem) const;
    // Empties every array, the ranges and the renderer lookup.
    void Clear();

    // ---- Queries: an empty answer rather than a failure -------------------
    // The first renderer record of the system, null outside the systems.
    const EnlightenRendererInformation* GetSystemRenderers(int systemIndex) const;
    int GetSystemRendererCount(int systemIndex) const;
    // Through the renderer lookup (RebuildRendererLookup); the first entry of
    // a repeated renderer; null when absent.
    const EnlightenRendererInformation* GetRendererInformation(int32_t rendererInstanceID) const;
    // The input hash of the renderer's system; the zero hash when absent.
    Hash128 GetInputSystemHash(int32_t rendererInstanceID) const;
    void GetRadiositySystemHashes(dynamic_array<Hash128>& out) const;
    void GetProbesetHashes(dynamic_array<Hash128>& out) const;
    // The first system with that input hash: its index (-1) or record (null).
    int FindSystemIndex(const Hash128& inputSystemHash) const;
    const EnlightenSystemInformation* GetSystemInformation(const Hash128& inputSystemHash) const;
    // The atlas at the system's atlas index; null for a null system, an
    // unmatched hash or an atlas index outside the atlases.
    const EnlightenSystemAtlasInformation* GetAtlasInformation(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* GetAtlasInformation(const Hash128& inputSystemHash) const;
    int FindSceneRange(int32_t sceneHandle) const { return ::FindSceneRange(m_SceneRanges, sceneHandle); }
    // The first terrain entry whose first system's first renderer is this one.
    bool GetTerrainChunks(int32_t rendererInstanceID, int& firstSystem, int& numChunksInX, int& numChunksInY) const;
    // The scale-offset of the terrain chunk whose system has that input hash.
    bool GetTerrainChunkUVScaleOffset(int32_t rendererInstanceID, const Hash128& inputSystemHash,
                                      Vector4f& scaleOffset) const;
    // The first terrain entry whose first system has that input hash.
    bool GetTerrainChunkCounts(const Hash128& inputSystemHash, int& numChunksInX, int& numChunksInY) const;

    // ---- Changes ----------------------------------------------------------
    // (instance id, renderer index) of every renderer, sorted by id; a
    // repeated id keeps its lowest index.
    void RebuildRendererLookup();
    void BuildRendererIndex() { RebuildRendererLookup(); }
    // The scene ranges emptied, then one range over everything (when there
    // are systems or probe sets) for sceneHandle.
    void SetSingleSceneRange(int32_t sceneHandle);
    void ResetSceneRanges(int32_t sceneHandle) { SetSingleSceneRange(sceneHandle); }
    void AddSceneRange(int32_t sceneHandle, int32_t firstSystem, int32_t systemCount, int32_t firstProbeset,
                       int32_t probesetCount);
    // Appends other's data as the scene sceneHandle, rebasing its indices.
    void AppendScene(int32_t sceneHandle, const EnlightenSceneMapping& other);
    // Removes scene range k with its renderers, systems, atlases, terrain
    // entries and probe sets. Answers (first realtime lightmap index to shift,
    // shift): renderers' realtime indices at or above the first index move by
    // the shift. (-1, 0) when nothing later moves. A range whose indices do
    // not fit the arrays is refused with an error and changes nothing.
    std::pair<int, int> RemoveScene(int k);

    dynamic_array<EnlightenRendererInformation> m_Renderers;
    dynamic_array<EnlightenSystemInformation> m_Systems;
    dynamic_array<Hash128> m_Probesets;
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases;
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks;
    dynamic_array<SceneRange> m_SceneRanges;

private:
    struct RendererLookupEntry
    {
        int32_t instanceID;
        int32_t rendererIndex;
    };
    dynamic_array<RendererLookupEntry> m_RendererLookup;
};

// The renderer's scale-offset relative to its own realtime one: the record's
// "dynamicLightmapSTInSystem" when ownScaleOffset is null (the object has
// none), else that value undone by the object's own scale-offset.
Vector4f GetRelativeLightmapScaleOffset(const Vector4f* ownScaleOffset, const EnlightenRendererInformation& info);

// Applies RemoveScene's answer to one realtime lightmap index: indices at or
// above firstIndex move by shift, the special values 0xFFFE and 0xFFFF never.
uint16_t ShiftRealtimeLightmapIndex(uint16_t index, int firstIndex, int shift);

// Every renderer object that is not persistent (not from an asset file).
void CollectSceneRenderers(dynamic_array<Object*>& out);
