// The game's many-part units and the stage's advance: the three-part unit's
// stacked parts, phase order and health scaled by the saved progress (50 of
// 7 gives 3, worked by hand), a second machine replacing the first; the
// twin-part unit's circling entry, its strike offsets by count, the return
// chasing a moving anchor and the out and back thresholds under a scaled
// parent (times worked by hand); the advance after a second of game time.
#include "Managed/Game/Bosses/ProgressTracker.h"
#include "Managed/Game/Bosses/SegmentBoss.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Play/TwinPartMover.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Managed/Game/Services/GameConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// Builds the three-part unit and, where a row asks for it, the saved progress it reads. The
// configuration and the game data service are held in statics that outlive a test, so the
// tear-down has to empty them for the next one.
class UnitSetUpTest : public gametest::LevelsTest
{
protected:
    void TearDown() override
    {
        // Static state goes first, while the base fixture's scene still stands. The service is
        // destroyed only where one exists, since Progress asks for it only when a record is
        // wanted.
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        if (Singleton<GameDataService_o>::get_Exists())
            DorodEngine::Object_o::DestroyImmediate(Singleton<GameDataService_o>::get_Instance()->get_gameObject());
        Singleton<GameDataService_o>::ResetForTests();
        LevelsTest::TearDown();
    }
    // The scene references holding a progress tracker; with a record, its
    // saved health is the given percent.
    DatedRecord_o* Progress(bool withRecord, int32_t percent)
    {
        RootPrefabs_o* refs = Add<RootPrefabs_o>(MakeObject("Refs"));
        Singleton<GameDirector_o>::get_Instance()->prefabRefs = refs;
        refs->bossProgress = Add<ProgressTracker_o>(MakeObject("Progress"));
        refs->bossProgress->active = true;
        // The tracker stands active in the scene references but no save data is made, so the
        // caller gets null and has no record to check.
        if (!withRecord)
            return nullptr;
        GameDataService_o* service = Singleton<GameDataService_o>::get_Instance();
        // New save data at each call: a play counted in an earlier row cannot add to this row's
        // count.
        service->data = SaveRoot_o::CreateDefault();
        DatedRecord_o* record = service->get_Dated();
        record->value = percent;
        return record;
    }
    SegmentBoss_o* Unit(int32_t maxHealth)
    {
        // The object is made inactive, and activated only once the health and the three parts are
        // in place, because the unit's set-up runs on activation and reads them.
        GameObject_o* go = MakeObject("ThreePart", nullptr, false);
        GameEntity_o* entity = Add<GameEntity_o>(go);
        entity->maxHitPoints = maxHealth;
        entity->hitPoints = maxHealth;
        SegmentBoss_o* unit = Add<SegmentBoss_o>(go);
        unit->part1 = MakeObject("Part1", go)->get_transform();
        unit->part2 = MakeObject("Part2", go)->get_transform();
        unit->part3 = MakeObject("Part3", go)->get_transform();
        // A position off the origin shows that the stacking writes the part's place and does not
        // add to it: adding 1.2 to 5 would leave y at 6.2.
        unit->part3->set_localPosition(Vector3_v{5.0f, 5.0f, 5.0f});
        go->SetActive(true);
        return unit;
    }
};

TEST_F(UnitSetUpTest, TheThreePartUnitStartsAtTheSavedShareOfItsHealthUnlessTheConfigurationSaysNot)
{
    // The health is maximum x percent / 100 with the fraction dropped. The 3.5 row tells this from
    // rounding to the nearest, which would give 4.
    const struct
    {
        bool tracker;
        bool record;
        int32_t percent;
        bool flag;
        int32_t maxHealth;
        int32_t health;
    } rows[] = {
        {true, true, 50, false, 7, 3},   // 3.5 truncated
        {true, true, 50, true, 7, 7},    // the configuration's flag keeps it whole
        {true, true, 1, false, 250, 2},  // 2.5
        {true, false, 0, false, 7, 7},   // no record: 100
        {false, false, 0, false, 7, 7},  // no tracker: unchanged
    };
    for (const auto& row : rows)
    {
        // The configuration and the progress have to be in place before Unit activates the object,
        // as its health depends on both.
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = row.flag;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        DatedRecord_o* record = row.tracker ? Progress(row.record, row.percent) : nullptr;
        SegmentBoss_o* unit = Unit(row.maxHealth);
        // One frame lets the unit start. It is then in state 2 with the phase index at -1, before
        // index 0, the first entry of the phase order.
        Frame(0.02f);
        EXPECT_EQ(unit->entity->hitPoints, row.health) << row.percent << " of " << row.maxHealth;
        EXPECT_EQ(unit->phases->get_CurrentStateId(), 2) << "the fight opens with state 2";
        EXPECT_EQ(unit->phaseIndex, -1);
        if (record != nullptr)
        {
            EXPECT_EQ(record->countB, 1) << "a play recorded";
        }
        // The rows share the director and the service, so each row clears what it put there.
        // Without this the fourth row would still find the third row's 1 percent, and the last row
        // would still find a tracker.
        DorodEngine::Object_o::DestroyImmediate(unit->get_gameObject());
        Singleton<GameDirector_o>::get_Instance()->prefabRefs = nullptr;
        if (Singleton<GameDataService_o>::get_Exists())
            Singleton<GameDataService_o>::get_Instance()->data = nullptr;
    }
}

