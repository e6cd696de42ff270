// The ring gunners on a 30-fps stepped clock: the start by chain slot, the
// reversal lock over a long seeded run with hits, the circling shooter's
// shot rhythm, spin and death, and the orbiting gunner's drops worked out by
// hand from its hit points.
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/RingGunners.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Levels/WaveSequence.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"

#include <gtest/gtest.h>

#include <vector>

namespace ringgunnertest
{
// Game times of the shots, in firing order. One log takes the shots of each RingShotLog weapon, so
// a test with several gunners alive cannot tell from it who fired.
std::vector<float> g_RingShotTimes;
int g_RingShotsAimed = 0;

// A weapon that launches nothing: Shoot notes the clock and reports success, so a gunner's rhythm
// can be read without projectiles.
VO_MANAGED_CLASS(RingShotLog, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    DOROD_SHOT_CALL_WEAPON_METHODS,
    CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
DOROD_SHOT_CALL_WEAPON_FORWARDS(RingShotLog_o)
bool RingShotLog_o::Shoot(DorodEngine::GameObject_o*)
{
    // The stepped clock moves a whole frame at a time, so a logged time can lie a little after the
    // moment a shot was due; the rhythm checks allow for that in frames.
    g_RingShotTimes.push_back(DorodEngine::Time_o::get_time());
    return true;
}
} // namespace ringgunnertest
VO_DEFINE_TYPE(ringgunnertest::RingShotLog_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

// At this step, 30 * n frames make n seconds.
constexpr float kGunnerFrame = 1.0f / 30.0f;

class RingGunnersTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the log is emptied because it outlives a test, and a
        // leftover shot would shift the indexes that later tests read.
        gametest::LevelsTest::SetUp();
        ringgunnertest::g_RingShotTimes.clear();
    }
    // A circling shooter of chain slot at angle 10 with its gun child,
    // spawned as the pool would (under a parent: no self-spawn).
    CirclingShooter_o* MakeCircler(int32_t slot, int32_t hitPoints = 5)
    {
        GameObject_o* go = MakeObject("Circler", MakeObject("Wave"), false);
        CirclingShooter_o* shooter = Add<CirclingShooter_o>(go);
        // The shooter gets a data object of its own, so changing its hit points affects no other
        // shooter.
        shooter->entityData = vo::New<EntityData_o>();
        shooter->entityData->hitPoints = hitPoints;
        Add<ringgunnertest::RingShotLog_o>(MakeObject("Weapon", go));
        go->SetActive(true);
        // Slot and position go in before Spawn, which works from them: slot 2 at angle 10 ends at
        // 130, and the radius of 2.7 is replaced by 1.35.
        shooter->chainSlot = slot;
        shooter->position = TubeCoord_v{10.0f, 2.7f, 0.0f};
        shooter->Spawn();
        return shooter;
    }
    // Unlike the circling shooter, this gunner is a component beside a separate entity, so slot,
    // position and hit points are set on the entity while gun, dropper and drop count belong to
    // the gunner.
    OrbitingGunner_o* MakeGunner(int32_t slot, int32_t hitPoints, int32_t drops)
    {
        GameObject_o* go = MakeObject("Gunner", MakeObject("Wave"), false);
        GameEntity_o* entity = AddEntity(go);
        entity->entityData->hitPoints = hitPoints;
        OrbitingGunner_o* gunner = Add<OrbitingGunner_o>(go);
        GameObject_o* gun = MakeObject("Gun", go);
        Add<ringgunnertest::RingShotLog_o>(gun);
        gunner->weaponObject = gun;
        // Each call makes a new item prefab and overwrites m_Item, so the pool's count for it
        // covers the latest gunner only. Read that count before making another gunner.
        m_Item = MakeObject("Item", nullptr, false);
        gunner->dropper = Add<ItemDropper_o>(MakeObject("Dropper"));
        gunner->dropper->itemPrefab = m_Item;
        // The hit points per drop are derived from this count and the hit points: 100 with 4 drops
        // gives 25.
        gunner->dropsLeft = drops;
        go->SetActive(true);
        entity->chainSlot = slot;
        entity->position = TubeCoord_v{10.0f, 2.7f, 0.0f};
        entity->Spawn();
        return gunner;
    }
    GameObject_o* m_Item = nullptr;
};

