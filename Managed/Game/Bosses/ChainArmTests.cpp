// The chain arm: damage stripping segments (in a table of hit runs, with the
// hits that must do nothing), the last segment lost in a state without the
// severing transition, the strike commands' gate, and the machine's states
// timing out into the next ones.
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Bosses/ChainArm.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class ChainArmTest : public gametest::LevelsTest
{
protected:
    ChainArm_o* Arm(int32_t segments)
    {
        GameObject_o* go = MakeObject("Arm", nullptr, false);
        Add<CollisionRelay_o>(go);
        ChainBody_o* body = Add<ChainBody_o>(go);
        ChainArm_o* arm = Add<ChainArm_o>(go);
        for (GameObject_o** prefab : {&body->headPrefab, &body->segmentPrefab})
        {
            *prefab = MakeObject("ArmLink", nullptr, false);
            Add<ChainSegment_o>(*prefab);
        }
        body->initialSegments = segments;
        body->maxSegments = segments;
        go->SetActive(true);
        Frame(0.02f);
        m_Shot = Add<CollisionRelay_o>(MakeObject("Shot"));
        return arm;
    }
    void Hit(ChainArm_o* arm, int32_t amount) { arm->body->relay->Receive(m_Shot, amount); }
    CollisionRelay_o* m_Shot = nullptr;
};

struct HitRun
{
    const char* what;
    bool reset;
    bool open;
    std::vector<int32_t> hits;
    int32_t segmentsLeft;
    int32_t pointsLeft;
};

TEST_F(ChainArmTest, HitsStripOneSegmentPerRunOfPoints)
{
    const HitRun runs[] = {
        {"ten of one", true, true, std::vector<int32_t>(10, 1), 2, 10},
        {"three of four", true, true, {4, 4, 4}, 2, 10},
        {"two of four", true, true, {4, 4}, 3, 2},
        {"twenty-five", true, true, {25}, 2, 10},
        {"before the reset", false, true, {25, 25}, 3, 0},
        {"closed to hits", true, false, {25}, 3, 10},
    };
    for (const HitRun& run : runs)
    {
        ChainArm_o* arm = Arm(3);
        ASSERT_EQ(arm->get_StateId(), 1) << run.what;
        if (run.reset)
            arm->ResetSegmentHitPoints();
        arm->SetHitsEnabled(run.open);
        for (int32_t amount : run.hits)
            Hit(arm, amount);
        EXPECT_EQ(arm->get_SegmentCount(), run.segmentsLeft) << run.what;
        EXPECT_EQ(arm->hitPointsLeft, run.pointsLeft) << run.what;
    }
}

TEST_F(ChainArmTest, TheLastSegmentLostWhileWindingUpLogsAndStays)
{
    ChainArm_o* arm = Arm(1);
    arm->ReturnToIdle();
    EXPECT_TRUE(arm->get_IsIdle());
    EXPECT_TRUE(arm->acceptsCommands) << "the intro's end opens the arm to commands";
    EXPECT_EQ(arm->hitPointsLeft, 10);
    arm->AgitateIfIdle();
    ASSERT_EQ(arm->get_StateId(), 6);
    arm->SetHitsEnabled(true);
    LogCapture log;
    Hit(arm, 10);
    EXPECT_EQ(arm->get_SegmentCount(), 0);
    EXPECT_TRUE(log.Contains(LogType_Error, "UnitStateMachine: the current state 6"));
    EXPECT_EQ(arm->get_StateId(), 6);

    // The same from idle severs the arm, and it regrows.
    ChainArm_o* other = Arm(1);
    other->ReturnToIdle();
    other->SetHitsEnabled(true);
    Hit(other, 10);
    EXPECT_EQ(other->get_StateId(), 4);
    Frames(31, 0.1f);
    EXPECT_EQ(other->get_StateId(), 5) << "severed for 3 s";
}

TEST_F(ChainArmTest, StrikesObeyTheCommandGate)
{
    ChainArm_o* arm = Arm(2);
    arm->StrikeWith(45.0f, 1.0f, 0.5f);
    EXPECT_EQ(arm->get_StateId(), 1);
    EXPECT_EQ(arm->strikeAngle, 0.0f) << "not ready: nothing stored";
    arm->ReturnToIdle();
    arm->StrikeWith(45.0f, 1.0f, 0.5f);
    EXPECT_EQ(arm->get_StateId(), 10);
    LogCapture log;
    arm->StrikeWith(90.0f, 2.0f, 0.25f);
    EXPECT_EQ(arm->get_StateId(), 10);
    EXPECT_EQ(arm->strikeAngle, 90.0f);
    EXPECT_EQ(arm->strikeHold, 2.0f);
    EXPECT_EQ(arm->strikeWindup, 0.25f);
    EXPECT_EQ(log.Count(LogType_Error, ""), 0u) << "no transition tried";
}

