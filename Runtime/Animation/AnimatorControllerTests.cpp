// The controller asset's record: its name table (the first of two equal
// keys stays, names padded to four bytes), the behaviour ranges sorted
// after reading, a corrupt constant dropped with its error, the binding
// set built once, and the asset's state after its clean-up.
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationTestBytes.h"
#include "Runtime/Animation/Animus/ControllerConstant.h"
#include "Runtime/Animation/AnimationMessages.h"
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
#include <string>
#include <vector>

namespace
{
// Fixture shared by the tests below. Objects made through New belong to it and are destroyed in
// TearDown, so a test must not destroy them itself. Record and EmptyConstant build the serialized
// bytes that tests feed to a controller, letting a test vary one section and keep the others
// minimal.
class AnimatorControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { StartEngineClassesForTests(); }
    void TearDown() override
    {
        // m_Objects holds the newest object first, so this destroys in reverse order of creation:
        // a clip made after its controller goes before it.
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }
    template <class T>
    T* New()
    {
        // The cast needs no check because the type passed to Produce is T itself.
        T* object = static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject,
                                                    kCreateObjectDefault));
        m_Objects.insert(m_Objects.begin(), object);
        return object;
    }

    // The record of a controller named "C" with an empty constant (or the
    // given constant bytes), the given name table and behaviour ranges.
    static std::vector<uint8_t> Record(const Bytes& constant, const Bytes& names, const Bytes& ranges)
    {
        // The order of these writes is the wire format and has to match the controller's field
        // order; moving one shifts everything read after it. A list is a count followed by its
        // entries, so a lone zero is an empty list.
        Bytes b;
        b.Str("C").Align();
        // This is m_ControllerSize. It stays 0 even when a constant with layers follows, and the
        // constant is still read: the valid controller further down loads with it.
        b.U32(0).Append(constant);
        b.Append(names);
        b.U32(0);
        b.Append(ranges).U32(0);
        b.U32(0);
        // The first byte is the multi-threaded flag, the other three pad it to four bytes.
        b.U8(0).U8(0).U8(0).U8(0);
        return b.data;
    }
    // The first two zeros are the layer and state machine counts, the places where the constants
    // with a layer and a machine carry a 1.
    static Bytes EmptyConstant() { return Bytes().U32(0).U32(0).U32(0).Floats({0, 0, 0, 0, 0, 0}); }

    std::vector<Object*> m_Objects;
};

TEST_F(AnimatorControllerTest, TheFirstOfTwoEqualNamesStaysAndNamesArePaddedToFourBytes)
{
    AnimatorController* controller = New<AnimatorController>();
    // Two entries share key 5, with "A" first. The count read is 2 but the table ends with one
    // entry, so a later duplicate neither replaces the earlier name nor fails the load.
    const Bytes names = Bytes().U32(2).U32(5).Str("A").Align().U32(5).Str("B").Align();
    ReadObjectStreamed(*controller, Record(EmptyConstant(), names, Bytes().U32(0)));
    EXPECT_EQ(std::string(controller->GetName()), "C");
    ASSERT_EQ(controller->GetTOS().size(), 1u);
    EXPECT_EQ(std::string(controller->StringFromID(5).c_str()), "A");
    // An unknown key yields an empty string, which callers cannot tell apart from a stored empty
    // name.
    EXPECT_EQ(std::string(controller->StringFromID(6).c_str()), "");
    EXPECT_FALSE(controller->IsMultiThreaded());

    // Written in ascending key order: a three-letter name takes one byte of
    // padding, a four-letter one none.
    controller->GetTOS().clear();
    // Key 2 goes in before key 1, so the ascending order expected below cannot come from insertion
    // order.
    controller->GetTOS()[2] = "abcd";
    controller->GetTOS()[1] = "abc";
    const Bytes expected = Bytes().U32(2).U32(1).U32(3).U8('a').U8('b').U8('c').U8(0).U32(2).U32(4).U8('a').U8('b')
                               .U8('c').U8('d');
    const std::vector<uint8_t> written = WriteObjectStreamed(*controller);
    EXPECT_NE(std::search(written.begin(), written.end(), expected.data.begin(), expected.data.end()), written.end());
    // Comparing the whole record also shows that reading and writing agree on the other sections,
    // including the zero size and the empty constant.
    EXPECT_EQ(written, Record(EmptyConstant(), expected, Bytes().U32(0)));
}

