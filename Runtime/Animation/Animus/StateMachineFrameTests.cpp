// Whole frames of a state machine without a graph (its states' durations
// come from their trees' clips): the interruption rules, self-transitions,
// selectors without a match, the progress the last test's overshoot adds,
// and a reference machine written here from the rules (transitions by exit
// time and conditions, no interruptions) stepped over random frames beside
// the real one.
#include "Runtime/Animation/Animus/ControllerMemory.h"
#include "Runtime/Animation/Animus/StateMachine.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace animus;
using namespace animus::statemachine;

// A sender that reports itself valid but without behaviours and refuses every message, so the
// state machine can run its frames with nothing listening.
struct ValidSender final : BehaviourSender
{
    bool IsValid() const override { return true; }
    bool HasStateMachineBehaviours() const override { return false; }
    bool IsMultiThreaded() const override { return false; }
    bool SendStateMachineMessage(uint32_t, int32_t, uint32_t) override { return false; }
};

// Parameter ids: a float, an int, a bool and a trigger.
constexpr uint32_t kFloatID = 11, kIntID = 12, kBoolID = 13, kTriggerID = 14;

struct ConditionRow
{
    // Read by the reference's Holds as 1 on, 2 off, 3 greater, 4 less, 6 equal and 7 not equal.
    // The first two apply to the bool and the trigger, 3 and 4 to the float and the int, 6 and 7
    // to the int alone.
    uint32_t mode;
    uint32_t id;
    // Compared as a float, for the int too; a bool or trigger condition ignores it.
    float threshold;
};

struct TransitionRow
{
    // A state's index in the order of AddState, or kSelectorStateBase for the first selector
    // added.
    uint32_t destination = 0;
    bool hasExitTime = false;
    // In loops of the source state, not seconds. Up to 1 it can be met in each loop; above 1 it is
    // measured against the whole time since the state began, so it is met once.
    float exitTime = 0.9f;
    // In loops of the source state, or in seconds when `fixed` is set. Zero completes the
    // transition in the frame that takes it.
    float duration = 0.0f;
    // The normalized time at which the destination state starts.
    float offset = 0.0f;
    bool fixed = false;
    std::vector<ConditionRow> conditions;
    int32_t interruption = 0;
    // With an interruption source set, limits the tested list to the transitions before the active
    // one.
    bool ordered = false;
    bool toSelf = false;
};

// A machine of one motion set built from rows: state i plays one clip of
// its length at its speed; full path hashes 1000 + i. Frames clear the
// triggers they consumed, as the controller does after its layers.
class MachineRig
{
public:
    memory::AnimusAllocator allocator{kMemAnimation};
    StateMachineConstant machine;
    ValueArrayConstant* parameters = nullptr;
    ValueArray* values = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineOutput* output = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineInput input;
    GotoStateInfo request;

    MachineRig()
    {
        parameters = CreateValueArrayConstant(kFloatType, 4, allocator);
        const uint32_t types[] = {kFloatType, kInt32Type, kBoolType, kTriggerType};
        // Indices into the array of each parameter's own type. The trigger is stored among the
        // bools, so it takes slot 1 behind the bool's slot 0; the other two each start their own
        // array.
        const uint32_t slots[] = {0, 0, 0, 1};
        for (uint32_t i = 0; i < 4; ++i)
        {
            // Relies on the four ids being consecutive and in the order of `types`: 11 is the
            // float, 14 the trigger.
            parameters->m_ValueArray[i].m_ID = kFloatID + i;
            parameters->m_ValueArray[i].m_Type = types[i];
            parameters->m_ValueArray[i].m_Index = slots[i];
        }
        // Made from the constant, so the types and slots above have to be filled in first.
        values = CreateValueArray(parameters, allocator);
    }
    ~MachineRig()
    {
        DestroyStateMachineWorkspace(workspace, allocator);
        DestroyStateMachineOutput(output, allocator);
        DestroyStateMachineMemory(memory, allocator);
        DestroyValueArray(values, allocator);
        DestroyValueArrayConstant(parameters, allocator);
        // The clips are the only constants taken from the allocator one by one; the other rows
        // live in the deques and go with the rig.
        for (ClipMuscleConstant* clip : clipConstants)
            allocator.Deallocate(clip);
    }

