// The event hub: the duplicate rule, the last-first walk, the ready answer
// and the listeners that change the list while they are called.
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SpaceShooter::HubTesting
{
namespace
{
// The one log that the listeners of a test share, so the order of its entries is the order of the
// calls across listeners. It outlives a single test: SetUp and TearDown empty it, and a test that
// checks a second broadcast clears it in between.
std::vector<std::string> g_HubCalls;

// Records every call and answers the ready question with answer. On phase 1 it can also leave the
// hub or register another listener, and both go through hub without a null check, so hub must be
// set first; Listener() does that.
VO_MANAGED_CLASS(RecordingListener, vo::Object_o, kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    INTERFACES(IEventHubListener_o),
    FIELD(Public, int32_t, id),
    FIELD(Public, bool, answer, true),
    FIELD(Public, EventHub_o*, hub),
    FIELD(Public, bool, leaveOnPhase1),
    FIELD(Public, RecordingListener_o*, joinOnPhase1),
    METHOD(Public, void, OnTransitionPhase1, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase2, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase3, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase4, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase5, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase6, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase7, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase8, (bool begun, float progress)),
    METHOD(Public, void, OnStageStarted, (float value)),
    METHOD(Public, void, OnValuePopupShown, (float value)),
    METHOD(Public, bool, IsReadyToContinue, ()));
} // namespace
} // namespace SpaceShooter::HubTesting
VO_DEFINE_TYPE(SpaceShooter::HubTesting::RecordingListener_o);

namespace SpaceShooter::HubTesting
{
namespace
{
// Builds "id:what:value", with a plus after what when begun is true. std::to_string gives a float
// six decimals, so (3, "p1", true, 0.0f) becomes "3:p1+:0.000000".
void HubRecord(int32_t id, const char* what, bool begun, float value)
{
    g_HubCalls.push_back(std::to_string(id) + ":" + what + (begun ? "+" : "") + ":" + std::to_string(value));
}
} // namespace

void RecordingListener_o::OnTransitionPhase1(bool begun, float progress)
{
    // Recorded before the list changes, so a listener that leaves still shows up for this
    // broadcast.
    HubRecord(id, "p1", begun, progress);
    if (leaveOnPhase1)
        hub->Unregister(reinterpret_cast<IEventHubListener_o*>(this));
    // joinOnPhase1 is not reset here: each later phase 1 registers the same listener again until
    // the test sets it to null.
    if (joinOnPhase1 != nullptr)
        hub->Register(reinterpret_cast<IEventHubListener_o*>(joinOnPhase1));
}
void RecordingListener_o::OnTransitionPhase2(bool begun, float progress) { HubRecord(id, "p2", begun, progress); }
void RecordingListener_o::OnTransitionPhase3(bool begun, float progress) { HubRecord(id, "p3", begun, progress); }
void RecordingListener_o::OnTransitionPhase4(bool begun, float progress) { HubRecord(id, "p4", begun, progress); }
void RecordingListener_o::OnTransitionPhase5(bool begun, float progress) { HubRecord(id, "p5", begun, progress); }
void RecordingListener_o::OnTransitionPhase6(bool begun, float progress) { HubRecord(id, "p6", begun, progress); }
void RecordingListener_o::OnTransitionPhase7(bool begun, float progress) { HubRecord(id, "p7", begun, progress); }
void RecordingListener_o::OnTransitionPhase8(bool begun, float progress) { HubRecord(id, "p8", begun, progress); }
// Stage and popup events carry no begun flag; false keeps the plus out of their entries.
void RecordingListener_o::OnStageStarted(float value) { HubRecord(id, "stage", false, value); }
void RecordingListener_o::OnValuePopupShown(float value) { HubRecord(id, "popup", false, value); }
bool RecordingListener_o::IsReadyToContinue()
{
    // The question has no value, so the entry ends in a fixed zero. It proves that the listener
    // was asked, whatever the combined answer is.
    HubRecord(id, "ready", false, 0.0f);
    return answer;
}

namespace
{
class EventHubTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        gametest::GameTest::SetUp();
        g_HubCalls.clear();
        hub = PlainSingleton<EventHub_o>::get_Instance();
        // The hub is a shared singleton, so each test has to start by emptying it.
        hub->Clear();
    }
    void TearDown() override
    {
        // The hub lets go of the test's listeners before the base fixture is torn down, the
        // reverse of the order in SetUp.
        hub->Clear();
        g_HubCalls.clear();
        gametest::GameTest::TearDown();
    }
    // Creates a listener without registering it, so that each test decides the order of
    // registration.
    RecordingListener_o* Listener(int32_t id)
    {
        auto* listener = vo::New<RecordingListener_o>();
        listener->id = id;
        listener->hub = hub;
        return listener;
    }
    // The same cast as in OnTransitionPhase1, so a listener reaches Register and Unregister as the
    // same pointer.
    static IEventHubListener_o* AsListener(RecordingListener_o* listener)
    {
        return reinterpret_cast<IEventHubListener_o*>(listener);
    }
    EventHub_o* hub = nullptr;
};

