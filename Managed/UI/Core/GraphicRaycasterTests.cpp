// The graphic raycaster on real canvases: the hits of an overlay canvas in
// depth order at distance 0, the distances and priorities of a camera
// canvas, reversed graphics, the per-graphic refusals, the viewport's edge,
// and graphics hidden by a 2D collider of the 2D world or by hits of a
// stand-in 3D module that offers the all-hits query alone.
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Core/GraphicRaycaster.h"
#include "Managed/UI/Core/PhysicsQueryCache.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/ICanvasRaycastFilter.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasManager.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// ---- A 3D module with the all-hits query only ------------------------------------

namespace allhitsphysics
{
using namespace DorodEngine;
using DorodEngine::UI::RaycastHitArray;

// Names the module in two places that must agree: the class below is declared in it, and
// SetUpTestSuite registers its classes under it before UseQueries can bind to it.
constexpr const char* kAssembly = "DorodEngine.UI.Tests.AllHitsPhysics.dll";
// The hits that RaycastAll answers, in this order. Static, so SetUp and TearDown both clear it to
// keep one test's hits out of the next.
std::vector<RaycastHit_v> g_Hits;

// Declares RaycastAll and nothing else, so a query cache bound to this assembly has no single-hit
// 3D query; NearerPhysicsObjectsHideGraphics asserts that before it casts.
VO_MANAGED_CLASS(Physics, vo::Object_o, kAssembly, "DorodEngine", vo::kClassPublic,
    STATIC_METHOD(Public, RaycastHitArray*, RaycastAll, (Ray_v ray, float maxDistance, int32_t layerMask)));
VO_DEFINE_TYPE(allhitsphysics::Physics_o);

// Ignores the ray, the reach and the mask: whatever g_Hits holds is hit, even beyond maxDistance.
// A raycaster's blocking mask therefore has no effect on the 3D hits here.
RaycastHitArray* Physics_o::RaycastAll(Ray_v, float, int32_t)
{
    RaycastHitArray* all = RaycastHitArray::New(static_cast<intptr_t>(g_Hits.size()));
    for (size_t i = 0; i < g_Hits.size(); ++i)
        all->At(i) = g_Hits[i];
    return all;
}
} // namespace allhitsphysics

namespace raycastertest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

VO_MANAGED_CLASS(PlainGraphic, Graphic_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    CTOR(Public, ()));
VO_DEFINE_TYPE(raycastertest::PlainGraphic_o);
void PlainGraphic_o::Constructor()
{
    set_useLegacyMeshGeneration(false);
}

// A raycast filter that refuses every point.
VO_MANAGED_CLASS(RefuseAll, MonoBehaviour_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    INTERFACES(ICanvasRaycastFilter_o),
    METHOD(Public, bool, IsRaycastLocationValid, (Vector2_v sp, Camera_o* eventCamera)));
VO_DEFINE_TYPE(raycastertest::RefuseAll_o);
bool RefuseAll_o::IsRaycastLocationValid(Vector2_v, Camera_o*)
{
    return false;
}

template <class T> T* NativeOf(vo::Vo2ZozObject* wrapper)
{
    return dynamic_cast<T*>(GetCachedPtrFromScriptingWrapper(wrapper));
}

// The screen is fixed at 640 x 480 so that pointer positions can be written as numbers: the
// centre, where a centred graphic lies, is (320, 240).
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Runs UI objects and the 2D physics world in one fixture. The modules are loaded once for the
// suite; the screen, the query cache and g_Hits are set for each test and put back or cleared
// after it.
class GraphicRaycasterTest : public Physics2DWorldTestOn<uitest::UITest>
{
protected:
    // The order matters: the base suite runs first because s_Manager is read after it, the 2D
    // module's classes are registered before the manager awakes again with the module in its list,
    // and the physics world starts after that.
    static void SetUpTestSuite()
    {
        uitest::UITest::SetUpTestSuite();
        if (s_Manager == nullptr)
            return;
        // The 2D physics module loaded beside the tests' assembly, as a
        // player that ships it loads it.
        RegisterCompiledScriptingAssembly(kPhysics2DModuleAssembly, &RegisterPhysics2DModuleClasses);
        s_Manager->m_AssemblyNames.push_back(core::string(kPhysics2DModuleAssembly));
        {
            LogCapture reawake;
            s_Manager->AwakeAfterLoad(0);
        }
        StartPhysics2DWorld();
        vo::RegisterAssemblyClasses(allhitsphysics::kAssembly);
    }