// Frame times below are multiples of an uneven step (0.035 s, 0.03 s or
// 0.055 s), so that no threshold falls on a frame: an action due at s
// seconds into its step runs on its step's frame ceil(s / dt).

// The strike: wound up for the held time, struck (impact strikeWindup +
// 0.08 s in, recovery strikeWindup + 0.15 s in), recovered for 1 s, back
// to idle on the next update. By hand at dt 0.035 from the command:
// (hold 2, strike 0.1): strike on frame ceil(2 / 0.035) = 58, impact
// 58 + ceil(0.18 / 0.035) = 64, recovery 58 + ceil(0.25 / 0.035) = 66,
// done 66 + ceil(1 / 0.035) = 95, idle 96; (1, 1): 29, 29 + 31 = 60,
// 29 + 33 = 62, 62 + 29 = 91, 92.
TEST_F(ChainArmTest, AStrikeWindsUpStrikesAndRecoversOnItsStoredTimes)
{
    struct Case
    {
        float hold, strike;
        int32_t strikeFrame, impactFrame, recoveryFrame, idleFrame;
        float swingAmplitude, swingSpeed, turnCarry;
    };
    const Case cases[] = {
        {2.0f, 0.1f, 58, 64, 66, 96, 0.0f, 200.0f, 0.2f},
        {1.0f, 1.0f, 29, 60, 62, 92, 120.0f, 400.0f, 0.69f},
    };
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    Singleton<GameAudio_o>::get_Instance();
    for (const Case& c : cases)
    {
        ChainArm_o* arm = Arm(3);
        arm->soundPath = VO_LITERAL("event:/arm/strike");
        arm->ReturnToIdle();
        GameAudio_o::ClearStartedSounds();
        director->get_CameraShake()->Stop();
        arm->StrikeWith(-40.0f, c.hold, c.strike);
        ChainBody_o* body = arm->body;
        EXPECT_EQ(body->angleTweenTo, -40.0f);
        EXPECT_EQ(body->angleTweenDuration, 1.0f);
        EXPECT_EQ(body->swingAmplitude, 30.0f);
        EXPECT_EQ(body->scaleTweenTo, 0.6f);
        EXPECT_FLOAT_EQ(body->head->next->turnCarry, 0.9f);
        EXPECT_EQ(body->segmentSprite, arm->strikeSprite);
        int32_t strikeFrame = 0, impactFrame = 0, recoveryFrame = 0, idleFrame = 0, impacts = 0;
        for (int32_t frame = 1; frame <= 120 && idleFrame == 0; ++frame)
        {
            Frame(0.035f);
            if (strikeFrame == 0 && body->swingAmplitude != 30.0f)
            {
                strikeFrame = frame;
                EXPECT_EQ(body->swingAmplitude, c.swingAmplitude) << c.strike;
                EXPECT_EQ(body->swingMaxSpeed, c.swingSpeed) << c.strike;
                EXPECT_FLOAT_EQ(body->head->next->turnCarry, c.turnCarry) << c.strike;
                EXPECT_EQ(body->scaleTweenTo, 1.5f);
                EXPECT_EQ(body->scaleTweenDuration, c.strike);
                EXPECT_EQ(body->angleTweenDuration, 0.1f);
            }
            const int32_t sounds = GameAudio_o::GetStartedSounds()->Count();
            if (sounds > impacts)
            {
                impacts = sounds;
                impactFrame = frame;
                EXPECT_GT(director->get_CameraShake()->get_Strength(), 0.0f);
                EXPECT_LE(director->get_CameraShake()->get_Strength(), 0.1f);
            }
            if (recoveryFrame == 0 && body->swingAmplitude == 80.0f)
            {
                recoveryFrame = frame;
                EXPECT_EQ(body->angleTweenTo, 0.0f);
                EXPECT_EQ(body->scaleTweenTo, 1.0f);
                EXPECT_EQ(body->segmentSprite, arm->normalSprite);
            }
            if (arm->get_IsIdle())
                idleFrame = frame;
        }
        EXPECT_EQ(strikeFrame, c.strikeFrame) << c.strike;
        EXPECT_EQ(impactFrame, c.impactFrame) << c.strike;
        EXPECT_EQ(impacts, 1) << c.strike;
        EXPECT_EQ(recoveryFrame, c.recoveryFrame) << c.strike;
        EXPECT_EQ(idleFrame, c.idleFrame) << c.strike;
    }
}