TEST_F(AnimatorControllerTest, BehaviourRangesAreSortedByStateThenLayerKeepingEqualKeysInOrder)
{
    AnimatorController* controller = New<AnimatorController>();
    // (state, layer) -> (start, count): (9, 0), (2, 1), (2, -1), (2, 1).
    const Bytes ranges = Bytes().U32(4).U32(9).I32(0).U32(0).U32(1).U32(2).I32(1).U32(1).U32(1).U32(2).I32(-1).U32(2)
                             .U32(1).U32(2).I32(1).U32(3).U32(1);
    // The index list in this record is empty, so these ranges point past its end; loading keeps
    // them all the same.
    ReadObjectStreamed(*controller, Record(EmptyConstant(), Bytes().U32(0), ranges));
    const StateMachineBehaviourRanges& read = controller->GetBehaviourVectorDescription()->m_StateMachineBehaviourRanges;
    ASSERT_EQ(read.size(), 4u);
    std::vector<uint32_t> starts;
    for (const auto& range : read)
        starts.push_back(range.second.m_StartIndex);
    // The start values equal the entries' positions in the record, so they reveal the order: (2,
    // -1) is 2, the two (2, 1) entries are 1 then 3, and (9, 0) is 0. Layers compare as signed
    // numbers; unsigned, -1 would sort after 1 and give 1, 3, 2, 0. The 1 before 3 needs a stable
    // sort.
    EXPECT_EQ(starts, (std::vector<uint32_t>{2, 1, 3, 0}));
}

TEST_F(AnimatorControllerTest, ABehaviourRunIsFoundByStateAndLayerAndStopsAtTheEndOfTheIndices)
{
    StateMachineBehaviourVectorDescription description;
    // (state, layer) -> (start, count): (2, -1) 0+1, (2, 1) 1+2, (7, 0) 2+5
    // past the three indices, (8, 0) starting past them.
    const std::pair<uint32_t, int32_t> keys[] = {{7, 0}, {2, 1}, {2, -1}, {8, 0}};
    const std::pair<uint32_t, uint32_t> runs[] = {{2, 5}, {1, 2}, {0, 1}, {9, 1}};
    for (int i = 0; i < 4; ++i)
    {
        StateKey key;
        key.m_StateID = keys[i].first;
        key.m_LayerIndex = keys[i].second;
        StateRange range;
        range.m_StartIndex = runs[i].first;
        range.m_Count = runs[i].second;
        description.m_StateMachineBehaviourRanges.push_back({key, range});
    }
    // The ranges were added out of order, and the lookups below run on the sorted list.
    description.SortRanges();
    for (uint32_t index : {10u, 11u, 12u})
        description.m_StateMachineBehaviourIndices.push_back(index);

    // A found key and a non-empty run are separate results: (8, 0) exists, but its start 9 lies
    // past the three indices, so it is found with no indices. (7, 0) asks for five from start 2
    // and gets only the last one, 12. The three misses fall between or after stored keys, so a
    // search that settles for a neighbour would fail.
    struct Case
    {
        uint32_t state;
        int32_t layer;
        bool found;
        std::vector<uint32_t> indices;
    };
    const Case cases[] = {
        {2, -1, true, {10}},
        {2, 1, true, {11, 12}},
        {7, 0, true, {12}},
        {8, 0, true, {}},
        {2, 0, false, {}},
        {3, 1, false, {}},
        {9, 0, false, {}},
    };
    for (const Case& c : cases)
    {
        const uint32_t* indices = nullptr;
        // The 99 makes a miss prove that the count is written as 0. The vector below is built from
        // the pointer and count even on a miss, so a count left untouched would read from a null
        // pointer.
        uint32_t count = 99;
        EXPECT_EQ(description.FindBehaviourRun(c.state, c.layer, indices, count), c.found) << c.state << " " << c.layer;
        EXPECT_EQ(std::vector<uint32_t>(indices, indices + count), c.indices) << c.state << " " << c.layer;
    }
}

