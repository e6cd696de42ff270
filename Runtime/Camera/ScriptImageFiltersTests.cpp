// Script components of a test assembly as a camera's image filters: they join
// the camera's chains when they are added to their managers, in component
// order, after-opaque with ImageEffectOpaque and dropping HDR with
// ImageEffectTransformsToLDR; a chain run calls each OnRenderImage with the
// managed wrappers of its source and destination; disabling or destroying a
// script takes its entry out; a camera loaded after its scripts takes them.
#include "Runtime/Graphics/ScriptImageFilters.h"

#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraScriptingTestFixture.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using DorodEngine::MonoBehaviour_o;
using DorodEngine::RenderTexture_o;

// One recorded OnRenderImage call. The textures are kept as instance IDs, so a test can compare
// them with the native textures it made and with kInstanceIDNone.
struct FilterCall
{
    int32_t tag;
    InstanceID source;
    InstanceID destination;
};
// Global because the script method is a free function with no access to the fixture. SetUp empties
// it, so calls from an earlier test do not count.
std::vector<FilterCall> g_FilterCalls;

#define FILTER_SCRIPT_FIELDS(FIELD, STATIC) FIELD(int32_t, tag, vo::kFieldPublic)
struct FilterScript_o : MonoBehaviour_o
{
    VO_FIELDS(FILTER_SCRIPT_FIELDS)
    VO_CLASS();
};
// Declares no methods or fields of its own, so it becomes a filter through the inherited
// OnRenderImage, and its tag is reached through FilterScript_o. The class attribute set in its
// hook is the difference from the base.
struct OpaqueFilterScript_o : FilterScript_o
{
    VO_CLASS();
};
struct LDRFilterScript_o : FilterScript_o
{
    VO_CLASS();
};
// Has no OnRenderImage, so it must stay out of both chains.
struct PlainScript_o : MonoBehaviour_o
{
    VO_CLASS();
};

// Records the call and copies nothing, so the tests see how textures are passed along and not what
// is in them.
void FilterScript_OnRenderImage(FilterScript_o* self, RenderTexture_o* source, RenderTexture_o* destination)
{
    g_FilterCalls.push_back({self->tag, GetInstanceIDFromScriptingWrapper(source),
                             GetInstanceIDFromScriptingWrapper(destination)});
}

void OpaqueFilterScript_Hook(vo::ClassInfo* k)
{
    // Static storage keeps the array valid after the hook returns, so the class may go on pointing
    // at it.
    static vo::ClassInfo* s_Attributes[1];
    s_Attributes[0] = DorodEngine::ImageEffectOpaque_o::vo_Class();
    vo::SetClassAttributes(k, s_Attributes, 1);
}
void LDRFilterScript_Hook(vo::ClassInfo* k)
{
    static vo::ClassInfo* s_Attributes[1];
    s_Attributes[0] = DorodEngine::ImageEffectTransformsToLDR_o::vo_Class();
    vo::SetClassAttributes(k, s_Attributes, 1);
}

#define FILTER_SCRIPT_METHODS(METHOD) METHOD(OnRenderImage, FilterScript_OnRenderImage, vo::kMethodPublic)
VO_DEFINE_CLASS(FilterScript_o, vo::NoStatics, "ImageFilterTests.dll", "ImageFilterTests", "FilterScript",
                MonoBehaviour_o, vo::kClassPublic, FILTER_SCRIPT_FIELDS, FILTER_SCRIPT_METHODS, nullptr)
VO_DEFINE_CLASS(OpaqueFilterScript_o, vo::NoStatics, "ImageFilterTests.dll", "ImageFilterTests",
                "OpaqueFilterScript", FilterScript_o, vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS,
                &OpaqueFilterScript_Hook)
VO_DEFINE_CLASS(LDRFilterScript_o, vo::NoStatics, "ImageFilterTests.dll", "ImageFilterTests", "LDRFilterScript",
                FilterScript_o, vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, &LDRFilterScript_Hook)
VO_DEFINE_CLASS(PlainScript_o, vo::NoStatics, "ImageFilterTests.dll", "ImageFilterTests", "PlainScript",
                MonoBehaviour_o, vo::kClassPublic, VO_NO_FIELDS, VO_NO_METHODS, nullptr)

int CountBlitPass(Material&, int, ShaderPassContext&)
{
    return 0x11;
}

