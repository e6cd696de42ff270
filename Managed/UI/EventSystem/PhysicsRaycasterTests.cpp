// The physics raycasters and the query bindings they read: the 2D raycaster
// on real colliders of the 2D world (results' sorting fields and distances,
// the hit array's sizes, no camera), and the 3D raycaster against a
// stand-in 3D module whose Physics class answers scripted hits (the
// viewport, the sort of the first count, the array reuse, the ray's length
// and mask). Each test binds the queries into a cache of its own and gives
// the process its cache back afterwards. The stand-in is an assembly of its
// own name: the engine's 3D module ("DorodEngine.PhysicsModule.dll") is
// linked into this program too, with a Physics class of its own.
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Logger.h"
#include "Managed/DorodEngine/LineRenderer.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/DorodEngine/SortingLayer.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Core/PhysicsQueryCache.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/Physics2DRaycaster.h"
#include "Managed/UI/EventSystem/PhysicsRaycaster.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/EventSystem/RaycasterManager.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/Rectf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// ---- The stand-in 3D physics module ------------------------------------------

namespace physicsstandin
{
using namespace DorodEngine;
using DorodEngine::UI::RaycastHitArray;

constexpr const char* kStandInAssembly = "Testing.PhysicsModuleStandIn.dll";

// What the stand-in answers and what it was asked last.
struct Script
{
    std::vector<RaycastHit_v> hits;
    int allCalls = 0;
    int nonAllocCalls = 0;
    Ray_v ray{};
    float distance = 0.0f;
    int32_t layerMask = 0;
    RaycastHitArray* results = nullptr;
};
Script g_Script;

VO_MANAGED_CLASS(Physics, vo::Object_o, kStandInAssembly, "DorodEngine", vo::kClassPublic,
    STATIC_METHOD(Public, bool, Raycast, (Ray_v ray, RaycastHit_v* hitInfo, float maxDistance, int32_t layerMask)),
    // A decoy of the same name and other parameters, which binding passes by.
    STATIC_METHOD(Public, RaycastHitArray*, RaycastAll, (Ray_v ray, float maxDistance)),
    STATIC_METHOD(Public, RaycastHitArray*, RaycastAll, (Ray_v ray, float maxDistance, int32_t layerMask)),
    STATIC_METHOD(Public, int32_t, RaycastNonAlloc,
                  (Ray_v ray, RaycastHitArray* results, float maxDistance, int32_t layerMask)));
VO_DEFINE_TYPE(physicsstandin::Physics_o);

bool Physics_o::Raycast(Ray_v ray, RaycastHit_v* hitInfo, float maxDistance, int32_t layerMask)
{
    if (g_Script.hits.empty())
        return false;
    *hitInfo = g_Script.hits.front();
    return true;
}

RaycastHitArray* Physics_o::RaycastAll(Ray_v, float)
{
    ADD_FAILURE() << "the decoy overload was called";
    return nullptr;
}

RaycastHitArray* Physics_o::RaycastAll(Ray_v ray, float maxDistance, int32_t layerMask)
{
    ++g_Script.allCalls;
    g_Script.ray = ray;
    g_Script.distance = maxDistance;
    g_Script.layerMask = layerMask;
    RaycastHitArray* all = RaycastHitArray::New(static_cast<intptr_t>(g_Script.hits.size()));
    for (size_t i = 0; i < g_Script.hits.size(); ++i)
        all->At(i) = g_Script.hits[i];
    return all;
}

int32_t Physics_o::RaycastNonAlloc(Ray_v ray, RaycastHitArray* results, float maxDistance, int32_t layerMask)
{
    ++g_Script.nonAllocCalls;
    g_Script.ray = ray;
    g_Script.distance = maxDistance;
    g_Script.layerMask = layerMask;
    g_Script.results = results;
    const size_t count = std::min<size_t>(g_Script.hits.size(), vo::ArrayLength(vo::NullCheck(results)));
    for (size_t i = 0; i < count; ++i)
        results->At(i) = g_Script.hits[i];
    return static_cast<int32_t>(count);
}
} // namespace physicsstandin

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

constexpr int kRaycastScreenWidth = 640;
constexpr int kRaycastScreenHeight = 480;

