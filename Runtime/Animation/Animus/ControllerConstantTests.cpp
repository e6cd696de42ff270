// The checks of a controller constant after reading: a small valid
// controller built in a chained allocator passes, and each rule, broken on
// its own, is refused with the place and rule of its fault.
#include "Runtime/Animation/Animus/ControllerConstant.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

namespace
{
using namespace animus;

// Two states (the first plays a 1D tree of two clips, the second nothing),
// a transition between them, an any-state transition to the entry selector,
// whose transition leads back to the first state; a float and a bool
// parameter with their defaults.
class ControllerConstantTest : public ::testing::Test
{
public:
    // Records are built at their final address, since an OffsetPtr counts from its own field and
    // must be set only once its record lies in place. Nothing here destroys a record, so a pointer
    // from New holds only until the allocator is reset or the fixture ends.
    template <class T>
    T* New()
    {
        return new (m_Allocator.Allocate(sizeof(T), 16)) T();
    }
    // T is deduced from the array and from the list, so literals must have the exact element type:
    // an array of uint32_t needs {1u, 2u}, as {1, 2} would not compile. Elements are assigned into
    // raw memory without being constructed, which suits plain values but not records holding
    // offset pointers.
    template <class T>
    void Fill(BlobArray<T>& array, std::initializer_list<T> values)
    {
        T* data = static_cast<T*>(m_Allocator.Allocate(sizeof(T) * values.size(), 16));
        std::copy(values.begin(), values.end(), data);
        array.count = uint32_t(values.size());
        array.data = data;
    }
    // count default records laid inline.
    template <class T>
    void Inline(BlobArray<T>& array, uint32_t count)
    {
        // These records hold arrays of their own, so each is constructed where it will stay and
        // filled afterwards through its element, as the neighbour lists and leaf tables are below.
        T* data = static_cast<T*>(m_Allocator.Allocate(sizeof(T) * count, 16));
        for (uint32_t i = 0; i < count; ++i)
            new (&data[i]) T();
        array.count = count;
        array.data = data;
    }
    // Builds the pointer array only; the records already exist. They keep the order of the list,
    // which decides the index every other record names them by.
    template <class T>
    void Records(BlobArray<OffsetPtr<T>>& array, std::initializer_list<T*> records)
    {
        auto* data = static_cast<OffsetPtr<T>*>(m_Allocator.Allocate(sizeof(OffsetPtr<T>) * records.size(), 8));
        uint32_t i = 0;
        for (T* record : records)
        {
            new (&data[i]) OffsetPtr<T>();
            // Assigning in place lets the slot work out its own distance: a slot at address 1000
            // whose record lies at 1400 holds 400. Copying a finished slot's bytes elsewhere would
            // make it point at the wrong place.
            data[i++] = record;
        }
        array.count = uint32_t(records.size());
        array.data = data;
    }

