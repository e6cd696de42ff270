// The audio manager over the low-level layer's headless device: settings and
// their clamps, the start-up's fallbacks, the group tree and the master DSP's
// tick count, restarts and their configuration notifications, device
// changes, scheduling and pause accounting in DSP time, mixer routing. Expected values are
// worked out by hand from the settings' own numbers.
#include "Modules/Audio/Public/AudioManager.h"

#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioMixerGroup.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
using audiolowlevel::OutputDevice;

// Gives each test a fresh manager in the game-manager slot, so engine code that looks the manager
// up through GetAudioManager finds the test's own. The output device is one object shared by the
// whole process, and the notification record is static, so SetUp clears both before a test body
// runs.
struct AudioManagerFixture : ::testing::Test
{
    AudioManager* manager = nullptr;
    // Whatever held the slot before the test. TearDown puts it back, so the slot does not keep a
    // pointer to the destroyed test manager.
    GameManager* previous = nullptr;

    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    void SetUp() override
    {
        OutputDevice::Get().ResetToDefaults();
        previous = GetGameManager(kAudioManager);
        manager = static_cast<AudioManager*>(
            Object::Produce(TypeOf<AudioManager>(), TypeOf<AudioManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // The settings have no initialisers in the class, so Reset gives them their first defined
        // values. No system runs yet: a test can still change settings or stage device failures
        // before it calls AwakeAfterLoad or InitFMOD.
        manager->Reset();
        ASSERT_TRUE(SetGameManager(kAudioManager, manager));
        s_Notifications.clear();
    }
    void TearDown() override
    {
        // The slot is restored before the manager is destroyed, so a lookup made after the
        // destruction does not reach it.
        SetGameManager(kAudioManager, previous);
        DestroyObjectHighLevel(manager, true);
        // Runs after every test, also after those that never registered. A callback left
        // registered would go on recording the restarts of later tests.
        GlobalCallbacks::Get().audioConfigurationChanged.Unregister(&RecordNotification);
        OutputDevice::Get().ResetToDefaults();
    }

    // Each configuration notification records its device-was-changed flag.
    static inline std::vector<bool> s_Notifications;
    // How many more times RecordNotification may raise a further notification from inside itself.
    // At zero it only records.
    static inline int s_NestedReloads = 0;
    // Static because it is registered as a plain function, so it finds the manager through the
    // slot. It has to read the flag here, since IsNotifyingDeviceChange describes only the
    // notification that is running.
    static void RecordNotification()
    {
        AudioManager* m = GetAudioManager();
        s_Notifications.push_back(m->IsNotifyingDeviceChange());
        if (s_NestedReloads > 0)
        {
            // Counted down before the nested call, because that call can enter this function again
            // and must see the lower number.
            --s_NestedReloads;
            // ProcessConfigurationChange acts only when a change is marked, so the nested call
            // needs a mark of its own.
            m->MarkConfigurationChanged(false);
            m->ProcessConfigurationChange();
        }
    }
    void ListenForNotifications() { GlobalCallbacks::Get().audioConfigurationChanged.Register(&RecordNotification); }
};

// The setters store what they are given; the range is applied by CheckConsistency. Speaker mode (1
// to 7) and real voices (1 to 255) are tried beyond both ends, the other settings only beyond
// their upper limit.
TEST_F(AudioManagerFixture, StoredValuesAreClampedIntoTheirRanges)
{
    struct ClampCase
    {
        // Member pointers let one loop drive every setting through its own setter and getter.
        void (AudioManager::*set)(int);
        int (AudioManager::*get)() const;
        int stored, expected;
    };
    const ClampCase cases[] = {
        {&AudioManager::SetSpeakerMode, &AudioManager::GetSpeakerMode, 0, 1},
        {&AudioManager::SetSpeakerMode, &AudioManager::GetSpeakerMode, 9, 7},
        {&AudioManager::SetSampleRate, &AudioManager::GetSampleRate, 200000, 96000},
        {&AudioManager::SetRealVoiceCount, &AudioManager::GetRealVoiceCount, 0, 1},
        {&AudioManager::SetRealVoiceCount, &AudioManager::GetRealVoiceCount, 300, 255},
        {&AudioManager::SetVirtualVoiceCount, &AudioManager::GetVirtualVoiceCount, 5000, 4095},
        {&AudioManager::SetDSPBufferSize, &AudioManager::GetDSPBufferSize, 10000, 8192},
    };
    for (const ClampCase& c : cases)
    {
        // Each row starts again from Reset, so an extreme value from the row before cannot affect
        // this one.
        manager->Reset();
        (manager->*c.set)(c.stored);
        manager->CheckConsistency();
        EXPECT_EQ((manager->*c.get)(), c.expected) << c.stored;
    }
}

// Writes one manager, describes its layout in a type tree and reads the bytes into a second
// manager with the help of that tree. The field names and their order are then compared as well,
// because they are part of the stored form: renaming a member's stored name has to fail here.
TEST_F(AudioManagerFixture, SettingsSurviveATolerantReadUnderTheirOwnNames)
{
    manager->SetSpeakerMode(5);
    manager->SetSampleRate(44100);
    manager->SetDSPBufferSize(512);
    manager->SetVirtualVoiceCount(100);
    manager->SetRealVoiceCount(16);
    manager->SetDisableAudio(true);

    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // The tree comes from the same manager whose bytes are written next, so it describes exactly
    // those bytes.
    generator.TransferRoot(*manager);
    const std::vector<uint8_t> written = WriteStreamed(*manager);
    // WriteStreamed returns a standard vector while the cache reader is built over the engine's
    // own array type, hence the copy.
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(written.data(), written.data() + written.size());

    AudioManager* read = static_cast<AudioManager*>(
        Object::Produce(TypeOf<AudioManager>(), TypeOf<AudioManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // Gives fields that the reader might leave alone a defined value, as the class itself does not
    // initialise them.
    read->Reset();
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    reader.TransferRoot(*read);
    reader.End();
    EXPECT_EQ(read->GetSpeakerMode(), 5);
    EXPECT_EQ(read->GetSampleRate(), 44100);
    EXPECT_EQ(read->GetDSPBufferSize(), 512);
    EXPECT_EQ(read->GetVirtualVoiceCount(), 100);
    EXPECT_EQ(read->GetRealVoiceCount(), 16);
    EXPECT_TRUE(read->IsAudioDisabled());
    DestroyObjectHighLevel(read, true);

    std::vector<std::string> names;
    // Visits only the root's direct children, so nodes nested inside a field, such as those of a
    // string, do not appear in the list.
    for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsNull(); field = field.NextSibling())
        names.push_back(field.Name());
    const std::vector<std::string> expected = {"m_Volume", "Rolloff Scale", "Doppler Factor", "Default Speaker Mode",
                                               "m_SampleRate", "m_DSPBufferSize", "m_VirtualVoiceCount", "m_RealVoiceCount",
                                               "m_SpatializerPlugin", "m_AmbisonicDecoderPlugin", "m_DisableAudio",
                                               "m_VirtualizeEffects"};
    EXPECT_EQ(names, expected);
}

TEST_F(AudioManagerFixture, StartUpBuildsTheGroupTreeAndTheMasterDSPCountsTicks)
{
    manager->AwakeAfterLoad(0);
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    EXPECT_NE(GetSoundManager(), nullptr);
    // The headless device's own figures under default settings: 48,000 samples per second in
    // blocks of 1,024, on two channels and one driver.
    EXPECT_EQ(manager->GetOutputSampleRate(), 48000);
    EXPECT_EQ(manager->GetDSPBufferLength(), 1024u);
    EXPECT_EQ(manager->GetDefaultDSPBufferSize(), 1024u);
    EXPECT_EQ(manager->GetOutputChannelCount(), 2);
    EXPECT_EQ(manager->GetNumOutputDrivers(), 1);

    // Each UseVol group hangs below the IgnoreVol group of its own branch, and the FX branch hangs
    // below the system's master group. What is set on a parent group therefore reaches the groups
    // under it.
    audiolowlevel::ChannelGroup* parent = nullptr;
    char name[32];
    manager->GetChannelGroup_FX_UseVolume()->getParentGroup(&parent);
    parent->getName(name, sizeof(name));
    EXPECT_STREQ(name, "FX_IgnoreVol");
    manager->GetChannelGroup_NoFX_UseVolume()->getParentGroup(&parent);
    parent->getName(name, sizeof(name));
    EXPECT_STREQ(name, "NoFX_IgnoreVol");
    manager->GetChannelGroup_FX_IgnoreVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, manager->GetChannelGroup_FMODMaster());
    // The counting DSP has to be the head of the master group's chain, where it takes part in each
    // mixed block whichever group is playing.
    audiolowlevel::DSP* head = nullptr;
    manager->GetChannelGroup_FMODMaster()->getDSPHead(&head);
    EXPECT_EQ(head, manager->GetMasterDSP());

    // Three blocks of 1,024 make 3,072 samples. The shared tick count and the DSP clock must
    // agree, both having started from zero.
    manager->GetFMODSystem()->mixBlocks(3);
    EXPECT_EQ(manager->GetSharedState().currentDSPTick.load(), 3u * 1024u);
    EXPECT_EQ(manager->GetDSPClock(), 3u * 1024u);
}

TEST_F(AudioManagerFixture, TheLayersMemoryComesFromTheMemoryManagerAndDebugOutputIsChecked)
{
    {
        // This capture ends with its block, so the one opened further down holds only messages of
        // the second start.
        LogCapture log;
        manager->AwakeAfterLoad(0);
        ASSERT_NE(manager->GetFMODSystem(), nullptr);
        EXPECT_FALSE(log.Contains(LogType_Error, "does not support debug output"));
    }
    uint32_t level = 0;
    audiolowlevel::Debug_GetLevel(&level);
    EXPECT_EQ(level, 0x9000000u);
    // The running system's blocks belong to the engine's callbacks.
    uint64_t blocks = 0;
    audiolowlevel::Memory_GetStats(&blocks, nullptr);
    EXPECT_GT(blocks, 0u);
    // Memory callbacks can be set only before the layer is in use. With blocks already allocated,
    // the call is refused and the null callbacks are not installed.
    EXPECT_EQ(audiolowlevel::Memory_Initialize(nullptr, nullptr, nullptr), audiolowlevel::kErrInitialized);

    // A layer without debug output is told apart from one at another level.
    manager->ShutdownFMOD();
    // The debug level belongs to the layer, not to one system, so it outlasts the shutdown. It is
    // cleared to keep the next start from finding the wanted level already set.
    audiolowlevel::Debug_SetLevel(0);
    OutputDevice::Get().debugOutputUnsupported = true;
    LogCapture log;
    // Missing debug output costs only a log entry; the start itself still succeeds.
    EXPECT_TRUE(manager->InitFMOD(true));
    EXPECT_TRUE(log.Contains(LogType_Error, "This version of FMOD does not support debug output. Please rebuild Dorod with the Debug "
                                            "(-D postfixed) version of the FMOD libraries, or turn off the FMOD logging switches."));
}

// On a device of mode 2, a configured 7 is kept, 5 comes down to 2, and 1 stays 1. The device's
// mode thus replaces the larger ordinary mode but not the smaller one.
TEST_F(AudioManagerFixture, SpeakerModeFollowsTheDeviceUnlessMatrixEncoded)
{
    struct ModeCase
    {
        int configured, device, expected;
    };
    const ModeCase cases[] = {{7, 2, 7}, {5, 2, 2}, {1, 2, 1}};
    for (const ModeCase& c : cases)
    {
        OutputDevice::Get().drivers[0].speakerMode = c.device;
        manager->SetSpeakerMode(c.configured);
        ASSERT_TRUE(manager->InitFMOD(true));
        int mode = 0;
        manager->GetFMODSystem()->getSpeakerMode(&mode);
        EXPECT_EQ(mode, c.expected) << c.configured;
        // Shuts down after each row so that the next InitFMOD builds everything anew with that
        // row's device and setting.
        manager->ShutdownFMOD();
    }
}

TEST_F(AudioManagerFixture, RefusedRateFallsBackSilentlyAndFailedInitFallsBackToNoSound)
{
    LogCapture log;
    OutputDevice::Get().refusedRates = {44100};
    manager->SetSampleRate(44100);
    // Only the first output start fails, so the second attempt, on the no-sound output, succeeds
    // and the system exists afterwards.
    OutputDevice::Get().failingInits = 1;
    manager->AwakeAfterLoad(0);
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    EXPECT_EQ(manager->GetOutputSampleRate(), 48000);
    EXPECT_TRUE(log.Contains(LogType_Error, "FMOD failed to initialize the output device, attempting to initialize the null output."));
    // Two fallbacks took place but only one message was logged: the change from 44,100 to 48,000
    // is the silent one.
    EXPECT_EQ(log.Count(), 1u);
    int output = 0;
    manager->GetFMODSystem()->getOutput(&output);
    EXPECT_EQ(output, audiolowlevel::kOutputNoSound);
}

TEST_F(AudioManagerFixture, DisabledAudioMakesNothingAndAFailedOutputDisablesIt)
{
    manager->SetDisableAudio(true);
    manager->AwakeAfterLoad(0);
    EXPECT_EQ(manager->GetFMODSystem(), nullptr);
    // Without a system the getters still answer: two channels, clock zero and rate zero. Update
    // must also return normally in this state.
    EXPECT_EQ(manager->GetOutputChannelCount(), 2);
    EXPECT_EQ(manager->GetDSPClock(), 0u);
    EXPECT_EQ(manager->GetOutputSampleRate(), 0);
    EXPECT_EQ(GetSoundManager(), nullptr);
    manager->Update();

    LogCapture log;
    // Reset turns audio on again, so the second half really attempts a start.
    manager->Reset();
    OutputDevice::Get().failingInits = 2; // the device and the no-sound retry
    manager->AwakeAfterLoad(0);
    EXPECT_EQ(manager->GetFMODSystem(), nullptr);
    // Once both attempts have failed, the manager sets its own disable flag, and the error of the
    // failed step stays readable afterwards.
    EXPECT_TRUE(manager->IsAudioDisabled());
    EXPECT_TRUE(log.Contains(LogType_Error, "FMOD failed to initialize ... Error initializing output device. "));
    EXPECT_EQ(manager->GetLastFMODErrorResult(), audiolowlevel::kErrOutputInit);
}

TEST_F(AudioManagerFixture, ChangedLoadRestartsOnceAndDeviceChangeNotifiesWithItsFlag)
{
    manager->AwakeAfterLoad(0);
    // Registered after the first start, so only later restarts are recorded.
    ListenForNotifications();
    manager->AwakeAfterLoad(0); // same configuration: no restart
    EXPECT_TRUE(s_Notifications.empty());
    // The stored size now differs from the running configuration, which makes the next
    // AwakeAfterLoad restart the system and notify once, with the device flag false.
    manager->SetDSPBufferSize(512);
    manager->AwakeAfterLoad(0);
    ASSERT_EQ(s_Notifications.size(), 1u);
    EXPECT_FALSE(s_Notifications[0]);
    EXPECT_EQ(manager->GetDSPBufferLength(), 512u);

    s_Notifications.clear();
    OutputDevice::Get().AnnounceDeviceListChange();
    manager->Update(); // the callback arrives inside the system's update
    ASSERT_EQ(s_Notifications.size(), 1u);
    EXPECT_TRUE(s_Notifications[0]);
}

TEST_F(AudioManagerFixture, FailedDeviceSwitchResetsTheSystemAtTheNextUpdate)
{
    manager->AwakeAfterLoad(0);
    ListenForNotifications();
    LogCapture log;
    // The switch to the new device fails inside the callback, which leaves a reset pending. The
    // same Update carries it out after the system's own update, so a single call covers both the
    // failure and the restart.
    OutputDevice::Get().failDriverSelection = true;
    OutputDevice::Get().AnnounceDeviceListChange();
    manager->Update();
    EXPECT_TRUE(log.Contains(LogType_Warning, "Default audio device was changed, but the audio system failed to initialize it (No errors.). "
                                              "Attempting to reset sound system."));
    OutputDevice::Get().failDriverSelection = false;
    // The failed switch sends no notification of its own, so the false flag here is that of the
    // restart. Driver selection was still set to fail while the restart ran, yet the groups were
    // built again.
    ASSERT_EQ(s_Notifications.size(), 1u); // the restart's own
    EXPECT_FALSE(s_Notifications[0]);
    EXPECT_NE(manager->GetChannelGroup_FX_UseVolume(), nullptr);
}

TEST_F(AudioManagerFixture, NestedNotificationsStopAtTwoWithTheRecursionError)
{
    manager->AwakeAfterLoad(0);
    ListenForNotifications();
    LogCapture log;
    // With 2, the first notification raises a second and the second asks for a third. The third is
    // refused with the recursion error, so two are recorded.
    s_NestedReloads = 2;
    manager->MarkConfigurationChanged(false);
    manager->ProcessConfigurationChange();
    EXPECT_EQ(s_Notifications.size(), 2u);
    EXPECT_TRUE(log.Contains(LogType_Error, "It appears that OnAudioConfigurationChanged is being called recursively"));
    // The counter is static and would carry over into later tests if the nesting had stopped
    // early.
    s_NestedReloads = 0;
}

TEST_F(AudioManagerFixture, SchedulingAndPauseAccountingInDSPTime)
{
    manager->SetDSPBufferSize(1000); // blocks of 1,000 samples
    manager->AwakeAfterLoad(0);
    audiolowlevel::System* system = manager->GetFMODSystem();
    system->mixBlocks(2); // clock 2,000
    // A negative time counts from the current clock: half a second at 48,000 is 24,000 samples,
    // added to the 2,000 already mixed.
    EXPECT_EQ(manager->ScheduledStartClock(-0.5), 2000u + 24000u);

    // 1,000 samples paused under the listener pause.
    manager->SetListenerPause(true);
    EXPECT_TRUE(manager->IsPaused(false));
    EXPECT_FALSE(manager->IsPaused(true));
    // The DSP clock keeps running during a pause. This block moves it from 2,000 to 3,000, and the
    // manager books those 1,000 samples as paused time.
    system->mixBlocks(1);
    manager->SetListenerPause(false);
    EXPECT_EQ(manager->GetPausedDSPTime(), 1000u);
    // A positive time is absolute and leaves the current clock out: 2 x 48,000 is 96,000, plus the
    // 1,000 samples spent paused.
    EXPECT_EQ(manager->ScheduledStartClock(2.0), 97000u);

    // A source without a game object: the manager's update finds nothing
    // to play in it.
    AudioSource* source = static_cast<AudioSource*>(
        Object::Produce(TypeOf<AudioSource>(), TypeOf<AudioSource>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    manager->ScheduleSource(source, 1.0);
    EXPECT_TRUE(manager->IsSourceScheduled(source));
    // One update takes the source off the scheduled list and puts it on the active one.
    manager->Update();
    EXPECT_FALSE(manager->IsSourceScheduled(source));
    EXPECT_TRUE(manager->IsSourceActive(source));
    // The manager's lists hold plain pointers, so the source is taken out before it is destroyed.
    manager->RemoveSource(source);
    EXPECT_FALSE(manager->IsSourceActive(source));
    DestroyObjectHighLevel(source, true);
}

TEST_F(AudioManagerFixture, OutputDeviceSelectionByGuid)
{
    manager->AwakeAfterLoad(0);
    audiolowlevel::DriverInfo second;
    second.name = "Second";
    second.guid.data[0] = 7;
    // Added after the system has started, so the selection has to work with the device list as it
    // is at the time of the call.
    OutputDevice::Get().drivers.push_back(second);

    EXPECT_TRUE(manager->SetOutputDevice(&second.guid));
    EXPECT_TRUE(manager->GetOutputDeviceGuid() == second.guid);
    int driver = -1;
    manager->GetFMODSystem()->getDriver(&driver);
    EXPECT_EQ(driver, 1);

    audiolowlevel::Guid unknown;
    unknown.data[3] = 99;
    // A GUID that matches no driver is refused, unlike the all-zero one below, which is a valid
    // request for driver 0.
    EXPECT_FALSE(manager->SetOutputDevice(&unknown));

    const audiolowlevel::Guid zero;
    EXPECT_TRUE(manager->SetOutputDevice(&zero));
    EXPECT_TRUE(manager->GetOutputDeviceGuid().IsZero());
    manager->GetFMODSystem()->getDriver(&driver);
    EXPECT_EQ(driver, 0);

    // For type 7 the answer depends only on whether the last argument is null. The pointer made
    // from 1 is merely non-null and must not be dereferenced.
    EXPECT_EQ(AudioManager::DeviceCallback(manager->GetFMODSystem(), 7, nullptr, reinterpret_cast<void*>(1)), 37);
    EXPECT_EQ(AudioManager::DeviceCallback(manager->GetFMODSystem(), 7, nullptr, nullptr), 0);
}

// A plain test without the fixture, since the check needs neither a manager nor a system. Result 0
// logs nothing, which the entry count of two confirms, and 120, a code without a text, falls back
// to "Unknown error."
TEST(AudioCallCheck, LogsTheCallWithItsPlaceAndTheErrorText)
{
    LogCapture log;
    EXPECT_TRUE(CheckFMODResult(0, "Modules/Audio/Public/AudioManager", 12, "x->y()"));
    EXPECT_FALSE(CheckFMODResult(37, "Modules/Audio/Public/AudioManager", 12, "x->y()"));
    EXPECT_FALSE(CheckFMODResult(120, "Modules/Audio/Public/AudioManager", 13, "x->z()"));
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "Modules/Audio/Public/AudioManager(12) : Error executing x->y() (An invalid parameter was passed to this function. )");
    EXPECT_EQ(entries[1].message, "Modules/Audio/Public/AudioManager(13) : Error executing x->z() (Unknown error.)");
}
} // namespace

namespace
{
// A live mixer of the tests: a master channel group and one channel group for
// one mixer group, made in the running system; its updates recorded.
struct MixerTestRuntime : AudioMixerRuntime
{
    audiolowlevel::ChannelGroup* master = nullptr;
    audiolowlevel::ChannelGroup* groupChannels = nullptr;
    const AudioMixerGroup* group = nullptr;
    // Borrowed from the test and may be null; then Update records nothing.
    std::vector<std::pair<float, float>>* updates = nullptr;
    MixerTestRuntime(audiolowlevel::System* system, const AudioMixerGroup* owned, std::vector<std::pair<float, float>>* record)
        : group(owned), updates(record)
    {
        system->createChannelGroup("Master", &master);
        system->createChannelGroup("Group", &groupChannels);
        // Puts the group below the master, so whatever plays into the group follows wherever the
        // manager connects the master.
        master->addGroup(groupChannels);
    }
    ~MixerTestRuntime() override
    {
        // The child group is released before the parent it hangs on.
        groupChannels->release();
        master->release();
    }
    audiolowlevel::ChannelGroup* GetMasterChannelGroup() const override { return master; }
    audiolowlevel::ChannelGroup* GetGroupChannelGroup(const AudioMixerGroup& asked) const override
    {
        // Compared by address. Null for any other group is what sends a mixer asking for that
        // group to the device output.
        return &asked == group ? groupChannels : nullptr;
    }
    void Update(float delta, float threshold) override
    {
        if (updates)
            updates->push_back({delta, threshold});
    }
};

audiolowlevel::ChannelGroup* MixerTestParent(audiolowlevel::ChannelGroup* group)
{
    audiolowlevel::ChannelGroup* parent = nullptr;
    group->getParentGroup(&parent);
    return parent;
}
} // namespace

TEST_F(AudioManagerFixture, MixersRouteIntoTheirOutputGroupsOrTheDeviceAndReleaseTheirDependants)
{
    manager->AwakeAfterLoad(0);
    // A lambda with an auto parameter cannot be given a type directly, so the caller passes a
    // type_identity value and the type is taken from it.
    auto make = [](auto type, const char* name) {
        using T = typename decltype(type)::type;
        T* object = static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        object->SetName(name);
        return object;
    };
    AudioMixer* music = make(std::type_identity<AudioMixer>(), "Music");
    AudioMixer* ambience = make(std::type_identity<AudioMixer>(), "Ambience");
    AudioMixer* stray = make(std::type_identity<AudioMixer>(), "Stray");
    AudioMixerGroup* musicGroup = make(std::type_identity<AudioMixerGroup>(), "Beds");
    AudioMixerGroup* foreignGroup = make(std::type_identity<AudioMixerGroup>(), "Elsewhere");
    musicGroup->m_AudioMixer = music;
    foreignGroup->m_AudioMixer = music; // says it is Music's, but Music has no such group
    ambience->m_OutputGroup = musicGroup;
    stray->m_OutputGroup = foreignGroup;
    std::vector<std::pair<float, float>> updates;
    for (AudioMixer* mixer : {music, ambience, stray})
        mixer->AwakeAfterLoad(0);
    EXPECT_EQ(manager->GetAudioMixers().front(), stray); // newest first

    {
        LogCapture log;
        manager->UpdateMixers();
        // None of the three mixers has a run-time yet, so each logs the error once and no update
        // is recorded.
        EXPECT_EQ(log.Count(), 3u);
        EXPECT_TRUE(log.Contains(LogType_Error, "Mixer is not initialized"));
    }
    audiolowlevel::System* system = manager->GetFMODSystem();
    // Only Music offers a group, and only Music records its updates, so later counts concern Music
    // alone.
    music->SetRuntime(std::make_unique<MixerTestRuntime>(system, musicGroup, &updates));
    ambience->SetRuntime(std::make_unique<MixerTestRuntime>(system, nullptr, nullptr));
    stray->SetRuntime(std::make_unique<MixerTestRuntime>(system, nullptr, nullptr));
    auto masterOf = [](AudioMixer* mixer) { return mixer->GetRuntime()->GetMasterChannelGroup(); };

    LogCapture log;
    manager->RouteMixer(*music);
    // Both Ambience and Stray name an output group belonging to Music, so this one call connects
    // the two of them. Music itself was connected by the call before.
    manager->RerouteMixerTargets(music);
    EXPECT_EQ(MixerTestParent(masterOf(music)), manager->GetChannelGroup_FX_UseVolume());
    EXPECT_EQ(MixerTestParent(masterOf(ambience)), music->GetRuntime()->GetGroupChannelGroup(*musicGroup));
    // Music offers nothing for the group Stray names: the device output.
    EXPECT_EQ(MixerTestParent(masterOf(stray)), manager->GetChannelGroup_FX_UseVolume());
    EXPECT_TRUE(log.Contains(LogType_Error, "Invalid AudioMixerGroup output for mixer: Stray, routing directly to device output."));

    // Suspension: -20 dB is a power ratio of 0.01 (by the fast exponential,
    // within 0.7 %); without suspension 0.
    music->m_SuspendThreshold = -20.0f;
    manager->UpdateMixers();
    // The threshold stays at -20 while suspension is switched off, so the 0 in the second record
    // comes from the switch. The first is 10 to the power of -20/10, or 0.01.
    music->m_EnableSuspend = false;
    manager->UpdateMixers();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_NEAR(updates[0].second, 0.01f, 0.01f * 0.007f);
    EXPECT_EQ(updates[1].second, 0.0f);

    // Releasing Music releases the two that play into its groups; with
    // Music playing into Ambience as well, the cycle ends.
    AudioMixerGroup* ambienceGroup = make(std::type_identity<AudioMixerGroup>(), "Pads");
    ambienceGroup->m_AudioMixer = ambience;
    // Music now plays into Ambience and Ambience into Music. Releasing Music goes on to Ambience
    // and Stray, and from Ambience back to Music, which has no run-time left, so the recursion
    // stops.
    music->m_OutputGroup = ambienceGroup;
    manager->ReleaseMixerRuntime(*music);
    EXPECT_FALSE(music->IsRuntimeInitialized());
    EXPECT_FALSE(ambience->IsRuntimeInitialized());
    EXPECT_FALSE(stray->IsRuntimeInitialized());

    // The list type is spelled out because the pointers are of different classes and a bare braced
    // list would have no common type to deduce.
    for (Object* object : std::initializer_list<Object*>{music, ambience, stray, musicGroup, foreignGroup, ambienceGroup})
        DestroyObjectHighLevel(object, true);
    // Destroying a mixer also takes it off the manager's list, which holds plain pointers.
    EXPECT_TRUE(manager->GetAudioMixers().empty());
}