// Sorting layers "Back" (id 3, value 1) and "Front" (id 4, value 2) beside
// "Default" (id 0, value 0), read as a game stores them.
std::vector<uint8_t> TwoSortingLayersBytes()
{
    std::vector<uint8_t> data;
    auto u32 = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    auto str = [&](const std::string& text) {
        u32(static_cast<uint32_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        while (data.size() % 4 != 0)
            data.push_back(0);
    };
    u32(0); // tags
    u32(0); // layers
    u32(3);
    str("Default");
    u32(0);
    str("Back");
    u32(3);
    str("Front");
    u32(4);
    return data;
}

// What the engine-less suites' capture of the script log holds, emptied.
std::vector<events_test::CapturedLog> TakeScriptLog()
{
    std::lock_guard<std::mutex> lock(events_test::LogMutex());
    std::vector<events_test::CapturedLog> out;
    out.swap(events_test::Logged());
    return out;
}

class PhysicsRaycasterTest : public Physics2DWorldTestOn<uitest::UITest>
{
protected:
    static void SetUpTestSuite()
    {
        // The UI suite's start-up with the 2D physics module as the loaded
        // assembly beside the engine's (in place of the UI tests' own, which
        // this suite does not use), as a player that ships the module loads it.
        StartEngineScripting(kPhysics2DModuleAssembly, &RegisterPhysics2DModuleClasses);
        DorodEngine::UI::RegisterUIClasses();
        SetScriptingExceptionsFatal(false);
        StartPhysics2DWorld();
        vo::RegisterAssemblyClasses(physicsstandin::kStandInAssembly);
    }

    void SetUp() override
    {
        Physics2DWorldTestOn<uitest::UITest>::SetUp();
        m_OldScreen = GetScreenManagerPtr();
        m_Screen = std::make_unique<ScreenManagerIPhone>(kRaycastScreenWidth, kRaycastScreenHeight);
        SetScreenManager(m_Screen.get());
        m_OldCache = Keep(PhysicsQueryCache_o::vo_GetStatics()->s_ReflectionMethodsCache);
        physicsstandin::g_Script = {};
    }

    void TearDown() override
    {
        PhysicsQueryCache_o::vo_GetStatics()->s_ReflectionMethodsCache = m_OldCache;
        physicsstandin::g_Script = {};
        Physics2DWorldTestOn<uitest::UITest>::TearDown();
        SetScreenManager(m_OldScreen);
        m_Screen.reset();
        if (m_OldTags != nullptr)
        {
            GameManager* mine = GetGameManager(kTagManager);
            SetGameManager(kTagManager, m_OldTags);
            DestroySingleObject(mine);
            m_OldTags = nullptr;
        }
    }

    // The queries the raycasters see from now on: the 3D ones from the
    // stand-in (or none), the 2D ones from the 2D module.
    void UseQueries(bool standIn3D)
    {
        PhysicsQueryCache_o::vo_GetStatics()->s_ReflectionMethodsCache = Keep(PhysicsQueryCache_o::NewBoundTo(
            standIn3D ? physicsstandin::kStandInAssembly : nullptr, kPhysics2DModuleAssemblyName));
    }

    void UseTwoSortingLayers()
    {
        auto* tags = static_cast<TagManager*>(Object::Produce(TypeOf<TagManager>(), TypeOf<TagManager>(),
                                                               kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        ReadStreamed(*tags, TwoSortingLayersBytes());
        m_OldTags = GetGameManager(kTagManager);
        SetGameManager(kTagManager, tags);
        ASSERT_EQ(SortingLayer_v::GetLayerValueFromID(4), 2);
        ASSERT_EQ(SortingLayer_v::GetLayerValueFromID(3), 1);
    }

    GameObject_o* At(const char* name, Vector3_v position)
    {
        GameObject_o* go = MakeObject(name);
        go->get_transform()->set_position(position);
        return go;
    }

    // A camera at (0, 0, -10) looking along +z (perspective, 60 degrees,
    // clip planes 0.3 and 1000), not the main camera.
    Camera_o* MakeCamera(const char* name = "Camera")
    {
        GameObject_o* go = At(name, Vector3_v{0, 0, -10});
        return Add<Camera_o>(go);
    }
    static Camera* Native(Camera_o* camera) { return static_cast<Camera*>(GetCachedPtrFromScriptingWrapper(camera)); }

    GameObject_o* Circle(const char* name, Vector3_v position, int32_t sortingLayerID = -1, int32_t order = 0)
    {
        GameObject_o* go = At(name, position);
        auto* native = static_cast<GameObject*>(GetCachedPtrFromScriptingWrapper(go));
        AddComponents(native, "CircleCollider2D", nullptr);
        EXPECT_NE(nullptr, native->QueryComponent<CircleCollider2D>());
        if (sortingLayerID >= 0)
        {
            Renderer_o* renderer = Add<LineRenderer_o>(go);
            renderer->set_sortingLayerID(sortingLayerID);
            renderer->set_sortingOrder(order);
        }
        return go;
    }

    PointerEventData_o* Pointer(float x, float y)
    {
        PointerEventData_o* p = Keep(vo::New<PointerEventData_o>(static_cast<EventSystem_o*>(nullptr)));
        p->set_position(Vector2_v{x, y});
        return p;
    }

    RaycastResultList* Cast(BaseRaycaster_o* raycaster, PointerEventData_o* pointer, RaycastResultList* into = nullptr)
    {
        RaycastResultList* results = into != nullptr ? into : Keep(RaycastResultList::New());
        // As the event system calls it: through the raycaster's override.
        static const vo::MethodInfo* s_Raycast = vo::FindMethod<void(PointerEventData_o*, RaycastResultList*)>(
            BaseRaycaster_o::vo_Class(), "Raycast");
        vo::CallVirtual<void(PointerEventData_o*, RaycastResultList*)>(raycaster, s_Raycast, pointer, results);
        return results;
    }

    static RaycastHit_v Hit(Component_o* collider, float distance)
    {
        RaycastHit_v hit{};
        hit.m_Collider = collider;
        hit.m_Distance = distance;
        hit.m_Point = Vector3_v{distance, 1.0f, 2.0f};
        hit.m_Normal = Vector3_v{0.0f, 0.0f, -1.0f};
        return hit;
    }

    std::unique_ptr<ScreenManager> m_Screen;
    ScreenManager* m_OldScreen = nullptr;
    PhysicsQueryCache_o* m_OldCache = nullptr;
    GameManager* m_OldTags = nullptr;
};

// ---- The query bindings ---------------------------------------------------------

TEST_F(PhysicsRaycasterTest, TheCacheBindsEachQueryToItsExactMethodAndLeavesMissingOnesEmpty)
{
    PhysicsQueryCache_o* none = Keep(PhysicsQueryCache_o::NewBoundTo(nullptr, nullptr));
    PhysicsQueryCache_o* only2D = Keep(PhysicsQueryCache_o::NewBoundTo("Missing.dll", kPhysics2DModuleAssemblyName));
    PhysicsQueryCache_o* both = Keep(PhysicsQueryCache_o::NewBoundTo(physicsstandin::kStandInAssembly,
                                                                     kPhysics2DModuleAssemblyName));
    const struct
    {
        PhysicsQueryCache_o* cache;
        bool has3D;
        bool has2D;
    } cases[] = {{none, false, false}, {only2D, false, true}, {both, true, true}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.cache->m_Raycast3D != nullptr, c.has3D);
        EXPECT_EQ(c.cache->m_RaycastAll3D != nullptr, c.has3D);
        EXPECT_EQ(c.cache->m_RaycastNonAlloc3D != nullptr, c.has3D);
        EXPECT_EQ(c.cache->m_Raycast2D != nullptr, c.has2D);
        EXPECT_EQ(c.cache->m_RayIntersectionAll2D != nullptr, c.has2D);
        EXPECT_EQ(c.cache->m_RayIntersectionNonAlloc2D != nullptr, c.has2D);
    }
    ASSERT_NE(both->m_RaycastAll3D, nullptr);
    EXPECT_STREQ(both->m_RaycastAll3D->method->name, "RaycastAll");
    EXPECT_EQ(both->m_RaycastAll3D->method->parameterCount, 3);

    // The entries call the methods themselves: the stand-in's scripted hit,
    // and a real collider through the 2D single cast.
    GameObject_o* target = Circle("Target", Vector3_v{3, 0, 0});
    physicsstandin::g_Script.hits = {Hit(target->get_transform(), 4.0f)};
    RaycastHit_v hit{};
    EXPECT_TRUE(both->m_Raycast3D->Invoke(MakeRay(Vector3_v{0, 0, 0}, Vector3_v{1, 0, 0}), &hit, 10.0f, -1));
    EXPECT_EQ(hit.m_Distance, 4.0f);
    const RaycastHit2DRecord hit2D = both->m_Raycast2D->Invoke(Vector2_v{0, 0}, Vector2_v{1, 0}, 10.0f, -1);
    ASSERT_NE(hit2D.m_Collider, nullptr);
    EXPECT_EQ(hit2D.m_Collider->get_gameObject(), target);
    EXPECT_NEAR(hit2D.m_Distance, 2.5f, 1e-4f);

    // One process-wide instance, made on the first call.
    PhysicsQueryCache_o::vo_GetStatics()->s_ReflectionMethodsCache = nullptr;
    PhysicsQueryCache_o* singleton = PhysicsQueryCache_o::get_Singleton();
    ASSERT_NE(singleton, nullptr);
    EXPECT_EQ(singleton, PhysicsQueryCache_o::get_Singleton());
    EXPECT_NE(singleton->m_RayIntersectionAll2D, nullptr);
}

// ---- The raycaster registry -----------------------------------------------------

TEST_F(PhysicsRaycasterTest, EnabledRaycastersAreListedOnceAndDisabledOnesNotAtAll)
{
    RaycasterList* list = RaycasterManager_o::GetRaycasters();
    const int before = list->Count();
    Physics2DRaycaster_o* raycaster = Add<Physics2DRaycaster_o>(MakeObject("Raycaster"));
    ASSERT_NE(raycaster, nullptr);
    EXPECT_EQ(list->Count(), before + 1);
    RaycasterManager_o::AddRaycaster(raycaster);
    EXPECT_EQ(list->Count(), before + 1);
    raycaster->set_enabled(false);
    EXPECT_EQ(list->Count(), before);
    RaycasterManager_o::RemoveRaycasters(raycaster);
    EXPECT_EQ(list->Count(), before);
    raycaster->set_enabled(true);
    EXPECT_EQ(list->Count(), before + 1);
    EXPECT_EQ(list->At(before), static_cast<BaseRaycaster_o*>(raycaster));
    raycaster->set_enabled(false);
}

// ---- The 2D raycaster -------------------------------------------------------------

TEST_F(PhysicsRaycasterTest, TwoDimensionalHitsCarryTheirRenderersSortingAndTheCamerasDistance)
{
    UseQueries(false);
    UseTwoSortingLayers();
    Camera_o* camera = MakeCamera();
    auto* raycaster = Add<Physics2DRaycaster_o>(camera->get_gameObject());
    // A pointer right of the centre: the ray meets z 0 and z 1 at two points
    // of different distance from the camera.
    PointerEventData_o* pointer = Pointer(480.0f, 240.0f);
    const Ray_v ray = camera->ScreenPointToRay(Vector3_v{480.0f, 240.0f, 0.0f});
    ASSERT_GT(ray.m_Direction.z, 0.0f);
    auto onPlane = [&](float z) {
        const float t = (z - ray.m_Origin.z) / ray.m_Direction.z;
        return Vector3_v{ray.m_Origin.x + ray.m_Direction.x * t, ray.m_Origin.y + ray.m_Direction.y * t, z};
    };
    const Vector3_v nearPoint = onPlane(0.0f), farPoint = onPlane(1.0f);
    GameObject_o* nearOne = Circle("Near", nearPoint, 3, 5);  // layer value 1
    GameObject_o* farOne = Circle("Far", farPoint, 4, -1);    // layer value 2
    GameObject_o* plain = Circle("Plain", onPlane(2.0f));      // no renderer

    // One result is there already: indices count on from it.
    RaycastResultList* results = Keep(RaycastResultList::New());
    results->Add(RaycastResult_v{});
    Cast(raycaster, pointer, results);
    ASSERT_EQ(results->Count(), 4);

    auto distanceTo = [](Vector3_v p) { return std::sqrt(p.x * p.x + p.y * p.y + 100.0f); };
    const struct
    {
        GameObject_o* object;
        float distance;
        int32_t layerID;
        int32_t order;
    } expected[] = {
        {nearOne, distanceTo(nearPoint), 3, 5},
        {farOne, distanceTo(farPoint), 4, -1},
        {plain, distanceTo(onPlane(2.0f)), 0, 0},
    };
    // In the query's order (nearest plane first), unsorted.
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        RaycastResult_v& r = results->At(i + 1);
        EXPECT_EQ(r.get_gameObject(), expected[i].object);
        EXPECT_EQ(r.module, static_cast<BaseRaycaster_o*>(raycaster));
        EXPECT_NEAR(r.distance, expected[i].distance, 1e-3f);
        EXPECT_EQ(r.sortingLayer, expected[i].layerID);
        EXPECT_EQ(r.sortingOrder, expected[i].order);
        EXPECT_EQ(r.depth, 0);
        EXPECT_EQ(r.index, static_cast<float>(i + 1));
        EXPECT_EQ(r.worldPosition.z, 0.0f);
        EXPECT_EQ(r.worldNormal.z, 0.0f);
        EXPECT_EQ(r.screenPosition.x, 480.0f);
        EXPECT_EQ(r.screenPosition.y, 240.0f);
    }
    // The far hit is farther but on the higher layer value, which the event
    // system ranks first.
    RaycastResult_v& nearResult = results->At(1);
    RaycastResult_v& farResult = results->At(2);
    EXPECT_LT(nearResult.distance, farResult.distance);
    EXPECT_GT(SortingLayer_v::GetLayerValueFromID(farResult.sortingLayer),
              SortingLayer_v::GetLayerValueFromID(nearResult.sortingLayer));

    // The event system's cast: the far hit first (layer value 2), then the
    // near one (1), then the one without a renderer (the default layer, 0).
    auto* eventSystem = Add<EventSystem_o>(MakeObject("EventSystem"));
    RaycasterManager_o::AddRaycaster(raycaster);
    eventSystem->RaycastAll(pointer, results);
    ASSERT_EQ(results->Count(), 3);
    EXPECT_EQ(results->At(0).get_gameObject(), farOne);
    EXPECT_EQ(results->At(1).get_gameObject(), nearOne);
    EXPECT_EQ(results->At(2).get_gameObject(), plain);
}

TEST_F(PhysicsRaycasterTest, TwoDimensionalHitArraysAreReusedUntilTheirSizeChanges)
{
    UseQueries(false);
    Camera_o* camera = MakeCamera();
    auto* raycaster = Add<Physics2DRaycaster_o>(camera->get_gameObject());
    GameObject_o* a = Circle("A", Vector3_v{0, 0, 0});
    Circle("B", Vector3_v{0, 0, 5});
    PointerEventData_o* pointer = Pointer(320.0f, 240.0f);

    // 0: a new array of exactly the hits, each cast.
    EXPECT_EQ(Cast(raycaster, pointer)->Count(), 2);
    RaycastHit2DRecordArray* first = raycaster->m_Hits;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(vo::ArrayLength(first), 2u);
    EXPECT_EQ(Cast(raycaster, pointer)->Count(), 2);
    EXPECT_NE(raycaster->m_Hits, first);

    // 4 slots, two hits: two results; the array stays from cast to cast.
    raycaster->set_maxRayIntersections(4);
    EXPECT_EQ(Cast(raycaster, pointer)->Count(), 2);
    RaycastHit2DRecordArray* four = raycaster->m_Hits;
    EXPECT_EQ(vo::ArrayLength(four), 4u);
    EXPECT_EQ(four->Data()[2].m_Collider, nullptr);
    EXPECT_EQ(Cast(raycaster, pointer)->Count(), 2);
    EXPECT_EQ(raycaster->m_Hits, four);

    // 4 to 8: a new array of 8 at the next cast.
    raycaster->set_maxRayIntersections(8);
    EXPECT_EQ(raycaster->m_Hits, four);
    EXPECT_EQ(Cast(raycaster, pointer)->Count(), 2);
    EXPECT_EQ(vo::ArrayLength(raycaster->m_Hits), 8u);
    EXPECT_EQ(raycaster->m_LastMaxRayIntersections, 8);

    // Back to 0 for a cast that meets nothing (an empty array), then to 8
    // again: the array of 8 is made anew, not the empty one reused.
    raycaster->set_maxRayIntersections(0);
    EXPECT_EQ(Cast(raycaster, Pointer(630.0f, 470.0f))->Count(), 0);
    EXPECT_EQ(vo::ArrayLength(raycaster->m_Hits), 0u);
    raycaster->set_maxRayIntersections(8);
    EXPECT_EQ(Cast(raycaster, pointer)->Count(), 2);
    EXPECT_EQ(vo::ArrayLength(raycaster->m_Hits), 8u);

    // One slot: only the nearer plane.
    raycaster->set_maxRayIntersections(1);
    RaycastResultList* one = Cast(raycaster, pointer);
    ASSERT_EQ(one->Count(), 1);
    EXPECT_EQ(one->At(0).get_gameObject(), a);
}

TEST_F(PhysicsRaycasterTest, ASettingBelowZeroIsReadAsZeroWithOneWarning)
{
    UseQueries(false);
    Camera_o* camera = MakeCamera("Negative");
    auto* raycaster = Add<Physics2DRaycaster_o>(camera->get_gameObject());
    Circle("A", Vector3_v{0, 0, 0});
    raycaster->set_maxRayIntersections(-3);
    EXPECT_EQ(raycaster->get_maxRayIntersections(), -3);
    // The script log reaches the engine's log, or the capture of the
    // engine-less suites when one of them ran first (its native is bound once).
    LogCapture log;
    TakeScriptLog();
    PointerEventData_o* pointer = Pointer(320.0f, 240.0f);
    EXPECT_EQ(Cast(raycaster, pointer)->Count(), 1);
    EXPECT_EQ(Cast(raycaster, pointer)->Count(), 1);
    std::vector<std::string> warnings;
    for (const CapturedLogEntry& entry : log.Entries())
        if (entry.type == LogType_Warning)
            warnings.push_back(entry.message);
    for (const events_test::CapturedLog& entry : TakeScriptLog())
        if (entry.type == kLogTypeWarning)
            warnings.push_back(entry.text);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'Negative'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("maxRayIntersections -3"), std::string::npos) << warnings[0];
}