TEST_F(EventHubTest, OneEntryPerListenerAndEveryEventLastRegisteredFirst)
{
    RecordingListener_o* a = Listener(1);
    RecordingListener_o* b = Listener(2);
    RecordingListener_o* c = Listener(3);
    // The second a must neither add an entry nor move the first one: if it moved, the calls below
    // would run 1, 3, 2 instead of 3, 2, 1.
    for (RecordingListener_o* l : {a, b, c, a})
        hub->Register(AsListener(l));
    // Removing a listener that was never registered and adding null must both leave the count at
    // 3.
    hub->Unregister(AsListener(Listener(9)));
    hub->Register(nullptr);
    EXPECT_EQ(hub->get_Count(), 3);
    EXPECT_EQ(PlainSingleton<EventHub_o>::get_Instance(), hub);

    hub->RaiseTransitionPhase1(true, 0.0f);
    hub->RaiseTransitionPhase8(false, 1.25f);
    hub->RaiseStageStarted(0.0f);
    hub->RaiseValuePopupShown(7.0f);
    const std::vector<std::string> expected = {
        "3:p1+:0.000000",    "2:p1+:0.000000",    "1:p1+:0.000000",    "3:p8:1.250000",
        "2:p8:1.250000",     "1:p8:1.250000",     "3:stage:0.000000",  "2:stage:0.000000",
        "1:stage:0.000000",  "3:popup:7.000000",  "2:popup:7.000000",  "1:popup:7.000000"};
    EXPECT_EQ(g_HubCalls, expected);

    // Each phase reaches its own operation.
    g_HubCalls.clear();
    // With only a left, each phase yields one entry, and a phase forwarded to the wrong operation
    // shows as a wrong label.
    hub->Unregister(AsListener(b));
    hub->Unregister(AsListener(c));
    hub->RaiseTransitionPhase2(false, 0.5f);
    hub->RaiseTransitionPhase3(false, 0.5f);
    hub->RaiseTransitionPhase4(false, 0.5f);
    hub->RaiseTransitionPhase5(false, 0.5f);
    hub->RaiseTransitionPhase6(false, 0.5f);
    hub->RaiseTransitionPhase7(false, 0.5f);
    EXPECT_EQ(g_HubCalls, (std::vector<std::string>{"1:p2:0.500000", "1:p3:0.500000", "1:p4:0.500000",
                                                    "1:p5:0.500000", "1:p6:0.500000", "1:p7:0.500000"}));
}

TEST_F(EventHubTest, ReadyAsksEveryListener)
{
    // With no listeners nobody objects, so the answer is true.
    EXPECT_TRUE(hub->AllReadyToContinue());
    RecordingListener_o* b = Listener(2);
    // The refusing listener sits in the middle: the log must still show listener 1, asked after 2
    // has said no, so the walk may not stop at the first refusal.
    b->answer = false;
    for (RecordingListener_o* l : {Listener(1), b, Listener(3)})
        hub->Register(AsListener(l));
    EXPECT_FALSE(hub->AllReadyToContinue());
    EXPECT_EQ(g_HubCalls, (std::vector<std::string>{"3:ready:0.000000", "2:ready:0.000000", "1:ready:0.000000"}));
    b->answer = true;
    EXPECT_TRUE(hub->AllReadyToContinue());
}

TEST_F(EventHubTest, ListenersChangingTheListDuringABroadcast)
{
    RecordingListener_o* a = Listener(1);
    RecordingListener_o* b = Listener(2);
    RecordingListener_o* c = Listener(3);
    RecordingListener_o* late = Listener(4);
    c->leaveOnPhase1 = true;
    b->joinOnPhase1 = late;
    for (RecordingListener_o* l : {a, b, c})
        hub->Register(AsListener(l));

    // The walk starts with three entries: c is called and leaves, b is called and adds late, then
    // a is called. late must stay silent in this round.
    hub->RaiseTransitionPhase1(true, 0.0f);
    EXPECT_EQ(g_HubCalls, (std::vector<std::string>{"3:p1+:0.000000", "2:p1+:0.000000", "1:p1+:0.000000"}));
    g_HubCalls.clear();
    // Otherwise b would register late again during the next broadcast.
    b->joinOnPhase1 = nullptr;
    hub->RaiseTransitionPhase1(false, 0.5f);
    // The list is now a, b, late: c is gone and the newcomer, registered last, is called first.
    EXPECT_EQ(g_HubCalls, (std::vector<std::string>{"4:p1:0.500000", "2:p1:0.500000", "1:p1:0.500000"}));
}
} // namespace
} // namespace SpaceShooter::HubTesting
