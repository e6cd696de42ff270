// Clip time and clip sampling against values worked out by hand: a streamed
// clip of two curves in three frames, a dense clip of three rows, and the
// normalized-time cases of looping, clamping and reversal.
#include "Runtime/Animation/Animus/ClipEvaluation.h"
#include "Runtime/Animation/Animus/MuscleBindingNames.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace animus;

// Words of a stream built frame by frame.
struct StreamWords
{
    std::vector<uint32_t> words;
    StreamWords& Frame(float time, uint32_t keys)
    {
        return Float(time).Word(keys);
    }
    StreamWords& Key(uint32_t curve, float c0, float c1, float c2, float c3)
    {
        return Word(curve).Float(c0).Float(c1).Float(c2).Float(c3);
    }
    StreamWords& Word(uint32_t word)
    {
        words.push_back(word);
        return *this;
    }
    StreamWords& Float(float value)
    {
        uint32_t word;
        std::memcpy(&word, &value, 4);
        return Word(word);
    }
};

template <class T>
void PointAt(BlobArray<T>& array, std::vector<T>& elements)
{
    array.count = uint32_t(elements.size());
    array.data = elements.data();
}

// Curve 1 is 3 from 0 s, then (t - 1)^3 from 1 s; curve 0 is 2 (t - 0.5) + 1
// from 0.5 s, then 5 from 1 s.
std::vector<uint32_t> TwoCurveStream()
{
    StreamWords s;
    s.Frame(0.0f, 1).Key(1, 0, 0, 0, 3);
    s.Frame(0.5f, 1).Key(0, 0, 0, 2, 1);
    s.Frame(1.0f, 2).Key(0, 0, 0, 0, 5).Key(1, 1, 0, 0, 0);
    return s.words;
}

class ClipEvaluationTest : public ::testing::Test
{
protected:
    memory::AnimusAllocator allocator{kMemAnimation};
};

TEST_F(ClipEvaluationTest, StreamedCurvesFollowTheirKeysForwardAndRestartWhenSampledEarlier)
{
    std::vector<uint32_t> words = TwoCurveStream();
    StreamedClip clip;
    PointAt(clip.data, words);
    clip.curveCount = 2;
    StreamedClipCache cache;
    CreateStreamedClipCache(clip, cache, allocator);
    ASSERT_EQ(cache.curveCount, 2u);
    EXPECT_EQ(cache.time, -INFINITY);
    float out[2] = {-1, -1};

    // Before curve 0's first key its zeroed entry gives 0.
    SampleStreamedClip(clip, cache, out, 0.25f);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 3.0f);
    EXPECT_EQ(cache.position, 4 * 7);

    struct Case
    {
        float time;
        float curve0, curve1;
        int32_t position;
    };
    // The same time twice leaves the cache; 0.75 after 1.5 restarts.
    const Case cases[] = {{0.75f, 1.5f, 3.0f, 4 * 14},
                          {0.75f, 1.5f, 3.0f, 4 * 14},
                          {1.5f, 5.0f, 0.125f, 4 * 26},
                          {0.75f, 1.5f, 3.0f, 4 * 14}};
    for (const Case& c : cases)
    {
        SampleStreamedClip(clip, cache, out, c.time);
        EXPECT_EQ(out[0], c.curve0) << c.time;
        EXPECT_EQ(out[1], c.curve1) << c.time;
        EXPECT_EQ(cache.position, c.position) << c.time;
        EXPECT_EQ(cache.time, c.time);
    }
    DestroyStreamedClipCache(cache, allocator);
}

// A key for a curve past the cache is passed over, and a frame whose keys
// run past the words ends the stream without reading beyond it.
TEST_F(ClipEvaluationTest, AStreamFromAFileIsReadNoFurtherThanItsWords)
{
    StreamWords s;
    s.Frame(0.0f, 2).Key(7, 9, 9, 9, 9).Key(0, 0, 0, 0, 4);
    s.Frame(0.5f, 100).Key(0, 0, 0, 0, 8);
    // The stream ends mid-frame: only its words are given to the clip.
    std::vector<uint32_t> words(s.words.begin(), s.words.end());
    StreamedClip clip;
    PointAt(clip.data, words);
    clip.curveCount = 1;
    StreamedClipCache cache;
    CreateStreamedClipCache(clip, cache, allocator);
    float out = -1;
    SampleStreamedClip(clip, cache, &out, 2.0f);
    EXPECT_EQ(out, 4.0f);
    EXPECT_EQ(cache.position, int32_t(words.size() * 4));
    // A frame cut short after its time.
    words.resize(13);
    PointAt(clip.data, words);
    SampleStreamedClip(clip, cache, &out, 0.1f);
    EXPECT_EQ(out, 4.0f);
    DestroyStreamedClipCache(cache, allocator);
}

