// The unit registry's slots, its selections by angle, its force fields and
// its bombs.
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Services/ObjectPool.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Units/UnitVisual.h"

#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <random>
#include <vector>

namespace
{
std::vector<int32_t> g_BombCounts;
int g_BombSpawns = 0;
} // namespace

namespace SpaceShooter
{
// Counts the spawn message on the bomb and the stock's changes.
VO_MANAGED_CLASS(BombProbe, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, OnSpawned, ()),
    METHOD(Public, void, OnBombs, (int32_t count)));
void BombProbe_o::OnSpawned()
{
    ++g_BombSpawns;
}
void BombProbe_o::OnBombs(int32_t count)
{
    g_BombCounts.push_back(count);
}
VO_DEFINE_TYPE(SpaceShooter::BombProbe_o);
} // namespace SpaceShooter

namespace
{
using namespace SpaceShooter;

class UnitRegistryTest : public gametest::ArenaTest
{
protected:
    void SetUp() override
    {
        gametest::ArenaTest::SetUp();
        g_BombCounts.clear();
        g_BombSpawns = 0;
    }
};

TEST_F(UnitRegistryTest, GetAtAnswersOnlyLiveSlots)
{
    UnitRegistry_o* registry = UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    EXPECT_EQ(registry->GetAt(0), unit);
    EXPECT_EQ(registry->GetAt(-1), nullptr);
    EXPECT_EQ(registry->GetAt(2), nullptr);
    EXPECT_EQ(registry->GetAt(1), nullptr);
    DorodEngine::Object_o::Destroy(unit->get_gameObject());
    Frame();
    EXPECT_EQ(registry->GetAt(0), nullptr);
}

// Nearest to a point, strictly within a hundredth of the limit (1 unit for
// 100): from (0, 2) the ship at 90 degrees (0.7 away) over the one at 80
// (0.81); none from (0, 1); a ship without hit points is passed over.
TEST_F(UnitRegistryTest, NearestToTakesTheClosestShipWithinAHundredthOfTheLimit)
{
    UnitRegistry_o* registry = UseRegistry();
    GameUnit_o* a = MakeUnit(0, 80.0f);
    GameUnit_o* b = MakeUnit(1, 90.0f);
    for (int draw = 0; draw < 8; ++draw)
        EXPECT_EQ(registry->NearestTo(nullptr, DorodEngine::Vector3_v{0.0f, 2.0f, 0.0f}, 100.0f), b);
    EXPECT_EQ(registry->NearestTo(nullptr, DorodEngine::Vector3_v{0.0f, 1.0f, 0.0f}, 100.0f), nullptr);
    EXPECT_EQ(registry->NearestTo(nullptr, DorodEngine::Vector3_v{0.0f, 1.0f, 0.0f}, 200.0f), b);
    b->hitPoints = 0;
    EXPECT_EQ(registry->NearestTo(nullptr, DorodEngine::Vector3_v{0.0f, 2.0f, 0.0f}, 100.0f), a);
}

// Within 20 degrees of 90: 105 over 111, nothing exactly 20 away, nothing
// without hit points or off the orbit; each from both random start slots.
TEST_F(UnitRegistryTest, NearestByAngleNeedsStrictlyLessThanHalfTheWidth)
{
    UnitRegistry_o* registry = UseRegistry();
    GameUnit_o* a = MakeUnit(0, 111.0f);
    GameUnit_o* b = MakeUnit(1, 105.0f);
    for (int draw = 0; draw < 8; ++draw)
        EXPECT_EQ(registry->NearestByAngle(90.0f, 40.0f), b);
    b->orbit.angle = 110.0f;
    b->PlaceOnOrbit();
    a->orbit.angle = 70.0f;
    a->PlaceOnOrbit();
    for (int draw = 0; draw < 8; ++draw)
        EXPECT_EQ(registry->NearestByAngle(90.0f, 40.0f), nullptr);
    a->orbit.angle = 80.0f;
    a->PlaceOnOrbit();
    a->hitPoints = 0;
    EXPECT_EQ(registry->NearestByAngle(90.0f, 40.0f), nullptr);
    a->hitPoints = 3;
    a->orbit.radius = 3.0f;
    a->PlaceOnOrbit();
    EXPECT_EQ(registry->NearestByAngle(90.0f, 40.0f), nullptr);
    a->orbit.radius = 2.7f;
    a->PlaceOnOrbit();
    EXPECT_EQ(registry->NearestByAngle(90.0f, 40.0f), a);
    // Across 0.
    a->orbit.angle = 355.0f;
    a->PlaceOnOrbit();
    EXPECT_EQ(registry->NearestByAngle(10.0f, 40.0f), a);
}

// The field (0, 30, 10): +5 at 345, -5 at 15, 0 at 40 and beyond.
TEST_F(UnitRegistryTest, AForceFieldFallsOffWithTheAngle)
{
    UnitRegistry_o* registry = UseRegistry();
    EXPECT_EQ(registry->ForceAt(0.0f), 0.0f);
    EXPECT_EQ(registry->AddForceField(0.0f, 30.0f, 10.0f), 0);
    const float cases[][2] = {{345.0f, 5.0f}, {15.0f, -5.0f}, {40.0f, 0.0f}, {320.0f, 0.0f}, {0.0f, 10.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(registry->ForceAt(c[0]), c[1], 1e-4f) << c[0];
}

// Random fields added, moved and removed, against a plain sum of
// strength x (1 - min(|d| / width, 1)) with the sign of d.
TEST_F(UnitRegistryTest, ForceAtIsTheSumOfTheFields)
{
    UnitRegistry_o* registry = UseRegistry();
    struct Field
    {
        float center, width, strength;
    };
    std::map<int32_t, Field> model;
    std::mt19937 random(102);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f), width(5.0f, 90.0f), strength(-90.0f, 90.0f);
    for (int step = 0; step < 300; ++step)
    {
        const int call = static_cast<int>(random() % 4);
        if (call < 2)
        {
            const Field f{angle(random), width(random), strength(random)};
            model[registry->AddForceField(f.center, f.width, f.strength)] = f;
        }
        else
        {
            // Keys from -1 to a few past the last one: absent ones do nothing.
            const int32_t key = static_cast<int32_t>(random() % (registry->nextForceFieldKey + 3)) - 1;
            if (call == 2)
            {
                const float c = angle(random);
                registry->MoveForceField(key, c);
                if (model.count(key) != 0)
                    model[key].center = c;
            }
            else
            {
                registry->RemoveForceField(key);
                model.erase(key);
            }
        }
        const float at = angle(random);
        double sum = 0.0;
        for (const auto& [key, f] : model)
        {
            double d = std::fmod(static_cast<double>(f.center) - at + 540.0, 360.0) - 180.0;
            const double t = std::min(std::fabs(d) / f.width, 1.0);
            sum += (d < 0.0 ? -1.0 : 1.0) * f.strength * (1.0 - t);
        }
        ASSERT_NEAR(registry->ForceAt(at), sum, 2e-3) << step;
    }
    registry->ResetForceFieldKeys();
    EXPECT_EQ(registry->nextForceFieldKey, 0);
}

// Two bombs in one frame use one; the instance, made once under the spawn
// root, gets the spawn message each time it goes off; none without stock.
TEST_F(UnitRegistryTest, ABombStillActiveBlocksTheNext)
{
    UnitRegistry_o* registry = UseRegistry();
    DorodEngine::Transform_o* spawnRoot = MakeObject("SpawnRoot")->get_transform();
    Singleton<GameDirector_o>::get_Instance()->spawnRoot = spawnRoot;
    DorodEngine::GameObject_o* bomb = MakeObject("Bomb", nullptr, false);
    Add<BombProbe_o>(bomb);
    registry->bombPrefab = bomb;
    BombProbe_o* listener = Add<BombProbe_o>(MakeObject("Listener"));
    registry->bombsChanged =
        CountChanged_o::New(listener, vo::ClassGetMethod(BombProbe_o::vo_Class(), "OnBombs", 1));
    registry->UseBomb();
    EXPECT_EQ(registry->bombInstance, nullptr);
    registry->AddBombs(2);
    registry->UseBomb();
    registry->UseBomb();
    EXPECT_EQ(registry->bombs, 1);
    EXPECT_EQ(g_BombSpawns, 1);
    DorodEngine::GameObject_o* instance = registry->bombInstance;
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->get_activeSelf());
    EXPECT_EQ(instance->get_transform()->get_parent(), spawnRoot);
    instance->SetActive(false);
    registry->UseBomb();
    EXPECT_EQ(registry->bombInstance, instance);
    EXPECT_EQ(registry->bombs, 0);
    EXPECT_EQ(g_BombSpawns, 2);
    instance->SetActive(false);
    registry->UseBomb();
    EXPECT_EQ(g_BombCounts, (std::vector<int32_t>{2, 1, 0}));
}
} // namespace

