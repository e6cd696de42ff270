// The event system: which system and module work, the selection and its
// guard, and the order of hits (against an ordering built separately).
#include "Managed/DorodEngine/AttributeHelperEngine.h"
#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/RaycasterManager.h"
#include "Managed/UI/EventSystem/StandaloneInputModule.h"
#include "Managed/UI/EventSystem/TouchInputModule.h"
#include "Managed/UI/Testing/UIEventRecorder.h"
#include "Managed/UI/Testing/UIInputTestFixture.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace DorodEngine;
using namespace DorodEngine::UI;
using Log = std::vector<std::string>;

namespace
{
// The record of events is shared by all tests and not a member here, so it is cleared on both
// sides of each one: a Log comparison sees only what its own test caused.
class EventSystemTest : public uitest::UIInputTest
{
protected:
    void SetUp() override
    {
        uitest::UIInputTest::SetUp();
        uitest::ClearRecordedEvents();
    }
    void TearDown() override
    {
        uitest::ClearRecordedEvents();
        uitest::UIInputTest::TearDown();
    }
    // MakeEventSystem hands back the input module; the event system is reached from it by a
    // component lookup.
    static EventSystem_o* SystemOf(BaseInputModule_o* module) { return Component_GetComponentOf<EventSystem_o>(module); }
};
} // namespace

TEST_F(EventSystemTest, OnlyTheCurrentSystemWorksAndSettingCurrentMovesOneToTheFront)
{
    auto* first = MakeEventSystem("First");
    auto* second = MakeEventSystem("Second");
    EventSystem_o* one = SystemOf(first);
    EventSystem_o* two = SystemOf(second);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(EventSystem_o::get_current(), one);
    // Asked before the first frame, while no module is current yet: the answer has to be false.
    EXPECT_FALSE(one->IsPointerOverGameObject());
    // One frame. Both systems are enabled, but only the front of the list updates, so the second
    // one has not even chosen a module afterwards.
    Step();
    EXPECT_EQ(one->get_currentInputModule(), first);
    EXPECT_EQ(two->get_currentInputModule(), nullptr);

    // This only reorders the list to Second, First. First stays listed, which is why it becomes
    // current again once Second is disabled below.
    EventSystem_o::set_current(two);
    EXPECT_EQ(EventSystem_o::get_current(), two);
    Step();
    EXPECT_EQ(two->get_currentInputModule(), second);

    // A disabled system leaves the list, and its module is deactivated.
    two->set_enabled(false);
    EXPECT_EQ(EventSystem_o::get_current(), one);
    EXPECT_EQ(two->get_currentInputModule(), nullptr);
    // Second is no longer listed, so the setter must leave First in front instead of adding Second
    // again.
    EventSystem_o::set_current(two);
    EXPECT_EQ(EventSystem_o::get_current(), one);
}

