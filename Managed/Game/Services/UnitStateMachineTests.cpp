// The unit state machine: a table of calls with the errors and the state
// calls each one makes, the errors written also with the game's log switch
// off, and a change made by a state's own check.
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/UnitStateMachine.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The probe states append here in call order, so one list shows how the calls of several states
// interleave. It outlives a single test and has to be emptied between cases.
std::vector<std::string> g_StateCalls;
} // namespace

namespace SpaceShooter
{
// A state that records its calls; its check performs leaveWith when set.
VO_MANAGED_CLASS(ProbeUnitState, UnitState_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, UnitStateMachine_o*, machine),
    FIELD(Public, int32_t, leaveWith),
    CTOR(Public, (int32_t stateId, UnitStateMachine_o* owner)),
    METHOD(Public | Virtual, void, OnEnter, ()),
    METHOD(Public | Virtual, void, OnLeave, ()),
    METHOD(Public | Virtual, void, CheckTransitions, ()),
    METHOD(Public | Virtual, void, Tick, ()));
// leaveWith is not set here and stays 0, so a probe's check performs no transition until a test
// asks for one.
void ProbeUnitState_o::Constructor(int32_t stateId, UnitStateMachine_o* owner)
{
    set_Id(stateId);
    machine = owner;
}
void ProbeUnitState_o::OnEnter()
{
    g_StateCalls.push_back("enter " + std::to_string(get_Id()));
}
void ProbeUnitState_o::OnLeave()
{
    g_StateCalls.push_back("leave " + std::to_string(get_Id()));
}
// The check is recorded before the transition is performed; otherwise "leave 1" would stand ahead
// of "check 1" in the list.
void ProbeUnitState_o::CheckTransitions()
{
    g_StateCalls.push_back("check " + std::to_string(get_Id()));
    if (leaveWith != 0)
        machine->PerformTransition(leaveWith);
}
void ProbeUnitState_o::Tick()
{
    g_StateCalls.push_back("tick " + std::to_string(get_Id()));
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::ProbeUnitState_o);

namespace
{
using namespace SpaceShooter;

// One text serves two misuses: a state whose own id is 0 and a transition whose target is 0.
const char* const kIdZero = "UnitStateMachine: a state id of 0 is not allowed";

class UnitStateMachineTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The game's log switch off: the machine's errors are written anyway.
        GameConfig_o* config = Keep(DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>());
        config->logEnabled = false;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        m_Machine = Keep(vo::New<UnitStateMachine_o>());
    }
    void TearDown() override
    {
        // The instance is static and would otherwise carry this test's config, with its log switch
        // off, into the next test.
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        g_StateCalls.clear();
        GameTest::TearDown();
    }

public:
    // The probe is bound to whatever m_Machine is at this moment, so a test that wants a new
    // machine must set it before making states.
    ProbeUnitState_o* State(int32_t id) { return vo::New<ProbeUnitState_o>(id, m_Machine); }
    // States 1 (transition 10 -> 2) and 2 (transition 20 -> 1), state 1
    // current.
    void TwoStates()
    {
        m_One = State(1);
        m_One->AddTransition(10, 2);
        m_Two = State(2);
        m_Two->AddTransition(20, 1);
        m_Machine->AddState(m_One);
        m_Machine->AddState(m_Two);
        m_Machine->ChangeState(1);
        // Drops the "enter 1" that the first ChangeState recorded, so that a test sees only the
        // calls it causes itself.
        g_StateCalls.clear();
    }
    UnitStateMachine_o* m_Machine = nullptr;
    ProbeUnitState_o* m_One = nullptr;
    ProbeUnitState_o* m_Two = nullptr;
};

