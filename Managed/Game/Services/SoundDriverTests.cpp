// The sound state drivers: their state tables as the calls the sound
// receives, each change applied once, the stored level's two exceptions,
// the restore of the three-parameter driver, and state 0's destruction 3 s
// of unscaled time later, also without a sound.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/SingleParamSoundDriver.h"
#include "Managed/Game/Services/TripleParamSoundDriver.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;
using Calls = std::vector<std::string>;

// Checks the drivers through the log: the audio code notes each call it receives, and Logged turns
// these notes into short texts to compare.
class SoundDriverTest : public gametest::ArenaTest
{
protected:
    void SetUp() override
    {
        ArenaTest::SetUp();
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        // Logged reads the calls from the log, so logging has to be on before the audio manager
        // and the drivers are made.
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        m_Audio = Singleton<GameAudio_o>::get_Instance();
    }
    // The object is made inactive so that soundPath is set before the driver wakes up. Whatever
    // activation logs is dropped, and a test starts with an empty log.
    template <class T> T* MakeDriver()
    {
        DorodEngine::GameObject_o* go = MakeObject("Driver", nullptr, false);
        T* driver = Add<T>(go);
        driver->soundPath = vo::StringNew("event:/boss");
        go->SetActive(true);
        m_Log.Clear();
        return driver;
    }
    // The sound's calls logged since the last call, without the path (its
    // start as "play").
    std::vector<std::string> Logged()
    {
        std::vector<std::string> out;
        const std::string tag = "GameSound: ";
        for (const CapturedLogEntry& entry : m_Log.Entries())
        {
            // A start is noted with the audio manager.
            if (entry.message.rfind("sound event:/boss", 0) == 0)
            {
                out.push_back("play");
                continue;
            }
            const size_t at = entry.message.find(tag);
            if (at == std::string::npos)
                continue;
            std::string line = entry.message.substr(at + tag.size());
            // Only the first line of an entry counts; anything logged below it is cut off.
            const size_t end = line.find('\n');
            if (end != std::string::npos)
                line.erase(end);
            const size_t path = line.find("event:/boss");
            // The path has 11 characters, and a twelfth, the blank after it, goes too when more
            // text follows. From "stop event:/boss" only the 11 are erased, and the loop below
            // trims the blank left at the end, giving "stop".
            if (path != std::string::npos)
                line.erase(path, path + 11 < line.size() ? 12 : 11);
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            out.push_back(line);
        }
        m_Log.Clear();
        return out;
    }
    LogCapture m_Log;
    GameAudio_o* m_Audio = nullptr;
};



TEST_F(SoundDriverTest, TheSingleDriversStatesAreAppliedOnceEach)
{
    SingleParamSoundDriver_o* driver = MakeDriver<SingleParamSoundDriver_o>();
    // The rows form one sequence, not separate cases: what states 9 and 11 restore depends on the
    // level stored by the rows before them. State 6 stores 0.05, so the first 9 gives 0.05 back.
    const struct
    {
        int32_t state;
        Calls calls;
    } rows[] = {
        {1, {"Intensity = 0.1", "play"}},
        {2, {"Intensity = 0.02"}},
        {3, {}},
        {4, {"Intensity = 0.03"}},
        {6, {"Intensity = 0.05"}},
        {9, {"Intensity = 0.05"}},
        {7, {"Intensity = 0.07"}},
        {8, {"Intensity fades 0.5 to 0.8 over 0.6 s"}},
        // After 7 the stored level is 0.04, not 0.07.
        {9, {"Intensity = 0.04"}},
        {10, {"Intensity = 0.3"}},
        {11, {"Intensity = 0.04"}},
        {5, {"Intensity = 0.04"}},
        {12, {}},
        {0, {"stop"}},
    };
    for (const auto& row : rows)
    {
        driver->requestedState = row.state;
        // The second frame repeats the same request; a state applied twice would show up as
        // doubled calls in Logged.
        Frame();
        Frame();
        EXPECT_EQ(Logged(), row.calls) << "state " << row.state;
        // States 3 and 12 make no call but are still recorded as applied.
        EXPECT_EQ(driver->appliedState, row.state);
    }
    // SetLevel stores 0.06 as 0.02; the switches apply 10/11 and 8/9.
    driver->SetLevel(0.06f);
    EXPECT_EQ(driver->storedLevel, 0.02f);
    driver->SetLevel(0.0600001f);
    EXPECT_EQ(driver->storedLevel, 0.0600001f);
    driver->SetSwell(false);
    EXPECT_EQ(driver->appliedState, 9);
    // Discards the calls made so far, so that the next check sees only the two switches.
    Logged();
    driver->SetRaised(true);
    driver->RaiseDirect(false);
    EXPECT_EQ(Logged(), (Calls{"Intensity = 0.3", "Intensity = 0.0600001"}));
    // RaiseDirect restored the stored level without going through a state, so the applied state is
    // still the 10 set by SetRaised.
    EXPECT_EQ(driver->appliedState, 10);
}