// Rows {0, 10}, {1, 20}, {3, 40} from 1 s at four frames a second.
TEST_F(ClipEvaluationTest, DenseCurvesInterpolateRowsAndHoldThePastRows)
{
    std::vector<float> samples = {0, 10, 1, 20, 3, 40};
    DenseClip clip;
    clip.m_FrameCount = 3;
    clip.m_CurveCount = 2;
    clip.m_SampleRate = 4.0f;
    clip.m_BeginTime = 1.0f;
    PointAt(clip.m_SampleArray, samples);
    struct Case
    {
        float time;
        float curve0, curve1;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 10.0f},   // the begin: the first row
        {1.125f, 0.5f, 15.0f}, // half a frame in
        {1.375f, 2.0f, 30.0f}, // between the last two rows
        {3.0f, 3.0f, 40.0f},   // past the end: the last row
        {0.875f, -0.5f, 5.0f}, // within a frame before the begin: extended from the first two rows
        {0.5f, 0.0f, 10.0f},   // earlier: the first row
        {NAN, 0.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        float out[2] = {-1, -1};
        SampleDenseClip(clip, out, c.time);
        EXPECT_EQ(out[0], c.curve0) << c.time;
        EXPECT_EQ(out[1], c.curve1) << c.time;
    }
    // Samples that do not fill the frames are not read.
    clip.m_FrameCount = 4;
    float out[2] = {-1, -1};
    SampleDenseClip(clip, out, 1.0f);
    EXPECT_EQ(out[0], -1.0f);
}

TEST(ClipTime, LoopsClampsAndReverses)
{
    struct Case
    {
        bool loop;
        float x, offset, speed;
        bool negative;
        float normalized, cycle;
    };
    const Case cases[] = {
        {true, -0.25f, 0.0f, 1.0f, true, 0.75f, -0.0f},
        {true, -0.25f, 0.0f, -1.0f, true, 0.25f, -0.0f},
        {true, 1.25f, 0.0f, 1.0f, false, 0.25f, 1.0f},
        {false, 1.25f, 0.0f, 1.0f, false, 1.0f, 0.0f},
        {false, 1.5f, 0.0f, 1.0f, false, 1.0f, 0.0f},
        {false, 0.25f, 0.0f, -1.0f, false, 0.75f, 0.0f},
        {false, 0.25f, 0.0f, -0.0f, false, 0.75f, 0.0f},
        {true, 0.0f, 0.5f, 1.0f, false, 0.5f, 0.0f},
        // A previous time of 0.9 takes the correction of a negative current time.
        {true, 0.9f, 0.0f, 1.0f, true, 1.9f, 0.0f},
    };
    for (const Case& c : cases)
    {
        float normalized = -1, cycle = -1;
        const float time = ComputeClipTime(c.loop, normalized, cycle, c.negative, c.x, 1.0f, 3.0f, c.offset, c.speed);
        EXPECT_FLOAT_EQ(normalized, c.normalized) << c.x << " loop " << c.loop << " speed " << c.speed;
        EXPECT_EQ(cycle, c.cycle);
        EXPECT_EQ(std::signbit(cycle), std::signbit(c.cycle));
        EXPECT_FLOAT_EQ(time, 1.0f + 2.0f * c.normalized);
    }
    float normalized = 0, cycle = 0;
    EXPECT_FLOAT_EQ(ComputeClipTime(false, normalized, cycle, false, 0.3f, 0.0f, 1.0f, 0.0f, -1.0f), 0.7f);
}