TEST_F(UnitStateMachineTest, EachMisuseLogsItsErrorAndChangesNothing)
{
    // One misuse with what it must leave behind. currentAfter is the current id of m_Machine, even
    // when the call works on another machine.
    struct Row
    {
        const char* what;
        std::function<void(UnitStateMachineTest&)> call;
        std::vector<std::string> errors;
        std::vector<std::string> calls;
        int32_t currentAfter;
    };
    const std::vector<Row> rows = {
        {"update before any change", [](UnitStateMachineTest& t) {
             // Without a current state both calls return silently, so no error and no state call
             // is expected; the 1 is the id of the untouched m_Machine.
             UnitStateMachine_o* fresh = vo::New<UnitStateMachine_o>();
             fresh->Update();
             fresh->PerformTransition(10);
         }, {}, {}, 1},
        {"change to a missing id", [](UnitStateMachineTest& t) { t.m_Machine->ChangeState(7); },
         {"UnitStateMachine: state 7 is not in the machine; the current state stays"}, {}, 1},
        {"change to the current id", [](UnitStateMachineTest& t) { t.m_Machine->ChangeState(1); }, {},
         {"leave 1", "enter 1"}, 1},
        {"a second state of id 2", [](UnitStateMachineTest& t) {
             // AddState refuses the second state, and the change that follows still finds an entry
             // for id 2, the first one.
             t.m_Machine->AddState(t.State(2));
             t.m_Machine->ChangeState(2);
         }, {"UnitStateMachine: state 2 is already defined; the first one stays"}, {"leave 1", "enter 2"}, 2},
        {"a state of id 0", [](UnitStateMachineTest& t) { t.m_Machine->AddState(t.State(0)); }, {kIdZero}, {}, 1},
        {"target 0 with transition 0", [](UnitStateMachineTest& t) { t.m_One->AddTransition(0, 0); }, {kIdZero}, {},
         1},
        {"transition 0", [](UnitStateMachineTest& t) { t.m_One->AddTransition(0, 2); },
         {"UnitState: a transition id of 0 is not allowed"}, {}, 1},
        {"a transition already mapped", [](UnitStateMachineTest& t) {
             // The old mapping 10 -> 2 has to survive. Had 5 replaced it, PerformTransition would
             // reach ChangeState(5) and log a second error for a missing state.
             t.m_One->AddTransition(10, 5);
             t.m_Machine->PerformTransition(10);
         }, {"UnitState: transition 10 is already defined; the first one stays"}, {"leave 1", "enter 2"}, 2},
        {"a transition the state lacks", [](UnitStateMachineTest& t) {
             // Transition 20 belongs to state 2 only. State 1 answers 0 for it, which logs the
             // error, and the update afterwards shows that state 1 still runs.
             t.m_Machine->PerformTransition(20);
             t.m_Machine->Update();
         }, {"UnitStateMachine: the current state 1 has no transition 20; nothing changes"}, {"check 1", "tick 1"}, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Rows add states and change the current one, so each starts from its own machine; it must
        // exist before TwoStates, whose probes take it as their owner.
        m_Machine = Keep(vo::New<UnitStateMachine_o>());
        TwoStates();
        // Capturing starts after the setup, so only what the row's call logs is compared.
        LogCapture log;
        row.call(*this);
        std::vector<std::string> errors;
        for (const CapturedLogEntry& entry : log.Entries())
            if (entry.type == LogType_Error)
                errors.push_back(entry.message);
        EXPECT_EQ(errors, row.errors);
        EXPECT_EQ(g_StateCalls, row.calls);
        EXPECT_EQ(m_Machine->get_CurrentStateId(), row.currentAfter);
        g_StateCalls.clear();
    }
}

TEST_F(UnitStateMachineTest, AChangeMadeByTheCheckTicksTheNewStateInTheSameUpdate)
{
    TwoStates();
    // State 1's check now performs 10, which maps to 2. The change happens inside
    // CheckTransitions, and Update then ticks state 2 without checking it.
    m_One->leaveWith = 10;
    m_Machine->Update();
    EXPECT_EQ(g_StateCalls, (std::vector<std::string>{"check 1", "leave 1", "enter 2", "tick 2"}));
    EXPECT_EQ(m_Machine->get_CurrentState(), m_Two);
    EXPECT_EQ(m_Two->get_StateId(), 2);
    EXPECT_EQ(m_One->GetOutputState(10), 2);
    EXPECT_EQ(m_One->GetOutputState(99), 0);
    g_StateCalls.clear();
    // State 2 has no leaveWith, so this update is a plain check and tick of the same state.
    m_Machine->Update();
    EXPECT_EQ(g_StateCalls, (std::vector<std::string>{"check 2", "tick 2"}));
}
} // namespace
