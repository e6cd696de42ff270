// The arena's least forms: placement in the tube, the unit registry's slots
// and selections, the entity's hits and deaths, the rate-limited weapon and
// its pooled shot, and a unit steered along the ring.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Gameplay/Steering.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Weapons/BossBullet.h"
#include "Managed/Game/Weapons/WeaponComponent.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Event log shared by the probe and the tests. The probe's methods append one line for each
// callback received, so comparing the whole vector checks how many events came and in what order,
// besides their text. It outlives a single test, hence the clearing in TearDown.
std::vector<std::string> g_EntityEvents;
} // namespace

namespace SpaceShooter
{
// Records the entity's events as text.
VO_MANAGED_CLASS(EntityEventProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, OnDied, (IEntityLink_o * killer)),
    METHOD(Public, void, OnDamaged, (IEntityLink_o * hitter)),
    METHOD(Public, void, OnKilledByUnit, (GameUnit_o * unit)),
    METHOD(Public, void, OnGameOver, ()));
// The hitter's and killer's owner links by their objects' names.
std::string ProbedLinkName(IEntityLink_o* link)
{
    // A null link becomes "none" instead of being followed, so an event without a known hitter or
    // killer still leaves a line that can be compared.
    return link == nullptr ? "none" : votesting::Utf8(IEntityLink_GetGameObject(link)->get_name());
}
void EntityEventProbe_o::OnDied(IEntityLink_o* killer)
{
    g_EntityEvents.push_back("died " + ProbedLinkName(killer));
}
void EntityEventProbe_o::OnDamaged(IEntityLink_o* hitter)
{
    g_EntityEvents.push_back("hit " + ProbedLinkName(hitter));
}
void EntityEventProbe_o::OnKilledByUnit(GameUnit_o* unit)
{
    // Uses the unit's own name, not an owner link, so the first unit's kill reads "killed by
    // Unit0".
    g_EntityEvents.push_back("killed by " + votesting::Utf8(unit->get_name()));
}
void EntityEventProbe_o::OnGameOver()
{
    g_EntityEvents.push_back("game over");
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::EntityEventProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

// Adds the event probe to the arena fixture. Tests bind the probe's methods to an entity's or the
// registry's callbacks, act, then read g_EntityEvents.
class ArenaBasicsTest : public gametest::ArenaTest
{
protected:
    void TearDown() override
    {
        // Without this, events left by one test would show up in the next one's comparisons.
        g_EntityEvents.clear();
        ArenaTest::TearDown();
    }
    // Looks a probe method up by name and parameter count for a callback's constructor. The count
    // must match the declaration: 1 for OnDied, OnDamaged and OnKilledByUnit, 0 for OnGameOver.
    const vo::MethodInfo* Probe(const char* name, int32_t arguments)
    {
        return vo::ClassGetMethod(EntityEventProbe_o::vo_Class(), name, arguments);
    }
    // The test framework builds a new fixture for each test, so each gets its own probe, made
    // before SetUp runs.
    EntityEventProbe_o* m_Probe = Keep(vo::New<EntityEventProbe_o>());
};

TEST_F(ArenaBasicsTest, TheTubeScalesByDepthAndParksHiddenObjectsFarAway)
{
    // The visible rows follow 10 / (10 + depth): depth 10 gives 10/20 = 0.5 and depth -5 gives
    // 10/5 = 2. The last two rows lie beyond the near and far bounds, where the scale is 0, which
    // stands for hidden.
    const struct
    {
        float depth, scale;
    } scales[] = {{0.0f, 1.0f}, {10.0f, 0.5f}, {-5.0f, 2.0f}, {-9.8f, 0.0f}, {74.9f, 0.0f}};
    for (const auto& row : scales)
        EXPECT_FLOAT_EQ(GameUtil_o::DepthScale(row.depth), row.scale) << row.depth;
    // Still visible here but hidden at 74.9, so the far bound is pinned between the two depths.
    EXPECT_GT(GameUtil_o::DepthScale(74.823f), 0.0f);

    // Angle 180 and radius 2 at depth 10: the radius is halved by the depth scale, giving x = -2 *
    // 0.5 = -1, while z carries the depth unscaled.
    const Vector3_v p = GameUtil_o::ConvertVector3(TubeCoord_v{180.0f, 2.0f, 10.0f});
    EXPECT_FLOAT_EQ(p.x, -1.0f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    EXPECT_EQ(p.z, 10.0f);

    DorodEngine::Transform_o* t = MakeObject("Placed")->get_transform();
    // Depth -9.8 has scale 0, so the object is parked instead of drawn: x is the radius times
    // 10000 (2.7 gives 27000), z is -100, and the local scale stays at 1 rather than dropping to
    // 0.
    GameUtil_o::CopyPosition(TubeCoord_v{0.0f, 2.7f, -9.8f}, t, false);
    EXPECT_FLOAT_EQ(t->position().x, 27000.0f);
    EXPECT_EQ(t->position().z, -100.0f);
    EXPECT_EQ(t->localScale().x, 1.0f);
    // The same transform comes back from its parking place. Angle 90 and radius 2 at scale 0.5
    // give (0, 1); x is scaled by depth but z stays 1, and the rotation is the angle + 90 = 180.
    GameUtil_o::CopyPosition(TubeCoord_v{90.0f, 2.0f, 10.0f}, t, true);
    EXPECT_NEAR(t->position().x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(t->position().y, 1.0f);
    EXPECT_FLOAT_EQ(t->localScale().x, 0.5f);
    EXPECT_EQ(t->localScale().z, 1.0f);
    EXPECT_NEAR(t->eulerAngles().z, 180.0f, 1e-3f);

    // After the set-up for a half height of 4.8 the rim plane still has
    // scale 1 and the near bound moves to about -1.447.
    TubeProjection_o::SetUp(4.8f);
    // These checks have to stay after the earlier ones: the set-up moves the near bound in, so
    // depth -5, expected to have scale 2 above, would now be hidden.
    EXPECT_EQ(GameUtil_o::DepthScale(0.0f), 1.0f);
    EXPECT_EQ(GameUtil_o::DepthScale(-1.5f), 0.0f);
    EXPECT_GT(GameUtil_o::DepthScale(-1.4f), 0.0f);
}

TEST_F(ArenaBasicsTest, TurningTowardsAPointAndFacingIt)
{
    // The turn depends on the frame time, so a frame of known length has to pass before the first
    // call.
    DorodEngine::Transform_o* t = MakeObject("Turning")->get_transform();
    Frame(0.1f);
    // The point straight up: direction 90, so the wanted angle is 180;
    // speed 5 over 0.1 s lerps half way from 0.
    GameUtil_o::RotateTowardsTarget(t, 5.0f, Vector3_v{0.0f, 3.0f, 0.0f});
    EXPECT_NEAR(t->localEulerAngles().z, 90.0f, 1e-3f);
    // Unlike the call before it, this turns at once and takes no speed: the point to the left lies
    // at 180, plus 90 gives 270.
    GameUtil_o::FaceTarget(t, Vector3_v{-1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(t->eulerAngles().z, 270.0f, 1e-3f);
    GameUtil_o::RotateTowardsTarget(nullptr, 5.0f, Vector3_v{});
    // Facing does nothing without a transform, or with a destroyed one.
    EXPECT_NO_THROW(GameUtil_o::FaceTarget(nullptr, Vector3_v{}));
    // The pointer t is still held after its object is destroyed, which makes this a different case
    // from the null one above.
    DorodEngine::Object_o::DestroyImmediate(t->get_gameObject());
    EXPECT_NO_THROW(GameUtil_o::FaceTarget(t, Vector3_v{}));
}

TEST_F(ArenaBasicsTest, TheRegistryFindsLiveUnitsInItsSlotsOnly)
{
    UnitRegistry_o* registry = UseRegistry();
    EXPECT_EQ(UnitRegistry_o::get_Current(), registry);
    GameUnit_o* a = MakeUnit(0, 0.0f);   // at (2.7, 0)
    GameUnit_o* b = MakeUnit(1, 180.0f); // at (-2.7, 0)
    EXPECT_EQ(registry->get_Count(), 2);
    EXPECT_EQ(b->playerIndex, 1);
    EXPECT_EQ(registry->GetAt(-1), nullptr);
    EXPECT_EQ(registry->GetAt(2), nullptr);
    EXPECT_EQ(a->GetPartner(), b);
    EXPECT_EQ(b->GetPartner(), a);

    // Strictly closer than the limit in hundredths.
    EXPECT_EQ(registry->FindNearest(2.0f, 0.0f, 0.0f, 100.0f), a);
    EXPECT_EQ(registry->FindNearest(1.7f, 0.0f, 0.0f, 100.0f), nullptr);
    // Both units are 2.7 away, 270 hundredths; on a tie the lower slot wins.
    EXPECT_EQ(registry->FindNearest(0.0f, 0.0f, 0.0f, 300.0f), a);
    // Zero hit points alone take a unit out of the searches; its object is still active and in its
    // slot.
    a->hitPoints = 0;
    EXPECT_EQ(registry->FindNearest(2.0f, 0.0f, 0.0f, 100.0f), nullptr);
    // Only one live unit is left, so the result does not depend on the slot the search starts
    // from.
    EXPECT_EQ(registry->FindFirst(), b);
    // An inactive object is passed over just as a dead unit is, though b still has its hit points.
    b->get_gameObject()->SetActive(false);
    EXPECT_EQ(registry->FindFirst(), nullptr);
    b->get_gameObject()->SetActive(true);

    DorodEngine::Object_o::DestroyImmediate(b->get_gameObject());
    // A destroyed unit reads as null from its slot, and its partner sees null too, with no call to
    // empty the slot.
    EXPECT_EQ(registry->GetAt(1), nullptr);
    EXPECT_EQ(a->GetPartner(), nullptr);
    // Slot 2 is out of range, so the call changes nothing. The count is still 2 with b destroyed:
    // it counts slots, not living units.
    registry->SetAt(2, a);
    EXPECT_EQ(registry->get_Count(), 2);
}

TEST_F(ArenaBasicsTest, TheFirstUnitStartsAtEitherSlot)
{
    UseRegistry();
    GameUnit_o* a = MakeUnit(0, 0.0f);
    GameUnit_o* b = MakeUnit(1, 180.0f);
    // Both units are alive, so either may come first. With an even choice, forty calls would all
    // land on one slot about twice in 2^40 runs, so the two bounds are practically never missed by
    // chance.
    int32_t firstA = 0;
    for (int32_t i = 0; i < 40; ++i)
        firstA += m_Registry->FindFirst() == a ? 1 : 0;
    EXPECT_GT(firstA, 0);
    EXPECT_LT(firstA, 40);
    (void)b;
}

TEST_F(ArenaBasicsTest, TheGameIsOverOnceWhenNoUnitAndNoLifeIsLeft)
{
    UnitRegistry_o* registry = UseRegistry();
    // Bound before any death is reported, so that an early game over would be recorded as well.
    registry->onGameOver = GameOverCallback_o::New(m_Probe, Probe("OnGameOver", 0));
    GameUnit_o* unit = MakeUnit(0, 0.0f);
    registry->lives = 1;
    // Setting the hit points directly raises no death event, so the test reports the death to the
    // registry itself.
    unit->hitPoints = 0;
    registry->OnUnitDied();
    EXPECT_TRUE(g_EntityEvents.empty());
    EXPECT_EQ(registry->gameOverTime, 0.0f);

    registry->lives = 0;
    // Moves the clock off zero, so the recorded game-over time can be told apart from its unset
    // value of 0.
    Frame(0.3f);
    registry->OnUnitDied();
    // The second report must add nothing: one game over yields one event, however many deaths are
    // reported during it.
    registry->OnUnitDied();
    EXPECT_EQ(g_EntityEvents, std::vector<std::string>{"game over"});
    EXPECT_EQ(registry->gameOverTime, DorodEngine::Time_o::get_unscaledTime());
    EXPECT_FLOAT_EQ(DorodEngine::Time_o::get_timeScale(), 0.1f);
    // Resuming restores the time scale from 0.1 to 1 and also arms the game over again, which is
    // why the next reported death adds a second event.
    registry->ResumeTime();
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 1.0f);
    registry->OnUnitDied();
    EXPECT_EQ(g_EntityEvents.size(), 2u);

    registry->maxContinues = 1;
    EXPECT_TRUE(registry->get_CanContinue());
    // One continue used out of one allowed: the used count must stay below the maximum.
    registry->continuesUsed = 1;
    EXPECT_FALSE(registry->get_CanContinue());
}

TEST_F(ArenaBasicsTest, AnEntityTakesHitsDiesOnceAndNamesTheUnitBehindTheShot)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 0.0f);
    GameEntity_o* entity = AddEntity(MakeObject("Target"));
    // Has to be set before Spawn, which fills the hit points from it.
    entity->maxHitPoints = 3;
    entity->Spawn();
    entity->onDied = EntityCallback_o::New(m_Probe, Probe("OnDied", 1));
    entity->onDamaged = EntityCallback_o::New(m_Probe, Probe("OnDamaged", 1));
    entity->onKilledByUnit = UnitKillCallback_o::New(m_Probe, Probe("OnKilledByUnit", 1));

    DorodEngine::GameObject_o* shot = MakeObject("Shot");
    // The kill is credited through the bullet's owner: the shot is what hits, and its owner leads
    // to the unit.
    Add<BossBullet_o>(shot)->owner = unit->get_gameObject();
    entity->invulnerable = true;
    entity->Damage(5, shot);
    EXPECT_EQ(entity->hitPoints, 3);
    entity->invulnerable = false;
    // Three hits: 3 - 1 = 2 is recorded as a hit; 5 more stops at 0 and is recorded as a kill and
    // a death, not as a hit; the last finds the entity dying and is ignored.
    entity->Damage(1, shot);
    entity->Damage(5, shot);
    entity->Damage(5, shot);
    EXPECT_EQ(entity->hitPoints, 0);
    EXPECT_EQ(entity->state, kEntityDying);
    EXPECT_EQ(g_EntityEvents, (std::vector<std::string>{"hit none", "killed by Unit0", "died none"}))
        << "the unit's kill is told before the death; the bullet carries no link";
    EXPECT_EQ(GameEntity_o::UnitOfShooter(unit->get_gameObject()), unit);
    // A shooter that is an entity but no unit gives null, as does no shooter at all.
    EXPECT_EQ(GameEntity_o::UnitOfShooter(entity->get_gameObject()), nullptr);
    EXPECT_EQ(GameEntity_o::UnitOfShooter(nullptr), nullptr);

    // A new life, then a kill by the entity itself: no unit behind it.
    g_EntityEvents.clear();
    // Spawn also ends the dying state; otherwise the following Kill would be ignored.
    entity->Spawn();
    EXPECT_EQ(entity->hitPoints, 3);
    EXPECT_FLOAT_EQ(entity->get_HitPointPercent(), 100.0f);
    entity->Kill();
    // The repeated kill adds no event. The death names the entity's own link as killer, and no
    // unit is told.
    entity->Kill();
    EXPECT_EQ(g_EntityEvents, std::vector<std::string>{"died Target"});
}

TEST_F(ArenaBasicsTest, TheWeaponFiresAtItsRateAndItsShotFliesAndHits)
{
    DorodEngine::GameObject_o* prefab = MakeObject("Bullet", nullptr, false);
    Add<BossBullet_o>(prefab)->damage = 2;
    DorodEngine::GameObject_o* gun = MakeObject("Gun");
    gun->get_transform()->set_position(Vector3_v{1.0f, 0.0f, 0.0f});
    gun->get_transform()->set_eulerAngles(Vector3_v{0.0f, 0.0f, 90.0f});
    WeaponComponent_o* weapon = Add<WeaponComponent_o>(gun);
    weapon->shotPrefab = prefab;
    weapon->fireRate = 2.0f;
    weapon->shotSpeed = 4.0f;
    DorodEngine::GameObject_o* owner = MakeObject("Owner");

    // Fire through the interface, as the units and bosses do.
    std::vector<bool> fired;
    // Rate 2 means at least 0.5 s between shots. The clock runs 0, 0.25, 0.55, 0.65, 0.95, 1.10;
    // shots leave at 0, at 0.55 and, 0.55 s later, at 1.10. A refused attempt does not restart the
    // wait.
    for (float dt : {0.0f, 0.25f, 0.3f, 0.1f, 0.3f, 0.15f})
    {
        // The first attempt is made without a frame passing: a new weapon may fire at once.
        if (dt > 0.0f)
            Frame(dt);
        fired.push_back(FireWeapon(weapon, owner));
    }
    EXPECT_EQ(fired, (std::vector<bool>{true, false, true, false, false, true}));
    EXPECT_EQ(weapon->get_LastShotTime(), DorodEngine::Time_o::get_time());
    EXPECT_EQ(m_Pool->GetActiveCount(prefab), 3);
    // A shot turned a quarter further is held to the same rate.
    EXPECT_FALSE(weapon->Fire(owner, 0.25f, 0));
    // Passes 0.6 s, more than the 0.5 s needed, so the same call now succeeds.
    Frames(2, 0.3f);
    ASSERT_TRUE(weapon->Fire(owner, 0.25f, 0));
    EXPECT_EQ(m_Pool->GetActiveCount(prefab), 4);

    // Without a shot: nothing, one error.
    WeaponComponent_o* empty = Add<WeaponComponent_o>(MakeObject("Empty"));
    // No rate limit here, so the second refusal comes from the missing shot and not from the wait.
    empty->fireRate = 0.0f;
    GameConfig_o* config = Keep(DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>());
    // Logging has to be switched on in the current config before the calls, or there would be no
    // error to count.
    config->logEnabled = true;
    GameConfig_o::vo_GetStatics()->s_Instance = config;
    LogCapture log;
    EXPECT_FALSE(empty->Fire(owner));
    EXPECT_FALSE(empty->Fire(owner));
    EXPECT_EQ(log.Count(LogType_Error, "WeaponComponent: Empty has no shot to fire"), 1u);
}

// A shot back in its pool and spawned again flies from where its new
// shooter put it, with its new heading, speed and owner; a trigger without
// a collider does nothing. (Its hits through real colliders are the sample
// run's: the third level's mothership is shot down by them.)
TEST_F(ArenaBasicsTest, AShotSpawnedAgainFromItsPoolFliesFromItsNewShooter)
{
    DorodEngine::GameObject_o* first = MakeObject("First");
    DorodEngine::GameObject_o* second = MakeObject("Second");
    DorodEngine::GameObject_o* prefab = MakeObject("Bullet", nullptr, false);
    Add<BossBullet_o>(prefab);
    // Heading 90 at speed 4 for 0.25 s moves the shot 1 up from the origin.
    DorodEngine::GameObject_o* shot = SpawnShot(prefab, first, Vector3_v{}, 90.0f, 4.0f);
    ASSERT_NE(shot, nullptr);
    BossBullet_o* bullet = DorodEngine::GameObject_GetComponentOf<BossBullet_o>(shot);
    Frame(0.25f);
    EXPECT_NEAR(shot->get_transform()->position().y, 1.0f, 1e-5f);
    bullet->OnTriggerEnter2D(nullptr);

    m_Pool->Despawn(shot);
    EXPECT_EQ(m_Pool->GetActiveCount(prefab), 0);
    DorodEngine::GameObject_o* again = SpawnShot(prefab, second, Vector3_v{1.0f, 1.0f, 0.0f}, 180.0f, 2.0f);
    // Getting the very same object back is what gives the rest its meaning: anything kept from the
    // first flight would show. It also keeps the bullet pointer valid for the next checks.
    ASSERT_EQ(again, shot);
    EXPECT_EQ(bullet->owner, second);
    // Heading 180 at speed 2 for 0.25 s: x goes from 1 to 0.5 and y stays at 1. The old heading
    // would have changed y.
    Frame(0.25f);
    EXPECT_NEAR(shot->get_transform()->position().x, 0.5f, 1e-5f);
    EXPECT_NEAR(shot->get_transform()->position().y, 1.0f, 1e-5f);
}

TEST_F(ArenaBasicsTest, ABulletMovesByItsVelocityEachFrame)
{
    DorodEngine::GameObject_o* go = MakeObject("Bullet");
    BossBullet_o* bullet = Add<BossBullet_o>(go);
    // Velocity is in units per second: -2 * 0.25 s = -0.5. Set directly, it works without a weapon
    // or SpawnShot.
    bullet->velocity = Vector3_v{0.0f, -2.0f, 0.0f};
    Frame(0.25f);
    EXPECT_FLOAT_EQ(go->get_transform()->position().y, -0.5f);
}

TEST_F(ArenaBasicsTest, AUnitSteersAlongTheRingAndRemembersItsTurn)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    unit->SetInput(false, 2.0f); // clamped to full steering
    EXPECT_EQ(unit->steerInput, 1.0f);
    Frames(50, 0.02f); // one second at 120 degrees a second
    // 270 + 120 = 390, which is wrapped to 30.
    EXPECT_NEAR(unit->orbit.angle, 30.0f, 1e-3f);
    // Looks half a second ahead at the current turn: 30 + 120 * 0.5 = 90. DirectionAt gives the
    // same point as a vector of the ring's radius, 2.7.
    EXPECT_NEAR(unit->AngleAt(0.5f), 90.0f, 1e-3f);
    const Vector3_v ahead = unit->DirectionAt(0.5f);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y, 2.7f, 1e-5f);
    // The history holds a sample every 0.05 s: within one sample of 60.
    EXPECT_NEAR(unit->TurnRate(0.5f), 60.0f, 6.1f);
    // Placed with the rotation of its angle + 90.
    EXPECT_NEAR(unit->get_Transform()->eulerAngles().z, 120.0f, 1e-3f);
    // Not while the game is paused.
    SetTimeScale(0.0f);
    // The steering input is still 1, so only the zero time scale holds the angle.
    Frames(5, 0.02f);
    EXPECT_NEAR(unit->orbit.angle, 30.0f, 1e-3f);
}

