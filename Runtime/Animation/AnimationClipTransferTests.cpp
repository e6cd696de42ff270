// The clip's stored record, laid out by hand from its field tables: a
// version-6 clip with every curve kind, its muscle clip and events, read by
// both readers and written back to the same bytes; compressed clips with and
// without the packed list; the older clip and muscle clip layouts.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationTestBytes.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Animus/ClipMuscleTransfer.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/Testing/ObjectTransferTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const int32_t kSpriteRendererID = 212;

Bytes Identity()
{
    return Bytes().Floats({0, 0, 0, 0, 0, 0, 1, 1, 1, 1});
}

// What a hostile file may change in the muscle clip below.
struct MuscleClipFaults
{
    int32_t denseFrames = 2;
    int32_t firstIndex = 3;
    uint32_t deltaCount = 5;
    uint32_t referenceCount = 5;
};

// A default muscle clip but for the times, the loop flag, two index slots
// and its Clip: 2 streamed words over 1 curve, a dense clip of 1 curve and
// 2 frames, 3 constants and one binding value; start and stop values and a
// reference pose for its 5 curves.
Bytes MuscleClip(float start, float stop, bool loop, const MuscleClipFaults& faults = {})
{
    Bytes b;
    Bytes hand = Identity().I32(20);
    for (int i = 0; i < 20; ++i)
        hand.F32(0);
    hand.Floats({0, 0, 0, 0});
    b.Append(Identity()).Floats({0, 0, 0, 0, 0, 0, 0}).I32(4);
    for (int i = 0; i < 4; ++i)
        b.Append(Identity()).Floats({0, 0, 0, 0, 0, 0});
    b.Append(hand).Append(hand).I32(55);
    for (int i = 0; i < 55; ++i)
        b.F32(0);
    b.I32(8);
    for (int i = 0; i < 24; ++i)
        b.F32(0);
    for (int i = 0; i < 4; ++i)
        b.Append(Identity());
    b.Floats({0.5f, 0, 0});                      // m_AverageSpeed
    b.I32(2).U32(0xdeadbeef).U32(7).U32(1);       // streamed data, curveCount
    b.I32(faults.denseFrames).U32(1).F32(30).F32(0.25f).I32(2).Floats({1, 2}); // dense
    b.I32(3).Floats({1, 2, 3});                    // constants
    b.I32(1).U32(99).U32(6).U32(0);                // m_Binding
    b.Floats({start, stop, 0, 0, 0, 0.75f});
    b.I32(161);
    for (int i = 0; i < 161; ++i)
        b.I32(i == 0 ? faults.firstIndex : i == 160 ? 4 : -1);
    b.I32(int32_t(faults.deltaCount)); // m_ValueArrayDelta
    for (uint32_t i = 0; i < faults.deltaCount; ++i)
        b.Floats({i == 0 ? 0.5f : 0.0f, i == 0 ? 1.5f : 0.0f});
    b.I32(int32_t(faults.referenceCount)); // m_ValueArrayReferencePose
    for (uint32_t i = 0; i < faults.referenceCount; ++i)
        b.F32(float(4 + i));
    for (bool flag : {false, loop, false, false, false, false, true, false, true, false, false})
        b.U8(flag ? 1 : 0);
    return b.Align();
}

Bytes VersionSixClip(uint32_t muscleClipSize, const MuscleClipFaults& faults = {})
{
    Bytes b;
    b.Str("Flame").U8(0).U8(0).U8(1).Align();
    // m_RotationCurves: one 52-byte key.
    b.I32(1).I32(1).F32(0.5f).Floats({0, 0, 0, 1}).Floats({0, 0, 0, 0}).Floats({0, 0, 0, 0});
    b.I32(2).I32(2).I32(4).Str("Body");
    b.I32(0); // m_CompressedRotationCurves
    // m_EulerCurves: one 40-byte key.
    b.I32(1).I32(1).F32(0).Floats({0, 0, 90}).Floats({0, 0, 1}).Floats({0, 0, 1});
    b.I32(1).I32(1).I32(4).Str("Body/Arm");
    b.I32(0).I32(0); // position, scale
    // m_FloatCurves: one 16-byte key.
    b.I32(1).I32(1).Floats({0.25f, 1, 0, 0}).I32(2).I32(2).I32(4);
    b.Str("m_Color.a").Str("").I32(kSpriteRendererID).Reference(0);
    // m_PPtrCurves: one 16-byte key (time, reference).
    b.I32(1).I32(1).F32(2).Reference(0).Align().Str("m_Sprite").Str("").I32(kSpriteRendererID).Reference(0);
    b.F32(30).I32(0).Floats({0, 0, 0, 1, 1, 1});
    b.U32(muscleClipSize).Append(MuscleClip(0, 1, true, faults));
    // m_ClipBindingConstant: one binding, no objects.
    b.I32(1).U32(0).U32(0x11).Reference(0).I32(kSpriteRendererID).U8(0).U8(0).Align().I32(0);
    // m_Events: one.
    b.I32(1).F32(0.5f).Str("OnStep").Str("left").Reference(0).F32(1.5f).I32(3).I32(0);
    return b;
}

class AnimationClipTransferTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void TearDown() override
    {
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            if (Object* object = FindObjectInRegistry(*it))
                DestroySingleObject(object);
    }
    AnimationClip* NewClip()
    {
        AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(
            TypeOf<AnimationClip>(), TypeOf<AnimationClip>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Made.push_back(clip->GetInstanceID());
        return clip;
    }
    std::vector<InstanceID> m_Made;
};

void ExpectVersionSixContent(AnimationClip& clip)
{
    EXPECT_STREQ(clip.GetName(), "Flame");
    ASSERT_EQ(clip.GetRotationCurves().size(), 1u);
    EXPECT_TRUE(clip.GetRotationCurves()[0].path == "Body");
    EXPECT_EQ(clip.GetRotationCurves()[0].curve.GetKey(0).time, 0.5f);
    ASSERT_EQ(clip.GetEulerCurves().size(), 1u);
    EXPECT_EQ(clip.GetEulerCurves()[0].curve.GetKey(0).value.z, 90.0f);
    EXPECT_EQ(clip.GetEulerCurves()[0].curve.GetPreInfinityInternal(), 1);
    ASSERT_EQ(clip.GetFloatCurves().size(), 1u);
    EXPECT_TRUE(clip.GetFloatCurves()[0].attribute == "m_Color.a");
    ASSERT_NE(clip.GetFloatCurves()[0].classID, nullptr);
    EXPECT_EQ(clip.GetFloatCurves()[0].classID->classID, kSpriteRendererID);
    ASSERT_EQ(clip.GetPPtrCurves().size(), 1u);
    EXPECT_EQ(clip.GetPPtrCurves()[0].curve[0].time, 2.0f);
    EXPECT_EQ(clip.GetSampleRate(), 30.0f);
    EXPECT_EQ(clip.GetBounds().GetExtent().y, 1.0f);
    const animus::ClipMuscleConstant* muscle = clip.GetMuscleClip();
    ASSERT_NE(muscle, nullptr);
    EXPECT_TRUE(muscle->m_LoopTime);
    EXPECT_EQ(muscle->m_AverageAngularSpeed, 0.75f);
    EXPECT_EQ(muscle->m_IndexArray[0], 3);
    EXPECT_EQ(muscle->m_IndexArray[160], 4);
    const animus::Clip* runtime = muscle->m_Clip.Get();
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->m_StreamedClip.data.count, 2u);
    EXPECT_EQ(runtime->m_StreamedClip.data[0], 0xdeadbeefu);
    EXPECT_EQ(runtime->m_DenseClip.m_SampleArray[1], 2.0f);
    EXPECT_EQ(runtime->m_ConstantClip.data[2], 3.0f);
    ASSERT_NE(runtime->m_Binding.Get(), nullptr);
    EXPECT_EQ(runtime->m_Binding->m_ValueArray[0].m_ID, 99u);
    EXPECT_EQ(muscle->m_ValueArrayDelta[0].m_Stop, 1.5f);
    ASSERT_EQ(clip.GetBindingConstant().genericBindings.size(), 1u);
    EXPECT_EQ(clip.GetBindingConstant().genericBindings[0].attribute, 0x11u);
    ASSERT_EQ(clip.GetEvents().size(), 1u);
    EXPECT_TRUE(clip.GetEvents()[0].functionName == "OnStep");
    EXPECT_TRUE(clip.GetEvents()[0].data == "left");
    EXPECT_EQ(clip.GetEvents()[0].intParameter, 3);
}
} // namespace

