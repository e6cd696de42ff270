// The teardown of the loaded scenes before a single load: which game objects
// go and which stay, the scenes released, the subscribers told and the
// unload time printed.
#include "Runtime/BaseClasses/SceneUnloading.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/HostTicks.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{
// Free functions serve as the callbacks and have no fixture to write to, so these three globals
// carry what they record. SetUp clears them, which keeps one test's output out of the next.
std::string g_Console;
std::vector<std::string> g_UnloadingEvents;
uint64_t g_Ticks = 0;

// Text past 511 characters of one message is cut off by vsnprintf; the lines compared in these
// tests are far shorter.
bool CaptureConsole(int32_t, const char* format, va_list args)
{
    char buffer[512];
    vsnprintf(buffer, sizeof(buffer), format, args);
    g_Console += buffer;
    return true;
}

// Each reading of the clock is 1.25 ms after the one before (ticks of a
// microsecond).
uint64_t SteppingClock(void*)
{
    // The first reading is 1250 and the second 2500, so a span measured with two readings is 1250
    // ticks, or 1.25 ms. One more reading inside the measured span would change the printed time
    // and fail the comparisons.
    g_Ticks += 1250;
    return g_Ticks;
}

void Unloaded(int32_t handle)
{
    g_UnloadingEvents.push_back("unloaded " + std::to_string(handle));
}
void Finished()
{
    g_UnloadingEvents.push_back("finished");
}
void Waited()
{
    g_UnloadingEvents.push_back("waited");
}

// The console text minus the log's own lines: what the teardown printed.
std::string Printed()
{
    // Splits the console text into lines and drops those containing the log's "(Filename: "
    // marker, so a logged error does not disturb the comparison of the unload time.
    std::string printed;
    size_t start = 0;
    while (start < g_Console.size())
    {
        size_t end = g_Console.find('\n', start);
        // The newline stays with its line and start moves past it; a last line without a newline
        // ends at the end of the text, so the loop terminates.
        end = end == std::string::npos ? g_Console.size() : end + 1;
        const std::string line = g_Console.substr(start, end - start);
        if (line.find("(Filename: ") == std::string::npos)
            printed += line;
        start = end;
    }
    return printed;
}

// Looks the object up by ID, so a test can ask about a destroyed object without touching its stale
// pointer.
bool StillRegistered(InstanceID id)
{
    return FindObjectInRegistry(id) != nullptr;
}

class SceneUnloadingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        g_Console.clear();
        g_UnloadingEvents.clear();
        g_Ticks = 0;
        SetConsoleHandler(&CaptureConsole);
        SetHostTickSource(&SteppingClock, nullptr, 1000, 1);
        SetWaitForGraphicsJobsFunction(&Waited);
        GlobalCallbacks::Get().sceneUnloaded.Register(&Unloaded);
        GlobalCallbacks::Get().didUnloadSceneObjects.Register(&Finished);
    }

    void TearDown() override
    {
        // The subscribers go first, so the scenes unloaded by the cleanup below are not recorded
        // as events.
        GlobalCallbacks::Get().didUnloadSceneObjects.Unregister(&Finished);
        GlobalCallbacks::Get().sceneUnloaded.Unregister(&Unloaded);
        SetWaitForGraphicsJobsFunction(nullptr);
        SetHostTickSource(nullptr, nullptr, 1, 1);
        SetConsoleHandler(nullptr);
        // Comes before the destroys below, which a restriction left set by a test would refuse.
        SetExecutionRestrictions(0);
        // Goes by ID because the test may already have destroyed the object, and destroying a
        // parent earlier in this loop takes its children along. Such IDs are simply not found.
        for (InstanceID id : m_Created)
        {
            if (Object* object = FindObjectInRegistry(id))
            {
                // Takes back the marks a test put on its asset and survivors before the object is
                // destroyed.
                object->SetPersistentFlag(false);
                object->SetHideFlags(0);
                Object::DestroyImmediateChecked(object);
            }
        }
        RuntimeSceneManager& manager = GetRuntimeSceneManager();
        manager.GetDontDestroyOnLoadScene()->DestroyRootGameObjects();
        // Removing a scene shifts the rest down, so index 0 is taken until the count reaches zero.
        while (manager.GetSceneCount() != 0)
        {
            Scene* scene = manager.GetSceneAt(0);
            manager.UnloadScene(scene);
            manager.RemoveScene(scene);
        }
    }

    // Creates a game object with a Transform and notes its ID for TearDown. A refused parent fails
    // the test but the unparented node is still returned.
    Transform* Node(const char* name, Transform* parent = nullptr)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        m_Created.push_back(go.GetInstanceID());
        Transform* transform = go.QueryComponent<Transform>();
        if (parent != nullptr)
        {
            EXPECT_TRUE(transform->SetParent(parent));
        }
        return transform;
    }
    static InstanceID IDOf(Transform* transform) { return transform->GetGameObjectPtr()->GetInstanceID(); }

    std::vector<InstanceID> m_Created;
};

