// TagManager (ClassID 78, final): the project's vocabulary of tags, layers
// and sorting layers. Tag names map to the 16-bit numbers game objects store
// (0 to 7 built in, user tags from 20000), layer names to the 32 layer
// indices (0 to 7 built in), and the ordered sorting layers are referred to
// by unique ID, the one with unique ID 0 being "Default". A renderer's
// sorting-layer value is its entry's position relative to that default entry.
//
// Every load replaces the whole vocabulary, starting from the defaults.
// Entries are only added, through RegisterDefaultTag and
// RegisterDefaultLayer; the first registration of a name or number stays.
//
// Main thread only.
#pragma once

#include "Runtime/Allocator/LabelAllocator.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

// One sorting layer. locked is editor state and is not serialized.
struct SortingLayerEntry
{
    core::string name;
    uint32_t uniqueID = 1;
    bool locked = false;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(name);
        TRANSFER(uniqueID);
        transfer.Align();
    }
};

class TagManager final : public GlobalGameManager
{
    DOROD_DECLARE_OBJECT(TagManager, GlobalGameManager)
    DOROD_DECLARE_SERIALIZE(TagManager)
public:
    // The first user tag number; numbers up to kLastWrittenUserTag are the
    // ones written back.
    static constexpr uint32_t kFirstUserTag = 20000;
    static constexpr uint32_t kLastWrittenUserTag = 30000;
    static constexpr int kLayerCount = 32;
    static constexpr int kFirstUserLayer = 8;

    // Constructed by the class factory under label and set to the defaults;
    // not registered. Main thread, or the loading thread for mode 1.
    TagManager(MemLabel label, ObjectCreationMode mode);

    // Same as SetDefaults.
    void Reset() override;

    // Clears every tag, layer and sorting layer, then registers the built-in
    // tags and layers and the one sorting layer {"Default", 0} (default
    // index 0). Runs at construction, at Reset and at the start of every read.
    void SetDefaults();

    // Adds (name, tag) unless the name is known and (tag, name) unless the
    // number is known; each refusal is logged as a plain message with this
    // manager's instance ID (a repeated empty name is not). Existing entries
    // are never replaced.
    void RegisterDefaultTag(uint32_t tag, const core::string& name);
    // Adds (name, layer) unless the name is known (logged unless empty) and
    // names the layer unless it already has a non-empty name (logged, the old
    // name stays). A layer of 32 or more is refused with an error.
    void RegisterDefaultLayer(uint32_t layer, const core::string& name);

    // The tag number of name; -1 (all bits set) when it is not registered.
    int32_t StringToTag(const core::string& name) const;
    // The layer of name; -1 when it is not registered.
    int32_t StringToLayer(const core::string& name) const;
    // The name of layer; an index outside 0 to 31 logs the error "Layer index
    // out of bounds" and yields a static empty string.
    const core::string& LayerToString(int layer) const;

    // The unique ID of the entry at value + the default index; 0 outside the
    // list.
    uint32_t GetSortingLayerUniqueIDFromValue(int value) const;
    // The position of the entry with uniqueID minus the default index; 0 for
    // unique ID 0 and for unknown IDs.
    int GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const;
    // The unique ID of the first entry named exactly name; 0 for an empty
    // name or when none has it.
    uint32_t GetSortingLayerUniqueIDFromName(const core::string& name) const;
    // True for 0 and for every unique ID in the list.
    bool IsSortingLayerUniqueIDValid(uint32_t uniqueID) const;
    // Puts {"Default", 0} at the front (default index 0) when no entry has
    // unique ID 0.
    void EnsureDefaultSortingLayer();

    const dynamic_array<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

private:
    typedef std::map<core::string, uint32_t, std::less<core::string>,
                     LabelAllocator<std::pair<const core::string, uint32_t>, kMemResource> >
        StringToNumberMap;
    typedef std::map<uint32_t, core::string, std::less<uint32_t>,
                     LabelAllocator<std::pair<const uint32_t, core::string>, kMemResource> >
        NumberToStringMap;

    // The writer and the type-tree generator share one body; the two readers
    // rebuild the vocabulary from the defaults.
    template<class TransferFunction>
    void TransferOut(TransferFunction& transfer);
    void TransferIn(StreamedBinaryReader& transfer);
    void TransferIn(SafeBinaryReader& transfer);
    // The user tag names in number order, one place per number from 20000 to
    // the highest registered one (at most 30000); unregistered numbers in
    // between are kept as empty names so that no later tag moves.
    void CollectUserTagsForWriting(dynamic_array<core::string>& tags) const;
    void RegisterUserTags(const dynamic_array<core::string>& tags);
    // Registers the stored names of the user layers 8 to min(count, 32) - 1.
    void RegisterUserLayers(const dynamic_array<core::string>& layers);
    // After the sorting layers were read: the default entry exists and the
    // default index points at it.
    void FinishReadingSortingLayers();

    StringToNumberMap m_StringToTag;
    NumberToStringMap m_TagToString;
    StringToNumberMap m_StringToLayer;
    core::string m_LayerNames[kLayerCount];
    dynamic_array<SortingLayerEntry> m_SortingLayers;
    int32_t m_DefaultSortingLayerIndex;
};

// The tag manager of the game-manager table (entry 2, kTagManager); null
// while the table holds none. Main thread.
TagManager* GetTagManager();
