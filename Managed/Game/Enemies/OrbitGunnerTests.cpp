// The orbit gunners: the start on the orbit by group index, the turn with no
// ship and the aim at one, the attack rhythm of both gunners, the reverse's
// cool-down, the hit and death events, and the variant's sounds.
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Enemies/OrbitGunner.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace gunnertest
{
std::vector<float> g_ShotTimes;

// The weapon: records the game time of each run.
VO_MANAGED_CLASS(TimedAction, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    DOROD_SHOT_CALL_WEAPON_METHODS,
    CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
DOROD_SHOT_CALL_WEAPON_FORWARDS(TimedAction_o)
bool TimedAction_o::Shoot(DorodEngine::GameObject_o*)
{
    g_ShotTimes.push_back(DorodEngine::Time_o::get_time());
    return true;
}
} // namespace gunnertest
VO_DEFINE_TYPE(gunnertest::TimedAction_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using votesting::Utf8;

constexpr float kDt = 0.05f;

class OrbitGunnerTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        gunnertest::g_ShotTimes.clear();
    }
    // A gunner of group index slot at angle 30, its random reverses held
    // off unless free is set; woken, not yet started.
    template <class T> T* MakeGunner(int32_t slot, bool withWeapon = true, bool free = false)
    {
        GameObject_o* go = MakeObject("Gunner", nullptr, false);
        GameEntity_o* entity = AddEntity(go);
        entity->maxHitPoints = entity->hitPoints = 5;
        entity->chainSlot = slot;
        entity->position = TubeCoord_v{30.0f, 2.7f, 0.0f};
        T* gunner = Add<T>(go);
        if (withWeapon)
        {
            GameObject_o* gun = MakeObject("Gun", go);
            Add<gunnertest::TimedAction_o>(gun);
            gunner->weaponObject = gun;
        }
        if (!free)
            gunner->reverseCooldownEnd = 1e9f;
        go->SetActive(true);
        entity->Spawn();
        return gunner;
    }
    static float ZAngle(DorodEngine::Component_o* c)
    {
        return c->get_transform()->localEulerAngles().z;
    }
};

TEST_F(OrbitGunnerTest, StartsOnTheOrbitByGroupIndexAndTravelsItsWay)
{
    const struct
    {
        int32_t slot;
        float angle, direction;
    } rows[] = {{0, 30.0f, 1.0f}, {1, 90.0f, -1.0f}, {2, 150.0f, 1.0f}, {3, 210.0f, -1.0f}};
    for (const auto& row : rows)
    {
        OrbitGunner_o* gunner = MakeGunner<OrbitGunner_o>(row.slot);
        Frame(kDt);
        EXPECT_EQ(gunner->direction, row.direction) << row.slot;
        EXPECT_FLOAT_EQ(gunner->entity->position.radius, 1.215f);
        // One frame of travel at 60 degrees per second.
        const float angle = row.angle + row.direction * 60.0f * kDt;
        EXPECT_NEAR(gunner->entity->position.angle, angle, 1e-3f) << row.slot;
        const DorodEngine::Vector3_v at = gunner->get_transform()->position();
        const float rad = angle * 3.14159265f / 180.0f;
        EXPECT_NEAR(at.x, 1.215f * std::cos(rad), 1e-4f) << row.slot;
        EXPECT_NEAR(at.y, 1.215f * std::sin(rad), 1e-4f) << row.slot;
        Frames(20, kDt);
        EXPECT_NEAR(gunner->entity->position.angle, row.angle + row.direction * 60.0f * 21 * kDt, 1e-2f);
        DorodEngine::Object_o::DestroyImmediate(gunner->get_gameObject());
    }
}

TEST_F(OrbitGunnerTest, TurnsAgainstItsDirectionWithoutAShipAndAimsAtOne)
{
    UseRegistry();
    for (int32_t slot : {0, 1})
    {
        OrbitGunner_o* gunner = MakeGunner<OrbitGunner_o>(slot);
        Frame(kDt);
        const float before = ZAngle(gunner);
        Frames(20, kDt);
        const float expected = -70.0f * gunner->direction * 20 * kDt;
        EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(before, ZAngle(gunner)), expected, 1e-2f) << slot;
        DorodEngine::Object_o::DestroyImmediate(gunner->get_gameObject());
    }
    // A ship at the top: the nose follows the line from the gunner to it
    // (pointing up at z 0, hence the quarter turn).
    GameUnit_o* unit = MakeUnit(0, 90.0f);
    OrbitGunner_o* gunner = MakeGunner<OrbitGunner_o>(0);
    Frames(40, kDt);
    EXPECT_EQ(gunner->target, unit);
    const DorodEngine::Vector3_v own = gunner->get_transform()->position();
    const DorodEngine::Vector3_v ship = unit->get_transform()->position();
    const float wanted = std::atan2(ship.y - own.y, ship.x - own.x) * 57.29578f + 90.0f;
    EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(ZAngle(gunner), wanted), 0.0f, 5.0f);
}