    void SetUp() override
    {
        Physics2DWorldTestOn<uitest::UITest>::SetUp();
        m_OldScreen = GetScreenManagerPtr();
        m_Screen = std::make_unique<ScreenManagerIPhone>(kWidth, kHeight);
        SetScreenManager(m_Screen.get());
        // Once UseQueries replaces the static, this member is the only pointer the fixture has to
        // the old cache, so it is passed through Keep to last until TearDown.
        m_OldCache = Keep(PhysicsQueryCache_o::vo_GetStatics()->s_ReflectionMethodsCache);
        allhitsphysics::g_Hits.clear();
    }

    // The test's screen stays in place while the base tears down, and the old one is set before
    // m_Screen is destroyed, so the global pointer never refers to a dead screen manager.
    void TearDown() override
    {
        PhysicsQueryCache_o::vo_GetStatics()->s_ReflectionMethodsCache = m_OldCache;
        allhitsphysics::g_Hits.clear();
        Physics2DWorldTestOn<uitest::UITest>::TearDown();
        SetScreenManager(m_OldScreen);
        m_Screen.reset();
    }

    // A null assembly name leaves that kind of physics without queries. The new cache stays in the
    // static until the next call or TearDown.
    void UseQueries(const char* physics3D, const char* physics2D)
    {
        PhysicsQueryCache_o::vo_GetStatics()->s_ReflectionMethodsCache =
            Keep(PhysicsQueryCache_o::NewBoundTo(physics3D, physics2D));
    }

    // A canvas with its raycaster; a camera makes it a world-space canvas
    // of that camera.
    GraphicRaycaster_o* MakeCanvas(Camera_o* camera = nullptr)
    {
        GameObject_o* go = MakeObject("canvas");
        Add<RectTransform_o>(go);
        Canvas_o* canvas = Add<Canvas_o>(go);
        auto* native = NativeOf<::UI::Canvas>(canvas);
        if (camera == nullptr)
        {
            native->SetRenderMode(::UI::kScreenSpaceOverlay);
        }
        else
        {
            native->SetRenderMode(::UI::kWorldSpace);
            native->SetCamera(GetCachedPtrFromScriptingWrapper(camera)->GetInstanceID());
        }
        return Add<GraphicRaycaster_o>(go);
    }

    // A graphic of the given size centred on its canvas's origin, at z.
    PlainGraphic_o* MakeGraphic(GraphicRaycaster_o* raycaster, const char* name, float size, float z = 0.0f)
    {
        // Parented to the canvas, so the order of the calls sets the depth: a later graphic is
        // drawn over the earlier ones, as the overlay test expects.
        GameObject_o* go = MakeObject(name, raycaster->get_gameObject());
        PlainGraphic_o* graphic = Add<PlainGraphic_o>(go);
        graphic->rectTransform()->set_sizeDelta(Vector2_v{size, size});
        graphic->rectTransform()->set_localPosition(Vector3_v{0.0f, 0.0f, z});
        return graphic;
    }

    // A camera at (0, 0, -10) looking along +z.
    Camera_o* MakeCamera()
    {
        GameObject_o* go = MakeObject("camera");
        go->get_transform()->set_position(Vector3_v{0, 0, -10});
        return Add<Camera_o>(go);
    }

    // A frame as the player runs it: the screen canvases fitted to the
    // screen first, then the frame that draws them.
    void Draw()
    {
        ::UI::GetCanvasManager().UpdateCanvasRectTransforms();
        Frame();
    }

