// The managed canvas classes over the canvas module on real engine objects:
// the classes found as the engine's own (component queries answer them), the
// will-render event reached from the canvas module's step, the renderer's
// material-and-texture shortcut and vertex streams, the canvas group as a
// raycast filter, and RectTransformUtility's ray, plane and layout flips
// against glm's ray-plane intersection and hand-worked values.
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/CanvasGroup.h"
#include "Managed/UI/UIModule/CanvasRenderer.h"
#include "Managed/UI/UIModule/ICanvasRaycastFilter.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Managed/UI/UIModule/UIModule.h"
#include "Managed/UI/UIModule/UISystemProfilerApi.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/TextRenderingModule/TextRenderingModule.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/intersect.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using managedtesting::Raised;

// Static handlers of the will-render event, recording their calls in order.
std::vector<int> g_WillRender;
// Managed class of the tests, placed in an assembly name of its own. The numbers its two methods
// append show both which handler ran and in what order.
VO_MANAGED_CLASS(WillRenderHandlers, vo::Object_o, "UIModuleAssemblyTests.dll", "Tests", vo::kClassPublic,
    STATIC_METHOD(Public, void, First, ()),
    STATIC_METHOD(Public, void, Second, ()));
VO_DEFINE_TYPE(WillRenderHandlers_o);
void WillRenderHandlers_o::First()
{
    g_WillRender.push_back(1);
}
void WillRenderHandlers_o::Second()
{
    g_WillRender.push_back(2);
}

// The target is null because the handlers are static, and the lookup asks for zero parameters to
// match the delegate's void (). A new delegate is built at each call, so the test keeps the
// pointers it later passes to remove.
Canvas_WillRenderCanvases_o* Handler(const char* name)
{
    return static_cast<Canvas_WillRenderCanvases_o*>(vo::DelegateCreate(
        Canvas_WillRenderCanvases_o::vo_Class(), nullptr,
        vo::ClassGetMethod(WillRenderHandlers_o::vo_Class(), name, 0)));
}

// Starts the scripting engine once for the suite with this assembly registered, then gives each
// test a screen of known size and an empty handler record.
class UIModuleAssembly : public EngineScriptingTest
{
protected:
    // The manager opens the text module too: the stream natives take their
    // vertex class from its table.
    static void SetUpTestSuite()
    {
        StartEngineScripting(kUIModuleAssembly, &RegisterUIModuleClasses);
        // A failed start is not reported here: the assertion in SetUp then fails each test, and
        // the lines below never touch a null manager.
        if (s_Manager == nullptr)
            return;
        // Inserting at index 2 needs at least two names in the list already; the ones from there
        // on move back by one.
        s_Manager->m_AssemblyNames.insert(s_Manager->m_AssemblyNames.begin() + 2,
                                          core::string(kTextRenderingModuleAssembly));
        LogCapture reawake;
        // Awakes the manager again with the changed name list. The log capture above lives to the
        // end of the function and so spans this call.
        s_Manager->AwakeAfterLoad(0);
    }

    void SetUp() override
    {
        // A failed assertion here makes gtest skip the test body, so the tests can use the manager
        // without checking it again.
        ASSERT_NE(nullptr, s_Manager);
        SetScreenManager(&m_Screen);
        // The record is a global and would otherwise carry calls over from an earlier test.
        g_WillRender.clear();
    }
    void TearDown() override
    {
        // The base class tears down while the screen is still set. The screen pointer is cleared
        // afterwards, before m_Screen is destroyed together with the fixture.
        EngineScriptingTest::TearDown();
        SetScreenManager(nullptr);
    }

