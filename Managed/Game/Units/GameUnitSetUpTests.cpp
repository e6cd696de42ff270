// A ship made from its prefabs: the weapons, the registry's parts and the
// slot's model, overlays and effect; the parts following the ship's states
// (active, layer), the model following the steering, the special and the
// flash, and the armour display over overlay B.
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Units/UnitVisual.h"
#include "Managed/Game/Units/Testing/CountingWeapon.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class GameUnitSetUpTest : public gametest::ArenaTest
{
protected:
    // An inactive template object (a prefab) named name.
    GameObject_o* Prefab(const char* name) { return MakeObject(name, nullptr, false); }
    vo::Array<GameObject_o*>* Pair(GameObject_o* a, GameObject_o* b)
    {
        auto* pair = vo::Array<GameObject_o*>::New(2);
        pair->Data()[0] = a;
        pair->Data()[1] = b;
        return pair;
    }
    // The models are live objects, so that their copies wake and update.
    GameObject_o* Model(const char* name)
    {
        GameObject_o* model = MakeObject(name);
        UnitVisual_o* visual = Add<UnitVisual_o>(model);
        visual->bodyRenderer = Add<DorodEngine::SpriteRenderer_o>(MakeObject("Body", model));
        return model;
    }
    GameObject_o* OverlayB(const char* name)
    {
        GameObject_o* overlay = Prefab(name);
        Add<DorodEngine::SpriteRenderer_o>(MakeObject("Armour", overlay));
        return overlay;
    }
    // A registry with every part and a ship prefab with two weapons, a
    // special weapon and two models.
    GameObject_o* ShipPrefab(UnitRegistry_o* registry)
    {
        registry->lives = 5;
        registry->bodyPrefab = Prefab("Body");
        registry->contactPrefab = Prefab("Contact");
        registry->rescueZonePrefab = Prefab("Zone");
        registry->hostPrefab = Prefab("Host");
        registry->overlayAPrefabs = Pair(Prefab("ShieldA0"), Prefab("ShieldA1"));
        registry->overlayBPrefabs = Pair(OverlayB("ArmourB0"), OverlayB("ArmourB1"));
        registry->effectPrefabs = Pair(Prefab("Effect0"), Prefab("Effect1"));
        GameObject_o* ship = Prefab("Ship");
        GameUnit_o* unit = Add<GameUnit_o>(ship);
        unit->weaponPrefabs = vo::Array<GameObject_o*>::New(2);
        for (int i = 0; i < 2; ++i)
        {
            GameObject_o* weapon = Prefab(i == 0 ? "Gun0" : "Gun1");
            Add<CountingWeapon_o>(weapon);
            unit->weaponPrefabs->Data()[i] = weapon;
        }
        unit->specialWeaponPrefab = Prefab("Special");
        Add<CountingWeapon_o>(unit->specialWeaponPrefab);
        unit->modelPrefabs = Pair(Model("Model0"), Model("Model1"));
        return ship;
    }
    // A ship of the prefab in slot, woken (the prefab is a template kept
    // inactive).
    static GameUnit_o* Spawn(UnitRegistry_o* registry, int32_t slot, GameObject_o* prefab)
    {
        GameUnit_o* unit = registry->Spawn(slot, prefab);
        if (unit != nullptr)
            unit->get_gameObject()->SetActive(true);
        return unit;
    }
    static int32_t StateOf(GameUnit_o* unit) { return unit->machine->get_CurrentStateId(); }
    static std::string NameOf(GameObject_o* go)
    {
        return go != nullptr ? votesting::Utf8(go->get_name()) : std::string("none");
    }
};