TEST_F(PhysicsRaycasterTest, WithoutACameraARaycasterFindsNothing)
{
    UseQueries(true);
    Circle("A", Vector3_v{0, 0, 0});
    physicsstandin::g_Script.hits = {Hit(MakeObject("Scripted")->get_transform(), 1.0f)};
    GameObject_o* holder = At("NoCamera", Vector3_v{0, 0, -10});
    auto* flat = Add<Physics2DRaycaster_o>(holder);
    auto* deep = Add<PhysicsRaycaster_o>(holder);
    ASSERT_EQ(Camera_o::main(), nullptr);
    for (PhysicsRaycaster_o* raycaster : {static_cast<PhysicsRaycaster_o*>(flat), deep})
    {
        EXPECT_EQ(raycaster->get_eventCamera(), nullptr);
        EXPECT_EQ(raycaster->get_depth(), 16777215);
        EXPECT_EQ(raycaster->get_finalEventMask(), -1);
        EXPECT_EQ(Cast(raycaster, Pointer(320.0f, 240.0f))->Count(), 0);
    }
    EXPECT_EQ(physicsstandin::g_Script.allCalls, 0);
}

TEST_F(PhysicsRaycasterTest, TheEventCameraIsCachedFetchedAgainOnceDestroyedAndGivesDepthAndMask)
{
    UseQueries(false);
    GameObject_o* holder = At("Holder", Vector3_v{0, 0, -10});
    auto* raycaster = Add<PhysicsRaycaster_o>(holder);
    Camera_o* camera = Add<Camera_o>(holder);
    EXPECT_EQ(raycaster->get_eventCamera(), camera);
    EXPECT_EQ(raycaster->m_EventCamera, camera);

    Native(camera)->SetDepth(-1.75f);
    Native(camera)->SetCullingMask(0b1011u);
    raycaster->set_eventMask(LayerMask_v{0b0110});
    EXPECT_EQ(raycaster->get_depth(), -1);
    EXPECT_EQ(raycaster->get_finalEventMask(), 0b0010);

    Object_o::DestroyImmediate(camera, false);
    EXPECT_EQ(raycaster->get_eventCamera(), nullptr);
    Camera_o* second = Add<Camera_o>(holder);
    EXPECT_EQ(raycaster->get_eventCamera(), second);

    // Without a camera of its own: the main camera, asked each time.
    auto* elsewhere = Add<Physics2DRaycaster_o>(MakeObject("Elsewhere"));
    EXPECT_EQ(elsewhere->get_eventCamera(), nullptr);
    Camera_o* main = MakeCamera("Main");
    static_cast<GameObject*>(GetCachedPtrFromScriptingWrapper(main->get_gameObject()))->SetTag(5); // "MainCamera"
    ASSERT_EQ(Camera_o::main(), main);
    EXPECT_EQ(elsewhere->get_eventCamera(), main);
    EXPECT_EQ(elsewhere->m_EventCamera, nullptr);
}

