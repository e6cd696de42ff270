// Mixers over the low-level layer's headless device: the constant's checks
// and transfers, the three classes' own rules, and the run-time's
// transitions, overrides, mute and solo, sends, suspension and group gains.
// Expected values are worked out by hand from the formulas' own numbers.
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioMixerGroup.h"
#include "Modules/Audio/Public/AudioMixerSnapshot.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Modules/Audio/Public/mixer/audiomixerruntime.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/Testing/ObjectTransferTestHelpers.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/Testing/TolerantReadTestHelpers.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Crc32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace audiolowlevel;

namespace
{
// Builds small mixers in memory, drives them by hand and compares the result with numbers worked
// out beforehand. A mixer test describes its constant through MakeConstant, AddEffect and Expose,
// hands it to MakeMixer, adds snapshots and then calls EnsureInitialized, after which the run-time
// memory and its channel groups can be asked for. Sound goes from MakeLevelSound through PlayInto
// into a group; mixBlocks pushes frames to the device's sink, and LastBlockPeak reads them back.
// The tests of sources and of stored layouts use the same fixture for its manager and its
// clean-up.
uint32_t Crc(const char* text)
{
    return ComputeCRC32(text, std::strlen(text));
}

// Group g gets 0x100 + g as first word, so G2 has 0x102. Snapshots count from 0x200 and effects
// from 0x301, which keeps the three kinds apart. Tests rebuild a group's GUID from its index
// instead of reading it from the constant.
GUID GroupGUID(size_t g)
{
    return GUID(0x100u + static_cast<uint32_t>(g), 2, 3, 4);
}

// A constant over the mixer's allocator: group g has parent parents[g] (the
// master's is ignored), volume parameter 2g (0 dB) and pitch 2g + 1 (1); the
// snapshots are named by names; extra parameters follow the groups' (0).
AudioMixerConstant* MakeConstant(AudioMixer& mixer, const std::vector<int>& parents, const std::vector<const char*>& names, size_t extra = 0)
{
    // The storage comes from the mixer's allocator, so the mixer has to exist before its constant;
    // that is why MakeMixer takes a build function and not a finished constant.
    AudioMixerConstant* constant = CreateAudioMixerConstant(&mixer.GetAllocator());
    // Three groups and one extra make 3 * 2 + 1 = 7 values with indices 0 to 6, so the extra one
    // is 6. The send and duck tests pass that number as their wet index.
    const size_t parameters = parents.size() * 2 + extra;
    for (size_t g = 0; g < parents.size(); ++g)
    {
        GroupConstant group;
        // A parent has to come before its group in the list. {-1, 0, 1, 0} puts G1 and G3 below
        // G0, and G2 below G1.
        group.parentConstantIndex = g == 0 ? -1 : parents[g];
        group.volumeIndex = static_cast<uint32_t>(2 * g);
        group.pitchIndex = static_cast<uint32_t>(2 * g + 1);
        constant->groups.push_back(group);
        constant->groupGUIDs.push_back(GroupGUID(g));
        // Names lie packed one behind the other, each closed by a zero byte: two groups give "G0",
        // 0, "G1", 0, six bytes in all. The zero is pushed separately because begin to end of a
        // std::string leaves it out.
        const std::string name = "G" + std::to_string(g);
        constant->groupNameBuffer.insert(constant->groupNameBuffer.end(), name.begin(), name.end());
        constant->groupNameBuffer.push_back('\0');
    }
    for (const char* name : names)
    {
        SnapshotConstant snapshot;
        // The hash has to come from the same text that MakeSnapshot later gives the object.
        // MakeSnapshot does not set the object's GUID, so the name is what ties the two together.
        snapshot.nameHash = Crc(name);
        // Zero suits the volumes, since 0 dB is gain 1, but it is no usable pitch. The loop
        // therefore raises the odd indices to 1; with three groups those are 1, 3 and 5.
        snapshot.values.assign(parameters, 0.0f);
        for (size_t g = 0; g < parents.size(); ++g)
            snapshot.values[2 * g + 1] = 1.0f;
        constant->snapshots.push_back(snapshot);
        // The size is read before the push, so the first snapshot gets 0x200 and the second 0x201.
        // One GUID is added for each snapshot to keep both lists the same length.
        constant->snapshotGUIDs.push_back(GUID(0x200u + static_cast<uint32_t>(constant->snapshotGUIDs.size()), 0, 0, 1));
        constant->snapshotNameBuffer.insert(constant->snapshotNameBuffer.end(), name, name + std::strlen(name) + 1);
    }
    return constant;
}

// Adds an effect and its GUID together so that the two lists stay paired. Indices are stored
// unchecked, which lets the damage cases pass ones that lie outside. A send target is a position
// in effects, so the effect added first is 0.
void AddEffect(AudioMixerConstant& constant, int type, uint32_t group, uint32_t sendTarget = kAudioMixerNoIndex,
               uint32_t wetIndex = kAudioMixerNoIndex)
{
    EffectConstant effect;
    effect.type = type;
    effect.groupConstantIndex = group;
    effect.sendTargetEffectIndex = sendTarget;
    effect.wetMixLevelIndex = wetIndex;
    constant.effects.push_back(effect);
    constant.effectGUIDs.push_back(GUID(0x300u + static_cast<uint32_t>(constant.effects.size()), 0, 0, 0));
}

// Only the hash of the name is kept, at the same position as its parameter index. A lookup gives
// that position, not the parameter: "Duck" stands for parameter 4 and is found at 0.
void Expose(AudioMixerConstant& constant, const char* name, uint32_t parameter)
{
    constant.exposedParameterNames.push_back(Crc(name));
    constant.exposedParameterIndices.push_back(parameter);
}

// Gives each test an AudioManager of its own in the global slot and a sink that collects what the
// device plays. What Make returns belongs to the fixture and must not be destroyed by the test.
struct MixerFixture : ::testing::Test
{
    AudioManager* manager = nullptr;
    GameManager* previous = nullptr;
    // In order of creation and destroyed from the back. An object inserted at the front therefore
    // goes last, after the mixers and groups it may be routed into.
    std::vector<Object*> objects;
    std::vector<float> output; // the device's interleaved frames
    // Stays 0 until the sink is first called. LastBlockPeak then works with a block of 0 samples
    // and returns 0.
    int outputChannels = 0;

    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        // The device is shared by the whole process, so settings from an earlier test are cleared
        // before the sink goes in and before the manager starts its system.
        OutputDevice::Get().ResetToDefaults();
        // The sink captures this fixture and so has to be taken out again in TearDown. count is in
        // frames: 1,024 frames of two channels append 2,048 floats.
        OutputDevice::Get().sink = [this](const float* frames, uint32_t count, int channels, int) {
            outputChannels = channels;
            output.insert(output.end(), frames, frames + static_cast<size_t>(count) * static_cast<size_t>(channels));
        };
        previous = GetGameManager(kAudioManager);
        manager = static_cast<AudioManager*>(
            Object::Produce(TypeOf<AudioManager>(), TypeOf<AudioManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        // The slot is filled before AwakeAfterLoad, so code that asks for the manager while it
        // wakes finds this one.
        ASSERT_TRUE(SetGameManager(kAudioManager, manager));
        manager->AwakeAfterLoad(0);
        ASSERT_NE(manager->GetFMODSystem(), nullptr);
    }
    void TearDown() override
    {
        // Counting down with i-- > 0 visits size - 1 to 0 and ends at once for an empty list; a
        // test for i >= 0 would hold forever with size_t. The objects go before the manager
        // because their channel groups live in its system.
        for (size_t i = objects.size(); i-- > 0;)
            DestroyObjectHighLevel(objects[i], true);
        // The former manager is put back first, so the slot does not point at a destroyed object.
        SetGameManager(kAudioManager, previous);
        DestroyObjectHighLevel(manager, true);
        OutputDevice::Get().sink = nullptr;
    }
    // Neither Reset nor AwakeAfterLoad is called here. A test can thus set fields first and awake
    // the object afterwards, as the GUID test does; MakeMixer makes both calls itself.
    template<class T>
    T* Make(const char* name)
    {
        T* object = static_cast<T*>(Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        object->SetName(name);
        objects.push_back(object);
        return object;
    }
    // A mixer with constant (built by build over the mixer), awoken.
    AudioMixer* MakeMixer(const char* name, const std::function<AudioMixerConstant*(AudioMixer&)>& build, bool suspend = false)
    {
        AudioMixer* mixer = Make<AudioMixer>(name);
        // Reset brings in the defaults and has to come before the fields are set, or it could undo
        // them. AwakeAfterLoad comes last, when the flag and the constant are in place.
        mixer->Reset();
        mixer->m_EnableSuspend = suspend;
        // A damaged constant does not survive MakeMixer: GetConstant is null afterwards, though
        // the mixer itself is still returned.
        mixer->SetConstant(build(*mixer));
        mixer->AwakeAfterLoad(0);
        return mixer;
    }
    // Links snapshot and mixer in both directions. The first one made also becomes the start
    // snapshot; later ones find that reference set and leave it. The name should be one of those
    // given to MakeConstant.
    AudioMixerSnapshot* MakeSnapshot(AudioMixer* mixer, const char* name)
    {
        AudioMixerSnapshot* snapshot = Make<AudioMixerSnapshot>(name);
        snapshot->m_AudioMixer = mixer;
        mixer->m_Snapshots.push_back(snapshot);
        if (mixer->m_StartSnapshot.GetInstanceID() == kInstanceIDNone)
            mixer->m_StartSnapshot = snapshot;
        return snapshot;
    }
    System* system() const { return manager->GetFMODSystem(); }
    // A looping mono sound of constant level.
    Sound* MakeLevelSound(float level)
    {
        // 4,800 frames at 48 kHz last a tenth of a second, and the loop carries the sound on from
        // there. A level of 0.5 is 0.5 * 32767 = 16383.5, cut to 16383; a level above 1 would not
        // fit the type.
        std::vector<int16_t> pcm(4800, static_cast<int16_t>(level * 32767.0f));
        CreateSoundExInfo info;
        // Raw memory has no header, so length, channels, rate and format have to be given. The
        // length is in bytes: 4,800 samples of two bytes make 9,600.
        info.length = static_cast<unsigned int>(pcm.size() * sizeof(int16_t));
        info.numChannels = 1;
        info.defaultFrequency = 48000;
        info.format = 2;
        Sound* sound = nullptr;
        EXPECT_EQ(system()->createSound(reinterpret_cast<const char*>(pcm.data()), kModeOpenMemory | kModeOpenRaw | kModeCreateSample | kModeLoopNormal,
                                        &info, &sound),
                  kOk);
        return sound;
    }
    Channel* PlayInto(Sound* sound, ChannelGroup* group)
    {
        Channel* channel = nullptr;
        // The channel starts paused so that it is in its group before a sample is mixed. Otherwise
        // a first block could get past the group's effects and fader.
        EXPECT_EQ(system()->playSound(-1, sound, true, &channel), kOk);
        EXPECT_EQ(channel->setChannelGroup(group), kOk);
        EXPECT_EQ(channel->setPaused(false), kOk);
        return channel;
    }
    // The largest absolute sample of the last block the device received.
    float LastBlockPeak() const
    {
        const size_t block = static_cast<size_t>(kDefaultBufferLength) * static_cast<size_t>(outputChannels);
        float peak = 0.0f;
        // With less than one block collected the scan starts at 0 and takes what there is; the
        // unsigned subtraction would wrap around to a huge index.
        for (size_t i = output.size() >= block ? output.size() - block : 0; i < output.size(); ++i)
            peak = std::max(peak, std::fabs(output[i]));
        return peak;
    }
};

TEST(AudioMixerMath, DbToGainIsExactlyZeroAtMinus80AndCloseToThePowerAbove)
{
    // Exact equality matters: the power would give 10^(-80 / 20) = 0.0001 at -80 dB, which is
    // still a faint signal, while a gain of 0 is silence.
    EXPECT_EQ(AudioMixerDbToGain(-80.0f), 0.0f);
    EXPECT_EQ(AudioMixerDbToGain(-200.0f), 0.0f);
    EXPECT_EQ(AudioMixerDbToGain(0.0f), 1.0f);
    double worst = 0.0;
    // Runs from -79.99 dB to 20 dB in steps of 0.01. -80 itself is left out, because the cut to 0
    // there would make the relative error 1. worst keeps the largest deviation, which may reach
    // 0.7 percent.
    for (int step = -7999; step <= 2000; ++step)
    {
        const float dB = static_cast<float>(step) * 0.01f;
        const double exact = std::pow(10.0, static_cast<double>(dB) / 20.0);
        worst = std::max(worst, std::fabs(static_cast<double>(AudioMixerDbToGain(dB)) / exact - 1.0));
    }
    EXPECT_LT(worst, 0.007);
    // The power form for the suspend threshold: -20 dB is 0.01.
    EXPECT_NEAR(AudioMixerFastDbToGain(-20.0f, 0.1f), 0.01f, 0.01f * 0.007f);
    // Smoothing: half a step after one sample is 0.5; no samples is a jump.
    EXPECT_FLOAT_EQ(AudioMixerSmoothingCoefficient(0.5f, 1.0f), 0.5f);
    EXPECT_EQ(AudioMixerSmoothingCoefficient(0.99f, 0.0f), 1.0f);
}

TEST(AudioMixerMath, TransitionKindsFromZeroToTen)
{
    struct Case
    {
        int kind;
        // At u = 0.25 the cubic is 3 / 16 - 2 / 64 = 0.15625, so 1.5625 of 10; the square is
        // 0.0625 and the root 0.5. Kind 5 arrives only at the end, and kind 6 does not leave its
        // start at all.
        float atQuarter, atEnd;
    };
    // By hand with d = 10: t, 3u^2 - 2u^3, t^2, sqrt(t), a jump, a hold.
    const Case cases[] = {
        {0, 2.5f, 10.0f}, {1, 1.5625f, 10.0f}, {2, 0.625f, 10.0f}, {3, 5.0f, 10.0f}, {4, 10.0f, 10.0f}, {5, 0.0f, 10.0f}, {6, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_FLOAT_EQ(AudioMixerTransitionValue(c.kind, 0.0f, 10.0f, 0.25f), c.atQuarter);
        EXPECT_FLOAT_EQ(AudioMixerTransitionValue(c.kind, 0.0f, 10.0f, 1.0f), c.atEnd);
    }
    // At time 0 only the jump has left; a start equal to its target stays.
    EXPECT_EQ(AudioMixerTransitionValue(4, 0.0f, 10.0f, 0.0f), 0.0f);
    EXPECT_EQ(AudioMixerTransitionValue(9, 3.0f, 3.0f, 0.5f), 3.0f);
}

TEST_F(MixerFixture, SnapshotsTransitionByKindAndOverridesHoldUntilCleared)
{
    // Parameter 2 is free: kind 0 from the default; parameter 2 rides kind 5
    // when "Quiet" is the target.
    AudioMixer* mixer = MakeMixer("Music", [](AudioMixer& m) {
        // One group takes parameters 0 and 1, so the extra one is 2. "Loud" keeps the defaults,
        // and only "Quiet" changes values.
        AudioMixerConstant* c = MakeConstant(m, {-1}, {"Loud", "Quiet"}, 1);
        c->snapshots[1].values[0] = -20.0f;
        c->snapshots[1].values[2] = 8.0f;
        // The index and type lists are parallel: entry 0 of both says that parameter 2 uses kind
        // 5. Filling only one of them would count as damaged data.
        c->snapshots[1].transitionIndices.push_back(2);
        c->snapshots[1].transitionTypes.push_back(5);
        Expose(*c, "Level", 0);
        return c;
    });
    MakeSnapshot(mixer, "Loud");
    AudioMixerSnapshot* quiet = MakeSnapshot(mixer, "Quiet");
    ASSERT_TRUE(mixer->EnsureInitialized());
    AudioMixerMemory* memory = mixer->GetMemory();
    ASSERT_NE(memory, nullptr);

    mixer->TransitionToSnapshot(quiet, 2.0f);
    // 0.5 s of 2 s is progress 0.25, so the volume stands at 0.25 * -20 = -5 dB.
    mixer->Update(0.5f);
    EXPECT_FLOAT_EQ(memory->GetCurrentValue(0), -5.0f);
    EXPECT_EQ(memory->GetCurrentValue(2), 0.0f); // held until the end
    mixer->Update(2.0f);                         // capped at 1
    // 0.25 + 2.0 / 2.0 would be 1.25 and would carry the volume past its target to -25 dB.
    EXPECT_EQ(memory->GetProgress(), 1.0f);
    EXPECT_EQ(memory->GetCurrentValue(0), -20.0f);
    EXPECT_EQ(memory->GetCurrentValue(2), 8.0f);
    // Update also turns the new volume into the gain the fader heads for. Both sides come from the
    // same function, so they can be compared exactly.
    EXPECT_EQ(memory->GetVUFaderState(0).targetGain.load(), AudioMixerDbToGain(-20.0f));

    // An override wins through a transition back, until it is cleared.
    EXPECT_TRUE(mixer->SetFloat("Level", -80.0f));
    // Index 0 is "Loud", whose volume is 0 dB, and a time of 0 gets there at once. Without the
    // override the next check would read 0, not -80.
    mixer->TransitionToSnapshot(mixer->m_Snapshots[0].Get(), 0.0f);
    mixer->Update(0.0f);
    EXPECT_EQ(memory->GetCurrentValue(0), -80.0f);
    EXPECT_EQ(memory->GetVUFaderState(0).targetGain.load(), 0.0f);
    EXPECT_EQ(memory->GetCurrentValue(2), 0.0f); // time 0 jumps
    EXPECT_TRUE(mixer->ClearFloat("Level"));
    // The cleared value is seen after the next Update, for which a step of 0 s is enough. What
    // comes back is the volume of "Loud", the snapshot reached meanwhile.
    mixer->Update(0.0f);
    EXPECT_EQ(memory->GetCurrentValue(0), 0.0f);

    LogCapture log;
    EXPECT_FALSE(mixer->SetFloat("Nothing", 1.0f));
    EXPECT_TRUE(log.Contains(LogType_Warning, "Exposed name does not exist: Nothing"));
    AudioMixerSnapshot* stranger = Make<AudioMixerSnapshot>("Stranger");
    // An unknown name gives 0, which is also the index of the first snapshot. Only the logged
    // error tells the two apart.
    EXPECT_EQ(mixer->FindSnapshotIndex(stranger), 0);
    EXPECT_TRUE(log.Contains(LogType_Error, "Snapshot name does not exist: Stranger"));
}

TEST_F(MixerFixture, GroupGainReachesTheOutputAndMuteAndSoloFollowTheTree)
{
    // G0 over G1 over G2, and G0 over G3.
    AudioMixer* mixer = MakeMixer("Tree", [](AudioMixer& m) {
        AudioMixerConstant* c = MakeConstant(m, {-1, 0, 1, 0}, {"Only"});
        // Index 6 is the volume of G3 and 7 its pitch. The other three groups stay at 0 dB.
        c->snapshots[0].values[2 * 3] = -20.0f;
        return c;
    });
    MakeSnapshot(mixer, "Only");
    ASSERT_TRUE(mixer->EnsureInitialized());
    AudioMixerMemory* memory = mixer->GetMemory();

    // G3 at -20 dB against G2 at 0 dB: the ratio of their outputs is the
    // fader's gain once its first ramp is done.
    Sound* sound = MakeLevelSound(0.5f);
    Channel* plain = PlayInto(sound, mixer->GetGroupChannelGroup(GroupGUID(2)));
    system()->mixBlocks(3);
    const float full = LastBlockPeak();
    // Silence would make the ratio below a division by 0, so a real level is asserted first.
    ASSERT_GT(full, 0.1f);
    // The first tone has to end before the second is measured. Together they would add up to a
    // ratio near 1.1 instead of 0.1.
    plain->stop();
    PlayInto(sound, mixer->GetGroupChannelGroup(GroupGUID(3)));
    system()->mixBlocks(3);
    EXPECT_NEAR(LastBlockPeak() / full, AudioMixerDbToGain(-20.0f), 1e-4);
    EXPECT_NEAR(AudioMixerDbToGain(-20.0f), 0.1f, 0.1f * 0.007f);

    struct Case
    {
        const char* what;
        std::vector<bool> mute, solo;
        std::vector<bool> muted;
    };
    // Without a solo, a group is muted when it or an ancestor has the mute flag. Once a group is
    // soloed the mute flags no longer count, and a group stays open only if it or an ancestor is
    // soloed. In the last row only G2 is soloed, so even its parent G1 is muted.
    const Case cases[] = {
        {"nothing", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"mute G1 mutes G2 below", {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 1, 1, 0}},
        {"solo G1: the master and G3 have no soloed ancestor", {0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 1}},
        {"solo beats mute", {0, 1, 0, 1}, {0, 0, 1, 0}, {1, 1, 0, 1}},
    };
    AudioMixerConstant& constant = *mixer->GetConstant();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (size_t g = 0; g < 4; ++g)
        {
            // The flags are changed in the live constant and take effect with ApplyMuteSolo. Both
            // are written for each of the four groups, so no flag is left over from the row
            // before.
            constant.groups[g].mute = c.mute[g];
            constant.groups[g].solo = c.solo[g];
        }
        mixer->ApplyMuteSolo();
        for (size_t g = 0; g < 4; ++g)
        {
            EXPECT_EQ(memory->IsGroupMuted(g), c.muted[g]) << g;
            // A muted group hands out the mute group in place of its own, so whatever asks where
            // to play is sent there.
            EXPECT_EQ(mixer->GetGroupChannelGroup(GroupGUID(g)), c.muted[g] ? memory->GetMuteGroup() : memory->GetChannelGroup(g)) << g;
        }
    }
    // An unknown GUID gives null and not the mute group, so the caller can tell the two cases
    // apart.
    EXPECT_EQ(mixer->GetGroupChannelGroup(GUID(9, 9, 9, 9)), nullptr);
}

TEST_F(MixerFixture, SendsFeedTheirTargetsSideChainAndASendWithoutTargetIsLeftOut)
{
    // G1 sends into the receive on G2; a second send has no target, a third
    // names an effect without side chain.
    AudioMixer* mixer = MakeMixer("Sends", [](AudioMixer& m) {
        AudioMixerConstant* c = MakeConstant(m, {-1, 0, 0}, {"Only"}, 1);
        c->numSideChainBuffers = 1;
        // The order of the calls fixes the indices: the receive is 0 and the sends are 1 to 3.
        // Send 1 has its wet level in parameter 6; send 3 points at effect 2, which is itself a
        // send and owns no side chain.
        AddEffect(*c, kAudioMixerEffectReceive, 2);
        AddEffect(*c, kAudioMixerEffectSend, 1, 0, 6);
        AddEffect(*c, kAudioMixerEffectSend, 1);
        AddEffect(*c, kAudioMixerEffectSend, 1, 2);
        return c;
    });
    MakeSnapshot(mixer, "Only");
    LogCapture log;
    ASSERT_TRUE(mixer->EnsureInitialized());
    AudioMixerMemory* memory = mixer->GetMemory();
    EXPECT_NE(memory->GetEffect(0).sideChain, nullptr);
    EXPECT_NE(memory->GetEffect(1).dsp, nullptr);
    EXPECT_EQ(memory->GetEffect(2).dsp, nullptr);
    EXPECT_EQ(memory->GetEffect(3).dsp, nullptr);
    // Leaving out a send is no error: nothing is logged, and the mixer still initializes.
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(memory->GetEffect(1).wetGain.load(), 1.0f); // 0 dB

    // The G1 signal arrives twice: straight and through the receive on G2.
    Sound* sound = MakeLevelSound(0.25f);
    Channel* channel = PlayInto(sound, mixer->GetGroupChannelGroup(GroupGUID(1)));
    // Exactly one block, because at that point only the straight signal has arrived. The part that
    // goes through G2 is there in the later blocks and doubles the peak.
    system()->mixBlocks(1);
    const float alone = LastBlockPeak();
    system()->mixBlocks(3);
    EXPECT_NEAR(LastBlockPeak(), 2.0f * alone, 1e-4);
    channel->stop();
}

TEST_F(MixerFixture, ASendIntoADuckVolumeLowersTheDuckedGroup)
{
    // G1 carries the "Duck Volume"; G2, silent at -80 dB, sends into it (its
    // fader comes after the send, so the sting still reaches the side chain).
    AudioMixer* mixer = MakeMixer("Duck", [](AudioMixer& m) {
        AudioMixerConstant* c = MakeConstant(m, {-1, 0, 0}, {"Only"}, 1);
        c->numSideChainBuffers = 1;
        // Index 4 is the volume of G2. At -80 dB its gain is exactly 0, so the sting cannot raise
        // the measured peak, and a change in level has to come from G1.
        c->snapshots[0].values[2 * 2] = -80.0f;
        AddEffect(*c, kAudioMixerEffectDuckVolume, 1);
        AddEffect(*c, kAudioMixerEffectSend, 2, 0, 6);
        return c;
    });
    MakeSnapshot(mixer, "Only");
    ASSERT_TRUE(mixer->EnsureInitialized());
    ASSERT_NE(mixer->GetMemory()->GetEffect(0).dsp, nullptr);
    ASSERT_NE(mixer->GetMemory()->GetEffect(1).dsp, nullptr);
    Sound* rumble = MakeLevelSound(0.25f);
    Sound* sting = MakeLevelSound(0.9f);
    PlayInto(rumble, mixer->GetGroupChannelGroup(GroupGUID(1)));
    // Mixing one block and then updating keeps the manager in step with the sound. 20 blocks of
    // 1,024 frames are about 0.43 s, which lets the level settle before it is read.
    for (int block = 0; block < 20; ++block)
        system()->mixBlocks(1), manager->Update();
    const float open = LastBlockPeak();
    ASSERT_GT(open, 0.1f);
    Channel* loud = PlayInto(sting, mixer->GetGroupChannelGroup(GroupGUID(2)));
    for (int block = 0; block < 20; ++block)
        system()->mixBlocks(1), manager->Update();
    const float ducked = LastBlockPeak();
    // Asks only that the level clearly drops, by at least 30 percent. The exact gain is compared
    // in the test of the unit's formulas.
    EXPECT_LT(ducked, 0.7f * open);
    // Released again once the sting stops.
    loud->stop();
    // 60 blocks are 1.28 s, three times the wait above, as the gain has to come back to within 2
    // percent of the open level.
    for (int block = 0; block < 60; ++block)
        system()->mixBlocks(1), manager->Update();
    EXPECT_NEAR(LastBlockPeak(), open, 0.02f * open);
}

TEST_F(MixerFixture, AnIdleMixerSuspendsOneSecondAfterItLastPlayedAndWakesWhenRoutedInto)
{
    AudioMixer* mixer = MakeMixer("Idle", [](AudioMixer& m) { return MakeConstant(m, {-1, 0}, {"Only"}); }, true);
    MakeSnapshot(mixer, "Only");
    // -40 dB: the level of the stopped tone falls below it within half a
    // second, so the one-second count decides.
    mixer->m_SuspendThreshold = -40.0f;
    ASSERT_TRUE(mixer->EnsureInitialized());
    AudioMixerMemory* memory = mixer->GetMemory();
    // The active flag of the master group's head DSP tells whether the mixer is suspended.
    DSP* head = nullptr;
    ASSERT_EQ(memory->GetMasterChannelGroup()->getDSPHead(&head), kOk);
    auto active = [&] {
        bool value = false;
        head->getActive(&value);
        return value;
    };
    EXPECT_FALSE(active()); // nothing has played yet
    mixer->WakeOutputChain();
    EXPECT_TRUE(active());

    Sound* sound = MakeLevelSound(0.5f);
    Channel* channel = PlayInto(sound, mixer->GetGroupChannelGroup(GroupGUID(1)));
    // While a channel plays in the mixer, Update winds the countdown up to one second in frames,
    // 48,000 at this rate.
    mixer->Update(0.02f);
    EXPECT_EQ(memory->GetVUFaderState(0).suspendCountdown.load(), 48000);
    // No Update follows these two blocks before the loop, so they count as well: 2 + 44 = 46
    // blocks, or 47,104 frames, which leaves 896.
    system()->mixBlocks(2);
    channel->stop();
    system()->update();

    // 47 blocks of 1,024 frames make the first full second: after 46 the
    // mixer still runs.
    for (int block = 0; block < 44; ++block)
    {
        system()->mixBlocks(1);
        mixer->Update(0.02f);
    }
    EXPECT_TRUE(active());
    EXPECT_EQ(memory->GetVUFaderState(0).suspendCountdown.load(), 48000 - 46 * 1024);
    // As a mean square, -40 dB is 10^(-40 / 10) = 0.0001. The level is already below the
    // threshold, so it is the countdown alone that still keeps the mixer running.
    EXPECT_LT(memory->GetVUFaderState(0).meanSquareLevel.load(), 1e-4f);
    // The 47th block takes 1,024 frames from the 896 left. With the count used up, Update suspends
    // the mixer, and the countdown reads -1 from then on.
    system()->mixBlocks(1);
    mixer->Update(0.02f);
    EXPECT_FALSE(active());
    EXPECT_EQ(memory->GetVUFaderState(0).suspendCountdown.load(), -1);
    mixer->WakeOutputChain();
    EXPECT_TRUE(active());
}

// The compressor's formulas transcribed plainly into Python (in double), run
// on the same signal: a two-channel tone whose side chain starts a quarter
// of the way in, processed in blocks of 512 frames.
const char* const kDuckOracle = R"PY(
import math
rate, c, n = 48000, 2, 4096
p = [-20.0, 4.0, 0.01, 0.05, 3.0, 6.0, 0.9]
def coef(s):
    x = c * s * rate
    return 1.0 if x <= 0 else 1.0 - 0.00999999 ** (1.0 / x)
att, rel = coef(p[2]), coef(p[3])
mk = 10 ** (p[4] * 0.05)
thr = 10 ** (-p[0] / 10)
knee = p[5]
kl = 10 ** (-knee / 10)
pw = (1.0 / p[1] - 1.0) * 0.5
mix = p[6]
env = gain = step = 0.0
counter = 0
out = []
for f in range(n):
    ins = [0.5 * math.sin(2 * math.pi * 440 * f / rate + ch) for ch in range(c)]
    sc = [0.8 * math.sin(2 * math.pi * 110 * f / rate + ch) if f >= 1024 else 0.0 for ch in range(c)]
    det = 1e-11
    for ch in range(c):
        v = ins[ch] + (sc[ch] - ins[ch]) * mix
        det = max(det, v * v)
    env += (det - env) * (att if det > env else rel) + 1e-16
    if counter <= 0:
        x = env * thr
        if x < kl:
            t = mk
        elif x >= 1 / kl:
            t = mk * x ** pw
        else:
            d = 10 * math.log10(x) + knee
            t = mk * 10 ** (pw * 0.025 * d * d / (knee if knee > 0 else 1))
        step = (t - gain) * 0.125
        counter = 8
    counter -= 1
    gain += step
    out.extend(ins[ch] * gain for ch in range(c))
print("\n".join("%.9g" % v for v in out))
)PY";

// Lets the script print 4,096 * 2 samples, runs the unit over the same signal in eight blocks and
// compares sample by sample. It needs python3 on the path; without it the check of the exit status
// fails.
TEST(AudioMixerUnits, DuckVolumeMatchesAPlainTranscriptionOfItsFormulas)
{
    const std::string script = ::testing::TempDir() + "duck_oracle.py";
    {
        FILE* file = std::fopen(script.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(kDuckOracle, file);
        // Closed before the script is started, so that its whole text is written out by the time
        // Python opens it.
        std::fclose(file);
    }
    FILE* pipe = popen(("python3 " + script).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char chunk[4096];
    // The pipe is read to its end before pclose, since closing it early would cut the script off
    // while it prints. got gives the length because fread does not terminate chunk.
    for (size_t got; (got = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0;)
        text.append(chunk, got);
    ASSERT_EQ(pclose(pipe), 0);
    std::vector<double> expected;
    std::istringstream lines(text);
    for (double v; lines >> v;)
        expected.push_back(v);
    const int channels = 2;
    const unsigned int frames = 4096, block = 512;
    // 8,192 numbers are needed. A shorter list would be read past its end in the comparison below.
    ASSERT_EQ(expected.size(), static_cast<size_t>(frames) * channels);

    const AudioEffectDefinition& def = GetAudioMixerUnitDefinition("Duck Volume");
    ASSERT_EQ(std::string(def.name), "Duck Volume");
    // The parameters are set by position further down, so their number and the name at position 6
    // are pinned first.
    ASSERT_EQ(def.numParameters, 7u);
    EXPECT_EQ(std::string(def.parameterDefinitions[6].name), "Sidechain Mix");
    EXPECT_EQ(def.parameterDefinitions[6].displayScale, 100.0f);
    EXPECT_EQ(def.parameterDefinitions[2].displayExponent, 3.0f);
    AudioEffectState state;
    // Fields not set here start as 0 or null. The sample rate and the side chain are filled in
    // before create sees the state.
    std::memset(&state, 0, sizeof(state));
    state.sampleRate = 48000;
    std::vector<float> side(static_cast<size_t>(block) * channels);
    // The state keeps a bare pointer into side, so side must not be resized; the loop refills it
    // in place before each call of process.
    state.sideChainBuffer = side.data();
    state.sideChainCapacity = side.size();
    ASSERT_EQ(def.create(&state), 0);
    // The same seven numbers in the same order as p in the script. A change to one list needs the
    // same change in the other.
    const float parameters[] = {-20.0f, 4.0f, 0.01f, 0.05f, 3.0f, 6.0f, 0.9f};
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(def.setFloatParameter(&state, i, parameters[i]), 0);
    double worst = 0.0;
    // Envelope and gain carry over from block to block, so the blocks have to run in order on one
    // state. The script has no blocks at all, so a result that depended on their borders would
    // show up as a difference.
    for (unsigned int start = 0; start < frames; start += block)
    {
        std::vector<float> in(side.size()), out(side.size());
        for (unsigned int f = 0; f < block; ++f)
            for (int ch = 0; ch < channels; ++ch)
            {
                const double frame = static_cast<double>(start + f);
                // Each channel is shifted by ch radians, so the two differ and it matters that the
                // louder one drives the detector.
                in[f * channels + ch] = static_cast<float>(0.5 * std::sin(2 * M_PI * 440 * frame / 48000 + ch));
                // The side chain is silent for the first two blocks and then louder than the
                // input. With a mix of 0.9 the detector follows mainly this tone from frame 1,024
                // on.
                side[f * channels + ch] = start + f >= 1024 ? static_cast<float>(0.8 * std::sin(2 * M_PI * 110 * frame / 48000 + ch)) : 0.0f;
            }
        ASSERT_EQ(def.process(&state, in.data(), out.data(), block, channels, channels), 0);
        // start * channels is the block's place in the interleaved list: the second block begins
        // at 512 * 2 = 1,024.
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max(worst, std::fabs(static_cast<double>(out[i]) - expected[start * channels + i]));
    }
    def.release(&state);
    EXPECT_LT(worst, 1e-5);
}

TEST_F(MixerFixture, MixersWhoseOutputsLeadIntoEachOtherPlayToTheDevice)
{
    auto build = [](AudioMixer& m) { return MakeConstant(m, {-1, 0}, {"Only"}); };
    AudioMixer* a = MakeMixer("A", build);
    AudioMixer* b = MakeMixer("B", build);
    MakeSnapshot(a, "Only");
    MakeSnapshot(b, "Only");
    AudioMixerGroup* inA = Make<AudioMixerGroup>("G1");
    AudioMixerGroup* inB = Make<AudioMixerGroup>("G1");
    inA->m_AudioMixer = a;
    inB->m_AudioMixer = b;
    // Both objects stand for the G1 of their own mixer: the GUID is the same, and m_AudioMixer
    // tells them apart. A then leads into B's G1 and B into A's, which closes the ring.
    inA->m_GroupID = inB->m_GroupID = GroupGUID(1);
    a->m_OutputGroup = inB;
    b->m_OutputGroup = inA;
    LogCapture log;
    ASSERT_TRUE(a->EnsureInitialized());
    ASSERT_TRUE(b->EnsureInitialized());
    // Waking follows the outputs from mixer to mixer, so getting past this line also shows that
    // the walk ends in a ring.
    a->WakeOutputChain();
    EXPECT_TRUE(log.Contains(LogType_Error, "AudioMixer A: its output leads back into itself."));
    EXPECT_TRUE(log.Contains(LogType_Error, "Invalid AudioMixerGroup output for mixer: A, routing directly to device output."));
    ChannelGroup* parent = nullptr;
    ASSERT_EQ(a->GetRuntime()->GetMasterChannelGroup()->getParentGroup(&parent), kOk);
    // The link is dropped on both sides, not just for the mixer named in the error: both masters
    // end up below the same group of the manager.
    EXPECT_EQ(parent, manager->GetChannelGroup_FX_UseVolume());
    ASSERT_EQ(b->GetRuntime()->GetMasterChannelGroup()->getParentGroup(&parent), kOk);
    EXPECT_EQ(parent, manager->GetChannelGroup_FX_UseVolume());
}

TEST_F(MixerFixture, SourcesRouteByTheirFlagsOrIntoTheirMixerGroup)
{
    GameObject& object = CreateGameObject("Speaker", "Transform", "AudioSource", nullptr);
    objects.insert(objects.begin(), &object);
    AudioSource* source = object.QueryComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    source->CreateChannelGroups();
    ChannelGroup* dry = source->GetDryGroup();
    ChannelGroup* wet = source->GetWetGroup();
    ASSERT_NE(dry, nullptr);
    ASSERT_NE(wet, nullptr);
    auto parentOf = [](ChannelGroup* group) {
        ChannelGroup* parent = nullptr;
        group->getParentGroup(&parent);
        return parent;
    };
    struct Case
    {
        // The first two flags together pick one of the manager's four groups. bypassEffects has no
        // say in that choice; it decides whether the dry group runs through the wet one or goes
        // straight to the output.
        bool bypassListener, ignoreVolume, bypassEffects;
        ChannelGroup* output;
    };
    const Case cases[] = {
        {false, false, false, manager->GetChannelGroup_FX_UseVolume()},
        {false, true, false, manager->GetChannelGroup_FX_IgnoreVolume()},
        {true, false, false, manager->GetChannelGroup_NoFX_UseVolume()},
        {true, true, true, manager->GetChannelGroup_NoFX_IgnoreVolume()},
        {false, false, true, manager->GetChannelGroup_FX_UseVolume()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.bypassListener << c.ignoreVolume << c.bypassEffects);
        source->BypassListenerEffects = c.bypassListener;
        source->m_IgnoreListenerVolume = c.ignoreVolume;
        source->BypassEffects = c.bypassEffects;
        // Setting the fields alone moves nothing; the groups get their new parents in this call.
        source->ApplyOutputRouting();
        EXPECT_EQ(parentOf(wet), c.output);
        EXPECT_EQ(parentOf(dry), c.bypassEffects ? c.output : wet);
    }

    // Into a mixer's group: the mixer is built and woken on the way.
    AudioMixer* mixer = MakeMixer("Ambience", [](AudioMixer& m) { return MakeConstant(m, {-1, 0}, {"Only"}); }, true);
    MakeSnapshot(mixer, "Only");
    AudioMixerGroup* rumble = Make<AudioMixerGroup>("G1");
    rumble->m_AudioMixer = mixer;
    rumble->m_GroupID = GroupGUID(1);
    source->OutputAudioMixerGroup = rumble;
    source->BypassEffects = false;
    // EnsureInitialized has not been called for this mixer, so the memory found afterwards was
    // built while the source was routed.
    source->CreateChannelGroups();
    ASSERT_NE(mixer->GetMemory(), nullptr);
    EXPECT_EQ(parentOf(wet), mixer->GetMemory()->GetChannelGroup(1));
    DSP* head = nullptr;
    mixer->GetMemory()->GetMasterChannelGroup()->getDSPHead(&head);
    bool active = false;
    head->getActive(&active);
    EXPECT_TRUE(active);
}

TEST_F(MixerFixture, SourcePitchRefusesNonFiniteAndCompressedNegativeValues)
{
    GameObject& object = CreateGameObject("Speaker", "Transform", "AudioSource", nullptr);
    objects.insert(objects.begin(), &object);
    AudioSource* source = object.QueryComponent<AudioSource>();
    AudioClip* clip = Make<AudioClip>("Clip");
    source->m_audioClip = clip;
    struct Case
    {
        float pitch;
        int compression, loadType;
        const char* warning; // null: taken
    };
    // Pitch -1 is refused for compression 1 with load type 1 but taken with load type 0, so the
    // compression alone does not decide. Infinity and NaN are refused even for the uncompressed
    // settings.
    const Case cases[] = {
        {std::numeric_limits<float>::infinity(), 0, 0, "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0, "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"},
        {-1.0f, 1, 1, "Attempt to set pitch to a negative value in AudioSource::SetPitch ignored!"},
        {-1.0f, 1, 0, nullptr},
        {-0.5f, 0, 2, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pitch);
        // Written straight to the field, past SetPitch, before each row. A refused value is
        // recognized by the 2 still standing there.
        source->m_Pitch = 2.0f;
        clip->m_CompressionFormat = c.compression;
        clip->m_LoadType = c.loadType;
        LogCapture log;
        source->SetPitch(c.pitch);
        if (c.warning)
        {
            EXPECT_TRUE(log.Contains(LogType_Warning, c.warning));
            EXPECT_EQ(source->m_Pitch, 2.0f);
        }
        else
        {
            EXPECT_EQ(log.Count(), 0u);
            EXPECT_EQ(source->m_Pitch, c.pitch);
        }
    }
    // Extension properties: removing an extension's entries from the last
    // one down lets the last entry take each gap.
    source->AddExtensionProperty(1, 10, 0.1f);
    source->AddExtensionProperty(2, 20, 0.2f);
    source->AddExtensionProperty(1, 11, 0.3f);
    source->AddExtensionProperty(3, 30, 0.4f);
    // By property name the list is 10, 20, 11, 30. From the end, 11 goes first and 30 moves to
    // index 2; then 10 goes and 30, last again, moves to index 0. That leaves 30, 20: the order is
    // not kept.
    source->ClearExtensionProperties(1);
    ASSERT_EQ(source->GetNumExtensionProperties(), 2u);
    EXPECT_EQ(source->ReadExtensionPropertyName(0), 30);
    EXPECT_EQ(source->ReadExtensionPropertyName(1), 20);
    // Index 2 is just past the end and -1 lies before the start; both read as 0.
    EXPECT_EQ(source->ReadExtensionName(2), 0);
    EXPECT_EQ(source->ReadExtensionPropertyValue(-1), 0.0f);

    // Spatialize counts its changes, twice for two.
    const int before = source->GetSpatializeChangeCount();
    source->SetSpatialize(true);
    source->SetSpatialize(false);
    // The flag ends where it began, yet both switches count. A reader that compares counts notices
    // the change, where one that compares the flag would not.
    EXPECT_EQ(source->GetSpatializeChangeCount(), before + 2);

    // A disabled source warns; one without clip or filter plays silently.
    LogCapture log;
    source->SetEnabled(false);
    source->Play();
    EXPECT_TRUE(log.Contains(LogType_Warning, "Can not play a disabled audio source"));
    source->SetEnabled(true);
    source->m_audioClip = PPtr<AudioClip>();
    // Drops the warning of the disabled Play, without which the count of 0 below could not hold.
    log.Clear();
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(log.Count(), 0u);
}

// The oldest stored layout of a source: volumes and a rolloff factor.
struct OldSourceV1
{
    // The conversion test works with these numbers: rolloff is its k, and maxVolume is where the
    // curve is cut off.
    float volume = 1.0f, pitch = 1.0f, minVolume = 0.0f, maxVolume = 1.0f, rolloff = 0.5f;
    bool loop = true;
    // Passing as an AudioSource lets a tree written from this struct be read into a real source.
    const TypeRecord* GetType() const { return TypeOf<AudioSource>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        // The version tells the source's reader which layout it has before it and so which
        // conversion to run.
        transfer.SetVersion(1);
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(pitch, "m_Pitch");
        transfer.Transfer(minVolume, "m_MinVolume");
        transfer.Transfer(maxVolume, "m_MaxVolume");
        transfer.Transfer(rolloff, "m_RolloffFactor");
        transfer.Transfer(loop, "Loop");
    }
};

// The second layout: its distance curves over absolute distance.
struct OldSourceV2
{
    float maxDistance = 40.0f;
    AnimationCurve rolloff;
    const TypeRecord* GetType() const { return TypeOf<AudioSource>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(maxDistance, "MaxDistance");
        transfer.Transfer(rolloff, "rolloffCustomCurve");
    }
};

TEST_F(MixerFixture, OlderSourceLayoutsConvertTheirRolloff)
{
    GameObject& object = CreateGameObject("Speaker", "Transform", "AudioSource", nullptr);
    objects.insert(objects.begin(), &object);
    AudioSource* source = object.QueryComponent<AudioSource>();
    // The first layout stores no MaxDistance, so the 10 set here stays and becomes the distance
    // that the new key times are divided by.
    source->MaxDistance = 10.0f;
    OldSourceV1 v1;
    ReadTolerantlyFromOwnTree(v1, *source);
    EXPECT_TRUE(source->WasUpgraded());
    EXPECT_TRUE(source->Loop);
    EXPECT_EQ(source->rolloffMode, AudioSource::kRolloffCustom);
    // By hand with k 0.5, volume 1: v(0) = min(1, 1 / 0.5) = 1; v(d) =
    // min(1, 1 / ((d - 1) 0.5 + 1)) from 0.1, doubling below 10; the last
    // key at 10 is 1 / 5.5. Times over distance / 10, slopes times 10.
    const AnimationCurve& curve = source->rolloffCustomCurve;
    ASSERT_EQ(curve.GetKeyCount(), 1 + 7 + 1); // 0, 0.1 ... 6.4, 10
    EXPECT_EQ(curve.GetKey(0).value, 1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).time, 0.01f);
    // (0.4 - 1) * 0.5 + 1 = 0.7, and 1 / 0.7 is about 1.43, which is cut to 1.
    EXPECT_EQ(curve.GetKey(3).value, 1.0f);                      // d = 0.4: held at the maximum
    EXPECT_FLOAT_EQ(curve.GetKey(5).value, 1.0f / 1.3f);          // d = 1.6
    EXPECT_FLOAT_EQ(curve.GetKey(8).time, 1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(8).value, 1.0f / 5.5f);
    // The slope is taken backwards over a tenth of the distance, from 1.44 to 1.6. That is (0.7692
    // - 0.8197) / 0.16, about -0.315, and ten times that, about -3.15, once the times are
    // relative.
    const float d = 1.6f, v = 1.0f / 1.3f, before = 1.0f / ((0.9f * d - 1.0f) * 0.5f + 1.0f);
    EXPECT_NEAR(curve.GetKey(5).inSlope, (v - before) / (0.1f * d) * 10.0f, 1e-3);

    OldSourceV2 v2;
    Keyframe keys[] = {Keyframe(0.0f, 1.0f), Keyframe(20.0f, 0.5f), Keyframe(40.0f, 0.0f)};
    // Falling from 1 to 0 over 40 units is -0.025 a unit. Dividing the times by 40 puts this key
    // at 20 / 40 = 0.5 and multiplies its slope to -0.025 * 40 = -1.
    keys[1].inSlope = keys[1].outSlope = -0.025f;
    v2.rolloff.Assign(keys, keys + 3);
    ReadTolerantlyFromOwnTree(v2, *source);
    // Unlike the first layout this one carries the distance itself, so 40 replaces the 10 set
    // above.
    EXPECT_EQ(source->MaxDistance, 40.0f);
    ASSERT_EQ(source->rolloffCustomCurve.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(source->rolloffCustomCurve.GetKey(1).time, 0.5f);
    EXPECT_FLOAT_EQ(source->rolloffCustomCurve.GetKey(1).inSlope, -1.0f);
}

// The manager's "Rolloff Scale", set the way a stored setting is read.
struct RolloffScaleSetting
{
    float scale = 2.0f;
    const TypeRecord* GetType() const { return TypeOf<AudioManager>(); }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(scale, "Rolloff Scale");
    }
};

TEST_F(MixerFixture, SpatialParametersFollowDistanceMotionAndTheRolloffMode)
{
    GameObject& object = CreateGameObject("Speaker", "Transform", "AudioSource", nullptr);
    objects.insert(objects.begin(), &object);
    AudioSource* source = object.QueryComponent<AudioSource>();
    source->MinDistance = 1.0f;
    source->MaxDistance = 40.0f;

    // No listener: distance 0, attenuation 1 (0 with MinDistance 0), no
    // Doppler.
    source->UpdateCache();
    EXPECT_EQ(source->GetCache().distance, 0.0f);
    EXPECT_EQ(source->GetCache().attenuation, 1.0f);
    EXPECT_EQ(source->GetCache().dopplerPitch, 1.0f);

    struct RolloffCase
    {
        int mode;
        float minDistance, distance, expected;
    };
    // Logarithmic is 2 / 10 = 0.2, cut to 1 inside the minimum distance, and 0 when that distance
    // is 0. Linear is 1 - 10 / 40 = 0.75. The custom curve is read at 20 / 40 = 0.5.
    const RolloffCase rolloffs[] = {
        {AudioSource::kRolloffLogarithmic, 2.0f, 10.0f, 0.2f},
        {AudioSource::kRolloffLogarithmic, 0.0f, 10.0f, 0.0f},
        {AudioSource::kRolloffLogarithmic, 2.0f, 1.0f, 1.0f},
        {AudioSource::kRolloffLinear, 0.0f, 10.0f, 0.75f},
        {AudioSource::kRolloffCustom, 0.0f, 20.0f, 0.5f}, // (0, 1) to (1, 0) at 0.5
    };
    for (const RolloffCase& c : rolloffs)
    {
        SCOPED_TRACE(c.mode);
        source->rolloffMode = c.mode;
        source->MinDistance = c.minDistance;
        if (c.mode == AudioSource::kRolloffCustom)
        {
            // Slopes of -1 at both ends make the curve a straight line.
            Keyframe keys[] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
            keys[0].outSlope = keys[1].inSlope = -1.0f;
            source->rolloffCustomCurve.Assign(keys, keys + 2);
        }
        EXPECT_NEAR(source->GetRolloffAttenuation(c.distance), c.expected, 1e-6);
    }
    // "Rolloff Scale" 2: from MinDistance on, distances count twice.
    RolloffScaleSetting setting;
    ReadTolerantlyFromOwnTree(setting, *manager);
    ASSERT_EQ(manager->GetRolloffScale(), 2.0f);
    source->rolloffMode = AudioSource::kRolloffLogarithmic;
    source->MinDistance = 1.0f;
    // 1 / (1 + 2 * (5 - 1)) = 1 / 9. The scale stretches only the part beyond MinDistance; applied
    // to the whole distance it would give 1 / 10.
    EXPECT_NEAR(source->GetRolloffAttenuation(5.0f), 1.0f / 9.0f, 1e-6);

    // Reverb room levels by hand: 2000 log10(0.5) = -602.06; (1.1 - 1) 10^4.
    struct ReverbCase
    {
        float mix;
        int room;
    };
    for (const ReverbCase& c : {ReverbCase{0.5f, -602}, ReverbCase{1.1f, 1000}, ReverbCase{0.0f, -10000}})
    {
        // With a single key the curve has one value throughout, so the distance plays no part. Of
        // the three mixes, 0 has no logarithm and ends at -10,000.
        const Keyframe key(0.0f, c.mix);
        source->reverbZoneMixCustomCurve.Assign(&key, &key + 1);
        source->UpdateCache();
        EXPECT_EQ(source->GetCache().reverbRoomLevel, c.room) << c.mix;
    }

    // Moving away at 34 units a second with Doppler level, factor and blend
    // 1: (340 - 34) / 340 = 0.9. The frame's step is 0.02 s.
    GameManager* previousTime = GetGameManager(kTimeManager);
    TimeManager* time = static_cast<TimeManager*>(
        Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    time->Reset();
    ASSERT_TRUE(SetGameManager(kTimeManager, time));
    time->ResetTime();
    time->Update();
    time->Update();
    // 1 / 0.02 = 50. The speeds below rest on this step, so it is asserted before they are worked
    // out.
    ASSERT_FLOAT_EQ(time->GetInvDeltaTime(), 50.0f);
    GameObject& ear = CreateGameObject("Ear", "Transform", "AudioListener", nullptr);
    objects.insert(objects.begin(), &ear);
    ASSERT_NE(manager->GetActiveListener(), nullptr);
    const Keyframe full(0.0f, 1.0f);
    source->panLevelCustomCurve.Assign(&full, &full + 1);
    source->DopplerLevel = 1.0f;
    Transform* transform = object.QueryTransform();
    transform->SetLocalPositionNotify(Vector3f(0.0f, 0.0f, 10.0f));
    // This call only sets the starting distance of 10. The Doppler shift comes from the difference
    // to the next call: 0.68 units in 0.02 s are 34 a second.
    source->UpdateCache();
    transform->SetLocalPositionNotify(Vector3f(0.0f, 0.0f, 10.68f));
    source->UpdateCache();
    EXPECT_NEAR(source->GetCache().distance, 10.68f, 1e-5);
    EXPECT_NEAR(source->GetCache().dopplerPitch, 0.9f, 1e-5);
    // Coming closer at the same speed: 1.1.
    transform->SetLocalPositionNotify(Vector3f(0.0f, 0.0f, 10.0f));
    // Going back 0.68 in one step is -34 units a second, so the ratio becomes (340 + 34) / 340.
    source->UpdateCache();
    EXPECT_NEAR(source->GetCache().dopplerPitch, 1.1f, 1e-5);
    // This manager is not in objects, so the test has to restore the slot itself before destroying
    // it.
    SetGameManager(kTimeManager, previousTime);
    DestroyObjectHighLevel(time, true);
}

TEST_F(MixerFixture, DamagedConstantsAreRefusedNamingTheMixer)
{
    struct Case
    {
        const char* what;
        std::function<void(AudioMixerConstant&)> damage;
    };
    // The constant to be damaged is valid and has two groups, two snapshots of four values
    // (indices 0 to 3) and no effects. So 99, 40 and 12 lie beyond the values, and a send to
    // effect 5 finds only itself at 0. Where an index is the point, both parallel lists are
    // filled, so that the pairing check cannot refuse first.
    const Case cases[] = {
        {"a parent at or after its group (a cycle)", [](AudioMixerConstant& c) { c.groups[1].parentConstantIndex = 1; }},
        {"a parent below zero", [](AudioMixerConstant& c) { c.groups[1].parentConstantIndex = -3; }},
        {"a volume beyond the values", [](AudioMixerConstant& c) { c.groups[1].volumeIndex = 99; }},
        {"unpaired group GUIDs", [](AudioMixerConstant& c) { c.groupGUIDs.pop_back(); }},
        {"no snapshots", [](AudioMixerConstant& c) { c.snapshots.clear(), c.snapshotGUIDs.clear(); }},
        {"a short snapshot", [](AudioMixerConstant& c) { c.snapshots[1].values.pop_back(); }},
        {"unpaired transitions", [](AudioMixerConstant& c) { c.snapshots[0].transitionTypes.push_back(1); }},
        {"a transition beyond the values", [](AudioMixerConstant& c) { c.snapshots[0].transitionTypes.push_back(1), c.snapshots[0].transitionIndices.push_back(40); }},
        {"an unterminated name", [](AudioMixerConstant& c) { c.groupNameBuffer.back() = 'x'; }},
        {"too few group names", [](AudioMixerConstant& c) { c.groupNameBuffer.assign({'M', 0}); }},
        {"an effect of no group", [](AudioMixerConstant& c) { AddEffect(c, -1, 7); }},
        {"a send to no effect", [](AudioMixerConstant& c) { AddEffect(c, kAudioMixerEffectSend, 0, 5); }},
        {"an exposed parameter beyond the values", [](AudioMixerConstant& c) { Expose(c, "Far", 12); }},
        {"unpaired exposed names", [](AudioMixerConstant& c) { c.exposedParameterNames.push_back(1); }},
        {"more side chains than effects", [](AudioMixerConstant& c) { c.numSideChainBuffers = 1000000; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Opened before MakeMixer, because the refusal is logged while the mixer is being made.
        LogCapture log;
        AudioMixer* mixer = MakeMixer("Broken", [&](AudioMixer& m) {
            AudioMixerConstant* constant = MakeConstant(m, {-1, 0}, {"A", "B"});
            c.damage(*constant);
            return constant;
        });
        EXPECT_TRUE(log.Contains(LogType_Error, "AudioMixer Broken has damaged data"));
        EXPECT_EQ(mixer->GetConstant(), nullptr);
        // With the constant refused there is no memory to work on; Update logs an error and
        // returns.
        mixer->Update(0.1f);
        EXPECT_TRUE(log.Contains(LogType_Error, "Mixer is not initialized"));
    }
}

TEST_F(MixerFixture, TheConstantRoundTripsAndAWriteWithoutOneKeepsAnEmptyConstant)
{
    AudioMixer* source = MakeMixer("Source", [](AudioMixer& m) {
        AudioMixerConstant* c = MakeConstant(m, {-1, 0}, {"A", "B"}, 1);
        c->numSideChainBuffers = 1;
        // Two groups and one extra give indices 0 to 4. The extra one, 4, serves as wet level, as
        // effect parameter and behind the exposed name.
        AddEffect(*c, kAudioMixerEffectDuckVolume, 1, kAudioMixerNoIndex, 4);
        c->effects[0].parameterIndices = {4, 4, 4};
        c->effects[0].prevEffectIndex = 0;
        c->snapshots[1].transitionTypes.push_back(3);
        c->snapshots[1].transitionIndices.push_back(2);
        c->snapshots[1].values[4] = -6.5f;
        c->pluginEffectNameBuffer.assign({'F', 'x', 0});
        Expose(*c, "Duck", 4);
        return c;
    });
    source->m_SuspendThreshold = -60.0f;
    source->m_UpdateMode = 1;
    const std::vector<uint8_t> bytes = WriteObjectStreamed(*source);
    AudioMixer* copy = Make<AudioMixer>("Copy");
    ReadObjectStreamed(*copy, bytes);
    ASSERT_NE(copy->GetConstant(), nullptr);
    const AudioMixerConstant& a = *source->GetConstant();
    const AudioMixerConstant& b = *copy->GetConstant();
    EXPECT_EQ(copy->m_SuspendThreshold, -60.0f);
    EXPECT_EQ(copy->m_UpdateMode, 1);
    ASSERT_EQ(b.groups.size(), 2u);
    EXPECT_EQ(b.groups[1].parentConstantIndex, 0);
    EXPECT_EQ(b.groupGUIDs[1], a.groupGUIDs[1]);
    ASSERT_EQ(b.effects.size(), 1u);
    EXPECT_EQ(b.effects[0].type, kAudioMixerEffectDuckVolume);
    EXPECT_EQ(b.effects[0].wetMixLevelIndex, 4u);
    EXPECT_EQ(b.effects[0].sendTargetEffectIndex, kAudioMixerNoIndex);
    // The stored list uses another allocator type than a plain std::vector, so its numbers are
    // copied into one before they are compared.
    EXPECT_EQ(std::vector<uint32_t>(b.effects[0].parameterIndices.begin(), b.effects[0].parameterIndices.end()), (std::vector<uint32_t>{4, 4, 4}));
    EXPECT_EQ(b.numSideChainBuffers, 1u);
    ASSERT_EQ(b.snapshots.size(), 2u);
    EXPECT_EQ(b.snapshots[1].nameHash, Crc("B"));
    EXPECT_EQ(b.snapshots[1].values[4], -6.5f);
    EXPECT_EQ(b.snapshots[1].transitionTypes[0], 3u);
    EXPECT_EQ(b.snapshots[0].transitionTypes.size(), 0u);
    // The string is built up to the first zero byte, so this also relies on the terminator having
    // been stored.
    EXPECT_EQ(std::string(b.pluginEffectNameBuffer.data()), "Fx");
    EXPECT_EQ(b.FindExposedParameter("Duck"), 0);
    // The outer list and the one nested in an effect both have to use the copy's allocator; memory
    // tied to the source mixer could not outlive it.
    EXPECT_EQ(b.groups.get_allocator().GetAllocator(), &copy->GetAllocator());
    EXPECT_EQ(b.effects[0].parameterIndices.get_allocator().GetAllocator(), &copy->GetAllocator());

    // No constant: the error on each write, and an empty one kept.
    AudioMixer* bare = Make<AudioMixer>("Bare");
    LogCapture log;
    WriteObjectStreamed(*bare);
    WriteObjectStreamed(*bare);
    EXPECT_EQ(log.Count(LogType_Error, "Unable to generate valid runtime data for serialization of AudioMixer: Bare."), 1u);
    ASSERT_NE(bare->GetConstant(), nullptr);
    EXPECT_TRUE(bare->GetConstant()->groups.empty());
    AudioMixer* clone = Make<AudioMixer>("Clone");
    ReadObjectStreamed(*clone, WriteObjectStreamed(*bare));
    ASSERT_NE(clone->GetConstant(), nullptr);
    EXPECT_EQ(clone->GetConstant()->snapshots.size(), 0u);
    // The empty constant can be read back, but with no groups and no snapshots there is nothing to
    // run.
    EXPECT_FALSE(clone->EnsureInitialized());
}

TEST_F(MixerFixture, StartSnapshotFallsBackAndRunTimeObjectsGetFreshGUIDs)
{
    AudioMixer* mixer = Make<AudioMixer>("Plain");
    // With no snapshots there is nothing to fall back on, so the start snapshot stays null.
    mixer->CheckConsistency();
    EXPECT_EQ(mixer->m_StartSnapshot.Get(), nullptr);
    AudioMixerSnapshot* first = MakeSnapshot(mixer, "First");
    MakeSnapshot(mixer, "Second");
    mixer->m_StartSnapshot = PPtr<AudioMixerSnapshot>(123456789); // dangling
    // The reference is set, but no object has this ID. The first entry of m_Snapshots takes its
    // place, whatever was made after it.
    mixer->CheckConsistency();
    EXPECT_EQ(mixer->m_StartSnapshot.Get(), first);

    AudioMixerGroup* loaded = Make<AudioMixerGroup>("Loaded");
    loaded->m_GroupID = GUID(1, 2, 3, 4);
    loaded->AwakeAfterLoad(0);
    EXPECT_EQ(loaded->m_GroupID, GUID(1, 2, 3, 4));
    AudioMixerGroup* added = Make<AudioMixerGroup>("Added");
    added->m_GroupID = GUID(1, 2, 3, 4);
    // Group and GUID are set up as for "Loaded"; only the argument differs. With 0 the stored GUID
    // is kept, with 4 it is replaced by a new valid one, so that two objects do not share it.
    // Snapshots follow the same rule below.
    added->AwakeAfterLoad(4);
    EXPECT_NE(added->m_GroupID, GUID(1, 2, 3, 4));
    EXPECT_TRUE(added->m_GroupID.IsValid());
    first->m_SnapshotID = GUID(5, 6, 7, 8);
    first->AwakeAfterLoad(4);
    EXPECT_NE(first->m_SnapshotID, GUID(5, 6, 7, 8));
}
} // namespace
