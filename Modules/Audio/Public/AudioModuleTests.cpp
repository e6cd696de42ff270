// The audio module: its slot and steps from start-up to clean-up, the
// forwarding to a manager that may be missing, and the streaming formats.
#include "Modules/Audio/Public/AudioModule.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"

#include <gtest/gtest.h>

namespace
{
TEST(AudioModuleStreaming, KnownTypeWordsOtherThanMpeg)
{
    AudioModule module;
    struct FormatCase
    {
        const char* type;
        bool supported;
    };
    // Upper case counts as the same word. The two MPEG words are known types that must still be
    // refused, and "song.ogg" shows that no extension is cut out of a file name.
    const FormatCase cases[] = {{"ogg", true}, {"OGG", true}, {"wav", true}, {"it", true}, {"xm", true}, {"s3m", true},
                                {"mod", true}, {"mp3", false}, {"mp2", false}, {"song.ogg", false}, {"", false}};
    for (const FormatCase& c : cases)
        EXPECT_EQ(module.IsFormatSupportedForStreaming(c.type), c.supported) << c.type;
}

TEST(AudioModuleLifetime, FillsItsSlotsAndForwardsToTheManager)
{
    StartEngineClassesForTests();
    IAudio* const before = GetAudioModule();
    PlayerLoopCallbacks& steps = GetPlayerLoopCallbacks();
    // A copy of all the steps, written back at the end, because the test changes the engine's
    // shared table.
    const PlayerLoopCallbacks saved = steps;
    // Create returns early while a module object exists, so the old one is removed first to make
    // sure the steps are really installed anew.
    AudioModule::Cleanup();
    AudioModule::Create();
    IAudio* audio = GetAudioModule();
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(steps.audioFixedUpdate, nullptr);
    EXPECT_NE(steps.audioUpdate, nullptr);
    EXPECT_NE(steps.audioAfterRender, nullptr);

    GameManager* previous = GetGameManager(kAudioManager);
    // With the manager's slot empty, the checks below see the module's own fallback answers.
    SetGameManager(kAudioManager, nullptr);
    EXPECT_TRUE(audio->IsAudioDisabled());
    EXPECT_EQ(audio->GetNumOutputDrivers(), 0);
    EXPECT_FALSE(audio->SetOutputDevice(nullptr));
    EXPECT_EQ(audio->GetDSPClock(), 0u);
    audio->Update(); // no manager: nothing

    // The output device is reset before the new manager starts, so an earlier test's settings
    // cannot affect the rate of 48000 and length of 1024 expected below.
    audiolowlevel::OutputDevice::Get().ResetToDefaults();
    AudioManager* manager = static_cast<AudioManager*>(
        Object::Produce(TypeOf<AudioManager>(), TypeOf<AudioManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    ASSERT_TRUE(SetGameManager(kAudioManager, manager));
    // The manager must be in its slot by now, because the module looks it up there to forward the
    // call.
    audio->AwakeManager(0);
    EXPECT_FALSE(audio->IsAudioDisabled());
    EXPECT_EQ(audio->GetOutputSampleRate(), 48000u);
    EXPECT_EQ(audio->GetDSPBufferLength(), 1024u);
    audio->SetPause(true);
    EXPECT_TRUE(manager->IsPaused(true));
    audio->SetPause(false);
    audio->SetListenerPause(true);
    EXPECT_TRUE(manager->GetListenerPause());
    audio->Update();
    // The slot gets the earlier manager back before this one is destroyed, so it never refers to a
    // dead object.
    SetGameManager(kAudioManager, previous);
    DestroyObjectHighLevel(manager, true);

    AudioModule::Cleanup();
    EXPECT_EQ(GetAudioModule(), nullptr);
    EXPECT_EQ(steps.audioUpdate, nullptr);
    steps = saved;
    SetAudioModule(before);
}
} // namespace