// ---- The 3D raycaster over the stand-in ---------------------------------------

TEST_F(PhysicsRaycasterTest, WithoutThe3DModuleThe3DRaycasterAppendsNothing)
{
    UseQueries(false);
    Camera_o* camera = MakeCamera();
    auto* raycaster = Add<PhysicsRaycaster_o>(camera->get_gameObject());
    Circle("A", Vector3_v{0, 0, 0});
    for (int32_t limit : {0, 4})
    {
        raycaster->set_maxRayIntersections(limit);
        EXPECT_EQ(Cast(raycaster, Pointer(320.0f, 240.0f))->Count(), 0);
    }
    EXPECT_EQ(raycaster->m_Hits, nullptr);
}

TEST_F(PhysicsRaycasterTest, The3DRaycasterCastsOnlyInsideItsCamerasPixelRectangle)
{
    UseQueries(true);
    Camera_o* camera = MakeCamera();
    // The left half of the screen: pixels (0, 0) to (320, 480).
    Native(camera)->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    auto* deep = Add<PhysicsRaycaster_o>(camera->get_gameObject());
    auto* flat = Add<Physics2DRaycaster_o>(MakeCamera("Flat camera")->get_gameObject());
    Native(flat->get_eventCamera())->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    physicsstandin::g_Script.hits = {Hit(MakeObject("Scripted")->get_transform(), 3.0f)};
    // Where the flat camera's ray through (330, 240), outside its rectangle, meets z 0.
    const Ray_v outside = flat->get_eventCamera()->ScreenPointToRay(Vector3_v{330.0f, 240.0f, 0.0f});
    const float t = -outside.m_Origin.z / outside.m_Direction.z;
    Circle("Flat", Vector3_v{outside.m_Origin.x + outside.m_Direction.x * t,
                             outside.m_Origin.y + outside.m_Direction.y * t, 0.0f});

    const struct
    {
        float x, y;
        bool inside;
    } points[] = {
        {0.0f, 0.0f, true},       {319.9f, 479.9f, true}, {160.0f, 240.0f, true},
        {320.0f, 240.0f, false},  {160.0f, 480.0f, false}, {-0.1f, 10.0f, false},
        {10.0f, -0.1f, false},
    };
    for (const auto& p : points)
    {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(Cast(deep, Pointer(p.x, p.y))->Count(), p.inside ? 1 : 0);
    }
    // The 2D raycaster casts wherever the pointer is.
    EXPECT_EQ(Cast(flat, Pointer(330.0f, 240.0f))->Count(), 1);
    EXPECT_EQ(physicsstandin::g_Script.allCalls, 3);
}

