// The runtime scene manager: scene records and their references, the active
// scene through integrations and unloads, DontDestroyOnLoad, merging, the
// releases of a single load and of shutdown, the per-scene managers and what
// the rest of the engine reads from scenes (the culling mask, unload roots).
#include "Runtime/BaseClasses/RuntimeSceneManager.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Has to stay identical to the text the manager logs, because DontDestroyOnLoadMovesRootsOnly
// counts messages by it.
const char* const kDontDestroyOnLoadWarning =
    "DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.";

// What the managed side and the engine-wide lists were told, in order.
std::vector<std::string> g_SceneManagerEvents;

// The recorders are free functions writing to a global list because SceneManagerScriptingCalls
// holds plain function pointers and passes no user data. Handle -4 loaded with mode 2 is recorded
// as "loaded -4 2".
void ManagedSceneLoaded(int32_t handle, int32_t mode)
{
    g_SceneManagerEvents.push_back("loaded " + std::to_string(handle) + " " + std::to_string(mode));
}
void ManagedSceneUnloaded(int32_t handle)
{
    g_SceneManagerEvents.push_back("unloaded " + std::to_string(handle));
}
void ManagedActiveSceneChanged(int32_t previous, int32_t next)
{
    // A previous handle of 0 means that no scene was active, so the first activation reads "active
    // 0 " followed by the new handle.
    g_SceneManagerEvents.push_back("active " + std::to_string(previous) + " " + std::to_string(next));
}
// Registered on the engine-wide scenesMerged list, not among the scripting calls. Writing into the
// same event list lets a test check how the merge is ordered against the managed announcements. It
// reads both handles, so both records must still exist when it runs.
void Merged(Scene* source, Scene* destination)
{
    g_SceneManagerEvents.push_back("merged " + std::to_string(source->GetHandle()) + " " +
                       std::to_string(destination->GetHandle()));
}

// Registered by one test for one stretch only. Left registered, it would add a "root" line for
// every awoken root and break the exact event lists compared elsewhere.
void RootAdded(GameObject* gameObject)
{
    g_SceneManagerEvents.push_back(std::string("root ") + gameObject->GetName());
}

// Null maps to 0, matching what the manager reports for "no scene". Where a call may release the
// record, the text has to be built before that call.
std::string Handle(const Scene* scene)
{
    return std::to_string(scene != nullptr ? scene->GetHandle() : 0);
}

// Looks the object up by ID, so it can be asked after the destruction, when a pointer could no
// longer be used. Tests therefore save IDs before they unload anything.
bool Alive(InstanceID id)
{
    return FindObjectInRegistry(id) != nullptr;
}

class RuntimeSceneManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        g_SceneManagerEvents.clear();
        const SceneManagerScriptingCalls calls = {&ManagedSceneLoaded, &ManagedSceneUnloaded,
                                                  &ManagedActiveSceneChanged};
        // The calls are copied, so the local struct may go out of scope when SetUp returns.
        SetSceneManagerScriptingCalls(&calls);
        GlobalCallbacks::Get().scenesMerged.Register(&Merged);
        // Every test uses the same manager instance, so a scene left over from an earlier test
        // would show up here. A fatal failure in SetUp keeps the test body from running, while
        // TearDown still runs.
        ASSERT_EQ(Manager().GetSceneCount(), 0u);
        ASSERT_EQ(Manager().GetActiveScene(), nullptr);
    }

    void TearDown() override
    {
        // Comes first: with kDisallowImmediateDestruction still set, the destructions below would
        // be refused and the objects would reach the next test.
        SetExecutionRestrictions(0);
        for (InstanceID id : m_Created)
        {
            // Many IDs no longer resolve here, because the test or an unload destroyed the object,
            // or because a parent earlier in the list took its children with it.
            if (Object* object = FindObjectInRegistry(id))
                Object::DestroyImmediateChecked(object);
        }
        RuntimeSceneManager& manager = Manager();
        // This scene is not in the scenes list and lives as long as the manager, so the loop below
        // never reaches its roots.
        manager.GetDontDestroyOnLoadScene()->DestroyRootGameObjects();
        // Has to precede the loop: a loading scene sits in both lists, and RemoveScene gives up
        // only the reference of the scenes list.
        manager.ReleaseLoadingScenes();
        while (manager.GetSceneCount() != 0)
        {
            Scene* scene = manager.GetSceneAt(0);
            // Calls UnloadScene without asking CanUnloadScene, which would refuse the last loaded
            // scene and leave the loop without an end. Unloading comes before removal because
            // RemoveScene may release the last reference to the record.
            manager.UnloadScene(scene);
            manager.RemoveScene(scene);
        }
        GlobalCallbacks::Get().scenesMerged.Unregister(&Merged);
        SetSceneManagerScriptingCalls(nullptr);
    }

    static RuntimeSceneManager& Manager() { return GetRuntimeSceneManager(); }

    // A scene taken through the load path: listed as loading, integrated
    // with loadMode. The lists hold the only references.
    Scene* LoadScene(const char* path, int32_t buildIndex, int32_t loadMode = 1)
    {
        Scene* scene = BeginLoad(path, buildIndex);
        // Drops the loading list's reference. The returned pointer then rests on the single
        // reference of the scenes list and is valid only until the scene is removed, unless the
        // test retains it.
        Manager().EndSceneIntegration(scene, loadMode);
        return scene;
    }
    // Integrating, with default per-scene managers (a scene file without
    // any).
    Scene* BeginLoad(const char* path, int32_t buildIndex)
    {
        Scene* scene = StartLoad(path, buildIndex);
        // An empty queue makes the scene create its default managers. This must happen before the
        // integration ends, since the scene may become active there and activation installs its
        // managers.
        IntegrationQueue noManagers;
        scene->CollectLevelGameManagers(noManagers);
        Manager().BeginSceneIntegration(scene);
        return scene;
    }
    // Listed as loading, not yet integrating.
    Scene* StartLoad(const char* path, int32_t buildIndex)
    {
        Scene* scene = Scene::Create(kMemSceneManager, path, "", GUID(), buildIndex);
        Manager().AddLoadingScene(scene);
        // Create hands out one reference and the two lists add one each, making 3; giving up the
        // creator's leaves 2. Released before AddLoadingScene, the count would reach zero and the
        // record would be gone.
        scene->Release();
        // In this state SetActiveScene and CanUnloadScene both refuse the scene.
        scene->SetLoadingState(Scene::kLoading);
        return scene;
    }

    // A new awoken game object with a transform, under parent when given
    // (else a root wherever awoken roots go).
    Transform* Node(const char* name, Transform* parent = nullptr)
    {
        // The null ends the list of component class names. The object awakes as a root and joins a
        // scene before any parent is set, so even a child is briefly a root; SetParent below then
        // takes it off the scene's root list.
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        // Recorded at once, so TearDown finds the object even when the test stops at a failed
        // assertion.
        m_Created.push_back(go.GetInstanceID());
        Transform* transform = go.QueryComponent<Transform>();
        if (parent != nullptr)
        {
            EXPECT_TRUE(transform->SetParent(parent));
        }
        return transform;
    }

    // Walks the scene's linked roots in list order. New roots go to the end, so comparing the
    // result also checks the order in which they joined.
    static std::vector<Transform*> Roots(const Scene* scene)
    {
        std::vector<Transform*> roots;
        for (Transform* t = scene->GetFirstRoot(); t != nullptr; t = Scene::GetNextRoot(t))
            roots.push_back(t);
        return roots;
    }

    // What TearDown must destroy if it still exists. IDs are kept instead of pointers because
    // unloads destroy many of these objects earlier.
    std::vector<InstanceID> m_Created;
};

TEST_F(RuntimeSceneManagerTest, SceneRecordsAndTheirReferences)
{
    Scene* scene = Scene::Create(kMemSceneManager, "Assets/Levels/Intro.level.dorod", "sharedassets3.assets", GUID(),
                                 3);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetReferenceCount(), 1);
    // Handles are negative and even. That leaves 0 free to mean "no scene" and makes a positive
    // number such as 12345 a handle that no scene can have.
    EXPECT_LT(scene->GetHandle(), 0);
    EXPECT_EQ(scene->GetHandle() % 2, 0);
    EXPECT_STREQ(scene->GetPath().c_str(), "Assets/Levels/Intro.level.dorod");
    // Only the last extension is cut, so "Intro.level.dorod" keeps its inner dot and becomes
    // "Intro.level".
    EXPECT_STREQ(scene->GetName().c_str(), "Intro.level");
    EXPECT_STREQ(scene->GetSharedAssetsPath().c_str(), "sharedassets3.assets");
    EXPECT_EQ(scene->GetBuildIndex(), 3);
    EXPECT_EQ(scene->GetLoadingState(), Scene::kNotLoaded);
    // A new record has just the top bit set. The cast matters: shifting a plain int by 63 would be
    // undefined.
    EXPECT_EQ(scene->GetCullingMask(), uint64_t(1) << 63);
    for (int index = 24; index < 28; ++index)
        EXPECT_EQ(scene->GetLevelGameManagerID(index), kInstanceIDNone);

    // The two lists take a reference each; the record outlives its place in
    // the list while someone (a load operation) still holds it.
    Manager().AddLoadingScene(scene);
    EXPECT_EQ(scene->GetReferenceCount(), 3);
    // Listing the scene again must not take more references. ReleaseLoadingScenes gives back one
    // per list, so 3 falls to 1, and an extra reference would never be returned.
    Manager().AddLoadingScene(scene);
    EXPECT_EQ(scene->GetReferenceCount(), 3);
    Manager().ReleaseLoadingScenes();
    EXPECT_EQ(Manager().GetSceneCount(), 0u);
    EXPECT_EQ(Manager().GetLoadingSceneCount(), 0u);
    EXPECT_EQ(scene->GetReferenceCount(), 1);
    // A failed removal releases nothing. Otherwise the test's own reference, the last one, would
    // be lost before the Release below.
    EXPECT_FALSE(Manager().RemoveScene(scene));
    scene->Release();

    // Both slash directions separate folders, and only a dot in the last part starts an extension:
    // "dir.v2/plain" stays "plain". A leading dot counts as one too, so ".hidden" yields an empty
    // name.
    for (const auto& [path, name] : std::vector<std::pair<const char*, const char*>>{
             {"level0", "level0"}, {"Assets/Scenes/Level.dorod", "Level"}, {"Assets\\Scenes\\Boot.dorod", "Boot"},
             {"dir.v2/plain", "plain"}, {"", ""}, {".hidden", ""}})
        EXPECT_STREQ(SceneNameFromPath(path, kMemTempAlloc).c_str(), name) << path;
}

