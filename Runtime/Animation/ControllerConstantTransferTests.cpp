// The controller constant's stored form: hand-laid bytes of the smallest
// constants, a whole controller through the streamed reader and the tolerant
// reader and back to the same bytes, and the upgrades of older states and
// nodes; the check after reading passes on what was read; a type tree takes
// nothing from the allocator.
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimationTestBytes.h"
#include "Runtime/Animation/Animus/ControllerConstantTransfer.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/Testing/TolerantReadTestHelpers.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cstring>

#include <memory>
#include <string>
#include <vector>

// A state as older versions stored it: the current fields, then the leaf
// table of versions 2 and below, under the stored version.
struct OldState
{
    animus::StateConstant state;
    int version = 2;
    std::vector<animus::detail::StoredLeafInfo> leaves;
};

template <>
struct SerializeTraits<OldState>
{
    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction>
    static void Transfer(OldState& data, TransferFunction& transfer)
    {
        SerializeTraits<animus::StateConstant>::Transfer(data.state, transfer);
        transfer.SetVersion(data.version);
        transfer.Transfer(data.leaves, "m_LeafInfoArray");
    }
};

// Stored shapes written out field by field, as older or other files lay
// them: a layer without its skeleton mask, a node of version 1 with its
// thresholds directly under it.
struct StoredPoseMask
{
    uint32_t words[3] = {};
};

template <>
struct SerializeTraits<StoredPoseMask>
{
    static const char* GetTypeString() { return "HumanPoseMask"; }
    template <class TransferFunction>
    static void Transfer(StoredPoseMask& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.words[0], "word0");
        transfer.Transfer(data.words[1], "word1");
        transfer.Transfer(data.words[2], "word2");
    }
};

struct StoredLayerWithoutMask
{
    uint32_t machine = 0;
    uint32_t motionSet = 0;
    StoredPoseMask bodyMask;
    uint32_t binding = 0;
    int32_t blendingMode = 0;
    float weight = 0.0f;
    bool ikPass = false;
    bool syncedTiming = false;
};

template <>
struct SerializeTraits<StoredLayerWithoutMask>
{
    static const char* GetTypeString() { return "LayerConstant"; }
    template <class TransferFunction>
    static void Transfer(StoredLayerWithoutMask& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.machine, "m_StateMachineIndex");
        transfer.Transfer(data.motionSet, "m_StateMachineMotionSetIndex");
        transfer.Transfer(data.bodyMask, "m_BodyMask");
        transfer.Transfer(data.binding, "m_Binding");
        transfer.Transfer(data.blendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(data.weight, "m_DefaultWeight");
        transfer.Transfer(data.ikPass, "m_IKPass");
        transfer.Transfer(data.syncedTiming, "m_SyncedLayerAffectsTiming", kAlignBytesFlag);
    }
};

struct StoredVersion1Node
{
    int version = 1;
    uint32_t blendType = 0;
    uint32_t eventID = 0;
    std::vector<uint32_t> children;
    std::vector<float> thresholds;
    uint32_t clipID = 0;
    float duration = 0.0f;
    bool mirror = false;
};

template <>
struct SerializeTraits<StoredVersion1Node>
{
    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction>
    static void Transfer(StoredVersion1Node& data, TransferFunction& transfer)
    {
        transfer.SetVersion(data.version);
        transfer.Transfer(data.blendType, "m_BlendType");
        transfer.Transfer(data.eventID, "m_BlendEventID");
        transfer.Transfer(data.children, "m_ChildIndices");
        transfer.Transfer(data.thresholds, "m_ChildThresholdArray");
        transfer.Transfer(data.clipID, "m_ClipID");
        transfer.Transfer(data.duration, "m_Duration");
        transfer.Transfer(data.mirror, "m_Mirror", kAlignBytesFlag);
    }
};