TEST_F(PhysicsRaycasterTest, The3DRaycasterSortsAndReadsOnlyTheFirstCountInAReusedArray)
{
    UseQueries(true);
    Camera_o* camera = MakeCamera();
    auto* raycaster = Add<PhysicsRaycaster_o>(camera->get_gameObject());
    Component_o* a = MakeObject("A")->get_transform();
    Component_o* b = MakeObject("B")->get_transform();
    Component_o* c = MakeObject("C")->get_transform();
    Component_o* d = MakeObject("D")->get_transform();
    PointerEventData_o* pointer = Pointer(100.0f, 50.0f);

    // All hits, sorted by distance, NaN first as float comparison orders it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    physicsstandin::g_Script.hits = {Hit(a, 5.0f), Hit(b, nan), Hit(c, 7.0f), Hit(d, 1.0f)};
    RaycastResultList* all = Cast(raycaster, pointer);
    ASSERT_EQ(all->Count(), 4);
    EXPECT_EQ(physicsstandin::g_Script.allCalls, 1);
    const GameObject_o* allOrder[] = {b->get_gameObject(), d->get_gameObject(), a->get_gameObject(),
                                      c->get_gameObject()};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(all->At(i).get_gameObject(), allOrder[i]) << i;
    RaycastResult_v& front = all->At(1);
    EXPECT_EQ(front.distance, 1.0f);
    EXPECT_EQ(front.worldPosition.x, 1.0f);
    EXPECT_EQ(front.worldPosition.z, 2.0f);
    EXPECT_EQ(front.worldNormal.z, -1.0f);
    EXPECT_EQ(front.screenPosition.x, 100.0f);
    EXPECT_EQ(front.index, 1.0f);
    EXPECT_EQ(front.module, static_cast<BaseRaycaster_o*>(raycaster));
    EXPECT_EQ(front.depth + front.sortingLayer + front.sortingOrder, 0);

    // Three slots: the query fills the first three (5, 7, 1), which alone
    // are sorted and read.
    physicsstandin::g_Script.hits = {Hit(a, 5.0f), Hit(c, 7.0f), Hit(d, 1.0f), Hit(b, 0.5f)};
    raycaster->set_maxRayIntersections(3);
    RaycastResultList* three = Cast(raycaster, pointer);
    ASSERT_EQ(three->Count(), 3);
    EXPECT_EQ(three->At(0).distance, 1.0f);
    EXPECT_EQ(three->At(1).distance, 5.0f);
    EXPECT_EQ(three->At(2).distance, 7.0f);
    RaycastHitArray* reused = raycaster->m_Hits;
    EXPECT_EQ(physicsstandin::g_Script.results, reused);
    EXPECT_EQ(vo::ArrayLength(reused), 3u);

    // One hit into the same array: the two entries left from the last cast
    // take no part.
    physicsstandin::g_Script.hits = {Hit(b, 9.0f)};
    RaycastResultList* one = Cast(raycaster, pointer);
    ASSERT_EQ(one->Count(), 1);
    EXPECT_EQ(one->At(0).get_gameObject(), b->get_gameObject());
    EXPECT_EQ(raycaster->m_Hits, reused);
    EXPECT_EQ(reused->Data()[1].m_Distance, 5.0f);

    // A new size makes a new array once.
    raycaster->set_maxRayIntersections(5);
    Cast(raycaster, pointer);
    EXPECT_NE(raycaster->m_Hits, reused);
    EXPECT_EQ(vo::ArrayLength(raycaster->m_Hits), 5u);
    EXPECT_EQ(physicsstandin::g_Script.results, raycaster->m_Hits);

    // Through 0 (all hits, here none) and back to 5: a new array of 5.
    physicsstandin::g_Script.hits.clear();
    raycaster->set_maxRayIntersections(0);
    EXPECT_EQ(Cast(raycaster, pointer)->Count(), 0);
    physicsstandin::g_Script.hits = {Hit(a, 5.0f), Hit(c, 7.0f)};
    raycaster->set_maxRayIntersections(5);
    EXPECT_EQ(Cast(raycaster, pointer)->Count(), 2);
    EXPECT_EQ(vo::ArrayLength(raycaster->m_Hits), 5u);
}

