// Audio clips over a running audio manager: the load-type rule, clips
// sharing a resource, loading and unloading, and the mixed level of a clip
// against sox's RMS; an Ogg clip against oggdec's samples; clips made from
// downloads that arrive in pieces.
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/Audio/Public/IWWWStream.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Testing/SerializedFileWriter.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace
{
using namespace audiolowlevel;

// Returns the whole file as bytes. A file that cannot be opened gives an empty vector rather than
// an error, so a caller that indexes into the result has to check its size first.
std::vector<uint8_t> ClipTestRead(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Collects what the command writes to its standard output; a tool that reports on standard error
// needs "2>&1" in the command. Lines longer than the buffer arrive in several reads and are joined
// again by the append. If the pipe cannot be opened the result is empty.
std::string ClipTestRun(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (fgets(buffer, sizeof(buffer), pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// Gives each test an audio manager of its own, registered in place of the one found at the start,
// and collects everything the output device is handed. Tests drive the mixer by hand with
// mixBlocks, so the number of samples in output follows from the blocks a test asked for.
struct AudioClipFixture : ::testing::Test
{
    AudioManager* manager = nullptr;
    GameManager* previous = nullptr;
    std::vector<float> output;
    // Destroyed in TearDown. MakeClip adds its clips here; a clip that comes from AudioModule has
    // to be added by the test, and a clip the test destroys itself must stay out, or it would be
    // destroyed twice.
    std::vector<AudioClip*> clips;
    std::string folder;

    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
    }
    void SetUp() override
    {
        OutputDevice::Get().ResetToDefaults();
        // Samples arrive interleaved, so a block adds count times channels floats: 1,024 stereo
        // frames add 2,048. The lambda holds the fixture's this pointer and must be taken out of
        // the device before the fixture goes.
        OutputDevice::Get().sink = [this](const float* frames, uint32_t count, int channels, int) {
            output.insert(output.end(), frames, frames + count * static_cast<uint32_t>(channels));
        };
        // Read before SetGameManager replaces it, so that TearDown can put the same manager back.
        previous = GetGameManager(kAudioManager);
        manager = static_cast<AudioManager*>(
            Object::Produce(TypeOf<AudioManager>(), TypeOf<AudioManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        ASSERT_TRUE(SetGameManager(kAudioManager, manager));
        manager->AwakeAfterLoad(0);
        // The process ID keeps test processes running at the same time out of each other's files.
        // Tests within one process use the same name in turn, each starting with an empty folder
        // because TearDown removes it.
        folder = "/tmp/dorod-clip-test-" + std::to_string(getpid());
        std::system(("mkdir -p " + folder).c_str());
    }
    void TearDown() override
    {
        // The clips go first, while the manager they made their sounds with is still registered.
        // The previous manager is then put back before this one is destroyed, so the registry does
        // not point at a dead object. The sink is cleared after that, since destroying the manager
        // may still reach the device.
        for (AudioClip* clip : clips)
            DestroyObjectHighLevel(clip, true);
        SetGameManager(kAudioManager, previous);
        DestroyObjectHighLevel(manager, true);
        OutputDevice::Get().sink = nullptr;
        std::system(("rm -rf " + folder).c_str());
    }
    // The clip has only the header's defaults (decompress on load, preloading on) and no sound.
    // Nothing is opened until a test sets the header and then calls AwakeAfterLoad, LoadAudioData
    // or CreateChannel.
    AudioClip* MakeClip()
    {
        AudioClip* clip = static_cast<AudioClip*>(
            Object::Produce(TypeOf<AudioClip>(), TypeOf<AudioClip>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        clips.push_back(clip);
        return clip;
    }
    // A resource file with 8 bytes ahead of a container of the given file.
    StreamedResource MakeResource(const std::string& soundPath, uint32_t codec, uint32_t channels, uint32_t rate)
    {
        SampleBankEntry entry;
        entry.codec = codec;
        entry.channels = channels;
        entry.rate = rate;
        const std::vector<uint8_t> bank = WriteSampleBankContainer({entry}, {ClipTestRead(soundPath)});
        // The name is fixed, so a second call in one test truncates and rewrites the file that
        // earlier clips already point at. That works only while both calls are given the same
        // sound, as in the restart test.
        const std::string path = folder + "/sharedassets0.resource";
        std::ofstream file(path, std::ios::binary);
        // The length is passed explicitly because the text contains NUL bytes: five letters and
        // three NULs make the 8. With the container starting at a non-zero offset, a reader that
        // ignored m_Offset would fail these tests.
        file.write("DOROD\0\0\0", 8);
        file.write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
        StreamedResource resource;
        resource.m_Source = path.c_str();
        resource.m_Offset = 8;
        // Counts the container alone, without the 8 bytes ahead of it. The file stream is flushed
        // and closed when the function returns, so the data is complete before a caller can open
        // the resource.
        resource.m_Size = bank.size();
        return resource;
    }
};

// Sets only header fields and asks for the mode, with no resource and no sound opened, so the rule
// is tested apart from loading.
TEST_F(AudioClipFixture, LoadTypeRuleWithItsExceptions)
{
    struct ModeCase
    {
        const char* what;
        int channels, loadType;
        float length;
        int compression;
        bool tracker, background;
        // create must equal the mode's creation bits exactly, while extra names one further flag
        // that must be among the rest.
        uint32_t create, extra;
    };
    // The first two rows differ only in length: at 0.3 seconds a streaming clip becomes a
    // compressed sample, at 0.6 it stays a stream. The next two differ only in compression: six
    // channels marked as compressed in memory turn into a stream, except with format 0. The last
    // row asks for background loading on a tracker clip and gets a blocking load, with an error in
    // the log.
    const ModeCase cases[] = {
        {"short mono stream", 1, 2, 0.3f, 1, false, false, kModeCreateCompressedSample, kModeSoftware},
        {"long mono stream", 1, 2, 0.6f, 1, false, false, kModeCreateStream, kModeSoftware},
        {"six channels compressed", 6, 1, 5.0f, 1, false, false, kModeCreateStream, kModeSoftware},
        {"six channels PCM", 6, 1, 5.0f, 0, false, false, kModeCreateCompressedSample, kModeSoftware},
        {"decompressed, hardware format", 2, 0, 1.0f, 4, false, false, kModeCreateSample, kModeHardware},
        {"background", 2, 0, 1.0f, 1, false, true, kModeCreateSample, kModeNonBlocking},
        {"tracker in background", 2, 0, 1.0f, 1, true, true, kModeCreateSample, kModeAccurateTime},
    };
    for (const ModeCase& c : cases)
    {
        AudioClip* clip = MakeClip();
        clip->m_Channels = c.channels;
        clip->m_LoadType = c.loadType;
        clip->m_Length = c.length;
        clip->m_CompressionFormat = c.compression;
        clip->m_IsTrackerFormat = c.tracker;
        clip->m_LoadInBackground = c.background;
        // Made anew for each row, so the error check below sees only the messages of this row's
        // call.
        LogCapture log;
        const uint32_t mode = clip->CalculateFMODMode();
        // Keeps just the three creation flags; without the mask the 3D, loop and hardware or
        // software bits would make the equality fail.
        const uint32_t creation = mode & (kModeCreateSample | kModeCreateCompressedSample | kModeCreateStream);
        EXPECT_EQ(creation, c.create) << c.what;
        EXPECT_NE(mode & c.extra, 0u) << c.what;
        EXPECT_NE(mode & kMode3D, 0u) << c.what;
        EXPECT_NE(mode & kModeLoopNormal, 0u) << c.what;
        EXPECT_EQ(log.Contains(LogType_Error, "At present background loading of tracked music files is not supported"), c.tracker) << c.what;
        if (c.tracker)
        {
            EXPECT_EQ(mode & kModeNonBlocking, 0u) << c.what;
        }
        // A stream has one read position, so two plays cannot share it: the flag has to be set for
        // the rows that end up as streams and clear for the others, whatever load type the header
        // asked for.
        EXPECT_EQ(clip->GetUniqueFlags() != 0, creation == kModeCreateStream) << c.what;
    }
}

// Two clips with equal resources get the same sound instance, so unloading through one of them
// also takes the sound from the other. Code holding a clip's sound must therefore expect it to
// become invalid without a call on that clip.
TEST_F(AudioClipFixture, ClipsOfOneResourceShareASoundAndUnloadTogether)
{
    const std::string wav = folder + "/tone.wav";
    ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 " + wav + " synth 0.2 sine 440 2>/dev/null").c_str()), 0);
    const StreamedResource resource = MakeResource(wav, kSoundTypeWav, 1, 48000);
    AudioClip* a = MakeClip();
    AudioClip* b = MakeClip();
    for (AudioClip* clip : {a, b})
    {
        clip->m_Channels = 1;
        clip->m_Frequency = 48000;
        clip->m_Length = 0.2f;
        clip->m_Resource = resource;
        clip->AwakeAfterLoad(0);
    }
    ASSERT_EQ(a->GetLoadState(), SoundHandle::kLoadLoaded);
    // Compares the instance pointers: equal contents in two separate sounds would not pass.
    EXPECT_EQ(a->GetSound().Get(), b->GetSound().Get());
    EXPECT_TRUE(a->ReadyToPlay());

    LogCapture log;
    EXPECT_TRUE(a->UnloadAudioData());
    EXPECT_EQ(a->GetLoadState(), SoundHandle::kLoadNothing);
    EXPECT_FALSE(b->GetSound().IsValid()); // the clip's instances went
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(b->CreateChannel(false).IsValid()); // loads again on demand
}

TEST_F(AudioClipFixture, AStreamedClipOpensAFreshStreamAfterItsChannelEnds)
{
    const std::string wav = folder + "/tone.wav";
    ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 " + wav + " synth 0.05 sine 440 2>/dev/null").c_str()), 0);
    AudioClip* clip = MakeClip();
    clip->m_Channels = 1;
    clip->m_Frequency = 48000;
    // Deliberately longer than the 0.05 seconds in the file. With the true length the load-type
    // rule would choose a compressed sample, and the end of a stream would not be tested at all.
    clip->m_Length = 1.0f; // long enough to stay a stream
    clip->m_LoadType = AudioClip::kStreaming;
    clip->m_Resource = MakeResource(wav, kSoundTypeWav, 1, 48000);
    SoundChannel channel = clip->CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    // Without this the stream would start over at its end and the channel would stay valid through
    // the blocks mixed below.
    channel->SetLoop(false); // clips open looping; their player says otherwise
    ASSERT_NE(clip->GetSound().Get(), nullptr);
    // Four blocks of 1,024 frames are 4,096, more than the 0.05 * 48,000 = 2,400 in the file, so
    // the end falls inside this call. The update after it comes before the checks that the channel
    // and the clip's handle are gone.
    manager->GetFMODSystem()->mixBlocks(4); // 2,400 frames: the stream ends
    manager->GetFMODSystem()->update();
    EXPECT_FALSE(channel.IsValid());
    EXPECT_FALSE(clip->GetSound().IsValid()); // the clip let go of the stream
    // The clip has let go of its handle by now; the loaded count is read only after the sound
    // manager has had its own update.
    GetSoundManager()->Update();
    EXPECT_EQ(GetSoundManager()->GetLoadedCount(), 0u);
    EXPECT_TRUE(clip->CreateChannel(false).IsValid());
}

// Checks the whole gain path with real numbers: a tone of known RMS goes through a channel volume
// of 0.5 and a manager volume of 0.5, so a quarter of its level has to come out. A gain applied
// twice or left out would miss by far more than the tolerance.
TEST_F(AudioClipFixture, MixedLevelIsSoxRmsTimesBothVolumes)
{
    const std::string wav = folder + "/tone.wav";
    ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 " + wav + " synth 1 sine 440 gain -3 2>/dev/null").c_str()), 0);
    // sox prints its statistics on standard error, hence the redirection into the pipe.
    const std::string stat = ClipTestRun("sox " + wav + " -n stat 2>&1");
    // The five spaces are sox's own column padding and have to match exactly. The number after the
    // label is read with atof, which skips the blanks in front of it.
    const size_t at = stat.find("RMS     amplitude:");
    ASSERT_NE(at, std::string::npos) << stat;
    const double soxRms = std::atof(stat.c_str() + at + std::strlen("RMS     amplitude:"));

    AudioClip* clip = MakeClip();
    clip->m_Channels = 1;
    clip->m_Frequency = 48000;
    clip->m_Length = 1.0f;
    clip->m_Resource = MakeResource(wav, kSoundTypeWav, 1, 48000);
    manager->SetVolume(0.5f); // "FX_UseVol"
    // Created paused so that the group and both volumes are in place before the first frame is
    // mixed; a block at another level would shift the measured RMS.
    SoundChannel channel = clip->CreateChannel(true);
    ASSERT_TRUE(channel.IsValid());
    channel->setChannelGroup(manager->GetChannelGroup_FX_UseVolume());
    channel->SetVolume(0.5f);
    channel->UpdateVolume();
    channel->SetPaused(false);
    channel->UpdatePauseState();
    // Staying below the clip's 48,000 frames keeps the end of the tone, and the loop back to its
    // start, out of the measurement.
    manager->GetFMODSystem()->mixBlocks(40); // 40,960 of the 48,000 frames
    double power = 0.0;
    for (float value : output)
        power += static_cast<double>(value) * value; // both sides: constant power
    // Divides by frames, not by samples. Constant-power panning gives each side v / sqrt(2) of a
    // mono value v, and the two squares add up to v * v again, so the sum over both sides per
    // frame is the mono power. Here output.size() / 2 is 40,960.
    const double rms = std::sqrt(power / static_cast<double>(output.size() / 2));
    // At -3 dB the sine peaks near 0.71 and has an RMS near 0.50, which puts the expected level
    // near 0.125. The part of a cycle left over at the end of 40,960 frames moves the result by
    // less than the tolerance.
    EXPECT_NEAR(rms, soxRms * 0.25, 1e-3);
}

// Uses oggdec as the reference decoder on the same encoded file, so the loss of the encoding
// itself does not count: only differences between the two decoders do.
TEST_F(AudioClipFixture, OggClipDecodesToOggdecSamples)
{
    const std::string wav = folder + "/tone.wav";
    const std::string ogg = folder + "/tone.ogg";
    const std::string decoded = folder + "/decoded.wav";
    ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 " + wav + " synth 0.25 sine 330 gain -6 2>/dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("oggenc -Q -o " + ogg + " " + wav + " && oggdec -Q -o " + decoded + " " + ogg).c_str()), 0);
    AudioClip* clip = MakeClip();
    clip->m_Channels = 1;
    clip->m_Frequency = 48000;
    clip->m_Length = 0.25f;
    clip->m_Resource = MakeResource(ogg, kSoundTypeOggVorbis, 1, 48000);
    clip->LoadAudioData();
    ASSERT_EQ(clip->GetLoadState(), SoundHandle::kLoadLoaded);
    const audiolowlevel::SampleVector& ours = clip->GetSound()->GetSound()->frames();
    const std::vector<uint8_t> reference = ClipTestRead(decoded);
    // oggdec writes a 44-byte header and 16-bit samples.
    ASSERT_GT(reference.size(), 44u);
    // Two bytes a sample in one channel: the 0.25 seconds at 48,000 Hz come to 12,000 samples. The
    // counts must match before the loop, which indexes both arrays with the same i.
    const size_t count = (reference.size() - 44) / 2;
    ASSERT_EQ(ours.size(), count);
    size_t worst = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // Joins the low and the high byte, then lets the cast restore the sign: FF FF gives
        // 65,535, which becomes -1.
        const int16_t value = static_cast<int16_t>(reference[44 + 2 * i] | (reference[45 + 2 * i] << 8));
        // Brings the float to the 16-bit scale. One step of difference is allowed because the
        // reference has been rounded to whole values and ours has not.
        const double difference = std::fabs(ours[i] * 32768.0 - value);
        if (difference > 1.0)
            ++worst;
    }
    // Despite its name this is the number of samples off by more than one step, not the largest
    // difference.
    EXPECT_EQ(worst, 0u);
}
} // namespace

namespace
{
// A download arriving in pieces: its bytes, expected size and done flag under
// a lock the readers must take (a read outside it counts as a fault).
class ClipTestDownload : public IWWWStream
{
public:
    // Takes the complete file at once, but none of it counts as received until Receive is called.
    explicit ClipTestDownload(std::vector<uint8_t> bytes)
        : m_All(std::move(bytes))
    {
    }
    void Retain() override { ++m_References; }
    // Not inlined: gcc would otherwise see the delete on the path where the
    // count reaches zero and flag the reads after a release that keeps it.
    [[gnu::noinline]] void Release() override
    {
        // The object deletes itself on the last release. The destructor is private, so it can live
        // only on the heap and the test must give up its reference with Release, not delete.
        if (--m_References == 0)
            delete this;
    }
    bool IsDone() const override { CheckLocked(); return m_Received == m_All.size(); }
    // A counter rather than a real lock: it allows nesting and shows whether a reader is inside
    // one, but it does not keep threads apart.
    void LockHook() override { ++m_Locks; }
    void UnlockHook() override { --m_Locks; }
    size_t GetSize() const override { CheckLocked(); return m_All.size(); }
    // Points at the complete data even while only part has arrived. Readers have to stop at
    // GetDataSize, which is what the cut-off read in the stream files test depends on.
    const uint8_t* GetData() const override { CheckLocked(); return m_All.data(); }
    size_t GetDataSize() const override { CheckLocked(); return m_Received; }
    // An empty download counts as complete, which also avoids dividing zero by zero. Unlike the
    // size and data getters, this one may be called without the lock.
    float GetProgress() const override { return m_All.empty() ? 1.0f : static_cast<float>(m_Received) / static_cast<float>(m_All.size()); }
    float GetTimeRemaining() const override { return 0.0f; }

    // Adds to what has arrived and stops at the full size, so Receive(size) after a first half
    // simply completes the download. The sum must not wrap: SIZE_MAX is usable only while nothing
    // has been received.
    void Receive(size_t count) { m_Received = std::min(m_All.size(), m_Received + count); }
    int References() const { return m_References; }
    // Counted instead of asserted on the spot, so that a test can let the layer finish its reads
    // and check for zero at the end.
    int unlockedReads = 0;

private:
    ~ClipTestDownload() override = default;
    void CheckLocked() const
    {
        if (m_Locks <= 0)
            const_cast<ClipTestDownload*>(this)->unlockedReads++;
    }
    std::vector<uint8_t> m_All;
    size_t m_Received = 0;
    // The first reference belongs to the code that created the object.
    int m_References = 1;
    int m_Locks = 0;
};
} // namespace

// Follows one download clip from creation to playing, with ReadyToPlay as the step that moves it
// on: asked at half the data it leaves readiness at 3, asked again when all has arrived it makes
// the sound and sets 0.
TEST_F(AudioClipFixture, ADownloadClipHasNoSoundUntilTheDownloadIsDoneThenPlays)
{
    const std::string wav = folder + "/tone.wav";
    ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 " + wav + " synth 0.1 sine 440 2>/dev/null").c_str()), 0);
    const std::vector<uint8_t> bytes = ClipTestRead(wav);
    ClipTestDownload* download = new ClipTestDownload(bytes);

    AudioModule module;
    // Type 0 leaves the choice to the URL. The upper-case extension and the query after it check
    // that both are handled: ".WAV?v=2" has to come out as wav.
    AudioClip* clip = module.CreateAudioClipFromStream(download, "http://example.invalid/sounds/tone.WAV?v=2", false, false, 0);
    ASSERT_NE(clip, nullptr);
    clips.push_back(clip);
    EXPECT_EQ(download->References(), 2); // the maker's and the clip's
    ASSERT_NE(clip->GetLegacyData(), nullptr);
    EXPECT_EQ(clip->GetLegacyData()->audioType, kSoundTypeWav);
    EXPECT_FALSE(clip->GetSound().IsValid());

    download->Receive(bytes.size() / 2);
    EXPECT_FALSE(clip->ReadyToPlay());
    EXPECT_EQ(clip->GetLegacyData()->readiness, 3);
    download->Receive(bytes.size());
    EXPECT_TRUE(clip->ReadyToPlay());
    EXPECT_EQ(clip->GetLegacyData()->readiness, 0);
    // The test never loads the sound itself; it is there as a result of the ReadyToPlay call
    // above.
    ASSERT_TRUE(clip->GetSound().IsValid());
    unsigned int length = 0;
    clip->GetSound()->GetSound()->getLength(&length, kTimeUnitPcm);
    // 0.1 seconds at 48,000 Hz.
    EXPECT_EQ(length, 4800u);
    EXPECT_EQ(download->unlockedReads, 0);

    // The script's reference may go first: the clip keeps the bytes.
    download->Release();
    EXPECT_EQ(download->References(), 1);
    SoundChannel channel = clip->CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    manager->GetFMODSystem()->mixBlocks(1);
    // One block of 1,024 frames in two channels.
    EXPECT_EQ(output.size(), 2048u);
}

TEST_F(AudioClipFixture, DownloadTypesThatCannotPlayAreRefusedWithTheirErrors)
{
    struct TypeCase
    {
        const char* url;
        bool realtime;
        int type;
        const char* error; // null: accepted
    };
    // In the third row the last dot belongs to a folder, so "2/sound" must not be taken for an
    // extension. The fourth row repeats the second with an explicit type, which makes the URL's
    // missing extension irrelevant. The fifth repeats the first without realtime streaming, and
    // the tracker file is accepted.
    const TypeCase cases[] = {
        {"http://example.invalid/song.xm", true, 0, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play."},
        {"http://example.invalid/sound", false, 0, "Unable to determine the audio type from the URL (http://example.invalid/sound) . Please specify the type."},
        {"http://example.invalid/v1.2/sound", false, 0, "Unable to determine the audio type from the URL"},
        {"http://example.invalid/sound", false, kSoundTypeOggVorbis, nullptr},
        {"http://example.invalid/song.xm", false, 0, nullptr},
    };
    AudioModule module;
    for (const TypeCase& c : cases)
    {
        // None of the three bytes is ever received, so acceptance or refusal has to come from the
        // URL, the type and the realtime flag alone.
        ClipTestDownload* download = new ClipTestDownload({1, 2, 3});
        LogCapture log;
        AudioClip* clip = module.CreateAudioClipFromStream(download, c.url, c.realtime, false, c.type);
        if (c.error)
        {
            EXPECT_EQ(clip, nullptr) << c.url;
            EXPECT_TRUE(log.Contains(LogType_Error, c.error)) << c.url;
            // Only the test's reference is left: a refused clip must not keep the download alive.
            EXPECT_EQ(download->References(), 1) << c.url;
        }
        else
        {
            ASSERT_NE(clip, nullptr) << c.url;
            clips.push_back(clip);
        }
        download->Release();
    }
}

TEST_F(AudioClipFixture, DownloadStreamFilesAnswerWhatHasArrived)
{
    // A raw 16-bit mono download: the layer reads it through the stream's
    // files; nothing received is not ready, a cut-off read is the file end.
    std::vector<uint8_t> pcm(9600, 0);
    ClipTestDownload* download = new ClipTestDownload(pcm);
    // 9,600 bytes of 16-bit mono are 4,800 samples. Each failing call is followed at once by a
    // look at the manager's last result, since the null pointer alone does not tell not ready from
    // end of file.
    EXPECT_EQ(manager->CreateFMODSoundFromStream(download, kSoundTypeRaw, 2, 48000, 1, false, false, nullptr), nullptr);
    EXPECT_EQ(manager->GetLastFMODErrorResult(), kErrNotReady);
    download->Receive(4000);
    EXPECT_EQ(manager->CreateFMODSoundFromStream(download, kSoundTypeRaw, 2, 48000, 1, false, false, nullptr), nullptr);
    EXPECT_EQ(manager->GetLastFMODErrorResult(), kErrFileEof);
    download->Receive(pcm.size());
    SoundHandle::Instance* instance = manager->CreateFMODSoundFromStream(download, kSoundTypeRaw, 2, 48000, 1, false, false, nullptr);
    ASSERT_NE(instance, nullptr);
    // The manager returns a bare instance; from here on the handle owns the use of it, and it is
    // released before the download whose bytes it was made from.
    SoundHandle handle = GetSoundManager()->GetHandleFromFMODSound(instance, 0, nullptr);
    ASSERT_TRUE(handle.IsValid());
    unsigned int length = 0;
    handle->GetSound()->getLength(&length, kTimeUnitPcm);
    EXPECT_EQ(length, 4800u);
    EXPECT_EQ(download->unlockedReads, 0);
    handle.Release();
    download->Release();
}

// Covers both directions of the restore at the end of play mode: a clip that was loaded is
// unloaded, and one that was unloaded would be read from its file again, which is impossible here
// because it has none.
TEST_F(AudioClipFixture, LeavingPlayModeUnloadsClipsLoadedWhilePlayingAndForgetsTheRest)
{
    const std::string wav = folder + "/tone.wav";
    ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 " + wav + " synth 0.2 sine 440 2>/dev/null").c_str()), 0);
    StreamedResource resource = MakeResource(wav, kSoundTypeWav, 1, 48000);
    // Loaded while playing although it does not preload: unloaded again.
    AudioClip* loaded = MakeClip();
    loaded->m_PreloadAudioData = false;
    loaded->m_Channels = 1;
    loaded->m_Frequency = 48000;
    loaded->m_Length = 0.2f;
    loaded->m_Resource = resource;
    ASSERT_TRUE(loaded->LoadAudioData());
    ASSERT_EQ(loaded->GetLoadState(), SoundHandle::kLoadLoaded);
    // Unloaded while playing although it preloads, and in no file: it has
    // nothing to be read again from and stays as it is.
    AudioClip* unloaded = MakeClip();
    unloaded->m_Channels = 1;
    unloaded->m_Frequency = 48000;
    unloaded->m_Length = 0.2f;
    unloaded->m_Resource = resource;
    unloaded->AwakeAfterLoad(0);
    ASSERT_TRUE(unloaded->UnloadAudioData());

    LogCapture log;
    GlobalCallbacks::Get().exitPlayMode.Invoke();
    EXPECT_EQ(loaded->GetLoadState(), SoundHandle::kLoadNothing);
    EXPECT_EQ(unloaded->GetLoadState(), SoundHandle::kLoadNothing);
    EXPECT_FALSE(unloaded->ReloadFromDisk());
    EXPECT_EQ(log.Count(), 0u);

    // Restored once: a second end of play mode has nothing left to do.
    ASSERT_TRUE(loaded->CreateChannel(false).IsValid());
    // CreateChannel has loaded the sound again, yet this second end of play mode leaves it loaded:
    // the first one took the clip off the list.
    GlobalCallbacks::Get().exitPlayMode.Invoke();
    EXPECT_EQ(loaded->GetLoadState(), SoundHandle::kLoadLoaded);
}

// The managed load state of a clip through its native: a download clip is
// 0 until its data can play and 2 then; a file clip answers its sound's
// state (nothing loaded 0, loaded 2). The ambisonic flag is the header's.
TEST_F(AudioClipFixture, TheLoadStateNativeFollowsDownloadsAndSounds)
{
    // Has to run before the natives are looked up by name.
    RegisterInternalCalls_Audio();
    // The lookup returns an untyped const pointer. The signature written here must match the
    // registered function, since the cast switches off any check by the compiler.
    auto loadState = reinterpret_cast<int32_t (*)(ScriptingObjectPtr)>(
        const_cast<void*>(ScriptingResolveInternalCall("DorodEngine.AudioClip::get_loadState")));
    auto ambisonic = reinterpret_cast<int32_t (*)(ScriptingObjectPtr)>(
        const_cast<void*>(ScriptingResolveInternalCall("DorodEngine.AudioClip::get_ambisonic")));
    ASSERT_NE(loadState, nullptr);
    ASSERT_NE(ambisonic, nullptr);
    // Plain zeroed memory takes the place of a managed object, so no script runtime is needed; the
    // natives only have to find the clip pointer stored in it.
    alignas(16) char wrapper[64] = {};
    // All calls share the one wrapper, and each call points it at the clip asked about. The
    // ambisonic check further down passes the wrapper directly and so reads the clip last given to
    // stateOf.
    auto stateOf = [&](AudioClip* clip) {
        SetCachedPtrOfScriptingWrapper(reinterpret_cast<ScriptingObjectPtr>(wrapper), clip);
        return loadState(reinterpret_cast<ScriptingObjectPtr>(wrapper));
    };

    const std::string wav = folder + "/tone.wav";
    ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 " + wav + " synth 0.1 sine 440 2>/dev/null").c_str()), 0);
    const std::vector<uint8_t> bytes = ClipTestRead(wav);
    ClipTestDownload* download = new ClipTestDownload(bytes);
    AudioModule module;
    AudioClip* downloaded = module.CreateAudioClipFromStream(download, "http://example.invalid/tone.wav", false, false, 0);
    ASSERT_NE(downloaded, nullptr);
    clips.push_back(downloaded);
    download->Receive(bytes.size() / 2);
    EXPECT_EQ(stateOf(downloaded), 0);
    download->Receive(bytes.size());
    EXPECT_EQ(stateOf(downloaded), 2);
    download->Release();

    AudioClip* fromFile = MakeClip();
    fromFile->m_Channels = 1;
    fromFile->m_Frequency = 48000;
    fromFile->m_Length = 0.1f;
    fromFile->m_Ambisonic = true;
    fromFile->m_PreloadAudioData = false;
    fromFile->m_Resource = MakeResource(wav, kSoundTypeWav, 1, 48000);
    EXPECT_EQ(stateOf(fromFile), 0);
    EXPECT_TRUE(ambisonic(reinterpret_cast<ScriptingObjectPtr>(wrapper)));
    fromFile->LoadAudioData();
    EXPECT_EQ(stateOf(fromFile), 2);
}

TEST_F(AudioClipFixture, ARestartReloadsTheSoundsOfClipsFromFilesAndDownloads)
{
    const std::string wav = folder + "/tone.wav";
    ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 " + wav + " synth 0.2 sine 440 2>/dev/null").c_str()), 0);
    AudioClip* fromFile = MakeClip();
    // The only difference between the two clips in their set-up: marked as persistent, this one
    // counts as coming from a file and gets its sound back after the restart, while the other
    // stays empty until it is played.
    fromFile->SetPersistentFlag(true);
    AudioClip* madeHere = MakeClip();
    for (AudioClip* clip : {fromFile, madeHere})
    {
        clip->m_Channels = 1;
        clip->m_Frequency = 48000;
        clip->m_Length = 0.2f;
        clip->m_Resource = MakeResource(wav, kSoundTypeWav, 1, 48000);
        clip->AwakeAfterLoad(0);
        ASSERT_EQ(clip->GetLoadState(), SoundHandle::kLoadLoaded);
    }
    ClipTestDownload* download = new ClipTestDownload(ClipTestRead(wav));
    download->Receive(SIZE_MAX);
    AudioModule module;
    AudioClip* downloaded = module.CreateAudioClipFromStream(download, "http://example.invalid/tone.wav", false, false, 0);
    ASSERT_NE(downloaded, nullptr);
    clips.push_back(downloaded);
    download->Release();
    // The download was complete before the clip was made, so the sound exists without a
    // ReadyToPlay call.
    ASSERT_EQ(downloaded->GetLoadState(), SoundHandle::kLoadLoaded);

    manager->SetDSPBufferSize(512);
    manager->AwakeAfterLoad(0); // another configuration: a full restart
    ASSERT_EQ(manager->GetDSPBufferLength(), 512u);
    EXPECT_EQ(fromFile->GetLoadState(), SoundHandle::kLoadLoaded);
    EXPECT_EQ(downloaded->GetLoadState(), SoundHandle::kLoadLoaded);
    EXPECT_EQ(madeHere->GetLoadState(), SoundHandle::kLoadNothing); // loads on demand
    for (AudioClip* clip : {fromFile, downloaded, madeHere})
    {
        // Emptied for each clip, so that the size and the peak below belong to this clip's block
        // alone.
        output.clear();
        SoundChannel channel = clip->CreateChannel(false);
        ASSERT_TRUE(channel.IsValid());
        manager->GetFMODSystem()->mixBlocks(1);
        // 512 frames in two channels, which also shows that the new buffer size is in use. At 440
        // Hz the block covers more than four cycles, so the tone reaches its peak within it.
        ASSERT_EQ(output.size(), 1024u);
        float peak = 0.0f;
        for (float v : output)
            peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f); // the tone plays in the new system
        // Otherwise this tone would go on into the next clip's block and hide a silent clip there.
        channel->Stop();
    }
}

TEST_F(AudioClipFixture, APreloadingClipOpensItsSoundOnTheLoadingThreadWhileTheMainThreadMixes)
{
    const std::string wav = folder + "/tone.wav";
    ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 " + wav + " synth 0.2 sine 440 2>/dev/null").c_str()), 0);
    const StreamedResource resource = MakeResource(wav, kSoundTypeWav, 1, 48000);
    AudioClip* playing = MakeClip();
    playing->m_Channels = 1;
    playing->m_Frequency = 48000;
    playing->m_Length = 0.2f;
    playing->m_Resource = resource;
    playing->AwakeAfterLoad(0);
    AudioClip* loading = MakeClip();
    loading->m_Channels = 1;
    loading->m_Frequency = 48000;
    loading->m_Length = 0.2f;
    loading->m_Resource = resource;
    loading->m_SubsoundIndex = 0;

    std::atomic<bool> opened{false};
    // The loader runs only the loading-thread step. The main thread leaves this clip alone until
    // the join and works on the other one, although both read the same resource file.
    std::thread loader([&] {
        loading->AwakeOnLoadingThread();
        opened.store(true);
    });
    // The main thread goes on playing and mixing meanwhile.
    while (!opened.load())
    {
        SoundChannel channel = playing->CreateChannel(false);
        manager->GetFMODSystem()->mixBlocks(1);
        GetSoundManager()->Update();
        manager->GetFMODSystem()->update();
    }
    // After the join everything the loader wrote is visible here, so the pending sound can be
    // handed over by AwakeAfterLoad without a further lock.
    loader.join();
    EXPECT_EQ(loading->GetLoadState(), SoundHandle::kLoadNothing); // pending until awake
    loading->AwakeAfterLoad(3);
    ASSERT_EQ(loading->GetLoadState(), SoundHandle::kLoadLoaded);
    unsigned int length = 0;
    loading->GetSound()->GetSound()->getLength(&length, kTimeUnitPcm);
    EXPECT_EQ(length, 9600u);
    EXPECT_TRUE(loading->CreateChannel(false).IsValid());
}

TEST_F(AudioClipFixture, AClipFromASerializedFileIsReadAgainFromItWhenPlayModeEnds)
{
    const std::string wav = folder + "/tone.wav";
    ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 " + wav + " synth 0.2 sine 440 2>/dev/null").c_str()), 0);
    // The clip's stored bytes, from a clip made here.
    AudioClip* prototype = MakeClip();
    prototype->m_Channels = 1;
    prototype->m_Frequency = 48000;
    prototype->m_Length = 0.2f;
    prototype->m_Resource = MakeResource(wav, kSoundTypeWav, 1, 48000);
    serializedfiletesting::SerializedFileDescription description;
    serializedfiletesting::TypeEntry type;
    type.classID = 83;
    description.types.push_back(type);
    serializedfiletesting::ObjectEntry entry;
    // The ID the clip is asked for by further down, together with the file's path.
    entry.pathID = 1;
    entry.typeID = 0;
    entry.payload = serializedfiletesting::StreamedPayload(*prototype);
    description.objects.push_back(entry);
    const std::vector<uint8_t> file = serializedfiletesting::WriteSerializedFile(description);
    const std::string path = folder + "/clips.assets";
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the persistent manager opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    // Hides the fixture's member of the same name, which holds the previous audio manager; this
    // one is put back at the end of the test.
    PersistentManager* previous = GetPersistentManagerPtr();
    CreatePersistentManager();
    // The resource beside the file is trusted as the data folder's would be.
    const std::string resourcePath = prototype->m_Resource.m_Source.c_str();
    GetPersistentManager()->SetPathRemap(resourcePath.c_str(), resourcePath.c_str());
    const InstanceID id = GetPersistentManager()->GetInstanceIDFromPath(path.c_str(), 1);
    // Resolving the ID reads the object from the file and runs its load steps. The clip is not
    // added to clips, because the test destroys it by its ID.
    AudioClip* clip = ObjectCast<AudioClip>(ResolveInstanceID(id));
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsPersistent());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadLoaded); // opened by its load steps

    // Changed and unloaded while playing: read again, with its sound.
    clip->m_Length = 9.0f;
    ASSERT_TRUE(clip->UnloadAudioData());
    ASSERT_EQ(clip->GetLoadState(), SoundHandle::kLoadNothing);
    LogCapture log;
    GlobalCallbacks::Get().exitPlayMode.Invoke();
    // Exact equality is right here: the float is stored and read back with the same bits. A value
    // of 9 would mean that only the sound was loaded again and not the header.
    EXPECT_EQ(clip->m_Length, 0.2f);
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadLoaded);
    EXPECT_EQ(log.Count(), 0u);

    // The clip is destroyed while the manager that loaded it is still installed; only then is that
    // manager cleaned up and the earlier one put back.
    DestroyObjectByInstanceID(id);
    CleanupPersistentManager();
    SetPersistentManager(previous);
}
