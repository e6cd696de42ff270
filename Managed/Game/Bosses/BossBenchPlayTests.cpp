// Each boss on its bench (Bosses/PlayScenes/<name>.json, built into a Data
// folder by the data builder) played through the whole player for 60 s at a
// fixed step of 1/32 s: the states the boss logs as they begin ("CoreBoss:
// attack at 9.52") come in their order at the seconds the bosses' rules give,
// worked out by hand below, the boss time starts where it should, nothing
// logs an error, and a second run logs the same lines.
//
// The stepped clock's first frame lasts 0.02 s (the engine's fixed time
// step), every later one 1/32 s; a state left once a time has passed ends on
// the first frame at or past it, so a logged duration may run up to a step
// (and the first frame's skew) over the rule's time.
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double kBenchStep = 1.0 / 32.0;
constexpr const char* kBenchFrames = "1920"; // 60 s

// A state's start: between lo and hi seconds after the previous state's
// start (the first state's: after the scene's start).
struct BenchState
{
    const char* name;
    double lo, hi;
};

// What the bench logs at a second: the boss's shots out of the pool and the
// percent its gauge shows (-1: not checked).
struct BenchReading
{
    double time;
    int shots;
    double gauge;
};

struct BenchBoss
{
    const char* scene;  // the fixture's file name, without ".json"
    const char* logName; // the boss's log prefix
    std::vector<BenchState> states;
    // The state whose start is the boss time's start (none: the boss logs
    // no boss time), or the time after the first state's start when the
    // name is empty.
    const char* bossTimeState;
    double bossTimeAfterStart;
};

// Each boss's first states. Worked out by hand from the bosses' rules:
// - the core boss arrives for 5.5 s, the intro lasts 4 s (the boss time
//   starts with the first attack), then 8 s attacks and 1 s pauses;
// - the turret boss's approach lerps its depth 16.964602 towards 0 by the
//   frame's time: 16.964602 x (31/32)^k <= 0.1 first at k = 162 frames
//   (about 5.06 s); the hunt waits until past 2 s, the wind-up 1 s, the
//   burst 0.6 s, the recover 0.5 s; the fifth and seventh attacks are
//   barrages of 4 s;
// - the serpent comes from depth 50 at 5 a second: the warning (and the
//   boss time) at depth 6 after 8.8 s, the rim strike at -0.5 after 10.1 s;
//   the dive starts past 0.1 s; the dive's speed grows by 20 a second to
//   7.5 (0.375 s over 1.406 units), the rest of the 6.5 units to depth 6 at
//   7.5: 1.054 s; the first sweep turns 1000 degrees at 750 a second
//   (1.333 s), then the chase lasts 1 to 4 s; the descent from 6 to -0.5
//   at 5 takes 1.3 s; the second sweep holds until its two volley runs of
//   12 ticks 0.08 s apart (1.92 s) are done;
// - the three-gun boss rises from depth 20 at 5 a second (4 s), fires five
//   3 s centre volleys, moves out from 0 to 2.7 - 0.7 at 0.2 a second
//   (10 s), fires three circle volleys, sweeps past 8 s and returns from 2
//   to 0 at 0.5 a second (4 s);
// - the worm's intro lap takes a step at each waypoint or every 3 s, eight
//   waypoints and the hand-over (3 to 27 s), the chase hands over past 18 s,
//   the circle past 10 s;
// - the twin-turret boss rises from depth 20 at 10 a second (2 s), arms and
//   tracks past 3 s, drops from the rim plane (y 1 to 2) to y -2 at 5 a
//   second (0.6 to 0.8 s) and climbs back to y 2 (0.8 s).
const BenchBoss kBenchBosses[] = {
    {"core",
     "CoreBoss",
     {{"arrival", 0, 0},
      {"intro", 5.5, 5.5},
      {"attack", 4, 4},
      {"pause", 8, 8},
      {"attack", 1, 1},
      {"pause", 8, 8},
      {"attack", 1, 1},
      {"pause", 8, 8},
      {"attack", 1, 1},
      {"pause", 8, 8},
      {"attack", 1, 1},
      {"pause", 8, 8},
      {"attack", 1, 1}},
     "attack",
     0},
    {"turret",
     "TurretBoss",
     {{"approach", 0, 0},
      {"hunt", 5.0, 5.1},
      {"wind-up", 2, 2},   {"burst", 1, 1},      {"recover", 0.6, 0.6}, {"hunt", 0.5, 0.5},
      {"wind-up", 2, 2},   {"burst", 1, 1},      {"recover", 0.6, 0.6}, {"hunt", 0.5, 0.5},
      {"wind-up", 2, 2},   {"burst", 1, 1},      {"recover", 0.6, 0.6}, {"hunt", 0.5, 0.5},
      {"wind-up", 2, 2},   {"burst", 1, 1},      {"recover", 0.6, 0.6}, {"hunt", 0.5, 0.5},
      {"barrage", 2, 2},   {"hunt", 4, 4},
      {"wind-up", 2, 2},   {"burst", 1, 1},      {"recover", 0.6, 0.6}, {"hunt", 0.5, 0.5},
      {"barrage", 2, 2},   {"hunt", 4, 4},
      {"wind-up", 2, 2}},
     "hunt",
     0},
    {"serpent",
     "SerpentBoss",
     {{"approach", 0, 0},
      {"rim strike", 10.1, 10.1},
      {"dive", 0.1, 0.1},
      {"sweep", 1.054, 1.054},
      {"chase", 1.333, 1.333},
      {"descent", 1, 4},
      {"rim strike", 1.3, 1.3},
      {"dive", 0.1, 0.1},
      {"sweep", 1.054, 1.054},
      {"chase", 1.92, 2.0},
      {"descent", 1, 4},
      {"rim strike", 1.3, 1.3}},
     "",
     8.8},
    {"threegun",
     "ThreeGunBoss",
     {{"appear", 0, 0},
      {"centre", 4, 4},
      {"centre volley", 0, 0},
      {"centre volley", 3, 3},
      {"centre volley", 3, 3},
      {"centre volley", 3, 3},
      {"centre volley", 3, 3},
      {"move out", 3, 3},
      {"circle", 10, 10},
      {"circle volley", 0, 0},
      {"circle volley", 3, 3},
      {"circle volley", 3, 3},
      {"sweep", 3, 3},
      {"return", 8, 8},
      {"centre", 4, 4},
      {"centre volley", 0, 0}},
     "centre",
     0},
    {"worm", "WormBoss", {{"intro", 0, 0}, {"chase", 3, 27}, {"circle", 18, 18}, {"chase", 10, 10}}, "chase", 0},
    {"twinturret",
     "TwinTurretBoss",
     {{"rise", 0, 0},
      {"arm", 2, 2},
      {"track", 0, 0},
      {"drop", 3, 3},
      {"climb", 0.6, 0.8},
      {"arm", 0.8, 0.8},
      {"track", 0, 0},
      {"drop", 3, 3},
      {"climb", 0.6, 0.8},
      {"arm", 0.8, 0.8}},
     nullptr,
     0},
};

