// The set-ups of the game's many-part units: the three-part unit's stacked
// parts, phase order and health scaled by the saved progress (50 of 7 gives
// 3, worked by hand), and a second machine replacing the first.
#include "Managed/Game/Bosses/ProgressTracker.h"
#include "Managed/Game/Bosses/SegmentBoss.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Gameplay/SaveRoot.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Services/GameConfig.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class UnitSetUpTest : public gametest::LevelsTest
{
protected:
    void TearDown() override
    {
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
        if (!withRecord)
            return nullptr;
        GameDataService_o* service = Singleton<GameDataService_o>::get_Instance();
        service->data = SaveRoot_o::CreateDefault();
        DatedRecord_o* record = service->get_Dated();
        record->value = percent;
        return record;
    }
    SegmentBoss_o* Unit(int32_t maxHealth)
    {
        GameObject_o* go = MakeObject("ThreePart", nullptr, false);
        GameEntity_o* entity = Add<GameEntity_o>(go);
        entity->maxHitPoints = maxHealth;
        entity->hitPoints = maxHealth;
        SegmentBoss_o* unit = Add<SegmentBoss_o>(go);
        unit->part1 = MakeObject("Part1", go)->get_transform();
        unit->part2 = MakeObject("Part2", go)->get_transform();
        unit->part3 = MakeObject("Part3", go)->get_transform();
        unit->part3->set_localPosition(Vector3_v{5.0f, 5.0f, 5.0f});
        go->SetActive(true);
        return unit;
    }
};

TEST_F(UnitSetUpTest, TheThreePartUnitStartsAtTheSavedShareOfItsHealthUnlessTheConfigurationSaysNot)
{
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
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = row.flag;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        DatedRecord_o* record = row.tracker ? Progress(row.record, row.percent) : nullptr;
        SegmentBoss_o* unit = Unit(row.maxHealth);
        Frame(0.02f);
        EXPECT_EQ(unit->entity->hitPoints, row.health) << row.percent << " of " << row.maxHealth;
        EXPECT_EQ(unit->phases->get_CurrentStateId(), 2) << "the fight opens with state 2";
        EXPECT_EQ(unit->phaseIndex, -1);
        if (record != nullptr)
        {
            EXPECT_EQ(record->countB, 1) << "a play recorded";
        }
        DorodEngine::Object_o::DestroyImmediate(unit->get_gameObject());
        Singleton<GameDirector_o>::get_Instance()->prefabRefs = nullptr;
        if (Singleton<GameDataService_o>::get_Exists())
            Singleton<GameDataService_o>::get_Instance()->data = nullptr;
    }
}

TEST_F(UnitSetUpTest, TheThreePartUnitStacksItsPartsAndASecondSetUpReplacesItsMachine)
{
    SegmentBoss_o* unit = Unit(10);
    const Vector3_v expected[] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.6f, 0.1f}, {0.0f, 1.2f, 0.2f}};
    DorodEngine::Transform_o* parts[] = {unit->part1, unit->part2, unit->part3};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_FLOAT_EQ(parts[k]->localPosition().x, expected[k].x) << k;
        EXPECT_FLOAT_EQ(parts[k]->localPosition().y, expected[k].y) << k;
        EXPECT_FLOAT_EQ(parts[k]->localPosition().z, expected[k].z) << k;
    }
    std::vector<int32_t> order;
    for (int32_t i = 0; i < unit->phaseOrder->Count(); ++i)
        order.push_back(unit->phaseOrder->At(i));
    EXPECT_EQ(order, (std::vector<int32_t>{3, 4, 5, 3, 4, 6, 8, 7, 9}));

    Frame(0.02f);
    UnitStateMachine_o* first = unit->phases;
    ASSERT_EQ(first->get_CurrentStateId(), 2);
    unit->CreateStates();
    ASSERT_NE(unit->phases, first);
    EXPECT_EQ(unit->phases->get_CurrentStateId(), 0) << "a new machine, in no state yet";
    for (int32_t id = 1; id <= 10; ++id)
    {
        unit->ChangeState(id);
        EXPECT_EQ(unit->phases->get_CurrentStateId(), id) << "every one of the ten ids is there";
    }
    EXPECT_EQ(first->get_CurrentStateId(), 2) << "the old machine is left as it was";
}
} // namespace