TEST_F(RuntimeSceneManagerTest, EmptyScenesTheActiveSceneAndLookups)
{
    Scene* first = Manager().CreateEmptyScene();
    EXPECT_TRUE(first->IsLoaded());
    EXPECT_EQ(first->GetBuildIndex(), -1);
    EXPECT_TRUE(first->GetPath().empty());
    // CreateEmptyScene lists the scene as loaded but neither activates nor announces it;
    // activation is a separate step.
    EXPECT_EQ(Manager().GetActiveScene(), nullptr);
    EXPECT_TRUE(g_SceneManagerEvents.empty());

    Manager().CreateAndActivateEmptyScene();
    Scene* second = Manager().GetSceneAt(1);
    EXPECT_EQ(Manager().GetActiveScene(), second);
    EXPECT_EQ(g_SceneManagerEvents, std::vector<std::string>{"active 0 " + Handle(second)});
    // The active scene's managers are the table's.
    LevelGameManager* render = second->GetLevelGameManager(kRenderSettings);
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(GetGameManager(kRenderSettings), render);

    g_SceneManagerEvents.clear();
    // The three refusals are covered in turn: already active, null and not loaded. None of them
    // may announce anything, since listeners would otherwise hear of a change that did not happen.
    EXPECT_FALSE(Manager().SetActiveScene(second));
    EXPECT_FALSE(Manager().SetActiveScene(nullptr));
    Scene* notLoaded = StartLoad("Assets/Later.dorod", 2);
    EXPECT_FALSE(Manager().SetActiveScene(notLoaded));
    EXPECT_TRUE(g_SceneManagerEvents.empty());
    EXPECT_TRUE(Manager().SetActiveScene(first));
    EXPECT_EQ(g_SceneManagerEvents, std::vector<std::string>{"active " + Handle(second) + " " + Handle(first)});
    EXPECT_EQ(GetGameManager(kRenderSettings), first->GetLevelGameManager(kRenderSettings));

    Scene* dontDestroy = Manager().GetDontDestroyOnLoadScene();
    EXPECT_STREQ(dontDestroy->GetPath().c_str(), "DontDestroyOnLoad");
    EXPECT_TRUE(dontDestroy->IsLoaded());
    EXPECT_EQ(Manager().GetSceneByHandle(second->GetHandle()), second);
    EXPECT_EQ(Manager().GetSceneByHandle(dontDestroy->GetHandle()), dontDestroy);
    EXPECT_EQ(Manager().GetSceneByHandle(0), nullptr);
    EXPECT_EQ(Manager().GetSceneByHandle(12345), nullptr);

    // GetLoadedScenes leaves out only scenes in the "not loaded" state, so a scene still loading
    // would be appended as well. The record stays in both lists, and TearDown releases it.
    notLoaded->SetLoadingState(Scene::kNotLoaded);
    dynamic_array<Scene*> loaded(kMemTempAlloc);
    Manager().GetLoadedScenes(loaded);
    EXPECT_EQ(std::vector<Scene*>(loaded.begin(), loaded.end()), (std::vector<Scene*>{first, second}));
}