// The core boss's bench logs every second. The gauge waits 1 s, then fills
// to 100 in 0.8 s. The shots live 1 s: none before the first attack; a
// pattern's timer is set back to 0 at each shot once it reaches 0.1 s, which
// takes four frames of 1/32 s, so a shot leaves every 0.125 s: 4 in the
// attack's first 0.5 s, then 8 out at a time for patterns 2, 1 and 5 (one
// shot a tick) and 16 for patterns 3 and 4 (two a tick); each ring burst (4 s
// into an attack and at its end) adds 8 for a second. Patterns 2, 1, 3, 4,
// 5, 2 begin at 9.5, 18.5, 27.5, 36.5, 45.5 and 54.5 s.
const BenchReading kCoreBenchReadings[] = {
    {1.02, 0, 0},
    {2.02, 0, 100},
    {9.02, 0, 100},
    {10.02, 4, -1},
    {12.02, 8, -1},
    {14.02, 16, -1},
    {18.02, 12, -1},
    {21.02, 8, -1},
    {29.02, 16, -1},
    {32.02, 24, -1},
    {40.02, 16, -1},
    {41.02, 24, -1},
    {49.02, 8, -1},
    {50.02, 16, -1},
    {58.02, 8, 100}};

// The lines the boss and the bench logged, their source suffix cut off.
std::vector<std::string> BossLines(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind(prefix + ": ", 0) != 0 && line.rfind("BossBench: ", 0) != 0)
            continue;
        if (const size_t cut = line.find(" (Filename:"); cut != std::string::npos)
            line.erase(cut);
        lines.push_back(line);
    }
    return lines;
}

struct LoggedState
{
    std::string name;
    double time;
};

// "<prefix>: <name> at <time>" lines, the boss time's apart.
std::vector<LoggedState> States(const std::vector<std::string>& lines, const std::string& prefix,
                                double* bossTimeStart)
{
    std::vector<LoggedState> states;
    const std::string head = prefix + ": ";
    const std::string bossTime = "boss time starts at ";
    for (const std::string& line : lines)
    {
        if (line.rfind(head, 0) != 0)
            continue;
        const std::string rest = line.substr(head.size());
        if (rest.rfind("boss time ", 0) == 0)
        {
            if (rest.rfind(bossTime, 0) == 0 && *bossTimeStart < 0.0)
                *bossTimeStart = std::atof(rest.c_str() + bossTime.size());
            continue;
        }
        const size_t at = rest.rfind(" at ");
        if (at == std::string::npos)
            continue;
        states.push_back(LoggedState{rest.substr(0, at), std::atof(rest.c_str() + at + 4)});
    }
    return states;
}