    // The new object is handed to Own before anything else is done with it. Without a parent it
    // stays at the root.
    GameObject_o* MakeObject(const char* name, GameObject_o* parent = nullptr)
    {
        GameObject_o* go = NewGameObject(vo::StringNew(name));
        Own(go);
        if (parent != nullptr)
            go->get_transform()->SetParent(parent->get_transform(), false);
        return go;
    }
    // Returns the component rather than the object; its get_gameObject can serve as the parent of
    // a further rectangle.
    RectTransform_o* MakeRect(const char* name, GameObject_o* parent = nullptr)
    {
        return GameObject_AddComponentOf<RectTransform_o>(MakeObject(name, parent));
    }

    // These are the numbers the overlay canvas is expected to report as its pixel size.
    ScreenManagerIPhone m_Screen{800, 600};
};

// Puts the UI components on one object, looks them up from one another by managed class, and then
// reads and writes properties across the managed border.
TEST_F(UIModuleAssembly, CanvasClassesAreTheEngineClassesOfTheirNativeObjects)
{
    GameObject_o* go = MakeObject("canvas");
    GameObject_AddComponentOf<RectTransform_o>(go);
    Canvas_o* canvas = GameObject_AddComponentOf<Canvas_o>(go);
    CanvasRenderer_o* renderer = GameObject_AddComponentOf<CanvasRenderer_o>(go);
    CanvasGroup_o* group = GameObject_AddComponentOf<CanvasGroup_o>(go);
    ASSERT_NE(nullptr, canvas);
    ASSERT_NE(nullptr, renderer);
    ASSERT_NE(nullptr, group);
    // The cast gives null unless the native object behind the wrapper really is the canvas
    // module's Canvas.
    EXPECT_NE(nullptr, dynamic_cast<UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas)));
    // Pointer equality: the lookup has to answer the wrapper that already exists, not a second one
    // for the same native object.
    EXPECT_EQ(canvas, Component_GetComponentOf<Canvas_o>(renderer));
    EXPECT_EQ(group, Component_GetComponentOf<CanvasGroup_o>(canvas));
    // Forwarded to the natives: a root overlay canvas of the screen's size.
    EXPECT_TRUE(canvas->isRootCanvas());
    EXPECT_EQ(canvas, canvas->rootCanvas());
    // Set on the native object because the managed renderMode has just a getter. The 0 expected
    // next is ScreenSpaceOverlay in the managed enum, so this also ties the two enums' numbering
    // together.
    static_cast<UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas))->SetRenderMode(UI::kScreenSpaceOverlay);
    EXPECT_EQ(0, canvas->renderMode().value__);
    // Also exercises the struct result, which the native writes through a pointer.
    const Rect_v pixels = canvas->pixelRect();
    EXPECT_EQ(800.0f, pixels.m_Width);
    EXPECT_EQ(600.0f, pixels.m_Height);
    canvas->set_scaleFactor(2.0f);
    EXPECT_EQ(2.0f, canvas->scaleFactor());
    EXPECT_EQ(-1, renderer->absoluteDepth());
    // The profiler's calls resolve and do nothing.
    UISystemProfilerApi_o::BeginSample(UISystemProfilerApi_SampleType_v{0});
    UISystemProfilerApi_o::AddMarker(vo::StringNew("marker"), canvas);
    UISystemProfilerApi_o::EndSample(UISystemProfilerApi_SampleType_v{0});
}