TEST_F(AnimationClipTransferTest, AVersionSixClipReadsByBothReadersAndWritesBackTheSameBytes)
{
    const uint32_t size = uint32_t(sizeof(animus::ClipMuscleConstant)) + 256;
    const std::vector<uint8_t> stored = VersionSixClip(size).data;
    AnimationClip* streamed = NewClip();
    ReadObjectStreamed(*streamed, stored);
    ExpectVersionSixContent(*streamed);
    EXPECT_EQ(WriteObjectStreamed(*streamed), stored);
    // The first block is the stored size, reserved for the constant.
    EXPECT_EQ(streamed->GetBlobAllocator().GetFirstBlock()->capacity, size);
    EXPECT_EQ(reinterpret_cast<const char*>(streamed->GetMuscleClip()),
              streamed->GetBlobAllocator().GetFirstBlock()->dataStart);

    // A size far beyond the file reserves no more than the file could fill.
    AnimationClip* huge = NewClip();
    ReadObjectStreamed(*huge, VersionSixClip(0xFFFFFFF0u).data);
    EXPECT_LE(huge->GetBlobAllocator().GetFirstBlock()->capacity, stored.size() + sizeof(animus::ClipMuscleConstant));
    EXPECT_NE(huge->GetMuscleClip(), nullptr);

    AnimationClip* shape = NewClip();
    const TypeTree tree = ObjectTypeTree(*shape);
    AnimationClip* tolerant = NewClip();
    ReadObjectTolerantly(*tolerant, tree, stored);
    ExpectVersionSixContent(*tolerant);
    EXPECT_EQ(WriteObjectStreamed(*tolerant), stored);
}

TEST_F(AnimationClipTransferTest, AMuscleClipCutShortIsDroppedWithAnError)
{
    std::vector<uint8_t> stored = VersionSixClip(uint32_t(sizeof(animus::ClipMuscleConstant))).data;
    // Into the muscle clip's index table.
    stored.resize(stored.size() / 2);
    LogCapture log;
    AnimationClip* clip = NewClip();
    ReadObjectStreamed(*clip, stored);
    EXPECT_EQ(clip->GetMuscleClip(), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "Animation Clip Flame: its muscle clip is corrupt and was dropped"), 1u);
    EXPECT_EQ(clip->GetDuration(), clip->GetMuscleClipConstant()->m_StopTime - clip->GetMuscleClipConstant()->m_StartTime);
}

// Counts and indices that do not match the clip's 5 curves: an index naming
// no curve is cleared, dense samples that do not fill the frames are dropped
// (the curve keeps its place), and value tables shorter than the curves
// refuse the whole constant; each with an error naming the clip.
TEST_F(AnimationClipTransferTest, AMuscleClipWhoseCountsDoNotMatchItsCurvesIsMendedOrRefused)
{
    struct Case
    {
        const char* what;
        MuscleClipFaults faults;
        bool kept;
        const char* error;
    };
    const Case cases[] = {
        {"sound", {}, true, nullptr},
        {"index past the curves", {2, 5, 5, 5}, true, "Animation Clip Flame: 1 of its muscle indices name no curve and were cleared"},
        {"negative index", {2, -7, 5, 5}, true, "Animation Clip Flame: 1 of its muscle indices name no curve and were cleared"},
        {"dense frames past the samples", {3, 3, 5, 5}, true, "Animation Clip Flame: its dense curves do not fill their frames and were dropped"},
        {"negative dense frames", {-1, 3, 5, 5}, true, "Animation Clip Flame: its dense curves do not fill their frames and were dropped"},
        {"short deltas", {2, 3, 4, 5}, false, "Animation Clip Flame: its muscle clip was dropped: its start and stop values do not cover its curves"},
        {"short reference pose", {2, 3, 5, 2}, false, "Animation Clip Flame: its muscle clip was dropped: its reference pose does not cover its curves"},
    };
    const auto errors = [](const LogCapture& log) {
        size_t count = 0;
        for (const CapturedLogEntry& entry : log.Entries())
            count += entry.type == LogType_Error;
        return count;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        AnimationClip* clip = NewClip();
        ReadObjectStreamed(*clip, VersionSixClip(uint32_t(sizeof(animus::ClipMuscleConstant)) + 256, c.faults).data);
        const animus::ClipMuscleConstant* muscle = clip->GetMuscleClip();
        EXPECT_EQ(muscle != nullptr, c.kept);
        if (c.error == nullptr)
        {
            EXPECT_EQ(errors(log), 0u);
            ASSERT_NE(muscle, nullptr);
            EXPECT_EQ(muscle->m_IndexArray[0], 3);
            EXPECT_EQ(muscle->m_Clip->m_DenseClip.m_FrameCount, 2);
            continue;
        }
        EXPECT_EQ(log.Count(LogType_Error, c.error), 1u);
        EXPECT_EQ(errors(log), 1u);
        if (muscle == nullptr)
            continue;
        EXPECT_EQ(muscle->m_IndexArray[160], 4);
        if (c.faults.firstIndex != 3)
        {
            EXPECT_EQ(muscle->m_IndexArray[0], -1);
        }
        if (c.faults.denseFrames != 2)
        {
            EXPECT_EQ(muscle->m_Clip->m_DenseClip.m_SampleArray.count, 0u);
            EXPECT_EQ(muscle->m_Clip->GetCurveCount(), 5u);
        }
    }
}