// Starts scripting once for the suite with the four test classes registered, and gives the tests
// helpers for building game objects and scripts.
class ScriptImageFiltersTest : public CameraScriptingTest
{
protected:
    static void SetUpTestSuite() { StartEngineScripting("ImageFilterTests.dll", &RegisterTestAssembly); }
    static ScriptingAssemblyPtr RegisterTestAssembly()
    {
        vo::RegisterClass(FilterScript_o::vo_Class());
        vo::RegisterClass(OpaqueFilterScript_o::vo_Class());
        vo::RegisterClass(LDRFilterScript_o::vo_Class());
        vo::RegisterClass(PlainScript_o::vo_Class());
        // The four classes are defined with the same assembly name, so the image of one is
        // returned for them together.
        return FilterScript_o::vo_Class()->image;
    }
    void SetUp() override
    {
        CameraScriptingTest::SetUp();
        g_FilterCalls.clear();
    }

    // The trailing nullptr ends the list of component names. Transform takes index 0, so the first
    // component added later gets index 1 without a camera and 2 with one.
    GameObject& MakeGameObject(bool withCamera)
    {
        GameObject& gameObject =
            withCamera ? CreateGameObject("camera", "Transform", "Camera", nullptr) : CreateGameObject("object", "Transform", nullptr);
        Own(&gameObject);
        return gameObject;
    }
    // Adds a script and sets the tag on its managed instance. A negative tag leaves the instance
    // alone, which PlainScript_o needs: it is not a FilterScript_o, so the cast would write to a
    // field it lacks.
    MonoBehaviour* AddScript(GameObject& gameObject, ScriptingClassPtr klass, int32_t tag)
    {
        core::string error;
        MonoBehaviour* behaviour =
            static_cast<MonoBehaviour*>(AddComponentByType(gameObject, TypeOf<MonoBehaviour>(), klass, &error));
        EXPECT_NE(behaviour, nullptr) << error.c_str();
        // EXPECT_NE records the failure and goes on, so null has to be caught here before the
        // dereference; the tests assert on the returned pointer.
        if (behaviour == nullptr)
            return nullptr;
        if (ScriptingObjectPtr instance = GetLiveScriptInstance(*behaviour); instance != nullptr && tag >= 0)
            static_cast<FilterScript_o*>(instance)->tag = tag;
        return behaviour;
    }
    // Reduces a chain to its component pointers, so one comparison checks membership, count and
    // order.
    static std::vector<void*> Components(const std::vector<RenderImageFilter>& list)
    {
        std::vector<void*> components;
        for (const RenderImageFilter& entry : list)
            components.push_back(entry.component);
        return components;
    }
};
} // namespace

TEST_F(ScriptImageFiltersTest, ScriptsJoinTheCamerasChainsInComponentOrderWithTheirAttributes)
{
    GameObject& gameObject = MakeGameObject(true);
    Camera* camera = gameObject.QueryComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    MonoBehaviour* first = AddScript(gameObject, FilterScript_o::vo_Class(), 1);
    MonoBehaviour* opaque = AddScript(gameObject, OpaqueFilterScript_o::vo_Class(), 2);
    MonoBehaviour* plain = AddScript(gameObject, PlainScript_o::vo_Class(), -1);
    MonoBehaviour* ldr = AddScript(gameObject, LDRFilterScript_o::vo_Class(), 3);
    ASSERT_TRUE(first != nullptr && opaque != nullptr && plain != nullptr && ldr != nullptr);

    // Refers to the camera's live filters, so the later checks see the effect of disabling,
    // enabling and destroying scripts without fetching them again.
    const ImageFilters& filters = camera->GetRenderLoop().GetImageFilters();
    EXPECT_EQ(Components(filters.GetFinalFilters()), (std::vector<void*>{first, ldr}));
    EXPECT_EQ(Components(filters.GetAfterOpaqueFilters()), (std::vector<void*>{opaque}));
    // Stops the test before the indexing below if the chain is too short.
    ASSERT_EQ(filters.GetFinalFilters().size(), 2u);
    EXPECT_EQ(filters.GetFinalFilters()[0].transformsToLDR, 0);
    EXPECT_EQ(filters.GetFinalFilters()[1].transformsToLDR, 1);
    EXPECT_EQ(filters.GetFinalFilters()[0].renderFunc, &RenderScriptImageFilter);

    // Re-added after the later one, the first script keeps its place.
    first->SetEnabled(false);
    EXPECT_EQ(Components(filters.GetFinalFilters()), (std::vector<void*>{ldr}));
    first->SetEnabled(true);
    EXPECT_EQ(Components(filters.GetFinalFilters()), (std::vector<void*>{first, ldr}));

    // Destroyed, a script leaves no entry behind.
    DestroyObjectHighLevel(opaque);
    EXPECT_TRUE(filters.GetAfterOpaqueFilters().empty());
    // first sits ahead of ldr in the chain, so this also checks that removal keeps the entry after
    // it.
    DestroyObjectHighLevel(first);
    EXPECT_EQ(Components(filters.GetFinalFilters()), (std::vector<void*>{ldr}));
}

