// The state machine and the keyed machine as traces: the calls a case makes
// and the actions that run, in order.
#include "Managed/Game/Core/KeyedStateMachine.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace SpaceShooter
{
// An owner whose methods A to F append their letter to the trace, then do
// what the case planned for them.
VO_MANAGED_CLASS(MachineProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, StateMachine_v, machine),
    FIELD(Public, KeyedStateMachine_o*, keyed),
    METHOD(Public, void, A, ()),
    METHOD(Public, void, B, ()),
    METHOD(Public, void, C, ()),
    METHOD(Public, void, D, ()),
    METHOD(Public, void, E, ()),
    METHOD(Public, void, F, ()));
} // namespace SpaceShooter

namespace
{
using namespace SpaceShooter;

// Trace and plan are globals, so one case's leftovers would leak into the next; the test clears
// both before each case.
std::string g_Trace;
std::map<char, std::function<void(MachineProbe_o*)>> g_Plan;

void Ran(MachineProbe_o* probe, char letter)
{
    // The letter is written before the plan runs, so whatever the plan starts shows up after it.
    g_Trace += letter;
    auto planned = g_Plan.find(letter);
    if (planned != g_Plan.end())
        planned->second(probe);
}
} // namespace

// The method names must stay single letters, because Act looks them up by the letter alone.
void SpaceShooter::MachineProbe_o::A() { Ran(this, 'A'); }
void SpaceShooter::MachineProbe_o::B() { Ran(this, 'B'); }
void SpaceShooter::MachineProbe_o::C() { Ran(this, 'C'); }
void SpaceShooter::MachineProbe_o::D() { Ran(this, 'D'); }
void SpaceShooter::MachineProbe_o::E() { Ran(this, 'E'); }
void SpaceShooter::MachineProbe_o::F() { Ran(this, 'F'); }
VO_DEFINE_TYPE(SpaceShooter::MachineProbe_o);