// The capacity of every block of the clip's allocator together.
size_t BlobCapacity(AnimationClip& clip)
{
    size_t capacity = 0;
    for (const auto* block = clip.GetBlobAllocator().GetFirstBlock(); block != nullptr; block = block->next)
        capacity += block->capacity;
    return capacity;
}

// A clip keeps the stored size the file claimed when its constant is gone
// (taken away or refused): writing it then builds an empty constant in an
// ordinary block and reserves none of that size, and the bytes written read
// back, the size again cut to what they hold.
TEST_F(AnimationClipTransferTest, AClipWrittenWithoutItsConstantReservesNoneOfItsStoredSize)
{
    for (const uint32_t claimed : {16u * 1024 * 1024, 0xFFFFFFF0u})
    {
        SCOPED_TRACE(claimed);
        const std::vector<uint8_t> stored = VersionSixClip(claimed).data;
        AnimationClip* clip = NewClip();
        ReadObjectStreamed(*clip, stored);
        ASSERT_EQ(clip->GetMuscleClipSize(), claimed);
        const size_t read = BlobCapacity(*clip);
        EXPECT_LE(read, stored.size() + 2 * sizeof(animus::ClipMuscleConstant));

        clip->SetMuscleClip(nullptr, claimed);
        LogCapture log;
        const std::vector<uint8_t> written = WriteObjectStreamed(*clip);
        EXPECT_LE(BlobCapacity(*clip) - read, std::max<size_t>(4096, sizeof(animus::ClipMuscleConstant)));
        ASSERT_NE(clip->GetMuscleClipConstant(), nullptr);
        // A default constant, not the one read (looping, angular speed 0.75).
        EXPECT_FALSE(clip->GetMuscleClipConstant()->m_LoopTime);
        EXPECT_EQ(clip->GetMuscleClipConstant()->m_AverageAngularSpeed, 0.0f);

        AnimationClip* back = NewClip();
        ReadObjectStreamed(*back, written);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(back->GetMuscleClipSize(), claimed);
        EXPECT_LE(BlobCapacity(*back), written.size() + 2 * sizeof(animus::ClipMuscleConstant));
        EXPECT_EQ(back->GetEvents().size(), 1u);
    }
}

TEST_F(AnimationClipTransferTest, AClassTheRegistryDoesNotKnowIsWrittenBackAsItsNumber)
{
    Bytes stored = VersionSixClip(0);
    // The float curve's class (after its attribute and empty path).
    const std::vector<uint8_t> needle = Bytes().Str("m_Color.a").Str("").I32(kSpriteRendererID).data;
    auto at = std::search(stored.data.begin(), stored.data.end(), needle.begin(), needle.end());
    ASSERT_NE(at, stored.data.end());
    const size_t position = size_t(at - stored.data.begin()) + needle.size() - 4;
    const int32_t unknown = 987654;
    std::memcpy(&stored.data[position], &unknown, 4);
    AnimationClip* clip = NewClip();
    ReadObjectStreamed(*clip, stored.data);
    ASSERT_NE(clip->GetFloatCurves()[0].classID, nullptr);
    EXPECT_EQ(clip->GetFloatCurves()[0].classID->classID, unknown);
    EXPECT_EQ(WriteObjectStreamed(*clip), stored.data);
    // A stored size of 0: a constant was read, but the clip has no muscle clip.
    EXPECT_EQ(clip->GetMuscleClip(), nullptr);
    EXPECT_NE(clip->GetMuscleClipConstant(), nullptr);
}

