/*
 * Keeps an index of AssetBundles by bundle name, scene path and scene name, and uses it to locate
 * scene files, gather the objects an asset needs across bundles and load a bundle's main asset.
 * Registration changes the index under the write lock of m_Lock, while lookups share it through
 * read locks. The index holds plain pointers, so a bundle has to be unregistered before it is
 * destroyed. Scene loading reaches the single manager through two installed function pointers. The
 * free functions at the end derive archive mount points and check whether a bundle's serialized
 * types match the running build.
 */
#include "Runtime/AssetBundles/AssetBundleManager.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <set>
#include <tuple>

namespace
{
// Both IDs are resolved through FindTypeByClassID: the first selects the per-script hash in the
// file check, the second moves scripts to the front of a preload list.
const int32_t kMonoBehaviourClassID = 114;
const int32_t kMonoScriptClassID = 115;

// Ordering for std::lower_bound over m_BundlesByName. Insertions must use the same ordering, or
// the binary searches miss entries.
bool NameLess(const AssetBundleManager::NameEntry& entry, const core::string& name)
{
    return AssetPathLess()(entry.name, name);
}

// Strips directory and extension, so "Assets/Levels/Boss.dorod" gives "Boss". Scenes with the same
// file name in different folders share one key.
core::string SceneNameOfPath(const core::string& path)
{
    return DeletePathNameExtension(GetLastPathNameComponent(path));
}

// Folds only the ASCII letters A to Z, independent of locale; all other bytes must match exactly.
bool EqualsIgnoringCase(const core::string& a, const core::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool EndsWith(const core::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    // The length test comes first because a shorter text would make the compare start before its
    // buffer. For "Level1.dorod" and ".dorod" the compare starts at offset 6.
    return text.size() >= length && std::memcmp(text.c_str() + text.size() - length, suffix, length) == 0;
}

bool BeginsWith(const core::string& text, const char* prefix)
{
    return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// Plain function with the signature the scene hook needs; it forwards to the manager and fills
// both fields of info.
bool FindSceneThroughManager(const core::string& nameOrPath, BundleSceneInfo& info)
{
    return GetAssetBundleManager().FindSceneInBundles(nameOrPath, info.scenePath, info.sceneFile);
}

void CollectSceneClosureThroughManager(const dynamic_array<core::string>& dependencies, std::vector<InstanceID>& ids)
{
    // There is no start bundle here, so the first lookups go by the dependency names alone.
    GetAssetBundleManager().CollectPreloadClosure(nullptr, dependencies, ids, false);
}
} // namespace

// ---- Registration ------------------------------------------------------------

void AssetBundleManager::CollectScenePaths(const AssetBundle& bundle, std::vector<core::string>& paths)
{
    // Only streamed scene bundles have scene paths as container keys; for other bundles the list
    // stays empty.
    if (!bundle.m_IsStreamedSceneAssetBundle)
        return;
    for (const AssetBundle::AssetMap::value_type& entry : bundle.m_Container)
        paths.push_back(entry.first);
}

// Enters a bundle under its name or, for a streamed scene bundle, under its scenes. The two kinds
// treat duplicates differently: a later bundle takes over a bundle name, while the first bundle
// keeps a scene path. Registering the same bundle again changes nothing and gives no warning.
void AssetBundleManager::RegisterAssetBundle(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return;
    std::vector<core::string> scenes;
    CollectScenePaths(*bundle, scenes);
    WriteLockScope lock(m_Lock);
    if (!bundle->m_IsStreamedSceneAssetBundle)
    {
        const core::string name(bundle->m_AssetBundleName.c_str());
        NameVector::iterator it = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name, NameLess);
        // Inserting at the lower bound keeps the vector sorted, which every later binary search
        // depends on.
        if (it == m_BundlesByName.end() || it->name != name)
            it = m_BundlesByName.insert(it, NameEntry{name, bundle});
        it->bundle = bundle;
    }
    for (const core::string& path : scenes)
    {
        auto inserted = m_SceneBundlesByPath.emplace(path, bundle);
        if (inserted.second)
        {
            // emplace leaves an existing entry alone. With "Assets/A/Level.dorod" and then
            // "Assets/B/Level.dorod", the name "Level" stays with the first bundle, and the second
            // scene is reachable by path only.
            m_SceneBundlesByName.emplace(SceneNameOfPath(path), bundle);
        }
        else if (inserted.first->second != bundle)
        {
            const core::string message =
                Format("Scene '%s' from AssetBundle '%s' is already registered with another AssetBundle '%s'.",
                       path.c_str(), bundle->GetName(), inserted.first->second->GetName());
            LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning);
        }
    }
}