// Five strikes at angle + 15 x strikes left, the angle mirrored before each
// after the first: from 10, targets 10 + 75, -10 + 60, 10 + 45, -10 + 30,
// 10 + 15. At dt 0.035: first strike on frame ceil(2 / 0.035) = 58, each
// impact and hand-over ceil(0.2 / 0.035) = 6 frames into its strike, each
// other-side wind-up ceil(1.3 / 0.035) = 38 frames, so strikes 44 frames
// apart; idle 29 + 1 frames after the last impact.
TEST_F(ChainArmTest, AComboStrikesFiveTimesEachTheMirrorOfTheOneBefore)
{
    Singleton<GameAudio_o>::get_Instance();
    ChainArm_o* arm = Arm(3);
    arm->soundPath = VO_LITERAL("event:/arm/strike");
    arm->ReturnToIdle();
    GameAudio_o::ClearStartedSounds();
    arm->SweepStrike(10.0f);
    ASSERT_EQ(arm->get_StateId(), 11);
    ChainBody_o* body = arm->body;
    EXPECT_EQ(body->angleTweenTo, 110.0f) << "the first wind-up at angle + 5 x 20";
    std::vector<int32_t> strikeFrames, impactFrames;
    std::vector<float> targets, angles;
    int32_t idleFrame = 0;
    float lastAmplitude = body->swingAmplitude;
    for (int32_t frame = 1; frame <= 300 && idleFrame == 0; ++frame)
    {
        Frame(0.035f);
        if (body->swingAmplitude == 0.0f && lastAmplitude != 0.0f)
        {
            strikeFrames.push_back(frame);
            targets.push_back(body->angleTweenTo);
            angles.push_back(arm->strikeAngle);
        }
        lastAmplitude = body->swingAmplitude;
        if (GameAudio_o::GetStartedSounds()->Count() > static_cast<int32_t>(impactFrames.size()))
            impactFrames.push_back(frame);
        if (arm->get_IsIdle())
            idleFrame = frame;
    }
    EXPECT_EQ(strikeFrames, (std::vector<int32_t>{58, 102, 146, 190, 234}));
    EXPECT_EQ(impactFrames, (std::vector<int32_t>{64, 108, 152, 196, 240}));
    EXPECT_EQ(targets, (std::vector<float>{85.0f, 50.0f, 55.0f, 20.0f, 25.0f}));
    EXPECT_EQ(angles, (std::vector<float>{10.0f, -10.0f, 10.0f, -10.0f, 10.0f}));
    EXPECT_EQ(idleFrame, 270);
    EXPECT_EQ(body->angleTweenTo, 0.0f) << "recovered toward 0";
}

// The charge of a whole chain of 10 at dt 0.03: the glow drains from the
// tail one segment an update (11 steps: 9 ... 0 and none), the fill begins
// on the 12th update and lights n = floor(j x 0.03 / 7 x 10) segments j
// updates in: the first on update 12 + ceil(0.7 / 0.03) = 36, all 10 on
// 12 + ceil(7 / 0.03) = 246; the wind-up follows on the next update.
TEST_F(ChainArmTest, TheChargeDrainsTheGlowThenLightsAWholeChainFromTheHead)
{
    ChainArm_o* arm = Arm(10);
    arm->ReturnToIdle();
    arm->ExposeIfIdle();
    ASSERT_TRUE(arm->get_IsExposed());
    EXPECT_TRUE(arm->get_HitsEnabled());
    auto* charge = static_cast<ArmChargeState_o*>(arm->machine->get_CurrentState());
    EXPECT_EQ(charge->lastHighlight, 10) << "all glow on entry";
    std::vector<int32_t> drained;
    int32_t firstLit = 0, allLit = 0, windUp = 0;
    for (int32_t frame = 1; frame <= 300 && windUp == 0; ++frame)
    {
        Frame(0.03f);
        if (frame <= 12)
            drained.push_back(charge->lastHighlight);
        if (frame > 12 && firstLit == 0 && charge->lastHighlight == 1)
            firstLit = frame;
        if (frame > 12 && allLit == 0 && charge->lastHighlight == 10)
            allLit = frame;
        if (arm->get_StateId() == 6)
            windUp = frame;
    }
    EXPECT_EQ(drained, (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -1}));
    EXPECT_EQ(firstLit, 36);
    EXPECT_EQ(allLit, 246);
    EXPECT_EQ(windUp, 247);
    EXPECT_FALSE(arm->get_HitsEnabled()) << "closed again on leaving";
    EXPECT_EQ(arm->damaged, nullptr) << "its hit listener removed";
}