// "BossBench: <boss> has h of m, <n> shots out, gauge <g> at <t>" at t.
bool BenchReadingAt(const std::vector<std::string>& lines, double time, int* shots, double* gauge)
{
    for (const std::string& line : lines)
    {
        if (line.rfind("BossBench: ", 0) != 0)
            continue;
        const size_t at = line.rfind(" at ");
        if (at == std::string::npos || std::abs(std::atof(line.c_str() + at + 4) - time) > 1e-3)
            continue;
        const size_t out = line.find(" shots out");
        const size_t shown = line.find(", gauge ");
        if (out == std::string::npos || shown == std::string::npos)
            return false;
        *shots = std::atoi(line.c_str() + line.rfind(", ", out) + 2);
        *gauge = std::atof(line.c_str() + shown + 8);
        return true;
    }
    return false;
}

class BossBenchPlayTest : public HeadlessPlayerTest, public ::testing::WithParamInterface<BenchBoss>
{
};

TEST_P(BossBenchPlayTest, TheBossRunsItsCycleAtItsSecondsAndTwoRunsLogTheSame)
{
    const BenchBoss& boss = GetParam();
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const ChildProcessResult built = RunProgramInChild(
        {DOROD_DATA_BUILDER_PROGRAM, std::string(DOROD_BOSS_SCENES) + "/" + boss.scene + ".json", m_Data});
    ASSERT_EQ(built.status, 0) << built.output;

    std::vector<std::string> runs[2];
    for (int run = 0; run < 2; ++run)
    {
        const std::string errors = m_Root + "/errors" + std::to_string(run) + ".txt";
        const ChildProcessResult played =
            RunProgramInChild({DOROD_PLAYER_PROGRAM, "-data-folder", m_Data, "-frames", kBenchFrames, "-fixed-step",
                             "0.03125", "-error-log", errors});
        ASSERT_EQ(played.status, 0) << played.output;
        // The callbacks and the start's two frames.
        EXPECT_NE(played.output.find("Played 1922 frames"), std::string::npos) << played.output;
        EXPECT_EQ(played.output.find("no unit registry"), std::string::npos) << played.output;
        std::ifstream in(errors);
        const std::string errorText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(errorText, "") << "the run's errors";
        runs[run] = BossLines(played.output, boss.logName);
    }
    EXPECT_EQ(runs[0], runs[1]) << "two runs differ";
    // The core boss's bench also logs its shots out and its gauge each
    // second.
    if (std::string(boss.scene) == "core")
    {
        for (const BenchReading& reading : kCoreBenchReadings)
        {
            int shots = -1;
            double gauge = -1.0;
            ASSERT_TRUE(BenchReadingAt(runs[0], reading.time, &shots, &gauge)) << reading.time;
            EXPECT_EQ(shots, reading.shots) << "shots out at " << reading.time;
            if (reading.gauge >= 0.0)
            {
                EXPECT_NEAR(gauge, reading.gauge, 1e-3) << "the gauge at " << reading.time;
            }
        }
    }

    double bossTimeStart = -1.0;
    const std::vector<LoggedState> states = States(runs[0], boss.logName, &bossTimeStart);
    std::string logged;
    for (const std::string& line : runs[0])
        logged += line + "\n";
    ASSERT_GE(states.size(), boss.states.size()) << logged;
    double previous = 0.0;
    for (size_t i = 0; i < boss.states.size(); ++i)
    {
        const BenchState& expected = boss.states[i];
        EXPECT_EQ(states[i].name, expected.name) << "state " << i << "\n" << logged;
        const double took = states[i].time - previous;
        EXPECT_GE(took, expected.lo - 0.04) << "state " << i << " (" << expected.name << ")\n" << logged;
        EXPECT_LE(took, expected.hi + kBenchStep + 0.03) << "state " << i << " (" << expected.name << ")\n"
                                                          << logged;
        previous = states[i].time;
    }

    if (boss.bossTimeState == nullptr)
    {
        EXPECT_LT(bossTimeStart, 0.0) << logged;
        return;
    }
    ASSERT_GE(bossTimeStart, 0.0) << logged;
    if (boss.bossTimeState[0] == '\0')
    {
        EXPECT_NEAR(bossTimeStart - states[0].time, boss.bossTimeAfterStart, kBenchStep + 0.03) << logged;
        return;
    }
    size_t first = 0;
    while (first < states.size() && states[first].name != boss.bossTimeState)
        ++first;
    ASSERT_LT(first, states.size()) << logged;
    EXPECT_DOUBLE_EQ(bossTimeStart, states[first].time) << logged;
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossBenchPlayTest, ::testing::ValuesIn(kBenchBosses),
                         [](const ::testing::TestParamInfo<BenchBoss>& info) { return std::string(info.param.scene); });
} // namespace