TEST_F(SceneUnloadingTest, NothingToDestroyStillReportsTheTime)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectSceneGameObjectIDs(ids);
    ASSERT_TRUE(ids.empty());

    LogCapture capture;
    UnloadSceneObjects();
    // Two clock readings, 1.25 ms apart.
    EXPECT_EQ(Printed(), "UnloadTime: 1.250000 ms\n");
    // No scene is loaded here, so no "unloaded" event appears, yet the wait and the final
    // notification still happen, in that order.
    EXPECT_EQ(g_UnloadingEvents, (std::vector<std::string>{"waited", "finished"}));
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(SceneUnloadingTest, SceneObjectsGoSurvivorsAndAssetsStay)
{
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    manager.CreateAndActivateEmptyScene();
    Scene* scene = manager.GetActiveScene();
    // The handle and the manager's ID are read while the scene exists; after the unload the scene
    // pointer must not be used.
    const int32_t handle = scene->GetHandle();
    const InstanceID renderID = scene->GetLevelGameManagerID(25);

    Transform* root = Node("root");
    Transform* child = Node("child", root);
    Transform* grandchild = Node("grandchild", child);
    Transform* other = Node("other");
    // Without a Transform this object is in no root's hierarchy, so only the pass over the
    // remaining objects can destroy it.
    GameObject& bare = CreateGameObject("no transform", nullptr);
    m_Created.push_back(bare.GetInstanceID());

    // An asset's game object, and the objects a single load keeps: the
    // DontDestroyOnLoad roots with what they own, marked by the integration.
    Transform* asset = Node("prefab");
    // An asset's object belongs to no scene, so it leaves the root list before it is marked
    // persistent.
    Scene::RemoveRootTransform(asset);
    asset->GetGameObjectPtr()->SetPersistentFlag(true);
    Transform* kept = Node("kept");
    Transform* keptChild = Node("kept child", kept);
    // The move has to precede the collection of survivors, which reads the DontDestroyOnLoad
    // scene.
    ASSERT_TRUE(manager.DontDestroyOnLoad(kept));
    std::set<InstanceID> survivors;
    manager.CollectDontDestroyOnLoadObjects(survivors);
    for (InstanceID id : survivors)
        FindObjectInRegistry(id)->SetHideFlags(kHideFlagSurvivesSceneUnload);

    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectSceneGameObjectIDs(ids);
    const std::set<InstanceID> collected(ids.begin(), ids.end());
    // Compared as sets because the collection follows the registry's order, which this test does
    // not fix. The asset, the kept root and its child must be absent.
    EXPECT_EQ(collected, (std::set<InstanceID>{IDOf(root), IDOf(child), IDOf(grandchild), IDOf(other),
                                               bare.GetInstanceID()}));

    // Copied before the unload, since IDOf reads through transforms that no longer exist
    // afterwards.
    const InstanceID gone[] = {IDOf(root), IDOf(child), IDOf(grandchild), IDOf(other), bare.GetInstanceID()};
    LogCapture capture;
    UnloadSceneObjects();
    for (InstanceID id : gone)
        EXPECT_FALSE(StillRegistered(id)) << id;
    // Each root went with its hierarchy; the second pass found the
    // children gone and destroyed nothing twice.
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_TRUE(StillRegistered(IDOf(asset)));
    EXPECT_TRUE(StillRegistered(IDOf(kept)));
    EXPECT_EQ(keptChild->GetParent(), kept);
    EXPECT_EQ(kept->GetScene(), manager.GetDontDestroyOnLoadScene());

    // The loaded scene was released with its managers and announced.
    EXPECT_EQ(manager.GetSceneCount(), 0u);
    EXPECT_EQ(manager.GetActiveScene(), nullptr);
    EXPECT_FALSE(StillRegistered(renderID));
    EXPECT_EQ(g_UnloadingEvents, (std::vector<std::string>{"waited", "unloaded " + std::to_string(handle), "finished"}));
    EXPECT_EQ(Printed(), "UnloadTime: 1.250000 ms\n");
}

TEST_F(SceneUnloadingTest, ARefusedDestructionIsSkipped)
{
    GetRuntimeSceneManager().CreateAndActivateEmptyScene();
    Transform* root = Node("root");
    Node("child", root);
    SetExecutionRestrictions(kDisallowImmediateDestruction);
    LogCapture capture;
    UnloadSceneObjects();
    SetExecutionRestrictions(0);
    // Each game object is refused once per pass, and the time is printed.
    EXPECT_EQ(capture.Count(), 3u);
    EXPECT_TRUE(StillRegistered(IDOf(root)));
    EXPECT_EQ(Printed(), "UnloadTime: 1.250000 ms\n");
}
} // namespace