namespace
{
using namespace animus;

// The constant's entry as the controller asset holds it.
struct ConstantHolder
{
    std::unique_ptr<memory::ChainedAllocator> allocator = std::make_unique<memory::ChainedAllocator>(4096, kMemAnimation);
    ControllerConstant* constant = nullptr;
    uint32_t size = 0;
    const TypeRecord* GetType() const { return TypeOf<AnimatorController>(); }
    template <class T>
    void Transfer(T& transfer)
    {
        TransferControllerConstant(transfer, constant, size, *allocator);
    }
};

// One record of the constant as the root's only field "m_Record", made in
// the holder's allocator as the constant's records are.
template <class T>
struct RecordHolder
{
    std::unique_ptr<memory::ChainedAllocator> allocator = std::make_unique<memory::ChainedAllocator>(4096, kMemAnimation);
    T* record = detail::CreateZeroed<T>(allocator.get());
    const TypeRecord* GetType() const { return TypeOf<AnimatorController>(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetAllocator(allocator.get());
        transfer.Transfer(*record, "m_Record");
    }
};

// A stored shape as the root's only field "m_Record".
template <class T>
struct ShapeHolder
{
    T record;
    const TypeRecord* GetType() const { return TypeOf<AnimatorController>(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(record, "m_Record");
    }
};

// Reads bytes laid out as tree describes them into target through the
// tolerant reader (which finds each field by its place in the tree).
template <class Target>
void ReadTolerantly(const TypeTree& tree, const std::vector<uint8_t>& data, Target& target)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    reader.TransferRoot(target);
    reader.End();
}

template <class Root>
TypeTree TreeOf(Root& root)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(root);
    return tree;
}

class ControllerConstantTransferTest : public ::testing::Test
{
protected:
    void SetUp() override { StartEngineClassesForTests(); }
};

TEST_F(ControllerConstantTransferTest, AnEmptyConstantIsTwoCountsAndItsTwoTargets)
{
    ConstantHolder empty;
    empty.size = 0;
    // Size, two empty arrays, the parameter list's count, six value counts.
    const std::vector<uint8_t> expected =
        Bytes().U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).data;
    EXPECT_EQ(WriteStreamed(empty), expected);
    ASSERT_NE(empty.constant, nullptr);
    EXPECT_NE(empty.constant->m_DefaultValues.Get(), nullptr);

    ConstantHolder read;
    EXPECT_EQ(ReadStreamed(read, expected), expected.size());
    ASSERT_NE(read.constant, nullptr);
    EXPECT_EQ(read.constant->m_LayerArray.data.Get(), nullptr);
    EXPECT_EQ(read.constant->m_StateMachineArray.data.Get(), nullptr);
    EXPECT_NE(read.constant->m_Values.Get(), nullptr);
    EXPECT_NE(read.constant->m_DefaultValues.Get(), nullptr);
}

// One layer over a machine of two states, the first with a 1D tree of two
// leaves and a transition with a condition; a position and a bool default.
std::vector<uint8_t> FillController(ConstantHolder& h)
{
    std::vector<uint8_t> bytes;
    Bytes b;
    b.U32(0);              // m_ControllerSize
    b.U32(1);              // one layer
    b.U32(0).U32(0);       // machine 0, motion set 0
    b.U32(1).U32(2).U32(3); // body mask
    b.U32(1).U32(0xAB).F32(0.5f); // skeleton mask: one element
    b.U32(9).I32(1).F32(0.75f);   // m_Binding, additive, weight
    b.U8(1).U8(0).U8(0).U8(0);    // IK pass, synced timing, padding
    b.U32(1);              // one machine
    b.U32(2);              // two states
    // State 0: one transition to state 1 with one condition.
    b.U32(1).U32(1).U32(3).U32(77).F32(0.5f).F32(0.0f);
    b.U32(1).U32(0x1111).U32(2).U32(3).F32(0.25f).F32(0.1f).F32(0.9f).U8(1).U8(0).U8(0).U8(0);
    b.I32(2).U8(1).U8(0).U8(0).U8(0);
    b.U32(1).I32(0);       // index array
    b.U32(1).U32(3);       // one tree of three nodes
    // Root: 1D over parameter 77, children 1 and 2, thresholds 0 and 1.
    b.U32(0).U32(77).U32(0xFFFFFFFF).U32(2).U32(1).U32(2);
    b.U32(2).F32(0.0f).F32(1.0f);
    b.U32(0).U32(0).U32(0).U32(0).U32(0); // 2D data
    b.U32(0).U8(0).U8(0).U8(0).U8(0);     // direct data
    b.U32(0xFFFFFFFF).F32(0).F32(0).U8(0).U8(0).U8(0).U8(0);
    for (uint32_t leaf = 0; leaf < 2; ++leaf)
    {
        b.U32(0).U32(0xFFFFFFFF).U32(0xFFFFFFFF).U32(0);
        b.U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U8(0).U8(0).U8(0).U8(0);
        b.U32(leaf).F32(1.5f).F32(0.0f).U8(0).U8(0).U8(0).U8(0);
    }
    b.U32(0x5001).U32(0x5002).U32(0x5003).U32(0).U32(0).U32(0).U32(0).U32(0).F32(1.0f).F32(0.0f);
    b.U8(1).U8(1).U8(1).U8(0);
    // State 1: nothing, no tree for the motion set.
    b.U32(0).U32(1).I32(-1).U32(0);
    b.U32(0x6001).U32(0x6002).U32(0x6003).U32(0).U32(0).U32(0).U32(0).U32(0).F32(2.0f).F32(0.0f);
    b.U8(1).U8(1).U8(0).U8(0);
    b.U32(0).U32(0);       // no any-state transitions, no selectors
    b.U32(0).U32(1);       // default state, motion sets
    // Parameters: a float (77) and a bool; defaults with a position.
    b.U32(2).U32(77).U32(1).U32(0).U32(78).U32(4).U32(0);
    b.U32(1).F32(1).F32(2).F32(3);
    b.U32(0).U32(0).U32(1).F32(0.25f).U32(0).U32(1).U8(1).U8(0).U8(0).U8(0);
    bytes = b.data;
    EXPECT_EQ(ReadStreamed(h, bytes), bytes.size());
    return bytes;
}