TEST_F(RingGunnersTest, SlotsSpreadBySixtyDegreesAndOddSlotsCircleTheOtherWay)
{
    // Slot 1 is the one odd slot of the three, so it alone ends with direction -1, at angle 70;
    // slots 0 and 2 end at 10 and 130.
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        CirclingShooter_o* circler = MakeCircler(slot);
        EXPECT_FLOAT_EQ(circler->position.angle, 10.0f + 60.0f * slot) << slot;
        EXPECT_FLOAT_EQ(circler->position.radius, 1.35f);
        EXPECT_EQ(circler->direction, slot == 1 ? -1.0f : 1.0f) << slot;
        OrbitingGunner_o* gunner = MakeGunner(slot, 10, 0);
        EXPECT_FLOAT_EQ(gunner->entity->position.angle, 10.0f + 60.0f * slot) << slot;
        // The two kinds keep different rings inside the 2.7 rim: half of it (1.35) for the
        // circling shooter and 0.45 of it (1.215) here.
        EXPECT_FLOAT_EQ(gunner->entity->position.radius, 1.215f);
        EXPECT_EQ(gunner->direction, slot == 1 ? -1.0f : 1.0f) << slot;
    }
    // A new life keeps the direction: an odd slot turns it once more.
    CirclingShooter_o* again = MakeCircler(1);
    again->Spawn();
    EXPECT_EQ(again->direction, 1.0f);
}

TEST_F(RingGunnersTest, NoTwoReversalsComeWithinThreeSeconds)
{
    // The loop below lands 360 hits on each gunner, so 100000 hit points keep both alive
    // throughout.
    CirclingShooter_o* circler = MakeCircler(0, 100000);
    OrbitingGunner_o* gunner = MakeGunner(0, 100000, 0);
    std::vector<float> circlerFlips, gunnerFlips;
    float c = circler->direction, g = gunner->direction;
    for (int32_t frame = 0; frame < 30 * 120; ++frame)
    {
        // Every tenth frame is a third of a second, so a hit is soon at hand once a lock runs out.
        if (frame % 10 == 0)
        {
            circler->Damage(1, nullptr);
            gunner->entity->Damage(1, nullptr);
        }
        Frame(kGunnerFrame);
        // A reversal locks the next one out until 3 s after it.
        if (circler->direction != c)
            circlerFlips.push_back(circler->reverseLock - 3.0f);
        if (gunner->direction != g)
            gunnerFlips.push_back(gunner->reverseLock - 3.0f);
        c = circler->direction;
        g = gunner->direction;
    }
    for (const auto* flips : {&circlerFlips, &gunnerFlips})
    {
        // The minimum count also keeps the gap check below from passing on an empty or one-entry
        // list.
        ASSERT_GE(flips->size(), 20u) << "hits every third of a second reverse it whenever the lock allows";
        for (size_t i = 1; i < flips->size(); ++i)
            EXPECT_GT((*flips)[i] - (*flips)[i - 1], 3.0f) << i;
    }
}

TEST_F(RingGunnersTest, CirclingShooterFiresAtTwoSecondsThenEveryFourAndOnceOnDeath)
{
    CirclingShooter_o* circler = MakeCircler(0);
    const float start = DorodEngine::Time_o::get_time();
    // No unit: it spins at -70 degrees/s against its orbit.
    const float z0 = circler->get_transform()->localEulerAngles().z;
    Frames(30, kGunnerFrame);
    // DeltaAngle takes the short way round, so a reading that wraps from 0 to 290 still counts as
    // -70.
    EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(z0, circler->get_transform()->localEulerAngles().z), -70.0f, 0.5f);
    // With the 30 frames above this makes 12 s, which holds the shots due at 2, 6 and 10 s but not
    // the one at 14 s.
    Frames(30 * 11, kGunnerFrame);
    // A reference rather than a copy, so the size checks after the kill see shots logged later.
    const auto& shots = ringgunnertest::g_RingShotTimes;
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NEAR(shots[0] - start, 2.0f, 2.0f * kGunnerFrame);
    EXPECT_NEAR(shots[1] - shots[0], 4.0f, 2.0f * kGunnerFrame);
    EXPECT_NEAR(shots[2] - shots[1], 4.0f, 2.0f * kGunnerFrame);

    // No frame runs between the kill and the checks, so the death shot has to come from within
    // Kill itself.
    circler->Kill();
    EXPECT_EQ(shots.size(), 4u) << "the death shot";
    EXPECT_EQ(circler->state, kEntityDying);
    Frame(kGunnerFrame);
    EXPECT_GE(circler->state, kEntityFinished);
    // The next regular shot would fall about 2 s after the kill, so 5 s is long enough to show
    // that the rhythm has stopped.
    Frames(30 * 5, kGunnerFrame);
    EXPECT_EQ(shots.size(), 4u) << "no more after death";
}

