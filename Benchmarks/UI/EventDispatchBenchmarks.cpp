// The UI event dispatcher beside a C++ loop doing the same work: Execute of
// pointer-down on an object with four handlers, and ExecuteHierarchy of
// pointer-down from the bottom of a chain of 8 objects whose top has the four
// handlers, each against a loop over std::vectors of the same components
// with the same eligibility check (implements the kind; a behaviour active
// and enabled) and the same interface calls. Also reported: managed bytes
// allocated per dispatch (goal 0).
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/UIModule.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace uidispatchbench
{
// The class definition below and the registration in StartUIDispatchBenchScripting both use this
// name; they must agree for DownCounter to be registered.
constexpr const char* kUIDispatchBenchAssembly = "UIDispatchBenchmarks.dll";
constexpr int kUIDispatchHandlers = 4;
// Counts the top object too: one object with handlers and seven without.
constexpr int kUIDispatchChain = 8;

// Both sides raise this one counter and it is never reset. Each round takes the difference between
// its start and its end, so warm-up calls and the other side's calls do not disturb the count.
int64_t g_UIDispatchCalls = 0;

VO_MANAGED_CLASS(DownCounter, DorodEngine::MonoBehaviour_o, kUIDispatchBenchAssembly, "UIBenchmarks",
                 vo::kClassPublic,
    INTERFACES(DorodEngine::UI::IPointerDownHandler_o),
    METHOD(Public, void, OnPointerDown, (DorodEngine::UI::PointerEventData_o * eventData)));
VO_DEFINE_TYPE(uidispatchbench::DownCounter_o);
// Kept out of line so that the handler stays a real call on both sides. The increment is its only
// work and is the proof that the call took place.
__attribute__((noinline)) void DownCounter_o::OnPointerDown(DorodEngine::UI::PointerEventData_o*)
{
    ++g_UIDispatchCalls;
}
} // namespace uidispatchbench

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;
using uidispatchbench::DownCounter_o;

bool StartUIDispatchBenchScripting()
{
    return StartBenchmarkScripting({}, [] {
        DorodEngine::UI::RegisterUIClasses();
        vo::RegisterAssemblyClasses(uidispatchbench::kUIDispatchBenchAssembly);
    });
}

// With handlers set, all four DownCounters go on the same object, so a single dispatch to it makes
// four calls.
GameObject_o* UIDispatchBenchObject(GameObject_o* parent, bool handlers)
{
    GameObject_o* go = NewGameObject(vo::StringNew("Node"));
    if (parent != nullptr)
        go->get_transform()->SetParent(parent->get_transform(), false);
    if (handlers)
        for (int i = 0; i < uidispatchbench::kUIDispatchHandlers; ++i)
            GameObject_AddComponentOf<DownCounter_o>(go);
    return go;
}

// The components of go, in component order, as the baseline's vector.
std::vector<Component_o*> UIDispatchBenchComponents(GameObject_o* go)
{
    vo::List<Component_o*>* list = vo::List<Component_o*>::New();
    // Asking for the base type returns every component, the transform included. An object with
    // handlers gives five entries and one without gives just its transform, so the baseline has
    // non-handlers to pass over as well. The vector is a snapshot: components added later would
    // not appear in it.
    GameObject_GetComponentsOfInto<Component_o>(go, list);
    std::vector<Component_o*> components;
    for (int32_t i = 0; i < list->Count(); ++i)
        components.push_back(list->At(i));
    return components;
}

// The baseline's dispatch on one object: the same eligibility and calls.
__attribute__((noinline)) bool UIDispatchBenchBaseline(const std::vector<Component_o*>& components,
                                                       PointerEventData_o* data)
{
    int handled = 0;
    for (Component_o* component : components)
    {
        // Entries that do not implement the interface, such as the transform, drop out here before
        // any behaviour check.
        if (vo::IsInst(component, IPointerDownHandler_o::vo_Class()) == nullptr)
            continue;
        // A component that is no Behaviour has no enabled state, so the null result lets it
        // through; only a behaviour that is inactive or disabled is skipped.
        auto* behaviour = static_cast<Behaviour_o*>(vo::IsInst(component, Behaviour_o::vo_Class()));
        if (behaviour != nullptr && !behaviour->get_isActiveAndEnabled())
            continue;
        vo::CallInterface<void(PointerEventData_o*)>(component, IPointerDownHandler_o::vo_Class(), 0, data);
        ++handled;
    }
    // True as soon as one handler was called. The chain benchmark uses this result to stop its
    // walk.
    return handled > 0;
}