TEST_F(ScriptImageFiltersTest, AChainRunCallsEachScriptWithItsSourceAndDestination)
{
    BlitTestGraphics graphics(&CountBlitPass);
    RegisterBlitTestShaders(graphics.objects,
                            {{MakeBlitTestShader(graphics.objects, "Hidden/BlitCopy", 1), "Hidden/BlitCopy"}});
    GameObject& gameObject = MakeGameObject(true);
    Camera* camera = gameObject.QueryComponent<Camera>();
    ASSERT_NE(AddScript(gameObject, FilterScript_o::vo_Class(), 1), nullptr);
    ASSERT_NE(AddScript(gameObject, FilterScript_o::vo_Class(), 2), nullptr);
    auto makeTexture = [&graphics]() {
        RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(
            TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        texture->SetWidth(16);
        texture->SetHeight(16);
        graphics.objects.push_back(texture);
        return texture;
    };
    RenderTexture* source = makeTexture();
    RenderTexture* destination = makeTexture();

    // Two filters need one texture between them: tag 1 reads source and writes the intermediate
    // one, tag 2 reads that and writes destination.
    ImageFilters::DoRender(GetDefaultPassContext(), source, destination,
                           camera->GetRenderLoop().GetImageFilters().GetFinalFilters());

    ASSERT_EQ(g_FilterCalls.size(), 2u);
    EXPECT_EQ(g_FilterCalls[0].tag, 1);
    EXPECT_EQ(g_FilterCalls[0].source, source->GetInstanceID());
    EXPECT_NE(g_FilterCalls[0].destination, kInstanceIDNone);
    EXPECT_NE(g_FilterCalls[0].destination, destination->GetInstanceID());
    EXPECT_EQ(g_FilterCalls[1].tag, 2);
    EXPECT_EQ(g_FilterCalls[1].source, g_FilterCalls[0].destination);
    EXPECT_EQ(g_FilterCalls[1].destination, destination->GetInstanceID());
    // The intermediate texture must be back in the pool once the run ends; a count of 1 would mean
    // it was still held.
    EXPECT_EQ(graphics.pool.GetTakenCount(), 0u);
}

// Covers the opposite order of creation, where the scripts exist first and the camera has to
// collect them itself when it awakes.
TEST_F(ScriptImageFiltersTest, ACameraAddedAfterItsScriptsTakesTheEnabledOnes)
{
    GameObject& gameObject = MakeGameObject(false);
    MonoBehaviour* script = AddScript(gameObject, FilterScript_o::vo_Class(), 1);
    MonoBehaviour* disabled = AddScript(gameObject, FilterScript_o::vo_Class(), 2);
    ASSERT_TRUE(script != nullptr && disabled != nullptr);
    disabled->SetEnabled(false);

    // A component made from code is awoken with bit 2.
    Camera* camera = AddComponent<Camera>(gameObject);
    ASSERT_NE(camera, nullptr);
    const ImageFilters& filters = camera->GetRenderLoop().GetImageFilters();
    EXPECT_EQ(Components(filters.GetFinalFilters()), (std::vector<void*>{script}));
    // Transform is component 0, so the enabled script is 1 and the disabled one, which is not
    // listed, is 2.
    EXPECT_EQ(filters.GetFinalFilters()[0].componentIndex, 1);

    // Without bit 2 the camera leaves its lists alone.
    camera->RemoveImageEffect(*script, &RenderScriptImageFilter);
    // The entry was removed by hand first, so a list that stays empty shows that this awake
    // collected nothing.
    camera->AwakeAfterLoad(0);
    EXPECT_FALSE(filters.HasFilters());
    // Enabling a script adds its own entry now that a camera exists. The other script, still
    // enabled but removed by hand, is not brought back.
    disabled->SetEnabled(true);
    EXPECT_EQ(Components(filters.GetFinalFilters()), (std::vector<void*>{disabled}));
}