TEST_F(ArenaBasicsTest, AFiringUnitShootsItsWeaponWhileAlive)
{
    DorodEngine::GameObject_o* prefab = MakeObject("Bullet", nullptr, false);
    Add<BossBullet_o>(prefab);
    // Kept inactive until the gun, the weapon and weaponObject are all in place, so the unit does
    // not start up without its weapon.
    DorodEngine::GameObject_o* ship = MakeObject("Ship", nullptr, false);
    DorodEngine::GameObject_o* gun = MakeObject("Gun", ship);
    WeaponComponent_o* weapon = Add<WeaponComponent_o>(gun);
    weapon->shotPrefab = prefab;
    // With no wait between shots, each frame fires one: three frames, three active shots.
    weapon->fireRate = 0.0f;
    GameUnit_o* unit = Add<GameUnit_o>(ship);
    unit->weaponObject = gun;
    ship->SetActive(true);
    unit->SetInput(true, 0.0f);
    Frames(3);
    EXPECT_EQ(m_Pool->GetActiveCount(prefab), 3);
    // The fire input stays on, so the unchanged count shows that the hit points alone stop the
    // shooting.
    unit->hitPoints = 0;
    Frames(3);
    EXPECT_EQ(m_Pool->GetActiveCount(prefab), 3);
}