    uint32_t AddState(float length, float speed)
    {
        // State, clip and transition list share this index, because each call appends exactly one
        // to every container.
        const uint32_t index = uint32_t(states.size());
        ClipMuscleConstant* clip = CreateClipMuscleConstant(allocator);
        clip->m_StopTime = length;
        clipConstants.push_back(clip);
        // The constants point at one another, so they are kept in deques: appending to a deque
        // leaves references to its earlier elements valid, where a growing vector would move them.
        BlendTreeNodeConstant& leaf = leaves.emplace_back();
        leaf.m_ClipID = index;
        leaf.m_Duration = 1.0f;
        BlendTreeConstant& tree = trees.emplace_back();
        Link(tree.m_NodeArray, std::vector<BlendTreeNodeConstant*>{&leaf});
        StateConstant& state = states.emplace_back();
        Link(state.m_BlendTreeConstantArray, std::vector<BlendTreeConstant*>{&tree});
        // Filled by hand, since Link only builds arrays of pointers and this is a plain list of
        // indices.
        state.m_BlendTreeConstantIndexArray.count = 1;
        state.m_BlendTreeConstantIndexArray.data = &kTreeIndex;
        // The three bases keep full path, name and path ids apart, so state 1 has 1001, 2001 and
        // 3001 and a mix-up between them would show.
        state.m_FullPathID = 1000 + index;
        state.m_NameID = 2000 + index;
        state.m_PathID = 3000 + index;
        state.m_Speed = speed;
        state.m_Loop = true;
        stateLists.emplace_back();
        return index;
    }
    // From state `from`, -1 for the any-state list.
    TransitionConstant& AddTransition(int32_t from, const TransitionRow& row)
    {
        // The source state has to exist already, as `from` indexes its list. The destination is
        // only stored, so it may name a state added later, which the random machines make use of.
        // The row is copied, so callers can change it and pass it again.
        TransitionConstant& t = transitions.emplace_back();
        t.m_DestinationState = row.destination;
        t.m_HasExitTime = row.hasExitTime;
        t.m_ExitTime = row.exitTime;
        t.m_TransitionDuration = row.duration;
        t.m_TransitionOffset = row.offset;
        t.m_HasFixedDuration = row.fixed;
        t.m_InterruptionSource = row.interruption;
        t.m_OrderedInterruption = row.ordered;
        t.m_CanTransitionToSelf = row.toSelf;
        Link(t.m_ConditionConstantArray, Conditions(row.conditions));
        (from < 0 ? anyList : stateLists[size_t(from)]).push_back(&t);
        return t;
    }
    // Builds a selector with a single transition. Selectors are numbered in the order of these
    // calls, and a transition reaches one through a destination counted from kSelectorStateBase.
    SelectorStateConstant& AddSelector(bool entry, uint32_t destination, const std::vector<ConditionRow>& conditions)
    {
        SelectorTransitionConstant& t = selectorTransitions.emplace_back();
        t.m_Destination = destination;
        Link(t.m_ConditionConstantArray, Conditions(conditions));
        SelectorStateConstant& selector = selectors.emplace_back();
        selector.m_IsEntry = entry;
        Link(selector.m_TransitionConstantArray, std::vector<SelectorTransitionConstant*>{&t});
        return selector;
    }
    // Call once, after the last Add call. The lists are copied into linked arrays here, so a state
    // or transition added afterwards would not reach the machine.
    void Finish(uint32_t defaultState = 0)
    {
        std::vector<StateConstant*> stateItems;
        for (size_t i = 0; i < states.size(); ++i)
        {
            // The position in this list is the index the tests later read from m_TransitionIndex,
            // so the order of the AddTransition calls matters.
            Link(states[i].m_TransitionConstantArray, stateLists[i]);
            stateItems.push_back(&states[i]);
        }
        Link(machine.m_StateConstantArray, stateItems);
        Link(machine.m_AnyStateTransitionConstantArray, anyList);
        std::vector<SelectorStateConstant*> selectorItems;
        for (SelectorStateConstant& s : selectors)
            selectorItems.push_back(&s);
        Link(machine.m_SelectorStateConstantArray, selectorItems);
        machine.m_DefaultState = defaultState;
        machine.m_MotionSetCount = 1;
        // Points into the vector's own storage, which another AddState could reallocate.
        clips.clips = clipConstants.data();
        clips.count = uint32_t(clipConstants.size());
        // Memory and workspace are created from the machine, so its arrays and motion set count
        // must be in place by now.
        memory = CreateStateMachineMemory(machine, allocator);
        output = CreateStateMachineOutput(allocator);
        workspace = CreateStateMachineWorkspace(machine, 1, allocator);
        workspace->m_ValuesConstant = parameters;
        // The workspace writes into the rig's own mask, with one entry per bool slot; Frame reads
        // it after each evaluation.
        workspace->m_TriggerResetMask = triggerMask;
        workspace->m_TriggerResetCount = 2;
        input.m_AnimationSet = &clips;
        input.m_Values = values;
        input.m_GotoStateInfo = &request;
        input.m_BehaviourSender = &sender;
        input.m_Speed = 1.0f;
        InitializeStateMachinePlayables(machine, input, *output, *memory, *workspace);
        input.m_FirstEval = 2;
    }
    void Frame(float dt)
    {
        input.m_DeltaTime = dt;
        EvaluateStateMachine(machine, input, *output, *memory, *workspace);
        // The evaluation only marks the triggers it consumed. Clearing the value keeps one trigger
        // from firing again in the next frame, and clearing the mark keeps a trigger set later
        // from being wiped before it is used.
        for (uint32_t slot = 0; slot < 2; ++slot)
            if (triggerMask[slot])
            {
                values->m_BoolValues[slot] = false;
                triggerMask[slot] = 0;
            }
    }
    void SetBool(bool on) { values->m_BoolValues[0] = on; }
    void SetFloat(float v) { values->m_FloatValues[0] = v; }

private:
    // The index list shared by all states: the one motion set uses tree 0, the only tree a state
    // has.
    static inline int32_t kTreeIndex = 0;
    template <class T>
    void Link(BlobArray<OffsetPtr<T>>& array, const std::vector<T*>& items)
    {
        // One element more than the count, so an empty list still has an element behind its data
        // pointer.
        auto* pointers = new OffsetPtr<T>[items.size() + 1];
        // The deleter remembers the element type, so one vector of void pointers can own arrays of
        // every kind and still release each with the matching delete[]. They live as long as the
        // rig, as the machine points into them.
        kept.emplace_back(pointers, [](void* p) { delete[] static_cast<OffsetPtr<T>*>(p); });
        for (size_t i = 0; i < items.size(); ++i)
            pointers[i] = items[i];
        array.count = uint32_t(items.size());
        array.data = pointers;
    }
    // Copies the rows into constants owned by the rig, so the returned pointers outlive the
    // caller's rows. No rows give an empty list.
    std::vector<ConditionConstant*> Conditions(const std::vector<ConditionRow>& rows)
    {
        std::vector<ConditionConstant*> items;
        for (const ConditionRow& row : rows)
        {
            ConditionConstant& c = conditions.emplace_back();
            c.m_ConditionMode = row.mode;
            c.m_EventID = row.id;
            c.m_EventThreshold = row.threshold;
            items.push_back(&c);
        }
        return items;
    }

