// The pipeline hooks with a pipeline asset of a test assembly: the default
// material lookups, the frame's cameras handed to the pipeline as managed
// cameras over a context that gives back what it took, and a pipeline that
// throws.
#include "Runtime/Camera/ScriptableRenderPipeline.h"

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RenderPipelineManager.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/RenderBufferPool.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;

// What the pipeline saw and does.
std::vector<std::string> g_PipelineCalls;
// Read at the end of Render, after the context has handed out its resources, so a throwing run
// leaves something to give back as well.
bool g_PipelineThrows = false;
Material* g_PipelineMaterial = nullptr;
// Cameras in the order the clearing hook was called for them. The test compares addresses, so both
// identity and order count.
std::vector<const Camera*> g_ClearedCameras;

struct PipelineTestPipeline_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
bool PipelineTestPipeline_get_disposed(PipelineTestPipeline_o*) { return false; }
// Writes one string per call: "render", then for each camera " Camera:" and its native name.
// Cameras named first and second give "render Camera:first Camera:second"; a null or empty array
// gives plain "render".
void PipelineTestPipeline_Render(PipelineTestPipeline_o*, ScriptableRenderContext_v context,
                                 vo::Array<vo::Vo2ZozObject*>* cameras)
{
    std::string call = "render";
    for (int32_t i = 0; cameras != nullptr && i < int32_t(cameras->maxLength); ++i)
    {
        vo::Vo2ZozObject* camera = cameras->At(uintptr_t(i));
        // The class must match exactly. A null element or a wrapper of another class, even a
        // derived one, shows as "?" in the record and fails the string comparison.
        const bool isCamera = camera != nullptr && camera->klass == Camera_o::vo_Class();
        Object* native = GetCachedPtrFromScriptingWrapper(camera);
        call += std::string(" ") + (isCamera ? "Camera" : "?") + ":" + (native != nullptr ? native->GetName() : "-");
    }
    // Recorded before the context is used and before the raise, so the call is noted even when the
    // pipeline throws.
    g_PipelineCalls.push_back(call);
    // The pipeline takes a temporary and cull results through its context.
    auto* native = static_cast<ScriptableRenderContext*>(context.m_Ptr);
    // The results are dropped on purpose: the context owns both objects. The temporary is what the
    // test counts in the pool afterwards.
    native->GetTemporary(16, 16, 0, 0);
    native->CreateCullResults();
    if (g_PipelineThrows)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "pipeline broke"));
}
// Lets the class pass as an IRenderPipeline. The array is static, so it stays valid after the hook
// returns, and it is filled here so that the interface class is asked for only when the hook runs.
void PipelineTestPipeline_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = IRenderPipeline_o::vo_Class();
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
// Public, virtual, new-slot and final together are the flags a C# method carries when it
// implements an interface without being declared virtual.
constexpr uint16_t kPipelineTestImplementation =
    vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodNewSlot | vo::kMethodFinal;
#define PIPELINETESTPIPELINE_METHODS(METHOD)                                                                       \
    METHOD(get_disposed, PipelineTestPipeline_get_disposed, kPipelineTestImplementation | vo::kMethodSpecialName) \
    METHOD(Render, PipelineTestPipeline_Render, kPipelineTestImplementation)
VO_DEFINE_CLASS(PipelineTestPipeline_o, vo::NoStatics, "PipelineTests.dll", "PipelineTests", "TestPipeline",
                vo::ObjectParent, vo::kClassPublic, VO_NO_FIELDS, PIPELINETESTPIPELINE_METHODS,
                &PipelineTestPipeline_Hook)

// The asset: a script that makes the pipeline and has a 2D material only.
struct PipelineTestAsset_o : MonoBehaviour_o
{
    VO_CLASS();
};
void PipelineTestAsset_DestroyCreatedInstances(PipelineTestAsset_o*) {}
vo::Vo2ZozObject* PipelineTestAsset_CreatePipeline(PipelineTestAsset_o*)
{
    return vo::ObjectNew(PipelineTestPipeline_o::vo_Class());
}
// Wraps whatever g_PipelineMaterial points at when called, so a test can change the answer, even
// to null, without making another asset.
vo::Vo2ZozObject* PipelineTestAsset_GetDefault2DMaterial(PipelineTestAsset_o*)
{
    return GetOrCreateScriptingWrapper(g_PipelineMaterial);
}
void PipelineTestAsset_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = IRenderPipelineAsset_o::vo_Class();
    vo::SetClassInterfaces(k, s_Interfaces, 1);
}
// GetDefault2DMaterial is the one material method listed, so a lookup of another kind finds no
// method on this asset and has to answer null.
#define PIPELINETESTASSET_METHODS(METHOD)                                                                       \
    METHOD(DestroyCreatedInstances, PipelineTestAsset_DestroyCreatedInstances, kPipelineTestImplementation)   \
    METHOD(CreatePipeline, PipelineTestAsset_CreatePipeline, kPipelineTestImplementation)                     \
    METHOD(GetDefault2DMaterial, PipelineTestAsset_GetDefault2DMaterial, vo::kMethodPublic)
