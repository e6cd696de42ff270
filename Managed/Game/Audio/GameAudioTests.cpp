// The audio manager and its sound handles over the real audio studio with
// the tests' bank (GameTest::LoadTestSounds) and the stepped clock: the
// repeat guard on unscaled time, the sweep, the delayed release on game
// time, sound off, the buses, the banks, the target, and a handle's fades,
// following and pausing.
#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Audio/IAudioTarget.h"
#include "Managed/Game/Audio/SoundEmitter.h"
#include "Managed/Game/Audio/StudioBankLoader.h"
#include "Managed/Game/Menus/VolumeSlider.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameAudioTesting.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/AudioStudio/AudioStudio.h"
#include "Platform/AudioStudio/BankFile.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace audiotest
{
// Call trace that the test target appends to, each entry with a leading space, so one string
// comparison checks which calls came, their arguments and their order. It is global and outlives a
// test, so the fixture's SetUp clears it.
std::string g_TargetCalls;

VO_MANAGED_CLASS(TestAudioTarget, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IAudioTarget_o),
    METHOD(Public, void, ApplyValue, (int32_t code)),
    METHOD(Public, void, Signal, ()),
    METHOD(Public, void, SetFlagA, (bool flag)),
    METHOD(Public, void, SetFlagB, (bool flag)),
    // A sound's pause handler.
    METHOD(Public, void, OnPause, (bool paused)));

void TestAudioTarget_o::ApplyValue(int32_t code)
{
    g_TargetCalls += " value" + std::to_string(code);
}
void TestAudioTarget_o::Signal()
{
    g_TargetCalls += " signal";
}
void TestAudioTarget_o::SetFlagA(bool flag)
{
    g_TargetCalls += flag ? " a1" : " a0";
}
void TestAudioTarget_o::SetFlagB(bool flag)
{
    g_TargetCalls += flag ? " b1" : " b0";
}
void TestAudioTarget_o::OnPause(bool paused)
{
    g_TargetCalls += paused ? " pause" : " resume";
}
} // namespace audiotest
VO_DEFINE_TYPE(audiotest::TestAudioTarget_o);

namespace
{
using namespace SpaceShooter;
using audiotest::g_TargetCalls;

// Gives each test its own configuration object and an unstarted manager. A test changes the
// configuration first and calls Started afterwards, because the manager's set-up reads it then.
// audio stays null until Started has run.
class GameAudioTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The trace still holds whatever an earlier test in the same process left there.
        g_TargetCalls.clear();
        config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        // The instance has to be in place before the manager starts, or its set-up would not see
        // this test's settings.
        GameConfig_o::vo_GetStatics()->s_Instance = config;
    }
    void TearDown() override
    {
        // The static slot outlives the fixture, so it is emptied here and no later test can pick
        // up this configuration.
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        // Several tests leave the time scale at 0, and the next test would start with game time
        // standing still.
        SetTimeScale(1.0f);
        GameTest::TearDown();
    }
    // The manager, started (its set-up runs in the first frame).
    GameAudio_o* Started()
    {
        // Asking for the singleton is not enough: buses, settings and the sound switch are ready
        // only after the frame that follows.
        audio = Singleton<GameAudio_o>::get_Instance();
        Frame(0.02f);
        return audio;
    }
    // Instances the studio holds (it frees released ones once stopped, in
    // its own update, which these tests do not run).
    static int32_t Instances() { return audiostudio::System::Get().InstanceCount(); }
    // Whether the studio was given the instance back, stopped.
    static bool ReleasedStopped(audiostudio::EventInstance* instance)
    {
        audiostudio::PlaybackState state = audiostudio::kPlaybackPlaying;
        // IsValid comes first because the pointer may be followed only while the studio knows the
        // instance. A released instance can still be asked here since the studio's own update,
        // which would free it, is not run.
        return audiostudio::System::Get().IsValid(instance) && instance->Released() &&
               instance->getPlaybackState(&state) == audiostudio::kResultOk && state == audiostudio::kPlaybackStopped;
    }
    static audiostudio::EventInstance* InstanceOf(GameSound_o* sound)
    {
        // The handle keeps the address as an integer and zeroes it on release, so tests that look
        // at a freed instance fetch this pointer beforehand.
        return reinterpret_cast<audiostudio::EventInstance*>(sound->instance);
    }
    static audiostudio::Bus* StudioBus(const char* path)
    {
        audiostudio::Bus* bus = nullptr;
        audiostudio::System::Get().getBus(path, &bus);
        return bus;
    }

    GameConfig_o* config = nullptr;
    GameAudio_o* audio = nullptr;
};

