// Message delivery to game objects: one object with 8 components (half of
// them handle the message), and every active object of a scene of 10,000
// (each with a transform and one handling component). Each is measured
// beside a flat loop that makes the same calls through the same function
// pointer, so the figure is the cost of the support-bit walk over the
// component lists.
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// The benchmarks share one World, built on first use, and come in pairs: one sends a message
// through SendMessageAny, the other loops over the receivers World recorded for the same objects.
// Both sides of a pair end in CountMessage, so the gap between their times is the cost of finding
// the handlers. World sets up the engine classes and the message callback before it makes its
// objects. g_Received runs on through all the benchmarks without a reset, so its value belongs to
// no single one.
const int kSceneSize = 10000;

int64_t g_Received = 0;

// One increment keeps the handler's own work tiny and the same on both sides of a pair.
void CountMessage(Object*, int, MessageData*)
{
    ++g_Received;
}

template<class T>
T* Produce()
{
    return static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

// Holds plain pointers to objects that nothing here destroys, so they stay valid for every
// benchmark.
struct World
{
    GameObject* eightComponents = nullptr;
    std::vector<Object*> eightReceivers;
    std::vector<GameObject*> scene;
    std::vector<Object*> sceneReceivers;

    World()
    {
        StartEngineClassesForTests();
        // ParticleAnimator stands in for a class that handles the message.
        GetMessageHandler().SetMessageCallback(TypeOf<ParticleAnimator>(), kOnLayersChanged, &CountMessage, nullptr);
        GetMessageHandler().ResolveCallbacks();

        eightComponents = Produce<GameObject>();
        eightComponents->AddComponentInternal(Produce<Transform>());
        // i = 0, 2, 4 and 6 add a receiver, i = 1, 3 and 5 a plain component: with the transform
        // that makes 8 components, 4 of them receivers.
        for (int i = 0; i < 7; ++i)
        {
            if (i % 2 == 0)
            {
                ParticleAnimator* receiver = Produce<ParticleAnimator>();
                eightComponents->AddComponentInternal(receiver);
                eightReceivers.push_back(receiver);
            }
            else
                eightComponents->AddComponentInternal(Produce<Dorod::Component>());
        }
        eightComponents->Activate();

        for (int i = 0; i < kSceneSize; ++i)
        {
            GameObject* go = Produce<GameObject>();
            go->AddComponentInternal(Produce<Transform>());
            ParticleAnimator* receiver = Produce<ParticleAnimator>();
            go->AddComponentInternal(receiver);
            go->Activate();
            scene.push_back(go);
            sceneReceivers.push_back(receiver);
        }
    }
};

World& GetWorld()
{
    // Built by whichever benchmark asks first, before its timed loop starts, and never deleted.
    static World* world = new World;
    return *world;
}

void BM_SendMessage_EightComponents(benchmark::State& state)
{
    World& world = GetWorld();
    MessageData data;
    for (auto _ : state)
        world.eightComponents->SendMessageAny(kOnLayersChanged, &data);
    benchmark::DoNotOptimize(g_Received);
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_SendMessage_EightComponents);

void BM_Baseline_EightComponents(benchmark::State& state)
{
    World& world = GetWorld();
    MessageData data;
    // The volatile pointer is read again for each call, so the compiler can't inline CountMessage
    // or fold the loop into one addition.
    MessageCallback volatile callback = &CountMessage;
    for (auto _ : state)
    {
        for (Object* receiver : world.eightReceivers)
            callback(receiver, kOnLayersChanged.messageID, &data);
    }
    benchmark::DoNotOptimize(g_Received);
    // Counts 8 per pass, as the SendMessageAny side does, although this loop makes 4 calls; the
    // two item rates then compare pass for pass.
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_Baseline_EightComponents);

void BM_SendMessage_ActiveScene(benchmark::State& state)
{
    World& world = GetWorld();
    MessageData data;
    GameObjectListNode* head = GetActiveUntaggedGameObjects();
    for (auto _ : state)
    {
        // The list is circular and head carries no object: the walk starts after it and ends on
        // coming back to it. node->next is read after the send, so a handler must not unlink the
        // node; CountMessage leaves the list alone.
        for (GameObjectListNode* node = head->next; node != head; node = node->next)
            node->gameObject->SendMessageAny(kOnLayersChanged, &data);
    }
    benchmark::DoNotOptimize(g_Received);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(world.scene.size()));
}
BENCHMARK(BM_SendMessage_ActiveScene);

void BM_Baseline_ActiveScene(benchmark::State& state)
{
    World& world = GetWorld();
    MessageData data;
    MessageCallback volatile callback = &CountMessage;
    for (auto _ : state)
    {
        for (Object* receiver : world.sceneReceivers)
            callback(receiver, kOnLayersChanged.messageID, &data);
    }
    benchmark::DoNotOptimize(g_Received);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(world.scene.size()));
}
BENCHMARK(BM_Baseline_ActiveScene);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