VO_DEFINE_CLASS(PipelineTestAsset_o, vo::NoStatics, "PipelineTests.dll", "PipelineTests", "TestAsset",
                MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS, PIPELINETESTASSET_METHODS, &PipelineTestAsset_Hook)

void RecordClearedCamera(Camera& camera)
{
    // Takes the place of the real clearing in the hook table, so these tests observe which cameras
    // would be cleared without depending on their renderers.
    g_ClearedCameras.push_back(&camera);
}

// Replaces three pieces of global state for each test: the graphics settings manager, the render
// buffer pool and one camera hook. Scripting itself is started once for the suite, so whatever a
// test leaves in the managed side or in statics has to be cleaned by SetUp and TearDown.
class ScriptablePipelineTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineScripting("PipelineTests.dll", &RegisterPipelineTestAssembly);
        InstallScriptComponentHooks();
    }
    static void TearDownTestSuite()
    {
        RemoveScriptComponentHooks();
        StopEngineScripting();
    }
    // Passed to the scripting start-up, which calls it to learn the test classes. Both classes
    // name the same assembly, so the image of either one identifies it.
    static ScriptingAssemblyPtr RegisterPipelineTestAssembly()
    {
        vo::RegisterClass(PipelineTestPipeline_o::vo_Class());
        vo::RegisterClass(PipelineTestAsset_o::vo_Class());
        return PipelineTestAsset_o::vo_Class()->image;
    }

    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        m_WasFatal = GetScriptingExceptionsFatal();
        // The throwing test expects the exception to arrive in the log and the call to return.
        // TearDown puts the former setting back.
        SetScriptingExceptionsFatal(false);
        // Drops a pipeline that an earlier test may have left with the managed manager, so that
        // this test starts from its own settings.
        RenderPipelineManager_o::CleanupRenderPipeline();
        g_PipelineCalls.clear();
        g_ClearedCameras.clear();
        g_PipelineThrows = false;
        m_Settings = Own(static_cast<GraphicsSettings*>(Object::Produce(
            TypeOf<GraphicsSettings>(), TypeOf<GraphicsSettings>(), kInstanceIDNone, kMemBaseObject,
            kCreateObjectDefault)));
        SetGameManager(kGraphicsSettingsManager, m_Settings);
        m_PreviousPool = GetRenderBufferManagerPtr();
        SetRenderBufferManager(&m_Pool);
        m_SavedHooks = GetCameraRenderHooks();
        // Works on a copy of the installed hooks and changes a single entry; the others keep doing
        // what they did, and m_SavedHooks stays as the state to restore.
        CameraRenderHooks hooks = m_SavedHooks;
        hooks.clearCameraIntermediateRenderers = &RecordClearedCamera;
        SetCameraRenderHooks(&hooks);
    }
    void TearDown() override
    {
        RenderPipelineManager_o::CleanupRenderPipeline();
        SetCameraRenderHooks(&m_SavedHooks);
        // The test's pool is emptied while it is still the installed one; after that the previous
        // pool takes over.
        m_Pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
        SetGameManager(kGraphicsSettingsManager, nullptr);
        // The blit material is a static shared by contexts, so one made during a test would
        // otherwise still be there for the next.
        ScriptableRenderContext::ClearBlitMaterial();
        EngineScriptingTest::TearDown();
        SetScriptingExceptionsFatal(m_WasFatal);
    }

    // A game object carrying the pipeline asset script, named by the
    // graphics settings.
    void UsePipelineAsset()
    {
        GameObject& go = *Own(&CreateGameObject("pipeline", "Transform", nullptr));
        core::string error;
        MonoBehaviour* asset = static_cast<MonoBehaviour*>(
            AddComponentByType(go, TypeOf<MonoBehaviour>(), PipelineTestAsset_o::vo_Class(), &error));
        // A fatal assertion leaves only this helper, not the test that called it; the test then
        // goes on without an asset and its own expectations fail.
        ASSERT_NE(asset, nullptr) << error.c_str();
        // The asset's methods are called on the managed instance, so a component without a live
        // one would be of no use as a pipeline asset.
        ASSERT_NE(GetLiveScriptInstance(*asset), nullptr);
        m_Settings->SetCustomRenderPipeline(PPtr<MonoBehaviour>(asset));
    }
    // The name given to the game object is what Render reads back through the camera's GetName,
    // which ties each camera to its place in the recorded string.
    Camera* MakeCamera(const char* name)
    {
        GameObject& go = *Own(&CreateGameObject(name, "Transform", "Camera", nullptr));
        return go.QueryComponent<Camera>();
    }

    GraphicsSettings* m_Settings = nullptr;
    // Belongs to the fixture, so each test starts with a fresh pool and a taken count of 0
    // afterwards speaks for that test alone.
    RenderBufferPool m_Pool;
    RenderBufferManager* m_PreviousPool = nullptr;
    CameraRenderHooks m_SavedHooks;
    bool m_WasFatal = true;
};
} // namespace