TEST_F(GameAudioTest, TheRepeatGuardHoldsBackAPathForTenMillisecondsOfUnscaledTime)
{
    Started();
    vo::Vo2ZozString* hit = VO_LITERAL("event:/hit");
    SetTimeScale(0.0f); // the guard runs on unscaled time
    // Step, then how many handles the path has made in all.
    const struct
    {
        // Steps add up. The first call is accepted at 0, the call at 0.01 s is still held back,
        // and the one at 0.021 s passes. 0.005 s after that is too soon again, and a further 0.3 s
        // is ample.
        float step;
        int32_t listed;
    } rows[] = {{0.0f, 1}, {0.0f, 1}, {0.01f, 1}, {0.011f, 2}, {0.005f, 2}, {0.3f, 3}};
    for (const auto& row : rows)
    {
        // A step of 0 runs no frame, so the first two calls share one instant and only the first
        // makes a handle.
        if (row.step > 0.0f)
            Frame(row.step);
        audio->PlaySound(hit);
        // The list length can serve as a running total because a started hit does not reach the
        // stopped state here, so the sweep removes none of them.
        EXPECT_EQ(audio->sounds->Count(), row.listed) << row.step;
    }
    // Another path is guarded on its own.
    audio->PlaySound(VO_LITERAL("event:/shot"));
    // Three hits and one shot are listed, but only two stamps exist, since stamps are kept by
    // path.
    EXPECT_EQ(audio->sounds->Count(), 4);
    EXPECT_EQ(audio->lastStartTimes->Count(), 2);

    // A path that makes no handle leaves no stamp: the next try is not held
    // back, and the missing event is logged once however often it is asked.
    LogCapture log;
    // The set of reported paths lives as long as the process. Another test asking for this same
    // path earlier would use up the one message, so the path must stay unique to this test.
    vo::Vo2ZozString* missing = VO_LITERAL("event:/nowhere");
    audio->PlaySound(missing);
    audio->PlaySound(missing);
    EXPECT_EQ(audio->CreateSound(missing), nullptr);
    audio->PlayOneShot(missing);
    EXPECT_FALSE(audio->lastStartTimes->ContainsKey(missing));
    // Four requests through three different methods have been made by now, and all share the one
    // report.
    EXPECT_EQ(log.Count(LogType_Error, "GameSound: event not found: event:/nowhere"), 1u);
    EXPECT_EQ(audio->sounds->Count(), 4);

    // Owned sounds are not guarded.
    GameSound_o* first = audio->CreateSound(hit);
    // Made in the same instant as the first one, which the guard would refuse for a tracked sound
    // of this path.
    GameSound_o* second = audio->CreateSound(hit);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->isPlaying) << "made, not started";
    // An empty path is turned away before any event lookup.
    EXPECT_EQ(audio->CreateSound(VO_LITERAL("")), nullptr);
}