TEST_F(OrbitGunnerTest, AttackRhythms)
{
    // Shot times: wind-up 1.5 s after each attack starts, 0.5 s recovery,
    // then cruiseDuration of cruising (the plain gunner after a 2 s intro).
    const struct
    {
        bool sounds;
        float cruise;
        std::vector<float> shots;
    } rows[] = {
        {false, 0.0f, {3.5f}},         // one attack, then cruising for good
        {false, 1.0f, {3.5f, 6.5f, 9.5f}}, // below 2: the intro goes straight to it
        {false, 4.0f, {7.5f}},         // default
        {true, 3.0f, {4.5f, 9.5f}},    // the variant starts in cruise
        {true, 0.0f, {}},
    };
    for (const auto& row : rows)
    {
        gunnertest::g_ShotTimes.clear();
        const float start = DorodEngine::Time_o::get_time();
        GameObject_o* go;
        if (row.sounds)
        {
            auto* gunner = MakeGunner<OrbitGunnerWithSounds_o>(0);
            gunner->cruiseDuration = row.cruise;
            go = gunner->get_gameObject();
        }
        else
        {
            auto* gunner = MakeGunner<OrbitGunner_o>(0);
            gunner->cruiseDuration = row.cruise;
            go = gunner->get_gameObject();
        }
        // Fine frames: each change of state waits for the next frame.
        Frames(1100, 0.01f);
        ASSERT_EQ(gunnertest::g_ShotTimes.size(), row.shots.size()) << row.cruise << " " << row.sounds;
        for (size_t i = 0; i < row.shots.size(); ++i)
            EXPECT_NEAR(gunnertest::g_ShotTimes[i] - start, row.shots[i], 0.08f) << row.cruise << " " << i;
        DorodEngine::Object_o::DestroyImmediate(go);
    }
    // No weapon: no attack, and nothing fails.
    OrbitGunner_o* unarmed = MakeGunner<OrbitGunner_o>(0, false);
    unarmed->cruiseDuration = 0.0f;
    Frames(100, kDt);
    EXPECT_TRUE(gunnertest::g_ShotTimes.empty());
}

TEST_F(OrbitGunnerTest, ReversesAtMostOnceInThreeSecondsAndOnAHit)
{
    UseRegistry();
    GameUnit_o* ship = MakeUnit(0, 270.0f);
    OrbitGunner_o* gunner = MakeGunner<OrbitGunner_o>(0, true, true);
    gunner->nextReverseCheck = 1e9f; // no random draws
    gunner->reverseCooldownEnd = 0.0f;
    Frame(kDt);
    gunner->Reverse();
    EXPECT_EQ(gunner->direction, -1.0f);
    gunner->Reverse();
    gunner->nextReverseCheck = 1e9f; // a reverse schedules the next draw: held off again
    Frames(50, kDt);
    gunner->entity->Damage(1, ship->get_gameObject());
    EXPECT_EQ(gunner->direction, -1.0f) << "within 3 s";
    Frames(12, kDt);
    gunner->entity->Damage(1, nullptr);
    EXPECT_EQ(gunner->direction, -1.0f) << "a hit with no player behind it";
    gunner->entity->Damage(1, ship->get_gameObject());
    EXPECT_EQ(gunner->direction, 1.0f) << "a player's hit after 3 s";
    EXPECT_TRUE(gunnertest::g_ShotTimes.empty());
}

TEST_F(OrbitGunnerTest, RandomReversesComeEveryThreeSecondsAtMost)
{
    OrbitGunner_o* gunner = MakeGunner<OrbitGunner_o>(0, false, true);
    int32_t flips = 0;
    float last = gunner->direction;
    float lastFlip = -10.0f;
    for (int32_t i = 0; i < 600; ++i)
    {
        Frame(kDt);
        if (gunner->direction != last)
        {
            const float now = DorodEngine::Time_o::get_time();
            EXPECT_GT(now - lastFlip, 3.0f - kDt);
            lastFlip = now;
            last = gunner->direction;
            ++flips;
        }
    }
    // Ten chances in 30 s, each even: some succeed, not all fail.
    EXPECT_GT(flips, 1);
    EXPECT_LT(flips, 11);
}

TEST_F(OrbitGunnerTest, DeathFiresOnlyWhenArmed)
{
    for (bool armed : {true, false})
    {
        gunnertest::g_ShotTimes.clear();
        OrbitGunner_o* gunner = MakeGunner<OrbitGunner_o>(0);
        gunner->armed = armed;
        Frame(kDt);
        gunner->entity->Kill();
        EXPECT_EQ(gunnertest::g_ShotTimes.size(), armed ? 1u : 0u);
        DorodEngine::Object_o::DestroyImmediate(gunner->get_gameObject());
    }
}

TEST_F(OrbitGunnerTest, TheVariantPlaysItsSpawnAndAttackSounds)
{
    GameAudio_o::ClearStartedSounds();
    OrbitGunnerWithSounds_o* gunner = MakeGunner<OrbitGunnerWithSounds_o>(0);
    gunner->spawnSound = VO_LITERAL("event:/gunner/spawn");
    gunner->attackSound = VO_LITERAL("event:/gunner/attack");
    gunner->cruiseDuration = 1.0f;
    Frame(kDt);
    Frames(90, kDt); // attacks at 1 and 4
    std::vector<std::string> paths;
    StartedSoundList* list = GameAudio_o::GetStartedSounds();
    for (int32_t i = 0; i < list->Count(); ++i)
        paths.push_back(Utf8(list->At(i)));
    EXPECT_EQ(paths, (std::vector<std::string>{"event:/gunner/spawn", "event:/gunner/attack", "event:/gunner/attack"}));
}
} // namespace