// Sends the event both from the native manager and from managed code while handlers come and go,
// and compares the whole record at the end.
TEST_F(UIModuleAssembly, TheCanvasModulesStepSendsWillRenderToEveryHandlerInOrder)
{
    // Nobody subscribed: nothing happens.
    ASSERT_EQ(nullptr, Canvas_GetWillRenderCanvases());
    // Exercises the null test in SendWillRenderCanvases; the record must stay empty.
    Canvas_o::SendWillRenderCanvases();
    Canvas_WillRenderCanvases_o* first = Handler("First");
    Canvas_WillRenderCanvases_o* second = Handler("Second");
    Canvas_o::add_willRenderCanvases(first);
    Canvas_o::add_willRenderCanvases(second);
    // Enters from the native side, so it also proves that the managed entry point can be found and
    // called from there.
    UI::GetCanvasManager().WillRenderCanvases();
    Canvas_o::ForceUpdateCanvases();
    // Taking out the first handler must leave the second subscribed and working.
    Canvas_o::remove_willRenderCanvases(first);
    UI::GetCanvasManager().WillRenderCanvases();
    Canvas_o::remove_willRenderCanvases(second);
    UI::GetCanvasManager().WillRenderCanvases();
    // In order of the sends: 1, 2 from the manager, 1, 2 from ForceUpdateCanvases, 2 after the
    // first handler is gone, and nothing after the second is gone.
    EXPECT_EQ((std::vector<int>{1, 2, 1, 2, 2}), g_WillRender);
    // With the last handler removed the static field is null again, the state this test itself
    // asserts at its start.
    EXPECT_EQ(nullptr, Canvas_GetWillRenderCanvases());
}

// Tries the slot rule from both sides: on a new renderer, which ends with one slot, and on one
// with three slots, which keeps them.
TEST_F(UIModuleAssembly, SetMaterialWithATextureKeepsTheSlotsAndReplacesTheFirst)
{
    GameObject_o* go = MakeObject("renderer");
    GameObject_AddComponentOf<RectTransform_o>(go);
    CanvasRenderer_o* renderer = GameObject_AddComponentOf<CanvasRenderer_o>(go);
    // The native material is created directly and handed to Own, then wrapped, because the
    // renderer's managed methods take a Material_o.
    auto* material = static_cast<Material_o*>(GetOrCreateScriptingWrapper(Own(::Material::CreateMaterial(nullptr, 0))));
    Texture2D_o* white = Texture2D_o::get_whiteTexture();
    renderer->SetMaterialAndTexture(material, white);
    EXPECT_EQ(1, renderer->materialCount());
    renderer->set_materialCount(3);
    // Empties slot 0, so that the material found there later can come from the second call alone.
    renderer->SetMaterial(nullptr, 0);
    renderer->SetMaterialAndTexture(material, white);
    EXPECT_EQ(3, renderer->materialCount());
    auto* native = static_cast<UI::CanvasRenderer*>(GetCachedPtrFromScriptingWrapper(renderer));
    // The native side answers a slot as an instance ID. Slot 1 was added by the count and never
    // filled, hence 0.
    EXPECT_EQ(material->GetInstanceID(), native->GetMaterial(0));
    EXPECT_EQ(0, native->GetMaterial(1));
    // The colour by reference, both ways.
    renderer->SetColor(Color_v{0.5f, 0.25f, 1.0f, 0.75f});
    // The four components sent differ from one another, so a channel in the wrong place would
    // show. They are exact in binary, which allows an exact comparison.
    const Color_v colour = renderer->GetColor();
    EXPECT_EQ(0.25f, colour.g);
    EXPECT_EQ(0.75f, colour.a);
    renderer->Clear();
    // Clear has reset the colour to 1 and removed the slots, not merely emptied them.
    EXPECT_EQ(1.0f, renderer->GetColor().g);
    EXPECT_EQ(0, renderer->materialCount());
}