TEST_F(PhysicsRaycasterTest, TheRayReachesTheFarPlaneAlongTheViewAxisAndIsUnlimitedAcrossIt)
{
    UseQueries(true);
    Camera_o* camera = MakeCamera();
    auto* raycaster = Add<PhysicsRaycaster_o>(camera->get_gameObject());
    Native(camera)->SetCullingMask(0xF0u);
    raycaster->set_eventMask(LayerMask_v{0x3C});

    Cast(raycaster, Pointer(320.0f, 240.0f));
    EXPECT_NEAR(physicsstandin::g_Script.distance, 1000.0f - 0.3f, 1e-3f);
    EXPECT_EQ(physicsstandin::g_Script.layerMask, 0x30);
    EXPECT_NEAR(physicsstandin::g_Script.ray.m_Origin.z, -10.0f, 0.5f);

    // Off the centre the ray leans: (far - near) / dz grows past the depth range.
    Cast(raycaster, Pointer(0.0f, 0.0f));
    const float dz = physicsstandin::g_Script.ray.m_Direction.z;
    ASSERT_GT(dz, 0.0f);
    ASSERT_LT(dz, 0.99f);
    EXPECT_NEAR(physicsstandin::g_Script.distance, (1000.0f - 0.3f) / dz, 1e-2f);

    // Turned to look along +x: the direction's z is 0 but for rounding, and
    // the ray reaches past any scene (unlimited when it is exactly 0).
    camera->get_transform()->set_rotation(Quaternion_v::Euler(0.0f, 90.0f, 0.0f));
    Cast(raycaster, Pointer(320.0f, 240.0f));
    EXPECT_LT(std::fabs(physicsstandin::g_Script.ray.m_Direction.z), 1e-5f);
    EXPECT_GT(physicsstandin::g_Script.distance, 1e8f);
}
} // namespace
