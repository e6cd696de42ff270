// The avatar asset's record: its constant laid out by hand from the record
// tables and read by both readers and written back, reading into an existing
// constant, the check of a constant's indices, the human index array rebuilt
// by the consistency check, and the notices to its users.
#include "Runtime/Animation/Avatar.h"

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AnimationTestBytes.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimusAnimation.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Animation/Animus/AvatarConstantTransfer.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/Testing/ObjectTransferTestHelpers.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// One skeleton node as the cases write it. The record keeps parent and axes in the node array and
// the ID in a second array beside it, which is why SkeletonBytes walks the list twice.
struct NodeBytes
{
    int32_t parent;
    int32_t axes;
    uint32_t id;
};

// A skeleton's stored form: nodes, then their IDs (idCount of them, the
// node count when -1), no axes.
Bytes SkeletonBytes(const std::vector<NodeBytes>& nodes, int idCount = -1)
{
    Bytes b;
    b.U32(uint32_t(nodes.size()));
    for (const NodeBytes& node : nodes)
        b.I32(node.parent).I32(node.axes);
    // The ID count is written separately from the node count, so a case can make the two disagree.
    // IDs past the last node are written as 0.
    const uint32_t ids = idCount < 0 ? uint32_t(nodes.size()) : uint32_t(idCount);
    b.U32(ids);
    for (uint32_t i = 0; i < ids; ++i)
        b.U32(i < nodes.size() ? nodes[i].id : 0);
    // The closing zero is the count of the axes array. With no axes stored, -1 is the one axes
    // index a node may hold.
    return b.U32(0);
}

// Ten floats: translation x, y, z, then rotation x, y, z, w, then scale x, y, z. The identity has
// its ones in w and in the scale.
Bytes IdentityTransformBytes()
{
    return Bytes().Floats({0, 0, 0, 0, 0, 0, 1, 1, 1, 1});
}

// Transform i is moved by i along x, so that a reader mixing up entries or losing its place shows
// in the values.
Bytes PoseBytes(uint32_t count)
{
    Bytes b;
    b.U32(count);
    for (uint32_t i = 0; i < count; ++i)
        b.Floats({float(i), 0, 0, 0, 0, 0, 1, 1, 1, 1});
    return b;
}

// The stored form of an array: its count, then its entries. No values give a lone zero count.
Bytes Ints(std::initializer_list<int32_t> values)
{
    Bytes b;
    b.U32(uint32_t(values.size()));
    for (int32_t value : values)
        b.I32(value);
    return b;
}

// A fixed array is stored with its count too, so a reader cannot take its length for granted.
Bytes Fixed(uint32_t count, int32_t value)
{
    Bytes b;
    b.U32(count);
    for (uint32_t i = 0; i < count; ++i)
        b.I32(value);
    return b;
}

// The parts of an avatar record that the cases change.
struct AvatarBytes
{
    // A generic rig: a root with ID 11, a child with ID 22 and no human nodes. The defaults of
    // this struct make a record that passes the check, so a case that changes one field is refused
    // for that field alone.
    std::vector<NodeBytes> nodes{{-1, -1, 11}, {0, -1, 22}};
    int idCount = -1;
    uint32_t poseCount = 2;
    std::vector<NodeBytes> humanNodes;
    int32_t hipsIndex = -1;
    Bytes humanIndices = Ints({});
    Bytes reverseIndices = Ints({});
    int32_t rootMotionBone = -1;
    // Stored entries of the left hand's bone indices (15 fit).
    uint32_t leftHandBones = 15;

    // Writes the fields in stored order. Nothing in the bytes names them, so a missing or extra
    // value shifts everything after it, and a change to the record has to be repeated here at the
    // same place.
    std::vector<uint8_t> Record() const
    {
        Bytes human;
        human.Append(IdentityTransformBytes()).Append(SkeletonBytes(humanNodes)).Append(PoseBytes(uint32_t(humanNodes.size())));
        Bytes leftHand;
        leftHand.U32(leftHandBones);
        // Entry i names human node i while there is one and is -1 beyond. With two human nodes the
        // hand reads 0, 1, -1, -1 and so on, and its indices stay in range for whatever length is
        // asked.
        for (uint32_t i = 0; i < leftHandBones; ++i)
            leftHand.I32(i < humanNodes.size() ? int32_t(i) : -1);
        human.Append(leftHand).Append(Fixed(15, -1)).U32(0).U32(0);
        // Bone 0 is the one a case can set; the other 24 stay at -1, which means no node.
        human.U32(25).I32(hipsIndex);
        for (int i = 1; i < 25; ++i)
            human.I32(-1);
        human.U32(25);
        for (int i = 0; i < 25; ++i)
            human.F32(0.04f);
        human.Append(Fixed(25, -1));
        // The four one-byte values fill one 4-byte word, so the array that follows starts aligned
        // without padding.
        human.Floats({1, 0.5f, 0.5f, 0.5f, 0.5f, 0.05f, 0.05f, 0}).U8(0).U8(0).U8(0).U8(0);

        Bytes b;
        // The name A turns up again in the error messages the cases expect. It is padded to four
        // bytes because the size after it is a 4-byte value.
        b.Str("A").Align().U32(4096);
        // Both poses take the same count, so a case with a wrong poseCount spoils the two
        // together.
        b.Append(SkeletonBytes(nodes, idCount)).Append(PoseBytes(poseCount)).Append(PoseBytes(poseCount));
        b.Append(Ints({11, 22}));
        b.Append(human);
        b.Append(humanIndices).Append(reverseIndices);
        b.I32(rootMotionBone).Append(IdentityTransformBytes());
        b.Append(SkeletonBytes({})).Append(PoseBytes(0)).Append(Ints({}));
        // The name map closes the record with one pair, 7 and Hips. Reading it correctly shows
        // that the fields before it used up exactly their own bytes.
        b.U32(1).U32(7).Str("Hips").Align();
        return b.data;
    }
};