TEST_F(RuntimeSceneManagerTest, IntegrationDecidesWhereRootsGoAndWhichSceneIsActive)
{
    // No active scene: the scene being integrated stands in for it, and new
    // roots join it.
    Scene* first = BeginLoad("Assets/First.dorod", 0);
    // Nothing is active yet, so GetActiveScene falls back to the top of the integration stack.
    EXPECT_EQ(Manager().GetActiveScene(), first);
    Transform* a = Node("a");
    EXPECT_EQ(a->GetScene(), first);
    Manager().EndSceneIntegration(first, 2);
    EXPECT_TRUE(first->IsLoaded());
    EXPECT_EQ(Manager().GetLoadingSceneCount(), 0u);
    // Of the two list references only that of the scenes list remains, as the scene has left the
    // loading scenes.
    EXPECT_EQ(first->GetReferenceCount(), 1);
    // The activation is announced before the load, so a managed listener for the loaded event
    // already finds the scene active.
    EXPECT_EQ(g_SceneManagerEvents, (std::vector<std::string>{"active 0 " + Handle(first), "loaded " + Handle(first) + " 2"}));

    // An additive load: its roots join it although another scene is active,
    // and the first scene stays active afterwards.
    g_SceneManagerEvents.clear();
    // Registered after "a" was created and removed before "c" is, so only the root of the additive
    // load is recorded.
    GlobalCallbacks::Get().rootAddedToScene.Register(&RootAdded);
    Scene* second = BeginLoad("Assets/Second.dorod", 1);
    EXPECT_EQ(Manager().GetActiveScene(), first);
    Transform* b = Node("b");
    // GetSceneForAwokenRoot asks for the integrating scene before the active one, the reverse of
    // GetActiveScene. Without that order, the objects of an additive load would land in the active
    // scene.
    EXPECT_EQ(b->GetScene(), second);
    Manager().EndSceneIntegration(second, 1);
    GlobalCallbacks::Get().rootAddedToScene.Unregister(&RootAdded);
    EXPECT_EQ(Manager().GetActiveScene(), first);
    EXPECT_EQ(g_SceneManagerEvents, (std::vector<std::string>{"root b", "loaded " + Handle(second) + " 1"}));

    // Outside integrations roots join the active scene, also when they leave
    // a parent that is in no scene.
    Transform* c = Node("c");
    EXPECT_EQ(c->GetScene(), first);
    // With c in no scene, the child below has no scene to keep when it leaves its parent and must
    // be given one. TearDown still finds c by its ID.
    Scene::RemoveRootTransform(c);
    Transform* child = Node("child", c);
    EXPECT_TRUE(child->SetParent(nullptr));
    EXPECT_EQ(child->GetScene(), first);
}

