#include "Runtime/Misc/TimeManager.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The stepped clock the tests install as real time.
double g_Now = 0.0;
double SteppedClock(void*)
{
    return g_Now;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The four stored rows as the format has them: name, type, default bits.
struct StoredRow
{
    const char* name;
    const char* type;
    uint32_t defaultBits;
};
const StoredRow kStoredRows[] = {
    {"Fixed Timestep", "float", 0x3CA3D70Au},           // 0.02
    {"Maximum Allowed Timestep", "float", 0x3EAAAAABu}, // 0.33333334
    {"m_TimeScale", "float", 0x3F800000u},              // 1.0
    {"Maximum Particle Timestep", "float", 0x3CF5C28Fu}, // 0.03
};

std::vector<uint8_t> FloatBytes(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes;
    for (float value : values)
    {
        uint32_t bits = FloatBits(value);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    return bytes;
}

class TimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        g_Now = 10.0;
        SetTimeSinceStartupSource(&SteppedClock, nullptr);
        m_Time = static_cast<TimeManager*>(Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(),
                                                           kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Time, nullptr);
    }
    void TearDown() override
    {
        DestroySingleObject(m_Time);
        SetTimeSinceStartupSource(nullptr, nullptr);
    }

    // One frame as the player loop runs it: the time update at real time now,
    // then the fixed group while a step is due. Answers the passes.
    int Frame(double now)
    {
        g_Now = now;
        m_Time->Update();
        int passes = 0;
        while (m_Time->StepFixedTime())
        {
            EXPECT_TRUE(m_Time->IsUsingFixedTimeStep());
            EXPECT_EQ(m_Time->GetCurTime(), m_Time->GetFixedTime());
            // A NaN or runaway step would never end: fail instead of hanging.
            if (++passes > 100000)
            {
                ADD_FAILURE() << "the fixed loop does not end";
                break;
            }
        }
        EXPECT_FALSE(m_Time->IsUsingFixedTimeStep());
        return passes;
    }

    void Load(const std::vector<float>& stored)
    {
        std::vector<uint8_t> bytes = FloatBytes(stored);
        EXPECT_EQ(ReadStreamed(*m_Time, bytes), bytes.size());
        m_Time->CheckConsistency();
        m_Time->AwakeAfterLoad(0);
    }

    TimeManager* m_Time = nullptr;
};