TEST_F(AnimationClipTransferTest, ACompressedClipStoresItsRotationsPackedOrNotAtAll)
{
    AnimationClip* clip = NewClip();
    QuaternionCurve record;
    const AnimationCurveQuat::Keyframe keys[] = {AnimationCurveQuat::Keyframe(0.0f, Quaternionf(0, 0, 0, 1)),
                                                 AnimationCurveQuat::Keyframe(1.0f, Quaternionf(0, 0, 0, 1))};
    record.curve.Assign(keys, keys + 2);
    record.path = "Body";
    clip->GetRotationCurves().push_back(record);
    clip->SetCompressed(true);

    ObjectTransferAdapter adapter{*clip};
    const std::vector<uint8_t> packed = WriteStreamed(adapter);
    AnimationClip* back = NewClip();
    ReadObjectStreamed(*back, packed);
    ASSERT_EQ(back->GetRotationCurves().size(), 1u);
    EXPECT_TRUE(back->GetRotationCurves()[0].path == "Body");
    EXPECT_EQ(back->GetRotationCurves()[0].curve.GetKey(1).time, 1.0f);
    EXPECT_EQ(WriteStreamed(adapter), packed);

    // Left out: 4 bytes less than an empty packed list would take, and
    // nothing in the type tree either.
    AnimationClip* empty = NewClip();
    empty->SetCompressed(true);
    ObjectTransferAdapter emptyAdapter{*empty};
    const size_t withList = WriteStreamed(emptyAdapter).size();
    const std::vector<uint8_t> without = WriteStreamed(emptyAdapter, kSkipSelectedFields);
    EXPECT_EQ(without.size() + 4, withList);
    TypeTree tree;
    TypeTreeGenerator generator(kSkipSelectedFields, tree);
    empty->VirtualRedirectTransfer(generator);
    bool found = false;
    for (const TypeTreeNode& node : tree.Nodes())
        found = found || std::string(tree.GetString(node.m_NameStrOffset)) == "m_CompressedRotationCurves";
    EXPECT_FALSE(found);
    AnimationClip* none = NewClip();
    none->SetCompressed(true);
    ObjectTransferAdapter noneAdapter{*none};
    const std::vector<uint8_t> skipped = WriteStreamed(adapter, kSkipSelectedFields);
    EXPECT_EQ(ReadStreamed(noneAdapter, skipped, kSkipSelectedFields), skipped.size());
    EXPECT_TRUE(none->GetRotationCurves().empty());
}

namespace
{
// An older clip record: its version, an Animator float curve and perhaps
// m_AnimationType, as a file of that version stores them.
struct OldClip
{
    int version = 4;
    bool hasAnimationType = false;
    int32_t animationType = 1;
    FloatCurve curve;
    FloatCurve muscle; // kept out when its attribute is empty
    const TypeRecord* GetType() const { return TypeOf<AnimationClip>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        core::string name("Old", kMemString);
        transfer.Transfer(name, "m_Name");
        transfer.SetVersion(version);
        dynamic_array<FloatCurve> curves(kMemTempAlloc);
        curves.push_back(curve);
        if (!muscle.attribute.empty())
            curves.push_back(muscle);
        transfer.Transfer(curves, "m_FloatCurves", kAlignBytesFlag);
        if (hasAnimationType)
            transfer.Transfer(animationType, "m_AnimationType");
    }
};

// The clip of an old muscle clip: constant curves alone, enough of them
// for every index the tests store.
struct OldConstantCurves
{
    std::vector<float> data = std::vector<float>(2000, 0.0f);
    static const char* GetTypeString() { return "ConstantClip"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(data, "data");
    }
};

struct OldCurves
{
    OldConstantCurves constants;
    static const char* GetTypeString() { return "Clip"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(constants, "m_ConstantClip");
    }
};

struct OldCurvesPointer
{
    OldCurves data;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(data, "data");
    }
};

// A muscle clip of version 1 or 2: its curves, times, an index array of the
// stored length, the curves' start and stop values and the loop flags.
struct OldMuscleClip
{
    int version = 2;
    std::vector<int32_t> indices;
    bool loopTime = false, loopBlend = true;
    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        OldCurvesPointer curves;
        transfer.Transfer(curves, "m_Clip");
        float stop = 2.0f;
        transfer.Transfer(stop, "m_StopTime");
        animus::detail::StoredStaticVector<int32_t> stored;
        stored.assign(indices.begin(), indices.end());
        transfer.Transfer(stored, "m_IndexArray");
        std::vector<animus::ValueDelta> deltas(curves.data.constants.data.size());
        transfer.Transfer(deltas, "m_ValueArrayDelta");
        if (version > 1)
            transfer.Transfer(loopTime, "m_LoopTime");
        transfer.Transfer(loopBlend, "m_LoopBlend", kAlignBytesFlag);
    }
};

