/*
 * Runs whole collections over small object graphs and checks by instance ID which objects survive.
 * The fixture swaps in a persistent manager that loads nothing, captures console output and runs
 * one clearing collection before each test; objects made through New and Produce are recorded by
 * ID and destroyed afterwards if still registered. Tests link objects through the references their
 * subclasses report, collect, and look the IDs up again. Root callbacks, the console handler and
 * the persistent manager are shared state, so whatever is installed has to be taken out again.
 */
#include "Runtime/BaseClasses/UnloadUnusedAssets.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GenericSlowGarbageCollector.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/TransferPPtr.h"
#include "Runtime/Serialize/UnloadUnusedAssetsOperation.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace
{
// Stand-ins for the real classes' data: each keeps its class record (so the
// collector sees a Material, a Texture2D, a Renderer) and shows one
// reference to the reference transfer.
class TestMaterial : public Material
{
public:
    using Material::Material;
    using Material::VirtualRedirectTransfer;
    // The base version is not called, so m_Texture is the one reference this transfer reports.
    void VirtualRedirectTransfer(PPtrRemapper& transfer) override { transfer.Transfer(m_Texture, "m_Texture"); }
    PPtr<Object> m_Texture;
};

int s_TextureWalks = 0;

class TestTexture : public Texture2D
{
public:
    using Texture2D::Texture2D;
    using Texture2D::VirtualRedirectTransfer;
    // Stays uncalled in a collection while Texture2D is in the untraversed set, since
    // MarkObjectIndex then marks the entry without pushing it. The counter makes that absence
    // checkable.
    void VirtualRedirectTransfer(PPtrRemapper& transfer) override
    {
        ++s_TextureWalks;
        transfer.Transfer(m_Reference, "m_Reference");
    }
    PPtr<Object> m_Reference;
};

// A non-persistent component is a root even without a game object; FilterTableAndMarkRoots asks
// only a MonoBehaviour for its owner.
class TestRenderer : public Renderer
{
public:
    // New passes just a label and a mode, so the renderer kind is filled in here.
    TestRenderer(MemLabel label, ObjectCreationMode mode) : Renderer(kRendererUnknown, label, mode) {}
    using Renderer::VirtualRedirectTransfer;
    void VirtualRedirectTransfer(PPtrRemapper& transfer) override { transfer.Transfer(m_Material, "m_Material"); }
    PPtr<Object> m_Material;
};

// Records, for every call, the ID and whether the object was still
// registered (not destroyed yet) at that moment.
class UnloadCallsPersistentManager : public PersistentManager
{
public:
    struct Call
    {
        InstanceID id;
        bool stillRegistered;
    };
    std::vector<Call> unloaded;
    std::vector<Call> detached;

    // Loads answer null, so this manager brings in no object during marking that would change the
    // registered count UnloadUnusedAssets compares before deleting.
    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* LoadObjectThreaded(InstanceID) override { return nullptr; }
    Object* FindInLoadingQueue(InstanceID) override { return nullptr; }
    bool IsInstanceIDAvailableInFile(InstanceID) override { return false; }
    void DetachObjectFromFile(InstanceID id, PersistentManagerDetachMode) override
    {
        detached.push_back({id, FindObjectInRegistry(id) != nullptr});
    }
    void MarkObjectUnloaded(InstanceID id) override { unloaded.push_back({id, FindObjectInRegistry(id) != nullptr}); }
    void InstanceIDToLocalIdentifier(InstanceID, LocalSerializedObjectIdentifier& identifier) override
    {
        identifier = LocalSerializedObjectIdentifier();
    }
    void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier&, InstanceID& id) override
    {
        id = kInstanceIDNone;
    }
};

// The raw format is kept beside the expanded text because the timing line's numbers differ from
// run to run; only its format can be compared exactly.
struct PrintedLine
{
    std::string format;
    std::string text;
};
std::vector<PrintedLine> s_Printed;

bool CapturePrint(int32_t, const char* format, va_list args)
{
    // Longer text is cut to 511 characters plus the terminator; the format is stored whole.
    char buffer[512];
    vsnprintf(buffer, sizeof(buffer), format, args);
    s_Printed.push_back({format, buffer});
    return false;
}