// Looks entries up from the bundle's current name, scene flag and container, so these must still
// be as they were at registration and the bundle must still be alive.
void AssetBundleManager::UnregisterAssetBundle(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return;
    std::vector<core::string> scenes;
    CollectScenePaths(*bundle, scenes);
    WriteLockScope lock(m_Lock);
    if (!bundle->m_IsStreamedSceneAssetBundle)
    {
        const core::string name(bundle->m_AssetBundleName.c_str());
        NameVector::iterator it = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name, NameLess);
        // Only this bundle's own entry: a later bundle of the same name
        // replaced it and keeps its place.
        if (it != m_BundlesByName.end() && it->name == name && it->bundle == bundle)
            m_BundlesByName.erase(it);
    }
    for (const core::string& path : scenes)
    {
        SceneMap::iterator byPath = m_SceneBundlesByPath.find(path);
        // A bundle whose path was refused at registration must not remove the entry of the bundle
        // that owns it, hence the pointer check here and for the scene name.
        if (byPath != m_SceneBundlesByPath.end() && byPath->second == bundle)
            m_SceneBundlesByPath.erase(byPath);
        SceneMap::iterator byName = m_SceneBundlesByName.find(SceneNameOfPath(path));
        if (byName != m_SceneBundlesByName.end() && byName->second == bundle)
            m_SceneBundlesByName.erase(byName);
    }
}

// Takes no lock itself. Callers hold m_Lock for as long as they use the iterator, since an insert
// or erase shifts the vector.
AssetBundleManager::NameVector::const_iterator AssetBundleManager::FindBundleByName(const core::string& name) const
{
    NameVector::const_iterator it = std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name, NameLess);
    // lower_bound gives the first entry not ordered before the name, which may be a different
    // name, so equality is tested separately.
    if (it != m_BundlesByName.end() && it->name == name)
        return it;
    return m_BundlesByName.end();
}

size_t AssetBundleManager::GetLoadedBundleCount()
{
    ReadLockScope lock(m_Lock);
    // The set counts a bundle once however many scenes it has: three scenes make three path
    // entries but one bundle. A bundle whose name entry was taken over is no longer counted.
    std::set<const AssetBundle*> bundles;
    for (const NameEntry& entry : m_BundlesByName)
        bundles.insert(entry.bundle);
    for (const SceneMap::value_type& entry : m_SceneBundlesByPath)
        bundles.insert(entry.second);
    return bundles.size();
}

size_t AssetBundleManager::GetScenePathCount()
{
    ReadLockScope lock(m_Lock);
    return m_SceneBundlesByPath.size();
}

// Compares addresses only and never dereferences the argument, so it can be asked about a pointer
// that may be stale.
bool AssetBundleManager::IsRegistered(const AssetBundle* bundle)
{
    ReadLockScope lock(m_Lock);
    for (const NameEntry& entry : m_BundlesByName)
    {
        if (entry.bundle == bundle)
            return true;
    }
    for (const SceneMap::value_type& entry : m_SceneBundlesByPath)
    {
        if (entry.second == bundle)
            return true;
    }
    return false;
}

// ---- Scenes ------------------------------------------------------------------

bool AssetBundleManager::FindSceneInBundles(const core::string& request, core::string& scenePath,
                                            core::string& sceneFile)
{
    ReadLockScope lock(m_Lock);
    AssetBundle* bundle = nullptr;
    // A request without a slash is a bare scene name; one with a slash is treated as a path.
    if (std::strchr(request.c_str(), '/') == nullptr)
    {
        SceneMap::const_iterator found = m_SceneBundlesByName.find(request);
        if (found != m_SceneBundlesByName.end())
        {
            // The name index yields only the bundle, so its container is searched for the full
            // path whose file name matches.
            for (const AssetBundle::AssetMap::value_type& entry : found->second->m_Container)
            {
                if (EqualsIgnoringCase(SceneNameOfPath(entry.first), request))
                {
                    scenePath = entry.first;
                    bundle = found->second;
                    break;
                }
            }
        }
    }
    else
    {
        core::string key = request;
        const bool hasPrefix = PathBeginsWithIgnoringCase(request, core::string("Assets/"));
        const bool hasSuffix = EndsWith(request, ".dorod");
        // Completes a partial path to the form of the index keys: "Levels/Boss" becomes
        // "Assets/Levels/Boss.dorod". The prefix is recognized in any letter case, the suffix only
        // in lower case.
        if (!hasPrefix)
            key = PrependCString("Assets/", key);
        if (!hasSuffix)
            key += ".dorod";
        SceneMap::const_iterator found = m_SceneBundlesByPath.find(key);
        if (found != m_SceneBundlesByPath.end())
        {
            scenePath = found->first;
            bundle = found->second;
        }
    }
    // The mount point comes from the first archive node, so a bundle without an archive or nodes
    // cannot supply a scene. scenePath may already be set at this point; callers go by the return
    // value.
    if (bundle == nullptr || bundle->GetArchive() == nullptr || bundle->GetArchive()->GetNodes().empty())
        return false;
    const core::string mountPoint = GetAssetBundleMountPoint(bundle->GetArchive()->GetNodes()[0].path);
    // For a request of "Levels/Boss" the file name inside the archive is "BuildPlayer-Boss".
    sceneFile = AppendPathName(mountPoint, "BuildPlayer-" + SceneNameOfPath(request));
    return true;
}