TEST_F(ControllerConstantTransferTest, AControllerReadsByBothReadersAndWritesBackItsBytes)
{
    ConstantHolder streamed;
    const std::vector<uint8_t> laid = FillController(streamed);
    ASSERT_NE(streamed.constant, nullptr);
    const ControllerConstant& c = *streamed.constant;
    ASSERT_EQ(c.m_LayerArray.count, 1u);
    const LayerConstant& layer = *c.m_LayerArray[0].Get();
    EXPECT_EQ(layer.m_BodyMask.word2, 3u);
    EXPECT_EQ(layer.m_LayerBlendingMode, 1);
    ASSERT_NE(layer.m_SkeletonMask.Get(), nullptr);
    EXPECT_EQ(layer.m_SkeletonMask->m_Data[0].m_PathHash, 0xABu);
    const StateMachineConstant& machine = *c.m_StateMachineArray[0].Get();
    ASSERT_EQ(machine.m_StateConstantArray.count, 2u);
    const StateConstant& first = *machine.m_StateConstantArray[0].Get();
    EXPECT_EQ(first.m_TransitionConstantArray[0]->m_InterruptionSource, 2);
    EXPECT_EQ(first.m_TransitionConstantArray[0]->m_ConditionConstantArray[0]->m_EventID, 77u);
    const BlendTreeConstant& tree = *first.m_BlendTreeConstantArray[0].Get();
    ASSERT_EQ(tree.m_NodeArray.count, 3u);
    EXPECT_EQ(tree.m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray[1], 1.0f);
    EXPECT_EQ(tree.m_NodeArray[2]->m_ClipID, 1u);
    // A float3 takes four lanes, the fourth 0.
    const float3& position = c.m_DefaultValues->m_PositionValues[0];
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(position.unused, 0.0f);
    EXPECT_TRUE(c.m_DefaultValues->m_BoolValues[0]);
    core::string field;
    EXPECT_TRUE(ValidateControllerConstant(c, 2, field)) << field.c_str();

    const std::vector<uint8_t> written = WriteStreamed(streamed);
    EXPECT_EQ(written, laid);
    ConstantHolder again;
    EXPECT_EQ(ReadStreamed(again, written), written.size());
    EXPECT_EQ(WriteStreamed(again), written);

    ConstantHolder tolerant;
    ReadTolerantlyFromOwnTree(streamed, tolerant);
    ASSERT_NE(tolerant.constant, nullptr);
    EXPECT_EQ(WriteStreamed(tolerant), written);
    EXPECT_TRUE(ValidateControllerConstant(*tolerant.constant, 2, field)) << field.c_str();
}

namespace
{
// Gives every field named from below a node of type owner the name to.
void RenameFields(TypeTree& tree, TypeTreeIterator node, const char* owner, const char* from, const char* to)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        if (std::strcmp(node.Type(), owner) == 0 && std::strcmp(child.Name(), from) == 0)
            tree.SetName(child, to);
        RenameFields(tree, child, owner, from, to);
    }
}
} // namespace