// Starts the engine classes for each case and owns the objects made with New, destroying them when
// the case ends. An object that a case destroys itself must not come from New, or it would be
// destroyed twice.
class AvatarTest : public ::testing::Test
{
protected:
    void SetUp() override { StartEngineClassesForTests(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }
    template <class T>
    T* New()
    {
        T* object = static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject,
                                                    kCreateObjectDefault));
        // New objects go to the front, so TearDown destroys the last one made first.
        m_Objects.insert(m_Objects.begin(), object);
        return object;
    }

    std::vector<Object*> m_Objects;
};

// The streamed reader gets the bytes alone, the tolerant reader also a type tree that describes
// them. Both have to arrive at the same constant, and writing it back compares the whole record,
// including the fields that have no check of their own here.
TEST_F(AvatarTest, AGenericAvatarReadsByBothReadersAndWritesBackItsBytes)
{
    const std::vector<uint8_t> record = AvatarBytes().Record();
    Avatar* streamed = New<Avatar>();
    ReadObjectStreamed(*streamed, record);
    const animus::AvatarConstant* constant = streamed->GetAsset();
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(streamed->GetAvatarSize(), 4096u);
    const animus::Skeleton* skeleton = constant->m_AvatarSkeleton.Get();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->m_NodeCount, 2u);
    EXPECT_EQ(skeleton->m_Node.Get()[1].m_ParentId, 0);
    EXPECT_EQ(skeleton->m_ID.Get()[1], 22u);
    ASSERT_EQ(constant->m_DefaultPose.Get()->m_X.count, 2u);
    EXPECT_EQ(constant->m_DefaultPose.Get()->m_X[1].t.x, 1.0f);
    // The scale is stored as three floats, so the fourth component has to be cleared by the reader
    // and not left as it was in memory.
    EXPECT_EQ(constant->m_DefaultPose.Get()->m_X[1].s.unused, 0.0f);
    // The stored data always carries a human; a generic rig's has no nodes.
    ASSERT_NE(constant->m_Human.Get(), nullptr);
    EXPECT_FALSE(streamed->IsHuman());
    EXPECT_EQ(constant->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(std::string(streamed->GetTOS()[7].c_str()), "Hips");
    EXPECT_EQ(WriteObjectStreamed(*streamed), record);

    Avatar* tolerant = New<Avatar>();
    // The tree comes from a fresh avatar and so describes the current layout. This read therefore
    // needs no conversion.
    ReadObjectTolerantly(*tolerant, ObjectTypeTree(*New<Avatar>()), record);
    ASSERT_NE(tolerant->GetAsset(), nullptr);
    EXPECT_EQ(tolerant->GetAsset()->m_AvatarSkeleton.Get()->m_NodeCount, 2u);
    EXPECT_EQ(WriteObjectStreamed(*tolerant), record);

    // Read again, the constant is read into, not made anew.
    ReadObjectStreamed(*streamed, record);
    EXPECT_EQ(streamed->GetAsset(), constant);
}

