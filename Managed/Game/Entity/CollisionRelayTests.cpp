// Contact hits: the relay's tick of its amount at its interval and at most
// once a frame, the generation that makes an older contact stale, the
// refusals; the trigger relay's three lists; a ship's body taking damage
// through its relay only while unprotected, and its contact object and
// rescue zone listening to their trigger relays.
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/TriggerEvents.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include <gtest/gtest.h>

#include <vector>

namespace SpaceShooter
{
// Records what reaches the relay it listens to and the trigger lists.
VO_MANAGED_CLASS(ContactRecorder, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, OnHit, (DorodEngine::GameObject_o * own, DorodEngine::GameObject_o* other, int32_t amount)),
    METHOD(Public, void, OnBegin, (DorodEngine::GameObject_o * own, DorodEngine::Collider2D_o* other)),
    METHOD(Public, void, OnEnd, (DorodEngine::GameObject_o * own, DorodEngine::Collider2D_o* other)),
    FIELD(Public, vo::List<int32_t>*, amounts, vo::List<int32_t>::New()),
    FIELD(Public, int32_t, begins),
    FIELD(Public, int32_t, ends));
void ContactRecorder_o::OnHit(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, int32_t amount)
{
    amounts->Add(amount);
}
void ContactRecorder_o::OnBegin(DorodEngine::GameObject_o*, DorodEngine::Collider2D_o*)
{
    ++begins;
}
void ContactRecorder_o::OnEnd(DorodEngine::GameObject_o*, DorodEngine::Collider2D_o*)
{
    ++ends;
}
VO_DEFINE_TYPE(SpaceShooter::ContactRecorder_o);
} // namespace SpaceShooter

namespace
{
std::vector<int32_t> Amounts(SpaceShooter::ContactRecorder_o* recorder)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < recorder->amounts->Count(); ++i)
        out.push_back(recorder->amounts->At(i));
    return out;
}

using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class CollisionRelayTest : public gametest::ArenaTest
{
protected:
    CollisionRelay_o* Relay(const char* name, int32_t amount)
    {
        CollisionRelay_o* relay = Add<CollisionRelay_o>(MakeObject(name));
        relay->amount = amount;
        return relay;
    }
    ContactRecorder_o* Listen(CollisionRelay_o* relay)
    {
        auto* recorder = Keep(vo::New<ContactRecorder_o>());
        CollisionRelay_o::AddHandler(relay->get_gameObject(),
                                     CollisionHandler_o::New(recorder, vo::ClassGetMethod(
                                                                           ContactRecorder_o::vo_Class(), "OnHit", 3)));
        return recorder;
    }
};

// Amount 3 every 0.035 s: frames of 0.02 s from 0.013 s on hit at 0.053,
// 0.073, 0.113 and 0.153 s; frames of 0.1 s once a frame (catching up one
// interval at a time).
TEST_F(CollisionRelayTest, TicksAtItsIntervalAtMostOnceAFrame)
{
    CollisionRelay_o* rock = Relay("Rock", 3);
    CollisionRelay_o* ship = Relay("Ship", 0);
    ContactRecorder_o* hits = Listen(ship);
    Frame(0.013f);
    rock->AddRelay(ship);
    Frames(7, 0.02f);
    EXPECT_EQ(Amounts(hits), (std::vector<int32_t>{3, 3, 3, 3}));
    hits->amounts->Clear();
    Frames(3, 0.1f);
    EXPECT_EQ(hits->amounts->Count(), 3);
}

TEST_F(CollisionRelayTest, AStaleOrRefusedContactDeliversNothing)
{
    CollisionRelay_o* rock = Relay("Rock", 2);
    CollisionRelay_o* ship = Relay("Ship", 0);
    CollisionRelay_o* closed = Relay("Closed", 0);
    closed->acceptsContacts = false;
    ContactRecorder_o* shipHits = Listen(ship);
    ContactRecorder_o* closedHits = Listen(closed);
    Frame(0.05f);
    rock->AddRelay(ship);
    rock->AddRelay(closed);
    EXPECT_EQ(rock->ContactCount(), 1);
    ship->NextGeneration();
    Frames(3, 0.05f);
    EXPECT_EQ(shipHits->amounts->Count(), 0);
    EXPECT_EQ(closedHits->amounts->Count(), 0);
    // Recorded again in the new generation: delivered; with amount 0 not.
    rock->AddRelay(ship);
    Frame(0.05f);
    EXPECT_EQ(Amounts(shipHits), (std::vector<int32_t>{2}));
    rock->amount = 0;
    Frames(3, 0.05f);
    EXPECT_EQ(shipHits->amounts->Count(), 1);
    // A disabled receiver gets nothing.
    rock->amount = 2;
    ship->set_enabled(false);
    Frames(2, 0.05f);
    EXPECT_EQ(shipHits->amounts->Count(), 1);
    // Objects without a relay are left alone.
    CollisionRelay_o::AttachHandler(MakeObject("Bare"), 5, nullptr);
    CollisionRelay_o::AttachHandler(nullptr, 5, nullptr);
}