TEST_F(GameUnitSetUpTest, PartsFromThePrefabsOnAwakeAndStart)
{
    UnitRegistry_o* registry = UseRegistry();
    GameObject_o* prefab = ShipPrefab(registry);
    GameUnit_o* units[2] = {Spawn(registry, 0, prefab), Spawn(registry, 1, prefab)};
    for (int slot = 0; slot < 2; ++slot)
    {
        GameUnit_o* unit = units[slot];
        ASSERT_NE(unit, nullptr);
        // Awake: the weapons and the registry's parts under the unit, hidden.
        ASSERT_NE(unit->weapons, nullptr);
        ASSERT_EQ(unit->weapons->maxLength, 2u);
        for (int i = 0; i < 2; ++i)
        {
            auto* weapon = static_cast<CountingWeapon_o*>(unit->weapons->Data()[i]);
            ASSERT_NE(weapon, nullptr);
            EXPECT_EQ(weapon->get_transform()->get_parent(), unit->get_transform());
        }
        EXPECT_NE(unit->specialWeapon, nullptr);
        ASSERT_NE(unit->body, nullptr);
        EXPECT_EQ(unit->body->get_transform()->get_parent(), unit->get_transform());
        EXPECT_FALSE(unit->body->get_activeSelf());
        ASSERT_NE(unit->contactObject, nullptr);
        EXPECT_FALSE(unit->contactObject->get_activeSelf());
        EXPECT_NE(unit->host, nullptr);
        EXPECT_TRUE(unit->hidden);
        EXPECT_EQ(unit->shipModel, nullptr);
    }
    Frame(0.1f);
    for (int slot = 0; slot < 2; ++slot)
    {
        GameUnit_o* unit = units[slot];
        // Start: the slot's model with its overlays and its effect, inactive.
        ASSERT_NE(unit->shipModel, nullptr);
        EXPECT_EQ(NameOf(unit->shipModel->get_gameObject()), slot == 0 ? "Model0(Clone)" : "Model1(Clone)");
        DorodEngine::Transform_o* model = unit->shipModel->get_transform();
        EXPECT_EQ(model->get_parent(), unit->get_transform());
        EXPECT_EQ(NameOf(unit->overlayA), slot == 0 ? "ShieldA0(Clone)" : "ShieldA1(Clone)");
        EXPECT_EQ(unit->overlayA->get_transform()->get_parent(), model);
        EXPECT_EQ(NameOf(unit->overlayB), slot == 0 ? "ArmourB0(Clone)" : "ArmourB1(Clone)");
        EXPECT_NE(unit->overlayBSprite, nullptr);
        EXPECT_EQ(NameOf(unit->pickupEffect), slot == 0 ? "Effect0(Clone)" : "Effect1(Clone)");
        EXPECT_FALSE(unit->pickupEffect->get_activeSelf());
        EXPECT_EQ(unit->hitPoints, 3);
        EXPECT_EQ(unit->weaponLevel, 0);
        EXPECT_EQ(unit->currentWeapon, unit->weapons->Data()[0]);
        ASSERT_NE(unit->machine, nullptr);
        EXPECT_EQ(StateOf(unit), 6);
        EXPECT_EQ(unit->orbit.angle, slot == 0 ? 270.0f : 90.0f);
    }
}

// The body follows hidden and the protection, the contact object hidden
// and collidable: waiting, flying in under the shield, then in play.
TEST_F(GameUnitSetUpTest, PartsFollowTheStates)
{
    UnitRegistry_o* registry = UseRegistry();
    GameUnit_o* unit = Spawn(registry, 0, ShipPrefab(registry));
    ASSERT_NE(unit, nullptr);
    // The two layers as the project names them, already looked up.
    unit->normalLayer = 9;
    unit->protectedLayer = 10;
    Frame(0.1f);
    registry->ReadyAll();
    Frame(0.1f);
    ASSERT_EQ(StateOf(unit), 4);
    EXPECT_EQ(unit->body->get_layer(), 10);
    EXPECT_FALSE(unit->contactObject->get_activeSelf());
    EXPECT_FALSE(unit->get_IsActiveOnLayer());
    Frames(11, 0.1f);
    ASSERT_EQ(StateOf(unit), 2);
    EXPECT_TRUE(unit->body->get_activeSelf());
    EXPECT_TRUE(unit->contactObject->get_activeSelf());
    EXPECT_EQ(unit->body->get_layer(), 10); // the 3 s shield still runs
    // The shield runs down in play only: 3 s from here.
    Frames(29, 0.1f);
    EXPECT_TRUE(unit->shielded);
    Frames(2, 0.1f);
    EXPECT_FALSE(unit->shielded);
    EXPECT_EQ(unit->body->get_layer(), 9);
    EXPECT_TRUE(unit->get_IsActiveOnLayer());
    unit->SetInvulnerable(true);
    EXPECT_EQ(unit->body->get_layer(), 10);
    unit->SetInvulnerable(false);
    unit->SetCollidable(false);
    EXPECT_FALSE(unit->contactObject->get_activeSelf());
    EXPECT_TRUE(unit->body->get_activeSelf());
    unit->SetHidden(true);
    EXPECT_FALSE(unit->body->get_activeSelf());
}