TEST_F(ScriptablePipelineTest, WithoutAnAssetEveryLookupIsNull)
{
    EXPECT_FALSE(IsScriptableRenderPipelineActive());
    // Mixes valid kinds with the two values just outside the range, -1 and 8.
    for (int kind : {-1, 0, 4, 6, 7, 8})
        EXPECT_EQ(GetRenderPipelineDefaultMaterial(kind), nullptr) << kind;
    EXPECT_EQ(m_Settings->GetDefault2DMaterial(false).GetInstanceID(), kInstanceIDNone);
}

TEST_F(ScriptablePipelineTest, TheAssetsMaterialsAreAskedByKind)
{
    g_PipelineMaterial = Own(Material::CreateMaterial(nullptr, 0));
    UsePipelineAsset();
    EXPECT_TRUE(IsScriptableRenderPipelineActive());
    EXPECT_EQ(GetRenderPipelineDefaultMaterial(kRenderPipelineDefault2DMaterial), g_PipelineMaterial);
    // The asset has no UI material method; kinds out of range give null.
    EXPECT_EQ(GetRenderPipelineDefaultMaterial(kRenderPipelineDefaultUIMaterial), nullptr);
    // 8 is kRenderPipelineMaterialKindCount, the first value past the last kind.
    EXPECT_EQ(GetRenderPipelineDefaultMaterial(8), nullptr);
    EXPECT_EQ(GetRenderPipelineDefaultMaterial(-1), nullptr);
    // The sprites' default follows the pipeline.
    EXPECT_EQ(m_Settings->GetDefault2DMaterial(false).GetInstanceID(), g_PipelineMaterial->GetInstanceID());
    // The asset stays the same and only its answer changes. Expecting null shows that the lookup
    // asks the asset again and does not keep the earlier material.
    g_PipelineMaterial = nullptr;
    EXPECT_EQ(GetRenderPipelineDefaultMaterial(kRenderPipelineDefault2DMaterial), nullptr);
}

TEST_F(ScriptablePipelineTest, ThePipelineRendersTheCamerasAndTheContextGivesBackWhatItTook)
{
    UsePipelineAsset();
    Camera* first = MakeCamera("first");
    Camera* second = MakeCamera("second");
    dynamic_array<Camera*> cameras;
    cameras.push_back(first);
    cameras.push_back(second);
    {
        // The inner scope ends this capture before the second run starts its own. The count of
        // exactly 1 matches the one context made by the call.
        LogCapture log;
        RenderCamerasWithScriptablePipeline(cameras, nullptr, nullptr);
        // No "Hidden/BlitCopyWithDepth" here: the context says so and works.
        EXPECT_EQ(log.Count(LogType_Error, "Unable to use Blit. Shader is not yet initialized!"), 1u);
    }
    // A single entry holding both names shows that the whole list goes to the pipeline in one
    // call, in list order.
    EXPECT_EQ(g_PipelineCalls, (std::vector<std::string>{"render Camera:first Camera:second"}));
    EXPECT_EQ(g_ClearedCameras, (std::vector<const Camera*>{first, second}));
    // Render took a 16 x 16 temporary and never released it, so a count of 0 means that the
    // context did.
    EXPECT_EQ(m_Pool.GetTakenCount(), 0u);

    // A pipeline that throws is logged; the context still gives back.
    g_PipelineThrows = true;
    // Without this the first run's two cameras would still be in the list, and the size of 2
    // checked below would not describe the throwing run.
    g_ClearedCameras.clear();
    LogCapture log;
    RenderCamerasWithScriptablePipeline(cameras, nullptr, nullptr);
    EXPECT_TRUE(log.Contains(LogType_Exception, "pipeline broke"));
    EXPECT_EQ(m_Pool.GetTakenCount(), 0u);
    // The cameras are cleared after an exception too, as the clearing follows the managed call
    // whether or not it succeeded.
    EXPECT_EQ(g_ClearedCameras.size(), 2u);
}
