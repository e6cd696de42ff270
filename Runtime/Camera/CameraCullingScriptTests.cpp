// The camera's culling with script components of a test assembly: culling
// again from "OnPreCull" is allowed, from "OnWillRenderObject" it is refused
// with the recursion error; a camera that disables itself in "OnPreCull" is
// culled only by an explicit render; a renderer destroyed by an earlier
// "OnWillRenderObject" handler is not told.
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using DorodEngine::MonoBehaviour_o;

// What a script handler does beyond logging its call. The enum is shared by both handlers, but
// OnPreCull acts only on the first three values, and OnWillRenderObject only on kActionCullAgain
// and kActionDestroyOther; another value just logs.
enum CullScriptAction
{
    kActionNone,
    kActionCullAgain,
    kActionDisableCamera,
    kActionDestroyOther
};

// What the scripts do and saw.
CullScriptAction g_PreCullAction = kActionNone;
CullScriptAction g_WillRenderAction = kActionNone;
Camera* g_Camera = nullptr;
GameObject* g_OtherRenderer = nullptr;
// Nesting level of culls started by CullAgain: 0 in the outer cull, 1 while the inner one runs.
// Handlers act only at 0, otherwise a cull started from OnPreCull would start another without end.
int g_Depth = 0;
std::vector<std::string> g_Calls;
// One entry per CullAgain call, so its size also tells whether the inner cull was tried at all.
std::vector<bool> g_InnerValid;

// The one field list feeds both the struct's layout and the class registration below, so a field
// added here reaches both.
#define CULL_SCRIPT_FIELDS(FIELD, STATIC) FIELD(int32_t, tag, vo::kFieldPublic)
struct CullScript_o : MonoBehaviour_o
{
    VO_FIELDS(CULL_SCRIPT_FIELDS)
    VO_CLASS();
};

// Culls g_Camera a second time into its own results, so the outer results stay untouched, and
// records whether that was accepted. The depth is raised before the call because the inner cull
// can send messages to the same scripts.
void CullAgain()
{
    ++g_Depth;
    CullResults inner;
    g_Camera->Cull(inner, 0);
    g_InnerValid.push_back(inner.isValid);
    --g_Depth;
}

void CullScript_OnPreCull(CullScript_o*)
{
    // Logged before the depth check, so calls made by a nested cull show up in g_Calls too.
    g_Calls.push_back("OnPreCull");
    if (g_Depth > 0)
        return;
    if (g_PreCullAction == kActionCullAgain)
        CullAgain();
    else if (g_PreCullAction == kActionDisableCamera)
        g_Camera->SetEnabled(false);
}

void CullScript_OnWillRenderObject(CullScript_o* self)
{
    g_Calls.push_back("OnWillRenderObject " + std::to_string(self->tag));
    if (g_Depth > 0)
        return;
    if (g_WillRenderAction == kActionCullAgain)
        CullAgain();
    else if (g_WillRenderAction == kActionDestroyOther && g_OtherRenderer != nullptr)
    {
        GameObject* other = g_OtherRenderer;
        // Cleared before the destroy, so a later handler call finds null and cannot destroy the
        // same object twice.
        g_OtherRenderer = nullptr;
        DestroyObjectHighLevel(other);
    }
}

#define CULL_SCRIPT_METHODS(METHOD)                                  \
    METHOD(OnPreCull, CullScript_OnPreCull, vo::kMethodPublic)       \
    METHOD(OnWillRenderObject, CullScript_OnWillRenderObject, vo::kMethodPublic)
// The names in the method list are the script messages the camera sends; they must match exactly
// for the handlers to be found.
VO_DEFINE_CLASS(CullScript_o, vo::NoStatics, "CullTests.dll", "CullTests", "CullScript", MonoBehaviour_o,
                vo::kClassPublic, CULL_SCRIPT_FIELDS, CULL_SCRIPT_METHODS, nullptr)

class CameraCullingScriptTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Manager = StartMonoManagerForTests("CullTests.dll", &RegisterTestAssembly);
        ASSERT_NE(nullptr, s_Manager);
        // The hooks go in after the manager has started and come out before it stops.
        InstallScriptComponentHooks();
    }
    static ScriptingAssemblyPtr RegisterTestAssembly()
    {
        vo::RegisterClass(CullScript_o::vo_Class());
        return CullScript_o::vo_Class()->image;
    }
    static void TearDownTestSuite()
    {
        RemoveScriptComponentHooks();
        StopMonoManagerForTests(s_Manager);
    }

    void SetUp() override
    {
        ASSERT_NE(nullptr, s_Manager);
        // TearDown puts this setting back, so that the change does not reach other tests of the
        // program.
        m_WasFatal = GetScriptingExceptionsFatal();
        SetScriptingExceptionsFatal(false);
        m_Screen = std::make_unique<ScreenManagerIPhone>(800, 600);
        SetScreenManager(m_Screen.get());
        // These globals outlive the fixture object, which gtest makes anew for each test, so
        // leftovers of the previous test are cleared here.
        g_PreCullAction = kActionNone;
        g_WillRenderAction = kActionNone;
        g_Calls.clear();
        g_InnerValid.clear();
        g_Depth = 0;
        GameObject& cameraObject = NewGameObject("camera");
        g_Camera = AddComponent<Camera>(cameraObject);
        ASSERT_NE(g_Camera, nullptr);
        AddScript(cameraObject, 0);
    }
    void TearDown() override
    {
        RendererScene& scene = GetRendererScene();
        // Repeated until the scene no longer reports the block, because destroying renderers below
        // needs their removal to go through.
        while (scene.IsAddRemovePrevented())
            scene.SetPreventAddRemoveRenderer(false);
        // Removals queued while culling go first, as between cameras.
        scene.ApplyPendingAddRemove();
        // Ids are kept instead of pointers because a handler may already have destroyed an object;
        // the lookup then gives null and the object is skipped.
        for (InstanceID id : m_GameObjects)
            if (Object* o = FindObjectInRegistry(id))
                DestroyObjectHighLevel(o);
        scene.ApplyPendingAddRemove();
        // Unset while m_Screen is still alive; the fixture's destructor frees it afterwards.
        SetScreenManager(nullptr);
        SetScriptingExceptionsFatal(m_WasFatal);
        g_Camera = nullptr;
        g_OtherRenderer = nullptr;
    }

    GameObject& NewGameObject(const char* name)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        m_GameObjects.push_back(go.GetInstanceID());
        return go;
    }
    void AddScript(GameObject& go, int32_t tag)
    {
        core::string error;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            AddComponentByType(go, TypeOf<MonoBehaviour>(), CullScript_o::vo_Class(), &error));
        ASSERT_NE(nullptr, behaviour) << error.c_str();
        ScriptingObjectPtr instance = GetLiveScriptInstance(*behaviour);
        ASSERT_NE(nullptr, instance);
        // Writes the field straight into the script instance, which is why a live instance is
        // asserted first. The tag is what tells the renderers apart in g_Calls.
        static_cast<CullScript_o*>(instance)->tag = tag;
    }
    // A visible renderer in front of the camera with a script that wants
    // "OnWillRenderObject".
    GameObject& NewRenderer(int32_t tag, float z)
    {
        GameObject& go = NewGameObject("renderer");
        RecordingTestRenderer* renderer = static_cast<RecordingTestRenderer*>(
            ObjectFactoryHelper<RecordingTestRenderer>::Create(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceIDAndRegister(renderer);
        go.AddComponentInternal(renderer);
        AddScript(go, tag);
        const int32_t handle = renderer->GetSceneHandle();
        // EXPECT with an if, since gtest's ASSERT macros return without a value and this method
        // returns a reference.
        EXPECT_GE(handle, 0);
        if (handle >= 0)
        {
            // Set directly in the scene's bounds, which culling reads. With z = 10 the box spans 9
            // to 11 in depth and -1 to 1 sideways.
            GetRendererScene().GetBounds()[handle] = AABB(Vector3f(0, 0, z), Vector3f(1, 1, 1));
            EXPECT_NE(GetRendererScene().GetNode(handle).flags & kSceneNodeWantsWillRenderObject, 0u);
        }
        return go;
    }

    static MonoManager* s_Manager;
    // If SetUp stops at its first assertion, TearDown still runs and restores this default.
    bool m_WasFatal = true;
    std::unique_ptr<ScreenManager> m_Screen;
    std::vector<InstanceID> m_GameObjects;
};
MonoManager* CameraCullingScriptTest::s_Manager = nullptr;
} // namespace

TEST_F(CameraCullingScriptTest, CullingAgainFromOnPreCullIsAllowed)
{
    g_PreCullAction = kActionCullAgain;
    LogCapture log;
    CullResults results;
    g_Camera->Cull(results, 0);
    EXPECT_TRUE(results.isValid);
    // Must stop the test when the list is empty, as the next line reads its first element.
    ASSERT_EQ(g_InnerValid.size(), 1u);
    EXPECT_TRUE(g_InnerValid[0]);
    EXPECT_EQ(log.Count(LogType_Error, kRecursiveCullingError), 0u);
    // The first entry comes from the outer cull, the second from the inner one, whose handler logs
    // at depth 1 and returns.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"OnPreCull", "OnPreCull"}));
}

TEST_F(CameraCullingScriptTest, CullingAgainFromOnWillRenderObjectIsRefused)
{
    NewRenderer(1, 10.0f);
    g_WillRenderAction = kActionCullAgain;
    LogCapture log;
    CullResults results;
    g_Camera->Cull(results, 0);
    EXPECT_TRUE(results.isValid);
    ASSERT_EQ(g_InnerValid.size(), 1u);
    EXPECT_FALSE(g_InnerValid[0]);
    EXPECT_EQ(log.Count(LogType_Error, kRecursiveCullingError), 1u);
    // The guard is checked first: the refused cull sends nothing.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"OnPreCull", "OnWillRenderObject 1"}));
}

TEST_F(CameraCullingScriptTest, ACameraThatDisablesItselfInOnPreCullIsCulledOnlyExplicitly)
{
    g_PreCullAction = kActionDisableCamera;
    CullResults managed;
    g_Camera->Cull(managed, 0);
    EXPECT_FALSE(managed.isValid);
    EXPECT_FALSE(g_Camera->IsCulling());
    // The handler disabled the camera, so it is enabled again to give the explicit render the same
    // start. The action is still set: OnPreCull disables the camera once more during that cull,
    // and the results are valid all the same.
    g_Camera->SetEnabled(true);
    CullResults explicitRender;
    g_Camera->StandaloneCull(kInstanceIDNone, nullptr, explicitRender);
    EXPECT_TRUE(explicitRender.isValid);
}

// Tag 1's handler destroys the object with tag 2 while the messages are going out. The expected
// list relies on tag 1, the renderer made first, being told first.
TEST_F(CameraCullingScriptTest, ARendererDestroyedByAnEarlierHandlerIsNotTold)
{
    NewRenderer(1, 10.0f);
    g_OtherRenderer = &NewRenderer(2, 12.0f);
    g_WillRenderAction = kActionDestroyOther;
    CullResults results;
    g_Camera->Cull(results, 0);
    EXPECT_TRUE(results.isValid);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"OnPreCull", "OnWillRenderObject 1"}));
}