TEST_F(CollisionRelayTest, TriggerListsAppendAndSkipNulls)
{
    TriggerEvents_o* events = Add<TriggerEvents_o>(MakeObject("Zone"));
    auto* recorder = Keep(vo::New<ContactRecorder_o>());
    auto handler = [&](const char* name) {
        return TriggerHandler_o::New(recorder, vo::ClassGetMethod(ContactRecorder_o::vo_Class(), name, 2));
    };
    events->AddListeners(handler("OnBegin"), nullptr, handler("OnEnd"));
    events->AddListeners(handler("OnBegin"), nullptr, nullptr);
    EXPECT_EQ(events->onStay, nullptr);
    events->onBegin->Invoke(events->get_gameObject(), nullptr);
    events->onEnd->Invoke(events->get_gameObject(), nullptr);
    EXPECT_EQ(recorder->begins, 2);
    EXPECT_EQ(recorder->ends, 1);
}

class ShipRelayTest : public CollisionRelayTest
{
protected:
    GameUnit_o* Ship(UnitRegistry_o* registry, int32_t slot)
    {
        GameObject_o* prefab = MakeObject("Ship", nullptr, false);
        GameUnit_o* unit = Add<GameUnit_o>(prefab);
        unit->weaponPrefabs = vo::Array<GameObject_o*>::New(0);
        unit->modelPrefabs = vo::Array<GameObject_o*>::New(1);
        unit->modelPrefabs->Data()[0] = MakeObject("Model");
        GameUnit_o* ship = registry->Spawn(slot, prefab);
        ship->get_gameObject()->SetActive(true);
        return ship;
    }
    UnitRegistry_o* Registry()
    {
        UnitRegistry_o* registry = UseRegistry();
        registry->lives = 3;
        GameObject_o* body = MakeObject("Body", nullptr, false);
        Add<CollisionRelay_o>(body);
        registry->bodyPrefab = body;
        GameObject_o* contact = MakeObject("Contact", nullptr, false);
        Add<TriggerEvents_o>(contact);
        registry->contactPrefab = contact;
        return registry;
    }
};

// The rock's relay hurts the body through TakeDamage: not under the fly-in's
// shield (each frame a new generation), then once the shield is gone.
TEST_F(ShipRelayTest, TheBodyTakesDamageOnlyWhileUnprotected)
{
    UnitRegistry_o* registry = Registry();
    GameUnit_o* ship = Ship(registry, 0);
    ASSERT_NE(ship->bodyRelay, nullptr);
    EXPECT_EQ(ship->bodyRelay->amount, 10);
    CollisionRelay_o* rock = Relay("Rock", 1);
    Frame(0.1f);
    registry->ReadyAll();
    Frames(13, 0.1f);
    ASSERT_TRUE(ship->shielded);
    for (int i = 0; i < 5; ++i)
    {
        rock->AddRelay(ship->bodyRelay);
        Frame(0.1f);
    }
    EXPECT_EQ(ship->hitPoints, 3);
    ship->SetShield(0.0f);
    rock->AddRelay(ship->bodyRelay);
    Frame(0.1f);
    EXPECT_EQ(ship->hitPoints, 2);
    EXPECT_TRUE(ship->blinking);
}

// The contact object's trigger relay and the rescue zone's both lead to
// the ship: all three lists filled; a contact without a collider moves
// nothing (the push itself is the orbit motion's).
TEST_F(ShipRelayTest, TheContactObjectAndTheZoneListen)
{
    UnitRegistry_o* registry = Registry();
    GameObject_o* zone = MakeObject("Zone", nullptr, false);
    Add<TriggerEvents_o>(zone);
    registry->rescueZonePrefab = zone;
    GameUnit_o* ship = Ship(registry, 0);
    auto* events = DorodEngine::GameObject_GetComponentOf<TriggerEvents_o>(ship->contactObject);
    ASSERT_NE(events, nullptr);
    EXPECT_NE(events->onBegin, nullptr);
    EXPECT_NE(events->onStay, nullptr);
    EXPECT_NE(events->onEnd, nullptr);
    ship->orbit.angle = 90.0f;
    events->onStay->Invoke(ship->contactObject, nullptr);
    EXPECT_EQ(ship->orbit.angle, 90.0f);
    GameObject_o* zoneCopy = ship->rescueZone->get_ZoneObject();
    ASSERT_NE(zoneCopy, nullptr);
    auto* zoneEvents = DorodEngine::GameObject_GetComponentOf<TriggerEvents_o>(zoneCopy);
    ASSERT_NE(zoneEvents->onStay, nullptr);
    ship->rescueZone->SetActive(true);
    Frame(0.1f);
    zoneEvents->onStay->Invoke(zoneCopy, nullptr);
    EXPECT_GT(ship->rescueZone->get_ContactTime(), 0.0f);
    zoneEvents->onEnd->Invoke(zoneCopy, nullptr);
    EXPECT_EQ(ship->rescueZone->get_ContactTime(), 0.0f);
}
} // namespace