// Steering tilts the model only while pressed; the special cycles its
// colours while the gauge runs; a flash shows its overlay for a while.
TEST_F(GameUnitSetUpTest, TheModelFollowsTheShip)
{
    UnitRegistry_o* registry = UseRegistry();
    GameUnit_o* unit = Spawn(registry, 0, ShipPrefab(registry));
    Frame(0.1f);
    UnitVisual_o* visual = unit->shipModel;
    ASSERT_NE(visual, nullptr);
    auto* sprites = vo::Array<DorodEngine::Sprite_o*>::New(5);
    auto* texture = vo::New<DorodEngine::Texture2D_o>(5, 1);
    for (int i = 0; i < 5; ++i)
        sprites->Data()[i] = DorodEngine::Sprite_o::Create(texture, DorodEngine::Rect_v{1.0f * i, 0.0f, 1.0f, 1.0f},
                                                           DorodEngine::Vector2_v{0.5f, 0.5f});
    visual->bodySprites = sprites;
    unit->SetInput(true, -0.7f);
    EXPECT_EQ(visual->bodyRenderer->get_sprite(), sprites->Data()[0]);
    unit->SetInput(false, -0.7f);
    EXPECT_EQ(visual->bodyRenderer->get_sprite(), sprites->Data()[2]);

    unit->hitPoints = 3;
    unit->GrantSpecial();
    EXPECT_TRUE(visual->cycling);
    EXPECT_TRUE(unit->shielded);
    EXPECT_TRUE(unit->pickupEffect->get_activeSelf());
    Frames(5, 0.1f); // the ship waits: its gauge does not run down there
    unit->specialGauge->UpdateAll();
    for (int i = 0; i < 40 && visual->cycling; ++i)
    {
        Frame(0.1f);
        unit->specialGauge->UpdateAll();
    }
    EXPECT_FALSE(visual->cycling);

    unit->Flash(0.3f);
    EXPECT_TRUE(visual->overlayVisible);
    Frames(4, 0.1f);
    EXPECT_FALSE(visual->overlayVisible);
}

// Overlay B's sprite shows the armour: 2 of 3 at 0.5, 3 of 3 at 1; 1 of 3
// leaves it where it was.
TEST_F(GameUnitSetUpTest, ArmourOpacity)
{
    UnitRegistry_o* registry = UseRegistry();
    GameUnit_o* unit = Spawn(registry, 0, ShipPrefab(registry));
    Frame(0.1f);
    ASSERT_NE(unit->overlayBSprite, nullptr);
    const struct
    {
        int32_t hitPoints;
        float alpha;
    } cases[] = {{3, 1.0f}, {2, 0.5f}, {1, 0.5f}, {3, 1.0f}};
    for (const auto& c : cases)
    {
        unit->hitPoints = 0;
        unit->AddHitPoints(c.hitPoints);
        EXPECT_FLOAT_EQ(unit->overlayBSprite->get_color().a, c.alpha) << c.hitPoints;
    }
}
} // namespace
