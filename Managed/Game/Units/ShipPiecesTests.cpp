// The small parts beside the ships: the rescue zone's contact time, the
// player slot view, the touch flag and the spread spawner.
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Units/PlayerSlotView.h"
#include "Managed/Game/Units/RescueZone.h"
#include "Managed/Game/Units/SpreadSpawner.h"
#include "Managed/Game/Units/TouchFlag.h"
#include "Managed/Game/Units/UnitRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;

class SmallUnitPartsTest : public gametest::ArenaTest
{
};

// Stays count only while active, on the smoothed frame time; enter, exit,
// SetActive and Attach start again at 0.
TEST_F(SmallUnitPartsTest, TheRescueZoneCountsStaysWhileActive)
{
    auto* zone = Keep(vo::New<RescueZone_o>());
    Frame(0.25f);
    zone->OnZoneStay(nullptr);
    EXPECT_EQ(zone->get_ContactTime(), 0.0f);
    zone->SetActive(true);
    zone->OnZoneStay(nullptr);
    zone->OnZoneStay(nullptr);
    EXPECT_EQ(zone->get_ContactTime(), 0.5f);
    zone->OnZoneExit(nullptr);
    EXPECT_EQ(zone->get_ContactTime(), 0.0f);
    zone->OnZoneStay(nullptr);
    zone->OnZoneEnter(nullptr);
    EXPECT_EQ(zone->get_ContactTime(), 0.0f);
    zone->OnZoneStay(nullptr);
    DorodEngine::GameObject_o* object = MakeObject("Zone");
    zone->Attach(object);
    EXPECT_EQ(zone->get_ZoneObject(), object);
    EXPECT_FALSE(zone->get_Active());
    EXPECT_EQ(zone->get_ContactTime(), 0.0f);
}

// Slot 1's children show with two players and hide with one, checked on
// start and again on each enable.
TEST_F(SmallUnitPartsTest, APlayerSlotViewFollowsThePlayerCount)
{
    UnitRegistry_o* registry = UseRegistry();
    registry->playerCount = 2;
    DorodEngine::GameObject_o* view = MakeObject("View", nullptr, false);
    DorodEngine::GameObject_o* child = MakeObject("Child", view);
    Add<PlayerSlotView_o>(view)->slotIndex = 1;
    child->SetActive(false);
    view->SetActive(true);
    EXPECT_TRUE(child->get_activeSelf());
    registry->playerCount = 1;
    view->SetActive(false);
    view->SetActive(true);
    EXPECT_FALSE(child->get_activeSelf());
}

TEST_F(SmallUnitPartsTest, TheTouchFlagClearsOnEnableAndDisable)
{
    DorodEngine::GameObject_o* go = MakeObject("Flag");
    TouchFlag_o* flag = Add<TouchFlag_o>(go);
    flag->touching = true;
    go->SetActive(false);
    EXPECT_FALSE(flag->touching);
    flag->touching = true;
    go->SetActive(true);
    EXPECT_FALSE(flag->touching);
    flag->OnTriggerEnter2D(nullptr);
    EXPECT_FALSE(flag->touching);
}

// No spreads, no copies; a spread of 0 puts each copy on the target, under
// the spawn root; the answer is whether a marker is set.
TEST_F(SmallUnitPartsTest, TheSpreadSpawnerScattersAboutTheTarget)
{
    DorodEngine::Transform_o* root = MakeObject("SpawnRoot")->get_transform();
    Singleton<GameDirector_o>::get_Instance()->spawnRoot = root;
    SpreadSpawner_o* spawner = Add<SpreadSpawner_o>(MakeObject("Spawner"));
    spawner->prefab = MakeObject("Spark", nullptr, false);
    DorodEngine::GameObject_o* target = MakeObject("Target");
    target->get_transform()->set_position(DorodEngine::Vector3_v{1.0f, 2.0f, 3.0f});
    spawner->spreads = vo::Array<float>::New(0);
    EXPECT_FALSE(spawner->SpawnAround(target));
    EXPECT_EQ(root->get_childCount(), 0);
    spawner->spreads = vo::Array<float>::New(2);
    spawner->marker = target;
    EXPECT_TRUE(spawner->SpawnAround(target));
    ASSERT_EQ(root->get_childCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        const DorodEngine::Vector3_v p = root->GetChild(i)->position();
        EXPECT_FLOAT_EQ(p.x, 1.0f);
        EXPECT_FLOAT_EQ(p.y, 2.0f);
        EXPECT_FLOAT_EQ(p.z, 3.0f);
    }
    spawner->spreads->Data()[0] = 0.5f;
    spawner->SpawnAround(target);
    const DorodEngine::Vector3_v p = root->GetChild(2)->position();
    EXPECT_LE(std::fabs(p.x - 1.0f), 0.5f);
    EXPECT_LE(std::fabs(p.y - 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
}
} // namespace
