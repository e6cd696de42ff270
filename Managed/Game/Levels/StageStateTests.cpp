// The run's scores: the multiplier table, the stage points and bonuses
// against Testing/stage_points.py (single precision through struct), the
// split over the players, the callbacks and the value kinds.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Levels/StageState.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <random>

namespace
{
using namespace SpaceShooter;

class StageStateTest : public gametest::ArenaTest
{
protected:
    // Totals start at zero instead of the class's initial 200000 and 1000000, so a test expects
    // just what it added. Multiplier 1 is neutral in products, and no players means a null array.
    StageState_o* MakeState(int32_t players)
    {
        StageState_o* state = vo::New<StageState_o>();
        state->multiplier = 1;
        state->score = 0;
        state->bestScore = 0;
        state->playerScores = players > 0 ? vo::Array<int32_t>::New(static_cast<uintptr_t>(players)) : nullptr;
        return state;
    }
};

// Counts each callback's calls through a managed listener of the tests.
int32_t g_ScoreCalls = 0;
int32_t g_BestCalls = 0;
int32_t g_MultiplierCalls = 0;
std::vector<std::string> g_Events;
} // namespace

namespace SpaceShooter
{
// Listen finds these methods by name and argument count, so a renamed method or a changed
// parameter list needs the same change there.
VO_MANAGED_CLASS(StageStateProbe, vo::Object_o, kGameAssembly, "SpaceShooterTests", vo::kClassPublic,
    METHOD(Public, void, OnScore, (StageState_o * state)),
    METHOD(Public, void, OnBest, (StageState_o * state)),
    METHOD(Public, void, OnMultiplier, (StageState_o * state)));
void StageStateProbe_o::OnScore(StageState_o* state)
{
    ++g_ScoreCalls;
    g_Events.push_back("score best=" + std::to_string(state->bestScore) + " score=" + std::to_string(state->score));
}
void StageStateProbe_o::OnBest(StageState_o*)
{
    // Counted only: a best callback leaves no entry in g_Events, whose size therefore covers the
    // score and multiplier callbacks alone.
    ++g_BestCalls;
}
void StageStateProbe_o::OnMultiplier(StageState_o* state)
{
    ++g_MultiplierCalls;
    g_Events.push_back("multiplier " + std::to_string(state->multiplier) + " best=" + std::to_string(state->bestScore));
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::StageStateProbe_o);

namespace
{
// Replaces the state's three callbacks and zeroes the shared counts, which outlive a test; call it
// before the first change that should be counted.
void Listen(StageState_o* state)
{
    g_ScoreCalls = g_BestCalls = g_MultiplierCalls = 0;
    g_Events.clear();
    auto* probe = vo::New<StageStateProbe_o>();
    state->onScoreChanged =
        StageStateHandler_o::New(probe, vo::ClassGetMethod(StageStateProbe_o::vo_Class(), "OnScore", 1));
    state->onBestChanged =
        StageStateHandler_o::New(probe, vo::ClassGetMethod(StageStateProbe_o::vo_Class(), "OnBest", 1));
    state->onMultiplierChanged =
        StageStateHandler_o::New(probe, vo::ClassGetMethod(StageStateProbe_o::vo_Class(), "OnMultiplier", 1));
}

TEST_F(StageStateTest, MultiplierCountsModeChangesOnlyAwayFromModeZero)
{
    // With nothing counted, mode 1 gives 2 and mode 0 gives 1. In mode 0, 12 counted changes give
    // 3, and 40 stop at 5, the top of the range.
    const struct
    {
        int32_t mode, cycle, multiplier;
    } rows[] = {{1, 0, 2}, {0, 12, 3}, {1, 20, 5}, {0, 0, 1}, {2, 4, 1}, {0, 40, 5}};
    StageState_o* state = MakeState(1);
    for (const auto& row : rows)
    {
        state->mode = row.mode;
        state->cycle = row.cycle;
        state->ComputeMultiplier();
        EXPECT_EQ(state->multiplier, row.multiplier) << row.mode << " " << row.cycle;
    }
    Listen(state);
    state->cycle = 0;
    state->mode = 0;
    // Leaving mode 0 is not counted, so cycle stays 0. The next call starts from mode 1 and
    // counts, though the mode does not change.
    state->ChangeMode(1);
    EXPECT_EQ(state->cycle, 0);
    EXPECT_EQ(state->multiplier, 2);
    state->ChangeMode(1);
    EXPECT_EQ(state->cycle, 1);
    EXPECT_EQ(g_MultiplierCalls, 2);
}

TEST_F(StageStateTest, PointsAndBonusesMatchTheReference)
{
    StageState_o* state = MakeState(1);
    // Printed by Testing/stage_points.py.
    const struct
    {
        int32_t stage, points;
    } rows[] = {{0, 80000}, {1, 120000}, {2, 180000}, {8, 2050312}, {21, 399030816}};
    for (const auto& row : rows)
        EXPECT_EQ(state->Points(row.stage), row.points) << row.stage;
    state->multiplier = 3;
    EXPECT_EQ(state->Points(1), 360000);
    // From stage 22 the points times 5 pass the 32-bit range: saturated.
    state->multiplier = 5;
    // Stage 21 would still fit, 399030816 x 5 = 1995154080 against a limit of 2147483647; one more
    // stage gives about 2.99 billion.
    EXPECT_EQ(state->Points(22), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(state->Points(200), std::numeric_limits<int32_t>::max());

    state->multiplier = 1;
    state->Init(2);
    // The seconds are passed in, yet the bonus also depends on the timer's own state: it stays 0
    // until there is a par time and a segment ended by StopTimer.
    EXPECT_EQ(state->TimeBonusFor(2, 50), 0) << "no par time";
    state->StartTimer(60);
    Frame(0.25f);
    EXPECT_EQ(state->TimeBonusFor(2, 50), 0) << "no stopped segment yet";
    state->StopTimer();
    const struct
    {
        int32_t seconds, bonus;
    } bonuses[] = {{50, 45000}, {150, 22500}, {240, 0}, {1000, 0}};
    // The full bonus is a quarter of the stage's 180000 points, 45000. At 150 seconds, midway
    // between the par of 60 and 240, half is left; from 240 there is nothing.
    for (const auto& row : bonuses)
        EXPECT_EQ(state->TimeBonusFor(2, row.seconds), row.bonus) << row.seconds;
    // A life is worth 3000 here, a fortieth of the 120000 points of stage 1. A thousand lives at
    // stage 21 would come to nearly 10 billion.
    EXPECT_EQ(state->LivesBonusFor(1, 3), 9000);
    EXPECT_EQ(state->LivesBonusFor(21, 1000), std::numeric_limits<int32_t>::max()) << "kept in the int range";
}

TEST_F(StageStateTest, TimerSumsStoppedSegmentsAndTheRunningOne)
{
    StageState_o* state = MakeState(1);
    state->Init(0);
    state->StopTimer();
    EXPECT_EQ(state->elapsed, 0.0f);
    state->StartTimer(10);
    Frames(6, 0.25f);
    state->StopTimer();
    state->StartTimer(20);
    Frames(4, 0.25f);
    // Par times add up over the starts, 10 + 20. The stopped 6 x 0.25 = 1.5 seconds and the
    // running 4 x 0.25 = 1 make 2.5, read as 2.
    EXPECT_EQ(state->parSeconds, 30);
    EXPECT_EQ(state->get_ElapsedSeconds(), 2);
    EXPECT_EQ(state->GetValue(3), 2);
    // The second segment is still running here; Init must drop it along with the stopped time.
    state->Init(1);
    EXPECT_EQ(state->get_ElapsedSeconds(), 0);
    EXPECT_EQ(state->parSeconds, 0);
}

TEST_F(StageStateTest, DistributeKeepsTheSum)
{
    StageState_o* state = MakeState(2);
    // 7 over two players is a share of 3 with 1 left over for player 0. Then -7 gives shares of -3
    // and a remainder of -1, which takes both back to 0.
    state->Distribute(7);
    EXPECT_EQ(state->GetPlayerScore(0), 4);
    EXPECT_EQ(state->GetPlayerScore(1), 3);
    state->Distribute(-7);
    EXPECT_EQ(state->GetPlayerScore(0), 0);
    EXPECT_EQ(state->GetPlayerScore(1), 0);

    std::mt19937 random(99);
    for (int i = 0; i < 200; ++i)
    {
        const int32_t n = std::uniform_int_distribution<int32_t>(1, 7)(random);
        const int32_t value = std::uniform_int_distribution<int32_t>(-100000, 100000)(random);
        state->playerScores = vo::Array<int32_t>::New(static_cast<uintptr_t>(n));
        state->Distribute(value);
        int64_t sum = 0;
        for (int32_t p = 0; p < n; ++p)
            sum += state->GetPlayerScore(p);
        ASSERT_EQ(sum, value) << n << " " << value;
    }
    state->playerScores = nullptr;
    EXPECT_NO_THROW(state->Distribute(5));
    EXPECT_EQ(state->get_PlayerCount(), 0);
}

TEST_F(StageStateTest, AddingScoreRaisesItsCallbacks)
{
    StageState_o* state = MakeState(2);
    state->bestScore = 100;
    Listen(state);
    state->AddScore(0);
    EXPECT_EQ(g_ScoreCalls, 0);
    state->AddScore(60);
    EXPECT_EQ(g_ScoreCalls, 1);
    EXPECT_EQ(g_BestCalls, 0);
    state->multiplier = 2;
    // The score becomes 60 + 25 x 2 = 110 and the best follows it; the 50 points are split, 25 to
    // each player.
    state->AddTeamScore(25);
    EXPECT_EQ(state->score, 110);
    EXPECT_EQ(state->bestScore, 110);
    EXPECT_EQ(g_BestCalls, 1);
    EXPECT_EQ(state->GetPlayerScore(0), 25);
    EXPECT_EQ(state->GetPlayerScore(1), 25);
    state->AddPlayerScore(10, 1);
    // A player index outside the array still earns for the run: three calls of 10 x 2 take the
    // score from 110 to 170, while player 1 alone gains, 25 + 20 = 45.
    state->AddPlayerScore(10, 2);
    state->AddPlayerScore(10, -1);
    EXPECT_EQ(state->GetPlayerScore(1), 45);
    EXPECT_EQ(state->GetPlayerScore(2), 0);
    EXPECT_EQ(state->GetPlayerScore(-1), 0);
    EXPECT_EQ(state->score, 170);
}

TEST_F(StageStateTest, ResetOrdersItsEventsAndTakesTheSavedBest)
{
    UnitRegistry_o* registry = UseRegistry();
    registry->playerCount = 2;
    StageState_o* state = vo::New<StageState_o>();
    state->cycle = 7;
    Listen(state);
    state->Reset(1);
    // The multiplier first (the old best still there), then the cleared scores.
    ASSERT_EQ(g_Events.size(), 2u);
    EXPECT_EQ(g_Events[0], "multiplier 2 best=1000000");
    EXPECT_EQ(g_Events[1], "score best=0 score=0");
    EXPECT_EQ(state->cycle, 0);
    EXPECT_EQ(state->bestScore, Singleton<GameDataService_o>::get_Instance()->GetTopScore());
    EXPECT_EQ(state->get_PlayerCount(), 2);
    registry->playerCount = 0;
    state->Reset(0);
    EXPECT_EQ(state->playerScores, nullptr);
}

TEST_F(StageStateTest, ValuesByKind)
{
    StageState_o* state = MakeState(1);
    state->Init(1);
    state->StartTimer(60);
    Frame(0.25f);
    state->StopTimer();
    state->score = 500;
    state->bestScore = 900;
    state->lives = 3;
    state->multiplier = 1;
    // By kind: best, score, score with both bonuses, elapsed seconds, time bonus, lives, lives
    // bonus, multiplier. A quarter of a second reads as 0 and earns the full 120000 / 4.
    const int32_t expected[] = {900, 500, 500 + 30000 + 9000, 0, 30000, 3, 9000, 1};
    for (int32_t kind = 0; kind < 8; ++kind)
        EXPECT_EQ(state->GetValue(kind), expected[kind]) << kind;
    EXPECT_EQ(state->GetValue(8), 0);
    EXPECT_EQ(state->GetValue(-1), 0);

    // The end bonuses: split, then added.
    state->ApplyEndBonuses();
    // The player holds 39000, not 39500, since the first 500 was written to the score field alone.
    EXPECT_EQ(state->score, 39500);
    EXPECT_EQ(state->GetPlayerScore(0), 39000);
}
} // namespace
