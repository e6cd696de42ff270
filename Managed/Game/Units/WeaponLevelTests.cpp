// A ship's weapon levels and what it fires: the level clamped to the weapons
// it has, the value passed from one weapon to the next, none without
// weapons, and the special weapon while the front gauge runs.
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Units/Testing/CountingWeapon.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include <gtest/gtest.h>

namespace SpaceShooter
{
float CountingWeapon_o::get_LastShotTime()
{
    return value;
}
void CountingWeapon_o::set_LastShotTime(float v)
{
    value = v;
}
bool CountingWeapon_o::Fire(DorodEngine::GameObject_o*)
{
    ++shots;
    return true;
}
bool CountingWeapon_o::Fire(DorodEngine::GameObject_o* owner, float v)
{
    return Fire(owner, nullptr, v);
}
bool CountingWeapon_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::Vector3_v)
{
    return Fire(owner, nullptr, 0.0f);
}
bool CountingWeapon_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::Vector3_v, float v)
{
    return Fire(owner, nullptr, v);
}
bool CountingWeapon_o::Fire(DorodEngine::GameObject_o*, DorodEngine::GameObject_o* target)
{
    ++shots;
    lastTarget = target;
    lastValue = 0.0f;
    return true;
}
bool CountingWeapon_o::Fire(DorodEngine::GameObject_o*, DorodEngine::GameObject_o* target, float v)
{
    ++shots;
    lastTarget = target;
    lastValue = v;
    return true;
}
VO_DEFINE_TYPE(SpaceShooter::CountingWeapon_o);
} // namespace SpaceShooter

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class WeaponLevelTest : public gametest::ArenaTest
{
protected:
    CountingWeapon_o* Weapon(float value)
    {
        auto* w = Add<CountingWeapon_o>(MakeObject("Weapon"));
        w->value = value;
        return w;
    }
};

// Three weapons: 99 selects level 2 and hands it level 0's value; -1 clears
// the current weapon; below-n is level n - 1.
TEST_F(WeaponLevelTest, TheLevelStaysWithinTheWeapons)
{
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    CountingWeapon_o* w[3] = {Weapon(1.5f), Weapon(0.0f), Weapon(0.0f)};
    unit->weapons = vo::Array<vo::Vo2ZozObject*>::New(3);
    for (int i = 0; i < 3; ++i)
        unit->weapons->Data()[i] = w[i];
    unit->SetWeaponLevel(0);
    unit->SetWeaponLevel(99);
    EXPECT_EQ(unit->weaponLevel, 2);
    EXPECT_EQ(unit->currentWeapon, w[2]);
    EXPECT_EQ(w[2]->value, 1.5f);
    EXPECT_TRUE(unit->get_IsTopWeaponLevel());
    unit->SetWeaponLevelBelow(2);
    EXPECT_EQ(unit->weaponLevel, 1);
    unit->RaiseWeaponLevel(-5);
    EXPECT_EQ(unit->weaponLevel, -1);
    EXPECT_EQ(unit->currentWeapon, nullptr);
}

// Without weapons any level is -1 and nothing is current.
TEST_F(WeaponLevelTest, NoWeaponsMeansNoLevel)
{
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    for (vo::Array<vo::Vo2ZozObject*>* none : {static_cast<vo::Array<vo::Vo2ZozObject*>*>(nullptr),
                                               vo::Array<vo::Vo2ZozObject*>::New(0)})
    {
        unit->weapons = none;
        unit->SetWeaponLevel(3);
        EXPECT_EQ(unit->weaponLevel, -1);
        EXPECT_EQ(unit->currentWeapon, nullptr);
    }
}

// The special weapon fires while the front gauge is active and hit points
// remain, whether or not the ship fires; without one the current weapon
// goes on firing.
TEST_F(WeaponLevelTest, TheSpecialWeaponWhileTheGaugeRuns)
{
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    CountingWeapon_o* gun = Weapon(0.0f);
    CountingWeapon_o* special = Weapon(0.0f);
    unit->weapons = vo::Array<vo::Vo2ZozObject*>::New(1);
    unit->weapons->Data()[0] = gun;
    unit->SetWeaponLevel(0);
    unit->firing = true;
    unit->specialGauge->Activate();
    unit->UpdateFiring();
    EXPECT_EQ(gun->shots, 1);
    unit->specialWeapon = special;
    unit->firing = false;
    unit->UpdateFiring();
    EXPECT_EQ(special->shots, 1);
    unit->hitPoints = 0;
    unit->UpdateFiring();
    EXPECT_EQ(special->shots, 1);
    EXPECT_EQ(gun->shots, 1);
}

// A granted special shields the ship for the gauge's 3 s + 1 and replays the
// pickup effect; a trigger needs a full gauge; neither without hit points.
TEST_F(WeaponLevelTest, TheSpecialShieldsAndReplaysThePickup)
{
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    DorodEngine::GameObject_o* effect = MakeObject("Pickup", nullptr, false);
    unit->pickupEffect = effect;
    unit->hitPoints = 0;
    unit->GrantSpecial();
    EXPECT_FALSE(unit->specialGauge->get_IsFrontActive());
    unit->hitPoints = 3;
    unit->AddSpecialCharge(19);
    unit->TriggerSpecial();
    EXPECT_FALSE(unit->specialGauge->get_IsFrontActive());
    unit->AddSpecialCharge(1);
    unit->TriggerSpecial();
    EXPECT_TRUE(unit->specialGauge->get_IsFrontActive());
    EXPECT_EQ(unit->shieldTime, 4.0f);
    EXPECT_TRUE(unit->shielded);
    EXPECT_TRUE(effect->get_activeSelf());
}
// A ship that goes down drops its weapon levels as pickups, once a death:
// at level 1 one, at level 4 three (level - 1), each from the pool; the
// level falls to 0.
TEST_F(WeaponLevelTest, DroppedPowerUpsComeFromThePool)
{
    GameObject_o* pickup = MakeObject("Pickup", nullptr, false);
    GameObject_o* entityPickup = MakeObject("Entity Pickup", nullptr, false);
    Add<GameEntity_o>(entityPickup);
    RootPrefabs_o* refs = Add<RootPrefabs_o>(MakeObject("Refs"));
    Singleton<GameDirector_o>::get_Instance()->prefabRefs = refs;
    GameUnit_o* unit = MakeUnit(0, 0.0f);
    struct Case
    {
        GameObject_o* prefab;
        int32_t level;
        int32_t dropped;
    };
    for (const Case& c : {Case{pickup, 1, 1}, Case{entityPickup, 4, 3}})
    {
        refs->pickupPrefab = c.prefab;
        unit->dropped = false;
        unit->weaponLevel = c.level;
        unit->DropPowerUps();
        EXPECT_EQ(m_Pool->GetActiveCount(c.prefab), c.dropped) << c.level;
        EXPECT_EQ(unit->weaponLevel, -1) << "no weapons: level 0 is -1";
        // The same death again, the level somehow back: nothing more.
        unit->weaponLevel = c.level;
        unit->DropPowerUps();
        EXPECT_EQ(m_Pool->GetActiveCount(c.prefab), c.dropped) << c.level;
    }
}
} // namespace