TEST_F(TimeManagerTest, WritesTheFourStoredRowsInOrder)
{
    std::vector<uint8_t> expected;
    for (const StoredRow& row : kStoredRows)
        for (int i = 0; i < 4; ++i)
            expected.push_back(static_cast<uint8_t>(row.defaultBits >> (8 * i)));
    EXPECT_EQ(WriteStreamed(*m_Time), expected);

    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    m_Time->VirtualRedirectTransfer(generator);
    TypeTreeIterator field = tree.Root().FirstChild();
    for (const StoredRow& row : kStoredRows)
    {
        ASSERT_FALSE(field.IsNull()) << row.name;
        EXPECT_STREQ(field.Name(), row.name);
        EXPECT_STREQ(field.Type(), row.type);
        EXPECT_EQ(field.GetNode().m_ByteSize, 4);
        EXPECT_EQ(field.GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
        field = field.NextSibling();
    }
    EXPECT_TRUE(field.IsNull());
}

TEST_F(TimeManagerTest, LoadedValuesAreRepaired)
{
    struct Case
    {
        const char* name;
        std::vector<float> stored; // fixed, maximum, scale, particle
        float fixed, maximum, scale, particle;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"in range", {0.01f, 0.25f, 2.0f, 0.05f}, 0.01f, 0.25f, 2.0f, 0.05f},
        {"large step raises the maxima", {20.0f, 0.1f, 1.0f, 0.1f}, 10.0f, 10.0f, 1.0f, 10.0f},
        {"tiny and negative", {-1.0f, -1.0f, -3.0f, -5.0f}, 0.0001f, 0.0001f, 0.0f, 0.0001f},
        {"NaN everywhere", {kNaN, kNaN, kNaN, kNaN}, 0.02f, 0.02f, 1.0f, 0.02f},
        {"infinite", {inf, 0.5f, inf, 0.5f}, 10.0f, 10.0f, 100.0f, 10.0f},
        {"scale above range", {0.02f, 0.33333334f, 250.0f, 0.03f}, 0.02f, 0.33333334f, 100.0f, 0.03f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Load(c.stored);
        EXPECT_EQ(m_Time->GetFixedDeltaTime(), c.fixed);
        EXPECT_EQ(m_Time->GetMaximumTimestep(), c.maximum);
        EXPECT_EQ(m_Time->GetTimeScale(), c.scale);
        EXPECT_EQ(m_Time->GetMaximumParticleTimestep(), c.particle);
        EXPECT_EQ(m_Time->GetFixedClock().m_InvDeltaTime, 1.0f / c.fixed);
        EXPECT_EQ(m_Time->GetFixedClock().m_SmoothDeltaTime, c.fixed);
    }
}

TEST_F(TimeManagerTest, FixedLoopEndsAfterANaNStepWasLoaded)
{
    Load({kNaN, kNaN, kNaN, kNaN});
    m_Time->ResetTime(true);
    Frame(10.1);
    // 0.02 at scale 1: the first step ran at 0 in frame 1, one more at 0.02.
    EXPECT_EQ(Frame(10.2), 1);
    EXPECT_EQ(m_Time->GetFixedTime(), static_cast<double>(0.02f));
}

TEST_F(TimeManagerTest, ResetAndTheFirstTwoFrames)
{
    const TimeManager::TimeHolder& frame = m_Time->GetFrameClock();
    EXPECT_EQ(m_Time->GetFrameCount(), 0);
    EXPECT_TRUE(m_Time->GetSkipNextAdvance());
    EXPECT_TRUE(m_Time->GetFirstDeltaPending());
    EXPECT_TRUE(m_Time->GetFirstFixedStepPending());
    EXPECT_EQ(frame.m_DeltaTime, 0.02f);
    EXPECT_EQ(frame.m_InvDeltaTime, 50.0f);
    EXPECT_EQ(m_Time->GetFixedClock().m_InvDeltaTime, 50.0f);

    // Frame 1 only counts; real time still moves.
    g_Now = 10.1;
    m_Time->Update();
    EXPECT_EQ(m_Time->GetFrameCount(), 1);
    EXPECT_EQ(m_Time->GetRenderFrameCount(), 1);
    EXPECT_EQ(m_Time->GetCurTime(), 0.0);
    EXPECT_FLOAT_EQ(frame.m_UnscaledDeltaTime, 0.1f);
    EXPECT_NEAR(frame.m_RealtimeStartOfFrame, 0.1, 1e-12);
    // The active clock keeps its copy from before the frame.
    EXPECT_EQ(m_Time->GetActiveClock().m_RealtimeStartOfFrame, 0.0);
    EXPECT_FALSE(m_Time->GetSkipNextAdvance());
    // The first fixed step runs at time 0 although none is due.
    EXPECT_TRUE(m_Time->IsFixedStepDue());
    EXPECT_TRUE(m_Time->StepFixedTime());
    EXPECT_EQ(m_Time->GetCurTime(), 0.0);
    EXPECT_FALSE(m_Time->StepFixedTime());

    // Frame 2 advances by 0.02 times the scale, whatever the real gap.
    g_Now = 11.7;
    m_Time->Update();
    EXPECT_EQ(m_Time->GetCurTime(), static_cast<double>(0.02f));
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.02f);
    EXPECT_EQ(m_Time->GetInvDeltaTime(), 1.0f / 0.02f);
    EXPECT_EQ(m_Time->GetSmoothDeltaTime(), 0.02f);
    EXPECT_FALSE(m_Time->GetFirstDeltaPending());
    // The weight restarts after the first delta.
    EXPECT_EQ(frame.m_SmoothingWeight, 0.0f);
    EXPECT_NEAR(m_Time->GetRealtimeSinceStartup(), 1.7, 1e-12);
    EXPECT_FLOAT_EQ(m_Time->GetRealtimeSinceStartupForScripts(), 1.7f);
}