namespace
{
using namespace SpaceShooter;

class UnitSpawnTest : public gametest::ArenaTest
{
};

// Slot 0 from 270 degrees with its marker at 290 on radius 3.645, one life
// taken; a second spawn into slot 0 is refused without touching the lives;
// slot 1 from 90 with its marker at 470 turned 180 degrees; no third unit.
TEST_F(UnitSpawnTest, SpawnFillsASlotAndTakesALife)
{
    UnitRegistry_o* registry = UseRegistry();
    registry->lives = 3;
    DorodEngine::GameObject_o* ship = MakeObject("Ship", nullptr, false);
    Add<GameUnit_o>(ship);
    ship->SetActive(true);
    registry->markerPrefab = MakeObject("Marker");
    GameUnit_o* first = registry->Spawn(0, ship);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry->GetAt(0), first);
    EXPECT_EQ(registry->lives, 2);
    EXPECT_EQ(first->startAngle, 270.0f);
    EXPECT_EQ(first->orbit.angle, 270.0f);
    EXPECT_EQ(first->get_transform()->get_parent(), registry->get_transform());
    const DorodEngine::Vector3_v m0 = registry->markers->Data()[0]->get_transform()->position();
    EXPECT_NEAR(m0.x, 3.645f * std::cos(290.0f * 0.017453292f), 1e-4f);
    EXPECT_NEAR(m0.y, 3.645f * std::sin(290.0f * 0.017453292f), 1e-4f);