    // Runs before each test and again for every broken case, so it must set every fixture pointer
    // anew; one left over would point into storage that was reset.
    void SetUp() override
    {
        c = New<ControllerConstant>();
        layer = New<LayerConstant>();
        machine = New<StateMachineConstant>();
        Records(c->m_LayerArray, {layer});
        Records(c->m_StateMachineArray, {machine});
        // One motion set fits the single layer, whose motion set index stays at its default 0. It
        // also obliges every state to have exactly one blend-tree index.
        machine->m_MotionSetCount = 1;

        playing = New<StateConstant>();
        idle = New<StateConstant>();
        Records(machine->m_StateConstantArray, {playing, idle});
        // The entry for motion set 0 names tree 0 of this state's own tree array. The idle state's
        // -1 means no tree, so it needs no tree array.
        Fill(playing->m_BlendTreeConstantIndexArray, {0});
        Fill(idle->m_BlendTreeConstantIndexArray, {-1});
        tree = New<BlendTreeConstant>();
        Records(playing->m_BlendTreeConstantArray, {tree});
        root = New<BlendTreeNodeConstant>();
        // Not kept as a member; the leaf table test reaches it as node 1 of the tree.
        BlendTreeNodeConstant* left = New<BlendTreeNodeConstant>();
        right = New<BlendTreeNodeConstant>();
        // Clips 0 and 1 are both below the clip count of 2 that the tests pass.
        left->m_ClipID = 0;
        right->m_ClipID = 1;
        Records(tree->m_NodeArray, {root, left, right});
        // Child indices are positions in m_NodeArray: 1 and 2 come after the root's 0 and stay
        // below the node count 3.
        Fill(root->m_ChildIndices, {1u, 2u});
        // The blend type keeps its default, under which the 1D record is the one checked, with one
        // threshold for each of the two children.
        root->m_Blend1dData = New<Blend1dDataConstant>();
        Fill(root->m_Blend1dData->m_ChildThresholdArray, {0.0f, 1.0f});

        toIdle = New<TransitionConstant>();
        toIdle->m_DestinationState = 1;
        Records(toIdle->m_ConditionConstantArray, {New<ConditionConstant>()});
        Records(playing->m_TransitionConstantArray, {toIdle});
        anyState = New<TransitionConstant>();
        // The base plus 0 names the first selector. With only one selector, the base plus 1 is
        // already out of range.
        anyState->m_DestinationState = kSelectorStateBase;
        Records(machine->m_AnyStateTransitionConstantArray, {anyState});
        SelectorStateConstant* entry = New<SelectorStateConstant>();
        entry->m_IsEntry = true;
        Records(machine->m_SelectorStateConstantArray, {entry});
        // The destination stays at its default 0, which is the playing state.
        back = New<SelectorTransitionConstant>();
        Records(entry->m_TransitionConstantArray, {back});

        c->m_Values = New<ValueArrayConstant>();
        // Both parameters carry index 0 because an index counts within the defaults of its own
        // kind: the first is checked against the float values, the second against the bool values.
        Fill(c->m_Values->m_ValueArray, {ValueConstant{11, 1, 0}, ValueConstant{12, 4, 0}});
        c->m_DefaultValues = New<ValueArray>();
        Fill(c->m_DefaultValues->m_FloatValues, {0.5f});
        Fill(c->m_DefaultValues->m_BoolValues, {true});
    }