// Splits three vertices into channels, gathers them back in another order, and finally splits a
// single vertex into the lists already in use.
TEST_F(UIModuleAssembly, VertexStreamsSplitAndGatherTheSeventySixByteRecord)
{
    UIVertexList* verts = UIVertexList::New();
    for (int i = 0; i < 3; ++i)
    {
        // Starts from zero, so the bytewise comparison further down never meets an unset field.
        UIVertex_v v{};
        const float f = static_cast<float>(i);
        // Position varies with the vertex and between its components: vertex 1 lies at (1, 1.5,
        // -1). The uv channels below are told apart by their constants 2, 3 and 4.
        v.position = Vector3_v{f, f + 0.5f, -f};
        v.normal = Vector3_v{0.0f, 0.0f, -1.0f};
        v.color = Color32_v{uint8_t(10 + i), 20, 30, 255};
        v.uv0 = Vector2_v{f, 1.0f};
        v.uv1 = Vector2_v{2.0f, f};
        v.uv2 = Vector2_v{3.0f, f};
        v.uv3 = Vector2_v{4.0f, f};
        v.tangent = Vector4_v{1.0f, 0.0f, f, -1.0f};
        verts->Add(v);
    }
    Vector3List* positions = Vector3List::New();
    Color32List* colors = Color32List::New();
    Vector2List* uv[4] = {Vector2List::New(), Vector2List::New(), Vector2List::New(), Vector2List::New()};
    Vector3List* normals = Vector3List::New();
    Vector4List* tangents = Vector4List::New();
    Int32List* indices = Int32List::New();
    // A leftover entry on purpose. The split must replace it: a count of 3 is expected afterwards,
    // not 4.
    indices->Add(99);
    CanvasRenderer_o::SplitUIVertexStreams(verts, positions, colors, uv[0], uv[1], uv[2], uv[3], normals, tangents,
                                           indices);
    ASSERT_EQ(3, positions->Count());
    ASSERT_EQ(3, indices->Count());
    // Samples one component of some of the lists; the bytewise comparison after gathering covers
    // the whole record.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i, indices->At(i));
        EXPECT_EQ(static_cast<float>(i) + 0.5f, positions->At(i).y);
        EXPECT_EQ(10 + i, colors->At(i).r);
        EXPECT_EQ(4.0f, uv[3]->At(i).x);
        EXPECT_EQ(static_cast<float>(i), tangents->At(i).z);
    }
    // Gathered back by index: one vertex per use.
    indices->Clear();
    // Vertex 2 is used twice and vertex 1 not at all, so the result must be the vertices 2, 0, 2:
    // as many as there are indices, not as many as there are distinct vertices.
    for (int32_t i : {2, 0, 2})
        indices->Add(i);
    UIVertexList* gathered = UIVertexList::New();
    CanvasRenderer_o::CreateUIVertexStream(gathered, positions, colors, uv[0], uv[1], uv[2], uv[3], normals,
                                           tangents, indices);
    ASSERT_EQ(3, gathered->Count());
    for (int i = 0; i < 3; ++i)
    {
        // The expected vertex is found through the same index. Equal bytes mean that position,
        // colour, uvs, normal and tangent all came through both conversions unchanged.
        const UIVertex_v& source = verts->At(indices->At(i));
        EXPECT_EQ(0, std::memcmp(&source, &gathered->At(i), sizeof(UIVertex_v))) << "vertex " << i;
    }
    // Without indices: the channels only.
    UIVertexList* one = UIVertexList::New();
    one->Add(verts->At(1));
    // The channel lists still hold three entries from the first split. One entry afterwards shows
    // that the call replaces their content and does not append.
    CanvasRenderer_o::AddUIVertexStream(one, positions, colors, uv[0], uv[1], uv[2], uv[3], normals, tangents);
    EXPECT_EQ(1, positions->Count());
    // The y of vertex 1, which is 1 + 0.5.
    EXPECT_EQ(1.5f, positions->At(0).y);
    // The index list is not an argument of this call, so it keeps the three entries 2, 0, 2.
    EXPECT_EQ(3, indices->Count());
}