TEST_F(GameAudioTest, TheSweepFreesStoppedTrackedSoundsAndStoppedOwnedOnesTwoSecondsOfGameTimeLater)
{
    Started();
    // A sound played through the manager is tracked: it gets autoRelease, and nobody has to hand
    // it back.
    audio->PlaySound(VO_LITERAL("event:/hum"), audio->get_transform());
    ASSERT_EQ(audio->sounds->Count(), 1);
    GameSound_o* tracked = audio->sounds->At(0);
    // Fetched now because the sweep sets the handle's address to 0, after which the studio side
    // could no longer be reached through it.
    audiostudio::EventInstance* trackedInstance = InstanceOf(tracked);
    EXPECT_TRUE(tracked->autoRelease);
    EXPECT_TRUE(tracked->isPlaying);
    Frame(0.02f);
    EXPECT_EQ(audio->sounds->Count(), 1) << "still playing";
    // Stop only ends playback. The handle leaves the list in the sweep of the next frame.
    tracked->Stop();
    Frame(0.02f);
    EXPECT_EQ(audio->sounds->Count(), 0);
    EXPECT_EQ(tracked->instance, 0);
    EXPECT_TRUE(ReleasedStopped(trackedInstance));

    // An owned sound stopped merely stays listed; StopSound frees it once
    // 2 s of game time have passed, never while the time scale is 0.
    GameSound_o* owned = audio->CreateSound(VO_LITERAL("event:/loop"));
    audiostudio::EventInstance* ownedInstance = InstanceOf(owned);
    owned->Play();
    owned->Stop();
    // Owned sounds start with releaseAt at infinity and Stop does not change it, so 1.25 s of
    // frames bring the sweep no closer to freeing this one.
    Frames(5, 0.25f);
    EXPECT_EQ(audio->sounds->Count(), 1);
    // Started again so that StopSound has a playing sound to stop as well as a release to
    // schedule.
    owned->Play();
    SetTimeScale(0.0f);
    audio->StopSound(owned);
    EXPECT_FALSE(owned->isPlaying);
    // Twenty frames of 0.25 s are 5 s of unscaled time, well past the delay, yet game time has not
    // moved from the moment of the stop.
    Frames(20, 0.25f);
    EXPECT_EQ(audio->sounds->Count(), 1) << "game time stood still";
    SetTimeScale(1.0f);
    Frames(7, 0.25f);
    EXPECT_EQ(audio->sounds->Count(), 1) << "1.75 s of game time";
    // Two more frames make 2.25 s of game time. The checks sit at 1.75 s and 2.25 s and leave the
    // exact 2 s boundary open.
    Frames(2, 0.25f);
    EXPECT_EQ(audio->sounds->Count(), 0);
    EXPECT_EQ(owned->instance, 0);
    EXPECT_TRUE(ReleasedStopped(ownedInstance));

    // Releasing stops at once and unlists; what is not listed is left alone.
    GameSound_o* released = audio->CreateSound(VO_LITERAL("event:/loop"));
    released->Play();
    audio->ReleaseSound(released);
    EXPECT_FALSE(released->isPlaying);
    EXPECT_EQ(released->instance, 0);
    EXPECT_EQ(audio->sounds->Count(), 0);
    // Owners may release or stop a handle twice, or pass null to ReleaseSound. The calls find
    // nothing listed and have no effect.
    audio->ReleaseSound(released);
    audio->StopSound(released);
    audio->ReleaseSound(nullptr);

    // Stop all: every listed sound stopped and freed.
    GameSound_o* a = audio->CreateSound(VO_LITERAL("event:/a"));
    a->Play();
    audio->PlaySound(VO_LITERAL("event:/b"));
    // The owned sound was listed first, so the tracked one is at index 1. Both addresses are taken
    // before StopAll zeroes them.
    audiostudio::EventInstance* both[] = {InstanceOf(a), InstanceOf(audio->sounds->At(1))};
    audio->StopAll();
    EXPECT_EQ(audio->sounds->Count(), 0);
    EXPECT_TRUE(ReleasedStopped(both[0]));
    EXPECT_TRUE(ReleasedStopped(both[1]));
}

TEST_F(GameAudioTest, PauseAllPausesWhatPlaysThroughTheHandlerWhenOneIsSet)
{
    Started();
    GameSound_o* plain = audio->CreateSound(VO_LITERAL("event:/a"));
    GameSound_o* handled = audio->CreateSound(VO_LITERAL("event:/b"));
    // Never started, so PauseAll has to pass it over although it is listed.
    GameSound_o* idle = audio->CreateSound(VO_LITERAL("event:/loop"));
    plain->Play();
    handled->Play();
    // The delegate binds a component and its one-parameter OnPause method. With a handler set,
    // SetPaused calls it and leaves the studio instance alone, so a handler that wants silence has
    // to bring it about itself.
    handled->pauseHandler =
        SoundFlagCallback_o::New(Add<audiotest::TestAudioTarget_o>(MakeObject("Pauser")),
                                 vo::ClassGetMethod(audiotest::TestAudioTarget_o::vo_Class(), "OnPause", 1));
    audio->PauseAll(true);
    bool paused = false;
    reinterpret_cast<audiostudio::EventInstance*>(plain->instance)->getPaused(&paused);
    EXPECT_TRUE(paused);
    reinterpret_cast<audiostudio::EventInstance*>(handled->instance)->getPaused(&paused);
    EXPECT_FALSE(paused) << "the handler alone";
    EXPECT_EQ(g_TargetCalls, " pause");
    reinterpret_cast<audiostudio::EventInstance*>(idle->instance)->getPaused(&paused);
    EXPECT_FALSE(paused) << "not playing";
    audio->PauseAll(false);
    reinterpret_cast<audiostudio::EventInstance*>(plain->instance)->getPaused(&paused);
    EXPECT_FALSE(paused);
    // The trace was not cleared in between, so it shows exactly one handler call for each
    // PauseAll.
    EXPECT_EQ(g_TargetCalls, " pause resume");
}