// ---- Preload closure -----------------------------------------------------------

bool AssetBundleManager::IsRegisteredLocked(const AssetBundle* bundle) const
{
    for (const NameEntry& entry : m_BundlesByName)
    {
        if (entry.bundle == bundle)
            return true;
    }
    for (const SceneMap::value_type& entry : m_SceneBundlesByPath)
    {
        if (entry.second == bundle)
            return true;
    }
    return false;
}

// Asks the suggested bundle first and then the named dependencies in order; the first one with
// preload data for the ID wins. The holder's dependency names are copied out while the lock is
// held, because the bundle may be gone once it is released. The returned pointer therefore serves
// only as a hint for the next step. bundleIsCallers skips the registration test for the start
// bundle, which the caller must keep alive.
AssetBundle* AssetBundleManager::FindBundleProviding(InstanceID id, AssetBundle* bundle, bool bundleIsCallers,
                                                     const dynamic_array<core::string>& names,
                                                     dynamic_array<InstanceID>& found,
                                                     dynamic_array<core::string>& holderDependencies)
{
    ReadLockScope lock(m_Lock);
    // A bundle found on an earlier step is asked again only while it is
    // still registered: the main thread may have unloaded it since.
    if (bundle != nullptr && (bundleIsCallers || IsRegisteredLocked(bundle)) &&
        bundle->GetPreloadDataForAsset(id, found))
    {
        holderDependencies = bundle->m_Dependencies;
        return bundle;
    }
    for (const core::string& name : names)
    {
        NameVector::const_iterator entry = FindBundleByName(name);
        if (entry != m_BundlesByName.end() && entry->bundle->GetPreloadDataForAsset(id, found))
        {
            holderDependencies = entry->bundle->m_Dependencies;
            return entry->bundle;
        }
    }
    return nullptr;
}

