// One frame of the standalone input module with a held touch moving over a
// hierarchy 8 deep, beside a hand-written C++ walk making the same interface
// calls. The touch alternates between two sibling leaves at depth 8, so each
// frame moves the hover (exit on one leaf, enter on the other: their parent
// and everything above stay entered) and drags the pressed leaf; objects on
// levels 2, 4, 6 and 8 carry a handler of hover and drag events.
//
// The engine side is StandaloneInputModule.Process: update-selected and
// navigation (nothing selected), the touch's pointer data, the raycast
// through the event system (one raycaster reporting the leaf under the
// touch), the hover walk and the drag. The baseline is the same frame
// written by hand over the live scene: it reads the touch from the engine's
// input, asks the raycaster for the hit, walks the transforms up to the
// common root of the old and new leaf, and at each object it visits asks the
// engine for the components of the kind (into one reused list) and calls
// the eligible ones (a behaviour active and enabled) through the same
// interface calls. A second baseline, reported beside it, does the hover and
// drag calls alone over components and parent indices gathered before the
// timing, with the hit from two rectangles. Also reported: managed bytes per
// frame (goal 0).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Input.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/EventSystem/BaseRaycaster.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/StandaloneInputModule.h"
#include "Managed/UI/UIModule.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputPlatform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace uiinputbench
{
constexpr const char* kUIInputBenchAssembly = "UIInputBenchmarks.dll";
constexpr int kUIInputDepth = 8;

int64_t g_UIInputCalls = 0;

// Hover and drag handler.
VO_MANAGED_CLASS(HoverDragCounter, DorodEngine::MonoBehaviour_o, kUIInputBenchAssembly, "UIBenchmarks",
                 vo::kClassPublic,
    INTERFACES(DorodEngine::UI::IPointerEnterHandler_o, DorodEngine::UI::IPointerExitHandler_o,
               DorodEngine::UI::IInitializePotentialDragHandler_o, DorodEngine::UI::IBeginDragHandler_o,
               DorodEngine::UI::IDragHandler_o, DorodEngine::UI::IEndDragHandler_o),
    METHOD(Public, void, OnPointerEnter, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnPointerExit, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnInitializePotentialDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnBeginDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnDrag, (DorodEngine::UI::PointerEventData_o * eventData)),
    METHOD(Public, void, OnEndDrag, (DorodEngine::UI::PointerEventData_o * eventData)));
VO_DEFINE_TYPE(uiinputbench::HoverDragCounter_o);
__attribute__((noinline)) void HoverDragCounter_o::OnPointerEnter(DorodEngine::UI::PointerEventData_o*)
{
    ++g_UIInputCalls;
}
__attribute__((noinline)) void HoverDragCounter_o::OnPointerExit(DorodEngine::UI::PointerEventData_o*)
{
    ++g_UIInputCalls;
}
void HoverDragCounter_o::OnInitializePotentialDrag(DorodEngine::UI::PointerEventData_o*) {}
void HoverDragCounter_o::OnBeginDrag(DorodEngine::UI::PointerEventData_o*) {}
__attribute__((noinline)) void HoverDragCounter_o::OnDrag(DorodEngine::UI::PointerEventData_o*)
{
    ++g_UIInputCalls;
}
void HoverDragCounter_o::OnEndDrag(DorodEngine::UI::PointerEventData_o*) {}

// Reports the leaf under the touch: the left one left of x = 100, else the
// right one.
VO_MANAGED_CLASS(LeafRaycaster, DorodEngine::UI::BaseRaycaster_o, kUIInputBenchAssembly, "UIBenchmarks",
                 vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, m_Left),
    FIELD(Public, DorodEngine::GameObject_o*, m_Right),
    METHOD(Public | Virtual, void, Raycast,
           (DorodEngine::UI::PointerEventData_o * eventData, DorodEngine::UI::RaycastResultList* resultAppendList)),
    METHOD(Public | Virtual | SpecialName, DorodEngine::Camera_o*, get_eventCamera, ()));