// Streamed, dense and constant curves one after the other, the constants
// no more than the memory's count.
TEST_F(ClipEvaluationTest, AClipSamplesItsThreeKindsInOrder)
{
    std::vector<uint32_t> words = TwoCurveStream();
    std::vector<float> samples = {0, 10, 1, 20, 3, 40};
    std::vector<float> constants = {7, 8};
    Clip clip;
    PointAt(clip.m_StreamedClip.data, words);
    clip.m_StreamedClip.curveCount = 2;
    clip.m_DenseClip.m_FrameCount = 3;
    clip.m_DenseClip.m_CurveCount = 2;
    clip.m_DenseClip.m_SampleRate = 4.0f;
    clip.m_DenseClip.m_BeginTime = 1.0f;
    PointAt(clip.m_DenseClip.m_SampleArray, samples);
    PointAt(clip.m_ConstantClip.data, constants);
    ASSERT_EQ(GetClipCurveCount(clip), 6u);

    ClipMemory* memory = CreateClipMemory(clip, 5, allocator);
    ClipOutput* output = CreateClipOutputForClip(clip, allocator);
    ASSERT_NE(memory, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(memory->m_ConstantCount, 1u);
    EvaluateClip(clip, 1.125f, *memory, *output);
    EXPECT_EQ(std::vector<float>(output->m_Values, output->m_Values + 6),
              (std::vector<float>{5.0f, 0.125f * 0.125f * 0.125f, 0.5f, 15.0f, 7.0f, 0.0f}));

    // A copy starts afresh and leaves the first memory's place.
    ClipMemory* copy = CopyClipMemory(*memory, allocator);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_StreamedCache.time, -INFINITY);
    EXPECT_EQ(copy->m_ConstantCount, 1u);
    EvaluateClip(clip, 0.25f, *copy, *output);
    EXPECT_EQ(output->m_Values[0], 0.0f);
    EXPECT_EQ(memory->m_StreamedCache.time, 1.125f);

    // An output too small for the sampled curves is left as it is.
    ClipOutput* small = CreateClipOutput(1, allocator);
    ASSERT_NE(small, nullptr);
    EvaluateClip(clip, 0.25f, *memory, *small);
    EXPECT_EQ(small->m_Values[0], 0.0f);
    DestroyClipOutput(small, allocator);
    DestroyClipMemory(copy, allocator);
    DestroyClipMemory(memory, allocator);
    DestroyClipOutput(output, allocator);
}
} // namespace

// The slots' names hash to their ids by zlib's CRC-32, and the look-up by
// id answers the slot the name was built for.
TEST(MuscleBindingNames, IdsAreTheCrcOfTheNamesAndFindTheirSlots)
{
    for (uint32_t slot = 0; slot < kMuscleBindingCount; ++slot)
    {
        const core::string& name = GetMuscleBindingName(slot);
        const uint32_t id = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(name.c_str()), uInt(name.size())));
        EXPECT_EQ(FindMuscleBindingIndex(id), int32_t(slot)) << name.c_str();
    }
    struct Case
    {
        const char* name;
        int32_t slot;
    };
    const Case cases[] = {{"MotionT.x", 0}, {"RootQ.w", 13}, {"LeftFootT.x", 14}, {"RightFootQ.w", 27},
                          {"RightHandQ.w", 41}, {"Spine Front-Back", 42}, {"Right Hand In-Out", 96},
                          {"LeftHand.Thumb.1 Stretched", 97}, {"LeftHand.Thumb.Spread", 98},
                          {"LeftHand.Index.Spread", 102}, {"RightHand.Little.3 Stretched", 136},
                          {"SpineTDOF.x", 137}, {"RightShoulderTDOF.z", 160}, {"RightFoot.Q.w", -1}, {"", -1}};
    for (const Case& c : cases)
    {
        const uint32_t id = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(c.name), uInt(std::strlen(c.name))));
        EXPECT_EQ(FindMuscleBindingIndex(id), c.slot) << c.name;
    }
    // Freed at shut-down, built again by the next look-up.
    CleanupMuscleBindingNames();
    EXPECT_EQ(FindMuscleBindingIndex(uint32_t(crc32(0L, reinterpret_cast<const Bytef*>("RightFootQ.w"), 12))), 27);
    EXPECT_STREQ(GetMuscleBindingName(102).c_str(), "LeftHand.Index.Spread");
}