// Replaces ids with everything reachable from them through preload data, in load order. The walk
// is depth first with an explicit stack, and takes m_Lock anew for each step instead of holding it
// throughout. IDs that are already loaded or that no bundle provides stay in the result but are
// not followed further. With scriptsOnly set, only scripts are returned.
void AssetBundleManager::CollectPreloadClosure(AssetBundle* startBundle,
                                               const dynamic_array<core::string>& dependencies,
                                               std::vector<InstanceID>& ids, bool scriptsOnly)
{
    struct Work
    {
        InstanceID id;
        AssetBundle* bundle;
        // Copies taken under the lock; the list outlives every work item.
        const dynamic_array<core::string>* names;
    };
    // A list, because work items keep pointers to its elements and push_back on a list never moves
    // them; a vector would leave those pointers dangling.
    std::list<dynamic_array<core::string>> nameCopies;
    std::set<InstanceID> visited;
    std::vector<Work> stack;
    auto visit = [&](InstanceID id, AssetBundle* bundle, const dynamic_array<core::string>* names) {
        // Marking an ID on first sight ends cycles between assets and keeps duplicates out of the
        // result.
        if (!visited.insert(id).second)
            return;
        LockObjectRegistry();
        const bool loaded = FindObjectInRegistry(id) != nullptr;
        UnlockObjectRegistry();
        if (!loaded)
            stack.push_back(Work{id, bundle, names});
    };
    for (InstanceID id : ids)
        visit(id, startBundle, &dependencies);
    while (!stack.empty())
    {
        const Work work = stack.back();
        stack.pop_back();
        dynamic_array<InstanceID> found(kMemTempAlloc);
        dynamic_array<core::string> holderDependencies(kMemTempAlloc);
        // Comparing with startBundle tells whether the pointer came from the caller or from an
        // earlier step and so needs checking again.
        AssetBundle* holder = FindBundleProviding(work.id, work.bundle, work.bundle == startBundle, *work.names,
                                                  found, holderDependencies);
        if (holder == nullptr)
            continue;
        // Objects found in this holder are resolved against the holder's own dependencies, not
        // those of the start bundle.
        nameCopies.push_back(holderDependencies);
        const dynamic_array<core::string>* names = &nameCopies.back();
        for (InstanceID id : found)
            visit(id, holder, names);
    }

    std::vector<InstanceID> sorted(visited.begin(), visited.end());
    std::vector<const TypeRecord*> types;
    std::vector<FileObjectIdentifier> locations;
    if (PathNamePersistentManager* manager = GetPersistentManager())
        manager->GetSerializedTypesAndLocations(sorted.data(), sorted.size(), types, locations);
    // Without a manager both vectors are still empty; resizing gives every ID an entry, so the
    // loop below can index them freely.
    types.resize(sorted.size(), nullptr);
    locations.resize(sorted.size());
    const TypeRecord* monoScript = FindTypeByClassID(kMonoScriptClassID);
    struct Keyed
    {
        int key;
        int32_t file;
        int64_t pathID;
        InstanceID id;
    };
    std::vector<Keyed> keyed;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        const bool script = monoScript != nullptr && types[i] != nullptr && types[i]->IsDerivedFrom(monoScript);
        if (scriptsOnly && !script)
            continue;
        // Scripts sort first, then objects by file and position within it, which keeps reads in
        // order. A script at file 5, path 10 has key (-1, 5, 10) and precedes an ordinary object
        // at (0, 2, 3).
        keyed.push_back(Keyed{script ? -1 : 0, locations[i].serializedFileIndex, locations[i].pathID, sorted[i]});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return std::tie(a.key, a.file, a.pathID) < std::tie(b.key, b.file, b.pathID);
    });
    ids.clear();
    for (const Keyed& entry : keyed)
        ids.push_back(entry.id);
}

// Loads in stages: the scripts of the closure, the main asset, then the rest of the closure.
// Returns at once if the main asset is already in the registry.
Object* AssetBundleManager::LoadMainAsset(AssetBundle* bundle)
{
    if (bundle == nullptr)
        return nullptr;
    const InstanceID mainID = bundle->m_MainAsset.asset.GetInstanceID();
    if (Object* loaded = FindObjectInRegistry(mainID))
        return loaded;
    dynamic_array<InstanceID> range(kMemTempAlloc);
    const InstanceID id = bundle->GetMainAssetPreloadData(range);
    // A copy, because CollectPreloadClosure overwrites its list and range is needed again for the
    // full pass.
    std::vector<InstanceID> scripts(range.begin(), range.end());
    CollectPreloadClosure(bundle, bundle->m_Dependencies, scripts, true);
    for (InstanceID script : scripts)
        ResolveInstanceID(script);
    ResolveInstanceID(id);
    std::vector<InstanceID> all(range.begin(), range.end());
    // Collected afresh after the first stage, so objects loaded by then are not expanded again.
    CollectPreloadClosure(bundle, bundle->m_Dependencies, all, false);
    for (InstanceID object : all)
        ResolveInstanceID(object);
    // Fetches the pointer only after the whole closure has been resolved.
    return ResolveInstanceID(id);
}

// Appends to output without clearing it. Each bundle contributes once, but an ID found in both its
// preload table and its container is added twice.
void AssetBundleManager::CollectKeptInstanceIDs(dynamic_array<InstanceID>& output)
{
    ReadLockScope lock(m_Lock);
    std::set<const AssetBundle*> bundles;
    for (const NameEntry& entry : m_BundlesByName)
        bundles.insert(entry.bundle);
    for (const SceneMap::value_type& entry : m_SceneBundlesByPath)
        bundles.insert(entry.second);
    for (const AssetBundle* bundle : bundles)
    {
        for (const PPtr<Object>& object : bundle->m_PreloadTable)
            output.push_back(object.GetInstanceID());
        for (const AssetBundle::AssetMap::value_type& entry : bundle->m_Container)
            output.push_back(entry.second.asset.GetInstanceID());
    }
}