// Data stored under the layers' old field names reads as under the new.
TEST_F(ControllerConstantTransferTest, TheLayersOldFieldNamesStillRead)
{
    ConstantHolder streamed;
    FillController(streamed);
    ASSERT_NE(streamed.constant, nullptr);
    const std::vector<uint8_t> written = WriteStreamed(streamed);
    TypeTree tree = TreeOf(streamed);
    RenameFields(tree, tree.Root(), "ControllerConstant", "m_LayerCount", "m_HumanLayerCount");
    RenameFields(tree, tree.Root(), "ControllerConstant", "m_LayerArray", "m_HumanLayerArray");
    ConstantHolder renamed;
    ReadTolerantly(tree, written, renamed);
    ASSERT_NE(renamed.constant, nullptr);
    ASSERT_EQ(renamed.constant->m_LayerArray.count, 1u);
    EXPECT_EQ(WriteStreamed(renamed), written);
}

// A count beyond the bytes left fails the read without building the array.
TEST_F(ControllerConstantTransferTest, ACountBeyondTheBytesLeftReadsNothing)
{
    for (uint32_t count : {0x7FFFFFFFu, 0x80000000u, 1000u})
    {
        SCOPED_TRACE(count);
        const std::vector<uint8_t> bytes = Bytes().U32(0x7FFFFFFF).U32(count).U32(0).data;
        ConstantHolder read;
        ReadStreamed(read, bytes);
        ASSERT_NE(read.constant, nullptr);
        EXPECT_LE(read.constant->m_LayerArray.count, 1u);
    }
}
struct OldStateHolder
{
    std::unique_ptr<memory::ChainedAllocator> allocator = std::make_unique<memory::ChainedAllocator>(4096, kMemAnimation);
    OldState old;
    const TypeRecord* GetType() const { return TypeOf<AnimatorController>(); }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetAllocator(allocator.get());
        transfer.Transfer(old, "m_State");
    }
};

// Version 1 had no cycle offset; up to version 2 the leaves' clips went
// through a leaf table, the last match deciding: {3, 7; 10} and {7; 20}
// make clip 7 into 20.
TEST_F(ControllerConstantTransferTest, OlderStatesDropTheirCycleOffsetAndRenumberTheirLeaves)
{
    struct Case
    {
        int version;
        float cycleOffset;
        uint32_t clip;
    };
    for (const Case& c : {Case{1, 0.0f, 20}, Case{2, 0.5f, 20}, Case{3, 0.5f, 7}})
    {
        SCOPED_TRACE(c.version);
        OldStateHolder stored;
        stored.old.version = c.version;
        stored.old.state.m_CycleOffset = 0.5f;
        StateConstant& state = stored.old.state;
        memory::ChainedAllocator& a = *stored.allocator;
        auto* trees = static_cast<OffsetPtr<BlendTreeConstant>*>(a.Allocate(sizeof(OffsetPtr<BlendTreeConstant>), 8));
        new (trees) OffsetPtr<BlendTreeConstant>();
        BlendTreeConstant* tree = detail::CreateZeroed<BlendTreeConstant>(&a);
        *trees = tree;
        state.m_BlendTreeConstantArray.count = 1;
        state.m_BlendTreeConstantArray.data = trees;
        auto* nodes = static_cast<OffsetPtr<BlendTreeNodeConstant>*>(a.Allocate(sizeof(OffsetPtr<BlendTreeNodeConstant>), 8));
        new (nodes) OffsetPtr<BlendTreeNodeConstant>();
        BlendTreeNodeConstant* leaf = detail::CreateZeroed<BlendTreeNodeConstant>(&a);
        leaf->m_ClipID = 7;
        *nodes = leaf;
        tree->m_NodeArray.count = 1;
        tree->m_NodeArray.data = nodes;
        // The old leaf count rode in the index array's count.
        auto* indices = static_cast<int32_t*>(a.Allocate(8, 4));
        indices[0] = indices[1] = 0;
        state.m_BlendTreeConstantIndexArray.count = 2;
        state.m_BlendTreeConstantIndexArray.data = indices;
        if (c.version < 3)
        {
            stored.old.leaves.resize(2);
            stored.old.leaves[0].ids = {3, 7};
            stored.old.leaves[0].indexOffset = 10;
            stored.old.leaves[1].ids = {7};
            stored.old.leaves[1].indexOffset = 20;
        }
        OldStateHolder read;
        ReadTolerantlyFromOwnTree(stored, read);
        const StateConstant& upgraded = read.old.state;
        EXPECT_EQ(upgraded.m_CycleOffset, c.cycleOffset);
        ASSERT_EQ(upgraded.m_BlendTreeConstantArray.count, 1u);
        ASSERT_EQ(upgraded.m_BlendTreeConstantArray[0]->m_NodeArray.count, 1u);
        EXPECT_EQ(upgraded.m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ClipID, c.clip);
    }
}