TEST_F(UnitSetUpTest, TheThreePartUnitStacksItsPartsAndASecondSetUpReplacesItsMachine)
{
    // No frame is run before the positions are read: the stacking is done on activation. Each part
    // stands 0.6 higher and 0.1 deeper than the one before.
    SegmentBoss_o* unit = Unit(10);
    const Vector3_v expected[] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.6f, 0.1f}, {0.0f, 1.2f, 0.2f}};
    DorodEngine::Transform_o* parts[] = {unit->part1, unit->part2, unit->part3};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_FLOAT_EQ(parts[k]->localPosition().x, expected[k].x) << k;
        EXPECT_FLOAT_EQ(parts[k]->localPosition().y, expected[k].y) << k;
        EXPECT_FLOAT_EQ(parts[k]->localPosition().z, expected[k].z) << k;
    }
    // Copied into a vector so that the whole order is compared at once and printed if it differs.
    // State 2, which opens the fight, is not in the list, and 3 and 4 come twice.
    std::vector<int32_t> order;
    for (int32_t i = 0; i < unit->phaseOrder->Count(); ++i)
        order.push_back(unit->phaseOrder->At(i));
    EXPECT_EQ(order, (std::vector<int32_t>{3, 4, 5, 3, 4, 6, 8, 7, 9}));

    // The frame brings the first machine into state 2, so that the last check can tell an
    // untouched machine from one set back to 0 or driven along to 10.
    Frame(0.02f);
    UnitStateMachine_o* first = unit->phases;
    ASSERT_EQ(first->get_CurrentStateId(), 2);
    unit->CreateStates();
    // An assertion, not an expectation: with the same machine still in place, the changes below
    // would drive the one that is meant to rest.
    ASSERT_NE(unit->phases, first);
    EXPECT_EQ(unit->phases->get_CurrentStateId(), 0) << "a new machine, in no state yet";
    for (int32_t id = 1; id <= 10; ++id)
    {
        unit->ChangeState(id);
        EXPECT_EQ(unit->phases->get_CurrentStateId(), id) << "every one of the ten ids is there";
    }
    EXPECT_EQ(first->get_CurrentStateId(), 2) << "the old machine is left as it was";
}

// Keeps the anchors and the parts outside the unit's own object, so that its circling does not
// carry them and a part's distance from its anchor comes from the strike alone.
class TwinPartTest : public gametest::LevelsTest
{
protected:
    // The unit apart from its rig (an object at the origin scaled by
    // rigScale), which holds the anchors at (-1, 0, 0) and (1, 0, 0) and
    // the parts, put elsewhere to show the entry moving them.
    TwinPartMover_o* Twin(float rigScale)
    {
        GameObject_o* rig = MakeObject("Rig");
        rig->get_transform()->set_localScale(Vector3_v{rigScale, rigScale, rigScale});
        // Inactive until the anchors and parts are assigned, as the set-up on activation may need
        // them.
        GameObject_o* go = MakeObject("Twin", nullptr, false);
        Add<GameEntity_o>(go);
        TwinPartMover_o* twin = Add<TwinPartMover_o>(go);
        twin->anchorA = MakeObject("AnchorA", rig)->get_transform();
        twin->anchorB = MakeObject("AnchorB", rig)->get_transform();
        twin->anchorA->set_localPosition(Vector3_v{-1.0f, 0.0f, 0.0f});
        twin->anchorB->set_localPosition(Vector3_v{1.0f, 0.0f, 0.0f});
        twin->partA = MakeObject("PartA", rig)->get_transform();
        twin->partB = MakeObject("PartB", rig)->get_transform();
        twin->partA->set_localPosition(Vector3_v{3.0f, 3.0f, 0.0f});
        twin->partB->set_localPosition(Vector3_v{-3.0f, 3.0f, 0.0f});
        go->SetActive(true);
        return twin;
    }
    // A power of two, held exactly by a float: 32 frames add up to 1 second with no rounding
    // error, which the comparisons of times rely on.
    static constexpr float kDt = 1.0f / 32.0f;
};

