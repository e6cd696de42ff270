// Contact hits: the relay's tick of its amount at its interval and at most
// once a frame, the generation that makes an older contact stale, the
// refusals; the trigger relay's three lists; a ship's body taking damage
// through its relay only while unprotected, and its contact object and
// rescue zone listening to their trigger relays.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Physics2DModule/BoxCollider2D.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/ShotRegistry.h"
#include "Managed/Game/Entity/TriggerEvents.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/Game/Weapons/IWeapon.h"

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace SpaceShooter
{
// Records what reaches the relay it listens to and the trigger lists.
VO_MANAGED_CLASS(ContactRecorder, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, OnHit, (DorodEngine::GameObject_o * own, DorodEngine::GameObject_o* other, int32_t amount)),
    METHOD(Public, void, OnBegin, (DorodEngine::GameObject_o * own, DorodEngine::Collider2D_o* other)),
    METHOD(Public, void, OnEnd, (DorodEngine::GameObject_o * own, DorodEngine::Collider2D_o* other)),
    FIELD(Public, vo::List<int32_t>*, amounts, vo::List<int32_t>::New()),
    FIELD(Public, vo::List<int32_t>*, order),
    FIELD(Public, int32_t, tag),
    FIELD(Public, int32_t, begins),
    FIELD(Public, int32_t, ends));
void ContactRecorder_o::OnHit(DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, int32_t amount)
{
    amounts->Add(amount);
    if (order != nullptr)
        order->Add(tag);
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

// Amount 3 every 0.035 s on a stepped clock, the contact refilled each
// frame as the stay message does: from 0.02 s to 1.02 s both 30 and 60 frames
// a second give floor(1.02 / 0.035) = 29 hits, never two in a frame; frames
// of 0.1 s catch up one interval a frame.
TEST_F(CollisionRelayTest, TicksAtItsIntervalAtMostOnceAFrame)
{
    for (const int fps : {30, 60})
    {
        CollisionRelay_o* rock = Relay("Rock", 3);
        CollisionRelay_o* ship = Relay("Ship", 0);
        ContactRecorder_o* hits = Listen(ship);
        rock->lastTick = DorodEngine::Time_o::get_time() - 0.02f;
        int32_t most = 0;
        for (int frame = 0; frame < fps; ++frame)
        {
            const int32_t before = hits->amounts->Count();
            rock->ClearContacts();
            rock->AddRelay(ship);
            Frame(1.0f / static_cast<float>(fps));
            most = std::max(most, hits->amounts->Count() - before);
        }
        EXPECT_EQ(hits->amounts->Count(), 29) << fps << " fps";
        EXPECT_EQ(most, 1) << fps << " fps";
        for (int32_t amount : Amounts(hits))
            EXPECT_EQ(amount, 3);
        hits->amounts->Clear();
        Frames(3, 0.1f);
        EXPECT_EQ(hits->amounts->Count(), 3) << fps << " fps";
        DorodEngine::Object_o::DestroyImmediate(rock->get_gameObject());
        DorodEngine::Object_o::DestroyImmediate(ship->get_gameObject());
    }
}

// With divideAmount the amount is shared by the relays that take a share
// (at least 1 each); one that takes none receives the whole amount.
TEST_F(CollisionRelayTest, SharesTheAmountAmongSharers)
{
    struct Case
    {
        int32_t amount;
        std::vector<bool> takesShare;
        std::vector<int32_t> received;
    };
    const Case cases[] = {
        {10, {true, true, false}, {5, 5, 10}},
        {1, {true, true, true, true}, {1, 1, 1, 1}},
        {7, {false, false}, {7, 7}},
    };
    for (const Case& c : cases)
    {
        CollisionRelay_o* beam = Relay("Beam", c.amount);
        beam->divideAmount = true;
        Frame(0.05f);
        std::vector<ContactRecorder_o*> recorders;
        for (bool share : c.takesShare)
        {
            CollisionRelay_o* target = Relay("Target", 0);
            target->takesShare = share;
            recorders.push_back(Listen(target));
            beam->AddRelay(target);
        }
        Frame(0.05f);
        std::vector<int32_t> received;
        for (ContactRecorder_o* r : recorders)
            received.push_back(r->amounts->Count() == 1 ? r->amounts->At(0) : -r->amounts->Count());
        EXPECT_EQ(received, c.received) << "amount " << c.amount;
    }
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
    EXPECT_FALSE(rock->HasContact(closed));
    // Disabled and enabled again between the contact and the tick.
    ship->set_enabled(false);
    ship->set_enabled(true);
    Frames(3, 0.05f);
    EXPECT_EQ(shipHits->amounts->Count(), 0);
    EXPECT_EQ(closedHits->amounts->Count(), 0);
    // Recorded again in the new life: delivered; a reset or the next life
    // makes it stale again; with amount 0 nothing is called.
    rock->AddRelay(ship);
    Frame(0.05f);
    EXPECT_EQ(Amounts(shipHits), (std::vector<int32_t>{2}));
    ship->NextLife();
    Frame(0.05f);
    rock->AddRelay(ship);
    ship->Reset();
    Frame(0.05f);
    EXPECT_EQ(shipHits->amounts->Count(), 1);
    rock->AddRelay(ship);
    rock->amount = 0;
    Frames(3, 0.05f);
    EXPECT_EQ(shipHits->amounts->Count(), 1);
    // A disabled receiver gets nothing, and leaves the registry's lists.
    ShotRegistry_o* registry = Singleton<ShotRegistry_o>::get_Instance();
    EXPECT_TRUE(registry->relays->Contains(ship));
    rock->amount = 2;
    ship->set_enabled(false);
    EXPECT_FALSE(registry->relays->Contains(ship));
    EXPECT_FALSE(registry->shots->Contains(ship));
    Frames(2, 0.05f);
    EXPECT_EQ(shipHits->amounts->Count(), 1);
    // Objects without a relay are left alone.
    CollisionRelay_o::SetAmountAndAddHandler(MakeObject("Bare"), 5, nullptr);
    CollisionRelay_o::SetAmountAndAddHandler(nullptr, 5, nullptr);
    CollisionRelay_o::RemoveHandlers(nullptr);
    CollisionRelay_o::SetAmountInChildren(MakeObject("Bare"), 5);
}

// Delivery follows the map's order: a contact recorded after a removal
// takes the removed one's slot.
TEST_F(CollisionRelayTest, DeliversInTheMapsOrder)
{
    auto* order = Keep(vo::List<int32_t>::New());
    CollisionRelay_o* rock = Relay("Rock", 1);
    std::vector<CollisionRelay_o*> targets;
    for (int32_t i = 0; i < 4; ++i)
    {
        targets.push_back(Relay("Target", 0));
        ContactRecorder_o* recorder = Listen(targets.back());
        recorder->order = order;
        recorder->tag = i;
    }
    Frame(0.05f);
    for (int32_t i : {0, 1, 2})
        rock->AddRelay(targets[static_cast<size_t>(i)]);
    rock->contacts->Remove(targets[1]);
    rock->AddRelay(targets[3]);
    Frame(0.05f);
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < order->Count(); ++i)
        seen.push_back(order->At(i));
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 3, 2}));
}