// Hits while charging at dt 0.035: one that cuts nothing only moves the
// next growth to 3 s after it; a cutting one sends the state to regrowth on
// the next update, whose entry schedules the segment 0.5 s later
// (ceil(0.5 / 0.035) = 15 updates); a hit during the regrowth pushes it to
// 3 s after that hit (ceil(3 / 0.035) = 86 updates).
TEST_F(ChainArmTest, HitsWhileChargingHoldTheRegrowthBack)
{
    ChainArm_o* arm = Arm(10);
    arm->ReturnToIdle();
    arm->ExposeIfIdle();
    auto* charge = static_cast<ArmChargeState_o*>(arm->machine->get_CurrentState());
    Frames(20, 0.035f);
    const int32_t lit = charge->lastHighlight;
    Hit(arm, 1);
    EXPECT_FLOAT_EQ(charge->nextGrowth, Now() + 3.0f);
    EXPECT_EQ(arm->get_SegmentCount(), 10);
    Frame(0.035f);
    EXPECT_GE(charge->lastHighlight, lit) << "the charge goes on";

    Hit(arm, 9);
    EXPECT_EQ(arm->get_SegmentCount(), 9) << "the tenth point cuts";
    Frame(0.035f);
    EXPECT_FLOAT_EQ(charge->nextGrowth, Now() + 0.5f) << "regrowing, the first segment 0.5 s on";
    EXPECT_EQ(arm->body->segmentSprite, arm->exposedSprite);
    Frames(14, 0.035f);
    EXPECT_EQ(arm->get_SegmentCount(), 9);
    Frame(0.035f);
    EXPECT_EQ(arm->get_SegmentCount(), 10) << "15 updates in";

    // Cut again, then hit once more 5 updates into the regrowth.
    Hit(arm, 10);
    Frames(6, 0.035f);
    Hit(arm, 1);
    Frames(85, 0.035f);
    EXPECT_EQ(arm->get_SegmentCount(), 9);
    Frame(0.035f);
    EXPECT_EQ(arm->get_SegmentCount(), 10) << "86 updates after the hit";
    EXPECT_TRUE(arm->get_IsExposed());
}

