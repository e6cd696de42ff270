// The chain arm: damage stripping segments (in a table of hit runs, with the
// hits that must do nothing), the last segment lost in a state without the
// severing transition, the strike commands' gate, and the machine's states
// timing out into the next ones.
#include "Managed/Game/Bosses/ChainArm.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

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
    Frames(21, 0.1f);
    EXPECT_EQ(arm->get_StateId(), 10) << "2.1 s of the stored 2.25";
    Frames(2, 0.1f);
    EXPECT_TRUE(arm->get_IsIdle()) << "back after the wind-up and the hold";

    // Exposed for 7 s, open to hits, then winding up.
    arm->ExposeIfIdle();
    EXPECT_TRUE(arm->get_IsExposed());
    EXPECT_TRUE(arm->get_HitsEnabled());
    Frames(71, 0.1f);
    EXPECT_EQ(arm->get_StateId(), 6);
    EXPECT_FALSE(arm->get_HitsEnabled());
}
} // namespace
