// Sounds shared per resource and their channels over a running audio
// manager: sharing and per-play instances, the format retry, loading with
// buffered parameters, disposal with live channels, the callbacks' tags and
// the main-thread guard. Levels are checked on the mixed output by hand.
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundManager.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace
{
using namespace audiolowlevel;

// Builds a 16-bit mono PCM WAV in memory: a 44-byte header, then two bytes per value. 4096 values
// make 8192 data bytes, 8236 in all.
std::vector<uint8_t> SoundTestWav(const std::vector<float>& values, uint32_t rate = 48000)
{
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t value, int count) {
        // Lowest byte first, as RIFF requires: 48000 (0xBB80) in four bytes is 80 BB 00 00.
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    auto text = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(t[i]));
    };
    const uint32_t dataSize = static_cast<uint32_t>(values.size() * 2);
    text("RIFF");
    // The RIFF size leaves out its own eight bytes: 44 - 8 = 36, plus the data.
    put(36 + dataSize, 4);
    text("WAVE");
    text("fmt ");
    // The format chunk: 16 bytes long, type 1 (PCM), one channel, the rate, bytes per second,
    // bytes per frame and bits per sample. With two bytes per mono frame, the byte rate is twice
    // the sample rate.
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    text("data");
    put(dataSize, 4);
    // 0.5 gives 16383.5, which lround takes up to 16384. Values must lie within -1 to 1 to fit in
    // 16 bits; negative ones keep their two's complement bits through the casts.
    for (float v : values)
        put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))), 2);
    return bytes;
}