// Sequences of frames at given real times against values worked out by hand.
struct FrameStep
{
    double now;      // real time of the update
    double time;     // frame time after it
    float delta;     // its delta
    float inverse;   // its inverse delta
    int fixedPasses; // passes of the fixed group in that frame
};
struct Sequence
{
    const char* name;
    float scale;
    std::vector<FrameStep> frames;
};

TEST_F(TimeManagerTest, TimeSequences)
{
    // Reset at real time 10. Frame 1 never advances; frame 2 advances by
    // float(0.02 * scale); later frames by the clamped, scaled real gap.
    const double f02 = static_cast<double>(0.02f);
    const Sequence sequences[] = {
        {"scale 1: frame time is real time since the zero time",
         1.0f,
         {{10.1, 0.0, 0.02f, 50.0f, 1},
          {10.2, f02, 0.02f, 50.0f, 1},
          // zero = 10.2 - 0.02f; time = 10.25 - zero.
          {10.25, 0.07, 0.05f, 20.0f, 2},
          {10.35, 0.17, 0.1f, 10.0f, 5}}},
        {"scale 0: nothing moves, the inverse is 1",
         0.0f,
         {{10.1, 0.0, 0.02f, 50.0f, 1}, {10.2, 0.0, 0.0f, 1.0f, 0}, {10.25, 0.0, 0.0f, 1.0f, 0}}},
        {"scale 100",
         100.0f,
         // 0.02 * 100 = 2; then float(float(0.05) * 100) = 5. Fixed steps of
         // 0.02f: 100 fit into 2 (0.02f is a little below 0.02), 350 into 7.
         {{10.1, 0.0, 0.02f, 50.0f, 1}, {10.2, 2.0, 2.0f, 0.5f, 100}, {10.25, 7.0, 5.0f, 0.2f, 250}}},
        {"a 2-second hitch is clamped to the maximum timestep",
         1.0f,
         // 0.02f + 0.33333334f; 17 steps of 0.02f fit below it, 16 of them new.
         {{10.1, 0.0, 0.02f, 50.0f, 1},
          {10.2, f02, 0.02f, 50.0f, 1},
          {12.2, f02 + static_cast<double>(0.33333334f), 0.33333334f, 1.0f / 0.33333334f, 16},
          // The clamped second and more are absorbed: the next frame is normal.
          {12.25, f02 + static_cast<double>(0.33333334f) + 0.05, 0.05f, 20.0f, 3}}},
        {"a real step below 1e-5 still advances by 1e-5 times the scale",
         1.0f,
         {{10.1, 0.0, 0.02f, 50.0f, 1},
          {10.2, f02, 0.02f, 50.0f, 1},
          {10.2, f02 + static_cast<double>(0.00001f), 0.00001f, 1.0f, 0}}},
        {"scale 0.5",
         0.5f,
         // 0.02 * 0.5 = 0.01; then float(float(0.1) * 0.5) = 0.05f.
         {{10.1, 0.0, 0.02f, 50.0f, 1},
          {10.2, static_cast<double>(0.01f), 0.01f, 100.0f, 0},
          {10.3, static_cast<double>(0.01f) + static_cast<double>(0.05f), 0.05f, 20.0f, 3}}},
    };
    for (const Sequence& sequence : sequences)
    {
        SCOPED_TRACE(sequence.name);
        g_Now = 10.0;
        m_Time->SetTimeScale(sequence.scale);
        m_Time->ResetTime(true);
        int frameNumber = 0;
        for (const FrameStep& step : sequence.frames)
        {
            SCOPED_TRACE(++frameNumber);
            const int passes = Frame(step.now);
            EXPECT_NEAR(m_Time->GetCurTime(), step.time, 1e-9);
            EXPECT_FLOAT_EQ(m_Time->GetDeltaTime(), step.delta);
            EXPECT_FLOAT_EQ(m_Time->GetInvDeltaTime(), step.inverse);
            EXPECT_EQ(passes, step.fixedPasses);
            EXPECT_EQ(m_Time->GetFrameCount(), frameNumber);
            // Unscaled time follows real time whatever the scale.
            EXPECT_NEAR(m_Time->GetTimeSinceStartup(), step.now - 10.0, 1e-9);
            // Fixed time never passes frame time.
            EXPECT_LE(m_Time->GetFixedTime(), m_Time->GetFrameTime());
        }
    }
}