TEST_F(EventSystemTest, TheFrameInWhichTheModuleChangesProcessesNothing)
{
    auto* standalone = MakeEventSystem();
    EventSystem_o* system = SystemOf(standalone);
    GameObject_o* selected = MakeObject("S");
    Add<uitest::UIEventRecorder_o>(selected);
    // Selecting before the first frame keeps the two sources of events apart: this Select comes
    // from the call itself, and whatever is recorded after the clear comes from frames.
    system->SetSelectedGameObject(selected);
    EXPECT_EQ(uitest::RecordedEvents(), (Log{"Select:S"}));
    uitest::ClearRecordedEvents();

    // The current module goes from null to the standalone one, which counts as a change, so the
    // selected object gets no UpdateSelected until the second Step.
    Step();
    EXPECT_EQ(system->get_currentInputModule(), standalone);
    EXPECT_TRUE(uitest::RecordedEvents().empty());
    Step();
    EXPECT_EQ(uitest::RecordedEvents(), (Log{"UpdateSelected:S"}));

    // A touch module that always wants to be active, while the standalone
    // module without input does not: the standalone module is deactivated
    // (its selection cleared), and again that frame processes nothing.
    auto* touch = Add<TouchInputModule_o>(standalone->gameObject());
    // The touch module was added last and is asked last, so it wins only because the standalone
    // module declines first.
    touch->set_forceModuleActive(true);
    uitest::ClearRecordedEvents();
    Step();
    EXPECT_EQ(system->get_currentInputModule(), touch);
    // An exact match: an UpdateSelected:S next to the Deselect would mean that one of the modules
    // had processed in the frame of the change.
    EXPECT_EQ(uitest::RecordedEvents(), (Log{"Deselect:S"}));
    EXPECT_EQ(system->get_currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, ASelectionAskedForInsideASelectHandlerIsRefusedAndTheOuterOneCompletes)
{
    EventSystem_o* system = SystemOf(MakeEventSystem());
    GameObject_o* s1 = MakeObject("S1");
    GameObject_o* s2 = MakeObject("S2");
    GameObject_o* s3 = MakeObject("S3");
    Add<uitest::UIEventRecorder_o>(s1);
    auto* second = Add<uitest::UIEventRecorder_o>(s2);
    Add<uitest::UIEventRecorder_o>(s3);
    system->SetSelectedGameObject(s1);
    // Collects the event data of every event that reaches S2. Deselect:S1 goes to another
    // recorder, so a single entry is expected.
    std::vector<BaseEventData_o*> seen;
    uitest::SetRecorderAction(second, [&](const std::string& kind, BaseEventData_o* data) {
        seen.push_back(data);
        if (kind == "Select")
        {
            EXPECT_TRUE(system->get_alreadySelecting());
            // The new object is already the current selection while its Select handler runs, so
            // handlers may read it from the system.
            EXPECT_EQ(system->get_currentSelectedGameObject(), s2);
            // S3 has a recorder of its own, so a nested change that got through would show up in
            // the event log as well as in the selection.
            system->SetSelectedGameObject(s3);
        }
    });
    // The script log reaches the engine's log, or the capture of the
    // engine-less suites when one of them ran first (the log native is
    // bound once per program).
    LogCapture log;
    // The captured list may already hold messages of earlier tests; only those from this position
    // on are counted.
    size_t capturedBefore = 0;
    {
        // The lock is confined to this block because the selection below may log into the same
        // list, and a std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> lock(events_test::LogMutex());
        capturedBefore = events_test::Logged().size();
    }
    BaseEventData_o* data = vo::New<BaseEventData_o>(system);
    system->SetSelectedGameObject(s2, data);
    const std::string refusal = "Selection of 'S3' refused: a selection change is already running";
    // The message may land in either place, so the counts of both are added, and the sum must be
    // exactly 1.
    size_t refusals = log.Count(LogType_Error, refusal);
    {
        std::lock_guard<std::mutex> lock(events_test::LogMutex());
        const auto& captured = events_test::Logged();
        for (size_t i = capturedBefore; i < captured.size(); ++i)
            refusals += captured[i].text == refusal ? 1 : 0;
    }
    EXPECT_EQ(uitest::RecordedEvents(), (Log{"Select:S1", "Deselect:S1", "Select:S2"}));
    EXPECT_EQ(refusals, 1u);
    EXPECT_EQ(system->get_currentSelectedGameObject(), s2);
    EXPECT_FALSE(system->get_alreadySelecting());
    // The handler received the very object passed in, once, and not the cached event data.
    EXPECT_EQ(seen, (std::vector<BaseEventData_o*>{data}));

    // The object already selected: nothing is sent. Without event data the
    // cache is passed, the same object every time.
    system->SetSelectedGameObject(s2);
    EXPECT_EQ(uitest::RecordedEvents().size(), 3u);
    EXPECT_EQ(system->get_baseEventDataCache(), system->get_baseEventDataCache());
    EXPECT_EQ(system->get_lastSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, AModuleRequiresItsEventSystemAndReadsAPlainBaseInput)
{
    for (vo::ClassInfo* module : {StandaloneInputModule_o::vo_Class(), TouchInputModule_o::vo_Class()})
    {
        // The required types are compared by identity: the single element must be the same type
        // object that the runtime returns for EventSystem.
        vo::Vo2ZozArray* required = AttributeHelperEngine_o::GetRequiredComponents(vo::ClassGetSystemType(module));
        ASSERT_NE(required, nullptr);
        ASSERT_EQ(vo::ArrayLength(required), 1u);
        EXPECT_EQ(reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(required))[0],
                  static_cast<vo::Vo2ZozObject*>(vo::ClassGetSystemType(EventSystem_o::vo_Class())));
    }

    GameObject_o* go = MakeObject("Host");
    Add<EventSystem_o>(go);
    // A derived input source is someone's override, not the default.
    auto* derived = Add<uitest::UIMouseInput_o>(go);
    auto* module = Add<StandaloneInputModule_o>(go);
    ASSERT_NE(module, nullptr);
    BaseInput_o* input = module->get_input();
    ASSERT_NE(input, nullptr);
    EXPECT_NE(static_cast<vo::Vo2ZozObject*>(input), static_cast<vo::Vo2ZozObject*>(derived));
    // Comparing the class itself rules out every subclass, not just the one added above.
    EXPECT_EQ(input->klass, BaseInput_o::vo_Class());
    // A repeated call must return the same source, not make another one.
    EXPECT_EQ(module->get_input(), input);
    // The override takes precedence even though the default input has already been handed out.
    module->m_InputOverride = derived;
    EXPECT_EQ(static_cast<vo::Vo2ZozObject*>(module->get_input()), static_cast<vo::Vo2ZozObject*>(derived));
    // The defaults of the module's settings.
    EXPECT_FLOAT_EQ(module->get_inputActionsPerSecond(), 10.0f);
    EXPECT_FLOAT_EQ(module->get_repeatDelay(), 0.5f);
    EXPECT_EQ(SystemOf(module)->get_pixelDragThreshold(), 5);
    EXPECT_TRUE(SystemOf(module)->get_sendNavigationEvents());
}

// The default dead zone depends on both axes together. (0.5, 0.3) has length 0.58 and gives None,
// while (0.5, 0.5) has length 0.71 and gives Up, although the larger component is the same. When
// both components are equally large the sign of y decides, so (-0.6, 0.6) is Up and not Left.
TEST_F(EventSystemTest, MoveDirectionsHaveADeadZoneAndTiesGoVertical)
{
    struct Case
    {
        float x, y;
        MoveDirection expected;
    };
    const Case cases[] = {
        {0.5f, 0.3f, MoveDirection::None}, {0.5f, 0.5f, MoveDirection::Up},    {-0.7f, 0.2f, MoveDirection::Left},
        {0.1f, -0.9f, MoveDirection::Down}, {0.9f, 0.0f, MoveDirection::Right}, {-0.6f, 0.6f, MoveDirection::Up},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BaseInputModule_o::DetermineMoveDirection(c.x, c.y), c.expected) << c.x << "," << c.y;
    // The third argument replaces the default dead zone: a length of 0.1 exceeds 0.05, though it
    // is far shorter than the (0.5, 0.3) that gave None above.
    EXPECT_EQ(BaseInputModule_o::DetermineMoveDirection(0.1f, 0.0f, 0.05f), MoveDirection::Right);
}

namespace
{
// What one raycaster was given, kept beside it so that the expected order is computed without
// asking the raycaster or the comparer.
struct RaycasterKeys
{
    float cameraDepth;
    int32_t sortOrder;
    int32_t renderOrder;
};

// The order of hits as a key per result: greater camera depth, sort and
// render priority, sorting order and depth first; then nearer (NaN before
// every number); then appended earlier.
using HitKey = std::tuple<float, int64_t, int64_t, int64_t, int64_t, float, float>;

// Negation turns "greater first" into the ascending order of a tuple: sort order 1 becomes -1 and
// precedes 0. Widening to 64 bits first keeps the negation of the smallest int32_t from
// overflowing. NaN has to be replaced, since it compares false with everything and would break the
// sort's ordering. Hits of one raycaster share the first three entries, so these decide only
// between different raycasters. The sorting layer has no entry because the hits never set it.
HitKey KeyOf(const RaycastResult_v& r, const RaycasterKeys& keys, bool withCameraDepth)
{
    const float distance = std::isnan(r.distance) ? -std::numeric_limits<float>::infinity() : r.distance;
    return HitKey{withCameraDepth ? -keys.cameraDepth : 0.0f, -int64_t{keys.sortOrder}, -int64_t{keys.renderOrder},
                  -int64_t{r.sortingOrder},  -int64_t{r.depth}, distance, r.index};
}
} // namespace

TEST_F(EventSystemTest, HitsSortByTheirRaycastersThenTheirOwnKeys)
{
    // The fixed seed gives the same hits on every run, so a failure can be repeated.
    std::mt19937 random(20261230);
    for (bool withCameras : {true, false})
    {
        std::vector<uitest::UIRectRaycaster_o*> casters;
        std::vector<RaycasterKeys> keys;
        for (int i = 0; i < 3; ++i)
        {
            GameObject_o* go = MakeObject("Caster");
            auto* caster = Add<uitest::UIRectRaycaster_o>(go);
            // Two values per key make ties between raycasters common, which lets the later keys
            // decide too. Braces evaluate from left to right, so the draws keep a fixed order.
            RaycasterKeys k{static_cast<float>(random() % 2), static_cast<int32_t>(random() % 2),
                            static_cast<int32_t>(random() % 2)};
            if (withCameras)
            {
                Camera_o* camera = Add<Camera_o>(go);
                static_cast<::Camera*>(FindObjectInRegistry(camera->GetInstanceID()))->SetDepth(k.cameraDepth);
                uitest::SetRaycasterCamera(caster, camera);
            }
            uitest::SetRaycasterPriorities(caster, k.sortOrder, k.renderOrder);
            casters.push_back(caster);
            keys.push_back(k);
        }
        // The repeated 2.0 makes equal distances more frequent, so that some pairs of hits are
        // left to their index.
        const float distances[] = {1.0f, 2.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()};
        for (int round = 0; round < 20; ++round)
        {
            RaycastResultList* list = RaycastResultList::New();
            std::vector<size_t> moduleOf;
            for (int i = 0; i < 40; ++i)
            {
                RaycastResult_v r{};
                const size_t m = random() % 3;
                r.module = casters[m];
                r.sortingOrder = static_cast<int32_t>(random() % 3);
                r.depth = static_cast<int32_t>(random() % 3);
                r.distance = distances[random() % 4];
                // The index is both the last sort key and the identity by which a hit is
                // recognised after sorting.
                r.index = static_cast<float>(i);
                list->Add(r);
                moduleOf.push_back(m);
            }
            // Built before the list is sorted: moduleOf is in append order and matches the list
            // only until then.
            std::vector<std::pair<HitKey, int>> expected;
            for (int i = 0; i < list->Count(); ++i)
                expected.push_back({KeyOf(list->At(i), keys[moduleOf[i]], withCameras), i});
            std::stable_sort(expected.begin(), expected.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            list->SortBy(&EventSystem_o::RaycastComparer);
            for (int i = 0; i < list->Count(); ++i)
                ASSERT_EQ(list->At(i).index, static_cast<float>(expected[static_cast<size_t>(i)].second))
                    << "position " << i << (withCameras ? " with cameras" : " without cameras");
        }
        // Takes this pass's raycasters out of use before the next pass makes its own.
        for (auto* caster : casters)
            caster->set_enabled(false);
    }
}

TEST_F(EventSystemTest, RaycastAllAsksEveryActiveRaycasterAndSortsNaNDistancesFirst)
{
    GameObject_o* near = MakeObject("Near");
    GameObject_o* far = MakeObject("Far");
    GameObject_o* odd = MakeObject("Odd");
    // Added as Far, Near, Odd, while Odd, Near, Far is expected, so append order alone cannot
    // pass.
    HitAt(far, {0, 0, 10, 10}, 5.0f);
    HitAt(near, {0, 0, 10, 10}, 1.0f);
    HitAt(odd, {0, 0, 10, 10}, std::numeric_limits<float>::quiet_NaN());
    EventSystem_o* system = SystemOf(MakeEventSystem());
    PointerEventData_o* pointer = vo::New<PointerEventData_o>(system);
    pointer->set_position(Vector2_v{5.0f, 5.0f});
    RaycastResultList* results = RaycastResultList::New();
    // A leftover result: a count of 3 and not 4 afterwards shows that RaycastAll empties the list
    // before filling it.
    results->Add(RaycastResult_v{});
    system->RaycastAll(pointer, results);
    ASSERT_EQ(results->Count(), 3);
    EXPECT_EQ(results->At(0).get_gameObject(), odd);
    EXPECT_EQ(results->At(1).get_gameObject(), near);
    EXPECT_EQ(results->At(2).get_gameObject(), far);
    // A disabled raycaster is not asked.
    Raycaster()->set_enabled(false);
    // The three old hits must go even though no raycaster adds a new one.
    system->RaycastAll(pointer, results);
    EXPECT_EQ(results->Count(), 0);
}

TEST_F(EventSystemTest, TheCommonRootIsTheNearestSharedAncestorOrSelf)
{
    //  R ─ A ─ A1 ─ A11
    //    └ B ─ B1
    //  S (another root)
    GameObject_o* r = MakeObject("R");
    GameObject_o* a = MakeObject("A", r);
    GameObject_o* a1 = MakeObject("A1", a);
    GameObject_o* a11 = MakeObject("A11", a1);
    GameObject_o* b = MakeObject("B", r);
    GameObject_o* b1 = MakeObject("B1", b);
    GameObject_o* s = MakeObject("S");
    struct Case
    {
        GameObject_o* g1;
        GameObject_o* g2;
        GameObject_o* expected;
    };
    // A11's chain is A11, A1, A, R and B1's is B1, B, R, so they meet at R. An object counts as
    // its own ancestor, hence A11 with A gives A. Swapped pairs must agree, and separate roots or
    // a null on either side give null.
    const Case cases[] = {
        {a11, b1, r}, {b1, a11, r}, {a11, a, a}, {a, a11, a}, {a1, a1, a1},
        {a11, s, nullptr}, {nullptr, a, nullptr}, {a, nullptr, nullptr}, {a11, a1, a1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BaseInputModule_o::FindCommonRoot(c.g1, c.g2), c.expected)
            << (c.g1 ? "g1 set" : "g1 null") << " / " << (c.g2 ? "g2 set" : "g2 null");
}

// Values stored under a former key are found again only while the rename stays registered. The
// whole list is compared, so an additional former name fails as well as a missing one.
TEST_F(EventSystemTest, FormerFieldKeysAreRegistered)
{
    struct Case
    {
        const char* type;
        const char* field;
        std::vector<std::string> former;
    } cases[] = {
        {"EventSystem", "m_FirstSelected", {"m_Selected"}},
        {"StandaloneInputModule", "m_ForceModuleActive", {"m_AllowActivationOnMobileDevice"}},
        {"TouchInputModule", "m_ForceModuleActive", {"m_AllowActivationOnStandalone"}},
    };
    for (const Case& c : cases)
    {
        size_t count = 0;
        const char* const* names = FindFieldRenames(c.type, c.field, count);
        EXPECT_EQ(std::vector<std::string>(names, names + count), c.former) << c.type << "." << c.field;
    }
}