    std::deque<ConditionConstant> conditions;
    std::deque<TransitionConstant> transitions;
    std::deque<SelectorTransitionConstant> selectorTransitions;
    std::deque<SelectorStateConstant> selectors;
    std::deque<BlendTreeNodeConstant> leaves;
    std::deque<BlendTreeConstant> trees;
    std::deque<StateConstant> states;
    // Runs parallel to `states`; gathered here because a state's transitions can only be linked
    // once all of them are known.
    std::vector<std::vector<TransitionConstant*>> stateLists;
    std::vector<TransitionConstant*> anyList;
    std::vector<std::shared_ptr<void>> kept;
    std::vector<ClipMuscleConstant*> clipConstants;
    AnimationSetClips clips;
    uint8_t triggerMask[2] = {};
    ValidSender sender;
};

TEST(StateMachineFrames, TheInterruptionSourceDecidesWhichListsATransitionTests)
{
    // Any-state transitions: 0 on int = 5 (never), 1 on float > 0.5, 2 on
    // the bool; each goes to a state of its own over a long fixed second.
    struct Case
    {
        const char* name;
        int32_t interruption;
        bool ordered;
        // Whether the bool's transition, still holding, takes itself again
        // in the second frame, and whether the float's interrupts in the
        // third.
        bool retaken, interruptedByFloat;
    };
    const Case cases[] = {
        {"none tests nothing", 0, false, false, false},
        {"source, unordered", 1, false, true, true},
        // The any-state list up to the active transition: 0 and 1 only.
        {"source, ordered", 1, true, false, true},
    };
    for (const Case& c : cases)
    {
        MachineRig rig;
        // State 0 is the default the machine starts in; 1 to 3 are the destinations, each one
        // above the index of its transition.
        for (int i = 0; i < 4; ++i)
            rig.AddState(1.0f, 1.0f);
        TransitionRow row;
        // Three frames of 0.1 s cannot complete a second, so the transition stays active for the
        // whole case.
        row.duration = 1.0f;
        row.fixed = true;
        row.interruption = c.interruption;
        row.ordered = c.ordered;
        row.destination = 1;
        row.conditions = {{6, kIntID, 5.0f}};
        rig.AddTransition(-1, row);
        row.destination = 2;
        row.conditions = {{3, kFloatID, 0.5f}};
        rig.AddTransition(-1, row);
        row.destination = 3;
        row.conditions = {{1, kBoolID, 0.0f}};
        rig.AddTransition(-1, row);
        rig.Finish();

        rig.SetBool(true);
        rig.Frame(0.1f);
        ASSERT_TRUE(rig.memory->m_InTransition) << c.name;
        EXPECT_EQ(rig.memory->m_TransitionIndex, 2) << c.name;
        // -1 stands for the any-state list, the same convention as AddTransition's `from`.
        EXPECT_EQ(rig.memory->m_TransitionSourceStateIndex, -1) << c.name;
        EXPECT_FALSE(rig.output->m_Interrupted) << c.name;

        rig.Frame(0.1f);
        // Retaking transition 2 leaves its index unchanged, so only the interrupted flag tells the
        // cases apart in this frame.
        EXPECT_EQ(rig.output->m_Interrupted, c.retaken) << c.name;
        EXPECT_EQ(rig.memory->m_TransitionIndex, 2) << c.name;

        // Now only transition 1 holds. It comes before the active 2, so the ordered case may take
        // it as well as the unordered one.
        rig.SetBool(false);
        rig.SetFloat(1.0f);
        rig.Frame(0.1f);
        EXPECT_EQ(rig.output->m_Interrupted, c.interruptedByFloat) << c.name;
        EXPECT_EQ(rig.memory->m_TransitionIndex, c.interruptedByFloat ? 1 : 2) << c.name;
        EXPECT_EQ(rig.memory->m_NextStateIndex, c.interruptedByFloat ? 2u : 3u) << c.name;
        EXPECT_EQ(rig.memory->m_InInterruptedTransition, c.interruptedByFloat) << c.name;
    }
}

