// The audio manager's menu calls until the game's sound: one log line each,
// a path started again within 0.01 s of unscaled time skipped, tracks 1 to
// 3 only while the music is on.
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;

class GameAudioTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        Add<GameDirector_o>(MakeObject("Director"))->set_Hud(Add<HudController_o>(MakeObject("HUD")));
        audio = Add<GameAudio_o>(MakeObject("Audio"));
    }
    void TearDown() override
    {
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        GameTest::TearDown();
    }
    // The audio manager's lines logged since the last call.
    std::string Logged()
    {
        std::string out;
        const std::string all = votesting::Utf8(GameLog_o::GetConsoleText());
        GameLog_o::ClearConsole();
        for (size_t at = all.find("GameAudio: "); at != std::string::npos; at = all.find("GameAudio: ", at + 1))
            out += "|" + all.substr(at, all.find('\n', at) == std::string::npos ? std::string::npos
                                                                             : all.find('\n', at) - at);
        return out;
    }
    GameAudio_o* audio = nullptr;
};

TEST_F(GameAudioTest, SoundsAndTracks)
{
    vo::Vo2ZozString* shot = vo::StringNew("event:/shot");
    audio->PlaySound(nullptr);
    audio->PlaySound(vo::StringNew(""));
    EXPECT_EQ(Logged(), "");
    audio->PlaySound(shot);
    audio->PlaySound(vo::StringNew("event:/shot")); // the same path at once
    audio->PlaySound(vo::StringNew("event:/hit"));
    EXPECT_EQ(Logged(), "|GameAudio: play event:/shot|GameAudio: play event:/hit");
    Frame(0.005f);
    audio->PlaySound(shot); // the last path was another one
    audio->PlaySound(shot);
    Frame(0.005f);
    audio->PlaySound(shot);
    Frame(0.02f);
    audio->PlaySound(shot);
    EXPECT_EQ(Logged(), "|GameAudio: play event:/shot|GameAudio: play event:/shot");

    const int32_t tracks[] = {0, 1, 3, 4, -1};
    for (int32_t track : tracks)
        audio->PlayTrack(track);
    EXPECT_EQ(Logged(), "|GameAudio: track 1|GameAudio: track 3");
    EXPECT_EQ(audio->currentTrack, 3);
    audio->musicOn = false;
    audio->PlayTrack(2);
    audio->PlayPresetSound4();
    EXPECT_EQ(Logged(), "|GameAudio: preset sound 4");
    EXPECT_EQ(audio->currentTrack, 3);
}
} // namespace
