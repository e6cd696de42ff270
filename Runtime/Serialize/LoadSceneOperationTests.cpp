#include "Runtime/Serialize/LoadSceneOperation.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PlayerMessages.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/BaseClasses/SceneUnloading.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/Testing/SceneFileFixtures.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <map>
#include <thread>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

using namespace serializedfiletesting;

namespace
{
// ---- Console capture (the loading thread prints too) ---------------------

std::mutex s_ConsoleMutex;
std::vector<std::string> s_Console;

bool CaptureConsole(int32_t, const char* format, va_list args)
{
    char text[1024];
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(text, sizeof(text), format, copy);
    va_end(copy);
    std::lock_guard<std::mutex> lock(s_ConsoleMutex);
    s_Console.push_back(text);
    return false;
}

size_t ConsoleLinesContaining(const std::string& text)
{
    std::lock_guard<std::mutex> lock(s_ConsoleMutex);
    size_t count = 0;
    for (const std::string& line : s_Console)
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

size_t ConsoleLinesStartingWith(const std::string& prefix)
{
    std::lock_guard<std::mutex> lock(s_ConsoleMutex);
    size_t count = 0;
    for (const std::string& line : s_Console)
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

// ---- Event recording -------------------------------------------------------

std::vector<std::string> s_Events;
Scene* s_ExpectedScene = nullptr;
std::vector<InstanceID> s_SharedAssetIDs;
bool s_SharedAssetsLiveBeforeAwake = false;
size_t s_QueuedAtBeforeAwake = 0;
size_t s_RootsAtBeforeAwake = 0;

void OnBeforeAwake(Scene* scene, IntegrationQueue& queue, int32_t mode)
{
    s_Events.push_back("before awake " + std::to_string(mode));
    s_QueuedAtBeforeAwake = queue.Size();
    s_RootsAtBeforeAwake = scene != nullptr ? scene->GetRootCount() : 0;
    s_SharedAssetsLiveBeforeAwake = true;
    for (InstanceID id : s_SharedAssetIDs)
    {
        Object* asset = FindObjectInRegistry(id);
        s_SharedAssetsLiveBeforeAwake &= asset != nullptr && asset->IsPersistent();
    }
}
void OnAfterAwake(Scene*, IntegrationQueue&, int32_t mode)
{
    s_Events.push_back("after awake " + std::to_string(mode));
}
void OnRootAdded(GameObject* gameObject)
{
    if (gameObject != nullptr)
        s_Events.push_back(std::string("root ") + gameObject->GetName());
}
void OnDidUnloadSceneObjects() { s_Events.push_back("teardown"); }
// "OnLevelWasLoaded" as a MeshFilter receives it: the build index.
std::vector<int32_t> s_LevelWasLoaded;
void OnLevelWasLoadedReceived(Object*, int, MessageData* data)
{
    if (s_LevelWasLoaded.empty())
        s_Events.push_back("level was loaded");
    s_LevelWasLoaded.push_back(data->GetData<int32_t>());
}
void OnAfterReplaced() { s_Events.push_back("replaced"); }
void OnAfterSingleLoaded() { s_Events.push_back("single loaded"); }
void OnActiveSceneChanged(Scene*, Scene* now)
{
    s_Events.push_back(now == s_ExpectedScene ? "active new" : "active other");
}
void OnSceneLoaded(int32_t handle, int32_t mode)
{
    const bool expected = s_ExpectedScene != nullptr && handle == s_ExpectedScene->GetHandle();
    s_Events.push_back(std::string(expected ? "loaded " : "loaded other ") + std::to_string(mode));
}

// ---- Build settings --------------------------------------------------------

// The build settings' streamed layout, written by hand.
std::vector<uint8_t> BuildSettingsBytes(const std::vector<std::string>& scenes)
{
    PayloadBuilder b;
    auto strings = [&b](const std::vector<std::string>& texts) {
        b.Int32(static_cast<int32_t>(texts.size()));
        for (const std::string& text : texts)
            b.String(text);
    };
    strings(scenes);
    strings({});
    strings({});
    strings({});
    for (int i = 0; i < 4; ++i)
        b.Int32(0); // buildGUID
    for (int i = 0; i < 7; ++i)
        b.Bool(false);
    b.Align();
    b.String("2017.2.3f1");
    b.Int32(0); // class hashes
    b.Int32(0); // script hashes
    b.Int32(0); // graphics APIs
    return b.bytes;
}

const std::vector<std::string> kBuildScenes = {"Assets/Scenes/Main.dorod", "Assets/Scenes/Extra.dorod",
                                               "Assets/Scenes/Missing.dorod", "Assets/Scenes/Corrupt.dorod",
                                               "Assets/Scenes/Truncated.dorod"};

const int kMainObjects = 300;
const int kExtraObjects = 40;

class LoadSceneOperationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        s_Previous = GetPersistentManagerPtr();
        CreatePersistentManager();
        s_Folder = testing::TempDir() + "sceneload_" + std::to_string(getpid());
        ASSERT_EQ(system(("mkdir -p '" + s_Folder + "'").c_str()), 0);

        SceneFileLayout main;
        main.gameObjects = kMainObjects;
        main.namePrefix = "Main ";
        SceneFileLayout extra;
        extra.gameObjects = kExtraObjects;
        extra.roots = 4;
        extra.namePrefix = "Extra ";
        extra.globalManagerObject = false;
        Serve("level0", SceneFileDescription(main));
        Serve("sharedassets0.assets", SharedAssetsDescription(SharedAssetsLayout()));
        Serve("level1", SceneFileDescription(extra));
        SharedAssetsLayout noPreload;
        noPreload.preloadData = false;
        Serve("sharedassets1.assets", SharedAssetsDescription(noPreload));
        // level2 is missing; level3 is not a serialized file; level4 is cut
        // inside its metadata.
        GetPersistentManager()->SetPathRemap(core::string("level2"), core::string((s_Folder + "/level2").c_str()));
        WriteBytesToFile(s_Folder + "/level3", std::vector<uint8_t>(64, 0xab));
        GetPersistentManager()->SetPathRemap(core::string("level3"), core::string((s_Folder + "/level3").c_str()));
        SerializedFileDescription truncated = SceneFileDescription(extra);
        truncated.faults.truncateTo = 40;
        Serve("level4", truncated);

        s_BuildSettings = static_cast<BuildSettings*>(Object::Produce(
            TypeOf<BuildSettings>(), TypeOf<BuildSettings>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        const std::vector<uint8_t> bytes = BuildSettingsBytes(kBuildScenes);
        ReadStreamed(*s_BuildSettings, bytes);
        s_BuildSettings->AwakeAfterLoad(0);
        SetGameManager(kBuildSettingsManager, s_BuildSettings);
    }

    static void TearDownTestSuite()
    {
        SetGameManager(kBuildSettingsManager, nullptr);
        DestroySingleObject(s_BuildSettings);
        DestroyPreloadManager();
        CleanupPersistentManager();
        SetPersistentManager(s_Previous);
        system(("rm -rf '" + s_Folder + "'").c_str());
    }

    static void Serve(const char* name, const SerializedFileDescription& d)
    {
        const std::string path = s_Folder + "/" + name;
        ASSERT_TRUE(WriteBytesToFile(path, WriteSerializedFile(d)));
        GetPersistentManager()->SetPathRemap(core::string(name), core::string(path.c_str()));
    }

    void SetUp() override
    {
        SetConsoleHandler(&CaptureConsole);
        {
            std::lock_guard<std::mutex> lock(s_ConsoleMutex);
            s_Console.clear();
        }
        s_Events.clear();
        s_ExpectedScene = nullptr;
        s_SharedAssetIDs.clear();
        // As at player start-up: an empty active scene to replace.
        if (GetRuntimeSceneManager().GetActiveScene() == nullptr)
            GetRuntimeSceneManager().CreateAndActivateEmptyScene();
    }

    void TearDown() override
    {
        ShutdownPreloadManager();
        UnloadSceneObjects();
        SetConsoleHandler(nullptr);
    }

    // Runs frames of the player loop's integration step until op is done.
    int RunUntilDone(LoadSceneOperation* op)
    {
        int frames = 0;
        while (!op->IsDone() && frames < 20000)
        {
            GetPreloadManager().IntegrateWithinBudget();
            ++frames;
            if (!op->IsDone())
                usleep(200);
        }
        EXPECT_TRUE(op->IsDone());
        return frames;
    }

    // Loads build scene index in mode (0 single, 1 additive) to the end.
    Scene* Load(int index, bool additive)
    {
        LoadSceneOperation* op = LoadSceneByNameOrIndex(core::string(), index, additive, false);
        EXPECT_NE(op, nullptr);
        if (op == nullptr)
            return nullptr;
        Scene* scene = op->GetScene();
        RunUntilDone(op);
        const bool failed = op->HasFailed();
        op->Release();
        // Let the unloading of unused assets after a single load finish.
        GetPreloadManager().WaitForAll();
        return failed ? nullptr : scene;
    }

    // The registered game objects by name.
    static std::map<std::string, GameObject*> GameObjectsByName()
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        FindObjectsOfTypeInRegistry(TypeOf<GameObject>(), objects, false);
        std::map<std::string, GameObject*> byName;
        for (Object* object : objects)
            byName[static_cast<GameObject*>(object)->GetName()] = static_cast<GameObject*>(object);
        return byName;
    }

    static bool Contains(const std::map<std::string, GameObject*>& objects, const std::string& name)
    {
        return objects.find(name) != objects.end();
    }

    static PersistentManager* s_Previous;
    static std::string s_Folder;
    static BuildSettings* s_BuildSettings;
};

PersistentManager* LoadSceneOperationTest::s_Previous = nullptr;
std::string LoadSceneOperationTest::s_Folder;
BuildSettings* LoadSceneOperationTest::s_BuildSettings = nullptr;

// Whether object i of layout lies in the subtree of root r (by the fixture's
// own parent rule, not by the loaded links).
bool InSubtree(const SceneFileLayout& layout, int i, int r)
{
    for (int n = i; n >= 0; n = SceneParentOf(layout, n))
    {
        if (n == r)
            return true;
    }
    return false;
}
} // namespace

// The generated scene loads whole: every game object with its two
// components, the hierarchy as written, the level managers installed, the
// global manager's object left unread; the unused assets unloaded after.
TEST_F(LoadSceneOperationTest, SingleLoadBuildsTheSceneAsWritten)
{
    LogCapture log;
    Scene* scene = Load(0, false);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(GetRuntimeSceneManager().GetActiveScene(), scene);
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_EQ(scene->GetName(), "Main");
    EXPECT_EQ(scene->GetBuildIndex(), 0);
    EXPECT_EQ(GetRuntimeSceneManager().GetSceneCount(), 1u);

    SceneFileLayout layout;
    const std::map<std::string, GameObject*> objects = GameObjectsByName();
    std::map<const Transform*, int> indexOf;
    for (int i = 0; i < kMainObjects; ++i)
    {
        auto found = objects.find("Main " + std::to_string(i));
        ASSERT_NE(found, objects.end()) << i;
        GameObject* go = found->second;
        EXPECT_FALSE(go->IsPersistent());
        Transform* transform = go->QueryComponent<Transform>();
        ASSERT_NE(transform, nullptr);
        EXPECT_NE(go->QueryComponent<MeshFilter>(), nullptr);
        indexOf[transform] = i;
    }
    size_t roots = 0;
    for (const auto& [transform, i] : indexOf)
    {
        const int parent = SceneParentOf(layout, i);
        if (parent < 0)
        {
            EXPECT_EQ(transform->GetParent(), nullptr);
            EXPECT_EQ(transform->GetScene(), scene);
            ++roots;
        }
        else
        {
            ASSERT_NE(transform->GetParent(), nullptr) << i;
            EXPECT_EQ(indexOf[transform->GetParent()], parent) << i;
        }
    }
    EXPECT_EQ(roots, static_cast<size_t>(layout.roots));
    EXPECT_EQ(scene->GetRootCount(), roots);

    // The file's RenderSettings is the installed one.
    LevelGameManager* renderSettings = scene->GetLevelGameManager(25);
    ASSERT_NE(renderSettings, nullptr);
    EXPECT_EQ(GetGameManager(25), renderSettings);

    // Nothing read is left waiting for integration.
    EXPECT_EQ(GetPersistentManager()->GetLoadingQueueSize(), 0u);
    // The TagManager of the scene file was never read (its bytes would not
    // read as one): nothing was logged.
    for (const CapturedLogEntry& entry : log.Entries())
        EXPECT_NE(entry.type, LogType_Error) << entry.message;

    // The single load was followed by the unloading of unused files, and the
    // teardown of the empty start-up scene reported its time.
    EXPECT_EQ(ConsoleLinesStartingWith("UnloadTime: "), 1u);
    EXPECT_EQ(ConsoleLinesContaining("Unused Serialized files"), 1u);
}

// A single load destroys the earlier scene's objects, except the
// DontDestroyOnLoad root with everything under it, which keep their IDs and
// lose the survivor mark again.
TEST_F(LoadSceneOperationTest, SingleLoadDestroysTheEarlierSceneExceptDontDestroyOnLoad)
{
    Scene* main = Load(0, false);
    ASSERT_NE(main, nullptr);
    std::map<std::string, GameObject*> before = GameObjectsByName();
    GameObject* kept = before["Main 1"];
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(GetRuntimeSceneManager().DontDestroyOnLoad(kept));
    std::map<std::string, InstanceID> ids;
    for (const auto& [name, go] : before)
        ids[name] = go->GetInstanceID();

    Scene* extra = Load(1, false);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(GetRuntimeSceneManager().GetActiveScene(), extra);
    EXPECT_EQ(GetRuntimeSceneManager().GetSceneCount(), 1u);
    EXPECT_EQ(GetRuntimeSceneManager().GetSceneAt(0), extra);

    SceneFileLayout layout;
    const std::map<std::string, GameObject*> after = GameObjectsByName();
    for (int i = 0; i < kMainObjects; ++i)
    {
        const std::string name = "Main " + std::to_string(i);
        const bool survives = InSubtree(layout, i, 1);
        ASSERT_EQ(Contains(after, name), survives) << name;
        if (!survives)
            continue;
        GameObject* go = after.at(name);
        EXPECT_EQ(go->GetInstanceID(), ids[name]);
        EXPECT_EQ(go->GetHideFlags() & 4, 0) << name;
        EXPECT_EQ(go->QueryComponent<Transform>()->GetHideFlags() & 4, 0) << name;
    }
    EXPECT_EQ(kept->QueryComponent<Transform>()->GetScene(), GetRuntimeSceneManager().GetDontDestroyOnLoadScene());
    for (int i = 0; i < kExtraObjects; ++i)
        EXPECT_TRUE(Contains(after, "Extra " + std::to_string(i))) << i;
    EXPECT_EQ(ConsoleLinesStartingWith("UnloadTime: "), 2u);
}

// An additive load keeps the loaded scene and its objects; the first scene
// stays active and keeps its level managers installed.
TEST_F(LoadSceneOperationTest, AdditiveLoadKeepsBothScenes)
{
    Scene* main = Load(0, false);
    ASSERT_NE(main, nullptr);
    LevelGameManager* mainRenderSettings = main->GetLevelGameManager(25);
    const size_t unloadTimes = ConsoleLinesStartingWith("UnloadTime: ");

    LoadSceneOperation* op = LoadSceneByNameOrIndex(core::string("extra"), -1, true, false);
    ASSERT_NE(op, nullptr);
    // No unloading of unused assets follows an additive load.
    EXPECT_EQ(GetPreloadManager().GetQueuedCount() + GetPreloadManager().GetInProgressCount(), 1u);
    Scene* extra = op->GetScene();
    RunUntilDone(op);
    EXPECT_FALSE(op->HasFailed());
    op->Release();

    EXPECT_EQ(GetRuntimeSceneManager().GetSceneCount(), 2u);
    EXPECT_TRUE(main->IsLoaded());
    EXPECT_TRUE(extra->IsLoaded());
    EXPECT_EQ(GetRuntimeSceneManager().GetActiveScene(), main);
    EXPECT_EQ(GetGameManager(25), mainRenderSettings);
    EXPECT_NE(extra->GetLevelGameManager(25), nullptr);
    EXPECT_NE(extra->GetLevelGameManager(25), mainRenderSettings);
    EXPECT_EQ(extra->GetRootCount(), 4u);
    EXPECT_EQ(main->GetRootCount(), 10u);
    const std::map<std::string, GameObject*> objects = GameObjectsByName();
    EXPECT_TRUE(Contains(objects, "Main 0"));
    EXPECT_TRUE(Contains(objects, "Main 299"));
    EXPECT_TRUE(Contains(objects, "Extra 39"));
    EXPECT_EQ(ConsoleLinesStartingWith("UnloadTime: "), unloadTimes);
}

// The order of the callbacks and of awakening by load mode: the teardown of
// a single load first, the scene's objects registered but asleep before the
// before-awake callbacks (the PreloadData and the shared assets already live
// as assets), the roots joining
// in instance-ID order, then the replacement resets, "OnLevelWasLoaded" (a
// single load only), activation and the scene-loaded call. Only a single load queues the unloading of unused
// assets after itself.
TEST_F(LoadSceneOperationTest, AwakeOrderAndCallbacksByLoadMode)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.beforeLoadedSceneAwake.Register(&OnBeforeAwake);
    callbacks.afterLoadedSceneAwake.Register(&OnAfterAwake);
    callbacks.rootAddedToScene.Register(&OnRootAdded);
    callbacks.didUnloadSceneObjects.Register(&OnDidUnloadSceneObjects);
    callbacks.afterSingleSceneReplaced.Register(&OnAfterReplaced);
    callbacks.afterSingleSceneLoaded.Register(&OnAfterSingleLoaded);
    callbacks.activeSceneChanged.Register(&OnActiveSceneChanged);
    SceneManagerScriptingCalls calls{&OnSceneLoaded, nullptr, nullptr};
    SetSceneManagerScriptingCalls(&calls);
    GetMessageHandler().SetMessageCallback(TypeOf<MeshFilter>(), kOnLevelWasLoaded, &OnLevelWasLoadedReceived,
                                           &NonObjectTypes::s_Int);
    GetMessageHandler().ResolveCallbacks();