// Type trees describe a temporary constant: a controller's allocator is used
// exactly as much after the tree as before, with or without a constant.
TEST_F(ControllerConstantTransferTest, ATypeTreeTakesNothingFromTheAllocator)
{
    ConstantHolder fresh;
    const TypeTree freshTree = TreeOf(fresh);
    EXPECT_EQ(fresh.allocator->GetUsedSize(), 0u);
    EXPECT_EQ(fresh.constant, nullptr);

    ConstantHolder loaded;
    FillController(loaded);
    const size_t used = loaded.allocator->GetUsedSize();
    ASSERT_GT(used, 0u);
    const TypeTree loadedTree = TreeOf(loaded);
    EXPECT_EQ(loaded.allocator->GetUsedSize(), used);
    // The whole shape still, pointer targets and record arrays included.
    EXPECT_TRUE(TypeTreesEqual(freshTree, loadedTree));
    bool hasMask = false;
    for (size_t i = 0; i < freshTree.Nodes().size(); ++i)
    {
        const TypeTreeIterator node(&freshTree, i);
        hasMask |= std::string(node.Type()) == "SkeletonMaskElement";
    }
    EXPECT_TRUE(hasMask);
}

// A layer stored without its skeleton mask: the tolerant reader leaves the
// mask null; writing makes an empty one (a zero count after the body mask),
// and the streamed reader always makes one.
TEST_F(ControllerConstantTransferTest, ALayerWithoutItsMaskHasNoneUntilStreamed)
{
    ShapeHolder<StoredLayerWithoutMask> shape;
    // Machine 2, motion set 1, body mask, binding 9, additive, weight 0.5,
    // no IK pass, synced timing, padding.
    Bytes head;
    head.U32(2).U32(1).U32(0x10).U32(0x20).U32(0x40);
    const std::vector<uint8_t> stored = Bytes(head).U32(9).I32(1).F32(0.5f).U8(0).U8(1).U8(0).U8(0).data;
    // The same with an empty mask after the body mask.
    const std::vector<uint8_t> streamed = Bytes(head).U32(0).U32(9).I32(1).F32(0.5f).U8(0).U8(1).U8(0).U8(0).data;
    auto expectLayer = [](const LayerConstant& layer) {
        EXPECT_EQ(layer.m_StateMachineIndex, 2u);
        EXPECT_EQ(layer.m_StateMachineMotionSetIndex, 1u);
        EXPECT_EQ(layer.m_BodyMask.word0, 0x10u);
        EXPECT_EQ(layer.m_BodyMask.word1, 0x20u);
        EXPECT_EQ(layer.m_BodyMask.word2, 0x40u);
        EXPECT_EQ(layer.m_Binding, 9u);
        EXPECT_EQ(layer.m_LayerBlendingMode, 1);
        EXPECT_EQ(layer.m_DefaultWeight, 0.5f);
        EXPECT_FALSE(layer.m_IKPass);
        EXPECT_TRUE(layer.m_SyncedLayerAffectsTiming);
    };

    RecordHolder<LayerConstant> tolerant;
    ReadTolerantly(TreeOf(shape), stored, tolerant);
    expectLayer(*tolerant.record);
    EXPECT_EQ(tolerant.record->m_SkeletonMask.Get(), nullptr);
    EXPECT_EQ(WriteStreamed(tolerant), streamed);
    ASSERT_NE(tolerant.record->m_SkeletonMask.Get(), nullptr);
    EXPECT_EQ(tolerant.record->m_SkeletonMask->m_Data.count, 0u);

    RecordHolder<LayerConstant> read;
    EXPECT_EQ(ReadStreamed(read, streamed), streamed.size());
    expectLayer(*read.record);
    ASSERT_NE(read.record->m_SkeletonMask.Get(), nullptr);
    EXPECT_EQ(read.record->m_SkeletonMask->m_Data.count, 0u);
    EXPECT_EQ(read.record->m_SkeletonMask->m_Data.data.Get(), nullptr);
    EXPECT_EQ(WriteStreamed(read), streamed);
}