struct OldMuscleHolder
{
    uint32_t size = 1;
    OldMuscleClip muscle;
    const TypeRecord* GetType() const { return TypeOf<AnimationClip>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(6);
        transfer.Transfer(size, "m_MuscleClipSize");
        transfer.Transfer(muscle, "m_MuscleClip");
    }
};

template<class Stored>
void ReadOld(Stored& stored, AnimationClip& clip)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    ReadObjectTolerantly(clip, tree, WriteStreamed(stored));
}
} // namespace

TEST_F(AnimationClipTransferTest, OlderClipsRenameTheirRootCurvesAndTakeTheLegacyFlagFromTheAnimationType)
{
    const struct
    {
        int version;
        bool hasAnimationType;
        int32_t animationType;
        const char* attribute;
        const char* expected;
        bool legacy;
    } cases[] = {
        {4, false, 0, "MotionQ.w", "RootQ.w", true},
        {4, false, 0, "MotionT.x", "RootT.x", true},
        {5, false, 0, "MotionQ.w", "MotionQ.w", true},
        {5, true, 2, "MotionQ.w", "MotionQ.w", false},
        {5, true, 1, "LeftFootT.x", "LeftFootT.x", true},
        {6, false, 0, "MotionQ.w", "MotionQ.w", false},
    };
    for (const auto& c : cases)
    {
        OldClip stored;
        stored.version = c.version;
        stored.hasAnimationType = c.hasAnimationType;
        stored.animationType = c.animationType;
        stored.curve.attribute = c.attribute;
        stored.curve.classID = TypeOf<Animator>();
        AnimationClip* clip = NewClip();
        ReadOld(stored, *clip);
        ASSERT_EQ(clip->GetFloatCurves().size(), 1u);
        EXPECT_TRUE(clip->GetFloatCurves()[0].attribute == c.expected) << c.version << " " << c.attribute;
        EXPECT_EQ(clip->IsLegacy(), c.legacy) << c.version;
    }
    // Beside a muscle curve (a slot past 13) the names stay as they are.
    OldClip human;
    human.curve.attribute = "MotionQ.w";
    human.curve.classID = TypeOf<Animator>();
    human.muscle.attribute = "LeftFootT.x";
    human.muscle.classID = TypeOf<Animator>();
    AnimationClip* clip = NewClip();
    ReadOld(human, *clip);
    ASSERT_EQ(clip->GetFloatCurves().size(), 2u);
    EXPECT_TRUE(clip->GetFloatCurves()[0].attribute == "MotionQ.w");
}

TEST_F(AnimationClipTransferTest, OlderMuscleClipsTakeTheLoopFromTheBlendAndShiftTheirIndices)
{
    OldMuscleHolder v2;
    for (int i = 0; i < 158; ++i)
        v2.muscle.indices.push_back(1000 + i);
    AnimationClip* clip = NewClip();
    ReadOld(v2, *clip);
    const animus::ClipMuscleConstant* muscle = clip->GetMuscleClip();
    ASSERT_NE(muscle, nullptr);
    EXPECT_EQ(muscle->m_StopTime, 2.0f);
    EXPECT_FALSE(muscle->m_LoopTime);
    for (int i = 0; i < 51; ++i)
        ASSERT_EQ(muscle->m_IndexArray[i], 1000 + i) << i;
    for (int i = 51; i < 161; ++i)
        ASSERT_EQ(muscle->m_IndexArray[i], 1000 + i - 3) << i;

    OldMuscleHolder v1;
    v1.muscle.version = 1;
    v1.muscle.indices.assign(200, 5); // longer than the capacity: the surplus is skipped
    AnimationClip* looped = NewClip();
    ReadOld(v1, *looped);
    ASSERT_NE(looped->GetMuscleClip(), nullptr);
    EXPECT_TRUE(looped->GetMuscleClip()->m_LoopTime);
    EXPECT_TRUE(looped->GetMuscleClip()->m_LoopBlend);
    EXPECT_EQ(looped->GetMuscleClip()->m_IndexArray[160], 5);
    EXPECT_EQ(looped->GetMuscleClip()->m_StopTime, 2.0f) << "the fields after the array are read where they are";

    OldMuscleHolder v3;
    v3.muscle.version = 3;
    v3.muscle.indices.assign(161, 7);
    AnimationClip* current = NewClip();
    ReadOld(v3, *current);
    EXPECT_FALSE(current->GetMuscleClip()->m_LoopTime);
    EXPECT_EQ(current->GetMuscleClip()->m_IndexArray[51], 7);
}
