#include "Runtime/Animation/Animus/ControllerConstant.h"

#include "Runtime/Utilities/StringFormat.h"

namespace animus
{
namespace
{
// The first fault found, with the path of the field it sits in.
class Checker
{
public:
    explicit Checker(core::string& field) : m_Field(field) {}

    bool Fail(const core::string& where, const char* rule)
    {
        m_Field = where + ": " + rule;
        return false;
    }
    bool Below(const core::string& where, uint64_t value, uint64_t bound, const char* what)
    {
        if (value < bound)
            return true;
        m_Field = Format("%s: %llu is not below the %s count %llu", where.c_str(), (unsigned long long)value, what,
                         (unsigned long long)bound);
        return false;
    }
    bool Count(const core::string& where, uint64_t count, uint64_t expected, const char* what)
    {
        if (count == expected)
            return true;
        m_Field = Format("%s: %llu entries where %s gives %llu", where.c_str(), (unsigned long long)count, what,
                         (unsigned long long)expected);
        return false;
    }

private:
    core::string& m_Field;
};

core::string At(const core::string& base, const char* field, uint32_t index)
{
    return Format("%s.%s[%u]", base.c_str(), field, index);
}

template <class T>
const T* Record(const BlobArray<OffsetPtr<T>>& array, uint32_t i)
{
    return array.data.IsNull() ? nullptr : array[i].Get();
}

template <class T>
bool ArrayPresent(Checker& c, const core::string& where, const BlobArray<T>& array)
{
    return array.count == 0 || !array.data.IsNull() || c.Fail(where, "entries without storage");
}

bool CheckDestination(Checker& c, const core::string& where, uint32_t destination, uint32_t states, uint32_t selectors)
{
    if (destination == kNoDestination || destination < states ||
        (destination >= kSelectorStateBase && uint64_t(destination) - kSelectorStateBase < selectors))
        return true;
    return c.Fail(where, "not a state, a selector (30000 + index) or none");
}

bool CheckConditions(Checker& c, const core::string& where, const BlobArray<OffsetPtr<ConditionConstant>>& conditions)
{
    if (!ArrayPresent(c, where, conditions))
        return false;
    for (uint32_t i = 0; i < conditions.count; ++i)
        if (Record(conditions, i) == nullptr)
            return c.Fail(At(where, "", i), "no record");
    return true;
}

bool CheckTransitions(Checker& c, const core::string& where, const BlobArray<OffsetPtr<TransitionConstant>>& transitions,
                      uint32_t states, uint32_t selectors)
{
    if (!ArrayPresent(c, where, transitions))
        return false;
    for (uint32_t i = 0; i < transitions.count; ++i)
    {
        const core::string at = Format("%s[%u]", where.c_str(), i);
        const TransitionConstant* transition = Record(transitions, i);
        if (transition == nullptr)
            return c.Fail(at, "no record");
        if (!CheckDestination(c, at + ".m_DestinationState", transition->m_DestinationState, states, selectors) ||
            !CheckConditions(c, at + ".m_ConditionConstantArray", transition->m_ConditionConstantArray))
            return false;
    }
    return true;
}

bool CheckNodeData(Checker& c, const core::string& at, const BlendTreeNodeConstant& node)
{
    // Only a node with children reads its type's data.
    const uint32_t n = node.m_ChildIndices.count;
    if (n == 0)
        return true;
    switch (node.m_BlendType)
    {
    case kBlendSimple1D:
    {
        const Blend1dDataConstant* data = node.m_Blend1dData.Get();
        const uint32_t thresholds = data != nullptr ? data->m_ChildThresholdArray.count : 0;
        return (data == nullptr || ArrayPresent(c, at, data->m_ChildThresholdArray)) &&
               c.Count(at + ".m_Blend1dData.m_ChildThresholdArray", thresholds, n, "the child count");
    }
    case kBlendSimpleDirectional2D:
    case kBlendFreeformDirectional2D:
    case kBlendFreeformCartesian2D:
    {
        const Blend2dDataConstant* data = node.m_Blend2dData.Get();
        if (data == nullptr)
            return c.Fail(at + ".m_Blend2dData", "no record for the children");
        const core::string base = at + ".m_Blend2dData";
        const uint64_t pairs = uint64_t(n) * n;
        if (!c.Count(base + ".m_ChildPositionArray", data->m_ChildPositionArray.count, n, "the child count") ||
            !c.Count(base + ".m_ChildMagnitudeArray", data->m_ChildMagnitudeArray.count, n, "the child count") ||
            !c.Count(base + ".m_ChildPairVectorArray", data->m_ChildPairVectorArray.count, pairs, "the child count squared") ||
            !c.Count(base + ".m_ChildPairAvgMagInvArray", data->m_ChildPairAvgMagInvArray.count, pairs,
                     "the child count squared") ||
            !c.Count(base + ".m_ChildNeighborListArray", data->m_ChildNeighborListArray.count, n, "the child count"))
            return false;
        if (!ArrayPresent(c, base, data->m_ChildPositionArray) || !ArrayPresent(c, base, data->m_ChildMagnitudeArray) ||
            !ArrayPresent(c, base, data->m_ChildPairVectorArray) ||
            !ArrayPresent(c, base, data->m_ChildPairAvgMagInvArray) ||
            !ArrayPresent(c, base, data->m_ChildNeighborListArray))
            return false;
        for (uint32_t i = 0; i < n; ++i)
        {
            const MotionNeighborList& list = data->m_ChildNeighborListArray[i];
            const core::string where = At(base, "m_ChildNeighborListArray", i) + ".m_NeighborArray";
            if (!ArrayPresent(c, where, list.m_NeighborArray))
                return false;
            for (uint32_t k = 0; k < list.m_NeighborArray.count; ++k)
                if (!c.Below(Format("%s[%u]", where.c_str(), k), list.m_NeighborArray[k], n, "child"))
                    return false;
        }
        return true;
    }
    case kBlendDirect:
    {
        const BlendDirectDataConstant* data = node.m_BlendDirectData.Get();
        const uint32_t ids = data != nullptr ? data->m_ChildBlendEventIDArray.count : 0;
        return (data == nullptr || ArrayPresent(c, at, data->m_ChildBlendEventIDArray)) &&
               c.Count(at + ".m_BlendDirectData.m_ChildBlendEventIDArray", ids, n, "the child count");
    }
    default:
        // A type the evaluation does not know weights no children.
        return true;
    }
}

bool CheckTree(Checker& c, const core::string& where, const BlendTreeConstant& tree, uint32_t clipCount)
{
    const uint32_t nodes = tree.m_NodeArray.count;
    if (nodes == 0)
        return c.Fail(where + ".m_NodeArray", "a tree without its root node");
    if (!ArrayPresent(c, where + ".m_NodeArray", tree.m_NodeArray))
        return false;
    for (uint32_t i = 0; i < nodes; ++i)
    {
        const core::string at = At(where, "m_NodeArray", i);
        const BlendTreeNodeConstant* node = Record(tree.m_NodeArray, i);
        if (node == nullptr)
            return c.Fail(at, "no record");
        if (!ArrayPresent(c, at + ".m_ChildIndices", node->m_ChildIndices))
            return false;
        for (uint32_t k = 0; k < node->m_ChildIndices.count; ++k)
        {
            const uint32_t child = node->m_ChildIndices[k];
            const core::string childAt = At(at, "m_ChildIndices", k);
            if (child <= i)
                return c.Fail(childAt, "a child comes after its parent");
            if (!c.Below(childAt, child, nodes, "node"))
                return false;
        }
        if (node->m_ClipID != kNoClip && !c.Below(at + ".m_ClipID", node->m_ClipID, clipCount, "clip"))
            return false;
        if (!CheckNodeData(c, at, *node))
            return false;
    }
    return true;
}

bool CheckState(Checker& c, const core::string& at, const StateConstant& state, const StateMachineConstant& machine,
                uint32_t clipCount)
{
    const uint32_t states = machine.m_StateConstantArray.count;
    const uint32_t selectors = machine.m_SelectorStateConstantArray.count;
    if (!CheckTransitions(c, at + ".m_TransitionConstantArray", state.m_TransitionConstantArray, states, selectors))
        return false;
    const core::string indices = at + ".m_BlendTreeConstantIndexArray";
    if (!c.Count(indices, state.m_BlendTreeConstantIndexArray.count, machine.m_MotionSetCount, "m_MotionSetCount") ||
        !ArrayPresent(c, indices, state.m_BlendTreeConstantIndexArray) ||
        !ArrayPresent(c, at + ".m_BlendTreeConstantArray", state.m_BlendTreeConstantArray))
        return false;
    const uint32_t trees = state.m_BlendTreeConstantArray.count;
    for (uint32_t m = 0; m < machine.m_MotionSetCount; ++m)
    {
        const int32_t index = state.m_BlendTreeConstantIndexArray[m];
        const core::string entry = Format("%s[%u]", indices.c_str(), m);
        if (index == -1)
            continue;
        if (index < 0)
            return c.Fail(entry, "neither -1 nor a tree");
        if (!c.Below(entry, uint32_t(index), trees, "tree"))
            return false;
    }
    for (uint32_t t = 0; t < trees; ++t)
    {
        const core::string treeAt = At(at, "m_BlendTreeConstantArray", t);
        const BlendTreeConstant* tree = Record(state.m_BlendTreeConstantArray, t);
        if (tree == nullptr)
            return c.Fail(treeAt, "no record");
        if (!CheckTree(c, treeAt, *tree, clipCount))
            return false;
    }
    return true;
}

bool CheckMachine(Checker& c, const core::string& at, const StateMachineConstant& machine, uint32_t clipCount)
{
    const uint32_t states = machine.m_StateConstantArray.count;
    const uint32_t selectors = machine.m_SelectorStateConstantArray.count;
    if (!ArrayPresent(c, at + ".m_StateConstantArray", machine.m_StateConstantArray) ||
        !ArrayPresent(c, at + ".m_SelectorStateConstantArray", machine.m_SelectorStateConstantArray))
        return false;
    if (states > 0 && !c.Below(at + ".m_DefaultState", machine.m_DefaultState, states, "state"))
        return false;
    for (uint32_t s = 0; s < states; ++s)
    {
        const core::string stateAt = At(at, "m_StateConstantArray", s);
        const StateConstant* state = Record(machine.m_StateConstantArray, s);
        if (state == nullptr)
            return c.Fail(stateAt, "no record");
        if (!CheckState(c, stateAt, *state, machine, clipCount))
            return false;
    }
    if (!CheckTransitions(c, at + ".m_AnyStateTransitionConstantArray", machine.m_AnyStateTransitionConstantArray,
                          states, selectors))
        return false;
    for (uint32_t s = 0; s < selectors; ++s)
    {
        const core::string selectorAt = At(at, "m_SelectorStateConstantArray", s);
        const SelectorStateConstant* selector = Record(machine.m_SelectorStateConstantArray, s);
        if (selector == nullptr)
            return c.Fail(selectorAt, "no record");
        const core::string list = selectorAt + ".m_TransitionConstantArray";
        if (!ArrayPresent(c, list, selector->m_TransitionConstantArray))
            return false;
        for (uint32_t t = 0; t < selector->m_TransitionConstantArray.count; ++t)
        {
            const core::string transitionAt = Format("%s[%u]", list.c_str(), t);
            const SelectorTransitionConstant* transition = Record(selector->m_TransitionConstantArray, t);
            if (transition == nullptr)
                return c.Fail(transitionAt, "no record");
            if (!CheckDestination(c, transitionAt + ".m_Destination", transition->m_Destination, states, selectors) ||
                !CheckConditions(c, transitionAt + ".m_ConditionConstantArray", transition->m_ConditionConstantArray))
                return false;
        }
    }
    return true;
}

bool CheckValues(Checker& c, const ControllerConstant& constant)
{
    const ValueArrayConstant* values = constant.m_Values.Get();
    if (values == nullptr || values->m_ValueArray.count == 0)
        return true;
    if (!ArrayPresent(c, "m_Values.m_ValueArray", values->m_ValueArray))
        return false;
    const ValueArray* defaults = constant.m_DefaultValues.Get();
    for (uint32_t i = 0; i < values->m_ValueArray.count; ++i)
    {
        const ValueConstant& value = values->m_ValueArray[i];
        const core::string at = Format("m_Values.m_ValueArray[%u].m_Index", i);
        uint32_t bound = 0;
        const char* kind = nullptr;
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
        if (!c.Below(at, value.m_Index, bound, kind))
            return false;
    }
    return true;
}
} // namespace

bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t clipCount, core::string& field)
{
    Checker c(field);
    const uint32_t machines = constant.m_StateMachineArray.count;
    if (!ArrayPresent(c, "m_LayerArray", constant.m_LayerArray) ||
        !ArrayPresent(c, "m_StateMachineArray", constant.m_StateMachineArray))
        return false;
    for (uint32_t m = 0; m < machines; ++m)
    {
        const core::string at = Format("m_StateMachineArray[%u]", m);
        const StateMachineConstant* machine = Record(constant.m_StateMachineArray, m);
        if (machine == nullptr)
            return c.Fail(at, "no record");
        if (!CheckMachine(c, at, *machine, clipCount))
            return false;
    }
    for (uint32_t l = 0; l < constant.m_LayerArray.count; ++l)
    {
        const core::string at = Format("m_LayerArray[%u]", l);
        const LayerConstant* layer = Record(constant.m_LayerArray, l);
        if (layer == nullptr)
            return c.Fail(at, "no record");
        if (!c.Below(at + ".m_StateMachineIndex", layer->m_StateMachineIndex, machines, "state machine"))
            return false;
        const StateMachineConstant& machine = *Record(constant.m_StateMachineArray, layer->m_StateMachineIndex);
        if (!c.Below(at + ".m_StateMachineMotionSetIndex", layer->m_StateMachineMotionSetIndex,
                     machine.m_MotionSetCount, "motion set"))
            return false;
    }
    return CheckValues(c, constant);
}
} // namespace animus