namespace
{
// The case's words: S(enter, update[, secondary]) with letters or 0 for
// null, U() and W() the two updates, marked '|' and '/' in the trace.
struct Calls
{
    MachineProbe_o* o;
    StateAction_o* Act(char letter) const
    {
        // This is the zero character, not the digit '0'.
        if (letter == 0)
            return nullptr;
        const char name[2] = {letter, 0};
        return StateAction_o::New(o, vo::ClassGetMethod(MachineProbe_o::vo_Class(), name, 0));
    }
    void S(char enter, char update) const { o->machine.SetState(Act(enter), Act(update)); }
    void S(char enter, char update, char secondary) const
    {
        o->machine.SetState(Act(enter), Act(update), Act(secondary));
    }
    void U() const
    {
        // The mark goes in before the update: letters after it ran during that update, while an
        // entry action's letter follows directly on whatever came before its SetState.
        g_Trace += '|';
        o->machine.Update();
    }
    void W() const
    {
        g_Trace += '/';
        o->machine.UpdateSecondary();
    }
    // Shares U's mark, since no case drives both machines.
    void KU() const
    {
        g_Trace += '|';
        o->keyed->Update();
    }
};

struct TraceCase
{
    const char* name;
    std::function<void(const Calls&)> run;
    const char* trace;
};

class StateMachineTest : public gametest::GameTest
{
protected:
    void TearDown() override
    {
        // Planned actions can hold probe pointers, so they are dropped before the base fixture
        // tears down.
        g_Plan.clear();
        g_Trace.clear();
        GameTest::TearDown();
    }
};

TEST_F(StateMachineTest, TracesOfEveryWayIntoAndOutOfAState)
{
    // A null per-frame action overwrites pending but not current: with A current, S(0, 'C') then
    // S('B', 0) loses C, and the next update runs A again. The two-action form treats the
    // secondary pair alike: a B already current runs on, a B still pending is lost.
    const TraceCase cases[] = {
        {"new machine", [](const Calls& c) { c.U(), c.W(); }, "|/"},
        {"entry at once, per-frame from the next update", [](const Calls& c) { c.S('A', 'B'), c.U(), c.U(); }, "A|B|B"},
        {"set inside a running action",
         [](const Calls& c) {
             // A replaces itself while running and still finishes: B runs inside A's SetState,
             // then 'a' is added, giving ABa. C is only pending, so it waits for the second
             // update.
             g_Plan['A'] = [c](MachineProbe_o*) { c.S('B', 'C'), g_Trace += 'a'; };
             c.S(0, 'A'), c.U(), c.U(), c.U();
         },
         "|ABa|C|C"},
        {"set inside an entry action wins",
         [](const Calls& c) {
             // B is already pending when A runs, and A's own SetState overwrites it with D, so B
             // never appears. If the entry action ran before pending was written, the outer call
             // would put B back.
             g_Plan['A'] = [c](MachineProbe_o*) { c.S('C', 'D'), g_Trace += 'a'; };
             c.S('A', 'B'), c.U(), c.U();
         },
         "ACa|D|D"},
        {"null entry swaps the per-frame action", [](const Calls& c) { c.S(0, 'A'), c.U(), c.S(0, 'B'), c.U(); }, "|A|B"},
        {"null per-frame keeps the running one", [](const Calls& c) { c.S(0, 'A'), c.U(), c.S('B', 0), c.U(); }, "|AB|A"},
        {"null per-frame drops a pending one",
         [](const Calls& c) { c.S(0, 'A'), c.U(), c.S(0, 'C'), c.S('B', 0), c.U(); },
         "|AB|A"},
        {"two sets between updates", [](const Calls& c) { c.S('A', 'B'), c.S('C', 'D'), c.U(), c.U(); }, "AC|D|D"},
        {"secondary kept by the two-action form",
         [](const Calls& c) { c.S(0, 'A', 'B'), c.U(), c.W(), c.S('C', 'D'), c.U(), c.W(); },
         "|A/BC|D/B"},
        {"secondary pending dropped by the two-action form",
         [](const Calls& c) { c.S(0, 0, 'A'), c.W(), c.S(0, 0, 'B'), c.S('C', 'D'), c.W(); },
         "/AC/A"},
        {"clear inside a running action",
         [](const Calls& c) {
             // A finishes although Clear has nulled the action being run. The later update and
             // secondary update find nothing, so only their marks follow.
             g_Plan['A'] = [](MachineProbe_o* o) { o->machine.Clear(), g_Trace += 'a'; };
             c.S(0, 'A', 'B'), c.W(), c.U(), c.U(), c.W();
         },
         "/B|Aa|/"},
        {"clear runs nothing", [](const Calls& c) { c.S(0, 'A'), c.o->machine.Clear(), c.U(); }, "|"},
        {"a chain runs in combination order",
         [](const Calls& c) { c.o->machine.SetState(StateAction_o::Combine(c.Act('A'), c.Act('B')), nullptr); },
         "AB"},
        {"keyed: an unknown id stops the machine",
         [](const Calls& c) {
             // Id 7 was never added, so ChangeState clears the machine and the last mark has no
             // letter after it.
             c.o->keyed->AddState(1, c.Act('A'), c.Act('B'));
             c.o->keyed->ChangeState(1), c.KU(), c.o->keyed->ChangeState(7), c.KU();
         },
         "A|B|"},
        {"keyed: a second pair under one id replaces the first",
         [](const Calls& c) {
             // Both pairs are added before the state is entered, so neither A nor B ever runs.
             c.o->keyed->AddState(1, c.Act('A'), c.Act('B'));
             c.o->keyed->AddState(1, c.Act('C'), c.Act('D'));
             c.o->keyed->ChangeState(1), c.KU();
         },
         "C|D"},
        {"keyed: clear keeps the pairs",
         [](const Calls& c) {
             // The bare mark is the update after Clear. Entering id 2 again works without another
             // AddState, and its null entry action adds no letter.
             c.o->keyed->AddState(2, nullptr, c.Act('E'));
             c.o->keyed->ChangeState(2), c.KU(), c.o->keyed->Clear(), c.KU(), c.o->keyed->ChangeState(2), c.KU();
         },
         "|E||E"},
    };
    for (const TraceCase& one : cases)
    {
        // A new probe for each row keeps current and pending actions from carrying over. Its keyed
        // field has no initialiser, so it is set here.
        MachineProbe_o* probe = Keep(vo::New<MachineProbe_o>());
        probe->keyed = vo::New<KeyedStateMachine_o>();
        g_Trace.clear();
        g_Plan.clear();
        one.run(Calls{probe});
        // EXPECT lets the remaining rows run after a mismatch, and the name tells which row
        // failed.
        EXPECT_EQ(g_Trace, one.trace) << one.name;
    }
}
} // namespace
