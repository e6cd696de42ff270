/*
 * Times two pieces of the network manager against flat loops that do comparable work by hand:
 * reading queued packets and packing view states. Each benchmark makes its own manager, describes
 * an engine round and a baseline round as lambdas, and hands them with a preparation step to the
 * alternating runner. The preparation matters because a round uses up its input: packet queues are
 * emptied, and a packed state becomes the last state of its view. The game objects of the second
 * benchmark are destroyed before its manager.
 */
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/NetTransport/NetPeer.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Transform/Transform.h"

#include <cstring>

#include <deque>
#include <vector>

namespace
{
const int kPackets = 100000;

// The frame's packets: half plain keep-alives (1), half behind a timestamp
// (27, eight time bytes, then 1), the kinds the loop reads and drops.
std::vector<std::vector<uint8_t>> MakePackets()
{
    std::vector<std::vector<uint8_t>> packets;
    packets.reserve(kPackets);
    for (int i = 0; i < kPackets; ++i)
    {
        if (i % 2 == 0)
            packets.push_back({1});
        else
            packets.push_back({27, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(i), 1});
    }
    return packets;
}

// The manager's packet loop over 10^5 queued packets against a switch on the
// same first bytes (byte 9 after a timestamp) popping the same byte vectors
// from a deque. Both receive their packets before their timed round.
void BM_NetworkPacketLoop(benchmark::State& state)
{
    StartEngineClassesForTests();
    NetworkManager* manager = static_cast<NetworkManager*>(Object::Produce(
        TypeOf<NetworkManager>(), TypeOf<NetworkManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    manager->GetPeer().Startup(4, 0, 0);
    const std::vector<std::vector<uint8_t>> packets = MakePackets();
    const NetSystemAddress from = NetSystemAddress::Loopback(4000);
    std::deque<std::vector<uint8_t>> baselineQueue;
    int64_t handled = 0;

    // Drains whatever the peer still holds before filling it, returning each packet to the peer
    // that made it. Otherwise a queue that had not been consumed would grow from 100,000 packets
    // to 200,000 and the next round would measure double the work.
    auto beforeTurn = [&] {
        while (NetPacket* packet = manager->GetPeer().Receive())
            manager->GetPeer().DeallocatePacket(packet);
        for (const std::vector<uint8_t>& packet : packets)
            manager->GetPeer().InjectPacket(packet, from);
        baselineQueue.assign(packets.begin(), packets.end());
    };
    auto engineRound = [&] { manager->NetworkUpdate(); };
    auto baselineRound = [&] {
        while (!baselineQueue.empty())
        {
            const std::vector<uint8_t>& packet = baselineQueue.front();
            if (!packet.empty())
            {
                uint8_t identifier = packet[0];
                // The real identifier follows the timestamp, at index 9, so the size test has to
                // come first. A shorter packet keeps 27 as its identifier and falls into that case
                // below.
                if (identifier == 27 && packet.size() >= 10)
                    identifier = packet[9];
                switch (identifier)
                {
                    // Both kinds of packet made above end here, so the counter stays at 0. The
                    // other cases keep the switch a real choice, and passing the counter to
                    // DoNotOptimize keeps the loop alive.
                    case 1:
                        break;
                    case 27:
                        ++handled;
                        break;
                    default:
                        ++handled;
                        break;
                }
            }
            // This destroys the byte vector, so the reference taken above must not be used
            // afterwards. Freeing the bytes is part of the baseline's measured cost.
            baselineQueue.pop_front();
        }
        benchmark::DoNotOptimize(handled);
    };
    BenchmarkRatio::Internal::Alternate(state, kPackets, benchmark::Counter::kDefaults, beforeTurn, engineRound,
                                        baselineRound);
    DestroySingleObject(manager);
}
BENCHMARK(BM_NetworkPacketLoop)->Unit(benchmark::kMillisecond);

const int kStateViews = 1000;

// Delta-packing the states of 1,000 reliable views observing Transforms (each
// against its last state, which it then replaces) against a flat loop
// writing the same ten floats of each Transform into a byte buffer. Between
// rounds every position moves by a whole unit, so each state has a change.
void BM_NetworkDeltaPackTransforms(benchmark::State& state)
{
    StartEngineClassesForTests();
    NetworkManager* manager = static_cast<NetworkManager*>(Object::Produce(
        TypeOf<NetworkManager>(), TypeOf<NetworkManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    std::vector<GameObject*> objects;
    std::vector<NetworkViewRecord> views(kStateViews);
    for (int i = 0; i < kStateViews; ++i)
    {
        // The component names form a variable argument list that ends at the null pointer. Leaving
        // it out would let the call read past its arguments.
        objects.push_back(&CreateGameObject("synchronised", "Transform", nullptr));
        Transform* transform = objects.back()->QueryComponent<Transform>();
        transform->SetLocalPosition(Vector3f(float(i), 1.0f, 2.0f));
        views[i].stateSynchronization = 1;
        // Numbers run from 1 to 1,000, so no two views share an ID.
        views[i].viewID = NetworkViewID::Allocated(uint32_t(i + 1));
        views[i].observed = transform;
    }
    NetBitStream stream;
    std::vector<uint8_t> newState;
    // Ten floats of four bytes for 1,000 views make 40,000 bytes, which the baseline fills exactly
    // in one round.
    std::vector<uint8_t> buffer(size_t(kStateViews) * 10 * sizeof(float));
    float step = 1.0f;

    auto beforeTurn = [&] {
        // Flipping the sign makes positions swing instead of drift: the view that starts at x = 5
        // goes to 4, back to 5, and so on. The floats thus stay small and exact over any number of
        // rounds.
        step = -step;
        for (GameObject* object : objects)
        {
            Transform* transform = object->QueryComponent<Transform>();
            Vector3f position = transform->GetLocalPosition();
            transform->SetLocalPosition(Vector3f(position.x + step, position.y, position.z));
        }
    };
    auto engineRound = [&] {
        for (NetworkViewRecord& view : views)
        {
            // Swapping hands the new state to the view without copying it and leaves the old
            // buffer in newState for reuse by the next view. When PackState returns false, the
            // last state stays as it was.
            if (manager->PackState(view, stream, &newState, view.lastState, 127))
                view.lastState.swap(newState);
        }
        benchmark::DoNotOptimize(stream.GetData());
    };
    auto baselineRound = [&] {
        // Restarts at the beginning of the buffer in each round, and the pointer then advances by
        // 40 bytes a view.
        uint8_t* out = buffer.data();
        for (NetworkViewRecord& view : views)
        {
            Transform* transform = static_cast<Transform*>(static_cast<Object*>(view.observed));
            const Vector3f position = transform->GetLocalPosition();
            const Quaternionf rotation = transform->GetLocalRotation();
            const Vector3f scale = transform->GetLocalScale();
            const float values[10] = {position.x, position.y, position.z, rotation.x, rotation.y,
                                      rotation.z, rotation.w, scale.x,    scale.y,    scale.z};
            std::memcpy(out, values, sizeof(values));
            out += sizeof(values);
        }
        benchmark::DoNotOptimize(buffer.data());
    };
    BenchmarkRatio::Internal::Alternate(state, kStateViews, benchmark::Counter::kDefaults, beforeTurn, engineRound,
                                        baselineRound);
    for (GameObject* object : objects)
        DestroyObjectHighLevel(object, true);
    DestroySingleObject(manager);
}
BENCHMARK(BM_NetworkDeltaPackTransforms)->Unit(benchmark::kMillisecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
