// The relay tick of 200 relays touching 5 relays each (the live, active and
// enabled test, the accept and life tests and the handler call of each
// delivery) beside the same deliveries from a std::vector walk over plain
// structs calling a plain function.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/GameAssembly.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace benchrelay
{
// The receivers' handler: sums what arrives.
VO_MANAGED_CLASS(HitCounter, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Bench", vo::kClassPublic,
    FIELD(Public, int64_t, total),
    METHOD(Public, void, OnHit,
           (DorodEngine::GameObject_o * own, DorodEngine::GameObject_o* other, int32_t amount)));
// Takes the same arguments as PlainHit and does the same addition, so the two sides differ in how
// the call gets here and not in its work.
void HitCounter_o::OnHit(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, int32_t amount)
{
    total += amount;
}
} // namespace benchrelay
VO_DEFINE_TYPE(benchrelay::HitCounter_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

constexpr int32_t kRelays = 200;
constexpr int32_t kContacts = 5;

struct PlainRelay
{
    bool alive;
    bool activeAndEnabled;
    bool acceptsContacts;
    int16_t lifeId;
    GameObject_o* gameObject;
};

// Keeps the life id the relay had when the contact was made. Should the relay's id change from 3
// to 4, a contact holding 3 no longer matches and delivers nothing.
struct PlainContact
{
    PlainRelay* relay;
    int16_t lifeId;
};

struct PlainSender
{
    int32_t amount;
    GameObject_o* gameObject;
    std::vector<PlainContact> contacts;
};

// Gives the plain calls a result that outlives them, and shows after the run whether they
// delivered.
int64_t g_PlainTotal = 0;

// Kept out of line so that each plain delivery pays for a real call, as a handler's would.
__attribute__((noinline)) void PlainHit(GameObject_o*, GameObject_o*, int32_t amount)
{
    g_PlainTotal += amount;
}

// A contact must pass all the tests to be delivered, and a failed one is skipped without being
// removed from the list. Testing the amount inside the loop repeats it per contact.
__attribute__((noinline)) void PlainTick(PlainSender& sender)
{
    for (const PlainContact& c : sender.contacts)
    {
        PlainRelay* r = c.relay;
        if (r->alive && r->activeAndEnabled && r->acceptsContacts && r->lifeId == c.lifeId && sender.amount > 0)
            PlainHit(r->gameObject, sender.gameObject, sender.amount);
    }
}

void BM_RelayTickVsVectorWalk(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    auto* counter = vo::New<benchrelay::HitCounter_o>();
    // The strong handle keeps the collector from taking the counter before its total is read after
    // the run.
    vo::GCHandleNew(counter, vo::kGCHandleKindStrong);
    // The method is looked up by its name and its count of parameters, so the 3 has to change if
    // OnHit gains or loses one.
    CollisionHandler_o* handler =
        CollisionHandler_o::New(counter, vo::ClassGetMethod(benchrelay::HitCounter_o::vo_Class(), "OnHit", 3));
    std::vector<GameObject_o*> objects;
    std::vector<CollisionRelay_o*> senders;
    std::vector<CollisionRelay_o*> receivers;
    auto makeRelay = [&](const char* name) {
        GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew(name));
        objects.push_back(go);
        return DorodEngine::GameObject_AddComponentOf<CollisionRelay_o>(go);
    };
    // All 1,000 receivers share one handler, so a single total covers their deliveries.
    for (int32_t i = 0; i < kRelays * kContacts; ++i)
    {
        CollisionRelay_o* receiver = makeRelay("Bench Target");
        CollisionRelay_o::AddHandler(receiver->get_gameObject(), handler);
        receivers.push_back(receiver);
    }
    // Each sender ticks on every update (an interval of 0) and keeps its
    // contacts (no physics step clears them here).
    std::vector<PlainRelay> plainReceivers(receivers.size());
    std::vector<PlainSender> plain(kRelays);
    for (int32_t i = 0; i < kRelays; ++i)
    {
        CollisionRelay_o* sender = makeRelay("Bench Shot");
        // An amount of 1 passes the test for more than 0 and makes the total a count of
        // deliveries; the plain sender gets the same.
        sender->amount = 1;
        sender->interval = 0.0f;
        plain[static_cast<size_t>(i)].amount = 1;
        plain[static_cast<size_t>(i)].gameObject = sender->get_gameObject();
        for (int32_t c = 0; c < kContacts; ++c)
        {
            // Gives each sender its own run of five receivers: sender 2 with contact 3 takes
            // receiver 13. No receiver is shared between senders.
            const size_t r = static_cast<size_t>(i * kContacts + c);
            sender->AddRelay(receivers[r]);
            // The flags are all true and both life ids come from the same receiver, so every plain
            // contact passes its tests and a round makes 1,000 deliveries.
            plainReceivers[r] = PlainRelay{true, true, true, receivers[r]->lifeId, receivers[r]->get_gameObject()};
            // Points into plainReceivers, which was given its full size beforehand. Growing that
            // vector now would leave these pointers dangling.
            plain[static_cast<size_t>(i)].contacts.push_back(PlainContact{&plainReceivers[r], receivers[r]->lifeId});
        }
        senders.push_back(sender);
    }
    BenchmarkRatio::Run(
        state, kRelays,
        [&] {
            // Update is called directly, without a frame of the engine around it, so the round
            // holds the relays' own work.
            for (CollisionRelay_o* sender : senders)
                sender->Update();
        },
        [&] {
            for (PlainSender& sender : plain)
                PlainTick(sender);
            benchmark::DoNotOptimize(g_PlainTotal);
        });
    // A side that delivered nothing would look fast and make the ratio meaningless. The check
    // catches a total of 0, not a total that is merely too low.
    if (counter->total == 0 || g_PlainTotal == 0)
        state.SkipWithError("nothing was delivered");
    for (GameObject_o* go : objects)
        DorodEngine::Object_o::DestroyImmediate(go);
}
BENCHMARK(BM_RelayTickVsVectorWalk);
} // namespace

BENCHMARK_MAIN();