// Finds the group by its interface first, then asks it as a filter before and after its flag
// changes. Point and camera are the same both times, so the flag alone explains the change.
TEST_F(UIModuleAssembly, ACanvasGroupFiltersRaycastsByItsBlocksRaycastsFlag)
{
    GameObject_o* go = MakeObject("group");
    CanvasGroup_o* group = GameObject_AddComponentOf<CanvasGroup_o>(go);
    // An engine component whose managed class implements a managed
    // interface is found by a search for the interface.
    vo::Vo2ZozReflectionType* filterType = vo::ClassGetSystemType(ICanvasRaycastFilter_o::vo_Class());
    EXPECT_EQ(group, go->GetComponent(filterType));
    vo::Vo2ZozArray* filters = go->GetComponents(filterType);
    ASSERT_NE(nullptr, filters);
    ASSERT_EQ(1u, filters->maxLength);
    // The array holds object references one after another, so its data can be read as pointers.
    // Element 0 exists because the length was asserted just before.
    EXPECT_EQ(group, reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(filters))[0]);
    EXPECT_TRUE(ICanvasRaycastFilter_IsRaycastLocationValid(group, Vector2_v{1.0f, 2.0f}, nullptr));
    auto* native = static_cast<UI::CanvasGroup*>(GetCachedPtrFromScriptingWrapper(group));
    // The managed property has no setter, so the flag is cleared on the native object. The managed
    // answer must follow, which shows that no copy is kept on the managed side.
    native->SetBlocksRaycasts(false);
    EXPECT_FALSE(ICanvasRaycastFilter_IsRaycastLocationValid(group, Vector2_v{1.0f, 2.0f}, nullptr));
    // Above the range on purpose: the value read back is the upper limit of 1.
    group->set_alpha(1.5f);
    EXPECT_EQ(1.0f, group->alpha());
}

// Covers the branches for a null camera in both directions, and then a rectangle that the ray
// cannot reach.
TEST_F(UIModuleAssembly, WithoutACameraScreenPointsComeFromZMinusOneHundred)
{
    RectTransform_o* rect = MakeRect("rect");
    Vector2_v local{};
    // The rectangle stands unrotated at the origin, so screen, world and local x and y coincide.
    // The ray from z -100 meets its plane at z 0.
    ASSERT_TRUE(RectTransformUtility_o::ScreenPointToLocalPointInRectangle(rect, Vector2_v{12.5f, -40.0f}, nullptr,
                                                                           &local));
    EXPECT_EQ(12.5f, local.x);
    EXPECT_EQ(-40.0f, local.y);
    const Ray_v ray = RectTransformUtility_o::ScreenPointToRay(nullptr, Vector2_v{3.0f, 4.0f});
    EXPECT_EQ(-100.0f, ray.m_Origin.z);
    EXPECT_EQ(1.0f, ray.m_Direction.z);
    const Vector2_v screen = RectTransformUtility_o::WorldToScreenPoint(nullptr, Vector3_v{7.0f, 8.0f, 9.0f});
    EXPECT_EQ(7.0f, screen.x);
    EXPECT_EQ(8.0f, screen.y);
    // A rect behind the ray's origin: no hit, and the point stays zero.
    rect->set_position(Vector3_v{0.0f, 0.0f, -200.0f});
    // Starts from values other than zero to show that a failing call still overwrites the output.
    Vector3_v world{5.0f, 5.0f, 5.0f};
    // The plane lies at z -200 and the ray leaves z -100 towards +z, so the crossing would be at
    // distance -100, which counts as a miss.
    EXPECT_FALSE(
        RectTransformUtility_o::ScreenPointToWorldPointInRectangle(rect, Vector2_v{1.0f, 1.0f}, nullptr, &world));
    EXPECT_EQ(0.0f, world.x);
    EXPECT_EQ(0.0f, world.z);
}