TEST(StateMachineFrames, ASelfTransitionIsPassedOverOutsideATransitionAndTakenInside)
{
    MachineRig rig;
    rig.AddState(1.0f, 1.0f);
    rig.AddState(1.0f, 1.0f);
    TransitionRow row;
    // Half of a one-second loop, so the transition begun in the first frame is still running in
    // the second.
    row.duration = 0.5f;
    row.interruption = 1;
    row.conditions = {{1, kBoolID, 0.0f}};
    row.destination = 0;
    // First in the list and on the same condition as the next one. Outside a transition it can
    // only lose by being passed over, which is why index 1 is expected first and index 0
    // afterwards.
    rig.AddTransition(0, row);
    row.destination = 1;
    rig.AddTransition(0, row);
    rig.Finish();

    rig.SetBool(true);
    rig.Frame(0.1f);
    ASSERT_TRUE(rig.memory->m_InTransition);
    EXPECT_EQ(rig.memory->m_NextStateIndex, 1u);
    EXPECT_EQ(rig.memory->m_TransitionIndex, 1);
    // During the transition the source's list may lead back to itself.
    rig.Frame(0.1f);
    EXPECT_TRUE(rig.output->m_Interrupted);
    EXPECT_EQ(rig.memory->m_NextStateIndex, 0u);
    EXPECT_EQ(rig.memory->m_TransitionIndex, 0);
}

