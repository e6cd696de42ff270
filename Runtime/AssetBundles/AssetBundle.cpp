/*
 * Keeps a bundle's table of assets and answers from it which entry an id has, what type its file
 * records and which ids its preload range lists. A transfer reads or writes the container and the
 * preload table, then rebuilds the lookup tables. Those tables hold pointers into the container,
 * so a change to the container must be followed by a rebuild. A preload query goes from the id to
 * its AssetInfo, and from there to a clamped slice of the shared preload table, appended to the
 * caller's output.
 */
#include "Runtime/AssetBundles/AssetBundle.h"

#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/ClassAttributes.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cstring>
#include <vector>

DOROD_IMPLEMENT_OBJECT_FACTORY(AssetBundle)

namespace
{
const int kAssetBundleHideFlags = 0x3D;

// The text after the last '/'.
core::string LastComponent(const core::string& path)
{
    return GetLastPathNameComponent(path);
}

// The last component without its extension; a '.' before the last '/' is
// not an extension.
core::string LastComponentWithoutExtension(const core::string& path)
{
    return DeletePathNameExtension(GetLastPathNameComponent(path));
}
} // namespace

bool AssetPathLess::operator()(const core::string& a, const core::string& b) const
{
    // Plain byte order, with no regard to case or locale: "Z" sorts before "a". When one path is
    // the beginning of the other the shorter comes first, so "ui/a" precedes "ui/a.png".
    const size_t common = std::min(a.size(), b.size());
    const int order = std::memcmp(a.c_str(), b.c_str(), common);
    if (order != 0)
        return order < 0;
    return a.size() < b.size();
}

template<class TransferFunction>
void AssetInfo::Transfer(TransferFunction& transfer)
{
    // Start and length of the asset's slice of the bundle's m_PreloadTable, not ids in themselves.
    TRANSFER(preloadIndex);
    TRANSFER(preloadSize);
    TRANSFER(asset);
}

AssetBundle::AssetBundle(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_RuntimeCompatibility(1)
    , m_PreloadTable(label)
    , m_Dependencies(label)
    , m_IsStreamedSceneAssetBundle(false)
    , m_PathFlags(kBuildNameIndex | kBuildFileNameIndex)
    , m_Archive(nullptr)
    , m_Cached(false)
    , m_HoldsMemoryFileSystem(false)
{
    SetHideFlags(kAssetBundleHideFlags);
}

AssetBundle::~AssetBundle()
{
    // A bundle destroyed by other means than unloading must not stay
    // findable.
    GetAssetBundleManager().UnregisterAssetBundle(this);
}

template<class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if constexpr (TransferFunction::IsReading())
    {
        // Data without the marker was built for an older runtime.
        m_RuntimeCompatibility = 0;
        // Set before reading, so data that lacks the field gets both indices instead of whatever
        // the object held before.
        m_PathFlags = kBuildNameIndex | kBuildFileNameIndex;
    }

    bool readVersion1 = false;
    // Only the safe binary reader is asked for the stored version; all other transfers take the
    // current layout.
    if constexpr (TransferFunction::IsSafeBinaryRead())
        readVersion1 = transfer.IsVersion(1);
    if (readVersion1)
    {
        // Repeats the condition at compile time, so the old layout's code is built only for the
        // reader that can meet it.
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            // The first layout: assets without preload ranges.
            std::multimap<core::string, PPtr<Object>, AssetPathLess> container;
            transfer.Transfer(container, "m_Container");
            PPtr<Object> mainAsset;
            transfer.Transfer(mainAsset, "m_MainAsset");
            m_Container.clear();
            for (const auto& entry : container)
            {
                AssetInfo info;
                info.asset = entry.second;
                // The old container has the same ordering, so entries arrive sorted and the end is
                // the right hint.
                m_Container.insert(m_Container.end(), AssetMap::value_type(entry.first, info));
            }
            m_MainAsset = AssetInfo();
            m_MainAsset.asset = mainAsset;
        }
    }
    else
    {
        transfer.Transfer(m_PreloadTable, "m_PreloadTable", kAlignBytesFlag);
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
        // A remapping pass deals with object references, so it stops after the three members
        // above.
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
            core::string name(m_AssetBundleName.c_str(), kMemString);
            transfer.Transfer(name, "m_AssetBundleName", kAlignBytesFlag);
            if constexpr (TransferFunction::IsSafeBinaryRead())
            {
                // If the data had no name the temporary still holds the old one, and the member is
                // left as it was.
                if (transfer.DidReadLastProperty())
                    m_AssetBundleName.Assign(name.c_str(), GetMemoryLabel());
            }
            else if constexpr (TransferFunction::IsReading())
                m_AssetBundleName.Assign(name.c_str(), GetMemoryLabel());
            transfer.Transfer(m_Dependencies, "m_Dependencies", kAlignBytesFlag);
            transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle", kAlignBytesFlag);
            transfer.Transfer(m_PathFlags, "m_PathFlags");
        }
    }
    // Needed after a remap as well, since the tables are keyed by instance ids that it may have
    // changed.
    BuildLookupTables();
}