TEST_F(AnimatorControllerTest, AConstantWhoseIndicesDoNotHoldIsDroppedWithItsField)
{
    AnimatorController* controller = New<AnimatorController>();
    // One layer on machine 0 of no machines.
    const Bytes constant = Bytes()
                               .U32(1)
                               .U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).I32(0).F32(1).U8(1).U8(0).U8(0).U8(0)
                               .U32(0)
                               .U32(0)
                               .Floats({0, 0, 0, 0, 0, 0});
    // The capture has to exist before the read, since the error is logged while the record loads.
    LogCapture log;
    ReadObjectStreamed(*controller, Record(constant, Bytes().U32(0), Bytes().U32(0)));
    EXPECT_EQ(controller->GetControllerConstant(true), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "AnimatorController C: its controller constant is corrupt and was dropped "
                                       "(m_LayerArray[0].m_StateMachineIndex: 0 is not below the state machine count 0)"),
              1u);

    // The same bytes with a machine are a valid controller.
    AnimatorController* valid = New<AnimatorController>();
    // The layer bytes are unchanged; the machine count is now 1 and five words for that machine
    // follow it, so index 0 is in range.
    const Bytes good = Bytes()
                           .U32(1)
                           .U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).I32(0).F32(1).U8(1).U8(0).U8(0).U8(0)
                           .U32(1).U32(0).U32(0).U32(0).U32(0).U32(1)
                           .U32(0)
                           .Floats({0, 0, 0, 0, 0, 0});
    ReadObjectStreamed(*valid, Record(good, Bytes().U32(0), Bytes().U32(0)));
    EXPECT_NE(valid->GetControllerConstant(true), nullptr);
}

TEST_F(AnimatorControllerTest, AwakeBuildsTheBindingSetOnceAndCleanUpEmptiesTheController)
{
    AnimatorController* controller = New<AnimatorController>();
    AnimationClip* clip = New<AnimationClip>();
    ReadObjectStreamed(*controller, Record(EmptyConstant(), Bytes().U32(1).U32(5).Str("Idle").Align(), Bytes().U32(0)));
    // The record's clip list is empty, so the clip is added by hand, and before the awake call
    // that builds the set from the list.
    controller->GetAnimationClipsForEdit().push_back(PPtr<AnimationClip>(clip));
    controller->AwakeAfterLoad(0);
    const ClipBindingSet* set = controller->GetBindingSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(clip->GetUserList().Count(), 1);
    controller->AwakeAfterLoad(0);
    // The same pointer after a second awake shows the set was kept, and the user count of 1 that
    // the controller was not registered with the clip twice.
    EXPECT_EQ(controller->GetBindingSet(), set);
    EXPECT_EQ(clip->GetUserList().Count(), 1);

    controller->CleanupBeforeDestroy();
    EXPECT_EQ(controller->GetBindingSet(), nullptr);
    EXPECT_EQ(controller->GetControllerConstant(true), nullptr);
    EXPECT_TRUE(controller->GetTOS().empty());
    EXPECT_TRUE(controller->GetAnimationClips().empty());
    // The record set this flag to false, so true here is a value the clean-up puts back.
    EXPECT_TRUE(controller->IsMultiThreaded());
    EXPECT_EQ(clip->GetUserList().Count(), 0);
}
// The message callback is a plain function and cannot capture a local, so the count lives at file
// scope and has to be reset by the test that uses it.
int s_ControllerNotices = 0;
void CountControllerNotice(Object*, int, MessageData*)
{
    ++s_ControllerNotices;
}

