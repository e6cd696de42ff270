// The developer's bench: the kill and the shake (after its 1 s wait), the
// sound played and released with its flag, the dictionary workload timed on
// the wall clock, and the downloads of the Data folder's files with what
// they log.
#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWW.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Levels/DevTestBench.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
    // The downloads are web requests.
    static void SetUpTestSuite()
    {
        ArenaTest::SetUpTestSuite();
        StartWebRequests();
    }
    static void TearDownTestSuite()
    {
        StopWebRequests();
        ArenaTest::TearDownTestSuite();
    }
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
    EXPECT_FALSE(bench->sound->isPlaying);
    bench->playSound = true;
    Frame();
    EXPECT_TRUE(bench->sound->isPlaying);
    GameSound_o* played = bench->sound;
    bench->playSound = false;
    Frame();
    EXPECT_EQ(bench->sound, nullptr) << "released";
    EXPECT_TRUE(played->instance == 0);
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

// The two downloads read the Data folder's bench files: without an audio
// engine no clip is made, which is logged after the byte count; the
// bundle's missing file (the file download's 404) logs the error and
// nothing of a bundle. The bundle's version goes to the bundle cache, here
// one of the test's own.
TEST_F(DevTestBenchTest, DownloadsReadTheDataFolderAndLogWhatCame)
{
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("dorod-bench-cache-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    const char* oldHome = std::getenv("XDG_DATA_HOME");
    const std::string kept = oldHome != nullptr ? oldHome : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    DestroyCachingManager();

    GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
    config->logEnabled = true;
    GameConfig_o::vo_GetStatics()->s_Instance = config;
    const std::filesystem::path data = votesting::Utf8(DorodEngine::Application_o::get_dataPath());
    ASSERT_FALSE(data.empty());
    const bool madeData = !std::filesystem::exists(data);
    std::filesystem::create_directories(data);
    const std::filesystem::path wav = data / ("bench-" + std::to_string(getpid()) + ".wav");
    std::ofstream(wav, std::ios::binary) << std::string(12, 'w');

    DevTestBench_o* bench = Add<DevTestBench_o>(MakeObject("Bench"));
    {
        LogCapture log;
        bench->StartCoroutine(bench->DownloadAudio(vo::StringNew(wav.filename().c_str())));
        for (int i = 0; i < 100 && !log.Contains(LogType_Log, "DevTestBench: no audio clip was made"); ++i)
            Frame();
        EXPECT_TRUE(log.Contains(LogType_Log, "DevTestBench: 12 bytes downloaded"));
        EXPECT_TRUE(log.Contains(LogType_Log, "DevTestBench: no audio clip was made"));
    }
    {
        LogCapture log;
        bench->downloadBundle = true;
        for (int i = 0; i < 100 && !log.Contains(LogType_Log, "404"); ++i)
            Frame();
        Frames(2);
        EXPECT_TRUE(log.Contains(LogType_Log, "DevTestBench: downloading the bench bundle"));
        EXPECT_EQ(log.Count(LogType_Log, "404 Not Found"), 1u);
        EXPECT_FALSE(log.Contains(LogType_Log, "DevTestBench: bundle"));
        for (const CapturedLogEntry& entry : log.Entries())
            EXPECT_NE(entry.type, LogType_Error) << entry.message;
    }

    std::filesystem::remove(wav);
    if (madeData)
        std::filesystem::remove(data);
    DestroyCachingManager();
    if (oldHome != nullptr)
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(home);
}
} // namespace