// The callback reads this through the registered address at each collection, so an instance must
// outlive its registration.
struct Marks
{
    InstanceID id;
};

// Called after the ID map is built. The marked object goes on the collector's stack, so what it
// refers to is followed as well.
void MarkFromUserData(const void* userData, GenericSlowGarbageCollector& collector)
{
    MarkReferencedInstanceID(static_cast<const Marks*>(userData)->id, collector);
}

// A callback registered without user data gets no argument that could carry an ID, so the target
// is kept here.
InstanceID s_PlainRootID = kInstanceIDNone;
void MarkPlainRoot(GenericSlowGarbageCollector& collector)
{
    MarkReferencedInstanceID(s_PlainRootID, collector);
}

class UnloadUnusedAssetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        BuildUntraversedClassSet();
        // Saved before the swap, because m_Persistent dies with the fixture and must not stay
        // installed beyond it.
        m_PreviousManager = GetPersistentManagerPtr();
        SetPersistentManager(&m_Persistent);
        // Leftovers of earlier tests go first, so that each test counts only
        // its own objects.
        SetConsoleHandler(&CapturePrint);
        UnloadUnusedAssets(false);
        // The clearing collection prints lines of its own. Resetting before it would leave those
        // at s_Printed[0], where tests expect theirs.
        s_Printed.clear();
        s_TextureWalks = 0;
        m_Persistent.unloaded.clear();
        m_Persistent.detached.clear();
    }

    void TearDown() override
    {
        SetConsoleHandler(nullptr);
        // Works from IDs because a collection may already have freed an object, which would leave
        // a stored pointer dangling; the lookup skips those. Newest go first, for example
        // sceneTransform before sceneObject.
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
        {
            if (Object* object = FindObjectInRegistry(*it))
            {
                object->SetPersistentFlag(false);
                DestroySingleObject(object);
            }
        }
        // Comes after the loop, so that the destructions above still meet the recording manager.
        SetPersistentManager(m_PreviousManager);
    }

    // Constructs T in place, because the test subclasses share their base's class record and a
    // type record alone would not name them. The allocation is sized for T, including its added
    // members.
    template<class T>
    T* New(bool persistent = false)
    {
        void* memory = MemoryAllocate(sizeof(T), 16, kMemBaseObject, 0, __FILE__, __LINE__);
        T* object = new (memory) T(kMemBaseObject, kCreateObjectDefault);
        // Has to come before the ID is read below. The collector also takes its candidates from
        // the registry, so an unregistered object would be invisible to it.
        Object::AllocateInstanceIDAndRegister(object);
        object->SetPersistentFlag(persistent);
        m_Created.push_back(object->GetInstanceID());
        return object;
    }

    // Creates an engine class from its type record, for tests that need no added reference, and
    // records the ID for TearDown as New does.
    template<class T>
    T* Produce()
    {
        Object* object = Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject,
                                         kCreateObjectDefault);
        EXPECT_NE(object, nullptr);
        m_Created.push_back(object->GetInstanceID());
        return static_cast<T*>(object);
    }

    static bool Alive(InstanceID id) { return FindObjectInRegistry(id) != nullptr; }

    UnloadCallsPersistentManager m_Persistent;
    PersistentManager* m_PreviousManager = nullptr;
    std::vector<InstanceID> m_Created;
};

// The renderer is a root as a scene component; the material is reached from it and the texture
// from the material. Nothing leads to stray, so it is swept.
TEST_F(UnloadUnusedAssetsTest, KeepsWhatASceneRendererReachesAndFreesItOnceUnreferenced)
{
    TestRenderer* renderer = New<TestRenderer>();
    TestMaterial* material = New<TestMaterial>();
    TestTexture* texture = New<TestTexture>();
    TestMaterial* stray = New<TestMaterial>();
    renderer->m_Material = material;
    material->m_Texture = texture;
    // IDs are taken while the objects live: a freed object can no longer be read through its
    // pointer, but its ID can still be looked up.
    const InstanceID materialID = material->GetInstanceID();
    const InstanceID textureID = texture->GetInstanceID();
    const InstanceID strayID = stray->GetInstanceID();

    UnloadUnusedAssets(false);
    EXPECT_TRUE(Alive(renderer->GetInstanceID()));
    EXPECT_TRUE(Alive(materialID));
    EXPECT_TRUE(Alive(textureID));
    EXPECT_FALSE(Alive(strayID));

    // The material still refers to the texture afterwards, yet that saves neither: marking starts
    // from roots, and none leads to them now.
    DestroySingleObject(renderer);
    UnloadUnusedAssets(false);
    EXPECT_FALSE(Alive(materialID));
    EXPECT_FALSE(Alive(textureID));
}