// Looks bones up by ID while the animator has no transform hierarchy, first without an avatar,
// then with one, then with an ID the avatar does not know.
TEST_F(AvatarTest, BoneLookupsOfAnOptimisedAnimatorGoToItsAvatarSkeletonAndStopAtTheFirstMissingBone)
{
    Avatar* avatar = New<Avatar>();
    ReadObjectStreamed(*avatar, AvatarBytes().Record());
    Animator* animator = New<Animator>();
    // The animator is put into optimised mode by reading this one field through its own Transfer.
    // The length passed to the reader leaves out the terminating zero.
    const char json[] = "{\"m_HasTransformHierarchy\": false}";
    JSONObjectReader reader(json, sizeof(json) - 1, 0, false);
    animator->Transfer(reader);
    ASSERT_FALSE(animator->GetHasTransformHierarchy());
    AnimusAnimation animation;
    LogCapture log;

    // No avatar: false without a message.
    const uint32_t found[] = {22, 11};
    // 7 is no possible result with two nodes, so an entry still holding it was not written.
    int16_t indices[] = {7, 7, 7};
    EXPECT_FALSE(animation.GetSkeletonBoneIndices(*animator, found, 2, indices));
    animator->SetAvatarReference(PPtr<Avatar>(avatar));
    // Asking for no bones succeeds once there is an avatar; without one the answer was false.
    EXPECT_TRUE(animation.GetSkeletonBoneIndices(*animator, found, 0, indices));
    EXPECT_TRUE(animation.GetSkeletonBoneIndices(*animator, found, 2, indices));
    // The results follow the order of the request, not of the skeleton: ID 22 is node 1 and ID 11
    // is node 0.
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(indices[1], 0);
    EXPECT_EQ(log.Count(), 0u);

    // 22 is found and gives 1, 99 is missing and gives -1, and the search ends there, so the third
    // entry keeps its 7. A caller must not read past the first -1 after a false answer.
    const uint32_t missing[] = {22, 99, 5};
    int16_t out[] = {7, 7, 7};
    EXPECT_FALSE(animation.GetSkeletonBoneIndices(*animator, missing, 3, out));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(out[2], 7);
    ASSERT_EQ(log.Count(LogType_Error, "The input bones do not match the skeleton of the Avatar(A).\nPlease check if the "
                                       "Avatar is generated in optimized mode, or if the Avatar is valid for the "
                                       "attached SkinnedMeshRenderer."),
              1u);
    // The error is logged against the avatar, not the animator.
    EXPECT_EQ(log.Entries()[0].instanceID, avatar->GetInstanceID());
    int32_t node = -1;
    EXPECT_TRUE(animation.FindSkeletonNode(*animator, 22, node));
    EXPECT_EQ(node, 1);
}

// Stores 17 hand bones where 15 fit. The two extra entries must be read and thrown away: leaving
// them in the stream would put the following fields 8 bytes off, and storing them would write past
// the array.
TEST_F(AvatarTest, AFixedArrayStoredPastItsCapacityKeepsItsCapacityAndTheFieldsAfterIt)
{
    AvatarBytes bytes;
    // Two human nodes are needed so that bone index 1, used for both the hips and the hand, is in
    // range; otherwise the constant would be dropped.
    bytes.humanNodes = {{-1, -1, 11}, {0, -1, 22}};
    bytes.hipsIndex = 1;
    bytes.leftHandBones = 17;
    for (const bool tolerant : {false, true})
    {
        SCOPED_TRACE(tolerant ? "tolerant" : "streamed");
        Avatar* avatar = New<Avatar>();
        if (tolerant)
            ReadObjectTolerantly(*avatar, ObjectTypeTree(*New<Avatar>()), bytes.Record());
        else
            ReadObjectStreamed(*avatar, bytes.Record());
        ASSERT_NE(avatar->GetAsset(), nullptr);
        const animus::Human* human = avatar->GetAsset()->m_Human.Get();
        EXPECT_EQ(human->m_LeftHand.Get()->m_HandBoneIndex[1], 1);
        // Entry 14 is the last that fits.
        EXPECT_EQ(human->m_LeftHand.Get()->m_HandBoneIndex[14], -1);
        // These fields are stored after the long array, so their values show that the reader did
        // not lose its place.
        EXPECT_EQ(human->m_HumanBoneIndex[0], 1);
        EXPECT_EQ(human->m_HumanBoneMass[3], 0.04f);
        EXPECT_EQ(std::string(avatar->GetTOS()[7].c_str()), "Hips");
    }
}

// The array maps each human node to the avatar node with the same ID. It is rebuilt by
// CheckConsistency and not by the read, and only when its count is not the number of human nodes.
TEST_F(AvatarTest, AHumanAvatarRebuildsItsHumanIndexArrayWhenItsCountDiffers)
{
    AvatarBytes bytes;
    // Human nodes name avatar nodes 22 and 11, and an ID the avatar lacks.
    bytes.humanNodes = {{-1, -1, 22}, {0, -1, 11}, {1, -1, 99}};
    bytes.hipsIndex = 0;
    Avatar* avatar = New<Avatar>();
    ReadObjectStreamed(*avatar, bytes.Record());
    ASSERT_NE(avatar->GetAsset(), nullptr);
    EXPECT_TRUE(avatar->IsHuman());
    EXPECT_EQ(avatar->GetAsset()->m_HumanSkeletonIndexArray.count, 0u);
    // The stored count 0 differs from the 3 human nodes, so the IDs are looked up among the
    // avatar's 11 and 22: 22 is node 1, 11 is node 0, and 99 is not there and becomes -1.
    avatar->CheckConsistency();
    const animus::BlobArray<int32_t>& indices = avatar->GetAsset()->m_HumanSkeletonIndexArray;
    ASSERT_EQ(indices.count, 3u);
    EXPECT_EQ(std::vector<int32_t>(indices.begin(), indices.end()), (std::vector<int32_t>{1, 0, -1}));

    // A generic avatar's check does nothing.
    Avatar* generic = New<Avatar>();
    ReadObjectStreamed(*generic, AvatarBytes().Record());
    generic->CheckConsistency();
    EXPECT_EQ(generic->GetAsset()->m_HumanSkeletonIndexArray.count, 0u);
}