TEST(StateMachineFrames, AnEntrySelectorWithoutAMatchLandsInStateZero)
{
    MachineRig rig;
    rig.AddState(1.0f, 1.0f);
    rig.AddState(1.0f, 1.0f);
    // The bool is never set in this test, so the selector's only transition cannot match.
    rig.AddSelector(true, 1, {{1, kBoolID, 0.0f}});
    TransitionRow row;
    row.destination = kSelectorStateBase;
    row.hasExitTime = true;
    // The 0.6 frame on a one-second state passes this point, and with the default duration of zero
    // the transition also ends in that frame.
    row.exitTime = 0.5f;
    rig.AddTransition(1, row);
    // Starts in state 1, so ending in state 0 can be told from staying put or returning to the
    // default.
    rig.Finish(1);
    EXPECT_EQ(rig.memory->m_CurrentStateIndex, 1u);
    rig.Frame(0.6f);
    EXPECT_TRUE(rig.output->m_TransitionEnded);
    EXPECT_EQ(rig.memory->m_CurrentStateIndex, 0u);
    EXPECT_EQ(rig.memory->m_TransitionType, 3u);
}

TEST(StateMachineFrames, TheLastTestsOvershootAddsToTheProgressEvenWhenItDidNotFire)
{
    // A to B on the bool over half of A; during it A's list is tested
    // again, its exit-time transition to C passing 0.5 by 0.05 with its
    // condition false. The progress gains that 0.05 as well as the frame.
    MachineRig rig;
    for (int i = 0; i < 3; ++i)
        rig.AddState(1.0f, 1.0f);
    TransitionRow toB;
    toB.destination = 1;
    toB.duration = 0.5f;
    toB.interruption = 1;
    toB.conditions = {{1, kBoolID, 0.0f}};
    rig.AddTransition(0, toB);
    TransitionRow toC;
    toC.destination = 2;
    toC.hasExitTime = true;
    toC.exitTime = 0.5f;
    // The int is never 5 here, so this transition passes its exit time without firing.
    toC.conditions = {{6, kIntID, 5.0f}};
    rig.AddTransition(0, toC);
    rig.Finish();

    rig.SetBool(true);
    // Stops short of C's exit time. A then stands at 0.45, and the next 0.1 takes it to 0.55,
    // which is 0.05 past the 0.5.
    rig.Frame(0.45f);
    ASSERT_TRUE(rig.memory->m_InTransition);
    EXPECT_FLOAT_EQ(rig.memory->m_TransitionTime, 0.0f);
    // With the bool still on, the transition to B would hold again and could interrupt itself,
    // which would hide the progress under test.
    rig.SetBool(false);
    rig.Frame(0.1f);
    EXPECT_EQ(rig.memory->m_NextStateIndex, 1u);
    // (0.1 / 1 + 0.05) / 0.5.
    EXPECT_NEAR(rig.memory->m_TransitionTime, 0.3f, 1e-5f);
}