class RelayBodyTest : public Physics2DWorldTestOn<CollisionRelayTest>
{
};

// After an idle interval the next contact ticks in the next update and the
// ticks are spaced from it, not caught up from the old tick. The contact is
// the relay on the collider's body.
TEST_F(RelayBodyTest, AnIdleRelayHitsAtOnceOnItsNextContact)
{
    CollisionRelay_o* rock = Relay("Rock", 4);
    GameObject_o* shipObject = MakeObject("Ship");
    AddComponents(static_cast<::GameObject*>(GetCachedPtrFromScriptingWrapper(shipObject)), "Rigidbody2D", nullptr);
    GameObject_o* part = MakeObject("Ship Part", shipObject);
    auto* native = static_cast<::GameObject*>(GetCachedPtrFromScriptingWrapper(part));
    AddComponents(native, "BoxCollider2D", nullptr);
    auto* collider = static_cast<DorodEngine::BoxCollider2D_o*>(
        GetOrCreateScriptingWrapper(native->QueryComponent<::BoxCollider2D>()));
    ASSERT_NE(collider, nullptr);
    CollisionRelay_o* ship = Add<CollisionRelay_o>(shipObject);
    ContactRecorder_o* hits = Listen(ship);
    Frames(25, 0.02f);
    EXPECT_TRUE(rock->restartTimer);
    for (int frame = 0; frame < 5; ++frame)
    {
        rock->ClearContacts();
        rock->OnTriggerStay2D(collider);
        Frame(0.02f);
        if (frame == 0)
        {
            EXPECT_EQ(Amounts(hits), (std::vector<int32_t>{4})) << "the first update after the contact";
        }
    }
    // 0.1 s of contact from one interval before the first frame: 3 hits,
    // where catching up from the old tick would give one every frame.
    EXPECT_EQ(hits->amounts->Count(), 3);
    EXPECT_TRUE(rock->HasContact(ship));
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