VO_DEFINE_TYPE(uiinputbench::LeafRaycaster_o);
void LeafRaycaster_o::Raycast(DorodEngine::UI::PointerEventData_o* eventData,
                              DorodEngine::UI::RaycastResultList* resultAppendList)
{
    DorodEngine::UI::RaycastResult_v result{};
    result.set_gameObject(eventData->get_position().x < 100.0f ? m_Left : m_Right);
    result.module = this;
    result.distance = 1.0f;
    result.index = static_cast<float>(resultAppendList->Count());
    result.screenPosition = eventData->get_position();
    resultAppendList->Add(result);
}
DorodEngine::Camera_o* LeafRaycaster_o::get_eventCamera()
{
    return nullptr;
}
} // namespace uiinputbench

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;
using uiinputbench::HoverDragCounter_o;
using uiinputbench::LeafRaycaster_o;

HeadlessInputPlatform g_UIInputPlatform(600.0f);

bool StartUIInputBenchScripting()
{
    return StartBenchmarkScripting({}, [] {
        DorodEngine::UI::RegisterUIClasses();
        vo::RegisterAssemblyClasses(uiinputbench::kUIInputBenchAssembly);
        auto* input = static_cast<InputManager*>(Object::Produce(TypeOf<InputManager>(), TypeOf<InputManager>(),
                                                                 kInstanceIDNone, kMemManager, kCreateObjectDefault));
        input->Reset();
        SetGameManager(kInputManager, input);
        SetInputPlatform(&g_UIInputPlatform);
    });
}

void SetUIInputTouch(float x, int32_t phase)
{
    Touch touch{};
    touch.fingerId = 0;
    touch.position = Vector2f(x, 50.0f);
    touch.rawPosition = touch.position;
    touch.phase = phase;
    g_UIInputPlatform.SetTouches(&touch, 1);
}

// The baseline's call of one component's handler of the kind: made unless the
// component is a behaviour not active and enabled.
inline bool UIInputBenchCallEligible(Component_o* component, vo::ClassInfo* kind, PointerEventData_o* data)
{
    auto* behaviour = static_cast<Behaviour_o*>(vo::IsInst(component, Behaviour_o::vo_Class()));
    if (behaviour != nullptr && !behaviour->get_isActiveAndEnabled())
        return false;
    vo::CallInterface<void(PointerEventData_o*)>(component, kind, 0, data);
    return true;
}

// The baseline's dispatch on one object: the engine's components of the kind,
// the eligible ones called.
__attribute__((noinline)) int UIInputBenchDispatch(GameObject_o* go, vo::ClassInfo* kind, vo::List<Component_o*>* scratch,
                                                   PointerEventData_o* data)
{
    scratch->Clear();
    GameObject_GetComponentsInternal(go, vo::ClassGetSystemType(kind), false, false, true, false, scratch);
    int handled = 0;
    for (int32_t i = 0; i < scratch->Count(); ++i)
        handled += UIInputBenchCallEligible(scratch->At(i), kind, data) ? 1 : 0;
    return handled;
}

// The cached baseline's dispatch: the object's components fetched once, before
// the timing, in a std::vector.
__attribute__((noinline)) int UIInputBenchDispatchCached(const std::vector<Component_o*>& components,
                                                         vo::ClassInfo* kind, PointerEventData_o* data)
{
    int handled = 0;
    for (Component_o* component : components)
    {
        if (vo::IsInst(component, kind) == nullptr)
            continue;
        handled += UIInputBenchCallEligible(component, kind, data) ? 1 : 0;
    }
    return handled;
}

int UIInputBenchDepth(Transform_o* t)
{
    int depth = 0;
    for (t = t->get_parent(); t != nullptr; t = t->get_parent())
        ++depth;
    return depth;
}

