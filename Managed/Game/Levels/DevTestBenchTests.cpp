// The developer's bench: the kill and the shake (after its 1 s wait), the
// sound played and released with its flag, the dictionary workload timed on
// the wall clock, and the download's address in the Data folder.
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Levels/DevTestBench.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;

// A wall clock that moves 0.5 s with every reading.
int64_t g_BenchTicks = 0;
vo::WallClockReading SteppedClock(void*)
{
    g_BenchTicks += vo::kTicksPerSecond / 2;
    return {g_BenchTicks, 0};
}

class DevTestBenchTest : public gametest::ArenaTest
{
protected:
    void TearDown() override
    {
        vo::SetWallClockSource(nullptr, nullptr);
        ArenaTest::TearDown();
    }
};

TEST_F(DevTestBenchTest, FlagsKillShakeAndPlay)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    DevTestBench_o* bench = Add<DevTestBench_o>(MakeObject("Bench"));
    bench->soundPath = VO_LITERAL("event:/bench");
    bench->shakeCamera = true;
    bench->killFirstUnit = true;
    Frame(0.25f);
    EXPECT_EQ(unit->hitPoints, 0);
    CameraShake_o* shake = Singleton<GameDirector_o>::get_Instance()->get_CameraShake();
    EXPECT_FLOAT_EQ(shake->get_Strength(), 0.0f) << "still waiting";
    Frames(5, 0.25f);
    EXPECT_GT(shake->get_Strength(), 0.0f);
    EXPECT_FALSE(bench->shakeCamera);

    ASSERT_NE(bench->sound, nullptr);
    EXPECT_FALSE(bench->sound->playing);
    bench->playSound = true;
    Frame();
    EXPECT_TRUE(bench->sound->playing);
    GameSound_o* played = bench->sound;
    bench->playSound = false;
    Frame();
    EXPECT_EQ(bench->sound, nullptr) << "released";
    EXPECT_TRUE(played->released);
}

TEST_F(DevTestBenchTest, WorkloadIsTimedOnTheWallClockAndTheDownloadReadsTheDataFolder)
{
    DevTestBench_o* bench = Add<DevTestBench_o>(MakeObject("Bench"));
    vo::SetWallClockSource(&SteppedClock, nullptr);
    EXPECT_DOUBLE_EQ(bench->RunDictionaryWorkload(1000), 0.5) << "two readings, half a second apart";
    const std::string url = votesting::Utf8(DevTestBench_o::DataUrl(VO_LITERAL("bench.wav")));
    EXPECT_EQ(url.rfind("file://", 0), 0u);
    EXPECT_NE(url.find("/bench.wav"), std::string::npos);
}
} // namespace
