/*
 * Keeps a run's scores, multiplier, timer and end bonuses. Points come in through the team or
 * player methods, are multiplied, credited to the player slots and then added to the total, which
 * raises the score events. Reset begins a run, Init a stage, and StartTimer and StopTimer measure
 * it. ApplyEndBonuses needs the timer stopped first, since the time bonus is 0 until a span has
 * been stored in elapsed. Running sums wrap at 32 bits, while the bonus calculations saturate.
 */
#include "Managed/Game/Levels/StageState.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SpaceShooter
{
namespace
{
// The scores add as the managed integers do, wrapping at 32 bits.
int32_t WrapAdd(int32_t a, int32_t b)
{
    // Signed overflow is undefined in C++, so the sum is made unsigned: 2147483647 + 1 becomes
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrapMultiply(int32_t a, int32_t b)
{
    // The 64-bit product cannot overflow, and the casts keep its low 32 bits: 65536 * 65536 gives
    // 0.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a) * static_cast<int64_t>(b)));
}

void Raise(StageStateHandler_o* handler, StageState_o* state)
{
    if (handler != nullptr)
        handler->Invoke(state);
}

// A bonus worked out in floating point, truncated, kept in the int range.
int32_t TruncatedInt(double x)
{
    // The negated test also catches NaN, which becomes the largest int. Casting a value outside
    // the int range would be undefined.
    if (!(x < 2147483647.0))
        return std::numeric_limits<int32_t>::max();
    if (!(x > -2147483648.0))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

float LerpClamped(float a, float b, float t)
{
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
} // namespace

void StageState_o::Reset(int32_t newMode)
{
    cycle = 0;
    mode = newMode;
    ComputeMultiplier();
    Raise(onMultiplierChanged, this);
    ClearScores();
    // Loaded after ClearScores, which sets bestScore to 0 and would wipe it. The player array is
    // made afterwards for the same reason.
    bestScore = vo::NullCheck(Singleton<GameDataService_o>::get_Instance())->GetTopScore();
    const int32_t count = vo::NullCheck(UnitRegistry_o::get_Current())->playerCount;
    playerScores = count < 1 ? nullptr : vo::Array<int32_t>::New(static_cast<uintptr_t>(count));
}

void StageState_o::ChangeMode(int32_t newMode)
{
    // Leaving mode 0 doesn't count as a cycle; leaving any other mode does.
    if (mode != 0)
        ++cycle;
    mode = newMode;
    ComputeMultiplier();
    Raise(onMultiplierChanged, this);
}

void StageState_o::Init(int32_t newStage)
{
    stage = newStage;
    // A negative start marks the timer as stopped.
    timerStart = -1.0f;
    elapsed = 0.0f;
    parSeconds = 0;
}

void StageState_o::StartTimer(int32_t par)
{
    timerStart = DorodEngine::Time_o::get_time();
    // Par times add up over the starts of one stage: 30 and then 20 give 50. Only StopTimer stores
    // the running span, so stop the timer before starting it again.
    parSeconds = WrapAdd(parSeconds, par);
}

void StageState_o::StopTimer()
{
    // A second stop without a start in between adds nothing.
    if (timerStart < 0.0f)
        return;
    elapsed += DorodEngine::Time_o::get_time() - timerStart;
    timerStart = -1.0f;
}

void StageState_o::set_Lives(int32_t value)
{
    lives = value;
}

void StageState_o::ApplyEndBonuses()
{
    // The bonuses skip the multiplication done in AddTeamScore because Points already includes the
    // multiplier.
    const int32_t time = get_TimeBonus();
    Distribute(time);
    AddScore(time);
    const int32_t livesBonus = get_LivesBonus();
    Distribute(livesBonus);
    AddScore(livesBonus);
}

void StageState_o::ClearScores()
{
    bestScore = 0;
    score = 0;
    playerScores = nullptr;
    Raise(onScoreChanged, this);
}

void StageState_o::AddTeamScore(int32_t points)
{
    const int32_t value = WrapMultiply(points, multiplier);
    // The shares are credited first, so score listeners raised by AddScore read up-to-date player
    // scores.
    Distribute(value);
    AddScore(value);
}

void StageState_o::AddPlayerScore(int32_t points, int32_t player)
{
    const int32_t value = WrapMultiply(points, multiplier);
    AddToPlayer(value, player);
    AddScore(value);
}

void StageState_o::AddPlayerScoreAt(int32_t points, int32_t player, float x, float y, float z)
{
    // The points count even when no label can be shown. The label repeats the multiplication, so
    // it shows the amount credited, not the raw points.
    AddPlayerScore(points, player);
    // The floating label belongs to the director's number display, which its
    // scene references hold.
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    if (director->get_SceneRefs() != nullptr)
        director->ShowNumberAt(WrapMultiply(points, multiplier), x, y, z);
}

void StageState_o::AddScore(int32_t value)
{
    score = WrapAdd(score, value);
    if (value != 0)
        Raise(onScoreChanged, this);
    // Checked after the score event, so when both events are raised the best-score one comes
    // second.
    if (bestScore < score)
    {
        bestScore = score;
        Raise(onBestChanged, this);
    }
}

void StageState_o::Distribute(int32_t value)
{
    // An empty array would make the divisions below divide by zero.
    if (playerScores == nullptr || playerScores->maxLength == 0)
        return;
    const int32_t n = static_cast<int32_t>(playerScores->maxLength);
    // The first slot takes the remainder so that the shares add up to the value: 10 over three
    // players gives 4, 3 and 3.
    playerScores->At(0) = WrapAdd(playerScores->At(0), value % n);
    for (uintptr_t i = 0; i < playerScores->maxLength; ++i)
        playerScores->At(i) = WrapAdd(playerScores->At(i), value / n);
}

void StageState_o::AddToPlayer(int32_t value, int32_t player)
{
    // Points for an unknown player reach no slot, but AddPlayerScore still adds them to the total.
    if (playerScores != nullptr && player >= 0 && static_cast<uintptr_t>(player) < playerScores->maxLength)
        playerScores->At(static_cast<uintptr_t>(player)) = WrapAdd(playerScores->At(static_cast<uintptr_t>(player)), value);
}

int32_t StageState_o::get_Mode()
{
    return mode;
}

void StageState_o::set_Mode(int32_t value)
{
    // Stores the mode alone. ChangeMode also counts the cycle, recomputes the multiplier and
    // raises its event.
    mode = value;
}

int32_t StageState_o::get_Multiplier()
{
    return multiplier;
}

void StageState_o::set_Multiplier(int32_t value)
{
    // Holds until the next Reset or ChangeMode computes the multiplier again.
    multiplier = value;
}

int32_t StageState_o::get_Cycle()
{
    return cycle;
}

int32_t StageState_o::get_BestScore()
{
    return bestScore;
}

void StageState_o::set_BestScore(int32_t value)
{
    bestScore = value;
}

int32_t StageState_o::get_Score()
{
    return score;
}

int32_t StageState_o::get_PlayerCount()
{
    return playerScores == nullptr ? 0 : static_cast<int32_t>(playerScores->maxLength);
}

int32_t StageState_o::GetPlayerScore(int32_t player)
{
    if (playerScores == nullptr || player < 0 || static_cast<uintptr_t>(player) >= playerScores->maxLength)
        return 0;
    return playerScores->At(static_cast<uintptr_t>(player));
}

int32_t StageState_o::get_ElapsedSeconds()
{
    float seconds = elapsed;
    // A running timer's current span is included without being stored: 12.4 s stored and 3.9 s
    // running give 16.
    if (timerStart >= 0.0f)
        seconds += DorodEngine::Time_o::get_time() - timerStart;
    return static_cast<int32_t>(seconds);
}

int32_t StageState_o::get_TimeBonus()
{
    return TimeBonusFor(stage, get_ElapsedSeconds());
}

int32_t StageState_o::get_LivesBonus()
{
    return LivesBonusFor(stage, lives);
}

int32_t StageState_o::GetValue(int32_t kind)
{
    switch (kind)
    {
    case 0: return bestScore;
    case 1: return score;
    // Previews the score ApplyEndBonuses would leave, without changing anything.
    case 2: return WrapAdd(WrapAdd(score, get_TimeBonus()), get_LivesBonus());
    case 3: return get_ElapsedSeconds();
    case 4: return get_TimeBonus();
    case 5: return lives;
    case 6: return get_LivesBonus();
    case 7: return multiplier;
    default: return 0;
    }
}

void StageState_o::ComputeMultiplier()
{
    // Every five cycles add 1 and mode 1 adds another, up to 5. Cycle 7 in mode 1 gives 1 + 1 + 1
    // = 3, and cycle 20 reaches the cap in any mode.
    multiplier = std::min(1 + cycle / 5 + (mode == 1 ? 1 : 0), 5);
}

// The base for both bonuses grows by half with each stage: stage 0 with multiplier 1 gives 80000,
// stage 2 with multiplier 2 gives 2.25 * 80000 * 2 = 360000.
int32_t StageState_o::Points(int32_t forStage)
{
    const float growth = static_cast<float>(std::pow(1.5, static_cast<double>(forStage)));
    const float base = growth * 80000.0f;
    // Far stages: the single-precision product passes any integer; the
    // result saturates at the largest int as the product below does.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    if (!(base < 9.0e18f))
        return kMax;
    const int64_t product = static_cast<int64_t>(base) * static_cast<int64_t>(multiplier);
    return static_cast<int32_t>(std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(), kMax));
}

int32_t StageState_o::TimeBonusFor(int32_t forStage, int32_t seconds)
{
    // Without a par there is no bonus, and the division below would have a zero divisor. elapsed
    // holds only stored spans, so the bonus also stays 0 during the first running span.
    if (parSeconds < 1 || !(elapsed > 0.0f))
        return 0;
    const int32_t four = WrapMultiply(4, parSeconds);
    const int32_t clamped = GameUtil_o::ClampBetween(seconds, parSeconds, four);
    // The bonus falls in a line from a quarter of Points at par to 0 at four times par. With par
    // 30, 75 s gives (75 - 30) / (120 - 30) = 0.5, so stage 0 with multiplier 1 pays 10000 of
    // 20000.
    const double f = static_cast<double>(clamped - parSeconds) / static_cast<double>(four - parSeconds);
    return TruncatedInt(LerpClamped(static_cast<float>(Points(forStage)) * 0.25f, 0.0f, static_cast<float>(f)));
}

int32_t StageState_o::LivesBonusFor(int32_t forStage, int32_t forLives)
{
    // Each life is worth 2.5 percent of Points: three lives at stage 0 with multiplier 1 pay 6000.
    return TruncatedInt(static_cast<double>(Points(forStage)) * 0.25 * 0.1 * static_cast<double>(forLives));
}
} // namespace SpaceShooter