TEST_F(TimeManagerTest, ScaleOneFollowsRealTimeWithoutDrift)
{
    Frame(10.0);
    Frame(10.5);
    double now = 10.5;
    for (int i = 0; i < 10000; ++i)
    {
        now += 1.0 / 60.0;
        Frame(now);
    }
    // Real time since the zero time of frame 2 (10.5 - 0.02f).
    EXPECT_EQ(m_Time->GetCurTime(), now - (10.5 - static_cast<double>(0.02f)));
}

TEST_F(TimeManagerTest, PauseResumesWithTheFirstFrameStep)
{
    Frame(10.1);
    Frame(10.2);
    Frame(10.25);
    const double before = m_Time->GetCurTime();
    m_Time->NotifyPauseStateChanged();
    m_Time->NotifyPauseStateChanged();
    // Five seconds paused: the frame after advances by 0.02, not 5.
    Frame(15.25);
    EXPECT_NEAR(m_Time->GetCurTime(), before + static_cast<double>(0.02f), 1e-12);
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(m_Time->GetUnscaledDeltaTime(), 5.0f);
    // The resume frame still blends (weight 0.36); the one after restarts
    // the smoothing at its own delta.
    const float k = 0.2f / 0.36f;
    EXPECT_FLOAT_EQ(m_Time->GetSmoothDeltaTime(), 0.02f * k + 0.05f * (1.0f - k));
    // And the next one follows real time again.
    Frame(15.3);
    EXPECT_NEAR(m_Time->GetCurTime(), before + static_cast<double>(0.02f) + 0.05, 1e-9);
    EXPECT_FLOAT_EQ(m_Time->GetSmoothDeltaTime(), 0.05f);
}

TEST_F(TimeManagerTest, SmoothedDeltaFollowsTheWeights)
{
    m_Time->SetTimeScale(0.5f);
    Frame(10.1);
    Frame(10.2); // delta 0.01, weight restarts at 0
    Frame(10.3); // delta 0.05: weight 0.2, k 1 -> smoothed 0.05
    EXPECT_FLOAT_EQ(m_Time->GetSmoothDeltaTime(), 0.05f);
    Frame(10.5); // delta 0.1: weight 0.36, k 0.2/0.36 -> 0.1*k + 0.05*(1-k)
    const float k = 0.2f / 0.36f;
    EXPECT_FLOAT_EQ(m_Time->GetSmoothDeltaTime(), 0.1f * k + 0.05f * (1.0f - k));
}

TEST_F(TimeManagerTest, FixedClockUnscaledTimeAndActiveCopies)
{
    m_Time->SetTimeScale(2.0f);
    Frame(10.1);
    Frame(10.2); // frame time 0.04, real 0.2
    // Passes at fixed 0 (the first), 0.02, 0.04.
    const TimeManager::TimeHolder& fixed = m_Time->GetFixedClock();
    EXPECT_EQ(m_Time->GetFixedTime(), 2.0 * static_cast<double>(0.02f));
    // u = 0.2 + (fixed - frame) / 2, with fixed and frame both at 0.04.
    EXPECT_NEAR(fixed.m_RealtimeStartOfFrame, 0.2, 1e-9);
    // Outside the fixed group the readers see the frame clock.
    EXPECT_EQ(m_Time->GetCurTime(), m_Time->GetFrameTime());
    EXPECT_EQ(m_Time->GetDeltaTime(), m_Time->GetFrameClock().m_DeltaTime);
}

TEST_F(TimeManagerTest, FixedStepsSeeTheInverseOfTheirOwnStep)
{
    Frame(10.1);
    Frame(10.2);
    m_Time->SetFixedDeltaTime(0.05f);
    g_Now = 10.5;
    m_Time->Update();
    ASSERT_TRUE(m_Time->StepFixedTime());
    EXPECT_FLOAT_EQ(m_Time->GetInvDeltaTime(), 20.0f);
    while (m_Time->StepFixedTime())
        EXPECT_FLOAT_EQ(m_Time->GetInvDeltaTime(), 20.0f);
}