// Gives each test a freshly started audio manager, a resource file on disk and a record of the
// mixed output. The engine's own audio manager is set aside in previous and put back afterwards.
struct SoundManagerFixture : ::testing::Test
{
    AudioManager* manager = nullptr;
    GameManager* previous = nullptr;
    std::string path;
    StreamedResource resource;
    std::vector<float> output;

    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
    }
    void SetUp() override
    {
        // Tests leave switches such as stallNonBlockingOpens set on this shared device, so it is
        // reset before a new manager starts on it.
        OutputDevice::Get().ResetToDefaults();
        // Samples are appended interleaved, so output[0] is the first left sample and output[1]
        // the first right one.
        OutputDevice::Get().sink = [this](const float* frames, uint32_t count, int channels, int) {
            output.insert(output.end(), frames, frames + count * static_cast<uint32_t>(channels));
        };
        previous = GetGameManager(kAudioManager);
        manager = static_cast<AudioManager*>(
            Object::Produce(TypeOf<AudioManager>(), TypeOf<AudioManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        ASSERT_TRUE(SetGameManager(kAudioManager, manager));
        manager->AwakeAfterLoad(0);
        // The sound manager exists only after a successful audio start; without it every test
        // would dereference null.
        ASSERT_NE(GetSoundManager(), nullptr);

        // A resource file: 16 bytes of something else, then a WAV of 0.5.
        path = "/tmp/dorod-sound-test-" + std::to_string(getpid()) + ".resource";
        const std::vector<uint8_t> wav = SoundTestWav(std::vector<float>(4096, 0.5f));
        std::ofstream file(path, std::ios::binary);
        // The prefix puts the WAV at offset 16, so a test that opens it also proves the offset is
        // honoured. The whole file is 16 + 8236 = 8252 bytes.
        file.write("0123456789abcdef", 16);
        file.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        // Closed here so that the bytes are on disk before a test opens the file by path.
        file.close();
        resource.m_Source = path.c_str();
        resource.m_Offset = 16;
        resource.m_Size = wav.size();
    }
    void TearDown() override
    {
        // The previous manager is registered again before this one is destroyed, so the registry
        // never points at a dead object.
        SetGameManager(kAudioManager, previous);
        DestroyObjectHighLevel(manager, true);
        // The sink captures the fixture, so it must go before the fixture does, but only after the
        // manager that feeds it is destroyed.
        OutputDevice::Get().sink = nullptr;
        std::remove(path.c_str());
    }
};

TEST(SoundUserData, TagsAreTheCrc32OfTheTypeTexts)
{
    // zlib's crc32 of the two texts.
    EXPECT_EQ(SoundChannelUserDataTag(), 0xb063b0dau);
    EXPECT_EQ(SoundInstanceUserDataTag(), 0x56b3ecb8u);
}

TEST(SoundLoopPoints, Format7LoopsFromSample2112)
{
    unsigned int start = 0, end = 0;
    // 1.5 × 44100 = 66150 samples, and 2112 + 66150 = 68262.
    SoundFormat7LoopPoints(1.5f, 44100, start, end);
    EXPECT_EQ(start, 2112u);
    EXPECT_EQ(end, 68262u);
}

TEST_F(SoundManagerFixture, SameResourceSharesOneInstanceAndStreamsGetOnePerPlay)
{
    SoundManager& sounds = *GetSoundManager();
    LogCapture log;
    SoundHandle a = sounds.GetHandle(resource, -1, kModeCreateSample, 0, nullptr, false);
    ASSERT_TRUE(a.IsValid()); // the container suggestion failed, the retry opened the WAV
    EXPECT_EQ(a.GetLoadState(), SoundHandle::kLoadLoaded);
    SoundHandle b = sounds.GetHandle(resource, -1, kModeCreateSample, 0, nullptr, false);
    EXPECT_EQ(a.Get(), b.Get());
    // Only the loop flag differs, and that alone is enough for a separate instance.
    SoundHandle other = sounds.GetHandle(resource, -1, kModeCreateSample | kModeLoopNormal, 0, nullptr, false);
    EXPECT_NE(other.Get(), a.Get());
    // The silent first refusal of the container type must leave no message behind.
    EXPECT_EQ(log.Count(), 0u);

    SoundHandle stream = sounds.GetHandle(resource, -1, kModeCreateStream, kSoundUniquePerPlay, nullptr, false);
    SoundHandle::Instance* first = stream.Get();
    // The first channel keeps the original instance alive, so the raw pointer in first stays good
    // after the handle moves on.
    SoundChannel one = stream.CreateChannel(false);
    SoundChannel two = stream.CreateChannel(false);
    ASSERT_TRUE(one.IsValid());
    ASSERT_TRUE(two.IsValid());
    EXPECT_NE(stream.Get(), first); // the handle moved to the new instance
    // Two siblings form a ring, each being the other's next.
    EXPECT_EQ(first->GetNextSibling(), stream.Get());
    EXPECT_EQ(stream->GetNextSibling(), first);
}

TEST_F(SoundManagerFixture, BadResourceIsRefusedWithTheResourceNamed)
{
    LogCapture log;
    StreamedResource bad = resource;
    bad.m_Offset = 0; // the 16 stray bytes first: no format reads it
    SoundHandle handle = GetSoundManager()->GetHandle(bad, -1, kModeCreateSample, 0, nullptr, false);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_TRUE(log.Contains(LogType_Error, "Error: Cannot create FMOD::Sound instance for resource " + path));
    bad.m_Size = 1u << 30; // past the file's end
    EXPECT_FALSE(GetSoundManager()->GetHandle(bad, -1, kModeCreateSample, 0, nullptr, false).IsValid());
}

TEST_F(SoundManagerFixture, ChannelOfALoadingSoundStartsWithItsBufferedParameters)
{
    SoundManager& sounds = *GetSoundManager();
    // A non-blocking open stays in its opening state until the manager's Update polls it, which
    // gives the test time to set parameters on a channel that has no low-level counterpart yet.
    SoundHandle handle = sounds.GetHandle(resource, -1, kModeCreateSample | kModeNonBlocking, 0, nullptr, false);
    ASSERT_TRUE(handle.IsValid());
    EXPECT_EQ(handle.GetLoadState(), SoundHandle::kLoadOpeningContainer);
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    bool flag = false;
    // While it waits, a channel reports itself as virtual and not playing.
    channel->isVirtual(&flag);
    EXPECT_TRUE(flag);
    channel->isPlaying(&flag);
    EXPECT_FALSE(flag);
    channel->setPan(-1.0f);
    channel->setChannelGroup(manager->GetChannelGroup_FX_UseVolume());
    channel->SetVolume(0.5f);
    EXPECT_NE(channel->GetPendingBits() & SoundChannelInstance::kPendingAnything, 0u);

    // Mixing alone does not finish the load; only sounds.Update() below hands over the low-level
    // channel.
    manager->GetFMODSystem()->mixBlocks(1); // nothing plays yet
    EXPECT_EQ(output[0], 0.0f);
    sounds.Update();
    EXPECT_EQ(handle.GetLoadState(), SoundHandle::kLoadLoaded);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    EXPECT_EQ(channel->GetPendingBits(), 0u);
    manager->SetVolume(0.5f);
    // Drops the silent block, so index 0 is the first sample of the started sound.
    output.clear();
    manager->GetFMODSystem()->mixBlocks(1);
    // 0.5 × channel 0.5 × "FX_UseVol" 0.5, all to the left.
    EXPECT_NEAR(output[0], 0.125f, 1e-4);
    EXPECT_NEAR(output[1], 0.0f, 1e-6);
}

TEST_F(SoundManagerFixture, RefusedPositionIsRetriedByEachUpdate)
{
    SoundHandle handle = GetSoundManager()->GetHandle(resource, -1, kModeCreateSample, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    // Two refusals are armed: the direct call uses one and the first Update the other, so the
    // second Update succeeds.
    OutputDevice::Get().notReadyPositions = 2;
    EXPECT_EQ(channel->SetPositionPCM(100), kErrNotReady);
    EXPECT_NE(channel->GetPendingBits() & SoundChannelInstance::kPendingPositionPCM, 0u);
    // Starts at 1 so that reading 0 proves the call wrote the value.
    unsigned int position = 1;
    GetSoundManager()->Update(); // refused once more
    channel->GetFMODChannel()->getPosition(&position, kTimeUnitPcm);
    EXPECT_EQ(position, 0u);
    GetSoundManager()->Update();
    channel->GetFMODChannel()->getPosition(&position, kTimeUnitPcm);
    EXPECT_EQ(position, 100u);
    EXPECT_EQ(channel->GetPendingBits() & SoundChannelInstance::kPendingPositionPCM, 0u);
}

TEST_F(SoundManagerFixture, FlushingALoadThatNeverEndsGivesUpAfterFiveSeconds)
{
    SoundManager& sounds = *GetSoundManager();
    // With opens stalled, the load can never complete, so the flush has to leave through its time
    // limit. This test really takes about five seconds.
    OutputDevice::Get().stallNonBlockingOpens = true;
    SoundHandle handle = sounds.GetHandle(resource, -1, kModeCreateSample | kModeNonBlocking, 0, nullptr, false);
    ASSERT_TRUE(handle.IsValid());
    sounds.Update();
    EXPECT_EQ(handle.GetLoadState(), SoundHandle::kLoadOpeningContainer);
    LogCapture log;
    handle->Dispose();
    sounds.FlushDisposedSounds(); // returns, after five seconds
    // Both counts are checked: disposing took the instance off the loading list, and giving up
    // took it off the disposal list.
    EXPECT_EQ(sounds.GetDisposalCount(), 0u);
    EXPECT_EQ(sounds.GetLoadingCount(), 0u);
    EXPECT_TRUE(log.Contains(LogType_Warning, "A sound still loading after 5 seconds was released"));
}

TEST_F(SoundManagerFixture, StoppingBeforeAnyChannelEndsItAtOnce)
{
    SoundHandle handle = GetSoundManager()->GetHandle(resource, -1, kModeCreateSample | kModeNonBlocking, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(true);
    // Both handles refer to the same channel, so ending it through one must empty the other too.
    SoundChannel copy = channel;
    ASSERT_TRUE(copy.IsValid());
    channel->Stop();
    EXPECT_FALSE(channel.IsValid());
    EXPECT_FALSE(copy.IsValid());
    // The sound itself survives; only its waiting channel is gone.
    EXPECT_EQ(handle->GetPendingChannelCount(), 0u);
}

TEST_F(SoundManagerFixture, AChannelAskedForWhileItsSoundLoadsWaitsToStartUntilTheLoadEnds)
{
    SoundManager& sounds = *GetSoundManager();
    OutputDevice::Get().stallNonBlockingOpens = true;
    SoundHandle handle = sounds.GetHandle(resource, -1, kModeCreateSample | kModeNonBlocking, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    sounds.Update();
    // Not paused, yet still waiting: the state comes from the unfinished load, not from a pause.
    EXPECT_TRUE(channel->IsWaitingToStart());
    OutputDevice::Get().stallNonBlockingOpens = false;
    // Bounded to four updates, so a load that does not finish fails the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 4 && channel->GetFMODChannel() == nullptr; ++i)
        sounds.Update();
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    EXPECT_FALSE(channel->IsWaitingToStart());
}

TEST_F(SoundManagerFixture, ChannelEndsThroughItsCallbackAndTheLastHandleDisposesTheSound)
{
    SoundManager& sounds = *GetSoundManager();
    SoundChannel channel;
    {
        // The handle lives only in this block, which leaves the channel as the sole holder of the
        // sound.
        SoundHandle handle = sounds.GetHandle(resource, -1, kModeCreateSample, 0, nullptr, false);
        channel = handle.CreateChannel(false);
        ASSERT_TRUE(channel.IsValid());
    }
    EXPECT_EQ(sounds.GetDisposalCount(), 0u); // the channel still holds the sound
    manager->GetFMODSystem()->mixBlocks(5); // 4096 frames: the sound ends
    // The end is reported by the low-level update, not by the mixing. It ends the channel, which
    // drops the last reference and queues the sound.
    manager->GetFMODSystem()->update();
    EXPECT_FALSE(channel.IsValid());
    EXPECT_EQ(sounds.GetDisposalCount(), 1u);
    // Being disposed is not being destroyed: the instance goes only with the manager's next
    // Update.
    sounds.Update();
    EXPECT_EQ(sounds.GetDisposalCount(), 0u);
    EXPECT_EQ(sounds.GetLoadedCount(), 0u);
}

// Covers both kinds of channel at once: one already playing, whose end is reported later, and one
// still waiting on a load, which ends with its sound.
TEST_F(SoundManagerFixture, DisposingASoundWithPlayingChannelsLeavesNoDanglingLinks)
{
    SoundManager& sounds = *GetSoundManager();
    SoundHandle handle = sounds.GetHandle(resource, -1, kModeCreateSample, 0, nullptr, false);
    SoundChannel playing = handle.CreateChannel(false);
    SoundHandle waitingHandle = sounds.GetHandle(resource, -1, kModeCreateSample | kModeNonBlocking, 0, nullptr, false);
    SoundChannel waiting = waitingHandle.CreateChannel(false);
    handle->Dispose();
    waitingHandle->Dispose();
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(waiting.IsValid()); // never had a channel: gone at once
    sounds.Update();                  // the instances are destroyed first
    manager->GetFMODSystem()->update(); // then the stopped channel's end arrives
    // The end callback ran after the sound instance was deleted, so the channel must have let go
    // of it by then.
    EXPECT_FALSE(playing.IsValid());
    EXPECT_EQ(sounds.GetChannelCount(), 0u);
}

TEST_F(SoundManagerFixture, CallbacksIgnoreForeignUserData)
{
    SoundHandle handle = GetSoundManager()->GetHandle(resource, -1, kModeCreateSample, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(false);
    Channel* fmod = channel->GetFMODChannel();
    channel->SetRolloffAttenuation(0.25f);
    // The callback returns the attenuation set on the channel, whatever the distance of 3.0; with
    // no channel to ask, it falls back to 1.0.
    EXPECT_FLOAT_EQ(FMODRolloffCallback(fmod, 3.0f), 0.25f);
    fmod->setUserData(handle->GetUserData()); // a sound's tag
    EXPECT_FLOAT_EQ(FMODRolloffCallback(fmod, 3.0f), 1.0f);
    // An end reported under a sound's tag is accepted but ends nothing, so the channel stays
    // valid.
    EXPECT_EQ(SoundChannelInstance::FMODChannelCallback(fmod, kChannelCallbackEnd, nullptr, nullptr), kOk);
    EXPECT_TRUE(channel.IsValid());
    fmod->setUserData(nullptr);
    EXPECT_FLOAT_EQ(FMODRolloffCallback(fmod, 3.0f), 1.0f);
    channel->Stop();
    manager->GetFMODSystem()->update(); // its end finds no owner
    EXPECT_TRUE(channel.IsValid());
    // With the user data cleared, the end could not reach the instance, so the test deletes it by
    // hand.
    delete channel.Get();
}

TEST_F(SoundManagerFixture, ChannelCallsOffTheMainThreadAreRefused)
{
    SoundHandle handle = GetSoundManager()->GetHandle(resource, -1, kModeCreateSample, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(true);
    // The raw pointer is taken on the main thread, so the other thread touches no handle and no
    // reference count.
    SoundChannelInstance* instance = channel.Get();
    LogCapture log;
    Result result = kOk;
    std::thread other([&] { result = instance->setPan(0.5f); });
    // Joined before result is read, which keeps the two threads from racing on it.
    other.join();
    EXPECT_EQ(result, kErrInvalidHandle);
    EXPECT_TRUE(log.Contains(LogType_Error, "Function FMOD_RESULT SoundChannelInstance::setPan(float) may only be called from main thread!"));
    // Starts at 1, so the 0 read back shows that the refused 0.5 never reached the low-level
    // channel.
    float pan = 1.0f;
    instance->GetFMODChannel()->getPan(&pan);
    EXPECT_EQ(pan, 0.0f);
}
} // namespace