    // Calls Raycast through the slot BaseRaycaster declares, so the test covers the override as a
    // caller that knows only the base type reaches it. Each call starts from a new empty result
    // list and a pointer without an event system.
    RaycastResultList* Cast(GraphicRaycaster_o* raycaster, float x, float y)
    {
        PointerEventData_o* pointer = Keep(vo::New<PointerEventData_o>(static_cast<EventSystem_o*>(nullptr)));
        pointer->set_position(Vector2_v{x, y});
        RaycastResultList* results = Keep(RaycastResultList::New());
        static const vo::MethodInfo* s_Raycast = vo::FindMethod<void(PointerEventData_o*, RaycastResultList*)>(
            BaseRaycaster_o::vo_Class(), "Raycast");
        vo::CallVirtual<void(PointerEventData_o*, RaycastResultList*)>(raycaster, s_Raycast, pointer, results);
        return results;
    }

    static std::vector<std::string> Names(RaycastResultList* results)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < results->Count(); ++i)
            names.push_back(NativeOf<GameObject>(results->At(i).get_gameObject())->GetName());
        return names;
    }

    std::unique_ptr<ScreenManager> m_Screen;
    ScreenManager* m_OldScreen = nullptr;
    PhysicsQueryCache_o* m_OldCache = nullptr;
};

TEST_F(GraphicRaycasterTest, AnOverlayCanvasAnswersItsGraphicsFrontToBackAtDistanceZero)
{
    GraphicRaycaster_o* raycaster = MakeCanvas();
    Canvas_o* canvas = raycaster->GetComponent<Canvas_o>();
    canvas->set_sortingOrder(7);
    MakeGraphic(raycaster, "back", 100.0f);
    MakeGraphic(raycaster, "middle", 100.0f);
    MakeGraphic(raycaster, "front", 100.0f);
    // Centred at x 320 + 200 = 520 and 10 wide, it spans 515 to 525: the cast at the centre misses
    // it and the one at (520, 240) hits it alone, since the 100-wide graphics end at 370.
    PlainGraphic_o* aside = MakeGraphic(raycaster, "aside", 10.0f);
    aside->rectTransform()->set_anchoredPosition(Vector2_v{200, 0});
    Draw();

    EXPECT_EQ(nullptr, raycaster->get_eventCamera());
    EXPECT_EQ(7, raycaster->get_sortOrderPriority());
    EXPECT_EQ(canvas->rootCanvas()->renderOrder(), raycaster->get_renderOrderPriority());

    RaycastResultList* results = Cast(raycaster, kWidth / 2.0f, kHeight / 2.0f);
    EXPECT_EQ((std::vector<std::string>{"front", "middle", "back"}), Names(results));
    for (int32_t i = 0; i < results->Count(); ++i)
    {
        RaycastResult_v& hit = results->At(i);
        EXPECT_EQ(0.0f, hit.distance);
        EXPECT_EQ(static_cast<float>(i), hit.index);
        EXPECT_EQ(raycaster, hit.module);
        EXPECT_EQ(7, hit.sortingOrder);
        // Depths follow creation order: back 0, middle 1, front 2, so entry 0 has depth 2 and
        // entry 2 has depth 0.
        EXPECT_EQ(2 - i, hit.depth);
        EXPECT_EQ(kWidth / 2.0f, hit.screenPosition.x);
    }
    // Appending to a list that already holds entries numbers on from them.
    RaycastResultList* again = Cast(raycaster, 520.0f, 240.0f);
    EXPECT_EQ((std::vector<std::string>{"aside"}), Names(again));
}