// Compares the whole chain from screen point to local point with an independent calculation in
// glm, over forty random poses.
TEST_F(UIModuleAssembly, LocalPointsThroughPerspectiveCamerasMatchARayPlaneIntersection)
{
    GameObject_o* cameraObject = MakeObject("camera");
    Camera_o* camera = GameObject_AddComponentOf<Camera_o>(cameraObject);
    ASSERT_NE(nullptr, camera);
    RectTransform_o* rect = MakeRect("rect");
    // The fixed seed repeats the same poses from run to run, so a trial number in a failure
    // message can be traced.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int hits = 0;
    for (int trial = 0; trial < 40; ++trial)
    {
        // The ranges keep the rectangle in front of the camera: camera z lies in -25..-15 and
        // rectangle z in 5..15. The camera turns at most 10 degrees about x and y and the
        // rectangle at most 40, so a hit is expected in each trial.
        const glm::vec3 cameraPosition(unit(random) * 5.0f, unit(random) * 5.0f, -20.0f + unit(random) * 5.0f);
        const glm::vec3 cameraEuler(unit(random) * 10.0f, unit(random) * 10.0f, unit(random) * 30.0f);
        const glm::vec3 rectPosition(unit(random) * 3.0f, unit(random) * 3.0f, 10.0f + unit(random) * 5.0f);
        const glm::vec3 rectEuler(unit(random) * 40.0f, unit(random) * 40.0f, unit(random) * 180.0f);
        cameraObject->get_transform()->set_position(Vector3_v{cameraPosition.x, cameraPosition.y, cameraPosition.z});
        cameraObject->get_transform()->set_rotation(Quaternion_v::Euler(cameraEuler.x, cameraEuler.y, cameraEuler.z));
        rect->set_position(Vector3_v{rectPosition.x, rectPosition.y, rectPosition.z});
        rect->set_rotation(Quaternion_v::Euler(rectEuler.x, rectEuler.y, rectEuler.z));
        const Quaternion_v cq = cameraObject->get_transform()->rotation();
        const Quaternion_v rq = rect->rotation();
        const Rect_v viewport = camera->pixelRect();
        // Takes a pixel between 0.1 and 0.9 of the viewport on both axes, away from its edges.
        const Vector2_v screen{viewport.m_XMin + (0.5f + 0.4f * unit(random)) * viewport.m_Width,
                               viewport.m_YMin + (0.5f + 0.4f * unit(random)) * viewport.m_Height};

        // The oracle: the view ray of a left-handed camera looking along +z,
        // turned into the world, against the rect's plane.
        const float tanHalf = std::tan(glm::radians(camera->fieldOfView()) * 0.5f);
        // Maps viewport pixels to -1..1: the left edge gives -1, the centre 0 and the right edge
        // 1.
        const float ndcX = (screen.x - viewport.m_XMin) / viewport.m_Width * 2.0f - 1.0f;
        const float ndcY = (screen.y - viewport.m_YMin) / viewport.m_Height * 2.0f - 1.0f;
        // The glm constructor takes w first, whereas the managed fields are named one by one, so
        // the order here matters.
        const glm::quat cameraRotation(cq.w, cq.x, cq.y, cq.z);
        const glm::quat rectRotation(rq.w, rq.x, rq.y, rq.z);
        // At depth 1 the half height of the view is tanHalf, as the field of view is vertical, and
        // the half width is that times the aspect ratio. Normalising makes the distance found
        // below a length in world units.
        const glm::vec3 direction =
            glm::normalize(cameraRotation * glm::vec3(ndcX * tanHalf * camera->aspect(), ndcY * tanHalf, 1.0f));
        const glm::vec3 normal = rectRotation * glm::vec3(0.0f, 0.0f, -1.0f);
        float distance = 0.0f;
        // Tries the normal both ways, so the plane counts from either side. The second call runs
        // only if the first finds nothing, and distance comes from the one that succeeded.
        const bool expectHit = glm::intersectRayPlane(cameraPosition, direction, rectPosition, normal, distance) ||
                               glm::intersectRayPlane(cameraPosition, direction, rectPosition, -normal, distance);
        ASSERT_TRUE(expectHit);
        // Undoes the rectangle's pose: its position is subtracted first, then its rotation is
        // reversed. No scale enters, since the test sets none.
        const glm::vec3 expectedLocal = glm::inverse(rectRotation) * (cameraPosition + direction * distance - rectPosition);

        Vector2_v local{};
        ASSERT_TRUE(RectTransformUtility_o::ScreenPointToLocalPointInRectangle(rect, screen, camera, &local))
            << "trial " << trial;
        // Rounding errors grow with the length of the ray, so the tolerance does too: a distance
        // of 30 allows about 0.031.
        const float tolerance = 1e-3f * (1.0f + distance);
        EXPECT_NEAR(expectedLocal.x, local.x, tolerance) << "trial " << trial;
        EXPECT_NEAR(expectedLocal.y, local.y, tolerance) << "trial " << trial;
        ++hits;
    }
    // A failed ASSERT in the loop leaves the test at once, so arriving here with 40 confirms that
    // each trial was compared.
    EXPECT_EQ(40, hits);
}