TEST_F(GameAudioTest, SoundOffLoadsNothingPlaysNothingAndStoresOnlyTheVolumes)
{
    // Set before Started, because the manager decides during its set-up whether sound is on.
    config->soundOff = true;
    Started();
    EXPECT_FALSE(audio->soundEnabled);
    EXPECT_EQ(audio->busA, 0);
    EXPECT_EQ(audio->busB, 0);
    audio->PlaySound(VO_LITERAL("event:/hit"));
    audio->PlayOneShot(VO_LITERAL("event:/hit"));
    EXPECT_EQ(audio->CreateSound(VO_LITERAL("event:/hit")), nullptr);
    audio->LoadBank(VO_LITERAL("GameTestSounds.bank"));
    EXPECT_EQ(audio->GetBankLoads(VO_LITERAL("GameTestSounds.bank")), 0);
    // Neither the listed nor the one-shot path may reach the studio, and this count would show
    // either.
    EXPECT_EQ(Instances(), 0);
    audio->SetVolume1(50);
    audio->SetMuted(true);
    // The volume is remembered so that a menu can still show it, while the mute request is
    // dropped.
    EXPECT_EQ(audio->GetVolume1(), 50);
    EXPECT_FALSE(audio->get_IsMuted());
    float volume = 0.0f;
    // The bus itself exists in the studio, but the manager holds no address for it. Its volume
    // stays at 1 and does not become the 0.5 that 50 percent would give.
    StudioBus("bus:/Music")->getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 1.0f);
}

TEST_F(GameAudioTest, TheBusesTakeTheMuteFlagAndTheVolumesInPercent)
{
    Started();
    // If the manager held other buses, the volume checks below would say nothing, so a mismatch
    // ends the test here.
    ASSERT_EQ(audio->busA, reinterpret_cast<intptr_t>(StudioBus("bus:/Music")));
    ASSERT_EQ(audio->busB, reinterpret_cast<intptr_t>(StudioBus("bus:/Sounds")));
    // Percent is divided by 100 on the way to the bus: 25 becomes 0.25 and 80 becomes 0.8.
    // Different values for the two buses would reveal a swap.
    audio->SetVolume1(25);
    audio->SetVolume2(80);
    audio->SetMuted(true);
    float volume = 0.0f;
    bool muted = false;
    StudioBus("bus:/Music")->getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.25f);
    StudioBus("bus:/Sounds")->getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.8f);
    StudioBus("bus:/Sounds")->getMute(&muted);
    EXPECT_TRUE(muted);
    EXPECT_TRUE(audio->get_IsMuted());
    EXPECT_EQ(audio->GetVolume2(), 80);
}

// A bank file of one event in the Raw folder the loaders read.
class GameAudioBankTest : public GameAudioTest
{
protected:
    void SetUp() override
    {
        GameAudioTest::SetUp();
        raw = std::make_unique<gametest::ScopedRawBanks>();
        // The loaders read from the streaming assets path. Were it not the folder written to
        // below, every load would fail for the wrong reason, so a mismatch fails the set-up and
        // the test body does not run.
        ASSERT_EQ(DorodEngine::support::Utf8(DorodEngine::Application_o::streamingAssetsPath()),
                  gametest::ScopedRawBanks::Folder());
        audiostudio::BankData data;
        data.buses.push_back({"bus:/Loaded", 0.5f});
        audiostudio::EventData event;
        event.path = "event:/loaded";
        // Creating a sound turns the path into an id and the id into an event, so the event needs
        // an id as well as a path.
        event.id.bytes[0] = 0x42;
        data.events.push_back(event);
        raw->Write(kBank, data);
    }
    void TearDown() override
    {
        // Undone in the reverse order of set-up: the bank folder goes before the base fixture.
        raw.reset();
        GameAudioTest::TearDown();
    }
    static constexpr const char* kBank = "GameAudioTests.bank";
    std::unique_ptr<gametest::ScopedRawBanks> raw;
};