    std::vector<std::string> roots;
    for (int i = 0; i < 4; ++i)
        roots.push_back("root Extra " + std::to_string(i));
    auto with = [&roots](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), roots.begin(), roots.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    struct Case
    {
        int32_t mode;
        size_t queued;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {0, 2,
         with({"teardown", "before awake 0"},
              {"after awake 0", "replaced", "level was loaded", "single loaded", "active new", "loaded 0"})},
        {2, 1, with({"teardown", "before awake 2"}, {"after awake 2", "replaced", "single loaded", "active new", "loaded 2"})},
        {1, 1, with({"before awake 1"}, {"after awake 1", "loaded 1"})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Shared assets of its own: assets unloaded by an earlier test stay
        // marked in their file while its stream is open.
        const std::string shared = "awake_shared_" + std::to_string(c.mode) + ".assets";
        Serve(shared.c_str(), SharedAssetsDescription(SharedAssetsLayout()));
        s_SharedAssetIDs.clear();
        for (int64_t pathID : {kSharedPreloadDataPathID, kSharedMeshPathID, kSharedTexturePathID})
            s_SharedAssetIDs.push_back(GetPersistentManager()->GetInstanceIDFromPath(shared.c_str(), pathID));
        Scene* scene = nullptr;
        LoadSceneOperation* op = LoadSceneAsync(core::string(kBuildScenes[1].c_str()), core::string("level1"),
                                                core::string(shared.c_str()), GUID(), 1, c.mode, false, &scene);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(GetPreloadManager().GetQueuedCount() + GetPreloadManager().GetInProgressCount(), c.queued);
        s_ExpectedScene = scene;
        s_Events.clear();
        s_LevelWasLoaded.clear();
        RunUntilDone(op);
        EXPECT_EQ(op->GetProgress(), 1.0f);
        op->Release();
        GetPreloadManager().WaitForAll();
        EXPECT_EQ(s_Events, c.events);
        // Three objects a game object and the two level managers.
        EXPECT_EQ(s_QueuedAtBeforeAwake, static_cast<size_t>(3 * kExtraObjects + 2));
        EXPECT_EQ(s_RootsAtBeforeAwake, 0u);
        EXPECT_TRUE(s_SharedAssetsLiveBeforeAwake);
        // Only a single load tells every active game object, with the build
        // index.
        EXPECT_EQ(s_LevelWasLoaded, std::vector<int32_t>(c.mode == 0 ? kExtraObjects : 0, 1));
    }

    SetSceneManagerScriptingCalls(nullptr);
    callbacks.beforeLoadedSceneAwake.Unregister(&OnBeforeAwake);
    callbacks.afterLoadedSceneAwake.Unregister(&OnAfterAwake);
    callbacks.rootAddedToScene.Unregister(&OnRootAdded);
    callbacks.didUnloadSceneObjects.Unregister(&OnDidUnloadSceneObjects);
    callbacks.afterSingleSceneReplaced.Unregister(&OnAfterReplaced);
    callbacks.afterSingleSceneLoaded.Unregister(&OnAfterSingleLoaded);
    callbacks.activeSceneChanged.Unregister(&OnActiveSceneChanged);
}

// Going back to a scene after a single load unloaded its assets: the
// PreloadData and the shared assets load again from their file and are live
// before the scene's objects awake.
TEST_F(LoadSceneOperationTest, ReturningToASceneLoadsItsUnloadedAssetsAgain)
{
    ASSERT_NE(Load(0, false), nullptr);
    ASSERT_NE(Load(1, false), nullptr);
    // Nothing refers to the first scene's shared assets any more.
    for (int64_t pathID : {kSharedPreloadDataPathID, kSharedMeshPathID, kSharedTexturePathID})
        EXPECT_EQ(FindObjectInRegistry(GetPersistentManager()->GetInstanceIDFromPath("sharedassets0.assets", pathID)),
                  nullptr);
    for (int64_t pathID : {kSharedPreloadDataPathID, kSharedMeshPathID, kSharedTexturePathID})
        s_SharedAssetIDs.push_back(GetPersistentManager()->GetInstanceIDFromPath("sharedassets0.assets", pathID));
    s_SharedAssetsLiveBeforeAwake = false;
    GlobalCallbacks::Get().beforeLoadedSceneAwake.Register(&OnBeforeAwake);
    Scene* main = Load(0, false);
    GlobalCallbacks::Get().beforeLoadedSceneAwake.Unregister(&OnBeforeAwake);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(s_SharedAssetsLiveBeforeAwake);
    EXPECT_TRUE(Contains(GameObjectsByName(), "Main 299"));
}

// A scene whose file is missing, is not a serialized file, or is cut short
// fails with a message naming it; the operation completes, the loaded scene
// and its objects stay as they were, and the failed record leaves the lists.
TEST_F(LoadSceneOperationTest, MissingOrCorruptSceneFileFailsAndKeepsTheLoadedScene)
{
    Scene* main = Load(0, false);
    ASSERT_NE(main, nullptr);
    struct Case
    {
        int index;
        const char* file;
        const char* cause;
    };
    const Case cases[] = {
        {2, "level2", "does not exist"},
        {3, "level3", ""},
        {4, "level4", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        LogCapture log;
        LoadSceneOperation* op = LoadSceneByNameOrIndex(core::string(), c.index, false, false);
        ASSERT_NE(op, nullptr);
        Scene* scene = op->GetScene();
        scene->Retain();
        RunUntilDone(op);
        EXPECT_TRUE(op->HasFailed());
        EXPECT_EQ(op->GetProgress(), 1.0f);
        op->Release();
        GetPreloadManager().WaitForAll();

        const std::string message = "Scene '" + kBuildScenes[static_cast<size_t>(c.index)] +
                                    "' couldn't be loaded because its scene file '" + c.file + "' could not be read.";
        EXPECT_EQ(log.Count(LogType_Error, message), 1u);
        if (c.cause[0] != '\0')
        {
            EXPECT_TRUE(log.Contains(LogType_Error, c.cause));
        }
        EXPECT_EQ(scene->GetLoadingState(), Scene::kNotLoaded);
        EXPECT_EQ(GetRuntimeSceneManager().GetSceneCount(), 1u);
        EXPECT_EQ(GetRuntimeSceneManager().GetLoadingSceneCount(), 0u);
        EXPECT_EQ(GetRuntimeSceneManager().GetActiveScene(), main);
        scene->Release();
        const std::map<std::string, GameObject*> objects = GameObjectsByName();
        EXPECT_TRUE(Contains(objects, "Main 0"));
        EXPECT_TRUE(Contains(objects, "Main 299"));
    }
    // The persistent manager's reason is logged too: 0xabababab is no
    // version this reader knows.
    LogCapture log;
    ASSERT_EQ(Load(3, false), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "Failed to load 'level3' because its serialized file version is higher than "
                                       "what this version of Dorod supports."),
              1u);
}

// Requests that resolve to no scene log their error and start nothing; names
// match the build settings' scenes ignoring case, and by full path.
TEST_F(LoadSceneOperationTest, SceneRequestsResolveThroughTheBuildSettings)
{
    SceneRequestInfo info;
    ASSERT_TRUE(ResolveSceneInfo(core::string("main"), -1, info));
    EXPECT_EQ(info.buildIndex, 0);
    EXPECT_EQ(info.scenePath, "Assets/Scenes/Main.dorod");
    EXPECT_EQ(info.sceneFile, "level0");
    EXPECT_EQ(info.sharedAssetsPath, "sharedassets0.assets");
    ASSERT_TRUE(ResolveSceneInfo(core::string("Assets/Scenes/Extra.dorod"), -1, info));
    EXPECT_EQ(info.buildIndex, 1);
    EXPECT_EQ(info.sceneFile, "level1");

    const size_t scenes = GetRuntimeSceneManager().GetSceneCount();
    struct Case
    {
        const char* name;
        int index;
        const char* message;
    };
    const Case cases[] = {
        {"", 5,
         "Scene with build index: 5 couldn't be loaded because it has not been added to the build settings.\nTo add a "
         "scene to the build settings use the menu File->Build Settings..."},
        {"Nowhere", -1,
         "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings or the AssetBundle "
         "has not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings..."},
        {"", -1, "Cannot load scene: Invalid scene name (empty string) and invalid build index -1"},
        {"", -7, "Cannot load scene: Invalid scene name (empty string) and invalid build index -7"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(LoadSceneByNameOrIndex(core::string(c.name), c.index, false, false), nullptr);
        EXPECT_EQ(log.Count(LogType_Error, c.message), 1u) << c.message;
    }
    EXPECT_EQ(GetRuntimeSceneManager().GetSceneCount(), scenes);
    EXPECT_EQ(GetPreloadManager().GetQueuedCount(), 0u);
}

// While scene activation is not allowed a single load is performed but not
// integrated: the earlier scene stays whole; allowing it finishes the load.
TEST_F(LoadSceneOperationTest, HeldBackActivationKeepsTheEarlierScene)
{
    Scene* main = Load(0, false);
    ASSERT_NE(main, nullptr);
    LoadSceneOperation* op = LoadSceneByNameOrIndex(core::string(), 1, false, false);
    ASSERT_NE(op, nullptr);
    op->SetAllowSceneActivation(false);
    for (int frame = 0; frame < 20000 && op->GetStatus() != PreloadManagerOperation::kStatusPerformed; ++frame)
    {
        GetPreloadManager().IntegrateWithinBudget();
        usleep(200);
    }
    for (int frame = 0; frame < 10; ++frame)
        GetPreloadManager().IntegrateWithinBudget();
    EXPECT_FALSE(op->IsDone());
    EXPECT_FLOAT_EQ(op->GetProgress(), 0.9f);
    EXPECT_EQ(GetRuntimeSceneManager().GetActiveScene(), main);
    EXPECT_TRUE(Contains(GameObjectsByName(), "Main 0"));

    op->SetAllowSceneActivation(true);
    RunUntilDone(op);
    EXPECT_EQ(GetRuntimeSceneManager().GetActiveScene(), op->GetScene());
    EXPECT_FALSE(Contains(GameObjectsByName(), "Main 0"));
    op->Release();
}

// The load operations' queue: one thread pushes while another drains, the
// values arrive complete and in order across block boundaries, and drained
// blocks are freed on the way.
TEST(SingleProducerConsumerQueue, ProducerAndConsumerWorkAtOnce)
{
    struct Entry
    {
        uint64_t a;
        uint64_t b;
        int32_t c;
    };
    SingleProducerConsumerQueue<Entry> queue(kMemSerialization, 256);
    constexpr uint64_t count = 200000;
    std::thread producer([&queue] {
        for (uint64_t i = 0; i < count; ++i)
            ASSERT_TRUE(queue.Push({i, ~i, static_cast<int32_t>(i * 3)}));
    });
    uint64_t next = 0;
    size_t mostBlocks = 0;
    while (next < count)
    {
        Entry entry;
        if (!queue.Front(entry))
            continue;
        ASSERT_EQ(entry.a, next);
        ASSERT_EQ(entry.b, ~next);
        ASSERT_EQ(entry.c, static_cast<int32_t>(next * 3));
        queue.Pop();
        ++next;
        mostBlocks = std::max(mostBlocks, queue.BlockCount());
    }
    producer.join();
    EXPECT_TRUE(queue.Empty());
    Entry entry;
    EXPECT_FALSE(queue.Front(entry));
    // Drained blocks were freed as the consumer passed them: only the newest
    // (and at most one it has not moved past) is held.
    EXPECT_LE(queue.BlockCount(), 2u);
    EXPECT_GE(mostBlocks, 1u);
}

// The synchronous load returns with the scene loaded (no frame runs), and
// answers null for a scene that could not be read.
TEST_F(LoadSceneOperationTest, SynchronousLoadWaitsForTheScene)
{
    Scene* scene = LoadScene(core::string(kBuildScenes[1].c_str()), core::string("level1"),
                             core::string("sharedassets1.assets"), GUID(), 1, kLoadSceneAdditive);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_EQ(scene->GetRootCount(), 4u);
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());

    LogCapture log;
    EXPECT_EQ(LoadScene(core::string(kBuildScenes[2].c_str()), core::string("level2"),
                        core::string("sharedassets2.assets"), GUID(), 2, kLoadSceneAdditive),
              nullptr);
    EXPECT_TRUE(log.Contains(LogType_Error, "couldn't be loaded because its scene file 'level2' could not be read."));
    EXPECT_TRUE(scene->IsLoaded());
}
