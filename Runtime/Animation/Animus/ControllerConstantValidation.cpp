/*
 * Walks a ControllerConstant and tests that its counts, records and indices agree with each other
 * and with the caller's clip count, stopping at the first fault. ValidateControllerConstant takes
 * the state machines, then the layers, then the values; below a machine the walk runs through
 * states, transitions, conditions and blend trees down to the data of single nodes. The checks
 * return true to go on and false to stop, and hand down one Checker, which writes the message, and
 * a chain of stack Paths, which names the place. RemapLeafClipIDs stands apart: it reports nothing
 * and rewrites the clip IDs of one state in place.
 */
#include "Runtime/Animation/Animus/ControllerConstant.h"

#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace animus
{
namespace
{
// Where a check stands, on the stack: a field of its parent, with an index
// for an array element; spelled out only for a fault.
struct Path
{
    // Borrowed, not owned: the parent must outlive this Path. Parents are therefore named locals
    // or arguments of the caller, while the last link may be a temporary, which lives until the
    // call it is passed to returns.
    const Path* parent;
    const char* field;
    // Negative means no index. The 64-bit type lets any uint32_t index be stored without turning
    // negative.
    int64_t index;

    Path(const Path* p, const char* f, int64_t i = -1) : parent(p), field(f), index(i) {}
    // Recurses to the root first, so the text reads from the outside in: a root
    // m_StateMachineArray with index 0 and a child m_StateConstantArray with index 2 give
    // "m_StateMachineArray[0].m_StateConstantArray[2]".
    core::string Spell() const
    {
        core::string text = parent != nullptr ? parent->Spell() : core::string();
        if (field != nullptr && field[0] != '\0')
        {
            if (!text.empty())
                text += ".";
            text += field;
        }
        if (index >= 0)
            text += Format("[%lld]", (long long)index);
        return text;
    }
};

// The first fault found, with the path of the field it sits in. The tests
// are inline; only a fault spells its message.
class Checker
{
public:
    explicit Checker(core::string& field) : m_Field(field) {}

    // Always returns false, so that a check can write the message and stop in one return
    // statement. Each call overwrites the text, and the first fault is kept only because callers
    // return as soon as they see false.
    [[gnu::noinline, gnu::cold]] bool Fail(const Path& where, const char* rule)
    {
        m_Field = where.Spell() + ": " + rule;
        return false;
    }
    // The bound is exclusive, so a bound of 0 rejects every value. Both sides are 64-bit, which
    // lets callers pass 32-bit counts and indices without narrowing.
    bool Below(const Path& where, uint64_t value, uint64_t bound, const char* what)
    {
        return value < bound || FailBelow(where, value, bound, what);
    }
    // Demands an exact match: a longer array fails just as a shorter one does.
    bool Count(const Path& where, uint64_t count, uint64_t expected, const char* what)
    {
        return count == expected || FailCount(where, count, expected, what);
    }

private:
    [[gnu::noinline, gnu::cold]] bool FailBelow(const Path& where, uint64_t value, uint64_t bound, const char* what)
    {
        // The casts make the arguments match %llu on platforms where uint64_t is a different type
        // from unsigned long long.
        m_Field = Format("%s: %llu is not below the %s count %llu", where.Spell().c_str(), (unsigned long long)value,
                         what, (unsigned long long)bound);
        return false;
    }
    [[gnu::noinline, gnu::cold]] bool FailCount(const Path& where, uint64_t count, uint64_t expected, const char* what)
    {
        m_Field = Format("%s: %llu entries where %s gives %llu", where.Spell().c_str(), (unsigned long long)count,
                         what, (unsigned long long)expected);
        return false;
    }

    // The caller's string, written only on a fault; after a successful run it still holds whatever
    // it held before.
    core::string& m_Field;
};

// Gives null both for an array without storage and for an empty slot, so one null test in the
// caller covers the two. It does not compare i with the count; callers must have done that.
template <class T>
const T* Record(const BlobArray<OffsetPtr<T>>& array, uint32_t i)
{
    return array.data.IsNull() ? nullptr : array[i].Get();
}

// An empty array passes with or without storage; only a nonzero count with null data is a fault.
// Passing says nothing about the elements, so arrays of OffsetPtr still need a null test for each
// record.
template <class T>
bool ArrayPresent(Checker& c, const Path& where, const BlobArray<T>& array)
{
    return array.count == 0 || !array.data.IsNull() || c.Fail(where, "entries without storage");
}

// State indices and selector numbers share one integer. With 4 states and 2 selectors, and the
// base of 30000 that the message gives, 0 to 3 and 30000 to 30001 pass, while 4 and 30002 fail
// unless they equal kNoDestination. The comparison with the base comes before the subtraction,
// which would otherwise wrap for smaller values.
bool CheckDestination(Checker& c, const Path& where, uint32_t destination, uint32_t states, uint32_t selectors)
{
    if (destination == kNoDestination || destination < states ||
        (destination >= kSelectorStateBase && uint64_t(destination) - kSelectorStateBase < selectors))
        return true;
    return c.Fail(where, "not a state, a selector (30000 + index) or none");
}

// Tests only that each condition record exists; what a condition holds is not looked at here.
bool CheckConditions(Checker& c, const Path& owner, const BlobArray<OffsetPtr<ConditionConstant>>& conditions)
{
    const char* name = "m_ConditionConstantArray";
    if (!ArrayPresent(c, Path(&owner, name), conditions))
        return false;
    for (uint32_t i = 0; i < conditions.count; ++i)
        if (Record(conditions, i) == nullptr)
            return c.Fail(Path(&owner, name, i), "no record");
    return true;
}

// Serves both the transitions of a state and the any-state transitions of a machine, which is why
// the array's name is passed in. Selector transitions are another type and are walked in
// CheckMachine.
bool CheckTransitions(Checker& c, const Path& owner, const char* name,
                      const BlobArray<OffsetPtr<TransitionConstant>>& transitions, uint32_t states, uint32_t selectors)
{
    if (!ArrayPresent(c, Path(&owner, name), transitions))
        return false;
    for (uint32_t i = 0; i < transitions.count; ++i)
    {
        const Path at(&owner, name, i);
        const TransitionConstant* transition = Record(transitions, i);
        if (transition == nullptr)
            return c.Fail(at, "no record");
        if (!CheckDestination(c, Path(&at, "m_DestinationState"), transition->m_DestinationState, states, selectors) ||
            !CheckConditions(c, at, transition->m_ConditionConstantArray))
            return false;
    }
    return true;
}

// Requires the arrays for the node's blend type to match its number of children. CheckTree has
// already tested the storage and range of m_ChildIndices, so its count is taken as given here.
bool CheckNodeData(Checker& c, const Path& at, const BlendTreeNodeConstant& node)
{
    // Only a node with children reads its type's data.
    const uint32_t n = node.m_ChildIndices.count;
    if (n == 0)
        return true;
    switch (node.m_BlendType)
    {
    case kBlendSimple1D:
    {
        const Path base(&at, "m_Blend1dData");
        const Blend1dDataConstant* data = node.m_Blend1dData.Get();
        // A missing record counts as zero thresholds. As n is above 0 here, the Count below then
        // fails, and the fault is reported as 0 entries rather than as a missing record.
        const uint32_t thresholds = data != nullptr ? data->m_ChildThresholdArray.count : 0;
        const Path array(&base, "m_ChildThresholdArray");
        return (data == nullptr || ArrayPresent(c, array, data->m_ChildThresholdArray)) &&
               c.Count(array, thresholds, n, "the child count");
    }
    case kBlendSimpleDirectional2D:
    case kBlendFreeformDirectional2D:
    case kBlendFreeformCartesian2D:
    {
        const Path base(&at, "m_Blend2dData");
        const Blend2dDataConstant* data = node.m_Blend2dData.Get();
        if (data == nullptr)
            return c.Fail(base, "no record for the children");
        // Widened before multiplying: with 65536 children a 32-bit product would wrap to 0 and an
        // empty pair array would match it.
        const uint64_t pairs = uint64_t(n) * n;
        const Path positions(&base, "m_ChildPositionArray"), magnitudes(&base, "m_ChildMagnitudeArray");
        const Path pairVectors(&base, "m_ChildPairVectorArray"), pairMagnitudes(&base, "m_ChildPairAvgMagInvArray");
        const Path neighbours(&base, "m_ChildNeighborListArray");
        if (!c.Count(positions, data->m_ChildPositionArray.count, n, "the child count") ||
            !c.Count(magnitudes, data->m_ChildMagnitudeArray.count, n, "the child count") ||
            !c.Count(pairVectors, data->m_ChildPairVectorArray.count, pairs, "the child count squared") ||
            !c.Count(pairMagnitudes, data->m_ChildPairAvgMagInvArray.count, pairs, "the child count squared") ||
            !c.Count(neighbours, data->m_ChildNeighborListArray.count, n, "the child count"))
            return false;
        // Since n is above 0 and the counts now match, none of these arrays is empty, so null
        // storage in any of them is a fault. This has to pass before the loop below indexes the
        // neighbour lists.
        if (!ArrayPresent(c, positions, data->m_ChildPositionArray) ||
            !ArrayPresent(c, magnitudes, data->m_ChildMagnitudeArray) ||
            !ArrayPresent(c, pairVectors, data->m_ChildPairVectorArray) ||
            !ArrayPresent(c, pairMagnitudes, data->m_ChildPairAvgMagInvArray) ||
            !ArrayPresent(c, neighbours, data->m_ChildNeighborListArray))
            return false;
        // The lists may differ in length and may be empty, but each entry has to name one of this
        // node's n children by position, not by its index in the tree.
        for (uint32_t i = 0; i < n; ++i)
        {
            const MotionNeighborList& list = data->m_ChildNeighborListArray[i];
            const Path entry(&base, "m_ChildNeighborListArray", i);
            if (!ArrayPresent(c, Path(&entry, "m_NeighborArray"), list.m_NeighborArray))
                return false;
            for (uint32_t k = 0; k < list.m_NeighborArray.count; ++k)
                if (!c.Below(Path(&entry, "m_NeighborArray", k), list.m_NeighborArray[k], n, "child"))
                    return false;
        }
        return true;
    }
    case kBlendDirect:
    {
        const Path base(&at, "m_BlendDirectData");
        const BlendDirectDataConstant* data = node.m_BlendDirectData.Get();
        // As with the 1D thresholds, a missing record becomes a count of 0 and fails the
        // comparison with n.
        const uint32_t ids = data != nullptr ? data->m_ChildBlendEventIDArray.count : 0;
        const Path array(&base, "m_ChildBlendEventIDArray");
        return (data == nullptr || ArrayPresent(c, array, data->m_ChildBlendEventIDArray)) &&
               c.Count(array, ids, n, "the child count");
    }
    default:
        // A type the evaluation does not know weights no children.
        return true;
    }
}

// Checks one tree as a flat array of nodes, with node 0 as the root, in a single pass without
// recursion.
bool CheckTree(Checker& c, const Path& where, const BlendTreeConstant& tree, uint32_t clipCount)
{
    const uint32_t nodes = tree.m_NodeArray.count;
    const Path array(&where, "m_NodeArray");
    if (nodes == 0)
        return c.Fail(array, "a tree without its root node");
    if (!ArrayPresent(c, array, tree.m_NodeArray))
        return false;
    for (uint32_t i = 0; i < nodes; ++i)
    {
        const Path at(&where, "m_NodeArray", i);
        const BlendTreeNodeConstant* node = Record(tree.m_NodeArray, i);
        if (node == nullptr)
            return c.Fail(at, "no record");
        if (!ArrayPresent(c, Path(&at, "m_ChildIndices"), node->m_ChildIndices))
            return false;
        for (uint32_t k = 0; k < node->m_ChildIndices.count; ++k)
        {
            const uint32_t child = node->m_ChildIndices[k];
            // Children must have a higher index than their parent, which rules out cycles and
            // means that following child indices always ends. For node 2 in a tree of 5, children
            // 3 and 4 pass, 1 and 2 fail here, and 5 fails the test below.
            if (child <= i)
                return c.Fail(Path(&at, "m_ChildIndices", k), "a child comes after its parent");
            if (!c.Below(Path(&at, "m_ChildIndices", k), child, nodes, "node"))
                return false;
        }
        // Applies to nodes with children as well as to leaves; kNoClip is the one value exempt
        // from the clip range.
        if (node->m_ClipID != kNoClip && !c.Below(Path(&at, "m_ClipID"), node->m_ClipID, clipCount, "clip"))
            return false;
        if (!CheckNodeData(c, at, *node))
            return false;
    }
    return true;
}

// Needs the whole machine, not just the state, because transitions are bounded by its state and
// selector counts and the tree index array by its motion set count.
bool CheckState(Checker& c, const Path& at, const StateConstant& state, const StateMachineConstant& machine,
                uint32_t clipCount)
{
    const uint32_t states = machine.m_StateConstantArray.count;
    const uint32_t selectors = machine.m_SelectorStateConstantArray.count;
    if (!CheckTransitions(c, at, "m_TransitionConstantArray", state.m_TransitionConstantArray, states, selectors))
        return false;
    const char* indices = "m_BlendTreeConstantIndexArray";
    // One tree index is stored per motion set. The equal count is what allows the loop below to
    // run to m_MotionSetCount while reading this array.
    if (!c.Count(Path(&at, indices), state.m_BlendTreeConstantIndexArray.count, machine.m_MotionSetCount,
                 "m_MotionSetCount") ||
        !ArrayPresent(c, Path(&at, indices), state.m_BlendTreeConstantIndexArray) ||
        !ArrayPresent(c, Path(&at, "m_BlendTreeConstantArray"), state.m_BlendTreeConstantArray))
        return false;
    const uint32_t trees = state.m_BlendTreeConstantArray.count;
    for (uint32_t m = 0; m < machine.m_MotionSetCount; ++m)
    {
        const int32_t index = state.m_BlendTreeConstantIndexArray[m];
        // -1 stands for a motion set without a tree in this state, so a state with no trees passes
        // if all its entries are -1.
        if (index == -1)
            continue;
        // Has to come before the cast to unsigned below, where -2 would turn into 4294967294 and
        // be reported as a huge tree index.
        if (index < 0)
            return c.Fail(Path(&at, indices, m), "neither -1 nor a tree");
        if (!c.Below(Path(&at, indices, m), uint32_t(index), trees, "tree"))
            return false;
    }
    // Goes over every stored tree, including those that no motion set refers to.
    for (uint32_t t = 0; t < trees; ++t)
    {
        const Path treeAt(&at, "m_BlendTreeConstantArray", t);
        const BlendTreeConstant* tree = Record(state.m_BlendTreeConstantArray, t);
        if (tree == nullptr)
            return c.Fail(treeAt, "no record");
        if (!CheckTree(c, treeAt, *tree, clipCount))
            return false;
    }
    return true;
}

// Checks the storage of the state and selector arrays first, since their counts then serve as
// bounds for the destinations of all transitions in the machine.
bool CheckMachine(Checker& c, const Path& at, const StateMachineConstant& machine, uint32_t clipCount)
{
    const uint32_t states = machine.m_StateConstantArray.count;
    const uint32_t selectors = machine.m_SelectorStateConstantArray.count;
    if (!ArrayPresent(c, Path(&at, "m_StateConstantArray"), machine.m_StateConstantArray) ||
        !ArrayPresent(c, Path(&at, "m_SelectorStateConstantArray"), machine.m_SelectorStateConstantArray))
        return false;
    // A machine without states has no valid default, so the field is not looked at in that case;
    // otherwise 0 would fail against a bound of 0.
    if (states > 0 && !c.Below(Path(&at, "m_DefaultState"), machine.m_DefaultState, states, "state"))
        return false;
    for (uint32_t s = 0; s < states; ++s)
    {
        const Path stateAt(&at, "m_StateConstantArray", s);
        const StateConstant* state = Record(machine.m_StateConstantArray, s);
        if (state == nullptr)
            return c.Fail(stateAt, "no record");
        if (!CheckState(c, stateAt, *state, machine, clipCount))
            return false;
    }
    if (!CheckTransitions(c, at, "m_AnyStateTransitionConstantArray", machine.m_AnyStateTransitionConstantArray,
                          states, selectors))
        return false;
    for (uint32_t s = 0; s < selectors; ++s)
    {
        const Path selectorAt(&at, "m_SelectorStateConstantArray", s);
        const SelectorStateConstant* selector = Record(machine.m_SelectorStateConstantArray, s);
        if (selector == nullptr)
            return c.Fail(selectorAt, "no record");
        const char* list = "m_TransitionConstantArray";
        if (!ArrayPresent(c, Path(&selectorAt, list), selector->m_TransitionConstantArray))
            return false;
        for (uint32_t t = 0; t < selector->m_TransitionConstantArray.count; ++t)
        {
            const Path transitionAt(&selectorAt, list, t);
            const SelectorTransitionConstant* transition = Record(selector->m_TransitionConstantArray, t);
            if (transition == nullptr)
                return c.Fail(transitionAt, "no record");
            if (!CheckDestination(c, Path(&transitionAt, "m_Destination"), transition->m_Destination, states,
                                  selectors) ||
                !CheckConditions(c, transitionAt, transition->m_ConditionConstantArray))
                return false;
        }
    }
    return true;
}

// Ties each value to its slot in the default array of its type. A controller without values
// passes, whether or not it has defaults.
bool CheckValues(Checker& c, const ControllerConstant& constant)
{
    const ValueArrayConstant* values = constant.m_Values.Get();
    if (values == nullptr || values->m_ValueArray.count == 0)
        return true;
    const Path top(nullptr, "m_Values");
    if (!ArrayPresent(c, Path(&top, "m_ValueArray"), values->m_ValueArray))
        return false;
    // Defaults may be missing. The bounds below then become 0, so any value of a listed type
    // fails, while values of other types still pass.
    const ValueArray* defaults = constant.m_DefaultValues.Get();
    for (uint32_t i = 0; i < values->m_ValueArray.count; ++i)
    {
        const ValueConstant& value = values->m_ValueArray[i];
        const Path entry(&top, "m_ValueArray", i);
        uint32_t bound = 0;
        const char* kind = nullptr;
        // Each type has its own array, so m_Index restarts per type: with 2 floats and 1 int,
        // index 1 passes for type 1 and fails for type 3. Types 4 and 9 share the bool array. A
        // new type that has defaults needs a case here, as the default branch moves on to the next
        // value unchecked.
        switch (value.m_Type)
        {
        case 1: bound = defaults ? defaults->m_FloatValues.count : 0, kind = "float default"; break;
        case 3: bound = defaults ? defaults->m_IntValues.count : 0, kind = "int default"; break;
        case 4:
        case 9: bound = defaults ? defaults->m_BoolValues.count : 0, kind = "bool default"; break;
        case 6: bound = defaults ? defaults->m_PositionValues.count : 0, kind = "position default"; break;
        case 7: bound = defaults ? defaults->m_QuaternionValues.count : 0, kind = "rotation default"; break;
        case 8: bound = defaults ? defaults->m_ScaleValues.count : 0, kind = "scale default"; break;
        default: continue;
        }
        if (!c.Below(Path(&entry, "m_Index"), value.m_Index, bound, kind))
            return false;
    }
    return true;
}
} // namespace

// Returns true when no check fails. On false, field holds the path of the first fault together
// with the rule it broke. clipCount is the exclusive upper bound for the clip IDs in the blend
// trees.
bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t clipCount, core::string& field)
{
    Checker c(field);
    const uint32_t machines = constant.m_StateMachineArray.count;
    if (!ArrayPresent(c, Path(nullptr, "m_LayerArray"), constant.m_LayerArray) ||
        !ArrayPresent(c, Path(nullptr, "m_StateMachineArray"), constant.m_StateMachineArray))
        return false;
    // Machines come before layers because the layer loop dereferences a machine record without a
    // null test and relies on this loop having found them all present.
    for (uint32_t m = 0; m < machines; ++m)
    {
        const Path at(nullptr, "m_StateMachineArray", m);
        const StateMachineConstant* machine = Record(constant.m_StateMachineArray, m);
        if (machine == nullptr)
            return c.Fail(at, "no record");
        // A motion set per layer that plays the machine: a machine without
        // states could otherwise claim any number, and its run-time records
        // are sized by it.
        if (machine->m_MotionSetCount > constant.m_LayerArray.count)
            return c.Fail(Path(&at, "m_MotionSetCount"), "more motion sets than layers");
        if (!CheckMachine(c, at, *machine, clipCount))
            return false;
    }
    // Several layers may name the same machine; each picks one of its motion sets. With
    // m_MotionSetCount at 2, a layer may use index 0 or 1.
    for (uint32_t l = 0; l < constant.m_LayerArray.count; ++l)
    {
        const Path at(nullptr, "m_LayerArray", l);
        const LayerConstant* layer = Record(constant.m_LayerArray, l);
        if (layer == nullptr)
            return c.Fail(at, "no record");
        if (!c.Below(Path(&at, "m_StateMachineIndex"), layer->m_StateMachineIndex, machines, "state machine"))
            return false;
        // Record cannot give null here: the index was just tested against the machine count, and
        // the loop above has rejected missing records.
        const StateMachineConstant& machine = *Record(constant.m_StateMachineArray, layer->m_StateMachineIndex);
        if (!c.Below(Path(&at, "m_StateMachineMotionSetIndex"), layer->m_StateMachineMotionSetIndex,
                     machine.m_MotionSetCount, "motion set"))
            return false;
    }
    return CheckValues(c, constant);
}
// Replaces each node's clip ID found in a leaf's ID list by that leaf's m_IndexOffset plus the
// position in the list; an ID found nowhere stays as it is. Missing trees, nodes and lists are
// skipped without a report. The change is in place, so a second run would take the new IDs for
// stored ones and could map them again.
void RemapLeafClipIDs(StateConstant& state, const BlobArray<LeafInfoConstant>& leaves, uint32_t storedLeafCount)
{
    // The smaller of the two counts is used, so a storedLeafCount above the array's size cannot
    // lead the loop past its end.
    const uint32_t leafCount = leaves.data.IsNull() ? 0 : std::min(storedLeafCount, leaves.count);
    if (state.m_BlendTreeConstantArray.data.IsNull())
        return;
    for (uint32_t t = 0; t < state.m_BlendTreeConstantArray.count; ++t)
    {
        BlendTreeConstant* tree = state.m_BlendTreeConstantArray[t].Get();
        if (tree == nullptr || tree->m_NodeArray.data.IsNull())
            continue;
        for (uint32_t n = 0; n < tree->m_NodeArray.count; ++n)
        {
            BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr)
                continue;
            // Read once, before the search, so that an ID already rewritten is not matched again.
            // With lists {5, 7} at offset 0 and {0, 5} at offset 2, a stored 5 becomes 0 and then
            // 3; comparing against the live field would match the new 0 and end at 2.
            const uint32_t stored = node->m_ClipID;
            for (uint32_t k = 0; k < leafCount; ++k)
            {
                const LeafInfoConstant& leaf = leaves[k];
                // The search does not stop at a match, so when an ID occurs more than once, the
                // last occurrence in the last leaf decides.
                for (uint32_t l = 0; l < leaf.m_IDArray.count && !leaf.m_IDArray.data.IsNull(); ++l)
                    if (leaf.m_IDArray[l] == stored)
                        node->m_ClipID = leaf.m_IndexOffset + l;
            }
        }
    }
}
} // namespace animus
