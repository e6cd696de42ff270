/*
 * Keeps maps between tag names and numbers, a name map and a fixed array for layers, and an
 * ordered list of sorting layers, and converts them to and from their stored form. The
 * constructor, Reset and both readers start with SetDefaults, so built-in names are registered
 * first and win over stored duplicates. In the stored tag and layer lists the position is the
 * number, which is why gaps are preserved. Sorting-layer values depend on the default index, so
 * FinishReadingSortingLayers must run after that list is read.
 */
#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>

DOROD_IMPLEMENT_OBJECT(TagManager)

namespace
{
// A plain log message: no error, warning or assert bit.
constexpr int32_t kLogModePlain = 4;

struct BuiltinName
{
    uint32_t number;
    const char* name;
};

// The order of registration matters only for the duplicate checks; it is the
// order the stored data has always been checked against.
constexpr BuiltinName kBuiltinTags[] = {
    {0, "Untagged"}, {1, "Respawn"},        {2, "Finish"}, {3, "EditorOnly"},
    {5, "MainCamera"}, {7, "GameController"}, {6, "Player"},
};
// Indices 3, 6 and 7 have no built-in name. Loading ignores stored names below 8, so a load leaves
// these three empty.
constexpr BuiltinName kBuiltinLayers[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"},
};
}

TagManager::TagManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_SortingLayers(kMemDynamicArray)
    , m_DefaultSortingLayerIndex(0)
{
    SetDefaults();
}

TagManager* GetTagManager()
{
    // The table only ever holds a TagManager in this entry: SetGameManager
    // checks the class before it stores.
    return static_cast<TagManager*>(GetManagerFromContext(kTagManager));
}

void TagManager::Reset()
{
    SetDefaults();
}

void TagManager::SetDefaults()
{
    // Everything is emptied before the built-ins are registered, because registration never
    // replaces: leftover entries would be kept and the defaults reported as duplicates.
    m_StringToTag.clear();
    m_TagToString.clear();
    m_StringToLayer.clear();
    for (core::string& name : m_LayerNames)
        name.clear();
    m_SortingLayers.clear();

    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    // A fresh entry starts with unique ID 1, so the 0 that marks the default layer has to be set
    // explicitly.
    defaultLayer.uniqueID = 0;
    m_SortingLayers.push_back(defaultLayer);
    m_DefaultSortingLayerIndex = 0;

    for (const BuiltinName& tag : kBuiltinTags)
        RegisterDefaultTag(tag.number, core::string(tag.name));
    for (const BuiltinName& layer : kBuiltinLayers)
        RegisterDefaultLayer(layer.number, core::string(layer.name));
}

void TagManager::RegisterDefaultTag(uint32_t tag, const core::string& name)
{
    // The two maps are filled independently. If the first user tag is named "Player", StringToTag
    // keeps answering 6 while number 20000 still gets the name, so the tag holds its place when
    // written. Repeated empty names are expected, since gaps in the numbering are stored that way,
    // and are not logged.
    if (!m_StringToTag.emplace(name, tag).second && !name.empty())
    {
        core::string message = "Default GameObject Tag: " + name + " already registered";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModePlain, GetInstanceID());
    }
    if (!m_TagToString.emplace(tag, name).second)
    {
        core::string message = "Default GameObject Tag for name: " + name + " already registered";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModePlain, GetInstanceID());
    }
}

void TagManager::RegisterDefaultLayer(uint32_t layer, const core::string& name)
{
    // Keeps the array access below in range; the index is unsigned, so the upper bound is the only
    // check needed.
    if (layer >= static_cast<uint32_t>(kLayerCount))
    {
        LogString("Layer index out of bounds", __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    // A known name keeps its first index, but the new slot can still be named: a stored "Water" at
    // layer 8 leaves StringToLayer at 4, while LayerToString(8) gives "Water".
    if (!m_StringToLayer.emplace(name, layer).second && !name.empty())
    {
        core::string message = "Default GameObject BitMask: " + name + " already registered";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModePlain, GetInstanceID());
    }
    // An empty string means the slot is unnamed. On refusal the entry just added to the name map
    // stays, so the new name also resolves to this layer.
    if (!m_LayerNames[layer].empty())
    {
        core::string message = "Default GameObject BitMask for name: " + name + " already registered";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModePlain, GetInstanceID());
        return;
    }
    m_LayerNames[layer] = name;
}