    EXPECT_EQ(registry->Spawn(0, ship), nullptr);
    EXPECT_EQ(registry->lives, 2);
    GameUnit_o* second = registry->Spawn(1, ship);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->orbit.angle, 90.0f);
    EXPECT_EQ(second->playerIndex, 1);
    EXPECT_EQ(registry->lives, 1);
    DorodEngine::Transform_o* m1 = registry->markers->Data()[1]->get_transform();
    EXPECT_NEAR(m1->position().x, 3.645f * std::cos(110.0f * 0.017453292f), 1e-4f);
    EXPECT_NEAR(m1->eulerAngles().z, 180.0f, 1e-3f);
    for (int32_t slot : {0, 1, 2, -1})
        EXPECT_EQ(registry->Spawn(slot, ship), nullptr) << slot;
    registry->ReadyAll();
    EXPECT_TRUE(first->ready);
    EXPECT_TRUE(second->ready);
}

// No prefab, no unit on it, or no life left: refused.
TEST_F(UnitSpawnTest, SpawnRefusesWithoutAPrefabOrALife)
{
    UnitRegistry_o* registry = UseRegistry();
    registry->lives = 1;
    EXPECT_EQ(registry->Spawn(0, nullptr), nullptr);
    LogCapture log;
    EXPECT_EQ(registry->Spawn(0, MakeObject("NotAShip")), nullptr);
    EXPECT_TRUE(log.Contains(LogType_Error, "UnitRegistry: the ship prefab has no GameUnit"));
    EXPECT_EQ(registry->lives, 1);
    registry->lives = 0;
    DorodEngine::GameObject_o* ship = MakeObject("Ship");
    Add<GameUnit_o>(ship);
    EXPECT_EQ(registry->Spawn(0, ship), nullptr);
}

// The run's end: the slots emptied and the units and markers handed to the
// pool (which destroys what it has no pool for).
TEST_F(UnitSpawnTest, DespawnAllEmptiesTheSlots)
{
    UnitRegistry_o* registry = UseRegistry();
    registry->lives = 3;
    DorodEngine::GameObject_o* ship = MakeObject("Ship");
    Add<GameUnit_o>(ship);
    registry->markerPrefab = MakeObject("Marker");
    registry->Spawn(0, ship);
    registry->Spawn(1, ship);
    // Without the pool nothing goes.
    registry->DespawnAll();
    EXPECT_NE(registry->GetAt(0), nullptr);
    ObjectPool_o* pool = Add<ObjectPool_o>(MakeObject("Pool"));
    ASSERT_EQ(Singleton<ObjectPool_o>::get_Instance(), pool);
    registry->DespawnAll();
    EXPECT_EQ(registry->GetAt(0), nullptr);
    EXPECT_EQ(registry->GetAt(1), nullptr);
    EXPECT_EQ(registry->count, 0);
    Frame();
    EXPECT_EQ(registry->get_transform()->get_childCount(), 0);
}
} // namespace