void BM_UIStandaloneProcessMovingTouchDepth8(benchmark::State& state)
{
    if (!StartUIInputBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    // Levels 1..7 a chain, two leaves on level 8; handlers on even levels.
    const bool cached = state.range(0) != 0;
    std::vector<GameObject_o*> objects;
    std::vector<int> parentIndex;
    GameObject_o* parent = nullptr;
    for (int level = 1; level <= uiinputbench::kUIInputDepth; ++level)
    {
        const int leaves = level == uiinputbench::kUIInputDepth ? 2 : 1;
        const int parentAt = static_cast<int>(objects.size()) - 1;
        GameObject_o* made = nullptr;
        for (int leaf = 0; leaf < leaves; ++leaf)
        {
            made = NewGameObject(vo::StringNew("Node"));
            if (parent != nullptr)
                made->get_transform()->SetParent(parent->get_transform(), false);
            if (level % 2 == 0)
                GameObject_AddComponentOf<HoverDragCounter_o>(made);
            objects.push_back(made);
            parentIndex.push_back(parentAt);
        }
        parent = made;
    }
    GameObject_o* leftLeaf = objects[objects.size() - 2];
    GameObject_o* rightLeaf = objects[objects.size() - 1];
    // The cached baseline's scene: per object its components, fetched once.
    std::vector<std::vector<Component_o*>> componentsOf(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
    {
        vo::List<Component_o*>* list = vo::List<Component_o*>::New();
        GameObject_GetComponentsOfInto<Component_o>(objects[i], list);
        for (int32_t c = 0; c < list->Count(); ++c)
            componentsOf[i].push_back(list->At(c));
    }
    const int leftIndex = static_cast<int>(objects.size()) - 2;
    const int rightIndex = static_cast<int>(objects.size()) - 1;
    int enteredIndex = 0;

    GameObject_o* host = NewGameObject(vo::StringNew("EventSystem"));
    GameObject_AddComponentOf<EventSystem_o>(host);
    auto* module = GameObject_AddComponentOf<StandaloneInputModule_o>(host);
    auto* raycaster = GameObject_AddComponentOf<LeafRaycaster_o>(NewGameObject(vo::StringNew("Raycaster")));
    raycaster->m_Left = leftLeaf;
    raycaster->m_Right = rightLeaf;
    if (module == nullptr || raycaster == nullptr)
    {
        state.SkipWithError("the module or the raycaster was not added");
        return;
    }

    // Press on the left leaf, then move past the drag threshold: the leaf
    // is pressed and dragged from then on.
    SetUIInputTouch(50.0f, kTouchBegan);
    BaseInputModule_Process(module);
    float x = 50.0f;
    auto frame = [&] {
        x = x < 100.0f ? 150.0f : 50.0f;
        SetUIInputTouch(x, kTouchMoved);
        BaseInputModule_Process(module);
    };
    for (int i = 0; i < 4; ++i)
        frame();

    // The baseline's state: the entered leaf, the touch's position, its
    // pointer data, its scratch lists (kept alive by handles).
    GameObject_o* entered = x < 100.0f ? leftLeaf : rightLeaf;
    enteredIndex = x < 100.0f ? leftIndex : rightIndex;
    float baselineX = x;
    auto* data = vo::New<PointerEventData_o>(static_cast<EventSystem_o*>(nullptr));
    vo::GCHandleNew(data, vo::kGCHandleKindStrong);
    auto* scratch = vo::List<Component_o*>::New();
    vo::GCHandleNew(scratch, vo::kGCHandleKindStrong);
    auto* hits = RaycastResultList::New();
    vo::GCHandleNew(hits, vo::kGCHandleKindStrong);
    static const vo::MethodInfo* s_Raycast =
        vo::FindMethod<void(PointerEventData_o*, RaycastResultList*)>(BaseRaycaster_o::vo_Class(), "Raycast");

    constexpr int64_t kFrames = 200;
    uint64_t bytes = 0;
    int64_t engineFrames = 0;
    int64_t engineCalls = 0;
    int64_t baselineCalls = 0;
    BenchmarkRatio::Run(
        state, kFrames,
        [&] {
            const int64_t calls = uiinputbench::g_UIInputCalls;
            const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
            for (int64_t i = 0; i < kFrames; ++i)
                frame();
            bytes += vo::GetGCAllocationCounters().bytes - before.bytes;
            engineFrames += kFrames;
            engineCalls = uiinputbench::g_UIInputCalls - calls;
        },
        [&] {
            const int64_t calls = uiinputbench::g_UIInputCalls;
            if (cached)
            {
                // The hit from two rectangles, the walk over parent indices,
                // the calls over the cached components.
                for (int64_t i = 0; i < kFrames; ++i)
                {
                    baselineX = baselineX < 100.0f ? 150.0f : 50.0f;
                    const int target = baselineX < 100.0f ? leftIndex : rightIndex;
                    if (target != enteredIndex)
                    {
                        int root = -1;
                        for (int a = enteredIndex; a >= 0 && root < 0; a = parentIndex[static_cast<size_t>(a)])
                            for (int b = target; b >= 0; b = parentIndex[static_cast<size_t>(b)])
                                if (a == b)
                                {
                                    root = a;
                                    break;
                                }
                        for (int a = enteredIndex; a >= 0 && a != root; a = parentIndex[static_cast<size_t>(a)])
                            UIInputBenchDispatchCached(componentsOf[static_cast<size_t>(a)],
                                                       IPointerExitHandler_o::vo_Class(), data);
                        for (int b = target; b >= 0 && b != root; b = parentIndex[static_cast<size_t>(b)])
                            UIInputBenchDispatchCached(componentsOf[static_cast<size_t>(b)],
                                                       IPointerEnterHandler_o::vo_Class(), data);
                        enteredIndex = target;
                    }
                    UIInputBenchDispatchCached(componentsOf[static_cast<size_t>(leftIndex)], IDragHandler_o::vo_Class(),
                                               data);
                }
                baselineCalls = uiinputbench::g_UIInputCalls - calls;
                return;
            }
            for (int64_t i = 0; i < kFrames; ++i)
            {
                baselineX = baselineX < 100.0f ? 150.0f : 50.0f;
                SetUIInputTouch(baselineX, kTouchMoved);
                const Touch_v touch = Input_o::GetTouch(0);
                data->set_position(const_cast<Touch_v&>(touch).get_position());
                hits->Clear();
                vo::CallVirtual<void(PointerEventData_o*, RaycastResultList*)>(raycaster, s_Raycast, data, hits);
                GameObject_o* target = hits->At(0).get_gameObject();
                hits->Clear();
                if (target != entered)
                {
                    // The nearest common ancestor: both chains climbed to one
                    // depth, then together.
                    Transform_o* a = entered->get_transform();
                    Transform_o* b = target->get_transform();
                    int depthA = UIInputBenchDepth(a);
                    int depthB = UIInputBenchDepth(b);
                    for (; depthA > depthB; --depthA)
                        a = a->get_parent();
                    for (; depthB > depthA; --depthB)
                        b = b->get_parent();
                    while (a != b)
                    {
                        a = a->get_parent();
                        b = b->get_parent();
                    }
                    Transform_o* root = a;
                    for (Transform_o* t = entered->get_transform(); t != root; t = t->get_parent())
                        UIInputBenchDispatch(t->get_gameObject(), IPointerExitHandler_o::vo_Class(), scratch, data);
                    for (Transform_o* t = target->get_transform(); t != root; t = t->get_parent())
                        UIInputBenchDispatch(t->get_gameObject(), IPointerEnterHandler_o::vo_Class(), scratch, data);
                    entered = target;
                }
                UIInputBenchDispatch(leftLeaf, IDragHandler_o::vo_Class(), scratch, data);
            }
            baselineCalls = uiinputbench::g_UIInputCalls - calls;
        });
    state.counters["managed_bytes_per_frame"] = engineFrames > 0 ? double(bytes) / double(engineFrames) : 0.0;
    if (engineCalls != baselineCalls || engineCalls != kFrames * 3)
        state.SkipWithError("the two sides made different handler calls");
    DorodEngine::Object_o::DestroyImmediate(objects[0]);
    DorodEngine::Object_o::DestroyImmediate(host);
    DorodEngine::Object_o::DestroyImmediate(raycaster->gameObject());
}
// 0: the baseline over the live scene (the goal's); 1: over components and
// parents cached before the timing, without the input read and the raycast
// (reported).
BENCHMARK(BM_UIStandaloneProcessMovingTouchDepth8)->Arg(0)->Arg(1);
} // namespace
BENCHMARK_MAIN();