TEST_F(RuntimeSceneManagerTest, DontDestroyOnLoadMovesRootsOnly)
{
    Scene* scene = LoadScene("Assets/Main.dorod", 0);
    Transform* root = Node("root");
    Transform* child = Node("child", root);
    Transform* other = Node("other");
    ASSERT_EQ(root->GetScene(), scene);

    struct Case
    {
        const char* name;
        Object* object;
        bool moved;
        bool warned;
    };
    // A per-scene manager is an Object but neither a game object nor a component, which makes it
    // the case that is refused silently.
    Object* notInAScene = scene->GetLevelGameManager(kRenderSettings);
    const Case cases[] = {
        {"child game object", child->GetGameObjectPtr(), false, true},
        {"component of a child", child, false, true},
        {"neither game object nor component", notInAScene, false, false},
        {"null", nullptr, false, false},
        {"component of a root", root, true, false},
        {"root game object", other->GetGameObjectPtr(), true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case starts the counts at zero. The total is checked beside the
        // warning, so an additional message of another kind fails too.
        LogCapture capture;
        EXPECT_EQ(Manager().DontDestroyOnLoad(c.object), c.moved);
        EXPECT_EQ(capture.Count(LogType_Warning, kDontDestroyOnLoadWarning), c.warned ? 1u : 0u);
        EXPECT_EQ(capture.Count(), c.warned ? 1u : 0u);
    }
    Scene* dontDestroy = Manager().GetDontDestroyOnLoadScene();
    EXPECT_EQ(Roots(dontDestroy), (std::vector<Transform*>{root, other}));
    EXPECT_EQ(root->GetScene(), dontDestroy);
    EXPECT_EQ(child->GetParent(), root);
    // Only the root was moved; the child follows because it stays attached to it, and nothing is
    // left behind in the source scene.
    EXPECT_EQ(scene->GetRootCount(), 0u);

    // The kept set: each root's game object and what it owns, down the
    // hierarchy.
    std::set<InstanceID> kept = {12345};
    // The set starts with 12345, which is missing from the expected result, so the comparison also
    // proves that the call empties it first. Three nodes give six IDs, a game object and a
    // transform each, and the child is reached through its root.
    Manager().CollectDontDestroyOnLoadObjects(kept);
    const std::set<InstanceID> expected = {root->GetGameObjectPtr()->GetInstanceID(), root->GetInstanceID(),
                                           child->GetGameObjectPtr()->GetInstanceID(), child->GetInstanceID(),
                                           other->GetGameObjectPtr()->GetInstanceID(), other->GetInstanceID()};
    EXPECT_EQ(kept, expected);
}

TEST_F(RuntimeSceneManagerTest, TheLastLoadedSceneCannotBeUnloaded)
{
    const std::string warning = "Unloading the last loaded scene Assets/Only.dorod(build index: 4), is not "
                                "supported. Please use SceneManager.LoadScene()/EditorSceneManager.OpenScene() "
                                "to switch to another scene.";
    Scene* only = LoadScene("Assets/Only.dorod", 4);
    Scene* loading = StartLoad("Assets/Loading.dorod", 5);
    Scene* unlisted = Scene::Create(kMemSceneManager, "Assets/Unlisted.dorod", "", GUID(), 6);
    {
        LogCapture capture;
        // The second listed scene is still loading and does not count as loaded, so this one is
        // the last loaded scene and is refused with the warning.
        EXPECT_FALSE(Manager().CanUnloadScene(only));
        EXPECT_EQ(capture.Count(LogType_Warning, warning), 1u);
        EXPECT_FALSE(Manager().CanUnloadScene(loading));
        // One record is taken through the remaining states: unloading is refused, not loaded is
        // accepted.
        loading->SetLoadingState(Scene::kUnloading);
        EXPECT_FALSE(Manager().CanUnloadScene(loading));
        loading->SetLoadingState(Scene::kNotLoaded);
        EXPECT_TRUE(Manager().CanUnloadScene(loading));
        // The list is checked before the state: this record is "not loaded", which would be
        // accepted if it were listed.
        EXPECT_FALSE(Manager().CanUnloadScene(unlisted));
        EXPECT_FALSE(Manager().CanUnloadScene(nullptr));
        // Only the last-loaded-scene refusal logs; the others are silent.
        EXPECT_EQ(capture.Count(), 1u);
    }
    unlisted->Release();
    Scene* second = LoadScene("Assets/Second.dorod", 7);
    EXPECT_TRUE(Manager().CanUnloadScene(only));
    EXPECT_TRUE(Manager().CanUnloadScene(second));
}

TEST_F(RuntimeSceneManagerTest, UnloadingTheActiveScene)
{
    Scene* first = LoadScene("Assets/First.dorod", 0);
    Transform* root = Node("root");
    // IDs are taken now because the unload destroys these objects and leaves root dangling.
    const InstanceID rootID = root->GetGameObjectPtr()->GetInstanceID();
    const InstanceID childID = Node("child", root)->GetGameObjectPtr()->GetInstanceID();
    const InstanceID renderID = first->GetLevelGameManagerID(kRenderSettings);
    ASSERT_TRUE(Alive(renderID));
    Scene* second = LoadScene("Assets/Second.dorod", 1);

    // Another loaded scene takes over.
    g_SceneManagerEvents.clear();
    Manager().UnloadScene(first);
    EXPECT_EQ(Manager().GetActiveScene(), second);
    // The active scene is handed over before the unload is announced, so a listener for the unload
    // already sees the successor as active.
    EXPECT_EQ(g_SceneManagerEvents, (std::vector<std::string>{"active " + Handle(first) + " " + Handle(second),
                                                  "unloaded " + Handle(first)}));
    EXPECT_FALSE(Alive(rootID));
    EXPECT_FALSE(Alive(childID));
    EXPECT_FALSE(Alive(renderID));
    // UnloadScene leaves the record listed and referenced, so it can still be read here;
    // RemoveScene is what gives up the reference.
    EXPECT_EQ(first->GetLevelGameManagerID(kRenderSettings), kInstanceIDNone);
    EXPECT_EQ(first->GetRootCount(), 0u);
    EXPECT_EQ(first->GetLoadingState(), Scene::kNotLoaded);
    EXPECT_TRUE(Manager().RemoveScene(first));
    EXPECT_FALSE(Manager().RemoveScene(first));

    // Unloading the last loaded, active scene leaves no scene active rather
    // than a pointer to a record that is about to be released.
    g_SceneManagerEvents.clear();
    Manager().UnloadScene(second);
    EXPECT_EQ(Manager().GetActiveScene(), nullptr);
    // UnloadScene does not apply the last-scene rule of CanUnloadScene. Falling back to no active
    // scene is not announced either, so there is no "active" line.
    EXPECT_EQ(g_SceneManagerEvents, std::vector<std::string>{"unloaded " + Handle(second)});
    EXPECT_TRUE(Manager().RemoveScene(second));
    EXPECT_EQ(Manager().GetActiveScene(), nullptr);
    Transform* later = Node("later");
    EXPECT_EQ(later->GetScene(), nullptr);
}

TEST_F(RuntimeSceneManagerTest, DestroyingRootsEndsWhenADestructionIsRefused)
{
    Scene* scene = LoadScene("Assets/Main.dorod", 0);
    Transform* a = Node("a");
    Transform* b = Node("b");
    Node("b child", b);

    // Every immediate destruction is refused: each root is tried once and
    // stays listed.
    SetExecutionRestrictions(kDisallowImmediateDestruction);
    {
        LogCapture capture;
        scene->DestroyRootGameObjects();
        // One message for each of the roots a and b. The child is not a root and is not tried by
        // itself. A loop that kept retrying the first root until the list was empty would never
        // end.
        EXPECT_EQ(capture.Count(), 2u);
    }
    SetExecutionRestrictions(0);
    EXPECT_EQ(Roots(scene), (std::vector<Transform*>{a, b}));

    // A root without a game object is only unlinked.
    Transform* loose = static_cast<Transform*>(Object::Produce(TypeOf<Transform>(), TypeOf<Transform>(),
                                                               kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    scene->AddRootTransform(loose);
    const InstanceID aID = a->GetGameObjectPtr()->GetInstanceID();
    const InstanceID bID = b->GetGameObjectPtr()->GetInstanceID();
    // With the restriction lifted, all three roots leave the list: a and b are destroyed, while
    // the bare transform survives with no scene.
    scene->DestroyRootGameObjects();
    EXPECT_EQ(scene->GetRootCount(), 0u);
    EXPECT_FALSE(Alive(aID));
    EXPECT_FALSE(Alive(bID));
    EXPECT_TRUE(Alive(loose->GetInstanceID()));
    EXPECT_EQ(loose->GetScene(), nullptr);
    // This transform was never added to m_Created, and no scene holds it any more, so the test has
    // to destroy it itself.
    DestroySingleObject(loose);
}

TEST_F(RuntimeSceneManagerTest, MergingMovesRootsAndUnloadsTheSource)
{
    Scene* destination = LoadScene("Assets/Destination.dorod", 0);
    Transform* d = Node("d");
    Scene* source = BeginLoad("Assets/Source.dorod", 1);
    Transform* s1 = Node("s1");
    Transform* s2 = Node("s2");
    Manager().EndSceneIntegration(source, 1);
    // Saved before the merge, which releases the source's record.
    const int32_t sourceHandle = source->GetHandle();
    const InstanceID sourceRenderID = source->GetLevelGameManagerID(kRenderSettings);
    ASSERT_TRUE(Alive(sourceRenderID));

    g_SceneManagerEvents.clear();
    Manager().MergeScenes(source, destination);
    EXPECT_EQ(Roots(destination), (std::vector<Transform*>{d, s1, s2}));
    EXPECT_EQ(s2->GetScene(), destination);
    // The merge is announced while the source still exists, then its unload. The destination was
    // active throughout, so no "active" line appears.
    EXPECT_EQ(g_SceneManagerEvents, (std::vector<std::string>{"merged " + std::to_string(sourceHandle) + " " +
                                                      Handle(destination),
                                                  "unloaded " + std::to_string(sourceHandle)}));
    EXPECT_EQ(Manager().GetSceneByHandle(sourceHandle), nullptr);
    // The source's own managers are destroyed with it, while the moved roots live on because they
    // had left its root list before the unload.
    EXPECT_FALSE(Alive(sourceRenderID));
    EXPECT_TRUE(Alive(s1->GetInstanceID()));

    // Into the DontDestroyOnLoad scene from the only loaded scene: the roots
    // move, the scene stays (with the warning).
    Scene* dontDestroy = Manager().GetDontDestroyOnLoadScene();
    LogCapture capture;
    // The DontDestroyOnLoad scene is not in the list and so does not count as another loaded
    // scene. The destination is therefore the last one, and CanUnloadScene refuses it after its
    // roots have moved.
    Manager().MergeScenes(destination, dontDestroy);
    EXPECT_EQ(Roots(dontDestroy), (std::vector<Transform*>{d, s1, s2}));
    EXPECT_EQ(destination->GetRootCount(), 0u);
    EXPECT_EQ(Manager().GetSceneByHandle(destination->GetHandle()), destination);
    EXPECT_TRUE(capture.Contains(LogType_Warning, "Unloading the last loaded scene Assets/Destination.dorod"));

    capture.Clear();
    Manager().MergeScenes(destination, destination);
    Manager().MergeScenes(nullptr, destination);
    EXPECT_EQ(capture.Count(LogType_Error, "MergeScenes needs two different scenes."), 2u);
}

TEST_F(RuntimeSceneManagerTest, ReleasingTheLoadedScenesKeepsTheLoadingOnes)
{
    Scene* first = LoadScene("Assets/First.dorod", 0);
    Transform* kept = Node("kept");
    Scene* second = LoadScene("Assets/Second.dorod", 1);
    Scene* loading = StartLoad("Assets/Loading.dorod", 2);
    const InstanceID firstRender = first->GetLevelGameManagerID(kRenderSettings);
    const InstanceID secondRender = second->GetLevelGameManagerID(kRenderSettings);
    ASSERT_TRUE(Alive(firstRender));
    ASSERT_TRUE(Alive(secondRender));
    const int32_t firstHandle = first->GetHandle();
    const int32_t secondHandle = second->GetHandle();

    g_SceneManagerEvents.clear();
    Manager().ReleaseLoadedScenes();
    // The active scene goes away here too, yet only the unloads are announced, in list order.
    EXPECT_EQ(g_SceneManagerEvents, (std::vector<std::string>{"unloaded " + std::to_string(firstHandle),
                                                  "unloaded " + std::to_string(secondHandle)}));
    EXPECT_EQ(Manager().GetActiveScene(), nullptr);
    ASSERT_EQ(Manager().GetSceneCount(), 1u);
    EXPECT_EQ(Manager().GetSceneAt(0), loading);
    EXPECT_FALSE(Alive(firstRender));
    EXPECT_FALSE(Alive(secondRender));
    // Roots are unlinked, not destroyed, since this teardown expects the scenes' objects to be
    // gone already. An object that outlives it is left without a scene, and TearDown destroys it
    // by ID.
    EXPECT_EQ(kept->GetScene(), nullptr);
    EXPECT_FALSE(kept->IsSceneRoot());

    // Shutdown: what is still loading is unloaded and removed.
    Transform* late = Node("late");
    // No scene is active or integrating at this point, so the new root joined none and is added by
    // hand.
    loading->AddRootTransform(late);
    const InstanceID lateID = late->GetGameObjectPtr()->GetInstanceID();
    const std::string loadingHandle = Handle(loading);
    g_SceneManagerEvents.clear();
    Manager().ReleaseLoadingScenes();
    EXPECT_FALSE(Alive(lateID));
    // A scene that never finished loading goes through the same unload as a loaded one: its roots
    // are destroyed and the managed side is told.
    EXPECT_EQ(g_SceneManagerEvents, std::vector<std::string>{"unloaded " + loadingHandle});
    EXPECT_EQ(Manager().GetSceneCount(), 0u);
    EXPECT_EQ(Manager().GetLoadingSceneCount(), 0u);
}

TEST_F(RuntimeSceneManagerTest, QuittingUnloadsEveryScene)
{
    Scene* first = LoadScene("Assets/First.dorod", 0);
    const InstanceID firstRoot = Node("first root")->GetGameObjectPtr()->GetInstanceID();
    Scene* second = LoadScene("Assets/Second.dorod", 1);
    Transform* secondRoot = Node("second root");
    // The first scene is active, so the new root joined that one; it has to be moved by hand to
    // give the second scene something to destroy.
    Scene::RemoveRootTransform(secondRoot);
    second->AddRootTransform(secondRoot);
    const InstanceID secondRootID = secondRoot->GetGameObjectPtr()->GetInstanceID();
    Scene* loading = StartLoad("Assets/Loading.dorod", 2);
    // Built in advance, because the records are released by the time the events are compared. The
    // loading scene goes first; unloading the first scene then passes activity to the second,
    // whose own unload leaves none active and adds no "active" line.
    const std::vector<std::string> expected = {"unloaded " + Handle(loading),
                                               "active " + Handle(first) + " " + Handle(second),
                                               "unloaded " + Handle(first), "unloaded " + Handle(second)};
    Transform* kept = Node("kept");
    ASSERT_TRUE(Manager().DontDestroyOnLoad(kept));

    g_SceneManagerEvents.clear();
    Manager().UnloadAllScenes();
    EXPECT_EQ(g_SceneManagerEvents, expected);
    EXPECT_EQ(Manager().GetSceneCount(), 0u);
    EXPECT_EQ(Manager().GetLoadingSceneCount(), 0u);
    EXPECT_EQ(Manager().GetActiveScene(), nullptr);
    EXPECT_FALSE(Alive(firstRoot));
    EXPECT_FALSE(Alive(secondRootID));
    // The DontDestroyOnLoad scene is not listed, so quitting leaves it and its roots in place.
    EXPECT_EQ(kept->GetScene(), Manager().GetDontDestroyOnLoadScene());
}

TEST_F(RuntimeSceneManagerTest, PerSceneManagersFromTheLoadedObjects)
{
    const ManagerContext& table = GetGameManagerTable();
    const TypeRecord* renderType = table.m_ManagerClasses[kRenderSettings];
    const TypeRecord* lightmapType = table.m_ManagerClasses[kLightmapSettings];
    ASSERT_NE(renderType, nullptr);
    ASSERT_NE(lightmapType, nullptr);
    // Makes an object of the given class without a scene file and records it for TearDown, since a
    // rejected duplicate belongs to no scene.
    auto produce = [&](const TypeRecord* type) {
        Object* object = Object::Produce(type, type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        m_Created.push_back(object->GetInstanceID());
        return object;
    };

    // A scene file with two lightmap settings and no render settings.
    Object* lightmap = produce(lightmapType);
    Object* secondLightmap = produce(lightmapType);
    IntegrationQueue queue;
    queue.Add(lightmap);
    queue.Add(secondLightmap);
    // A game object among the loaded objects must be passed over without a message; the capture's
    // total of 1 below checks that.
    queue.Add(produce(TypeOf<GameObject>()));

    Scene* scene = StartLoad("Assets/Lit.dorod", 0);
    LogCapture capture;
    scene->CollectLevelGameManagers(queue);
    EXPECT_EQ(capture.Count(LogType_Error, "Multiple managers are loaded of type: LightmapSettings"), 1u);
    EXPECT_EQ(capture.Count(), 1u);
    // Of two managers of one type the first in the queue wins; the second only causes the error.
    EXPECT_EQ(scene->GetLevelGameManager(kLightmapSettings), lightmap);
    LevelGameManager* render = scene->GetLevelGameManager(kRenderSettings);
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->GetType(), renderType);
    EXPECT_STREQ(render->GetName(), "RenderSettings");
    // Each per-scene slot is filled exactly when the table knows a class for it, so a slot without
    // a class stays at kInstanceIDNone.
    for (int index = kOcclusionCullingSettings; index <= kNavMeshSettings; ++index)
        EXPECT_EQ(scene->GetLevelGameManagerID(index) != kInstanceIDNone, table.m_ManagerClasses[index] != nullptr)
            << index;

    capture.Clear();
    // Neither index is a per-scene one. Each request answers null and logs one message, hence the
    // total of 2.
    EXPECT_EQ(scene->GetLevelGameManager(kBuildSettingsManager), nullptr);
    EXPECT_EQ(scene->GetLevelGameManager(28), nullptr);
    EXPECT_EQ(capture.Count(), 2u);

    // The managers of a listed scene survive the unused-asset collection
    // although nothing refers to them and the scene is not active; off the
    // list they are free to go.
    Manager().BeginSceneIntegration(scene);
    Manager().EndSceneIntegration(scene, 1);
    Scene* other = LoadScene("Assets/Other.dorod", 1);
    ASSERT_EQ(Manager().GetActiveScene(), scene);
    // The other scene is made active so that its managers, not this scene's, are in the global
    // table. Only the scene's place in the list can then keep these alive.
    ASSERT_TRUE(Manager().SetActiveScene(other));
    const InstanceID renderID = render->GetInstanceID();
    UnloadUnusedAssets(false);
    EXPECT_TRUE(Alive(renderID));
    EXPECT_TRUE(Alive(lightmap->GetInstanceID()));
    // Keeps the record alive past RemoveScene, which gives up the list's reference. Its managers
    // are then collected because the scene is no longer listed, although the record still exists.
    scene->Retain();
    ASSERT_TRUE(Manager().RemoveScene(scene));
    UnloadUnusedAssets(false);
    EXPECT_FALSE(Alive(renderID));
    scene->Release();
}

TEST_F(RuntimeSceneManagerTest, CullingMaskComesFromTheScene)
{
    // Created before any scene exists, so it joins none. With no active scene to ask either, its
    // mask has all bits set.
    Transform* outside = Node("outside");
    EXPECT_EQ(outside->GetScene(), nullptr);
    EXPECT_EQ(outside->GetGameObjectPtr()->GetCullSceneMask(), ~uint64_t(0));

    Scene* active = LoadScene("Assets/Active.dorod", 0);
    Scene* other = LoadScene("Assets/Other.dorod", 1);
    // The two masks share no bit (0x5 is bits 0 and 2, 0x30 is bits 4 and 5), so an answer taken
    // from the wrong scene cannot pass.
    active->SetCullingMask(0x5);
    other->SetCullingMask(0x30);
    Transform* root = Node("root");
    Scene::RemoveRootTransform(root);
    other->AddRootTransform(root);
    Transform* child = Node("child", root);
    EXPECT_EQ(root->GetGameObjectPtr()->GetCullSceneMask(), 0x30u);
    // The child is not on the scene's root list; its mask follows from the scene of its root.
    EXPECT_EQ(child->GetGameObjectPtr()->GetCullSceneMask(), 0x30u);
    // Outside any scene: the active scene's.
    EXPECT_EQ(outside->GetGameObjectPtr()->GetCullSceneMask(), 0x5u);
    // Created without a transform, so it cannot be a root of any scene and gets the active scene's
    // mask.
    GameObject& bare = CreateGameObject("bare", nullptr);
    m_Created.push_back(bare.GetInstanceID());
    EXPECT_EQ(bare.GetCullSceneMask(), 0x5u);
}
} // namespace