// Each case breaks one rule that code using the constant relies on to index its arrays without
// checking. One broken index costs the whole constant, while the avatar object itself remains with
// a null asset.
TEST_F(AvatarTest, AConstantWhoseIndicesDoNotHoldIsDroppedWithItsField)
{
    struct Case
    {
        const char* name;
        AvatarBytes bytes;
        const char* field;
    };
    std::vector<Case> cases(8);
    cases[0] = {"parent", {}, "m_AvatarSkeleton[1]: parent 1 is neither -1 nor below the node's own index"};
    // A parent has to come before its child, so node 1 may name node 0 or -1 but not itself. This
    // lets a skeleton be walked once from front to back with parents done first.
    cases[0].bytes.nodes[1].parent = 1;
    cases[1] = {"axes", {}, "m_AvatarSkeleton[0]: 0 is neither -1 nor below the axes count 0"};
    // With no axes stored, even index 0 is out of range.
    cases[1].bytes.nodes[0].axes = 0;
    cases[2] = {"ids", {}, "m_AvatarSkeleton: its m_Node and m_ID counts differ"};
    cases[2].bytes.idCount = 1;
    cases[3] = {"no ids", {}, "m_AvatarSkeleton: its m_Node and m_ID counts differ"};
    // A skeleton without any IDs is refused like one with too few; the ID array is not optional.
    cases[3].bytes.idCount = 0;
    cases[4] = {"pose", {}, "m_AvatarSkeletonPose: 1 transforms for 2 skeleton nodes"};
    // The other pose is one transform short too, but the error names this one.
    cases[4].bytes.poseCount = 1;
    cases[5] = {"bone", {}, "m_Human.m_HumanBoneIndex[0]: 0 is neither -1 nor below the human skeleton node count 0"};
    // The human has no nodes here, so bone 0 cannot name node 0.
    cases[5].bytes.hipsIndex = 0;
    cases[6] = {"root", {}, "m_RootMotionBoneIndex: 2 is neither -1 nor below the avatar skeleton node count 2"};
    // Two nodes have the indices 0 and 1, so 2 is the first value past the end.
    cases[6].bytes.rootMotionBone = 2;
    cases[7] = {"reverse", {}, "m_HumanSkeletonReverseIndexArray: 1 entries for 2 avatar skeleton nodes"};
    // The reverse array may be empty, as in the default record, or have one entry for each avatar
    // node. One entry for two nodes is neither.
    cases[7].bytes.reverseIndices = Ints({-1});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Avatar* avatar = New<Avatar>();
        ReadObjectStreamed(*avatar, c.bytes.Record());
        EXPECT_EQ(avatar->GetAsset(), nullptr);
        EXPECT_EQ(log.Count(LogType_Error, std::string("Avatar A: its avatar constant is corrupt and was dropped (") +
                                               c.field + ")"),
                  1u);
    }
    AvatarBytes indices;
    indices.humanNodes = {{-1, -1, 11}};
    // One entry for one human node, so the count is right and the value alone is wrong: 2 names an
    // avatar node past the last one, 1.
    indices.humanIndices = Ints({2});
    LogCapture log;
    Avatar* avatar = New<Avatar>();
    ReadObjectStreamed(*avatar, indices.Record());
    EXPECT_EQ(avatar->GetAsset(), nullptr);
    EXPECT_TRUE(log.Contains(LogType_Error, "m_HumanSkeletonIndexArray[0]: 2 is neither -1"));
}

// An older avatar as stored: its skeleton under the former name
// "m_Skeleton", no human and no poses.
struct OlderConstant
{
    animus::Node nodes[2];
    uint32_t ids[2] = {11, 22};
    animus::Skeleton skeleton;
    int32_t rootMotionBone = 1;

    // Puts the skeleton one level deeper in the stored data, under a field named data. This is the
    // nesting that the type tree shows for an OffsetPtr.
    struct SkeletonField
    {
        animus::Skeleton& skeleton;
        static const char* GetTypeString() { return "OffsetPtr"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(skeleton, "data");
        }
    };
    static const char* GetTypeString() { return "AvatarConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        SkeletonField field{skeleton};
        transfer.Transfer(field, "m_Skeleton");
        // These two fields are all that the stored constant has. The tree made from it does not
        // mention a human or a pose, so the reader finds nothing to fill them with.
        transfer.Transfer(rootMotionBone, "m_RootMotionBoneIndex");
    }
};

