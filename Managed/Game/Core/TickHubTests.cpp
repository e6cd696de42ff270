// The tick hub against a model of its runs, the spinner, and the plain
// movers: the timed spin and orbit, the steering motion, the heading
// transform, the repeat timer; and the selection model's events.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/SelectionModel.h"
#include "Managed/Game/Core/Spinner.h"
#include "Managed/Game/Core/TickHub.h"
#include "Managed/Game/Gameplay/ReadySignal.h"
#include "Managed/Game/Models/HeadingTransform.h"
#include "Managed/Game/Weapons/ShotCooldown.h"
#include "Managed/Game/Models/SteeringMotion.h"
#include "Managed/Game/Models/TimedOrbit.h"
#include "Managed/Game/Models/TimedSpin.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace SpaceShooter
{
// A hub client whose tick counts itself into the run's record and then
// carries out the actions the test planned for it.
VO_MANAGED_CLASS(HubProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(ITickA_o),
    FIELD(Public, int32_t, id),
    METHOD(Public, void, Tick, ()));

// Appends its letter to the signal record when run.
VO_MANAGED_CLASS(SignalProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, letter),
    METHOD(Public, void, Run, ()));

// Records the selection model's events as text ("p2 c0=5 s3 o1").
VO_MANAGED_CLASS(SelectionProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, OnPlayers, (int32_t n)),
    METHOD(Public, void, OnChoice, (int32_t index, int32_t value)),
    METHOD(Public, void, OnStage, (int32_t n)),
    METHOD(Public, void, OnOption, (int32_t n)));
} // namespace SpaceShooter

namespace
{
using namespace SpaceShooter;

// The script a run follows, shared by the test and its probes. drops and adds are indexed by id,
// so both need an entry for each client before the hub runs, even if that entry is empty.
struct HubPlan
{
    TickHub_o* hub = nullptr;
    std::vector<HubProbe_o*> clients;        // by id
    std::vector<int> ticked;                 // ids in tick order
    // Per id: ids to unregister and ids to register during its tick.
    std::vector<std::vector<int>> drops, adds;
};
// Tick takes no arguments, so the probes reach the plan through this pointer. It points at a local
// of the running test and must be set before RunA, since Tick uses it without a check.
HubPlan* g_Plan = nullptr;

// The cast leaves the address as it is, so one probe gives the same ITickA_o pointer for
// registering and for unregistering.
ITickA_o* AsTickA(HubProbe_o* probe)
{
    return reinterpret_cast<ITickA_o*>(probe);
}
} // namespace

// Records the id before changing anything, so a client that drops itself still counts as ticked.
// Drops come before adds: an id in both lists ends up registered, and the test's model applies
// them in the same order.
void SpaceShooter::HubProbe_o::Tick()
{
    HubPlan& plan = *g_Plan;
    plan.ticked.push_back(id);
    for (int other : plan.drops[id])
        plan.hub->UnregisterA(AsTickA(plan.clients[other]));
    for (int other : plan.adds[id])
        plan.hub->RegisterA(AsTickA(plan.clients[other]));
}
VO_DEFINE_TYPE(SpaceShooter::HubProbe_o);

namespace
{
// Each handler appends a leading space and its text, so the order of events shows in the string
// and expected values start with a space.
std::string g_Selection;
} // namespace
void SpaceShooter::SelectionProbe_o::OnPlayers(int32_t n)
{
    g_Selection += " p" + std::to_string(n);
}
void SpaceShooter::SelectionProbe_o::OnChoice(int32_t index, int32_t value)
{
    g_Selection += " c" + std::to_string(index) + "=" + std::to_string(value);
}
void SpaceShooter::SelectionProbe_o::OnStage(int32_t n)
{
    g_Selection += " s" + std::to_string(n);
}
void SpaceShooter::SelectionProbe_o::OnOption(int32_t n)
{
    g_Selection += " o" + std::to_string(n);
}
VO_DEFINE_TYPE(SpaceShooter::SelectionProbe_o);

namespace
{
std::string g_Signals;
} // namespace
// letter holds a character code as int32_t, so the narrowing to char gives back the 'a' or 'b'
// that the test stored.
void SpaceShooter::SignalProbe_o::Run()
{
    g_Signals += static_cast<char>(letter);
}
VO_DEFINE_TYPE(SpaceShooter::SignalProbe_o);