TEST_F(TwinPartTest, TheEntryCirclesInToDepthFourAndTheStrikesAlternateWithTheirOffsets)
{
    TwinPartMover_o* twin = Twin(1.0f);
    // One frame of 1/32 s takes the depth from 20 to 19.6875 and the angle from 270 to 269.0625.
    Frame(kDt);
    EXPECT_FLOAT_EQ(twin->unit->position.radius, 2.7f);
    EXPECT_FLOAT_EQ(twin->unit->position.depth, 20.0f - 10.0f * kDt);
    EXPECT_FLOAT_EQ(twin->unit->position.angle, 270.0f - 30.0f * kDt);
    EXPECT_FLOAT_EQ(twin->partA->position().x, -1.0f) << "the parts start on their anchors";
    EXPECT_FLOAT_EQ(twin->partB->position().x, 1.0f);
    // The part furthest from its anchor during each strike: its offset.
    // Count 0: A, -1 x -2; 1: B, 1 x 2; 2: A, 1 x -2; 3: B, -1 x 2; ...
    const float expectedX[] = {2.0f, 2.0f, -2.0f, -2.0f, -2.0f, 2.0f, 2.0f};
    // Indexed by strike count: the greatest distance seen, the offset at that moment, and which of
    // the two parts left its anchor.
    float far[7] = {};
    Vector3_v offset[7] = {};
    int32_t moved[7][2] = {};
    // Starts at 1 for the frame already run above; the angle check at the end needs the full
    // number.
    int frames = 1;
    // Seven strikes of about 1.656 s need some 11.6 s, so the 12 s limit only ends the loop when
    // the strikes stall.
    for (int frame = 0; frame < 12 * 32 && twin->strikeCount < 7; ++frame)
    {
        Frame(kDt);
        ++frames;
        const int32_t n = twin->strikeCount;
        // The frame that ends the seventh strike raises the count to 7, one past the end of the
        // arrays.
        if (n >= 7)
            break;
        DorodEngine::Transform_o* parts[] = {twin->partA, twin->partB};
        DorodEngine::Transform_o* anchors[] = {twin->anchorA, twin->anchorB};
        for (int k = 0; k < 2; ++k)
        {
            const Vector3_v d = parts[k]->position() - anchors[k]->position();
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // Rounding can leave a resting part a hair off its anchor; distances up to 0.0001 do
            // not count as movement.
            if (length > 1e-4f)
                moved[n][k] = 1;
            if (length > far[n])
            {
                far[n] = length;
                offset[n] = d;
            }
        }
    }
    ASSERT_EQ(twin->strikeCount, 7) << "a strike takes 0.5 + 0.164 + 0.5 + 0.492 s";
    for (int n = 0; n < 7; ++n)
    {
        // The signs do not simply alternate: counts 2 to 4 all go to negative x, which is why
        // seven strikes are followed.
        EXPECT_NEAR(offset[n].x, expectedX[n], 0.01f) << "strike " << n;
        EXPECT_NEAR(offset[n].y, -4.5f, 0.01f) << "strike " << n;
        // Even counts move part A (index 0), odd counts part B. For n = 3 this reads moved[3][1]
        // as 1 and moved[3][0] as 0.
        EXPECT_EQ(moved[n][n % 2], 1) << "strike " << n;
        EXPECT_EQ(moved[n][1 - n % 2], 0) << "the other part rests in strike " << n;
    }
    // The depth stops at 4 while the angle goes on at 30 a second. After more than 11 s it is
    // below zero, so it must not be wrapped into 0 to 360. The tolerance covers the rounding of
    // some 370 additions.
    EXPECT_FLOAT_EQ(twin->unit->position.depth, 4.0f);
    EXPECT_NEAR(twin->unit->position.angle, 270.0f - 30.0f * kDt * static_cast<float>(frames), 0.05f);
}