DOROD_IMPLEMENT_SERIALIZE(AssetBundle)

void AssetBundle::BuildLookupTables()
{
    m_NameIndex.clear();
    m_FileNameIndex.clear();
    m_AssetIndex.clear();
    m_TypeIndex.clear();

    std::vector<InstanceID> ids;
    ids.reserve(m_Container.size());
    for (const AssetMap::value_type& entry : m_Container)
    {
        const AssetInfo& info = entry.second;
        // Gathered in container order, because the type records are matched to the ids by position
        // further down.
        ids.push_back(info.asset.GetInstanceID());
        // Paths are sorted, but their last components need not be: "a/z.png" comes before
        // "b/a.png" and yields "z", then "a". The end is therefore only a hint here.
        if ((m_PathFlags & kBuildNameIndex) != 0)
            m_NameIndex.insert(m_NameIndex.end(), NameIndex::value_type(LastComponentWithoutExtension(entry.first), &info));
        if ((m_PathFlags & kBuildFileNameIndex) != 0)
            m_FileNameIndex.insert(m_FileNameIndex.end(), NameIndex::value_type(LastComponent(entry.first), &info));
        m_AssetIndex.emplace(info.asset.GetInstanceID(), &info);
    }

    // The classes as the files record them, without loading anything.
    std::vector<const TypeRecord*> types;
    if (PathNamePersistentManager* manager = GetPersistentManager(); manager != nullptr && !ids.empty())
        manager->GetSerializedTypes(ids.data(), ids.size(), types);
    // An id without a record is entered with null, so FindAssetType gives null both for an unknown
    // id and for an unrecorded type.
    for (size_t i = 0; i < ids.size(); ++i)
        m_TypeIndex.emplace(ids[i], i < types.size() ? types[i] : nullptr);
}

const AssetInfo* AssetBundle::FindAsset(InstanceID id) const
{
    // The result points into the container and does not survive the next transfer that reads it.
    auto found = m_AssetIndex.find(id);
    return found != m_AssetIndex.end() ? found->second : nullptr;
}

const TypeRecord* AssetBundle::FindAssetType(InstanceID id) const
{
    auto found = m_TypeIndex.find(id);
    return found != m_TypeIndex.end() ? found->second : nullptr;
}

void AssetBundle::AppendPreloadRange(int32_t index, int32_t size, dynamic_array<InstanceID>& output) const
{
    // Stored ranges are outside input: only the part inside the table is
    // taken, a negative start or size included.
    const int64_t tableSize = static_cast<int64_t>(m_PreloadTable.size());
    // With a table of 10, index 8 and size 5 give entries 8 and 9, while index -2 and size 5 give
    // 0 to 2, as the part before the table is lost and not shifted. The 64-bit sum cannot overflow
    // for two 32-bit values, and a start past the end adds nothing.
    int64_t begin = std::max<int64_t>(index, 0);
    int64_t end = static_cast<int64_t>(index) + std::max<int64_t>(size, 0);
    end = std::min(end, tableSize);
    for (int64_t i = begin; i < end; ++i)
        output.push_back(m_PreloadTable[static_cast<size_t>(i)].GetInstanceID());
}

InstanceID AssetBundle::GetMainAssetPreloadData(dynamic_array<InstanceID>& output) const
{
    // Only a main asset with neither a range nor an id counts as absent. A range without an asset
    // is still appended although the id returned is none, so the result does not tell whether the
    // output grew.
    if (m_MainAsset.preloadSize == 0 && m_MainAsset.asset.GetInstanceID() == kInstanceIDNone)
        return kInstanceIDNone;
    AppendPreloadRange(m_MainAsset.preloadIndex, m_MainAsset.preloadSize, output);
    return m_MainAsset.asset.GetInstanceID();
}

bool AssetBundle::GetPreloadDataForAsset(InstanceID id, dynamic_array<InstanceID>& output) const
{
    // False means the id is not in the container; an asset with an empty range gives true and
    // appends nothing.
    const AssetInfo* info = FindAsset(id);
    if (info == nullptr)
        return false;
    AppendPreloadRange(info->preloadIndex, info->preloadSize, output);
    return true;
}

void RegisterClass_AssetBundle()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AssetBundle>(142, "AssetBundle", "");
    desc.init.attributes = GetUntraversedClassAttributes();
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
    // The callback captures nothing and fetches the manager when it is called, so it reports the
    // ids kept at that moment.
    SetKeptByAssetBundlesCallback(
        [](dynamic_array<InstanceID>& output) { GetAssetBundleManager().CollectKeptInstanceIDs(output); });
    InstallAssetBundleSceneFinder();
}