// The intro's pulses at dt 0.055 (its first update is its entry's frame):
// a contraction to 0.5 at 0, 1, ... 5 s and a stretch to 1 at 0.7, 1.7 ...
// 5.7 s, each on the first update at or after its time: 12 pulses, then,
// past 6 s (update 110), one ease to 1 in 0.5 s. Left early, the arm is
// ready at once and the spacing goes on to the last pulse's target.
TEST_F(ChainArmTest, TheIntroPulsesForSixSecondsThenEasesBack)
{
    ChainArm_o* arm = Arm(3);
    auto* intro = static_cast<ArmIntroState_o*>(arm->machine->get_CurrentState());
    ChainBody_o* body = arm->body;
    EXPECT_EQ(intro->pulseCount, 1);
    EXPECT_EQ(body->scaleTweenTo, 0.5f);
    EXPECT_FALSE(arm->acceptsCommands);
    EXPECT_EQ(body->swingAmplitude, 80.0f);
    EXPECT_GE(body->swingSpeed, 150.0f);
    EXPECT_LE(body->swingSpeed, 300.0f);
    std::vector<int32_t> pulseUpdates{0};
    std::vector<float> targets{body->scaleTweenTo};
    int32_t easedBack = 0;
    for (int32_t update = 1; update <= 120; ++update)
    {
        const int32_t before = intro->pulseCount;
        const float nextBefore = intro->nextPulse;
        Frame(0.055f);
        if (intro->pulseCount != before)
        {
            pulseUpdates.push_back(update);
            targets.push_back(body->scaleTweenTo);
            EXPECT_EQ(body->scaleTweenDuration, 0.3f);
        }
        if (nextBefore >= 0.0f && intro->nextPulse < 0.0f)
        {
            easedBack = update;
            EXPECT_EQ(body->scaleTweenTo, 1.0f);
            EXPECT_EQ(body->scaleTweenDuration, 0.5f);
        }
    }
    std::vector<int32_t> expected;
    for (float at : {0.0f, 0.7f, 1.0f, 1.7f, 2.0f, 2.7f, 3.0f, 3.7f, 4.0f, 4.7f, 5.0f, 5.7f})
        expected.push_back(static_cast<int32_t>(std::ceil(at / 0.055f)));
    EXPECT_EQ(pulseUpdates, expected);
    for (size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(targets[i], i % 2 == 0 ? 0.5f : 1.0f) << i;
    EXPECT_EQ(intro->pulseCount, 12);
    EXPECT_EQ(easedBack, 110);
    EXPECT_EQ(arm->get_StateId(), 1) << "the intro fires nothing itself";

    ChainArm_o* early = Arm(3);
    Frames(20, 0.055f);
    early->ReturnToIdle();
    EXPECT_TRUE(early->acceptsCommands);
    EXPECT_EQ(early->hitPointsLeft, 10);
    EXPECT_EQ(early->body->scaleTweenTo, 0.5f) << "the contraction at 1 s goes on";
}

// Wind-up, lash and idle, and severed, regrow and lash: each entry's swing
// and spacing, each timed hand-over.
TEST_F(ChainArmTest, TheTimedStatesHandOverAfterTheirTimes)
{
    ChainArm_o* arm = Arm(2);
    arm->ReturnToIdle();
    ChainBody_o* body = arm->body;
    arm->AgitateIfIdle();
    ASSERT_EQ(arm->get_StateId(), 6);
    EXPECT_EQ(body->segmentSprite, arm->strikeSprite);
    EXPECT_EQ(body->swingAmplitude, 45.0f);
    EXPECT_EQ(body->swingSpeed, 400.0f);
    EXPECT_EQ(body->scaleTweenTo, 0.7f);
    Frames(57, 0.035f);
    EXPECT_EQ(arm->get_StateId(), 6) << "1.995 s";
    Frame(0.035f);
    ASSERT_EQ(arm->get_StateId(), 7) << "2.03 s: the lash";
    EXPECT_EQ(body->swingAmplitude, 90.0f);
    EXPECT_EQ(body->scaleTweenTo, 1.5f);
    EXPECT_EQ(body->scaleTweenDuration, 0.6f);
    Frames(28, 0.035f);
    EXPECT_EQ(arm->get_StateId(), 7) << "0.98 s";
    Frame(0.035f);
    ASSERT_TRUE(arm->get_IsIdle());
    EXPECT_EQ(body->scaleTweenTo, 1.0f) << "the lash eases back on leaving";
    EXPECT_EQ(body->scaleTweenDuration, 1.0f);
    EXPECT_EQ(body->swingAmplitude, 80.0f);

    // Severed, then regrowing its two segments over 1 s, then the lash.
    arm->SetHitsEnabled(true);
    Hit(arm, 10);
    Hit(arm, 10);
    ASSERT_EQ(arm->get_StateId(), 4);
    EXPECT_FALSE(arm->get_HitsEnabled());
    Frames(85, 0.035f);
    EXPECT_EQ(arm->get_StateId(), 4) << "2.975 s";
    Frame(0.035f);
    ASSERT_EQ(arm->get_StateId(), 5);
    EXPECT_FLOAT_EQ(body->growInterval, 0.5f) << "1 s over the two missing";
    EXPECT_EQ(body->swingAmplitude, 45.0f);
    EXPECT_EQ(body->scaleTweenTo, 0.7f);
    arm->hitPointsLeft = 3;
    Frames(57, 0.035f);
    EXPECT_EQ(arm->get_SegmentCount(), 2);
    EXPECT_EQ(arm->get_StateId(), 5);
    Frame(0.035f);
    EXPECT_EQ(arm->get_StateId(), 7);
    EXPECT_EQ(arm->hitPointsLeft, 10) << "reset on leaving the regrowth";
}
} // namespace