// Each part restores the same layout and then checks fields that a flip must change beside fields
// that it must leave alone.
TEST_F(UIModuleAssembly, FlippingMirrorsOneAxisOrSwapsBoth)
{
    RectTransform_o* rect = MakeRect("rect");
    // Apart from anchorMin, x and y differ in each pair, so an exchange of axes cannot pass for no
    // change.
    auto setUp = [&] {
        rect->set_pivot(Vector2_v{0.25f, 0.5f});
        rect->set_anchorMin(Vector2_v{0.0f, 0.0f});
        rect->set_anchorMax(Vector2_v{0.5f, 1.0f});
        rect->set_anchoredPosition(Vector2_v{10.0f, 5.0f});
        rect->set_sizeDelta(Vector2_v{100.0f, 20.0f});
    };
    // Exact comparison is possible because these values and their mirror images are exact in
    // binary. The text names the field when a check fails.
    auto expect = [&](Vector2_v v, float x, float y, const char* what) {
        EXPECT_EQ(x, v.x) << what;
        EXPECT_EQ(y, v.y) << what;
    };
    setUp();
    // Mirroring x turns the pivot from 0.25 to 0.75, the anchors 0 and 0.5 into 0.5 and 1, and the
    // position from 10 to -10. The y values stay.
    RectTransformUtility_o::FlipLayoutOnAxis(rect, 0, false, false);
    expect(rect->get_pivot(), 0.75f, 0.5f, "pivot");
    expect(rect->get_anchorMin(), 0.5f, 0.0f, "anchorMin");
    expect(rect->get_anchorMax(), 1.0f, 1.0f, "anchorMax");
    expect(rect->get_anchoredPosition(), -10.0f, 5.0f, "anchoredPosition");

    setUp();
    // With positioning kept, the pivot is the one thing that changes.
    RectTransformUtility_o::FlipLayoutOnAxis(rect, 0, true, false);
    expect(rect->get_pivot(), 0.75f, 0.5f, "pivot kept positioning");
    expect(rect->get_anchorMin(), 0.0f, 0.0f, "anchorMin kept positioning");
    expect(rect->get_anchoredPosition(), 10.0f, 5.0f, "anchoredPosition kept positioning");

    setUp();
    // Axis swap: each pair trades x for y, including the size, which the mirror flips never touch.
    RectTransformUtility_o::FlipLayoutAxes(rect, false, false);
    expect(rect->get_sizeDelta(), 20.0f, 100.0f, "sizeDelta");
    expect(rect->get_pivot(), 0.5f, 0.25f, "pivot swapped");
    expect(rect->get_anchorMax(), 1.0f, 0.5f, "anchorMax swapped");
    expect(rect->get_anchoredPosition(), 5.0f, 10.0f, "anchoredPosition swapped");

    // Children first, always with their positioning flipped.
    setUp();
    RectTransform_o* child = MakeRect("child", rect->get_gameObject());
    child->set_anchoredPosition(Vector2_v{3.0f, 4.0f});
    // The true for keepPositioning holds for the parent only. The child is flipped with false, so
    // its y goes from 4 to -4 while the parent stays at (10, 5).
    RectTransformUtility_o::FlipLayoutOnAxis(rect, 1, true, true);
    expect(child->get_anchoredPosition(), 3.0f, -4.0f, "child flipped");
    expect(rect->get_anchoredPosition(), 10.0f, 5.0f, "parent kept positioning");

    // RectTransformUtility's null test.
    RectTransformUtility_o::FlipLayoutOnAxis(nullptr, 0, false, true);
    // Recursion is on, so without the early return the null would already be used to count the
    // children.
    RectTransformUtility_o::FlipLayoutAxes(nullptr, false, true);
}