TEST_F(UnloadUnusedAssetsTest, UntraversedClassesAreMarkedButNotWalked)
{
    struct Case
    {
        const TypeRecord* type;
        bool untraversed;
    };
    const Case cases[] = {
        {TypeOf<Texture2D>(), true}, {TypeOf<Mesh>(), true},      {TypeOf<AssetBundle>(), true},
        {TypeOf<Material>(), false}, {TypeOf<GameObject>(), false}, {TypeOf<Renderer>(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsClassUntraversed(c.type->runtimeTypeIndex), c.untraversed) << c.type->className;
    // 5000 lies past the set's 1024 bits, so the bound check answers before std::bitset::test,
    // which would throw for that position.
    EXPECT_FALSE(IsClassUntraversed(5000));

    // The texture survives through the material, but what only the texture
    // refers to is never reached.
    TestRenderer* renderer = New<TestRenderer>();
    TestMaterial* material = New<TestMaterial>();
    TestTexture* texture = New<TestTexture>();
    TestMaterial* behindTexture = New<TestMaterial>();
    renderer->m_Material = material;
    material->m_Texture = texture;
    texture->m_Reference = behindTexture;
    const InstanceID behindID = behindTexture->GetInstanceID();

    UnloadUnusedAssets(false);
    EXPECT_TRUE(Alive(texture->GetInstanceID()));
    EXPECT_FALSE(Alive(behindID));
    // Shows why behindTexture was lost: the texture's transfer was not run at all, rather than run
    // without marking what it found.
    EXPECT_EQ(s_TextureWalks, 0);
}

TEST_F(UnloadUnusedAssetsTest, KeepsRootsAndSceneObjects)
{
    // Root callbacks, with and without user data.
    TestMaterial* byUserData = New<TestMaterial>();
    TestMaterial* byPlainCallback = New<TestMaterial>();
    TestTexture* behindRoot = New<TestTexture>();
    byUserData->m_Texture = behindRoot;
    Marks marks{byUserData->GetInstanceID()};
    // Pairs with the same callback later to show that Unregister compares the user data's address
    // too; it is not registered itself.
    Marks otherMarks{kInstanceIDNone};
    s_PlainRootID = byPlainCallback->GetInstanceID();
    GarbageCollectorRootCallbackArray& roots = GlobalCallbacks::Get().collectUnloadRoots;
    ASSERT_TRUE(roots.Register(nullptr, &MarkFromUserData, &marks));
    ASSERT_TRUE(roots.Register(&MarkPlainRoot));

    // A global game manager, and an object that must never unload with what
    // it refers to.
    GameManager* previous = GetManagerFromContext(kBuildSettingsManager);
    BuildSettings* manager = Produce<BuildSettings>();
    // MarkObjects marks every manager found in the global slots, so this one survives without any
    // reference.
    ASSERT_TRUE(SetGameManager(kBuildSettingsManager, manager));
    TestMaterial* neverUnload = New<TestMaterial>();
    // The flag becomes kNeverUnloadBit in the table and queues the entry as a root, so the texture
    // behind it is reached too.
    neverUnload->SetHideFlags(kHideFlagDontUnloadUnusedAsset);
    TestTexture* behindNeverUnload = New<TestTexture>();
    neverUnload->m_Texture = behindNeverUnload;

    // Scene objects that nothing refers to; a script-only object is no scene
    // object.
    GameObject* sceneObject = Produce<GameObject>();
    // Non-persistent game objects and transforms leave the table before marking, so DeleteObjects
    // does not see them. They survive unmarked.
    Transform* sceneTransform = Produce<Transform>();
    sceneObject->AddComponentInternal(sceneTransform);
    // A MonoBehaviour is made a root only when it has a game object. This one has none, so it is
    // freed.
    MonoBehaviour* scriptOnly = Produce<MonoBehaviour>();
    const InstanceID scriptOnlyID = scriptOnly->GetInstanceID();

    // Managed references are included in this pass and left out of the two below; byUserData,
    // manager and sceneObject are checked under both settings.
    UnloadUnusedAssets(true);
    for (Object* kept : std::vector<Object*>{byUserData, byPlainCallback, behindRoot, manager, neverUnload,
                                             behindNeverUnload, sceneObject, sceneTransform})
        EXPECT_TRUE(Alive(kept->GetInstanceID())) << kept->GetType()->className;
    EXPECT_FALSE(Alive(scriptOnlyID));

    // Removal takes the exact pair: another user data leaves the entry.
    roots.Unregister(&MarkFromUserData, &otherMarks);
    roots.Unregister(&MarkPlainRoot);
    const InstanceID byPlainID = byPlainCallback->GetInstanceID();
    // Only the plain callback is gone by now, so its material is swept while byUserData is still
    // marked.
    UnloadUnusedAssets(false);
    EXPECT_TRUE(Alive(byUserData->GetInstanceID()));
    EXPECT_FALSE(Alive(byPlainID));

    roots.Unregister(&MarkFromUserData, &marks);
    const InstanceID byUserDataID = byUserData->GetInstanceID();
    UnloadUnusedAssets(false);
    EXPECT_FALSE(Alive(byUserDataID));
    EXPECT_TRUE(Alive(manager->GetInstanceID()));
    EXPECT_TRUE(Alive(sceneObject->GetInstanceID()));

    // Takes the test's manager out of the slot before TearDown destroys it, so the slot does not
    // keep pointing at it.
    SetGameManager(kBuildSettingsManager, previous);
}

// Persistent entries stay in the table and need a mark to live. The callback marks just the game
// object; the transform survives because the walk continues from there to its components.
TEST_F(UnloadUnusedAssetsTest, PersistentPrefabKeepsItsComponentsOnlyWhenReached)
{
    GameObject* prefab = Produce<GameObject>();
    Transform* prefabTransform = Produce<Transform>();
    prefab->AddComponentInternal(prefabTransform);
    prefab->SetPersistentFlag(true);
    // Without its own flag the transform would leave the table as a scene transform and outlive
    // the second collection.
    prefabTransform->SetPersistentFlag(true);
    Marks marks{prefab->GetInstanceID()};
    GarbageCollectorRootCallbackArray& roots = GlobalCallbacks::Get().collectUnloadRoots;
    ASSERT_TRUE(roots.Register(nullptr, &MarkFromUserData, &marks));

    UnloadUnusedAssets(false);
    EXPECT_TRUE(Alive(prefab->GetInstanceID()));
    EXPECT_TRUE(Alive(prefabTransform->GetInstanceID()));

    roots.Unregister(&MarkFromUserData, &marks);
    const InstanceID prefabID = prefab->GetInstanceID();
    const InstanceID transformID = prefabTransform->GetInstanceID();
    UnloadUnusedAssets(false);
    EXPECT_FALSE(Alive(prefabID));
    EXPECT_FALSE(Alive(transformID));
}

TEST_F(UnloadUnusedAssetsTest, UnloadedPersistentAssetStaysLoadableFromItsFile)
{
    // Being persistent does not save an asset: no root leads to this one, while used is reached
    // through the renderer.
    TestMaterial* unused = New<TestMaterial>(true);
    TestRenderer* renderer = New<TestRenderer>();
    TestMaterial* used = New<TestMaterial>(true);
    renderer->m_Material = used;
    // Leaves the table because of its class, whatever its persistent flag, so it needs no root.
    AssetBundle* bundle = New<AssetBundle>(true);
    const InstanceID unusedID = unused->GetInstanceID();

    UnloadUnusedAssets(false);
    EXPECT_FALSE(Alive(unusedID));
    EXPECT_TRUE(Alive(used->GetInstanceID()));
    // Bundles are never unloaded here.
    EXPECT_TRUE(Alive(bundle->GetInstanceID()));
    // Neither destroyed in its file nor detached from it: the file mapping
    // stays, so that a later reference loads it again.
    EXPECT_TRUE(m_Persistent.unloaded.empty());
    EXPECT_TRUE(m_Persistent.detached.empty());
}

TEST_F(UnloadUnusedAssetsTest, SummaryCountsTheFreedObjectsThroughTheOperation)
{
    // The unreferenced material and texture go, while the renderer stays as a scene component, so
    // the summary reports 2, not 3.
    New<TestMaterial>();
    New<TestTexture>();
    New<TestRenderer>();
    LogCapture log;

    UnloadUnusedAssetsOperation* operation = NewSharedObject<UnloadUnusedAssetsOperation>(kMemSerialization, true);
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    EXPECT_FALSE(operation->AllowsLoadingAhead());
    operation->Integrate();
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    operation->Release();

    // One summary line and one timing line; the second is printed only while
    // AreDurationLogLinesEnabled returns true.
    ASSERT_EQ(s_Printed.size(), 2u);
    EXPECT_EQ(s_Printed[0].format, "\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n");
    // The loaded count is read here, after the collection, and matches as long as no engine object
    // is created or destroyed in between.
    EXPECT_EQ(s_Printed[0].text, "\nUnloading 2 unused Assets to reduce memory usage. Loaded Objects now: " +
                                     std::to_string(GetRegisteredObjectCount()) + ".\n");
    EXPECT_EQ(s_Printed[1].format, "Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f "
                                   "ms  DeleteObjects: %f ms)\n\n");
    // A registered count that changed during marking would have been logged as an error, so this
    // also shows it held steady.
    EXPECT_EQ(log.Count(), 0u);

}

// A root callback that starts a collection of its own is refused, so the
// outer collection's table stays valid.
void CollectFromRootCallback(GenericSlowGarbageCollector&)
{
    // s_CollectionRunning is already set at this point, so the call logs and returns before it
    // builds a table.
    UnloadUnusedAssets(false);
}

TEST_F(UnloadUnusedAssetsTest, NestedCollectionIsRefused)
{
    TestMaterial* unused = New<TestMaterial>();
    const InstanceID unusedID = unused->GetInstanceID();
    GarbageCollectorRootCallbackArray& roots = GlobalCallbacks::Get().collectUnloadRoots;
    ASSERT_TRUE(roots.Register(&CollectFromRootCallback));
    LogCapture log;
    UnloadUnusedAssets(false);
    roots.Unregister(&CollectFromRootCallback);
    // Logged once because each collection invokes the callbacks a single time, and the refused
    // call returns before invoking them again. The outer pass then carries on and frees the
    // material.
    EXPECT_EQ(log.Count(LogType_Error, "UnloadUnusedAssets can't be called while unloading unused assets."), 1u);
    EXPECT_FALSE(Alive(unusedID));
}

// A script's collection (Resources.UnloadUnusedAssets) is finished by the
// next frame's integration step, whatever the loading thread's pace, so that
// a stepped run logs it on the same frame each time; the one a scene load
// queues after itself keeps the loading's pace.
TEST_F(UnloadUnusedAssetsTest, AScriptsCollectionIsFinishedByTheNextFramesIntegration)
{
    New<TestMaterial>();
    // Released without being integrated, so the material above is still there for the script's
    // collection.
    UnloadUnusedAssetsOperation* sceneLoads = NewSharedObject<UnloadUnusedAssetsOperation>(kMemSerialization, true);
    EXPECT_FALSE(sceneLoads->MustCompleteNextFrame());
    sceneLoads->Release();

    UnloadUnusedAssetsOperation* script = Resources_UnloadUnusedAssets();
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->MustCompleteNextFrame());
    // Makes sure that the line checked below was printed by the integration step and not before
    // it.
    s_Printed.clear();
    GetPreloadManager().IntegrateWithinBudget();
    EXPECT_TRUE(script->IsDone());
    ASSERT_FALSE(s_Printed.empty());
    EXPECT_EQ(s_Printed[0].format, "\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n");
    script->Release();
    DestroyPreloadManager(); // its loading thread ends with it
}
}