TEST_F(GraphicRaycasterTest, RefusedReversedAndUndrawnGraphicsAreNotHit)
{
    struct Case
    {
        const char* what;
        bool ignoreReversed;
        bool hit;
        void (*change)(PlainGraphic_o* graphic, GameObject_o* go);
        // False leaves out both draws, so the target still has depth -1 when the cast is made.
        bool drawnAfterChange;
    };
    const Case cases[] = {
        {"untouched", true, true, [](PlainGraphic_o*, GameObject_o*) {}, true},
        {"not a raycast target", true, false, [](PlainGraphic_o* g, GameObject_o*) { g->set_raycastTarget(false); },
         true},
        {"culled", true, false, [](PlainGraphic_o* g, GameObject_o*) { g->canvasRenderer()->set_cull(true); }, true},
        {"refusing filter", true, false,
         [](PlainGraphic_o*, GameObject_o* go) { GameObject_AddComponentOf<RefuseAll_o>(go); }, true},
        {"turned about y, ignoring reversed", true, false,
         [](PlainGraphic_o*, GameObject_o* go) {
             go->get_transform()->set_rotation(Quaternion_v::Euler(0.0f, 180.0f, 0.0f));
         },
         true},
        {"turned about y, keeping reversed", false, true,
         [](PlainGraphic_o*, GameObject_o* go) {
             // The same half turn as the case before; only ignoreReversed differs, so the flag
             // alone turns the miss into a hit.
             go->get_transform()->set_rotation(Quaternion_v::Euler(0.0f, 180.0f, 0.0f));
         },
         true},
        {"not drawn yet (depth -1)", true, false, [](PlainGraphic_o*, GameObject_o*) {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GraphicRaycaster_o* raycaster = MakeCanvas();
        raycaster->set_ignoreReversedGraphics(c.ignoreReversed);
        // Draws the canvas while it is empty, so the target's first drawing happens after its
        // change has been made.
        if (c.drawnAfterChange)
            Draw();
        PlainGraphic_o* graphic = MakeGraphic(raycaster, "target", 100.0f);
        c.change(graphic, graphic->get_gameObject());
        if (c.drawnAfterChange)
            Draw();
        else
            EXPECT_EQ(-1, graphic->depth());
        EXPECT_EQ(c.hit ? 1 : 0, Cast(raycaster, kWidth / 2.0f, kHeight / 2.0f)->Count());
        raycaster->get_gameObject()->SetActive(false);
    }
}

TEST_F(GraphicRaycasterTest, TheViewportsFarEdgeIsInside)
{
    GraphicRaycaster_o* raycaster = MakeCanvas();
    // At 4000 units the graphic covers the whole screen and reaches far past it, so a miss can
    // only come from the view test.
    MakeGraphic(raycaster, "wide", 4000.0f);
    Draw();
    // A position is inside while x / 640 and y / 480 lie in 0 to 1, both ends included: 640 gives
    // 1.0 and hits, 640.064 gives 1.0001 and misses.
    const struct
    {
        float x;
        float y;
        int hits;
    } cases[] = {{640.0f, 240.0f, 1}, {640.064f, 240.0f, 0}, {0.0f, 0.0f, 1}, {320.0f, 480.0f, 1},
                 {320.0f, 480.048f, 0}, {-0.01f, 240.0f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.hits, Cast(raycaster, c.x, c.y)->Count()) << c.x << ", " << c.y;
}

TEST_F(GraphicRaycasterTest, ACameraCanvasMeasuresAlongThePointerRay)
{
    Camera_o* camera = MakeCamera();
    GraphicRaycaster_o* raycaster = MakeCanvas(camera);
    MakeGraphic(raycaster, "near", 2.0f, 0.0f);
    MakeGraphic(raycaster, "far", 2.0f, 5.0f);
    Draw();

    EXPECT_EQ(camera, raycaster->get_eventCamera());
    // A camera canvas claims no priority: both values are the smallest int32, where the overlay
    // canvas above gave its sorting order 7.
    EXPECT_EQ(std::numeric_limits<int32_t>::min(), raycaster->get_sortOrderPriority());
    EXPECT_EQ(std::numeric_limits<int32_t>::min(), raycaster->get_renderOrderPriority());
    RaycastResultList* results = Cast(raycaster, kWidth / 2.0f, kHeight / 2.0f);
    ASSERT_EQ(2, results->Count());
    for (int32_t i = 0; i < results->Count(); ++i)
    {
        RaycastResult_v& hit = results->At(i);
        const std::string name = NativeOf<GameObject>(hit.get_gameObject())->GetName();
        // The camera stands at z -10, so the graphics at z 0 and 5 are 10 and 15 away. They are
        // matched by name because hits are ordered by depth, not by distance.
        EXPECT_NEAR(name == "near" ? 10.0f : 15.0f, hit.distance, 1e-4f) << name;
    }
    // Behind the camera: dropped.
    raycaster->get_transform()->set_position(Vector3_v{0, 0, -30});
    // The canvas has carried its graphics to z -30 and -25, which puts them at distances -20 and
    // -15 along the ray.
    Draw();
    EXPECT_EQ(0, Cast(raycaster, kWidth / 2.0f, kHeight / 2.0f)->Count());
}

TEST_F(GraphicRaycasterTest, NearerPhysicsObjectsHideGraphics)
{
    Camera_o* camera = MakeCamera();
    GraphicRaycaster_o* raycaster = MakeCanvas(camera);
    // Graphics 4.9, 5 and 6 units along the ray from the camera.
    MakeGraphic(raycaster, "at 4.9", 2.0f, -5.1f);
    MakeGraphic(raycaster, "at 5", 2.0f, -5.0f);
    MakeGraphic(raycaster, "at 6", 2.0f, -4.0f);
    Draw();
    auto hitNames = [&]() {
        std::vector<std::string> names = Names(Cast(raycaster, kWidth / 2.0f, kHeight / 2.0f));
        std::sort(names.begin(), names.end());
        return names;
    };

    // A 2D collider 5 units along the ray, which starts on the near clip
    // plane (0.3 in front of the camera).
    GameObject_o* blocker = MakeObject("blocker");
    // The ray starts at z -9.7, and -9.7 + 5 = -4.7. A graphic's distance counts from the camera
    // itself at -10, so the graphic at z -5 also measures 5 and ties with this collider.
    blocker->get_transform()->set_position(Vector3_v{0, 0, -4.7f});
    auto* native = NativeOf<GameObject>(blocker);
    AddComponents(native, "CircleCollider2D", nullptr);
    // Without the collider nothing would block, so its absence must end the test here.
    ASSERT_NE(nullptr, native->QueryComponent<CircleCollider2D>());
    UseQueries(nullptr, kPhysics2DModuleAssemblyName);

    const std::vector<std::string> all{"at 4.9", "at 5", "at 6"};
    EXPECT_EQ(all, hitNames()) << "nothing blocks by default";
    raycaster->set_blockingObjects(GraphicRaycaster_BlockingObjects::ThreeD);
    EXPECT_EQ(all, hitNames()) << "no 3D module";
    raycaster->set_blockingObjects(GraphicRaycaster_BlockingObjects::TwoD);
    // The hit at 5 hides the graphic at 6 and also the one at exactly 5; a graphic must be
    // strictly nearer to stay.
    EXPECT_EQ(std::vector<std::string>{"at 4.9"}, hitNames());
    raycaster->setBlockingMask(LayerMask_v{0});
    EXPECT_EQ(all, hitNames()) << "the collider's layer is masked out";
    raycaster->setBlockingMask(LayerMask_v{-1});

    // A 3D module offering the all-hits query alone; its hits come in no
    // particular order and the nearest blocks.
    native->SetActive(false);
    // With the collider's object inactive, from here only g_Hits can hide a graphic.
    UseQueries(allhitsphysics::kAssembly, kPhysics2DModuleAssemblyName);
    ASSERT_EQ(nullptr, PhysicsQueryCache_o::get_Singleton()->m_Raycast3D);
    RaycastHit_v far{};
    far.m_Distance = 7.0f;
    RaycastHit_v near{};
    near.m_Distance = 5.0f;
    // The far hit comes first: taking the first entry would block at 7 and leave all three
    // graphics, while the nearest, 5, leaves only the one at 4.9.
    allhitsphysics::g_Hits = {far, near};
    raycaster->set_blockingObjects(GraphicRaycaster_BlockingObjects::All);
    EXPECT_EQ(std::vector<std::string>{"at 4.9"}, hitNames());
    raycaster->set_blockingObjects(GraphicRaycaster_BlockingObjects::TwoD);
    EXPECT_EQ(all, hitNames()) << "the collider is inactive";
}
} // namespace raycastertest