TEST_F(GameAudioBankTest, TheLoaderLoadsItsBanksFromTheRawFolderAndLogsWhatItCannot)
{
    LogCapture log;
    Started();
    EXPECT_TRUE(DorodEngine::Object_o::op_Implicit(
        DorodEngine::GameObject_GetComponentOf<StudioListener_o>(audio->get_gameObject())))
        << "set-up adds the listener";
    // Load is called by the test itself once the list is filled.
    StudioBankLoader_o* loader = Add<StudioBankLoader_o>(MakeObject("Audio Prefab", nullptr, false));
    loader->banks = vo::Array<vo::Vo2ZozString*>::New(5);
    // The good name stands last, so its event being found proves that none of the four entries
    // before it ends the loop. Names with a folder part are refused as names, while a plain name
    // without a file fails at loading.
    const char* names[] = {"../GameAudioTests.bank", "sub/GameAudioTests.bank", "", "missing.bank", kBank};
    for (uintptr_t i = 0; i < 5; ++i)
        loader->banks->At(i) = vo::StringNew(names[i]);
    loader->Load();
    EXPECT_EQ(log.Count(LogType_Error, "StudioBankLoader: not a bank file name: ../GameAudioTests.bank"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "StudioBankLoader: not a bank file name: sub/GameAudioTests.bank"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "StudioBankLoader: bank not loaded: missing.bank"), 1u);
    GameSound_o* sound = audio->CreateSound(VO_LITERAL("event:/loaded"));
    ASSERT_NE(sound, nullptr) << "the bank after the failures loaded";
    EXPECT_NE(StudioBus("bus:/Loaded"), nullptr);
}

TEST_F(GameAudioBankTest, BanksAreCountedByNameAndAFailedLoadCountsNone)
{
    LogCapture log;
    Started();
    vo::Vo2ZozString* name = vo::StringNew(kBank);
    // The tests' own bank is already loaded, so only the difference from this count matters.
    const int32_t before = audiostudio::System::Get().BankCount();
    audio->LoadBank(name);
    audio->LoadBank(name);
    EXPECT_EQ(audio->GetBankLoads(name), 2);
    // The second load raises only the manager's count. The studio holds the bank once.
    EXPECT_EQ(audiostudio::System::Get().BankCount(), before + 1);
    ASSERT_NE(audio->CreateSound(VO_LITERAL("event:/loaded")), nullptr);
    audio->UnloadBank(name);
    // One reference is left after the first unload, so the bank has to stay.
    EXPECT_EQ(audiostudio::System::Get().BankCount(), before + 1);
    audio->UnloadBank(name);
    EXPECT_EQ(audio->GetBankLoads(name), 0);
    EXPECT_EQ(audiostudio::System::Get().BankCount(), before) << "the last reference unloads it";
    // With the bank gone its path names no event, and asking for it gives null as for any unknown
    // path.
    EXPECT_EQ(audio->CreateSound(VO_LITERAL("event:/loaded")), nullptr);

    vo::Vo2ZozString* missing = VO_LITERAL("missing.bank");
    audio->LoadBank(missing);
    EXPECT_EQ(audio->GetBankLoads(missing), 0);
    EXPECT_EQ(log.Count(LogType_Error, "GameAudio: bank not loaded: missing.bank"), 1u);
    // A failed load leaves no count behind, so the next call goes to the studio again and logs
    // again. This differs from a missing event, which is reported once a run.
    audio->LoadBank(missing);
    EXPECT_EQ(log.Count(LogType_Error, "GameAudio: bank not loaded: missing.bank"), 2u) << "tried again";
}