namespace
{
using namespace SpaceShooter;

// One player with two base lives starts with 3; the first spawn leaves 2;
// each change is told once, a refused change not at all.
TEST_F(UnitRegistryTest, LivesAndTheirChanges)
{
    UnitRegistry_o* registry = UseRegistry();
    registry->baseLives = 2;
    registry->playerCount = 1;
    registry->maxLives = 3;
    BombProbe_o* probe = Add<BombProbe_o>(MakeObject("Probe"));
    registry->livesChanged = CountChanged_o::New(probe, vo::ClassGetMethod(BombProbe_o::vo_Class(), "OnBombs", 1));
    registry->ResetLives();
    registry->ResetLives();
    EXPECT_EQ(registry->lives, 3);
    registry->AddLife(); // at the maximum
    DorodEngine::GameObject_o* ship = MakeObject("Ship", nullptr, false);
    Add<GameUnit_o>(ship);
    ship->SetActive(true);
    ASSERT_NE(registry->Spawn(0, ship), nullptr);
    registry->LoseLife();
    registry->LoseLife();
    registry->LoseLife(); // none left
    EXPECT_EQ(registry->lives, 0);
    EXPECT_EQ(g_BombCounts, (std::vector<int32_t>{3, 2, 1, 0}));
    EXPECT_EQ(registry->get_TotalLivesLeft(), 1);
}
} // namespace

namespace
{
using namespace SpaceShooter;

// A continue while allowed resets the lives and raises the weapons two
// levels; the ship list's sprites, and null for each missing link.
TEST_F(UnitRegistryTest, ContinueAndTheShipListsSprites)
{
    UnitRegistry_o* registry = UseRegistry();
    registry->maxContinues = 1;
    registry->baseLives = 1;
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    unit->weapons = vo::Array<vo::Vo2ZozObject*>::New(3);
    unit->SetWeaponLevel(-1);
    registry->Continue();
    registry->Continue();
    EXPECT_EQ(registry->continuesUsed, 1);
    EXPECT_TRUE(registry->continued);
    EXPECT_EQ(registry->lives, 2);
    EXPECT_EQ(unit->weaponLevel, 1);
    EXPECT_FALSE(registry->get_CanContinue()) << "its one continue used";
    registry->ResetContinues();
    EXPECT_EQ(registry->continuesUsed, 0);
    EXPECT_TRUE(registry->get_CanContinue()) << "a new run has its continues back";
    EXPECT_EQ(registry->GetUnitObject(0), unit->get_gameObject());
    EXPECT_EQ(registry->GetUnitObject(2), nullptr);

    EXPECT_EQ(UnitRegistry_o::GetShipSprite(0, 0), nullptr); // no ship list
    DorodEngine::GameObject_o* model = MakeObject("Model", nullptr, false);
    UnitVisual_o* visual = Add<UnitVisual_o>(model);
    visual->bodyRenderer = Add<DorodEngine::SpriteRenderer_o>(MakeObject("Body", model));
    auto* sprite = DorodEngine::Sprite_o::Create(vo::New<DorodEngine::Texture2D_o>(4, 4),
                                                 DorodEngine::Rect_v{0, 0, 4, 4}, DorodEngine::Vector2_v{0.5f, 0.5f});
    visual->bodyRenderer->set_sprite(sprite);
    DorodEngine::GameObject_o* ship = MakeObject("Ship", nullptr, false);
    GameUnit_o* shipUnit = Add<GameUnit_o>(ship);
    shipUnit->modelPrefabs = vo::Array<DorodEngine::GameObject_o*>::New(1);
    shipUnit->modelPrefabs->Data()[0] = model;
    RootPrefabs_o* refs = Add<RootPrefabs_o>(MakeObject("Refs"));
    refs->ships = vo::Array<DorodEngine::GameObject_o*>::New(1);
    refs->ships->Data()[0] = ship;
    Singleton<GameDirector_o>::get_Instance()->prefabRefs = refs;
    EXPECT_EQ(UnitRegistry_o::GetShipSprite(0, 0), sprite);
    for (auto [s, m] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}})
        EXPECT_EQ(UnitRegistry_o::GetShipSprite(s, m), nullptr) << s << " " << m;
}
} // namespace
