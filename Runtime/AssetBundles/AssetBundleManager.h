// The registry of the loaded asset bundles. It answers which loaded bundle
// holds a scene of a given name or path, which holds an object another
// object depends on (the preload closure of a scene's or a bundle's assets),
// and where a bundle's archive is mounted; it also holds the compatibility
// checks a freshly opened bundle must pass. The loading thread and the main
// thread both query it, so its containers are guarded by a reader/writer
// lock whose writers hand over to every waiting reader before the next
// writer. The manager holds no reference on a bundle: a bundle is in it from
// its registration by the loader until unloading unregisters it.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Threads/ReadWriteLock.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class AssetBundle;
class Object;

struct AssetBundleStringHash
{
    size_t operator()(const core::string& text) const
    {
        return std::hash<std::string_view>()(std::string_view(text.c_str(), text.size()));
    }
};

class AssetBundleManager
{
public:
    struct NameEntry
    {
        core::string name;
        AssetBundle* bundle;
    };
    typedef std::vector<NameEntry> NameVector;
    typedef std::unordered_map<core::string, AssetBundle*, AssetBundleStringHash> SceneMap;

    AssetBundleManager() = default;
    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    // A non-scene bundle enters the name vector under its bundle name (a
    // later bundle of the same name replaces the earlier one); each scene of
    // a streamed-scene bundle enters the path and name maps, where a path
    // registered already keeps its first bundle with a warning. Null does
    // nothing. Write lock.
    void RegisterAssetBundle(AssetBundle* bundle);
    // Removes what registration entered for this bundle. Null does nothing.
    // Write lock.
    void UnregisterAssetBundle(AssetBundle* bundle);

    // The entry of name in the name vector, or end. The caller holds a lock.
    NameVector::const_iterator FindBundleByName(const core::string& name) const;
    NameVector::const_iterator NamesEnd() const { return m_BundlesByName.end(); }

    // A scene of a loaded streamed-scene bundle, by name (no '/') or path
    // ("Scenes/A" is looked up as "Assets/Scenes/A.dorod"): the container
    // path found and the scene file below the bundle's mount point. Read
    // lock.
    bool FindSceneInBundles(const core::string& request, core::string& scenePath, core::string& sceneFile);

    // Extends ids with everything the loaded bundles list as needed by them,
    // transitively (the start bundle first, then the bundles named in
    // dependencies, then each found bundle's own dependencies), then orders
    // them for loading: scripts first, then by file and path identifier.
    // With scriptsOnly only the scripts stay. IDs no bundle provides stay in
    // the result. The read lock is taken per lookup. Any thread.
    void CollectPreloadClosure(AssetBundle* startBundle, const dynamic_array<core::string>& dependencies,
                               std::vector<InstanceID>& ids, bool scriptsOnly);

    // The bundle's main asset, loaded with its scripts first and then the
    // rest of its preload range. Main thread.
    Object* LoadMainAsset(AssetBundle* bundle);

    // Appends the IDs the loaded bundles keep alive when unused assets are
    // unloaded: each bundle's preload table and container assets. Main
    // thread.
    void CollectKeptInstanceIDs(dynamic_array<InstanceID>& output);

    // Registered bundles (by name and by scene path), for tests.
    size_t GetLoadedBundleCount();
    size_t GetScenePathCount();
    bool IsRegistered(const AssetBundle* bundle);

    ReadWriteLock& GetLock() { return m_Lock; }

private:
    static void CollectScenePaths(const AssetBundle& bundle, std::vector<core::string>& paths);
    // The bundle that lists id, its preload range appended to found and
    // its dependencies copied; null when none. bundleIsCallers: bundle is
    // the caller's own (kept alive by it), else it is asked only while
    // registered. Read lock taken here.
    AssetBundle* FindBundleProviding(InstanceID id, AssetBundle* bundle, bool bundleIsCallers,
                                     const dynamic_array<core::string>& names, dynamic_array<InstanceID>& found,
                                     dynamic_array<core::string>& holderDependencies);
    bool IsRegisteredLocked(const AssetBundle* bundle) const;

    NameVector m_BundlesByName;
    SceneMap m_SceneBundlesByPath;
    SceneMap m_SceneBundlesByName;
    ReadWriteLock m_Lock;
};

// The engine-wide instance. Any thread.
AssetBundleManager& GetAssetBundleManager();

// Where a bundle's nodes are reached, from the path of its archive's first
// node: "CAB..." and "CustomAssetBundle..." give the path and "/",
// "BuildPlayer..." its last component without extension and "/", anything
// else nothing; the mount point is "archive:/" followed by that.
core::string GetAssetBundleMountDirectory(const core::string& firstNodePath);
core::string GetAssetBundleMountPoint(const core::string& firstNodePath);

// False with message set when the bundle was built for an incompatible
// runtime (its compatibility marker is 0).
bool CheckAssetBundleRuntimeCompatibility(const AssetBundle& bundle, const core::string& displayName,
                                          core::string& message);
// False with message set when a file without type trees stores a class or
// script whose hash differs from the build settings'. Main thread.
bool CheckAssetBundleFileCompatibility(const core::string& path, const core::string& displayName,
                                       core::string& message);

// Closes the persistent manager's streams of paths.
void UnloadAssetBundleStreams(const std::vector<core::string>& paths);

// ASCII case ignored.
bool PathBeginsWithIgnoringCase(const core::string& path, const core::string& prefix);
core::string PrependCString(const char* prefix, const core::string& text);

// Installs the scene-loading seams: the scene finder and the preload
// closure (done by the class
// registration).
void InstallAssetBundleSceneFinder();