// A node of version 1 kept its thresholds directly under it: they move into
// its one-dimensional data, made for them (the stored node has none); a
// node of version 2 does not read an array of that name there. Written, the node takes the current form with its
// three data records.
TEST_F(ControllerConstantTransferTest, AVersion1NodesThresholdsMoveIntoItsOneDimensionalData)
{
    // Type 0 over parameter 77, children 1 and 2 at thresholds -1 and 1, no
    // clip, duration 0, not mirrored.
    const std::vector<uint8_t> stored =
        Bytes().U32(0).U32(77).U32(2).U32(1).U32(2).U32(2).F32(-1.0f).F32(1.0f).U32(0xFFFFFFFF).F32(0.0f).U32(0).data;
    for (int version : {1, 2})
    {
        SCOPED_TRACE(version);
        ShapeHolder<StoredVersion1Node> shape;
        shape.record.version = version;
        RecordHolder<BlendTreeNodeConstant> read;
        ReadTolerantly(TreeOf(shape), stored, read);
        const BlendTreeNodeConstant& node = *read.record;
        EXPECT_EQ(node.m_BlendEventID, 77u);
        EXPECT_EQ(node.m_BlendEventYID, 0xFFFFFFFFu);
        ASSERT_EQ(node.m_ChildIndices.count, 2u);
        EXPECT_EQ(node.m_ChildIndices[1], 2u);
        EXPECT_EQ(node.m_Blend2dData.Get(), nullptr);
        EXPECT_EQ(node.m_BlendDirectData.Get(), nullptr);
        if (version == 2)
        {
            EXPECT_EQ(node.m_Blend1dData.Get(), nullptr);
            continue;
        }
        ASSERT_NE(node.m_Blend1dData.Get(), nullptr);
        ASSERT_EQ(node.m_Blend1dData->m_ChildThresholdArray.count, 2u);
        EXPECT_EQ(node.m_Blend1dData->m_ChildThresholdArray[0], -1.0f);
        EXPECT_EQ(node.m_Blend1dData->m_ChildThresholdArray[1], 1.0f);

        Bytes current;
        current.U32(0).U32(77).U32(0xFFFFFFFF).U32(2).U32(1).U32(2);
        current.U32(2).F32(-1.0f).F32(1.0f);          // 1D data
        current.U32(0).U32(0).U32(0).U32(0).U32(0);   // 2D data
        current.U32(0).U8(0).U8(0).U8(0).U8(0);       // direct data
        current.U32(0xFFFFFFFF).F32(0.0f).F32(0.0f).U32(0);
        EXPECT_EQ(WriteStreamed(read), current.data);
    }
}

// One bool and nothing else: five zero counts, the count 1, the bool and
// three bytes of padding, 28 bytes, by both readers and back.
TEST_F(ControllerConstantTransferTest, AValueArrayOfOneBoolIs28Bytes)
{
    const std::vector<uint8_t> bytes =
        Bytes().U32(0).U32(0).U32(0).U32(0).U32(0).U32(1).U8(1).U8(0).U8(0).U8(0).data;
    ASSERT_EQ(bytes.size(), 28u);
    auto expectOneBool = [](const ValueArray& values) {
        EXPECT_EQ(values.m_PositionValues.count, 0u);
        EXPECT_EQ(values.m_PositionValues.data.Get(), nullptr);
        EXPECT_EQ(values.m_QuaternionValues.count, 0u);
        EXPECT_EQ(values.m_ScaleValues.count, 0u);
        EXPECT_EQ(values.m_FloatValues.count, 0u);
        EXPECT_EQ(values.m_IntValues.count, 0u);
        EXPECT_EQ(values.m_IntValues.data.Get(), nullptr);
        ASSERT_EQ(values.m_BoolValues.count, 1u);
        EXPECT_TRUE(values.m_BoolValues[0]);
    };

    RecordHolder<ValueArray> streamed;
    EXPECT_EQ(ReadStreamed(streamed, bytes), bytes.size());
    expectOneBool(*streamed.record);
    EXPECT_EQ(WriteStreamed(streamed), bytes);

    RecordHolder<ValueArray> current;
    RecordHolder<ValueArray> tolerant;
    ReadTolerantly(TreeOf(current), bytes, tolerant);
    expectOneBool(*tolerant.record);
    EXPECT_EQ(WriteStreamed(tolerant), bytes);
}
} // namespace