TEST_F(SoundDriverTest, StateZeroDestroysTheObjectThreeUnscaledSecondsLaterEvenAfterARestart)
{
    SingleParamSoundDriver_o* driver = MakeDriver<SingleParamSoundDriver_o>();
    DorodEngine::GameObject_o* go = driver->get_gameObject();
    driver->requestedState = 1;
    Frame();
    driver->requestedState = 0;
    Frame();
    // Game time stopped; the countdown runs on.
    SetTimeScale(0.0f);
    // Ten frames of 0.1 s, then ten more after the restart, make about 2 s since the stop: the
    // object must still exist.
    Frames(10, 0.1f);
    // Starts the sound again but does not call off the destruction already under way.
    driver->requestedState = 1;
    Frames(10, 0.1f);
    EXPECT_EQ(Logged(), (Calls{"Intensity = 0.1", "play", "stop", "Intensity = 0.1", "play"}));
    ASSERT_TRUE(DorodEngine::Object_o::op_Implicit(go));
    // Eleven more frames bring the total to about 3.1 s, just past the limit of 3 s.
    Frames(11, 0.1f);
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(go));
}

TEST_F(SoundDriverTest, TheTripleDriverRestoresThePeakOrTheRiseByItsMode)
{
    TripleParamSoundDriver_o* driver = MakeDriver<TripleParamSoundDriver_o>();
    // The rows run in order on one driver, since restoreMode carries over. States 1 and 2 set it
    // to 2 and state 5 sets it to 5; the others leave it alone. State 10 therefore appears twice:
    // in mode 5 it sets Level to 0.95, in mode 2 it repeats the fade of state 2.
    const struct
    {
        int32_t state;
        Calls calls;
        int32_t mode;
    } rows[] = {
        {1, {"Level = 0", "Pulse = 0", "play"}, 2},
        {3, {"Pulse fades 0.1 to 0.4 over 2 s"}, 2},
        {4, {"Pulse = 0"}, 2},
        {5, {"Level = 0.95", "Pulse = 0"}, 5},
        {7, {"Intensity fades 0.5 to 0.8 over 0.6 s"}, 5},
        {8, {"Intensity = 0"}, 5},
        {9, {"Level fades 0.51 to 0.75 over 0.6 s"}, 5},
        {10, {"Level = 0.95", "Pulse = 0"}, 5},
        {2, {"Level fades 0.26 to 0.5 over 0.6 s", "Pulse = 0"}, 2},
        {6, {}, 2},
        {10, {"Level fades 0.26 to 0.5 over 0.6 s", "Pulse = 0"}, 2},
        {11, {}, 2},
    };
    for (const auto& row : rows)
    {
        driver->requestedState = row.state;
        Frame();
        EXPECT_EQ(Logged(), row.calls) << "state " << row.state;
        EXPECT_EQ(driver->restoreMode, row.mode) << "state " << row.state;
    }
    // Another restore mode restores the stored level.
    driver->restoreMode = 0;
    driver->storedLevel = 0.3f;
    driver->SetLift(false);
    EXPECT_EQ(Logged(), Calls{"Level = 0.3"});
}

TEST_F(SoundDriverTest, WithoutSoundTheStatesAndTheCountdownStillRun)
{
    // Switched off before the driver is made, so that the driver ends up with no sound at all.
    m_Audio->soundEnabled = false;
    TripleParamSoundDriver_o* driver = MakeDriver<TripleParamSoundDriver_o>();
    ASSERT_EQ(driver->sound, nullptr);
    DorodEngine::GameObject_o* go = driver->get_gameObject();
    driver->requestedState = 5;
    Frame();
    // The state's own bookkeeping goes on although there is nothing to play.
    EXPECT_EQ(driver->restoreMode, 5);
    driver->requestedState = 0;
    Frame();
    EXPECT_EQ(Logged(), Calls{});
    // 31 frames of 0.1 s are 3.1 s, just over the 3 s delay.
    Frames(31, 0.1f);
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(go));
}

TEST_F(SoundDriverTest, ASetParameterCancelsTheFadeOfItsParameter)
{
    GameSound_o* sound = m_Audio->CreateSound(vo::StringNew("event:/boss"));
    vo::Vo2ZozString* level = vo::StringNew("Level");
    sound->FadeParameter(level, 1.0f, 0.0f, 1.0f);
    // The fade runs from 0 to 1 within 1 s, so five frames of 0.1 s reach 0.5. The tolerance
    // allows for the rounding of the summed frame times.
    Frames(5, 0.1f);
    EXPECT_NEAR(sound->GetParameterValue(level), 0.5f, 1e-4f);
    // Another parameter leaves the fade alone; its own stops it.
    sound->SetParameter(vo::StringNew("Pulse"), 0.2f);
    Frame(0.1f);
    EXPECT_NEAR(sound->GetParameterValue(vo::StringNew("Level")), 0.6f, 1e-4f);
    sound->SetParameter(vo::StringNew("Level"), 0.25f);
    Frames(2, 0.1f);
    // Had the fade gone on, two more frames would have brought the level to about 0.8. The
    // comparison is exact because nothing has written the value since it was set.
    EXPECT_EQ(sound->GetParameterValue(level), 0.25f);
}
} // namespace