// A clip's change reaches the controller's users; a second controller
// stands in for an animator here.
TEST_F(AnimatorControllerTest, AChangedClipReachesTheControllersUsers)
{
    GetMessageHandler().SetMessageCallback(TypeOf<AnimatorController>(), kOnDidModifyAnimatorController,
                                           &CountControllerNotice, nullptr);
    GetMessageHandler().ResolveCallbacks();
    AnimatorController* controller = New<AnimatorController>();
    AnimatorController* user = New<AnimatorController>();
    AnimationClip* clip = New<AnimationClip>();
    controller->GetAnimationClipsForEdit().push_back(PPtr<AnimationClip>(clip));
    controller->AwakeAfterLoad(0);
    // The notice travels from the clip to the controller, which awake registered as the clip's
    // user, and through this link on to the second controller. The callback is registered for the
    // controller type, which is why another controller can receive it.
    ObjectUserList::LinkLists(user->GetUserList(), controller->GetUserList());
    // Reset after the setup, so notices sent while awaking or linking are not counted.
    s_ControllerNotices = 0;
    clip->SetName("Renamed");
    EXPECT_EQ(s_ControllerNotices, 1);
    clip->AwakeAfterLoad(0);
    EXPECT_EQ(s_ControllerNotices, 2);
}
// The generated tree as "level type name" lines.
std::vector<std::string> TreeLines(const TypeTree& tree)
{
    // Nodes come as a flat list in which the level alone gives the nesting, so a line's parent is
    // the nearest earlier line with a smaller level.
    std::vector<std::string> lines;
    for (const TypeTreeNode& node : tree.Nodes())
        lines.push_back(std::to_string(node.m_Level) + " " + tree.GetString(node.m_TypeStrOffset) + " " +
                        tree.GetString(node.m_NameStrOffset));
    return lines;
}

// The tree from the record tables: the pointer and record-array nesting and
// the blending mode's literal name.
TEST_F(AnimatorControllerTest, TheTypeTreeFollowsTheRecordTables)
{
    AnimatorController* controller = New<AnimatorController>();
    const std::vector<std::string> lines = TreeLines(ObjectTypeTree(*controller));
    // These lines must match exactly and in order from the root. An OffsetPtr adds a level of its
    // own: the array element is at level 4, the LayerConstant it points to at 5 and that record's
    // fields at 6.
    const std::vector<std::string> head = {
        "0 AnimatorController Base",
        "1 string m_Name",
        "2 Array Array",
        "3 int size",
        "3 char data",
        "1 unsigned int m_ControllerSize",
        "1 ControllerConstant m_Controller",
        "2 vector m_LayerArray",
        "3 Array Array",
        "4 int size",
        "4 OffsetPtr data",
        "5 LayerConstant data",
        "6 unsigned int m_StateMachineIndex",
        "6 unsigned int m_StateMachineMotionSetIndex",
        "6 HumanPoseMask m_BodyMask",
        "7 unsigned int word0",
        "7 unsigned int word1",
        "7 unsigned int word2",
        "6 OffsetPtr m_SkeletonMask",
        "7 SkeletonMask data",
        "8 vector m_Data",
        "9 Array Array",
        "10 int size",
        "10 SkeletonMaskElement data",
        "11 unsigned int m_PathHash",
        "11 float m_Weight",
        "6 unsigned int m_Binding",
        "6 int (int&)m_LayerBlendingMode",
        "6 float m_DefaultWeight",
        "6 bool m_IKPass",
        "6 bool m_SyncedLayerAffectsTiming",
        "2 vector m_StateMachineArray",
    };
    // Stops the test before the range below could run past the end of a shorter tree.
    ASSERT_GE(lines.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
    // These lines may appear anywhere in the tree. A map's key and value sit three levels below
    // it: 4 for m_TOS at 1, 5 for the ranges at 2. The two adjacent literals for the behaviour
    // description join into one entry, so a comma between them would split it into two that match
    // nothing.
    for (const char* line : {"1 map m_TOS", "4 unsigned int first", "4 string second", "1 vector m_AnimationClips",
                             "3 PPtr<AnimationClip> data", "1 StateMachineBehaviourVectorDescription "
                             "m_StateMachineBehaviourVectorDescription", "2 map m_StateMachineBehaviourRanges",
                             "5 StateKey first", "5 StateRange second", "1 bool m_MultiThreadedStateMachine",
                             "3 ValueArrayConstant data", "3 ValueArray data", "6 float3 data", "6 float4 data"})
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), line) != lines.end()) << line;
}
} // namespace
