// The angle history: turns summed over the samples so that whole revolutions
// count, the angle some time ago, and the refused empty history.
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"
#include "Managed/Game/Units/AngleHistory.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using namespace SpaceShooter;

class AngleHistoryTest : public servicestest::ServicesTest
{
protected:
    // A ship's history (40 samples over 2 s), full, whose sample k (k = 0 the
    // newest) is 234 - 6k degrees written in [0, 360) from 300 on: the
    // newest is 174 after a wrap, the oldest 300.
    AngleHistory_o* SteppedHistory()
    {
        auto* history = Keep(vo::New<AngleHistory_o>(40, 2.0f));
        for (int k = 0; k < 40; ++k)
            history->Slots()[k] = std::fmod(300.0f + 234.0f - 6.0f * static_cast<float>(k), 360.0f);
        history->head = 0;
        history->count = 40;
        return history;
    }
    static void SetLatest(AngleHistory_o* history, float value) { std::memcpy(vo::Unbox(history->latest), &value, 4); }
};

// 1 s is below 1.2: the one shortest turn from sample 19 (114 degrees back);
// 2 s sums 39 turns (the 40th step repeats the oldest sample), more than any
// single shortest turn can tell.
TEST_F(AngleHistoryTest, TravelCountsWholeTurns)
{
    AngleHistory_o* history = SteppedHistory();
    EXPECT_NEAR(history->TravelOver(1.0f), 114.0f, 1e-3f);
    EXPECT_NEAR(history->TravelOver(2.0f), 234.0f, 1e-3f);
    EXPECT_NEAR(history->TravelOver(1.2f), 144.0f, 1e-3f);
    EXPECT_NEAR(history->TravelOver(10.0f), 234.0f, 1e-3f);
    // Turning the other way is negative.
    for (int k = 0; k < 40; ++k)
        history->Slots()[k] = std::fmod(720.0f - 300.0f - 234.0f + 6.0f * static_cast<float>(k), 360.0f);
    EXPECT_NEAR(history->TravelOver(2.0f), -234.0f, 1e-3f);
}

// A fresh history has stored nothing: no travel at all.
TEST_F(AngleHistoryTest, AFreshHistoryHasNotTravelled)
{
    auto* history = Keep(vo::New<AngleHistory_o>(40, 2.0f));
    EXPECT_EQ(history->TravelOver(2.0f), 0.0f);
    EXPECT_EQ(history->TravelOver(0.5f), 0.0f);
}

// Half an interval ago lies halfway between the latest value and the newest
// sample, along the shorter arc across 0; a whole number of intervals is a
// sample itself.
TEST_F(AngleHistoryTest, AngleAtFollowsTheShorterArc)
{
    AngleHistory_o* history = SteppedHistory();
    SetLatest(history, 190.0f);
    EXPECT_NEAR(history->AngleAt(0.025f), 182.0f, 1e-3f);
    EXPECT_NEAR(history->AngleAt(0.5f), std::fmod(534.0f - 54.0f, 360.0f), 1e-3f);
    SetLatest(history, 10.0f);
    history->Slots()[0] = 350.0f;
    const float halfway = history->AngleAt(0.025f);
    EXPECT_NEAR(std::fmod(halfway + 360.0f, 360.0f), 0.0f, 1e-3f);
}

TEST_F(AngleHistoryTest, AHistoryWithoutSamplesIsRefused)
{
    for (int32_t slots : {0, -3})
        EXPECT_EQ(votesting::Raised([&] { vo::New<AngleHistory_o>(slots, 2.0f); }).rfind("System.ArgumentException", 0),
                  0u)
            << slots;
}
} // namespace
