// Fights in the arena run twice from the same seed at a fixed step: the
// bosses' position lines repeat exactly, and so does the mothership's whole
// log.
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/BossController.h"
#include "Managed/Game/Enemies/EscortDrone.h"
#include "Managed/Game/Enemies/HunterPackBoss.h"
#include "Managed/Game/Enemies/MothershipBoss.h"
#include "Managed/Game/Enemies/RammerBoss.h"
#include "Managed/Game/Enemies/UnitMotor.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Weapons/BossBullet.h"
#include "Managed/Game/Weapons/ShotEmitter.h"
#include "Managed/Game/Weapons/WeaponComponent.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::AnimationCurve_o;
using DorodEngine::Keyframe_v;

// Two keys with flat tangents, so the curve eases from a to b. RepeatCurve(10, 2, 1) starts at 10,
// passes 6 at 0.5 and ends at 2.
AnimationCurve_o* RepeatCurve(float a, float b, float length)
{
    auto* keys = vo::Array<Keyframe_v>::New(2);
    keys->At(0) = Keyframe_v{0.0f, a, 0.0f, 0.0f};
    keys->At(1) = Keyframe_v{length, b, 0.0f, 0.0f};
    return vo::New<AnimationCurve_o>(keys);
}

// Each fight builds its whole scene, runs it for a fixed number of frames, takes it down again and
// returns log lines, so a test can play the same fight twice and compare two lists of strings.
class BossFightRepeatTest : public gametest::ArenaTest
{
protected:
    // The roots of the running fight, in the order they are switched on and destroyed; that order
    // has to be the same in both runs.
    std::vector<DorodEngine::GameObject_o*> m_Fight;

    // Makes the root inactive, so components can be added and their fields set before Awake runs;
    // the fight switches its roots on later.
    DorodEngine::GameObject_o* Root(const char* name)
    {
        DorodEngine::GameObject_o* go = MakeObject(name, nullptr, false);
        m_Fight.push_back(go);
        return go;
    }
    // Where the object is, every 30 frames, to the game log.
    void Log(DorodEngine::GameObject_o* go) { Add<PositionLogger_o>(go)->m_Interval = 30; }
    // The three bosses, a hazard and a steering unit, for frames of 0.02 s;
    // the position lines the loggers wrote.
    std::vector<std::string> Fight(int32_t frames)
    {
        UseRegistry();
        // Seeded after the director's own seeding from the clock.
        DorodEngine::Random_o::InitState(20261230);
        GameUnit_o* unit = MakeUnit(0, 270.0f);
        unit->steerInput = 0.6f;
        m_Fight.push_back(unit->get_gameObject());

        DorodEngine::GameObject_o* shot = Root("Shot");
        Add<BossBullet_o>(shot);

        DorodEngine::GameObject_o* pack = Root("Pack");
        AddEntity(pack)->maxHitPoints = 40;
        for (int32_t h = 0; h < 2; ++h)
        {
            DorodEngine::GameObject_o* hunterObject = MakeObject("Hunter", pack, false);
            OrbitHunter_o* hunter = Add<OrbitHunter_o>(hunterObject);
            hunter->initialAngle = 180.0f * static_cast<float>(h);
            for (int32_t i = 0; i < 3; ++i)
                hunter->bodyParts->Add(MakeObject("Segment", hunterObject)->get_transform());
            hunter->windUpCurve = RepeatCurve(0.6f, 0.5f, 0.3f);
            hunter->strikeCurve = RepeatCurve(0.5f, 1.0f, 0.4f);
            // Switches on the hunter itself only: its parent is still inactive, so it comes to
            // life with the pack.
            hunterObject->SetActive(true);
            Log(hunterObject);
        }
        Add<HunterPackBoss_o>(pack);
        Log(pack);

        DorodEngine::GameObject_o* orbiter = Root("Orbiter");
        AddEntity(orbiter)->maxHitPoints = 40;
        ShotEmitter_o* emitter = Add<ShotEmitter_o>(MakeObject("Emitter", orbiter));
        emitter->shotPrefab = shot;
        BossController_o* controller = Add<BossController_o>(orbiter);
        controller->mainEmitter = emitter;
        // The mover exists before Awake because its field starts with one, and Awake keeps it, so
        // the curve set here is the one the intro flies along.
        controller->mover->curve = RepeatCurve(10.0f, 2.0f, 1.0f);
        Log(orbiter);

        DorodEngine::GameObject_o* rammer = Root("Rammer");
        AddEntity(rammer)->maxHitPoints = 40;
        Add<RammerBoss_o>(rammer)->aggressive = true;
        Log(rammer);

        DorodEngine::GameObject_o* hazard = Root("Hazard");
        AddEntity(hazard);
        Add<UnitMotor_o>(hazard)->speedPercent = 40.0f;
        Log(hazard);

        for (DorodEngine::GameObject_o* go : m_Fight)
            go->SetActive(true);
        DorodEngine::GameObject_GetComponentOf<GameEntity_o>(pack)->Spawn();
        DorodEngine::GameObject_GetComponentOf<UnitMotor_o>(hazard)->Begin();

        // Captures from here on, so lines logged while the scene was built are left out of the
        // comparison.
        LogCapture log;
        Frames(frames, 0.02f);
        std::vector<std::string> lines;
        for (const CapturedLogEntry& entry : log.Entries())
            if (entry.message.find(": at (") != std::string::npos)
                lines.push_back(entry.message);
        // Destroyed at once and not at the end of the frame, so the roots are gone before the next
        // fight is built. Copies made during the fight are not in this list, which is why
        // DestroyLeftovers follows.
        for (DorodEngine::GameObject_o* go : m_Fight)
            DorodEngine::Object_o::DestroyImmediate(go);
        m_Fight.clear();
        DestroyLeftovers();
        return lines;
    }
    // The mothership with three mounts and its drones against a steering
    // unit that fires at it, for frames of 0.02 s: every game log line.
    std::vector<std::string> MothershipFight(int32_t frames)
    {
        UseRegistry();
        DorodEngine::Random_o::InitState(20261231);
        GameUnit_o* unit = MakeUnit(0, 270.0f);
        unit->steerInput = 0.3f;
        m_Fight.push_back(unit->get_gameObject());

        DorodEngine::GameObject_o* shot = Root("Shot");
        Add<BossBullet_o>(shot);
        DorodEngine::GameObject_o* drone = Root("Drone");
        AddEntity(drone)->maxHitPoints = 1;
        Add<EscortDrone_o>(drone);
        // Copies of the drone carry the logger with them, so each one launched writes its own
        // lines under the name Drone(Clone).
        Log(drone);

        DorodEngine::GameObject_o* ship = Root("Mothership");
        GameEntity_o* entity = AddEntity(ship);
        entity->maxHitPoints = 100;
        MothershipBoss_o* boss = Add<MothershipBoss_o>(ship);
        DorodEngine::GameObject_o** mounts[] = {&boss->mountA, &boss->mountB, &boss->mountC};
        for (DorodEngine::GameObject_o** mount : mounts)
        {
            *mount = MakeObject("Mount", ship);
            WeaponComponent_o* weapon = Add<WeaponComponent_o>(*mount);
            weapon->shotPrefab = shot;
            weapon->fireRate = 10.0f;
        }
        boss->dronePrefab = drone;
        boss->leftEye = MakeObject("Left Eye", ship)->get_transform();
        boss->rightEye = MakeObject("Right Eye", ship)->get_transform();
        boss->attackSound = vo::StringNew("event:/boss/attack");
        Log(ship);

        // The shot and the drone serve as prefabs here and stay inactive; only their copies take
        // part.
        for (DorodEngine::GameObject_o* go : m_Fight)
            if (go != shot && go != drone)
                go->SetActive(true);
        entity->Spawn();
        boss->Begin();

        LogCapture log;
        // The intro, then the unit's hits take the boss down a phase at a
        // time.
        for (int32_t i = 0; i < frames; ++i)
        {
            Frame(0.02f);
            // Starts at frame 300, 6 s in, and strikes every 25 frames, or 0.5 s, the last time at
            // frame 1175 of 1200. That is 36 hits of 3, or 108 against 100 hit points if each one
            // lands.
            if (i >= 300 && i % 25 == 0)
                entity->Damage(3, unit->get_gameObject());
        }
        std::vector<std::string> lines;
        for (const CapturedLogEntry& entry : log.Entries())
            lines.push_back(entry.message);
        for (DorodEngine::GameObject_o* go : m_Fight)
            DorodEngine::Object_o::DestroyImmediate(go);
        m_Fight.clear();
        DestroyLeftovers();
        return lines;
    }
};