struct OlderAvatar
{
    core::string name = "A";
    uint32_t size = 0;
    OlderConstant constant;

    // Points the skeleton at arrays inside this same object, so the object has to stay where it
    // is: a copy could still refer to the arrays of the first one.
    OlderAvatar()
    {
        constant.nodes[1].m_ParentId = 0;
        constant.skeleton.m_NodeCount = 2;
        constant.skeleton.m_Node = constant.nodes;
        constant.skeleton.m_ID = constant.ids;
    }
    // Static and shared by the instances. The test gives it its class name before it generates the
    // tree.
    static TypeRecord s_Record;
    const TypeRecord* GetType() const { return &s_Record; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(size, "m_AvatarSize");
        transfer.Transfer(constant, "m_Avatar");
    }
};
TypeRecord OlderAvatar::s_Record;

TEST_F(AvatarTest, AnOlderAvatarReadsItsFormerSkeletonNameAndKeepsItsMissingHumanNull)
{
    OlderAvatar::s_Record.className = "Avatar";
    OlderAvatar stored;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // The tree and the bytes come from the same Transfer methods, so they agree with each other
    // although neither matches the current layout.
    generator.TransferRoot(stored);
    const std::vector<uint8_t> data = WriteStreamed(stored);

    Avatar* avatar = New<Avatar>();
    ReadObjectTolerantly(*avatar, tree, data);
    const animus::AvatarConstant* constant = avatar->GetAsset();
    ASSERT_NE(constant, nullptr);
    ASSERT_NE(constant->m_AvatarSkeleton.Get(), nullptr);
    EXPECT_EQ(constant->m_AvatarSkeleton.Get()->m_NodeCount, 2u);
    EXPECT_EQ(constant->m_AvatarSkeleton.Get()->m_ID.Get()[1], 22u);
    EXPECT_EQ(constant->m_RootMotionBoneIndex, 1);
    // An absent field leaves the human null, whereas a current generic record has a human without
    // nodes. IsHuman and CheckConsistency have to cope with both.
    EXPECT_EQ(constant->m_Human.Get(), nullptr);
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray.count, 0u);
    EXPECT_FALSE(avatar->IsHuman());
    avatar->CheckConsistency();
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray.count, 0u);
}

// A plain counter at file level, because the callback is a bare function with no object to count
// in. The test sets it back to 0 before it counts.
int s_AvatarNotices = 0;
void CountAvatarNotice(Object*, int, MessageData*)
{
    ++s_AvatarNotices;
}

// Two controllers stand in for animators here.
TEST_F(AvatarTest, AwakeAndDestructionTellEachUserOnce)
{
    // The callback is registered for the controller type, so it runs for notices that reach
    // AnimatorController objects.
    GetMessageHandler().SetMessageCallback(TypeOf<AnimatorController>(), kOnDidModifyAvatar, &CountAvatarNotice,
                                           nullptr);
    GetMessageHandler().ResolveCallbacks();
    // Made without New because the test destroys this avatar itself and TearDown must not do so
    // again.
    Avatar* avatar = static_cast<Avatar*>(
        Object::Produce(TypeOf<Avatar>(), TypeOf<Avatar>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    AnimatorController* first = New<AnimatorController>();
    AnimatorController* second = New<AnimatorController>();
    ObjectUserList::LinkLists(first->GetUserList(), avatar->GetUserList());
    ObjectUserList::LinkLists(second->GetUserList(), avatar->GetUserList());
    // Reset after the links are made, so that only the notices of the two steps below are counted.
    s_AvatarNotices = 0;
    avatar->AwakeAfterLoad(0);
    // Two users, one notice each.
    EXPECT_EQ(s_AvatarNotices, 2);
    DestroySingleObject(avatar);
    // Destruction tells the same two users once more, 2 + 2 = 4, and also takes the avatar out of
    // their user lists.
    EXPECT_EQ(s_AvatarNotices, 4);
    EXPECT_EQ(first->GetUserList().Count(), 0);
    // The message handler is shared by the whole program. Without this, the callback would stay
    // registered for the cases that run afterwards.
    GetMessageHandler().SetMessageCallback(TypeOf<AnimatorController>(), kOnDidModifyAvatar, nullptr, nullptr);
    GetMessageHandler().ResolveCallbacks();
}

// Gives one line per node: level, type, name. The tree is a flat list in depth-first order, so the
// level in front is what shows the nesting.
std::vector<std::string> AvatarTreeLines(const TypeTree& tree)
{
    std::vector<std::string> lines;
    for (const TypeTreeNode& node : tree.Nodes())
        lines.push_back(std::to_string(node.m_Level) + " " + tree.GetString(node.m_TypeStrOffset) + " " +
                        tree.GetString(node.m_NameStrOffset));
    return lines;
}

// Checks the start of the tree line by line and in order, then some later lines by their presence
// alone. Moving a later field inside the record would thus not show here, apart from the last one.
TEST_F(AvatarTest, TheTypeTreeFollowsTheRecordTables)
{
    const std::vector<std::string> lines = AvatarTreeLines(ObjectTypeTree(*New<Avatar>()));
    const std::vector<std::string> head = {
        "0 Avatar Base",
        "1 string m_Name",
        "2 Array Array",
        "3 int size",
        "3 char data",
        "1 unsigned int m_AvatarSize",
        "1 AvatarConstant m_Avatar",
        "2 OffsetPtr m_AvatarSkeleton",
        "3 Skeleton data",
        "4 vector m_Node",
        "5 Array Array",
        "6 int size",
        "6 Node data",
        "7 int m_ParentId",
        "7 int m_AxesId",
        "4 vector m_ID",
        "5 Array Array",
        "6 int size",
        "6 unsigned int data",
        "4 vector m_AxesArray",
        "5 Array Array",
        "6 int size",
        "6 Axes data",
        "7 float4 m_PreQ",
    };
    // Must stop the test when it fails, because the next line would step past the end of a shorter
    // list.
    ASSERT_GE(lines.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
    for (const char* line : {"7 Limit m_Limit", "8 float3 m_Min", "2 OffsetPtr m_Human", "3 Human data",
                             "4 xform m_RootX", "4 OffsetPtr m_LeftHand", "5 Hand data", "6 staticvector m_HandBoneIndex",
                             "4 vector m_ColliderArray", "6 Collider data", "4 staticvector m_HumanBoneMass",
                             "4 bool m_HasTDoF", "2 int m_RootMotionBoneIndex", "2 xform m_RootMotionBoneX",
                             "2 vector m_RootMotionSkeletonIndexArray", "1 map m_TOS"})
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), line) != lines.end()) << line;
    // Searches from the back for a level-1 line, since the nodes inside the map come after the map
    // itself and the very last line is not a top-level field. The blank in the prefix keeps level
    // 10 and above from matching.
    const auto lastField = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
        return line.compare(0, 2, "1 ") == 0;
    });
    EXPECT_EQ(*lastField, "1 map m_TOS");
}

