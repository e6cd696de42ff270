#include "Runtime/AssetBundles/AssetBundleUnload.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <set>
#include <vector>

namespace
{
// Destroys the loaded objects of the file at path, leaving out the bundle
// object itself (destroyed last, by the caller): the run-time components of
// its game objects first, from the last to the first, then the objects.
void DestroyLoadedObjectsOfFile(PathNamePersistentManager& manager, const core::string& path, InstanceID bundleID)
{
    std::set<InstanceID> ids;
    manager.GetLoadedInstanceIDsAtPath(path.c_str(), ids);
    ids.erase(bundleID);
    for (InstanceID id : ids)
    {
        GameObject* gameObject = ObjectCast<GameObject>(FindObjectInRegistry(id));
        if (gameObject == nullptr)
            continue;
        // A damaged file can list components that belong to another game
        // object; the entry goes (with the repair logged) so that no list
        // keeps a component destroyed below.
        gameObject->CheckConsistency();
        for (int i = gameObject->GetComponentCount() - 1; i >= 0; --i)
        {
            Dorod::Component* component = gameObject->GetComponentAtIndex(i);
            if (component == nullptr || component->IsPersistent())
                continue;
            gameObject->RemoveComponentAtIndex(i);
            DestroySingleObject(component);
        }
    }
    // Each deletion takes the registry lock itself: holding it across
    // would take the persistent manager's file lock inside it. Every object
    // that is not a game object goes first, then the game objects, each
    // group in ascending ID order: a component read from a damaged file may
    // name a game object that does not list it, and must detach from that
    // game object while it still exists.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (InstanceID id : ids)
        {
            Object* object = FindObjectInRegistry(id);
            if (object != nullptr && (ObjectCast<GameObject>(object) != nullptr) == (pass == 1))
                DestroySingleObject(object);
        }
    }
    // A scene loaded from the file binds none of its objects to it. Its
    // assets (a mesh of its own) are the bundle's and go with the bundle;
    // its own objects belong to the scene, whose teardown destroys them.
    std::vector<InstanceID> sceneIDs;
    manager.GetSceneInstanceIDsAtPath(path.c_str(), sceneIDs);
    for (InstanceID id : sceneIDs)
    {
        Object* object = FindObjectInRegistry(id);
        if (object != nullptr && IsSceneFileAssetType(object->GetType()))
            DestroySingleObject(object);
    }
}
} // namespace

void UnloadAssetBundle(AssetBundle* bundle, bool unloadAllObjects)
{
    if (bundle == nullptr)
        return;
    GetAssetBundleManager().UnregisterAssetBundle(bundle);
    ArchiveStorageReader* archive = bundle->GetArchive();
    if (archive == nullptr)
    {
        LogString("Resource file has already been unloaded.", __FILE__, __LINE__, kLogModeError);
        return;
    }

    // Everything needed after the bundle object is gone is copied first.
    const core::string folder = bundle->GetPath();
    const bool cached = bundle->IsCached();
    const bool holdsMemoryFileSystem = bundle->HoldsMemoryFileSystem();
    const InstanceID bundleID = bundle->GetInstanceID();
    const dynamic_array<ArchiveNode> nodes = archive->GetNodes();
    bundle->SetArchive(nullptr);
    bundle->SetPath(core::string());
    bundle->SetHoldsMemoryFileSystem(false);

    PathNamePersistentManager* manager = GetPersistentManager();
    const core::string mountPoint = nodes.empty() ? core::string() : GetAssetBundleMountPoint(nodes[0].path);
    std::vector<core::string> files;
    for (const ArchiveNode& node : nodes)
    {
        if ((node.flags & kArchiveNodeSerializedFile) == 0)
            continue;
        const core::string path = AppendPathName(mountPoint, node.path);
        files.push_back(path);
        if (manager == nullptr)
            continue;
        if (unloadAllObjects)
            DestroyLoadedObjectsOfFile(*manager, path, bundleID);
        manager->ForgetFileInstanceIDs(path.c_str());
    }

    if (manager != nullptr)
        manager->DetachObjectFromFile(bundleID, kPersistentManagerDetachNormal);
    if (Object* object = FindObjectInRegistry(bundleID))
        DestroySingleObject(object);

    UnloadAssetBundleStreams(files);
    GetAssetBundleFileSystem()->UnmountArchive(archive);
    archive->Release();

    // A cache entry stays and only gives up its in-use mark.
    if (!folder.empty())
    {
        if (cached)
            GetCachingManager().ReleaseInUse(folder);
        else
            DeleteFileOrDirectory(folder);
    }
    if (holdsMemoryFileSystem)
    {
        if (FileSystem* fileSystem = GetFileSystem())
            fileSystem->ReleaseMemoryFileSystem();
    }
}