TEST_F(BossFightRepeatTest, TheSameSeedAndStepGiveTheSamePositions)
{
    GameConfig_o* config = Keep(DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>());
    config->logEnabled = true;
    GameConfig_o::vo_GetStatics()->s_Instance = config;
    const float start = DorodEngine::Time_o::get_time();
    const std::vector<std::string> first = Fight(1500);
    // The clock back to where the first fight began.
    Time().ResetTime(true);
    // These updates after the reset bring the clock to the reading the first fight began from, and
    // the assertion ends the test if they do not. Times are floats, and from another start the
    // same steps could round differently.
    Time().Update();
    Time().Update();
    ASSERT_EQ(DorodEngine::Time_o::get_time(), start);
    const std::vector<std::string> second = Fight(1500);
    // Six loggers, every 30 frames for 30 s.
    EXPECT_EQ(first.size(), 6u * 50u);
    EXPECT_EQ(first, second);
    // The bosses moved.
    ASSERT_GE(first.size(), 12u);
    const std::string& early = first.front();
    // Six loggers write in each round, so index 294 of 300 is the first line of the last round and
    // comes from the same logger as the first line of all.
    const std::string& late = first[first.size() - 6];
    // Up to the colon a line holds the name, and up to the word after it also holds the position:
    // the name must match and the position must not.
    EXPECT_EQ(early.substr(0, early.find(':')), late.substr(0, late.find(':')));
    EXPECT_NE(early.substr(0, early.find(" after ")), late.substr(0, late.find(" after ")));
}

TEST_F(BossFightRepeatTest, TheMothershipFightRepeatsItsLogLineForLine)
{
    GameConfig_o* config = Keep(DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>());
    config->logEnabled = true;
    GameConfig_o::vo_GetStatics()->s_Instance = config;
    const float start = DorodEngine::Time_o::get_time();
    const std::vector<std::string> first = MothershipFight(1200);
    Time().ResetTime(true);
    Time().Update();
    Time().Update();
    ASSERT_EQ(DorodEngine::Time_o::get_time(), start);
    const std::vector<std::string> second = MothershipFight(1200);
    EXPECT_EQ(first, second);
    // The boss logged where it was every 30 frames, and drones flew.
    size_t boss = 0;
    size_t drones = 0;
    for (const std::string& line : first)
    {
        // rfind from position 0 matches only at the start of the line, so a message that merely
        // mentions the name is not counted.
        boss += line.rfind("Mothership: at (", 0) == 0 ? 1 : 0;
        drones += line.rfind("Drone(Clone): at (", 0) == 0 ? 1 : 0;
    }
    // 1200 frames with a line every 30 make 40, so the boss logged right to the end of the fight.
    EXPECT_EQ(boss, 40u);
    EXPECT_GT(drones, 0u);
}
} // namespace