// An avatar stored at an older version: its constant (version constantVersion)
// with an avatar skeleton of nodeCount nodes (a chain, IDs 100 + i) and its
// pose, the root-motion bone, and unless without a human, a human (version
// humanVersion) of humanNodes nodes with boneCount stored bone indices
// (bone b holds node b) and its human index array.
struct VersionedAvatar
{
    int constantVersion = 1;
    int humanVersion = 2;
    bool withHuman = true;
    uint32_t nodeCount = 4;
    int32_t rootMotionBone = -1;
    uint32_t humanNodes = 0;
    // Deliberately free of the current 25: the human upgrade depends on how many entries were
    // stored.
    uint32_t boneCount = 25;

    std::vector<animus::Node> nodes;
    std::vector<uint32_t> ids;
    std::vector<animus::xform> pose;
    animus::Skeleton skeleton;
    animus::SkeletonPose skeletonPose;
    std::vector<animus::Node> humanNodeArray;
    std::vector<uint32_t> humanIds;
    animus::Skeleton humanSkeleton;

    // Wraps any stored value in the OffsetPtr level with its data field. It holds a reference, so
    // the target has to outlive the transfer.
    template <class T>
    struct Pointer
    {
        T& target;
        static const char* GetTypeString() { return "OffsetPtr"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(target, "data");
        }
    };
    struct StoredHuman
    {
        VersionedAvatar& avatar;
        static const char* GetTypeString() { return "Human"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The human and the constant each state a version of their own, so a case can make one
            // of them old and leave the other current.
            transfer.SetVersion(avatar.humanVersion);
            Pointer<animus::Skeleton> skeletonField{avatar.humanSkeleton};
            transfer.Transfer(skeletonField, "m_Skeleton");
            // A list of free length takes the place of the fixed array, so that 24 bones or none
            // can be stored.
            animus::detail::StoredStaticVector<int32_t> bones;
            for (uint32_t b = 0; b < avatar.boneCount; ++b)
                bones.push_back(int32_t(b));
            transfer.Transfer(bones, "m_HumanBoneIndex");
        }
    };
    struct StoredConstant
    {
        VersionedAvatar& avatar;
        static const char* GetTypeString() { return "AvatarConstant"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(avatar.constantVersion);
            Pointer<animus::Skeleton> skeletonField{avatar.skeleton};
            transfer.Transfer(skeletonField, "m_AvatarSkeleton");
            Pointer<animus::SkeletonPose> poseField{avatar.skeletonPose};
            transfer.Transfer(poseField, "m_AvatarSkeletonPose");
            // Without a human both fields are left out of the tree altogether, which is not the
            // same as storing them empty.
            if (avatar.withHuman)
            {
                StoredHuman human{avatar};
                Pointer<StoredHuman> humanField{human};
                transfer.Transfer(humanField, "m_Human");
                // Human node i names avatar node nodeCount - 1 - i.
                std::vector<int32_t> indices;
                // With 4 avatar nodes and 3 human nodes the entries are 3, 2, 1. The human must
                // not have more nodes than the avatar, or the indices would fall below 0.
                for (uint32_t i = 0; i < avatar.humanNodes; ++i)
                    indices.push_back(int32_t(avatar.nodeCount - 1 - i));
                transfer.Transfer(indices, "m_HumanSkeletonIndexArray");
            }
            transfer.Transfer(avatar.rootMotionBone, "m_RootMotionBoneIndex");
        }
    };