int32_t TagManager::StringToTag(const core::string& name) const
{
    StringToNumberMap::const_iterator found = m_StringToTag.find(name);
    return found != m_StringToTag.end() ? static_cast<int32_t>(found->second) : -1;
}

int32_t TagManager::StringToLayer(const core::string& name) const
{
    StringToNumberMap::const_iterator found = m_StringToLayer.find(name);
    return found != m_StringToLayer.end() ? static_cast<int32_t>(found->second) : -1;
}

const core::string& TagManager::LayerToString(int layer) const
{
    if (layer >= 0 && layer < kLayerCount)
        return m_LayerNames[layer];
    LogString("Layer index out of bounds", __FILE__, __LINE__, kLogModeError, GetInstanceID());
    // Static because a reference is returned, which must outlive the call.
    static const core::string s_Empty;
    return s_Empty;
}

// With unique IDs 5, 0, 9 in list order the default index is 1: value -1 gives 5, value 0 gives 0
// and value 1 gives 9. Value 2 falls outside the list and gives 0, the default layer.
uint32_t TagManager::GetSortingLayerUniqueIDFromValue(int value) const
{
    // Widened so that a value near the int limits cannot wrap into the list.
    int64_t position = static_cast<int64_t>(value) + m_DefaultSortingLayerIndex;
    if (position < 0 || position >= static_cast<int64_t>(m_SortingLayers.size()))
        return 0;
    return m_SortingLayers[static_cast<size_t>(position)].uniqueID;
}

// The inverse of GetSortingLayerUniqueIDFromValue: in a list with IDs 5, 0, 9, ID 9 sits at
// position 2 and yields 2 - 1 = 1, and ID 5 yields -1. An unknown ID yields the same 0 as the
// default layer; IsSortingLayerUniqueIDValid tells the two apart.
int TagManager::GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return static_cast<int>(i) - m_DefaultSortingLayerIndex;
    }
    return 0;
}

uint32_t TagManager::GetSortingLayerUniqueIDFromName(const core::string& name) const
{
    if (name.empty())
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.name == name)
            return entry.uniqueID;
    }
    return 0;
}

bool TagManager::IsSortingLayerUniqueIDValid(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == uniqueID)
            return true;
    }
    return false;
}

void TagManager::EnsureDefaultSortingLayer()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.uniqueID == 0)
            return;
    }
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    // Inserting at the front moves the other entries up by one but keeps their order, so they all
    // end up with positive values.
    m_SortingLayers.insert(m_SortingLayers.begin(), &defaultLayer, 1);
    m_DefaultSortingLayerIndex = 0;
}

void TagManager::FinishReadingSortingLayers()
{
    // Must precede the search, which relies on an entry with unique ID 0 being there. If several
    // have it, the first one counts.
    EnsureDefaultSortingLayer();
    m_DefaultSortingLayerIndex = 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerIndex = static_cast<int32_t>(i);
            break;
        }
    }
}

void TagManager::CollectUserTagsForWriting(dynamic_array<core::string>& tags) const
{
    // A stored tag's number is its place in the list: a tag without a name
    // still holds its place, or every later tag would be renumbered on the
    // next load and the game objects that store those numbers would change
    // tag.
    NumberToStringMap::const_iterator it = m_TagToString.lower_bound(kFirstUserTag);
    for (; it != m_TagToString.end() && it->first <= kLastWrittenUserTag; ++it)
    {
        // The map runs in ascending number order and the list starts empty, so its size never
        // exceeds place. With 20000 "A" and 20002 "C", the second step has place 2 and size 1: the
        // list grows to 2 with an empty name, and "C" lands at index 2.
        size_t place = it->first - kFirstUserTag;
        if (tags.size() < place)
            tags.resize_initialized(place);
        tags.push_back(it->second);
    }
}

void TagManager::RegisterUserTags(const dynamic_array<core::string>& tags)
{
    // The reverse of CollectUserTagsForWriting: index 0 becomes 20000, index 2 becomes 20002.
    // Empty names are registered too, so their numbers stay occupied on the next write.
    for (size_t i = 0; i < tags.size(); ++i)
        RegisterDefaultTag(kFirstUserTag + static_cast<uint32_t>(i), tags[i]);
}