TEST(StateMachineFrames, AMachineWithoutStatesOnlyClearsItsAutoWeights)
{
    MachineRig rig;
    rig.Finish();
    // Both values are written by hand as markers: the weight must be cleared, while the transition
    // time must come through the frame untouched.
    rig.memory->m_MotionSetAutoWeightArray.Get()[0] = 1.0f;
    rig.memory->m_TransitionTime = 0.25f;
    rig.Frame(0.1f);
    EXPECT_EQ(rig.memory->m_MotionSetAutoWeightArray.Get()[0], 0.0f);
    EXPECT_EQ(rig.memory->m_TransitionTime, 0.25f);
    EXPECT_EQ(rig.output->m_CurrentStateMessage, uint32_t(kNoStateMachineMessage));
}

// The reference: one layer, states of one clip each, transitions by exit
// time and conditions without interruption, as the rules state them.
struct ReferenceMachine
{
    struct State
    {
        float length, speed;
        std::vector<TransitionRow> transitions;
    };
    std::vector<State> states;
    std::vector<TransitionRow> any;
    float f = 0.0f;
    int32_t i = 0;
    bool b = false, trigger = false;

    uint32_t current = 0, next = 0;
    bool inTransition = false;
    // All normalized. The two times count loops, so 2.25 is a quarter into the third; progress
    // runs from 0 to 1.
    float currentTime = 0.0f, nextTime = 0.0f, progress = 0.0f;
    TransitionRow active;

    // A mode that does not fit the parameter's kind gives false, such as 6 on the float or 3 on
    // the bool. It changes nothing: Step consumes a trigger only once the whole transition has
    // passed.
    bool Holds(const ConditionRow& c) const
    {
        switch (c.id)
        {
            case kFloatID: return c.mode == 3 ? f > c.threshold : c.mode == 4 && f < c.threshold;
            case kIntID:
            {
                const float v = float(i);
                return c.mode == 3 ? v > c.threshold
                                   : c.mode == 4 ? v < c.threshold
                                                 : c.mode == 6 ? v == c.threshold : c.mode == 7 && v != c.threshold;
            }
            default:
            {
                const bool on = c.id == kBoolID ? b : trigger;
                return c.mode == 1 ? on : c.mode == 2 && !on;
            }
        }
    }
    // Tells whether the frame from `previous` to `now` passes exit time `e`, and by how much. The
    // start is excluded and the end included, so a point hit exactly at a frame's end counts once
    // and a frame of zero length crosses nothing.
    static bool Crossed(float e, float previous, float now, float& over)
    {
        over = 0.0f;
        // Compared without wrapping: with e = 2.5, a step from 2.45 to 2.55 fires with 0.05 over.
        if (e > 1.0f)
        {
            if (!(previous < e && e <= now))
                return false;
            over = now - e;
            return true;
        }
        // Tries the loop the frame starts in and the one it ends in. From 0.95 to 1.05, e = 0.98
        // is found in the first with 0.07 over, and e = 0.02 in the second with 0.03 over. Loops
        // wholly inside a step are not tried; the random test's steps stay below one loop, at most
        // 0.1 * 2 / 0.5 = 0.4.
        for (const float whole : {std::trunc(previous), std::trunc(now)})
            if (previous - whole < e && e <= now - whole)
            {
                over = (now - whole) - e;
                return true;
            }
        return false;
    }
    void Step(float dt)
    {
        // The time before the frame, kept because the exit-time test needs both ends of the step.
        const float t0 = currentTime;
        const State& cur = states[current];
        const float speed = std::fabs(cur.speed);
        currentTime = t0 + speed * dt / cur.length;
        // Seconds one loop takes at the state's speed: a clip of 2 s at speed 0.5 lasts 4.
        const float currentDuration = cur.length / speed;
        if (!inTransition)
        {
            bool fired = false;
            float over = 0.0f;
            // The any-state list comes first, and the first transition that passes ends the search
            // in both lists.
            const std::vector<TransitionRow>* lists[] = {&any, &cur.transitions};
            for (const std::vector<TransitionRow>* list : lists)
            {
                for (const TransitionRow& t : *list)
                {
                    bool passes = false;
                    if (!t.hasExitTime)
                        passes = !t.conditions.empty();
                    else
                        passes = Crossed(t.exitTime, t0, currentTime, over);
                    // Otherwise the overshoot of an exit-time transition tested earlier in the
                    // list would carry into this one.
                    if (!t.hasExitTime)
                        over = 0.0f;
                    for (const ConditionRow& c : t.conditions)
                        passes = passes && Holds(c);
                    if (passes && (t.toSelf || t.destination != current))
                    {
                        // Only the transition that fires consumes the trigger, and only through a
                        // condition that wanted it on. A transition that failed on another
                        // condition leaves it set.
                        for (const ConditionRow& c : t.conditions)
                            if (c.mode == 1 && c.id == kTriggerID)
                                trigger = false;
                        active = t;
                        fired = true;
                        break;
                    }
                }
                if (fired)
                    break;
            }
            if (fired)
            {
                inTransition = true;
                next = active.destination;
                progress = 0.0f;
                // The overshoot is in loops, so for a fixed duration it is turned into seconds.
                // With a loop of 2 s, 0.05 over is 0.1 s, and a fixed 0.5 s starts at progress
                // 0.2; unfixed it would be 0.05 / 0.5 = 0.1.
                const float scale = active.fixed ? currentDuration : 1.0f;
                progress += active.duration == 0.0f ? 1.0f : (0.0f + over * scale) / active.duration;
                const State& n = states[next];
                // The destination has already played since the exit point. 0.05 of a 2 s loop is
                // 0.1 s, which is 0.1 of a destination lasting 1 s, added to the offset.
                nextTime = active.offset + over * currentDuration / (n.length / std::fabs(n.speed));
            }
        }
        else
        {
            // Progress is in seconds for a fixed duration, else in loops of the current state,
            // whose clock also keeps running above during the transition.
            const float s = active.fixed ? 1.0f : currentDuration;
            progress += active.duration == 0.0f ? 1.0f : (dt / s + 0.0f) / active.duration;
            const State& n = states[next];
            nextTime = nextTime + std::fabs(n.speed) * dt / n.length;
        }
        // Stands outside both branches, so a transition with zero duration or a large overshoot
        // fires and completes in the same step. The destination's time carries over; progress
        // beyond 1 is dropped.
        if (inTransition && progress >= 1.0f)
        {
            inTransition = false;
            current = next;
            currentTime = nextTime;
            progress = 0.0f;
        }
    }
};