    static TypeRecord s_Record;
    const TypeRecord* GetType() const { return &s_Record; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        core::string name = "V";
        uint32_t size = 0;
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(size, "m_AvatarSize");
        StoredConstant constant{*this};
        transfer.Transfer(constant, "m_Avatar");
    }

    // Fills the arrays from the settings and points the skeletons and the pose at them. It has to
    // run after the settings are final and on the object that is then stored, because the pointers
    // lead into this object's own vectors.
    void Build()
    {
        nodes.assign(nodeCount, animus::Node());
        ids.clear();
        pose.assign(nodeCount, animus::xform());
        for (uint32_t i = 0; i < nodeCount; ++i)
        {
            // Node 0 gets -1 and so is the root; each later node hangs from the one before it.
            nodes[i].m_ParentId = int32_t(i) - 1;
            ids.push_back(100 + i);
            pose[i].t.x = float(i);
        }
        skeleton.m_NodeCount = nodeCount;
        skeleton.m_Node = nodes.data();
        skeleton.m_ID = ids.data();
        skeletonPose.m_X.count = nodeCount;
        skeletonPose.m_X.data = pose.data();
        humanNodeArray.assign(humanNodes, animus::Node());
        humanIds.assign(humanNodes, 0);
        for (uint32_t i = 0; i < humanNodes; ++i)
        {
            humanNodeArray[i].m_ParentId = int32_t(i) - 1;
            // The same reversed mapping as the stored index array, told by ID. With 4 avatar and 3
            // human nodes the IDs are 103, 102 and 101, those of avatar nodes 3, 2 and 1.
            humanIds[i] = 100 + nodeCount - 1 - i;
        }
        humanSkeleton.m_NodeCount = humanNodes;
        humanSkeleton.m_Node = humanNodes != 0 ? humanNodeArray.data() : nullptr;
        humanSkeleton.m_ID = humanNodes != 0 ? humanIds.data() : nullptr;
    }
};
TypeRecord VersionedAvatar::s_Record;