TEST_F(TwinPartTest, OutCountsInLocalUnitsBackInWorldUnitsAndTheReturnChasesItsAnchor)
{
    // Under a rig scaled by 2 the way out (local) takes as long as at
    // scale 1, the way back (world) twice as long. The first strike ends
    // 0.5 + 4.9244 / 30 + 0.5 + 4.9244 x s / 10 seconds after the start, each
    // of the four phase changes taking effect a frame later.
    float ends[2] = {};
    for (int k = 0; k < 2; ++k)
    {
        const float scale = k == 0 ? 1.0f : 2.0f;
        TwinPartMover_o* twin = Twin(scale);
        float t = 0.0f;
        while (twin->strikeCount == 0 && t < 5.0f)
        {
            Frame(kDt);
            t += kDt;
        }
        // 4.9244289 is the length of the offset (2, -4.5), the root of 4 + 20.25. The sum is about
        // 1.657 s at scale 1 and 2.149 s at scale 2.
        const float expected = 0.5f + 4.9244289f / 30.0f + 0.5f + 4.9244289f * scale / 10.0f;
        EXPECT_GE(t, expected) << "scale " << scale;
        EXPECT_LE(t, expected + 4.0f * kDt) << "scale " << scale;
        ends[k] = t;
        // Only the unit goes; its rig stays behind, and the next call to Twin makes its own.
        DorodEngine::Object_o::DestroyImmediate(twin->get_gameObject());
    }
    // Each end falls on a frame boundary, so the difference may be off by about a frame; one and a
    // half are allowed.
    EXPECT_NEAR(ends[1] - ends[0], 0.49244289f, 1.5f * kDt) << "only the way back doubles";
    // An anchor moved away during the return: the part follows it there.
    TwinPartMover_o* twin = Twin(1.0f);
    float t = 0.0f;
    bool moved = false;
    while (twin->strikeCount == 0 && t < 10.0f)
    {
        Frame(kDt);
        // The part passes these heights on the way out too, so the goal's y is checked to pick the
        // way back. At 10 a second the part rises about 0.29 a frame and cannot skip a band 1.75
        // high.
        t += kDt;
        // Halfway back (the part's y at -2.25 or above), the anchor jumps.
        if (!moved && twin->partA->position().y > -2.25f && twin->partA->position().y < -0.5f &&
            twin->goal.y > -1.0f)
        {
            twin->anchorA->set_position(Vector3_v{-1.0f, 3.0f, 0.0f});
            moved = true;
        }
    }
    // Without the jump the checks below would say nothing about the chase, so the test stops here
    // if it never came.
    ASSERT_TRUE(moved);
    EXPECT_EQ(twin->strikeCount, 1);
    EXPECT_NEAR(twin->partA->position().y, 3.0f, 0.01f) << "the strike counts only at the moved anchor";
    EXPECT_NEAR(twin->partA->position().x, -1.0f, 0.01f);
}

// Restores the normal time scale before the base tear-down, so that a row at half speed cannot
// slow a later test.
class StageAdvanceTest : public gametest::LevelsTest
{
protected:
    void TearDown() override
    {
        SetTimeScale(1.0f);
        LevelsTest::TearDown();
    }
};

TEST_F(StageAdvanceTest, TheAdvanceComesAfterASecondOfGameTimeOnlyWithTheRegistrysFlag)
{
    // Seconds are counted in unscaled time: at half speed one second of game time takes 1 / 0.5 =
    // 2. A negative value means the advance must not come.
    const struct
    {
        bool flag;
        float timeScale;
        float seconds;
    } rows[] = {{true, 1.0f, 1.0f}, {true, 0.5f, 2.0f}, {false, 1.0f, -1.0f}};
    for (const auto& row : rows)
    {
        GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
        HudController_o* hud = Add<HudController_o>(MakeObject("HUD"));
        director->set_Hud(hud);
        UseRegistry()->advanceFlag = row.flag;
        // The HUD gets its first frame before the state is forced to 8, so that its start does not
        // fall within the measured wait.
        Frame(0.0625f);
        hud->set_State(8);
        // Cleared in each row, as the event of an earlier advance would fail the last row's check
        // for null.
        director->get_ScreenController()->lastEvent = nullptr;
        SetTimeScale(row.timeScale);
        GameObject_o* trigger = MakeObject("Trigger");
        Add<StageAdvanceTrigger_o>(trigger);
        float unscaled = 0.0f;
        // Ends on the first frame the state leaves 8, or after 3 s, a second beyond the longest
        // wait expected.
        while (hud->get_State() == 8 && unscaled < 3.0f)
        {
            Frame(0.0625f);
            unscaled += 0.0625f;
        }
        if (row.seconds < 0.0f)
        {
            EXPECT_EQ(hud->get_State(), 8) << "no advance without the flag";
            EXPECT_EQ(director->get_ScreenController()->lastEvent, nullptr);
        }
        else
        {
            // The time moves in steps of 0.0625, so the tolerance is just over one frame.
            EXPECT_NEAR(unscaled, row.seconds, 0.07f) << row.timeScale;
            EXPECT_EQ(hud->get_State(), 0);
            EXPECT_EQ(votesting::Utf8(director->get_ScreenController()->lastEvent), "hud_next_stage");
        }
        // The next row's HUD starts at normal speed, and with the old trigger gone only the new
        // one can advance it.
        SetTimeScale(1.0f);
        DorodEngine::Object_o::DestroyImmediate(trigger);
        DorodEngine::Object_o::DestroyImmediate(hud->get_gameObject());
        director->set_Hud(nullptr);
    }
}
} // namespace