// Axis 2 is the first index past the two components of a vector.
TEST_F(UIModuleAssembly, AFlipOnAnotherAxisFailsBeforeChangingAnything)
{
    RectTransform_o* rect = MakeRect("rect");
    RectTransform_o* child = MakeRect("child", rect->get_gameObject());
    rect->set_pivot(Vector2_v{0.25f, 0.5f});
    // Differs from the parent's pivot, and the child matters here because the recursion reaches it
    // first.
    child->set_pivot(Vector2_v{0.125f, 0.5f});
    child->set_anchoredPosition(Vector2_v{3.0f, 4.0f});
    // Raised runs the call and answers the managed failure as text, so the test can go on to look
    // at the rectangles.
    const std::string failure = Raised([&] { RectTransformUtility_o::FlipLayoutOnAxis(rect, 2, false, true); });
    // Position 0 means that the text begins with the exception's type name.
    EXPECT_EQ(0u, failure.find("System.IndexOutOfRangeException")) << failure;
    EXPECT_EQ(0.25f, rect->get_pivot().x);
    EXPECT_EQ(0.125f, child->get_pivot().x);
    // Neither the rectangle nor its child was written, although the failure came in the middle of
    // the recursion.
    EXPECT_EQ(4.0f, child->get_anchoredPosition().y);
}

// Places a rectangle by edge and by size through the methods with the Row suffix, then looks the
// managed names up in the class.
TEST_F(UIModuleAssembly, TheRectTransformAnswersItsOtherNamesWithTheSameOperations)
{
    RectTransform_o* parent = MakeRect("parent");
    parent->set_sizeDelta(Vector2_v{200.0f, 100.0f});
    RectTransform_o* rect = MakeRect("rect", parent->get_gameObject());
    rect->SetInsetAndSizeFromParentEdgeRow(RectTransform_Edge_v{static_cast<int32_t>(RectTransform_Edge::Right)},
                                           10.0f, 40.0f);
    EXPECT_EQ(1.0f, rect->get_anchorMin().x);
    EXPECT_EQ(40.0f, rect->get_sizeDelta().x);
    // The pivot is at the centre, so the position is the inset of 10 plus half the width of 40,
    // counted leftwards from the parent's right edge: -30.
    EXPECT_EQ(-10.0f - 40.0f * 0.5f, rect->get_anchoredPosition().x);
    rect->set_anchorMin(Vector2_v{0.0f, 0.0f});
    rect->set_anchorMax(Vector2_v{1.0f, 1.0f});
    rect->SetSizeWithCurrentAnchorsRow(RectTransform_Axis_v{static_cast<int32_t>(RectTransform_Axis::Vertical)},
                                       30.0f);
    // With the anchors stretched over the parent, sizeDelta is the difference from the parent's
    // size: a height of 30 in a parent of 100 gives -70.
    EXPECT_EQ(30.0f - 100.0f, rect->get_sizeDelta().y);
    // Two of these are the methods called above, whose managed names lack the suffix Row. The
    // names are only looked up, not called.
    for (const char* name : {"GetWorldCorners", "SetInsetAndSizeFromParentEdge", "SetSizeWithCurrentAnchors",
                             "add_reapplyDrivenProperties"})
        EXPECT_NE(nullptr, vo::ClassGetMethod(RectTransform_o::vo_Class(), name, -1)) << name;
}
} // namespace