// Each case stores one combination of versions and counts, reads it through a tree of its own and
// checks what the upgrade added or left alone. The human's version and its bone count decide about
// the bone indices, the constant's version about the skeleton copy and the reverse array.
TEST_F(AvatarTest, OlderAvatarsAreUpgradedAsTheirVersionsAsk)
{
    VersionedAvatar::s_Record.className = "Avatar";
    struct Case
    {
        const char* name;
        VersionedAvatar stored;
        std::function<void(const animus::AvatarConstant&)> check;
    };
    std::vector<Case> cases(5);
    cases[0].name = "a version-1 generic rig with root-motion bone 3 and 40 nodes";
    cases[0].stored.withHuman = false;
    cases[0].stored.nodeCount = 40;
    // A root-motion bone is set and the constant is version 1, so the avatar skeleton and its pose
    // are copied to serve as the root-motion skeleton.
    cases[0].stored.rootMotionBone = 3;
    cases[0].check = [](const animus::AvatarConstant& c) {
        const animus::Skeleton* copy = c.m_RootMotionSkeleton.Get();
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->m_NodeCount, 40u);
        // It has to be a skeleton of its own, not a second pointer to the avatar's.
        EXPECT_NE(copy, c.m_AvatarSkeleton.Get());
        for (uint32_t i = 0; i < 40; ++i)
        {
            EXPECT_EQ(copy->m_Node.Get()[i].m_ParentId, int32_t(i) - 1);
            EXPECT_EQ(copy->m_ID.Get()[i], 100 + i);
            EXPECT_EQ(c.m_RootMotionSkeletonPose.Get()->m_X[i].t.x, float(i));
        }
        ASSERT_EQ(c.m_RootMotionSkeletonIndexArray.count, 40u);
        // The copy keeps the order of the nodes, so each index maps to itself.
        for (uint32_t i = 0; i < 40; ++i)
            EXPECT_EQ(c.m_RootMotionSkeletonIndexArray[i], int32_t(i));
        EXPECT_EQ(c.m_Human.Get(), nullptr) << "no m_Human member, no human";
    };
    cases[1].name = "a version-1 human of 24 stored bones gains the upper chest";
    // At constant version 3 the upgrades of the constant stay out of the way and the change to the
    // human is seen alone.
    cases[1].stored.constantVersion = 3;
    cases[1].stored.nodeCount = 30;
    // Bone b holds node b, so 25 human nodes keep the stored bone indices in range and the
    // constant from being dropped.
    cases[1].stored.humanNodes = 25;
    cases[1].stored.humanVersion = 1;
    cases[1].stored.boneCount = 24;
    cases[1].check = [](const animus::AvatarConstant& c) {
        const animus::Human* human = c.m_Human.Get();
        ASSERT_NE(human, nullptr);
        EXPECT_EQ(human->m_HumanBoneIndex[8], 8);
        // Slot 9 is new and has no bone. The stored entries 0 to 8 stay in place and 9 to 23 move
        // up by one, so slot 10 now holds 9 and slot 24 holds 23.
        EXPECT_EQ(human->m_HumanBoneIndex[9], -1);
        EXPECT_EQ(human->m_HumanBoneIndex[10], 9);
        EXPECT_EQ(human->m_HumanBoneIndex[24], 23);
        EXPECT_TRUE(c.m_RootMotionSkeleton.IsNull()) << "version 3 copies no root-motion skeleton";
    };
    cases[2].name = "a version-2 human of 24 bones is left as read";
    cases[2].stored.constantVersion = 3;
    cases[2].stored.nodeCount = 30;
    cases[2].stored.humanNodes = 25;
    cases[2].stored.boneCount = 24;
    cases[2].check = [](const animus::AvatarConstant& c) {
        EXPECT_EQ(c.m_Human.Get()->m_HumanBoneIndex[9], 9);
        EXPECT_EQ(c.m_Human.Get()->m_HumanBoneIndex[23], 23);
        // Just 24 entries were stored, and the slot without one reads as -1.
        EXPECT_EQ(c.m_Human.Get()->m_HumanBoneIndex[24], -1);
    };
    cases[3].name = "a version-1 human of 25 bones keeps them";
    cases[3].stored.constantVersion = 3;
    cases[3].stored.nodeCount = 30;
    cases[3].stored.humanNodes = 25;
    cases[3].stored.humanVersion = 1;
    // The bone count keeps its default of 25. An old human version alone does not shift the
    // entries; the stored count has to be 24 as well.
    cases[3].check = [](const animus::AvatarConstant& c) { EXPECT_EQ(c.m_Human.Get()->m_HumanBoneIndex[9], 9); };
    cases[4].name = "a version-2 human gets the reverse index array";
    cases[4].stored.constantVersion = 2;
    cases[4].stored.humanNodes = 3;
    // No bones are stored, because the default 25 would name nodes beyond the three human ones.
    cases[4].stored.boneCount = 0;
    cases[4].check = [](const animus::AvatarConstant& c) {
        const animus::BlobArray<int32_t>& reverse = c.m_HumanSkeletonReverseIndexArray;
        ASSERT_EQ(reverse.count, 4u);
        // The stored array maps human nodes 0, 1, 2 to avatar nodes 3, 2, 1. Turned around, avatar
        // node 0 has no human node and gets -1, and nodes 1, 2, 3 get 2, 1, 0.
        EXPECT_EQ(std::vector<int32_t>(reverse.begin(), reverse.end()), (std::vector<int32_t>{-1, 2, 1, 0}));
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built here and not while the table is filled, so that the pointers are set once the
        // settings are complete and the case lies in its final place.
        c.stored.Build();
        TypeTree tree;
        // Each case needs its own tree, since the versions and the presence of the human are part
        // of the description.
        TypeTreeGenerator generator(0, tree);
        generator.TransferRoot(c.stored);
        LogCapture log;
        Avatar* avatar = New<Avatar>();
        ReadObjectTolerantly(*avatar, tree, WriteStreamed(c.stored));
        // An upgraded constant goes through the index check without an error. If something was
        // logged, the first message is printed with the failure.
        EXPECT_EQ(log.Count(), 0u) << (log.Count() != 0 ? log.Entries()[0].message : "");
        ASSERT_NE(avatar->GetAsset(), nullptr);
        // An ASSERT that fails inside the lambda returns from the lambda only, so the remaining
        // cases still run.
        c.check(*avatar->GetAsset());
    }

    // A version-3 constant with a human but no index arrays stays without a
    // reverse array; streamed reads never upgrade.
    VersionedAvatar current;
    current.constantVersion = 3;
    current.humanNodes = 2;
    // With two human nodes, the default 25 bone indices would be out of range.
    current.boneCount = 0;
    current.Build();
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(current);
    Avatar* avatar = New<Avatar>();
    ReadObjectTolerantly(*avatar, tree, WriteStreamed(current));
    ASSERT_NE(avatar->GetAsset(), nullptr);
    // The version-2 case above, also with a human and no bones, did get a reverse array, so it is
    // the constant's version that decides.
    EXPECT_EQ(avatar->GetAsset()->m_HumanSkeletonReverseIndexArray.count, 0u);
}
} // namespace