AssetBundleManager& GetAssetBundleManager()
{
    // Constructed on the first call; C++ guarantees that concurrent first calls create just one
    // instance.
    static AssetBundleManager s_Manager;
    return s_Manager;
}

// Until this has run, the hooks do not lead scene loading to this manager.
void InstallAssetBundleSceneFinder()
{
    SetFindSceneInBundlesFunction(&FindSceneThroughManager);
    SetCollectPreloadClosureFunction(&CollectSceneClosureThroughManager);
}

// ---- Mount points --------------------------------------------------------------

core::string GetAssetBundleMountDirectory(const core::string& firstNodePath)
{
    if (BeginsWith(firstNodePath, "CustomAssetBundle") || BeginsWith(firstNodePath, "CAB"))
        return firstNodePath + "/";
    if (BeginsWith(firstNodePath, "BuildPlayer"))
        return SceneNameOfPath(firstNodePath) + "/";
    return core::string();
}

core::string GetAssetBundleMountPoint(const core::string& firstNodePath)
{
    return PrependCString("archive:/", GetAssetBundleMountDirectory(firstNodePath));
}

// ---- Compatibility --------------------------------------------------------------

bool CheckAssetBundleRuntimeCompatibility(const AssetBundle& bundle, const core::string& displayName,
                                          core::string& message)
{
    message.clear();
    // Zero marks a bundle as incompatible; any other value is accepted. The message is empty on
    // success.
    if (bundle.m_RuntimeCompatibility != 0)
        return true;
    message = Format("The AssetBundle '%s' could not be loaded because it is not compatible with this newer version "
                     "of the Dorod runtime. Rebuild the AssetBundle to fix this error.",
                     displayName.c_str());
    return false;
}

// Compares the type hashes stored in a serialized file with those of the running build and stops
// at the first mismatch. Unlike the runtime check, it leaves message untouched on success.
bool CheckAssetBundleFileCompatibility(const core::string& path, const core::string& displayName,
                                       core::string& message)
{
    PathNamePersistentManager* manager = GetPersistentManager();
    SerializedFile* file = manager != nullptr ? manager->GetSerializedFile(path.c_str()) : nullptr;
    // A file with type trees describes its own layout, so its hashes need not match. A file that
    // cannot be obtained also passes, as there is nothing to compare.
    if (file == nullptr || file->GetEnableTypeTree())
        return true;
    const BuildSettings* settings = GetBuildSettings();
    const TypeRecord* monoBehaviour = FindTypeByClassID(kMonoBehaviourClassID);
    for (const SerializedFileTypeRecord& type : file->GetTypes())
    {
        // A class this runtime does not know is passed over by the reader.
        if (type.type == nullptr || file->IsObsoleteClassType(type.type))
            continue;
        // type.type is not null here, so a failed MonoBehaviour lookup makes every type take the
        // class branch.
        const bool script = type.type == monoBehaviour;
        Hash128 expected;
        if (settings != nullptr)
        {
            if (script)
            {
                Hash128 key;
                // All scripts share one class, so the expected hash is looked up by the script's
                // own hash instead of by type.
                std::memcpy(key.hashData.u32, type.scriptHash, sizeof(key.hashData.u32));
                expected = settings->GetScriptHash(key);
            }
            else
                expected = settings->GetClassHash(type.type);
        }
        if (std::memcmp(expected.hashData.u32, type.typeHash, sizeof(type.typeHash)) == 0)
            continue;
        if (script)
            message = Format("The AssetBundle '%s' could not be loaded because it references scripts that are not "
                             "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
                             displayName.c_str());
        else
            message = Format("The AssetBundle '%s' could not be loaded because it contains run-time classes of "
                             "incompatible version. Rebuild the AssetBundle to fix this error.",
                             displayName.c_str());
        return false;
    }
    return true;
}

void UnloadAssetBundleStreams(const std::vector<core::string>& paths)
{
    PathNamePersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return;
    for (const core::string& path : paths)
        manager->UnloadStream(path.c_str(), true);
}

bool PathBeginsWithIgnoringCase(const core::string& path, const core::string& prefix)
{
    // Checked first so that the copy below never reads past the end of path. For the prefix
    // "Assets/" the first 7 characters are compared.
    if (path.size() < prefix.size())
        return false;
    return EqualsIgnoringCase(core::string(path.c_str(), prefix.size(), kMemString), prefix);
}

core::string PrependCString(const char* prefix, const core::string& text)
{
    core::string result(prefix);
    result += text;
    return result;
}
