// The timed sample history over stepped frames, for a float, a position and
// a reference, with intervals and frame lengths that are exact in binary.
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Services/TimedHistory.h"
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"
#include "Runtime/Misc/TimeManager.h"

namespace
{
using namespace SpaceShooter;

class TimedHistoryTest : public servicestest::ServicesTest
{
};

// Capacity 8 over 1 s: a sample every 0.125 s. Frames of 0.0625 s store one
// every second frame; after 20 samples 8 are kept, and an index past the
// oldest gives the oldest.
TEST_F(TimedHistoryTest, KeepsTheNewestSamplesOfItsPeriod)
{
    auto* history = Keep(TimedHistory<float>::New(8, 1.0f));
    EXPECT_EQ(history->sampleInterval, 0.125f);
    for (int frame = 1; frame <= 40; ++frame)
    {
        Frame(0.0625f);
        history->Push(static_cast<float>(frame));
    }
    EXPECT_EQ(history->count, 8);
    EXPECT_EQ(history->GetSample(-1), 40.0f);
    EXPECT_EQ(history->GetSample(0), 40.0f);
    EXPECT_EQ(history->GetSample(1), 38.0f);
    EXPECT_EQ(history->GetSample(7), 26.0f);
    EXPECT_EQ(history->GetSample(15), 26.0f);
    // 0.05 s ago is below half an interval: the latest value; 0.25 s ago is
    // sample 1.
    history->Push(41.0f);
    EXPECT_EQ(history->GetSecondsAgo(0.05f), 41.0f);
    EXPECT_EQ(history->GetSecondsAgo(0.25f), 38.0f);
    EXPECT_EQ(history->GetSecondsAgo(0.125f), 40.0f);
}

// Frames longer than the interval (0.15 s against 0.125 s) store every frame;
// the countdown restarts at the interval plus the overshoot.
TEST_F(TimedHistoryTest, LongFramesStoreEveryFrame)
{
    auto* history = Keep(TimedHistory<float>::New(8, 1.0f));
    Frame(0.15f);
    history->Push(1.0f);
    EXPECT_EQ(history->count, 1);
    EXPECT_NEAR(history->countdown, 0.125f + 0.025f, 1e-6f);
    Frame(0.15f);
    history->Push(2.0f);
    EXPECT_EQ(history->count, 2);
    EXPECT_EQ(history->GetSample(0), 2.0f);
    EXPECT_EQ(history->GetSample(1), 1.0f);
}

// Paused (delta 0): no samples, the latest value still follows. Before any
// sample, an index reads the slot before head (the last one); Clear empties.
TEST_F(TimedHistoryTest, APausedGameStoresNothingAndClearEmpties)
{
    auto* history = Keep(TimedHistory<DorodEngine::Vector3_v>::New(4, 1.0f));
    Time().SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i)
    {
        Frame(0.25f);
        history->Push(DorodEngine::Vector3_v{static_cast<float>(i), 1.0f, 2.0f});
    }
    EXPECT_EQ(history->count, 0);
    EXPECT_EQ(history->GetSample(-1).x, 9.0f);
    EXPECT_EQ(history->GetSample(3).x, 0.0f);
    Time().SetTimeScale(1.0f);
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.25f);
        history->Push(DorodEngine::Vector3_v{10.0f + static_cast<float>(i), 1.0f, 2.0f});
    }
    EXPECT_EQ(history->count, 3);
    EXPECT_EQ(history->GetSample(0).x, 12.0f);
    EXPECT_EQ(history->GetSample(2).x, 10.0f);
    EXPECT_EQ(history->GetSample(2).z, 2.0f);
    history->Clear();
    EXPECT_EQ(history->count, 0);
    EXPECT_EQ(history->GetSample(-1).x, 12.0f);
    // The last slot, which the ring wrote first.
    EXPECT_EQ(history->GetSample(0).x, 10.0f);
}

TEST_F(TimedHistoryTest, HoldsReferences)
{
    auto* history = Keep(TimedHistory<vo::Vo2ZozString*>::New(2, 0.5f));
    vo::Vo2ZozString* a = vo::StringNew("a");
    vo::Vo2ZozString* b = vo::StringNew("b");
    EXPECT_EQ(history->GetSample(0), nullptr);
    Frame(0.25f);
    history->Push(a);
    Frame(0.25f);
    history->Push(b);
    EXPECT_EQ(history->GetSample(-1), b);
    EXPECT_EQ(history->GetSample(1), a);
    // A capacity below 1 is taken as 1, so no slot arithmetic divides by 0.
    auto* single = Keep(TimedHistory<float>::New(0, 0.25f));
    Frame(0.25f);
    single->Push(3.0f);
    EXPECT_EQ(single->GetSample(5), 3.0f);
}
} // namespace