TEST_F(RingGunnersTest, OrbitingGunnerDropsOnceForEachQuarterOfItsHitPoints)
{
    OrbitingGunner_o* gunner = MakeGunner(0, 100, 4);
    Frame(kGunnerFrame);
    ASSERT_EQ(gunner->hitPointsPerDrop, 25);
    // Hits of 10: 90 drops (4 x 25 >= 90), then 75, 50 and 25; a hit of 30
    // from 55 to 25 passes two marks and makes one drop, the last coming
    // with the next hit.
    struct Step
    {
        int32_t damage;
        int32_t dropsAfter;
    };
    // Hit points after the steps: 90, 80, 75, 65, 55, 25, 15, 5. A drop comes when drops left x 25
    // is at least the hit points: at 80, 3 x 25 falls short, at 75 it is met. The hits total 95,
    // so the gunner survives the whole table.
    const Step steps[] = {{10, 3}, {10, 3}, {5, 2}, {10, 2}, {10, 2}, {30, 1}, {10, 0}, {10, 0}};
    for (const Step& s : steps)
    {
        // No frame passes between these hits, so the clock stands still; clearing the lock lets
        // each hit find the gunner unlocked.
        gunner->reverseLock = 0.0f;
        gunner->entity->Damage(s.damage, nullptr);
        EXPECT_EQ(gunner->dropsLeft, s.dropsAfter) << "at " << gunner->entity->hitPoints;
    }
    EXPECT_EQ(m_Pool->GetActiveCount(m_Item), 4);

    // No drops at all: none per hit point, and no division by zero.
    OrbitingGunner_o* none = MakeGunner(0, 100, 0);
    Frame(kGunnerFrame);
    EXPECT_EQ(none->hitPointsPerDrop, 0);
    none->entity->Damage(50, nullptr);
    EXPECT_EQ(none->dropsLeft, 0);
}

TEST_F(RingGunnersTest, OrbitingGunnerAttacksEveryIntervalAndFiresOnDeath)
{
    OrbitingGunner_o* gunner = MakeGunner(0, 10, 0);
    const float start = DorodEngine::Time_o::get_time();
    // Ten seconds hold the shots near 4.5 and 9.5 s; a third would come near 14.5 s.
    Frames(30 * 10, kGunnerFrame);
    const auto& shots = ringgunnertest::g_RingShotTimes;
    // Cruise 3 s, shot 1.5 s into the attack, cruise again 0.5 s later.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NEAR(shots[0] - start, 4.5f, 2.0f * kGunnerFrame);
    // The 5 s gap is made of three timed stretches (0.5, 3 and 1.5 s), and the tolerance is one
    // frame for each.
    EXPECT_NEAR(shots[1] - shots[0], 5.0f, 3.0f * kGunnerFrame);
    gunner->entity->Kill();
    EXPECT_EQ(shots.size(), 3u);
    // The first gunner is switched off because the log is shared and has to stay empty for the
    // second half.
    gunner->get_gameObject()->SetActive(false);

    OrbitingGunner_o* idle = MakeGunner(0, 10, 0);
    // An interval of zero means no attacks at all, not an attack on each frame.
    idle->fireInterval = 0.0f;
    ringgunnertest::g_RingShotTimes.clear();
    Frames(30 * 10, kGunnerFrame);
    EXPECT_TRUE(shots.empty());
}
TEST_F(RingGunnersTest, AWaveSpawnsItsCirclingShooterThroughTheShootersOwnSpawn)
{
    GameObject_o* prefab = MakeObject("Circler", nullptr, false);
    CirclingShooter_o* own = Add<CirclingShooter_o>(prefab);
    own->entityData = vo::New<EntityData_o>();
    GameObject_o* wavePrefab = MakeObject("Wave", nullptr, false);
    WaveSequence_o* wave = Add<WaveSequence_o>(wavePrefab);
    wave->entries = WaveEntryArray::New(1);
    wave->entries->At(0).prefab = prefab;
    // The wave is built while still inactive; the copy is looked for after activation, among the
    // wave's children.
    wave->Build();
    wavePrefab->SetActive(true);
    auto* copy = DorodEngine::GameObject_GetComponentInChildrenOf<CirclingShooter_o>(wavePrefab);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->state, kEntityActive);
    // The test sets no radius anywhere, so 1.35 shows that the shooter's own Spawn ran and not
    // just the base entity's.
    EXPECT_FLOAT_EQ(copy->position.radius, 1.35f) << "placed on its ring by its own spawn";
}
} // namespace