TEST_F(TimeManagerTest, SceneLoadRepeatsTheTwoFramePattern)
{
    Frame(10.1);
    Frame(10.2);
    Frame(10.3);
    const double loadedAt = m_Time->GetFrameTime();
    m_Time->DidFinishLoadingScene();
    EXPECT_EQ(m_Time->GetLevelLoadOffset(), -loadedAt);
    Frame(11.0);
    EXPECT_EQ(m_Time->GetFrameTime(), loadedAt);
    EXPECT_EQ(m_Time->GetFrameCount(), 4);
    Frame(11.1);
    EXPECT_NEAR(m_Time->GetTimeSinceLevelLoad(), static_cast<double>(0.02f), 1e-12);
}

TEST_F(TimeManagerTest, SetTimeScaleRefusesValuesOutOfRange)
{
    const char kMessage[] = "Time.timeScale is out of range. Needs to be between 0 and 100.";
    m_Time->SetTimeScale(100.0f);
    EXPECT_EQ(m_Time->GetTimeScale(), 100.0f);
    m_Time->SetTimeScale(0.0f);
    EXPECT_EQ(m_Time->GetTimeScale(), 0.0f);
    m_Time->SetTimeScale(3.0f);
    for (float refused : {100.5f, -0.1f, kNaN, std::numeric_limits<float>::infinity()})
    {
        LogCapture log;
        m_Time->SetTimeScale(refused);
        EXPECT_EQ(m_Time->GetTimeScale(), 3.0f) << refused;
        EXPECT_EQ(log.Count(LogType_Error, kMessage), 1u) << refused;
    }
}

// An older layout of the class: three of the four rows, without the scale.
struct OlderTimeManager
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fixedStep, "Fixed Timestep");
        transfer.Transfer(maximum, "Maximum Allowed Timestep");
        transfer.Transfer(particle, "Maximum Particle Timestep");
    }
    float fixedStep = 0.04f;
    float maximum = 0.5f;
    float particle = 0.06f;
    static TypeRecord s_Record;
};
TypeRecord OlderTimeManager::s_Record;

void ReadTolerant(TimeManager& time, const TypeTree& tree, const std::vector<uint8_t>& data, uint32_t flags)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(flags, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    time.VirtualRedirectTransfer(reader);
    reader.End();
}

TEST_F(TimeManagerTest, TolerantReadByNameSwappedAndWithAFieldMissing)
{
    // The four rows in the opposite byte order.
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    m_Time->VirtualRedirectTransfer(generator);
    std::vector<uint8_t> swapped;
    for (float value : {0.05f, 0.5f, 2.0f, 0.1f})
    {
        const uint32_t bits = FloatBits(value);
        for (int i = 3; i >= 0; --i)
            swapped.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    ReadTolerant(*m_Time, tree, swapped, kSwapEndianess);
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), 0.05f);
    EXPECT_EQ(m_Time->GetMaximumTimestep(), 0.5f);
    EXPECT_EQ(m_Time->GetTimeScale(), 2.0f);
    EXPECT_EQ(m_Time->GetMaximumParticleTimestep(), 0.1f);

    // Stored without the scale: the scale keeps its value.
    OlderTimeManager::s_Record.className = "TimeManager";
    OlderTimeManager older;
    TypeTree olderTree;
    TypeTreeGenerator olderGenerator(0, olderTree);
    olderGenerator.TransferRoot(older);
    m_Time->SetTimeScale(3.0f);
    ReadTolerant(*m_Time, olderTree, WriteStreamed(older), 0);
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), 0.04f);
    EXPECT_EQ(m_Time->GetMaximumTimestep(), 0.5f);
    EXPECT_EQ(m_Time->GetTimeScale(), 3.0f);
    EXPECT_EQ(m_Time->GetMaximumParticleTimestep(), 0.06f);
}

TEST_F(TimeManagerTest, ResetRestoresTheSerializedDefaults)
{
    Load({0.5f, 2.0f, 7.0f, 0.9f});
    m_Time->Reset();
    EXPECT_EQ(WriteStreamed(*m_Time), FloatBytes({0.02f, 0.33333334f, 1.0f, 0.03f}));
}
} // namespace