TEST_F(GameAudioTest, TheTargetIsTheTargetPrefabsInstanceAndTakesTheCallsWhileHeld)
{
    Started();
    // Set-up finds no audio prefab in these tests and leaves settings null, so a test that needs
    // them supplies its own.
    audio->settings = Add<GameAudioSettings_o>(MakeObject("Audio Settings"));
    DorodEngine::GameObject_o* prefab = MakeObject("Music", nullptr, false);
    Add<audiotest::TestAudioTarget_o>(prefab);
    audio->settings->targetPrefab2 = prefab;
    // The kind selects the prefab: 2 takes targetPrefab2.
    audio->SetTarget(2);
    ASSERT_TRUE(audio->HasTarget());
    // The target is a copy under the manager. Calls must land on that copy, never on the prefab.
    EXPECT_NE(audio->targetObject, prefab);
    EXPECT_EQ(audio->targetObject->get_transform()->get_parent(), audio->get_transform());
    audio->ApplyValueToTarget(3);
    audio->SignalTarget();
    audio->SetTargetFlagA(true);
    audio->SetTargetFlagB(false);
    EXPECT_EQ(g_TargetCalls, " value3 signal a1 b0");
    // Kind 0 tells the old target 0 and holds none; the old object stays.
    DorodEngine::GameObject_o* old = audio->targetObject;
    g_TargetCalls.clear();
    audio->SetTarget(0);
    EXPECT_EQ(g_TargetCalls, " value0");
    EXPECT_FALSE(audio->HasTarget());
    EXPECT_TRUE(DorodEngine::Object_o::op_Implicit(old));
    // The old object is still alive, so only the dropped reference keeps this signal from it. The
    // unchanged trace shows that.
    audio->SignalTarget();
    EXPECT_EQ(g_TargetCalls, " value0");
    // An object without the interface is no target.
    gametest::UseAudioTarget(audio, audio);
    EXPECT_FALSE(audio->HasTarget());
}

TEST_F(GameAudioTest, WithoutSettingsThePresetsAndTheTargetDoNothing)
{
    // The capture has to exist before Started, since the warning is logged during the manager's
    // set-up.
    LogCapture log;
    Started();
    EXPECT_EQ(audio->settings, nullptr);
    EXPECT_EQ(log.Count(LogType_Warning, "GameAudio: no audio prefab at Audio/GameAudio"), 1u);
    audio->PlayPresetSound1();
    audio->PlayPresetSound7();
    EXPECT_EQ(audio->get_PresetSound7Path(), nullptr);
    audio->SetTarget(1);
    EXPECT_FALSE(audio->HasTarget());
    // Presets without settings have no path to play, so nothing is made in the studio.
    EXPECT_EQ(Instances(), 0);
}

TEST_F(GameAudioTest, OneShotsPlayAtTheOriginAndAreFreedOnceStopped)
{
    Started();
    audio->settings = Add<GameAudioSettings_o>(MakeObject("Audio Settings"));
    audio->settings->presetSound3 = VO_LITERAL("event:/ui/tick");
    audio->PlayPresetSound3();
    // The instance is still counted after its release because the studio's update, which frees it,
    // is not run.
    EXPECT_EQ(Instances(), 1) << "made, started and released at once";
    EXPECT_EQ(audio->sounds->Count(), 0) << "not listed";
    audio->PlayPresetSound3();
    // No time has passed since the first tick. The repeat guard would have refused this one.
    EXPECT_EQ(Instances(), 2) << "not guarded";
    StartedSoundList* started = GameAudio_o::GetStartedSounds();
    // Protects the index of the last entry below, which would be -1 for an empty list.
    ASSERT_GT(started->Count(), 0);
    EXPECT_EQ(votesting::Utf8(started->At(started->Count() - 1)), "event:/ui/tick");
}

class GameSoundTest : public GameAudioTest
{
protected:
    // Starts the manager itself, so a test calls either this or Started. The sound is owned and
    // playing, and stays listed until it is freed.
    GameSound_o* Sound()
    {
        Started();
        GameSound_o* sound = audio->CreateSound(VO_LITERAL("event:/loop"));
        sound->Play();
        return sound;
    }
};

