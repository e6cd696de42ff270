// An asset bundle: the table of contents of a loaded archive of assets. It
// maps asset paths to the objects stored in the bundle, lists for each asset
// the objects to load together with it (its preload range in the preload
// table), names the main asset, and carries the bundle's name, the names of
// the bundles it depends on and its compatibility marker. The loader gives a
// bundle its opened archive and folder and registers it with the asset
// bundle manager; unloading takes both back and destroys the object.
#pragma once

#include "Runtime/BaseClasses/InternedString.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <map>
#include <unordered_map>

class ArchiveStorageReader;
struct TypeRecord;

// One asset of the container: its preload range and the asset itself.
struct AssetInfo
{
    static const char* GetTypeString() { return "AssetInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;
};

// Byte-wise order of asset paths (unsigned bytes, a prefix first).
struct AssetPathLess
{
    bool operator()(const core::string& a, const core::string& b) const;
};

class AssetBundle : public NamedObject
{
    DOROD_DECLARE_OBJECT(AssetBundle, NamedObject)
    DOROD_DECLARE_SERIALIZE(AssetBundle)
public:
    typedef std::multimap<core::string, AssetInfo, AssetPathLess> AssetMap;
    typedef std::multimap<core::string, const AssetInfo*, AssetPathLess> NameIndex;

    enum PathFlags : int32_t
    {
        kBuildNameIndex = 1 << 0,
        kBuildFileNameIndex = 1 << 1
    };

    // Constructed by the class factory (or a subclass) under label; not
    // registered. Compatible (1), both name indexes, hide flags 61. Main
    // thread, or the loading thread for mode 1.
    AssetBundle(MemLabel label, ObjectCreationMode mode);
    // The archive and the folder are given back by unloading, not here.
    ~AssetBundle() override;

    // The main asset's ID, with its preload range appended to output; 0 and
    // nothing appended when the bundle has no main asset.
    InstanceID GetMainAssetPreloadData(dynamic_array<InstanceID>& output) const;
    // Appends the preload range of asset id to output; false when the
    // bundle holds no such asset. A range that reaches outside the preload
    // table is cut to the part inside it.
    bool GetPreloadDataForAsset(InstanceID id, dynamic_array<InstanceID>& output) const;
    // Rebuilds the name, file-name, asset and type indexes from the
    // container and the path flags. Every transfer ends with it.
    void BuildLookupTables();

    // Serialized members (written by the transfers; tests build bundles
    // through them).
    uint32_t m_RuntimeCompatibility;
    AssetInfo m_MainAsset;
    dynamic_array<PPtr<Object>> m_PreloadTable;
    AssetMap m_Container;
    InternedString m_AssetBundleName;
    dynamic_array<core::string> m_Dependencies;
    bool m_IsStreamedSceneAssetBundle;
    int32_t m_PathFlags;

    // Derived tables, read-only outside BuildLookupTables.
    const NameIndex& GetNameIndex() const { return m_NameIndex; }
    const NameIndex& GetFileNameIndex() const { return m_FileNameIndex; }
    // The first container entry of asset id, or null.
    const AssetInfo* FindAsset(InstanceID id) const;
    // The class of asset id as its file records it, or null.
    const TypeRecord* FindAssetType(InstanceID id) const;
    size_t GetAssetIndexSize() const { return m_AssetIndex.size(); }

    // The loader's handover: the opened archive (owned, one reference), the
    // folder of its local file and whether that folder belongs to the cache.
    ArchiveStorageReader* GetArchive() const { return m_Archive; }
    void SetArchive(ArchiveStorageReader* archive) { m_Archive = archive; }
    const core::string& GetPath() const { return m_Path; }
    void SetPath(const core::string& path) { m_Path = path; }
    bool IsCached() const { return m_Cached; }
    void SetCached(bool cached) { m_Cached = cached; }
    // The folder lives in "mem:/" and keeps one user of the memory file
    // system until it is deleted.
    bool HoldsMemoryFileSystem() const { return m_HoldsMemoryFileSystem; }
    void SetHoldsMemoryFileSystem(bool holds) { m_HoldsMemoryFileSystem = holds; }

private:
    // Copies range [index, index + size) of the preload table, cut to the
    // table.
    void AppendPreloadRange(int32_t index, int32_t size, dynamic_array<InstanceID>& output) const;

    NameIndex m_NameIndex;
    NameIndex m_FileNameIndex;
    std::unordered_map<InstanceID, const AssetInfo*> m_AssetIndex;
    std::unordered_map<InstanceID, const TypeRecord*> m_TypeIndex;
    ArchiveStorageReader* m_Archive;
    core::string m_Path;
    bool m_Cached;
    bool m_HoldsMemoryFileSystem;
};