TEST(StateMachineFrames, RandomMachinesFollowTheReferenceFrameByFrame)
{
    // A constant seed, so the engine yields the same sequence in each run and a failing machine
    // and frame can be reached again.
    std::mt19937 random(149);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto pick = [&](uint32_t n) { return uint32_t(std::uniform_int_distribution<uint32_t>(0, n - 1)(random)); };
    const float speeds[] = {0.5f, 1.0f, 2.0f};
    const uint32_t modes[] = {1, 2, 3, 4, 6, 7};
    const uint32_t ids[] = {kFloatID, kIntID, kBoolID, kTriggerID};
    uint32_t fired = 0, completed = 0;
    for (int m = 0; m < 6; ++m)
    {
        ReferenceMachine reference;
        MachineRig rig;
        const uint32_t stateCount = 2 + pick(3);
        // Leaves the interruption at its default of 0, because the reference does not model
        // interruptions.
        auto randomTransition = [&]() {
            TransitionRow t;
            t.destination = pick(stateCount);
            t.hasExitTime = pick(3) != 0;
            t.exitTime = pick(4) == 0 ? uniform(1.0f, 2.5f) : uniform(0.05f, 1.0f);
            t.duration = pick(5) == 0 ? 0.0f : uniform(0.05f, 0.6f);
            t.offset = uniform(0.0f, 0.5f);
            t.fixed = pick(2) == 0;
            t.toSelf = pick(2) == 0;
            // Mostly modes the parameter's kind accepts, now and then one
            // that never holds.
            for (uint32_t c = pick(3); c > 0; --c)
            {
                const uint32_t id = ids[pick(4)];
                uint32_t mode = modes[pick(6)];
                // Nine times in ten the mode is redrawn to fit: 3 or 4 for the float, 3, 4, 6 or 7
                // for the int, 1 or 2 for the bool and the trigger.
                if (pick(10) != 0)
                    mode = id == kFloatID ? 3 + pick(2) : id == kIntID ? modes[2 + pick(4)] : 1 + pick(2);
                // Whole thresholds from -2 to 2, the same range the int is drawn from below, so
                // the equality modes do hold at times.
                t.conditions.push_back({mode, id, float(int(pick(5)) - 2)});
            }
            return t;
        };
        for (uint32_t s = 0; s < stateCount; ++s)
        {
            ReferenceMachine::State state{uniform(0.5f, 2.0f), speeds[pick(3)], {}};
            rig.AddState(state.length, state.speed);
            for (uint32_t t = 1 + pick(3); t > 0; --t)
            {
                state.transitions.push_back(randomTransition());
                // Both machines get the same row in the same order, which matters because the
                // first match wins.
                rig.AddTransition(int32_t(s), state.transitions.back());
            }
            reference.states.push_back(state);
        }
        if (pick(2) == 0)
        {
            reference.any.push_back(randomTransition());
            // Only on a condition: an any-state exit time would fire in
            // every loop of every state.
            reference.any.back().hasExitTime = false;
            rig.AddTransition(-1, reference.any.back());
        }
        rig.Finish();

        for (int frame = 0; frame < 1000; ++frame)
        {
            if (pick(10) == 0)
                reference.f = uniform(-2.5f, 2.5f);
            if (pick(10) == 0)
                reference.i = int32_t(pick(5)) - 2;
            if (pick(10) == 0)
                reference.b = !reference.b;
            if (pick(20) == 0)
                reference.trigger = true;
            // Copied before the reference steps, since Step clears a trigger it consumes and the
            // real machine must see it still set.
            rig.values->m_FloatValues[0] = reference.f;
            rig.values->m_IntValues[0] = reference.i;
            rig.values->m_BoolValues[0] = reference.b;
            rig.values->m_BoolValues[1] = reference.trigger;
            // Now and then a frame of no time, in which conditions can still fire but exit times
            // cannot.
            const float dt = pick(20) == 0 ? 0.0f : uniform(0.005f, 0.1f);
            const bool wasIn = reference.inTransition;
            reference.Step(dt);
            rig.Frame(dt);
            // A transition that starts and ends within one frame never shows as active afterwards,
            // so the end flag counts it too.
            fired += !wasIn && (reference.inTransition || rig.output->m_TransitionEnded);
            completed += rig.output->m_TransitionEnded;
            const StateMachineMemory& got = *rig.memory;
            // Assertions rather than expectations: after the first difference every later frame
            // would compare diverged states.
            ASSERT_EQ(got.m_CurrentStateIndex, reference.current) << "machine " << m << " frame " << frame;
            ASSERT_EQ(got.m_InTransition, reference.inTransition) << "machine " << m << " frame " << frame;
            ASSERT_NEAR(got.m_CurrentStatePreviousTime, reference.currentTime, 1e-4f)
                << "machine " << m << " frame " << frame;
            // Checks that both consumed the trigger in the same frame, or both left it set.
            ASSERT_EQ(rig.values->m_BoolValues[1], reference.trigger) << "machine " << m << " frame " << frame;
            // Outside a transition the reference keeps old values for the next state and its time,
            // so they are compared only while one is active.
            if (reference.inTransition)
            {
                ASSERT_EQ(got.m_NextStateIndex, reference.next) << "machine " << m << " frame " << frame;
                ASSERT_NEAR(got.m_TransitionTime, reference.progress, 1e-4f) << "machine " << m << " frame " << frame;
                ASSERT_NEAR(got.m_NextStatePreviousTime, reference.nextTime, 1e-4f)
                    << "machine " << m << " frame " << frame;
            }
        }
    }
    // The frames exercised what they compare.
    EXPECT_GT(fired, 100u);
    EXPECT_GT(completed, 100u);
}
} // namespace