void TagManager::RegisterUserLayers(const dynamic_array<core::string>& layers)
{
    // The names stored for the built-in layers are not used.
    size_t end = layers.size() < static_cast<size_t>(kLayerCount) ? layers.size() : static_cast<size_t>(kLayerCount);
    // Starts at 8, so a list of eight names or fewer registers nothing; names past index 31 are
    // ignored.
    for (size_t i = kFirstUserLayer; i < end; ++i)
        RegisterDefaultLayer(static_cast<uint32_t>(i), layers[i]);
}

template<class TransferFunction>
void TagManager::TransferOut(TransferFunction& transfer)
{
    // The stored form is plain lists while the members are maps and an array, so temporary copies
    // are transferred.
    dynamic_array<core::string> tags(kMemString);
    CollectUserTagsForWriting(tags);
    transfer.Transfer(tags, "tags");
    transfer.Align();

    dynamic_array<core::string> layers(kMemString);
    layers.assign(m_LayerNames, m_LayerNames + kLayerCount);
    transfer.Transfer(layers, "layers");
    transfer.Align();

    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    transfer.Align();
}

// The streamed data is read by position, so the fields and the Align calls must follow the same
// sequence as in TransferOut. A change to one needs the same change in the other.
void TagManager::TransferIn(StreamedBinaryReader& transfer)
{
    SetDefaults();

    dynamic_array<core::string> tags(kMemString);
    transfer.Transfer(tags, "tags");
    transfer.Align();
    RegisterUserTags(tags);

    dynamic_array<core::string> layers(kMemString);
    layers.assign(m_LayerNames, m_LayerNames + kLayerCount);
    transfer.Transfer(layers, "layers");
    transfer.Align();
    RegisterUserLayers(layers);

    // Entries beyond the defaults start as unique ID 1, unlocked.
    m_SortingLayers.clear();
    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    transfer.Align();
    FinishReadingSortingLayers();
}

void TagManager::TransferIn(SafeBinaryReader& transfer)
{
    SetDefaults();

    dynamic_array<core::string> tags(kMemString);
    transfer.Transfer(tags, "tags");
    // Data that lacks the field leaves the default tags as they are; the streamed reader has no
    // such check because it expects every field.
    if (transfer.DidReadLastProperty())
        RegisterUserTags(tags);

    // Read into a copy: the stored names of the built-in layers must not
    // replace the built-in ones.
    dynamic_array<core::string> layers(kMemString);
    layers.assign(m_LayerNames, m_LayerNames + kLayerCount);
    if (transfer.IsVersion(1))
    {
        // The first layout kept one field per layer.
        for (int i = 0; i < kLayerCount; ++i)
        {
            char fieldName[32];
            std::snprintf(fieldName, sizeof(fieldName), i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", i);
            // The name selects the stored field, so its spelling must match exactly: index 7 asks
            // for "Builtin Layer 7", index 8 for "User Layer 8". Built-in fields are read but not
            // registered.
            transfer.Transfer(layers[static_cast<size_t>(i)], fieldName);
            if (i >= kFirstUserLayer && transfer.DidReadLastProperty())
                RegisterDefaultLayer(static_cast<uint32_t>(i), layers[static_cast<size_t>(i)]);
        }
    }
    else
    {
        transfer.Transfer(layers, "layers");
        if (transfer.DidReadLastProperty())
            RegisterUserLayers(layers);
    }

    // Without a stored list the defaults come back through the check below.
    m_SortingLayers.clear();
    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    FinishReadingSortingLayers();
}

// The branches are chosen at compile time because TransferIn exists only for the two readers; with
// an ordinary if, the writer's instantiation would not compile.
template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Version 2 stores the layers as one list. The number is set before the fields are read, as
    // the safe reader's branch asks for version 1 to recognise the layout with one field per
    // layer.
    transfer.SetVersion(2);
    // Names and numbers hold no references: the remapper has nothing to see.
    if constexpr (TransferFunction::IsReading())
        TransferIn(transfer);
    else if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        TransferOut(transfer);
}
DOROD_IMPLEMENT_SERIALIZE(TagManager)

void RegisterClass_TagManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<TagManager>(78, "TagManager", "", false, true);
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