TEST_F(ArenaBasicsTest, SoundsAreMadeAndReleasedThroughTheAudioManager)
{
    GameAudio_o* audio = Add<GameAudio_o>(MakeObject("Audio"));
    GameSound_o* sound = audio->CreateSound(VO_LITERAL("event:/loop"));
    ASSERT_NE(sound, nullptr);
    sound->Play();
    EXPECT_TRUE(sound->isPlaying);
    audio->ReleaseSound(sound);
    // Releasing clears the instance and the playing flag but leaves the sound object usable: a
    // later Play does nothing, and a second release or a null one is accepted.
    EXPECT_TRUE(sound->instance == 0);
    EXPECT_FALSE(sound->isPlaying);
    sound->Play();
    EXPECT_FALSE(sound->isPlaying);
    audio->ReleaseSound(sound);
    audio->ReleaseSound(nullptr);
    // With sound off, creation returns null, so callers have to expect no sound object.
    audio->soundEnabled = false;
    EXPECT_EQ(audio->CreateSound(VO_LITERAL("event:/loop")), nullptr);
}

TEST_F(ArenaBasicsTest, SteeringTakesAShorterStepWhileTurning)
{
    DorodEngine::Transform_o* t = MakeObject("Seeker")->get_transform();
    Steering_o* steering = vo::New<Steering_o>(100.0f, 0.0f, 0.0f, 6.0f, 0.0f);
    // Both steps below use this one frame time of 0.1 s: the full step is 2.7 * 0.1 = 0.27 and the
    // turn factor 6 * 0.1 = 0.6.
    Frame(0.1f);
    // Straight ahead (the point along +x): the full step of 0.27.
    steering->Step(t, Vector3_v{5.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(t->position().x, 0.27f);
    // The point straight up: direction lerped 0.6 of the way from (1, 0) to
    // (0, 1): (0.4, 0.6), length 0.7211, angle 56.31.
    t->set_position(Vector3_v{});
    steering->Step(t, Vector3_v{0.0f, 5.0f, 0.0f});
    // The lerped direction is not brought back to length 1, so the step shrinks to 0.7211 * 0.27,
    // about 0.195.
    EXPECT_NEAR(t->position().x, 0.4f * 0.27f, 1e-5f);
    EXPECT_NEAR(t->position().y, 0.6f * 0.27f, 1e-5f);
    EXPECT_NEAR(steering->angle, 56.3099f, 1e-3f);
    // The rotation is the steering angle itself, without the 90 degrees added for units on the
    // ring.
    EXPECT_NEAR(t->localEulerAngles().z, 56.3099f, 1e-3f);
}
} // namespace