    // Holds the storage of every record; the pointers below own nothing and only give the tests a
    // handle on the field they break.
    memory::ChainedAllocator m_Allocator{4096, kMemAnimation};
    ControllerConstant* c = nullptr;
    LayerConstant* layer = nullptr;
    StateMachineConstant* machine = nullptr;
    StateConstant* playing = nullptr;
    StateConstant* idle = nullptr;
    BlendTreeConstant* tree = nullptr;
    BlendTreeNodeConstant* root = nullptr;
    BlendTreeNodeConstant* right = nullptr;
    TransitionConstant* toIdle = nullptr;
    TransitionConstant* anyState = nullptr;
    SelectorTransitionConstant* back = nullptr;
};

TEST_F(ControllerConstantTest, AValidControllerAndTheIndicesThatMayStandForNothingPass)
{
    core::string field;
    EXPECT_TRUE(ValidateControllerConstant(*c, 2, field)) << field.c_str();
    // No destination, no clip, an empty controller.
    back->m_Destination = kNoDestination;
    right->m_ClipID = kNoClip;
    EXPECT_TRUE(ValidateControllerConstant(*c, 2, field)) << field.c_str();
    // With zero counts and null pointers there is nothing to check, so even a clip count of 0
    // passes. A null m_Values is accepted here, unlike a null record inside an array.
    ControllerConstant empty;
    EXPECT_TRUE(ValidateControllerConstant(empty, 0, field)) << field.c_str();
}

TEST_F(ControllerConstantTest, EachBrokenIndexIsRefusedWithItsPlace)
{
    struct Case
    {
        const char* expected;
        // Takes the fixture as an argument instead of capturing pointers, because the records are
        // rebuilt after the table is made and the change must reach the new ones.
        std::function<void(ControllerConstantTest&)> breakIt;
    };
    const std::string machine0 = "m_StateMachineArray[0]";
    const std::string state0 = machine0 + ".m_StateConstantArray[0]";
    const std::string tree0 = state0 + ".m_BlendTreeConstantArray[0]";
    // Only the first fault is reported, so each change must make its own fault the first one
    // found. Values sit at the edge of their rule: destination 2 is just past states 0 and 1, and
    // 29999 is past the states yet just below the selectors. Without m_DefaultValues every default
    // count is 0, so the float parameter fails before the bool one.
    const Case cases[] = {
        {"m_LayerArray[0].m_StateMachineIndex: 1 is not below the state machine count 1",
         [](ControllerConstantTest& t) { t.layer->m_StateMachineIndex = 1; }},
        {"m_LayerArray[0].m_StateMachineMotionSetIndex: 1 is not below the motion set count 1",
         [](ControllerConstantTest& t) { t.layer->m_StateMachineMotionSetIndex = 1; }},
        {"m_StateMachineArray[0].m_MotionSetCount: more motion sets than layers",
         [](ControllerConstantTest& t) {
             // The states are taken out because their one-entry index arrays would not match a
             // motion set count of 2 and would be faults of their own.
             t.machine->m_StateConstantArray.count = 0;
             t.machine->m_MotionSetCount = 2;
         }},
        {"m_StateMachineArray[0].m_DefaultState: 2 is not below the state count 2",
         [](ControllerConstantTest& t) { t.machine->m_DefaultState = 2; }},
        {"m_StateMachineArray[0].m_StateConstantArray[0].m_TransitionConstantArray[0].m_DestinationState: not a state, "
         "a selector (30000 + index) or none",
         [](ControllerConstantTest& t) { t.toIdle->m_DestinationState = 2; }},
        {"m_StateMachineArray[0].m_AnyStateTransitionConstantArray[0].m_DestinationState: not a state, a selector "
         "(30000 + index) or none",
         [](ControllerConstantTest& t) { t.anyState->m_DestinationState = kSelectorStateBase + 1; }},
        {"m_StateMachineArray[0].m_SelectorStateConstantArray[0].m_TransitionConstantArray[0].m_Destination: not a "
         "state, a selector (30000 + index) or none",
         [](ControllerConstantTest& t) { t.back->m_Destination = 29999; }},
        {"m_StateMachineArray[0].m_StateConstantArray[1].m_BlendTreeConstantIndexArray: 0 entries where "
         "m_MotionSetCount gives 1",
         [](ControllerConstantTest& t) { t.idle->m_BlendTreeConstantIndexArray.count = 0; }},
        {"m_StateMachineArray[0].m_StateConstantArray[0].m_BlendTreeConstantIndexArray[0]: 1 is not below the tree "
         "count 1",
         [](ControllerConstantTest& t) { t.playing->m_BlendTreeConstantIndexArray[0] = 1; }},
        {"m_StateMachineArray[0].m_StateConstantArray[1].m_BlendTreeConstantIndexArray[0]: neither -1 nor a tree",
         [](ControllerConstantTest& t) { t.idle->m_BlendTreeConstantIndexArray[0] = -2; }},
        {"m_StateMachineArray[0].m_StateConstantArray[0].m_BlendTreeConstantArray[0].m_NodeArray[0].m_ChildIndices[0]: "
         "a child comes after its parent",
         [](ControllerConstantTest& t) { t.root->m_ChildIndices[0] = 0; }},
        {"m_StateMachineArray[0].m_StateConstantArray[0].m_BlendTreeConstantArray[0].m_NodeArray[0].m_ChildIndices[1]: "
         "3 is not below the node count 3",
         [](ControllerConstantTest& t) { t.root->m_ChildIndices[1] = 3; }},
        {"m_StateMachineArray[0].m_StateConstantArray[0].m_BlendTreeConstantArray[0].m_NodeArray[2].m_ClipID: 2 is "
         "not below the clip count 2",
         [](ControllerConstantTest& t) { t.right->m_ClipID = 2; }},
        {"m_StateMachineArray[0].m_StateConstantArray[0].m_BlendTreeConstantArray[0].m_NodeArray[0].m_Blend1dData."
         "m_ChildThresholdArray: 1 entries where the child count gives 2",
         [](ControllerConstantTest& t) { t.root->m_Blend1dData->m_ChildThresholdArray.count = 1; }},
        {"m_StateMachineArray[0].m_StateConstantArray[0].m_BlendTreeConstantArray[0].m_NodeArray[0].m_Blend2dData: "
         "no record for the children",
         [](ControllerConstantTest& t) { t.root->m_BlendType = kBlendFreeformCartesian2D; }},
        {"m_StateMachineArray[0].m_StateConstantArray[0].m_BlendTreeConstantArray[0].m_NodeArray[0].m_BlendDirectData."
         "m_ChildBlendEventIDArray: 0 entries where the child count gives 2",
         [](ControllerConstantTest& t) { t.root->m_BlendType = kBlendDirect; }},
        {"m_StateMachineArray[0].m_StateConstantArray[0].m_BlendTreeConstantArray[0].m_NodeArray: a tree without its "
         "root node",
         [](ControllerConstantTest& t) { t.tree->m_NodeArray.count = 0; }},
        {"m_StateMachineArray[0].m_StateConstantArray[1]: no record",
         [](ControllerConstantTest& t) { t.machine->m_StateConstantArray[1] = nullptr; }},
        {"m_Values.m_ValueArray[1].m_Index: 1 is not below the bool default count 1",
         [](ControllerConstantTest& t) { t.c->m_Values->m_ValueArray[1].m_Index = 1; }},
        {"m_Values.m_ValueArray[0].m_Index: 0 is not below the float default count 0",
         [](ControllerConstantTest& t) { t.c->m_DefaultValues = nullptr; }},
    };
    for (const Case& k : cases)
    {
        // The reset must come before SetUp, which then allocates a whole valid controller, so no
        // case inherits the damage of the one before. It leaves all fixture pointers stale until
        // SetUp has run.
        m_Allocator.Reset();
        SetUp();
        k.breakIt(*this);
        // A new string for each case, so a message from an earlier case cannot satisfy the
        // comparison.
        core::string field;
        EXPECT_FALSE(ValidateControllerConstant(*c, 2, field)) << k.expected;
        EXPECT_EQ(std::string(field.c_str()), k.expected);
    }
}

// The two-dimensional data: pair arrays of n x n, neighbours below n.
TEST_F(ControllerConstantTest, TwoDimensionalDataHoldsAnEntryPerChildAndPair)
{
    // The type decides which data record is checked, so the 1D record from SetUp can stay where it
    // is.
    root->m_BlendType = kBlendSimpleDirectional2D;
    Blend2dDataConstant* data = New<Blend2dDataConstant>();
    root->m_Blend2dData = data;
    Fill(data->m_ChildPositionArray, {Vector2f(0, 0), Vector2f(1, 0)});
    Fill(data->m_ChildMagnitudeArray, {0.0f, 1.0f});
    // Pair (i, j) lies at i * 2 + j. Entry 1 is child 1's position minus child 0's, (1, 0); entry
    // 2 is its opposite, and the diagonal is zero.
    Fill(data->m_ChildPairVectorArray, {Vector2f(0, 0), Vector2f(1, 0), Vector2f(-1, 0), Vector2f(0, 0)});
    // The magnitudes 0 and 1 average 0.5, whose inverse is the 2 stored for both mixed pairs; the
    // diagonal is left at 0.
    Fill(data->m_ChildPairAvgMagInvArray, {0.0f, 2.0f, 2.0f, 0.0f});
    // Two lists for two children. The second stays empty, which is valid: a child needs a list but
    // no neighbours.
    Inline(data->m_ChildNeighborListArray, 2);
    Fill(data->m_ChildNeighborListArray[0].m_NeighborArray, {1u});
    core::string field;
    EXPECT_TRUE(ValidateControllerConstant(*c, 2, field)) << field.c_str();

    // Children are 0 and 1, so 2 is the first neighbour index out of range.
    data->m_ChildNeighborListArray[0].m_NeighborArray[0] = 2;
    EXPECT_FALSE(ValidateControllerConstant(*c, 2, field));
    EXPECT_EQ(std::string(field.c_str()),
              "m_StateMachineArray[0].m_StateConstantArray[0].m_BlendTreeConstantArray[0].m_NodeArray[0].m_Blend2dData."
              "m_ChildNeighborListArray[0].m_NeighborArray[0]: 2 is not below the child count 2");
    // The neighbour is made valid again first, so that the short pair array is the only fault left
    // to report.
    data->m_ChildNeighborListArray[0].m_NeighborArray[0] = 1;
    // Two entries would match the child count, but pairs need 2 * 2 = 4. Only the count shrinks;
    // the elements stay in memory.
    data->m_ChildPairVectorArray.count = 2;
    EXPECT_FALSE(ValidateControllerConstant(*c, 2, field));
    EXPECT_EQ(std::string(field.c_str()),
              "m_StateMachineArray[0].m_StateConstantArray[0].m_BlendTreeConstantArray[0].m_NodeArray[0].m_Blend2dData."
              "m_ChildPairVectorArray: 2 entries where the child count squared gives 4");
}
// A version-2 state: leaves {IDs 3, 7; offset 10} and {IDs 7; offset 20}
// make clip 7 into 20 (the last match) and 3 into 10; a stored leaf count
// beyond the leaves there are visits only those.
TEST_F(ControllerConstantTest, OldLeafTablesRenumberClipsWithTheLastMatchDeciding)
{
    BlendTreeNodeConstant* left = tree->m_NodeArray[1].Get();
    // These IDs are now the old kind, to be looked up in the leaf lists. The root's 5 is in no
    // list and must come through unchanged.
    left->m_ClipID = 7;
    right->m_ClipID = 3;
    root->m_ClipID = 5;
    // The table lies in the allocator, as the reader makes it.
    BlobArray<LeafInfoConstant>& leaves = *New<BlobArray<LeafInfoConstant>>();
    Inline(leaves, 2);
    Fill(leaves[0].m_IDArray, {3u, 7u});
    // A clip becomes the leaf's offset plus its position in the list: 3 at position 0 gives 10,
    // and 7 at position 1 gives 11. The second leaf also lists 7, at position 0, and its 20
    // replaces the 11.
    leaves[0].m_IndexOffset = 10;
    Fill(leaves[1].m_IDArray, {7u});
    leaves[1].m_IndexOffset = 20;
    // The bound of 1000 exceeds the two leaves, so the table's own count must end the walk.
    RemapLeafClipIDs(*playing, leaves, 1000);
    EXPECT_EQ(left->m_ClipID, 20u);
    EXPECT_EQ(right->m_ClipID, 10u);
    EXPECT_EQ(root->m_ClipID, 5u);

    // Bound by the stored count when it is the smaller.
    left->m_ClipID = 7;
    // With a bound of 1 the second leaf is not visited, so 7 keeps the first leaf's result, 10 + 1
    // = 11. The ID had to be set back to 7 because the first call overwrote it.
    RemapLeafClipIDs(*playing, leaves, 1);
    EXPECT_EQ(left->m_ClipID, 11u);
}
} // namespace