namespace
{
class TickHubTest : public gametest::GameTest
{
protected:
    // Drops the pointer to a plan that died with the test body, also after a failed ASSERT has
    // left the body early. The hub singleton is reset because the spinner test starts by asserting
    // that no hub exists.
    void TearDown() override
    {
        g_Plan = nullptr;
        Singleton<TickHub_o>::ResetForTests();
        GameTest::TearDown();
    }
};

TEST_F(TickHubTest, EachClientRegisteredForAWholeRunTicksOnceWhateverTheTicksChange)
{
    // The fixed seed and plain remainders give the same 200 rounds on each run, so the round
    // number printed by a failure is enough to find that round again.
    std::mt19937 random(20261230);
    for (int round = 0; round < 200; ++round)
    {
        HubPlan plan;
        g_Plan = &plan;
        plan.hub = Keep(vo::New<TickHub_o>());
        // n is 1 to 12, so the pool holds 5 to 16 probes.
        const int n = 1 + static_cast<int>(random() % 12);
        const int pool = n + 4; // four more that may be registered during the run
        plan.drops.resize(pool);
        plan.adds.resize(pool);
        for (int id = 0; id < pool; ++id)
        {
            HubProbe_o* probe = Keep(vo::New<HubProbe_o>());
            probe->id = id;
            plan.clients.push_back(probe);
            // Zero to two drops, drawn from the whole pool: a client may drop itself, the same
            // client twice, or one that is not registered.
            for (int k = static_cast<int>(random() % 3); k > 0; --k)
                plan.drops[id].push_back(static_cast<int>(random() % pool));
            if (random() % 3 == 0)
                plan.adds[id].push_back(static_cast<int>(random() % pool));
        }
        std::vector<int> registered;
        // About one client in five is left out at the start, so the adds also meet clients below n
        // that are not registered yet. An empty hub is possible too and must then tick nothing.
        for (int id = 0; id < n; ++id)
            if (random() % 5 != 0)
            {
                plan.hub->RegisterA(AsTickA(plan.clients[id]));
                registered.push_back(id);
            }
        // The model: walk the registered list from last to first; a client
        // runs while it is still registered; changes apply at once.
        std::vector<int> live = registered, expected;
        // The walk goes over the list as it stood before the run, while live takes the changes.
        // With 0, 1, 2 registered, and 2 dropping 0 and adding 3, the run ticks 2 and 1, and live
        // ends as 1, 3. A client dropped and added again before its turn still ticks; a newcomer
        // waits for the next run.
        for (auto it = registered.rbegin(); it != registered.rend(); ++it)
        {
            if (std::find(live.begin(), live.end(), *it) == live.end())
                continue;
            expected.push_back(*it);
            for (int other : plan.drops[*it])
                live.erase(std::remove(live.begin(), live.end(), other), live.end());
            // Adding a client that is already live changes nothing, not even its place in the
            // order.
            for (int other : plan.adds[*it])
                if (std::find(live.begin(), live.end(), other) == live.end())
                    live.push_back(other);
        }
        plan.hub->RunA();
        ASSERT_EQ(plan.ticked, expected) << "round " << round;
        // The list after the run is the model's.
        plan.ticked.clear();
        // With the plans emptied, the second run changes nothing and so reads out the hub's list.
        // It ticks from last to first, hence the reversed copy of live below: 1, 3 is expected as
        // 3, 1.
        for (auto& d : plan.drops)
            d.clear();
        for (auto& a : plan.adds)
            a.clear();
        plan.hub->RunA();
        std::vector<int> after(live.rbegin(), live.rend());
        ASSERT_EQ(plan.ticked, after) << "round " << round;
    }
}

TEST_F(TickHubTest, RegisteringTwiceKeepsOneEntryAndUnknownClientsAreIgnored)
{
    HubPlan plan;
    g_Plan = &plan;
    plan.hub = Keep(vo::New<TickHub_o>());
    // The lists stay empty, but Tick indexes them by id, so they must exist.
    plan.drops.resize(2);
    plan.adds.resize(2);
    for (int id = 0; id < 2; ++id)
    {
        plan.clients.push_back(Keep(vo::New<HubProbe_o>()));
        plan.clients.back()->id = id;
    }
    plan.hub->RegisterA(AsTickA(plan.clients[0]));
    // A second entry for the same client would tick it twice and give 0, 0 instead of the single 0
    // expected below.
    plan.hub->RegisterA(AsTickA(plan.clients[0]));
    plan.hub->UnregisterA(AsTickA(plan.clients[1]));
    // The null is registered before the run, so that RunA would meet it if the hub had stored it.
    plan.hub->RegisterA(nullptr);
    plan.hub->RunA();
    EXPECT_EQ(plan.ticked, std::vector<int>{0});
}

TEST_F(TickHubTest, ASpinnerTurnsAQuarterPerSecondAndItsDisableNeverMakesTheHub)
{
    DorodEngine::GameObject_o* go = MakeObject("Ring");
    // The object is inactive while the spinner is added, so that nothing is enabled yet and the
    // first check can show that merely adding the component makes no hub. Activation then does.
    go->SetActive(false);
    auto* spinner = Add<Spinner_o>(go);
    spinner->angularVelocity = DorodEngine::Vector3_v{0.0f, 0.0f, 90.0f};
    ASSERT_FALSE(Singleton<TickHub_o>::get_Exists());
    go->SetActive(true);
    ASSERT_TRUE(Singleton<TickHub_o>::get_Exists());
    // Four frames of 0.25 s make one second, at 90 degrees a second.
    Frames(4, 0.25f);
    EXPECT_NEAR(go->get_transform()->localEulerAngles().z, 90.0f, 1e-3f);

    // The hub gone (the application quitting), a disable leaves it gone.
    DorodEngine::Object_o::DestroyImmediate(Singleton<TickHub_o>::get_Instance()->get_gameObject());
    ASSERT_FALSE(Singleton<TickHub_o>::get_Exists());
    // This disable comes after the hub's object is destroyed; asking the singleton for its
    // instance here could bring a new hub to life.
    go->SetActive(false);
    EXPECT_FALSE(Singleton<TickHub_o>::get_Exists());
}

TEST_F(TickHubTest, SpinsAndOrbitsLandOnTheirHandValues)
{
    Frame(0.105f); // game time 0.125 s
    DorodEngine::Transform_o* t = MakeObject("Part")->get_transform();
    TimedSpin_o* spin = Keep(TimedSpin_o::Create(1.0f, 30.0f, 90.0f));
    spin->SetTargetVirtual(t);
    // The angle is 30 + 90 x 0.5 = 75, then 30 + 90 x 1 = 120. The second call does not build on
    // the first, so Apply sets the angle rather than adding to it.
    spin->Apply(0.5f);
    EXPECT_NEAR(t->eulerAngles().z, 75.0f, 1e-4f);
    spin->Apply(1.0f);
    EXPECT_NEAR(t->eulerAngles().z, 120.0f, 1e-4f);

    struct Case
    {
        int32_t mode;
        float turns;
        // The offset from the centre is (0, 3, -4), of length 5 with z included, yet the orbit
        // itself lies in the plane z = 5. After whole turns mode 0 is therefore at y = 2 + 5 = 7,
        // while mode 1 has shrunk onto the centre.
        DorodEngine::Vector3_v start, end;
    };
    // Centre (1, 2, 5); the start 3 from it along y (and 4 behind on z: a radius of 5).
    const Case cases[] = {
        {1, 1.0f, {1.0f, 5.0f, 1.0f}, {1.0f, 2.0f, 5.0f}},
        {0, 2.0f, {1.0f, 5.0f, 1.0f}, {1.0f, 7.0f, 5.0f}},
        {0, 1.0f, {1.0f, 2.0f, 5.0f}, {1.0f, 2.0f, 5.0f}}, // on the centre: radius 0
    };
    for (const Case& c : cases)
    {
        // The radius is not among Create's arguments: it comes from where the target stands, so
        // the start position is set first. This also undoes the move of the previous case.
        t->set_position(c.start);
        TimedOrbit_o* orbit = Keep(TimedOrbit_o::Create(c.mode, 2.0f, 1.0f, 2.0f, 5.0f, c.turns));
        orbit->SetTargetVirtual(t);
        orbit->Apply(1.0f);
        const DorodEngine::Vector3_v p = t->position();
        EXPECT_NEAR(p.x, c.end.x, 1e-4f) << c.mode;
        EXPECT_NEAR(p.y, c.end.y, 1e-4f) << c.mode;
        EXPECT_EQ(p.z, c.end.z) << c.mode;
        // Halfway round in mode 0 and a quarter of the radius gone in mode 1.
        orbit->Apply(0.5f / c.turns);
        if (c.mode == 1)
        {
            // Half a turn takes the offset from above the centre to below it, and three quarters
            // of the radius are left: 2 - 3.75 = -1.75.
            EXPECT_NEAR(t->position().y, 2.0f - 5.0f * 0.75f, 1e-4f);
        }
    }
}

TEST_F(TickHubTest, SteeringHeadingAndShotCooldownKeepTheirHandValues)
{
    Frame(0.105f); // game time 0.125 s
    DorodEngine::GameObject_o* mover = MakeObject("Mover");
    auto* straight = Keep(vo::New<SteeringMotion_o>(100.0f, 0.0f, 90.0f, 0.0f, 0.0f));
    for (int i = 0; i < 4; ++i)
    {
        // The frame comes before the step, so that Step sees a delta of 0.25 s. Four steps cover
        // one second, and the 100 given to the constructor comes out as 2.7 units a second,
        // straight up for a heading of 90 degrees.
        Frame(0.25f);
        straight->Step(mover, 0.0f, 0.0f, 0.0f);
    }
    EXPECT_NEAR(mover->get_transform()->position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(mover->get_transform()->position().y, 2.7f, 1e-5f);

    // Turning halfway to an aim at a right angle: the lerped direction is
    // (0.5, 0.5) and keeps its length 0.707.
    mover->get_transform()->set_position(DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f});
    auto* turning = Keep(vo::New<SteeringMotion_o>(100.0f, 0.0f, 0.0f, 2.0f, 10.0f));
    Frame(0.25f);
    const DorodEngine::Vector3_v step = turning->PeekStep(mover, 0.0f, 5.0f, 0.0f);
    // 0.5 x 2.7 x 0.25 = 0.3375 on both axes. A direction scaled back to length 1 would give about
    // 0.477 instead.
    EXPECT_NEAR(step.x, 0.5f * 2.7f * 0.25f, 1e-5f);
    EXPECT_NEAR(step.y, 0.5f * 2.7f * 0.25f, 1e-5f);
    // The peek does move the heading on: halfway to a right angle is 45 degrees, held here in
    // radians, although the constructor takes degrees.
    EXPECT_NEAR(turning->heading, 0.7853982f, 1e-6f);
    EXPECT_EQ(mover->get_transform()->eulerAngles().z, 0.0f); // a peek turns no sprite

    DorodEngine::Transform_o* t = MakeObject("Heading")->get_transform();
    HeadingTransform_o* heading = Keep(vo::New<HeadingTransform_o>(t, 90.0f));
    heading->SetHeading(90.0f);
    // The constructor's 90 is taken off the sprite's rotation, 90 - 90 = 0, while GetAngle still
    // reports the heading itself.
    EXPECT_EQ(t->eulerAngles().z, 0.0f);
    EXPECT_EQ(heading->GetAngle(), 90.0f);

    ShotCooldown_v timer{};
    timer.Constructor(1.0f);
    std::string checks;
    for (float at : {0.5f, 0.75f, 0.125f, 2.25f})
    {
        // Splits the wait into frames of at most 0.25 s; 0.75 becomes three. The waits are exact
        // in binary, so left reaches exactly zero and no tiny extra frame follows.
        for (float left = at; left > 0.0f; left -= 0.25f)
            Frame(std::min(left, 0.25f));
        checks += timer.Check() ? 'T' : 'F';
    }
    // No time passes before this check, and it is true again: a successful check uses up one
    // interval instead of starting afresh from now. The check at 1.25 s moves the mark to 1, those
    // at 3.625 s to 2 and then 3.
    checks += timer.Check() ? 'T' : 'F';
    EXPECT_EQ(checks, "FTFTT"); // at 0.5, 1.25, 1.375, 3.625 s, then again

    // Restart on a due timer: due at once; on a running one: only the interval.
    ShotCooldown_v due = timer;
    // Changes a copy, so timer keeps its own mark. Five seconds back is well past the new interval
    // of 2.
    due.lastTime -= 5.0f;
    due.Restart(2.0f);
    EXPECT_TRUE(due.Check());
    ShotCooldown_v running{};
    running.Constructor(1.0f);
    const float start = running.lastTime;
    running.Restart(2.0f);
    EXPECT_EQ(running.lastTime, start);
    EXPECT_EQ(running.interval, 2.0f);
    EXPECT_FALSE(running.Check());
}

TEST_F(TickHubTest, TheSelectionModelRaisesForEachAcceptedChange)
{
    SelectionModel_o* model = Keep(vo::New<SelectionModel_o>());
    SelectionProbe_o* probe = Keep(vo::New<SelectionProbe_o>());
    // Handlers are found by name and argument count at run time, so a renamed probe method has to
    // be renamed in the strings below as well.
    auto method = [](const char* name, int arguments) {
        return vo::ClassGetMethod(SelectionProbe_o::vo_Class(), name, arguments);
    };
    model->playerCountChanged = SelectionEvent_o::New(probe, method("OnPlayers", 1));
    model->choiceChanged = SelectionChoiceEvent_o::New(probe, method("OnChoice", 2));
    model->stageChanged = SelectionEvent_o::New(probe, method("OnStage", 1));
    model->optionChanged = SelectionEvent_o::New(probe, method("OnOption", 1));
    // With two choices, index 1 is the last valid one and 2 the first that SetChoice must refuse.
    EXPECT_EQ(model->get_ChoiceCount(), 2);
    struct Case
    {
        void (*act)(SelectionModel_o*);
        const char* events;
    };
    // The cases run in order on one model, so state carries over. Counts 0 and 2 are accepted,
    // while 3 and -1 raise nothing. Setting the same stage or option twice raises twice, and Reset
    // raises nothing.
    const Case cases[] = {
        {[](SelectionModel_o* m) { m->SetPlayerCount(2); }, " p2"},
        {[](SelectionModel_o* m) { m->SetPlayerCount(3); }, ""},
        {[](SelectionModel_o* m) { m->SetPlayerCount(-1); }, ""},
        {[](SelectionModel_o* m) { m->SetPlayerCount(0); }, " p0"},
        {[](SelectionModel_o* m) { m->SetChoice(1, 5); }, " c1=5"},
        {[](SelectionModel_o* m) { m->SetChoice(2, 5); }, ""},
        {[](SelectionModel_o* m) { m->SetChoice(-1, 5); }, ""},
        {[](SelectionModel_o* m) { m->SetStage(3); m->SetStage(3); }, " s3 s3"},
        {[](SelectionModel_o* m) { m->SetOption(1); m->SetOption(1); }, " o1 o1"},
        {[](SelectionModel_o* m) { m->Reset(); }, ""},
    };
    for (const Case& c : cases)
    {
        g_Selection.clear();
        c.act(model);
        EXPECT_EQ(g_Selection, c.events);
    }
    g_Selection.clear();
    // Before Reset the player count was 0, choice 1 was 5 and the stage was 3, so these values
    // come from Reset. Choices 2 and -1 are out of range and read as -1 too.
    EXPECT_EQ(model->get_PlayerCount(), 1);
    EXPECT_EQ(model->GetChoice(1), -1);
    EXPECT_EQ(model->GetChoice(2), -1);
    EXPECT_EQ(model->GetChoice(-1), -1);
    EXPECT_EQ(model->get_Stage(), -1);
    EXPECT_EQ(model->get_Value(), 0);
}

TEST_F(TickHubTest, ReadySignalRemovalTakesTheLastOfEqualListeners)
{
    g_Signals.clear();
    ReadySignal_o* signal = Keep(vo::New<ReadySignal_o>());
    SignalProbe_o* a = Keep(vo::New<SignalProbe_o>());
    SignalProbe_o* b = Keep(vo::New<SignalProbe_o>());
    a->letter = 'a';
    b->letter = 'b';
    // Makes a new delegate on each call, so RemoveListener can find its match only by target and
    // method, not by address.
    auto action = [](SignalProbe_o* probe) {
        return DorodEngine::DorodAction_o::New(probe, vo::ClassGetMethod(SignalProbe_o::vo_Class(), "Run", 0));
    };
    signal->AddListener(action(a));
    signal->AddListener(action(b));
    signal->AddListener(action(a));
    signal->RemoveListener(action(a)); // an equal delegate: the last a goes
    signal->set_IsSet(true);           // the flag only: nothing runs
    EXPECT_EQ(g_Signals, "");
    signal->set_IsSet(false);
    signal->Set();
    // The listeners were a, b, a. Losing the last a leaves "ab"; losing the first would have left
    // "ba".
    EXPECT_EQ(g_Signals, "ab");
    signal->Set();
    EXPECT_EQ(g_Signals, "ab");
    g_Signals.clear();
}
} // namespace