TEST_F(GameSoundTest, AFadeRunsOnUnscaledTimeAndASetWinsOverIt)
{
    GameSound_o* sound = Sound();
    vo::Vo2ZozString* level = VO_LITERAL("Level");
    SetTimeScale(0.0f);
    // The start value 0.5 is set at once, before any frame. Half way, at 0.3 of 0.6 s, the value
    // is 0.5 + 0.5 * 0.3 = 0.65, and at 0.6 s it is 0.8 and the record is gone.
    sound->FadeParameter(level, 0.6f, 0.5f, 0.8f);
    EXPECT_FLOAT_EQ(sound->GetParameterValue(level), 0.5f);
    Frame(0.3f);
    EXPECT_NEAR(sound->GetParameterValue(level), 0.65f, 1e-5f);
    Frame(0.3f);
    EXPECT_NEAR(sound->GetParameterValue(level), 0.8f, 1e-5f);
    EXPECT_EQ(sound->fades->Count(), 0);

    // A second fade of one parameter replaces the first.
    sound->FadeParameter(level, 1.0f, 0.0f, 1.0f);
    sound->FadeParameter(level, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(sound->fades->Count(), 1);
    sound->FadeParameter(VO_LITERAL("Pulse"), 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(sound->fades->Count(), 2);
    // A plain set cancels the fade of its own parameter. The record that remains belongs to Pulse.
    sound->SetParameter(level, 0.25f);
    EXPECT_EQ(sound->fades->Count(), 1);
    // Had the second fade survived, it would have moved Level to 0.5 by now.
    Frame(0.5f);
    EXPECT_FLOAT_EQ(sound->GetParameterValue(level), 0.25f);

    // A fade of no duration sets its end at once and keeps no record.
    sound->FadeParameter(level, 0.0f, 0.1f, 0.9f);
    EXPECT_FLOAT_EQ(sound->GetParameterValue(level), 0.9f);
    // This is still the Pulse fade, half way through its one second.
    EXPECT_EQ(sound->fades->Count(), 1);

    // A parameter the event lacks is not cached and reads NaN.
    EXPECT_TRUE(std::isnan(sound->GetParameterValue(VO_LITERAL("Nope"))));
    // An unknown parameter ends the call before any record is made.
    sound->FadeParameter(VO_LITERAL("Nope"), 1.0f, 0.0f, 1.0f);
    EXPECT_FALSE(sound->parameters->ContainsKey(VO_LITERAL("Nope")));
    EXPECT_TRUE(sound->parameters->ContainsKey(level));
}

TEST_F(GameSoundTest, AFollowingSoundTakesItsTransformEachUpdateUntilTheTransformIsGone)
{
    Started();
    DorodEngine::GameObject_o* ship = MakeObject("Ship");
    ship->get_transform()->set_position(DorodEngine::Vector3_v{1.0f, 2.0f, 3.0f});
    audio->PlaySound(VO_LITERAL("event:/hum"), ship->get_transform());
    GameSound_o* sound = audio->sounds->At(0);
    auto* instance = reinterpret_cast<audiostudio::EventInstance*>(sound->instance);
    audiostudio::Attributes3D at;
    // Read before any frame has run, so these values come from the start of the sound and not from
    // an update.
    instance->get3DAttributes(&at);
    EXPECT_FLOAT_EQ(at.position.x, 1.0f);
    EXPECT_FLOAT_EQ(at.forward.z, 1.0f);
    EXPECT_FLOAT_EQ(at.up.y, 1.0f);
    ship->get_transform()->set_position(DorodEngine::Vector3_v{-4.0f, 0.0f, 0.0f});
    // Moving the transform alone changes nothing in the studio. The handle's update in this frame
    // sends the new position.
    Frame(0.02f);
    instance->get3DAttributes(&at);
    EXPECT_FLOAT_EQ(at.position.x, -4.0f);
    DorodEngine::Object_o::DestroyImmediate(ship);
    // The destroyed transform tests as false, so the update sends nothing and the sound stays
    // where it was.
    Frame(0.02f);
    instance->get3DAttributes(&at);
    EXPECT_FLOAT_EQ(at.position.x, -4.0f) << "where it was last set";
}

TEST_F(GameSoundTest, AnEmitterFollowsItsObjectStopsOnDisableAndReleasesAtOnce)
{
    Started();
    DorodEngine::GameObject_o* parent = MakeObject("Boss");
    SoundEmitter_o* emitter = SoundEmitter_o::Attach(parent->get_transform(), VO_LITERAL("event:/hum"));
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(emitter->sound, nullptr);
    EXPECT_EQ(emitter->sound->followTransform, emitter->cachedTransform);
    // A second Attach on the same parent returns the emitter already there, even though another
    // path is asked for.
    EXPECT_EQ(SoundEmitter_o::Attach(parent->get_transform(), VO_LITERAL("event:/other")), emitter);
    emitter->Play();
    EXPECT_EQ(emitter->playCount, 1);
    // Kept aside because disabling clears the emitter's own reference.
    GameSound_o* sound = emitter->sound;
    emitter->get_gameObject()->SetActive(false);
    EXPECT_EQ(emitter->sound, nullptr);
    EXPECT_FALSE(sound->isPlaying);
    // Exact equality holds because no frame has run since the disable, so the clock still gives
    // the same value.
    EXPECT_EQ(sound->releaseAt, DorodEngine::Time_o::get_time() + 2.0f);

    SoundEmitter_o* second = SoundEmitter_o::Attach(MakeObject("Other")->get_transform(), VO_LITERAL("event:/a"));
    GameSound_o* kept = second->sound;
    // Unlike a disable, which leaves the sound listed for 2 s, Release frees and unlists it within
    // the call.
    second->Release();
    EXPECT_EQ(kept->instance, 0);
    EXPECT_FALSE(audio->sounds->Contains(kept));
}
// The volume sliders: the stored percent shown on the slider's range and a
// move applied as percent, with the label following.
TEST_F(GameAudioTest, AVolumeSliderShowsTheStoredPercentAndAppliesAMove)
{
    Started();
    const struct
    {
        // Each row gives the slider's range, the volume it binds and the stored percent, then the
        // position shown, the position moved to and the percent that results. Fractions are cut:
        // 0.555 of 1 gives 55, not 56. An applied value of -1 means there is no volume to check.
        float maximum;
        int32_t kind, stored;
        float shown, moved;
        int32_t applied;
        const char* label;
    } rows[] = {
        {1.0f, 0, 80, 0.8f, 0.555f, 55, "55%"},
        {1.0f, 1, 53, 0.53f, 0.53f, 53, "53%"}, // not 52: the float of 0.53 is below it
        {100.0f, 0, 40, 40.0f, 72.0f, 72, "72%"},
        {1.0f, 2, 0, 0.0f, 0.3f, -1, "30%"}, // binds nothing, the label still follows
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.kind);
        // The volume not bound by the row gets 10, so a write to the wrong one shows up. For kind
        // 2 both get 10.
        audio->SetVolume1(row.kind == 0 ? row.stored : 10);
        audio->SetVolume2(row.kind == 1 ? row.stored : 10);
        DorodEngine::GameObject_o* go = MakeObject("Volume", nullptr, false);
        auto* slider = Add<DorodEngine::UI::Slider_o>(go);
        // The range has to be set before a value is shown, because a slider clamps its value to it
        // and 40 would be cut to the smaller maximum.
        slider->set_maxValue(row.maximum);
        VolumeSlider_o* volume = Add<VolumeSlider_o>(go);
        volume->volumeKind = row.kind;
        volume->label = Add<DorodEngine::UI::Text_o>(MakeObject("Label"));
        // Activated only once kind and label are in place, so the component does not wake half set
        // up.
        go->SetActive(true);
        volume->Refresh();
        EXPECT_NEAR(slider->get_value(), row.shown, 1e-6f);
        if (row.kind != 2)
        {
            EXPECT_EQ(votesting::Utf8(volume->label->get_text()), std::to_string(row.stored) + "%");
        }
        // Kind 2 falls to the second volume here, which must still hold its 10.
        EXPECT_EQ(row.kind == 0 ? audio->GetVolume1() : audio->GetVolume2(), row.kind == 2 ? 10 : row.stored)
            << "showing stores nothing";
        slider->set_value(row.moved);
        volume->OnValueChanged();
        EXPECT_EQ(votesting::Utf8(volume->label->get_text()), row.label);
        const int32_t applied = row.kind == 0 ? audio->GetVolume1() : row.kind == 1 ? audio->GetVolume2() : -1;
        EXPECT_EQ(applied, row.applied);
        // The bound volume is already checked, so the sum pins the other one: 55 + 10 = 65 in the
        // first row, and 10 + 10 = 20 when nothing is bound.
        EXPECT_EQ(audio->GetVolume1() + audio->GetVolume2(), (row.kind == 2 ? 20 : row.applied + 10));
    }
}
} // namespace