void BM_UIExecuteFourHandlers(benchmark::State& state)
{
    if (!StartUIDispatchBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    // A round holds this many dispatches, so the two reads of the allocation counters are spread
    // over 1000 calls.
    constexpr int64_t kDispatches = 1000;
    GameObject_o* target = UIDispatchBenchObject(nullptr, true);
    const std::vector<Component_o*> components = UIDispatchBenchComponents(target);
    // The typed null selects the EventSystem_o pointer parameter. The event data is made once and
    // reused, which keeps its own allocation out of the bytes counted per dispatch.
    auto* data = vo::New<PointerEventData_o>(static_cast<EventSystem_o*>(nullptr));
    EventFunction1_o* function = ExecuteEvents_o::pointerDownHandler();
    // One untimed dispatch, so that anything set up or allocated on first use comes before the
    // counters are read.
    ExecuteEvents_Execute<IPointerDownHandler_o>(target, data, function);
    uint64_t bytes = 0;
    int64_t engineDispatches = 0;
    int64_t engineCalls = 0;
    int64_t baselineCalls = 0;
    BenchmarkRatio::Run(
        state, kDispatches,
        [&] {
            const int64_t calls = uidispatchbench::g_UIDispatchCalls;
            const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
            for (int64_t i = 0; i < kDispatches; ++i)
                benchmark::DoNotOptimize(ExecuteEvents_Execute<IPointerDownHandler_o>(target, data, function));
            // Only the engine's loop lies between the two readings; what the baseline allocates is
            // not counted.
            bytes += vo::GetGCAllocationCounters().bytes - before.bytes;
            engineDispatches += kDispatches;
            // Assigned, not added: this holds the calls of the latest round, while bytes and
            // engineDispatches grow over all rounds to give the average.
            engineCalls = uidispatchbench::g_UIDispatchCalls - calls;
        },
        [&] {
            const int64_t calls = uidispatchbench::g_UIDispatchCalls;
            for (int64_t i = 0; i < kDispatches; ++i)
                benchmark::DoNotOptimize(UIDispatchBenchBaseline(components, data));
            baselineCalls = uidispatchbench::g_UIDispatchCalls - calls;
        });
    state.counters["managed_bytes_per_dispatch"] = engineDispatches > 0 ? double(bytes) / double(engineDispatches) : 0.0;
    // A round must make 1000 x 4 = 4000 handler calls on each side. Any other number means that
    // the ratio compares unequal work.
    if (engineCalls != baselineCalls || engineCalls != kDispatches * uidispatchbench::kUIDispatchHandlers)
        state.SkipWithError("the two sides made different handler calls");
    DorodEngine::Object_o::DestroyImmediate(target);
}
BENCHMARK(BM_UIExecuteFourHandlers);

void BM_UIExecuteHierarchyChainOf8(benchmark::State& state)
{
    if (!StartUIDispatchBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    constexpr int64_t kDispatches = 1000;
    // The top of the chain has the handlers; the walk starts at the bottom.
    std::vector<GameObject_o*> chain;
    GameObject_o* top = UIDispatchBenchObject(nullptr, true);
    chain.push_back(top);
    // Each new object becomes the child of the one before it, so the last one made is the deepest.
    for (int i = 1; i < uidispatchbench::kUIDispatchChain; ++i)
        chain.push_back(UIDispatchBenchObject(chain.back(), false));
    GameObject_o* bottom = chain.back();
    // The baseline's levels, bottom first, each its object's components.
    std::vector<std::vector<Component_o*>> levels;
    std::vector<GameObject_o*> levelObjects;
    // Walking the chain backwards puts the bottom at index 0 and the top at index 7. Both vectors
    // are filled in the same step, so one index names a level's components and its object.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        levels.push_back(UIDispatchBenchComponents(*it));
        levelObjects.push_back(*it);
    }
    auto* data = vo::New<PointerEventData_o>(static_cast<EventSystem_o*>(nullptr));
    EventFunction1_o* function = ExecuteEvents_o::pointerDownHandler();
    // Serves as the untimed first dispatch and as a check: the walk returns the object that
    // handled the event, which has to be the top.
    if (ExecuteEvents_ExecuteHierarchy<IPointerDownHandler_o>(bottom, data, function) != top)
    {
        state.SkipWithError("the walk did not end at the top");
        return;
    }
    uint64_t bytes = 0;
    int64_t engineDispatches = 0;
    int64_t engineCalls = 0;
    int64_t baselineCalls = 0;
    BenchmarkRatio::Run(
        state, kDispatches,
        [&] {
            const int64_t calls = uidispatchbench::g_UIDispatchCalls;
            const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
            for (int64_t i = 0; i < kDispatches; ++i)
                benchmark::DoNotOptimize(ExecuteEvents_ExecuteHierarchy<IPointerDownHandler_o>(bottom, data, function));
            bytes += vo::GetGCAllocationCounters().bytes - before.bytes;
            engineDispatches += kDispatches;
            engineCalls = uidispatchbench::g_UIDispatchCalls - calls;
        },
        [&] {
            const int64_t calls = uidispatchbench::g_UIDispatchCalls;
            for (int64_t i = 0; i < kDispatches; ++i)
            {
                GameObject_o* handledBy = nullptr;
                // The seven lower levels hold no handler and return false; the eighth, the top,
                // returns true, is recorded and ends the walk. Every dispatch therefore visits all
                // eight levels.
                for (size_t level = 0; level < levels.size(); ++level)
                    if (UIDispatchBenchBaseline(levels[level], data))
                    {
                        handledBy = levelObjects[level];
                        break;
                    }
                benchmark::DoNotOptimize(handledBy);
            }
            baselineCalls = uidispatchbench::g_UIDispatchCalls - calls;
        });
    state.counters["managed_bytes_per_dispatch"] = engineDispatches > 0 ? double(bytes) / double(engineDispatches) : 0.0;
    // Only the top has handlers, so the expected number is again 1000 x 4 = 4000, whatever the
    // length of the chain.
    if (engineCalls != baselineCalls || engineCalls != kDispatches * uidispatchbench::kUIDispatchHandlers)
        state.SkipWithError("the two sides made different handler calls");
    // The other seven objects are descendants of the top and are destroyed with it.
    DorodEngine::Object_o::DestroyImmediate(top);
}
BENCHMARK(BM_UIExecuteHierarchyChainOf8);
} // namespace
BENCHMARK_MAIN();
