// The low-level layer's mix, checked against values worked out by hand: a
// 1 kHz sine at gain 0.5, the constant-power pan law's two gains, a
// sample-accurate scheduled start, the group tree's volumes, DSP read
// callbacks, the carried time fraction, the end callback, the mix thread,
// the memory callbacks and the debug level.
#include "Platform/AudioLowLevel/AudioLowLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
using namespace audiolowlevel;

// Builds a mono 16-bit PCM WAV in memory: a 44-byte header, then two bytes per value. Values must
// lie in -1 to 1, because anything larger would not fit the 16-bit cast below.
std::vector<uint8_t> LowLevelTestWav(const std::vector<float>& values, uint32_t rate = 48000)
{
    std::vector<uint8_t> bytes;
    // Writes the low byte first, as RIFF requires, whatever the byte order of the machine:
    // put(0x1234, 2) appends 34 then 12.
    auto put = [&](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    // Copies exactly four characters without a terminator, so a tag must be four long; that is why
    // "fmt " carries its trailing space.
    auto text = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(t[i]));
    };
    const uint32_t dataSize = static_cast<uint32_t>(values.size() * 2);
    bytes.reserve(44 + dataSize);
    text("RIFF");
    // The RIFF size leaves out the first eight bytes of the file. 100 values give 200 data bytes,
    // a size field of 236 and a file of 244 bytes.
    put(36 + dataSize, 4);
    text("WAVE");
    text("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    // Bytes per second, then bytes per frame. With one channel of two bytes both follow from the
    // rate alone, so a change of channel count or sample width has to change them together.
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    text("data");
    put(dataSize, 4);
    // The step through int16_t gives the two's complement pattern, and uint16_t then keeps the
    // sign from spreading into the upper bits. -0.5 becomes -16383.5, is rounded away from zero to
    // -16384 and is stored as 00 c0.
    for (float v : values)
        put(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))), 2);
    return bytes;
}

// Gives each test a fresh, initialized system and collects what the device plays. Blocks are
// appended, so frame f of the whole test sits at output[2 * f] on the left and output[2 * f + 1]
// on the right, and block n starts at output[2048 * n].
struct LowLevelFixture : ::testing::Test
{
    System* system = nullptr;
    std::vector<float> output; // interleaved stereo

    void SetUp() override
    {
        // The device is one object shared by the whole process, so settings an earlier test left
        // behind are cleared before a system is created on it.
        OutputDevice::Get().ResetToDefaults();
        // The sink holds a pointer to this fixture and must be taken off before the fixture is
        // destroyed. count is in frames, hence the multiplication by channels.
        OutputDevice::Get().sink = [this](const float* frames, uint32_t count, int channels, int) {
            output.insert(output.end(), frames, frames + count * static_cast<uint32_t>(channels));
        };
        ASSERT_EQ(System_Create(&system), kOk);
        ASSERT_EQ(system->init(32, 0, nullptr), kOk);
    }
    void TearDown() override
    {
        // The system goes first, while the sink and output still exist, because releasing a system
        // can push waiting frames out of the device.
        system->release();
        OutputDevice::Get().sink = nullptr;
        OutputDevice::Get().ResetToDefaults();
    }
    // Returns a sound owned by the system, which frees it on release, so the tests don't release
    // it themselves. The WAV bytes are gone when this returns, so playing must not depend on them.
    // If creation fails the result is null, as EXPECT_EQ lets the function go on.
    Sound* MakeSound(const std::vector<float>& values)
    {
        std::vector<uint8_t> wav = LowLevelTestWav(values);
        CreateSoundExInfo info;
        info.length = static_cast<unsigned int>(wav.size());
        Sound* sound = nullptr;
        EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory | kModeCreateSample, &info, &sound), kOk);
        return sound;
    }
};

TEST_F(LowLevelFixture, SineThroughAGroupAtHalfGainHasHalfTheLevelPannedAtConstantPower)
{
    // 1 kHz at 48 kHz: 48 samples a period, amplitude 0.8, so RMS 0.8/sqrt(2).
    std::vector<float> sine(4800);
    // The phase is computed in double and narrowed at the end, which keeps rounding far below the
    // 1e-3 tolerance over all 4800 samples.
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.8f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 48000.0));
    Sound* sound = MakeSound(sine);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("music", &group), kOk);
    ASSERT_EQ(group->setVolume(0.5f), kOk);

    struct PanCase
    {
        // Runs from -1, hard left, to 1, hard right. At 0.5 the angle is 67.5 degrees, so the
        // gains are about 0.383 and 0.924, and their squares still add up to 1.
        float pan;
        double left, right; // gains by hand: cos and sin of (pan + 1) * pi / 4
    };
    const PanCase cases[] = {
        {0.0f, std::sqrt(0.5), std::sqrt(0.5)},
        {-1.0f, 1.0, 0.0},
        {0.5f, std::cos(1.5 * M_PI / 4.0), std::sin(1.5 * M_PI / 4.0)},
    };
    for (const PanCase& c : cases)
    {
        output.clear();
        Channel* channel = nullptr;
        // Started paused so that group and pan are in place before the first frame is mixed;
        // otherwise the measured level could include frames at other gains.
        ASSERT_EQ(system->playSound(-1, sound, true, &channel), kOk);
        ASSERT_EQ(channel->setChannelGroup(group), kOk);
        ASSERT_EQ(channel->setPan(c.pan), kOk);
        ASSERT_EQ(channel->setPaused(false), kOk);
        ASSERT_EQ(system->mixBlocks(4), kOk); // 4096 frames of the 4800
        double sumL = 0.0, sumR = 0.0;
        const size_t frames = output.size() / 2;
        ASSERT_EQ(frames, 4096u);
        // The mean of a squared sine is exactly half its squared peak only over whole periods, so
        // the last 16 of the 4096 frames are left out.
        for (size_t i = 0; i < 4080; ++i) // whole periods: 85 × 48
        {
            sumL += output[2 * i] * output[2 * i];
            sumR += output[2 * i + 1] * output[2 * i + 1];
        }
        // 0.8 / 1.414 * 0.5 is about 0.283. In the centre case each side is scaled by 0.707 again,
        // which gives 0.2.
        const double rms = 0.8 / std::sqrt(2.0) * 0.5;
        EXPECT_NEAR(std::sqrt(sumL / 4080.0), rms * c.left, 1e-3) << c.pan;
        EXPECT_NEAR(std::sqrt(sumR / 4080.0), rms * c.right, 1e-3) << c.pan;
        // 704 frames of the sound are still unplayed here. Without the stop they would be added to
        // the next case's output and spoil its level.
        channel->stop();
        system->update();
    }
}

TEST_F(LowLevelFixture, ScheduledStartIsSampleAccurateAndEndCallbackComesInUpdate)
{
    Sound* sound = MakeSound(std::vector<float>(100, 0.5f));
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(-1, sound, true, &channel), kOk);
    // The callback captures nothing, and a static local can be used in a lambda without a capture.
    // It outlives the test body, so it is set to zero again for repeated runs in one process.
    static int ends = 0;
    ends = 0;
    channel->setCallback([](Channel*, int type, void*, void*) {
        if (type == kChannelCallbackEnd)
            ++ends;
        return kOk;
    });
    // Starts at clock 1500: inside the second block, at frame 476.
    ASSERT_EQ(channel->setDelay(kDelayDSPClockStart, 0, 1500), kOk);
    // Hard left has a gain of exactly 1 on the left side, so the expected values below are the
    // sample values themselves, with no 0.707 factor.
    channel->setPan(-1.0f);
    channel->setPaused(false);
    system->mixBlocks(2);
    ASSERT_EQ(output.size(), 2u * 2048u);
    // The sound has 100 frames, so it must fill frames 1500 to 1599 exactly. The four checks take
    // the frame on either side of both edges, where a start or end one frame out would show.
    EXPECT_EQ(output[2 * 1499], 0.0f);
    EXPECT_NEAR(output[2 * 1500], 0.5f, 1e-4);
    EXPECT_NEAR(output[2 * 1599], 0.5f, 1e-4);
    EXPECT_EQ(output[2 * 1600], 0.0f);
    // Starts as true so that the false below must have been written by the call. The handle is
    // still valid between the end of the sound and the next update, which is why this call answers
    // kOk and the last one doesn't.
    bool playing = true;
    EXPECT_EQ(channel->isPlaying(&playing), kOk);
    EXPECT_FALSE(playing);
    EXPECT_EQ(ends, 0); // delivered by update only
    system->update();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(channel->isPlaying(&playing), kErrInvalidHandle);
}

TEST_F(LowLevelFixture, TimeIsMixedInWholeBlocksWithTheFractionCarried)
{
    unsigned int hi = 0, lo = 0;
    // 1024 frames at 48 kHz are 21.33 ms: 15 ms mixes nothing, 30 ms one
    // block, 45 ms two in all.
    const double steps[] = {0.015, 0.015, 0.015};
    // Each step is 720 frames. The first leaves 720 waiting; the second makes 1440, which is one
    // block with 416 over; the third makes 1136, which is another block with 112 over. If the
    // remainder were dropped, the clock would stay at 0.
    const unsigned int clocks[] = {0, 1024, 2048};
    for (int i = 0; i < 3; ++i)
    {
        // Advancing the time only adds to what is due; the blocks are mixed in the update that
        // follows, so the clock is read after both.
        system->advanceTime(steps[i]);
        system->update();
        system->getDSPClock(&hi, &lo);
        EXPECT_EQ(lo, clocks[i]) << i;
    }
}

TEST_F(LowLevelFixture, DSPReadCallbacksProcessTheGroupAndRemovalRestoresIt)
{
    Sound* sound = MakeSound(std::vector<float>(2048, 0.25f));
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    DSPDescription description;
    std::strcpy(description.name, "Doubler");
    // Fills out from in and sizes the loop by the input channel count alone, so it relies on the
    // output having the same number of channels.
    description.read = [](DSPState*, float* in, float* out, unsigned int length, int inChannels, int) {
        for (unsigned int i = 0; i < length * static_cast<unsigned int>(inChannels); ++i)
            out[i] = in[i] * 2.0f;
        return kOk;
    };
    DSP* dsp = nullptr;
    ASSERT_EQ(system->createDSP(&description, &dsp), kOk);
    ASSERT_EQ(master->addDSP(dsp), kOk);
    DSP* head = nullptr;
    // The head is the unit added last, so it must now be the doubler and no longer what the group
    // had there before.
    master->getDSPHead(&head);
    EXPECT_EQ(head, dsp);
    char name[32] = {};
    head->getInfo(name, sizeof(name));
    EXPECT_STREQ(name, "Doubler");

    Channel* channel = nullptr;
    system->playSound(-1, sound, false, &channel);
    // The channel is already running, but nothing is mixed until mixBlocks, so the pan still
    // applies from frame 0.
    channel->setPan(-1.0f);
    system->mixBlocks(1);
    EXPECT_NEAR(output[0], 0.5f, 1e-4);
    // Bypass leaves the unit in the chain and passes the signal by it, so the second block, from
    // output[2048], has the plain 0.25 again.
    dsp->setBypass(true);
    system->mixBlocks(1);
    EXPECT_NEAR(output[2048], 0.25f, 1e-4);
    dsp->setBypass(false);
    // Released while still attached to the group: release has to take the unit out of the chain
    // itself, after which the group must still have a head.
    ASSERT_EQ(dsp->release(), kOk);
    master->getDSPHead(&head);
    EXPECT_NE(head, nullptr);
    EXPECT_EQ(system->mixBlocks(0), kOk);
}

// A unit added above a channel processes that channel only, follows it into
// another group, and leaves the chain when removed or when the channel ends.
TEST_F(LowLevelFixture, AUnitAddedToAChannelProcessesItAloneUntilRemovedOrTheChannelEnds)
{
    // Four blocks long. Three are mixed before the channel is stopped, so the silence checked in
    // the fourth comes from the stop and not from the end of the sound.
    Sound* sound = MakeSound(std::vector<float>(4096, 0.25f));
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("Other", &group), kOk);
    DSPDescription description;
    std::strcpy(description.name, "Doubler");
    description.read = [](DSPState*, float* in, float* out, unsigned int length, int inChannels, int) {
        for (unsigned int i = 0; i < length * static_cast<unsigned int>(inChannels); ++i)
            out[i] = in[i] * 2.0f;
        return kOk;
    };
    DSP* dsp = nullptr;
    ASSERT_EQ(system->createDSP(&description, &dsp), kOk);
    Channel* doubled = nullptr;
    Channel* plain = nullptr;
    system->playSound(-1, sound, false, &doubled);
    system->playSound(-1, sound, false, &plain);
    // Opposite hard pans keep the two channels apart in the output: the left side carries the
    // doubled one alone and the right side the plain one, so each can be checked without
    // separating a sum.
    doubled->setPan(-1.0f);
    plain->setPan(1.0f);
    ASSERT_EQ(doubled->addDSP(dsp), kOk);
    DSP* head = nullptr;
    doubled->getDSPHead(&head);
    EXPECT_EQ(head, dsp);
    system->mixBlocks(1);
    EXPECT_NEAR(output[0], 0.5f, 1e-4);  // left: through the unit
    EXPECT_NEAR(output[1], 0.25f, 1e-4); // right: as it is
    // The move must take the unit along. If the unit stayed behind in the old group's chain, the
    // left side of the next block would fall back to 0.25.
    ASSERT_EQ(doubled->setChannelGroup(group), kOk);
    system->mixBlocks(1);
    EXPECT_NEAR(output[2048], 0.5f, 1e-4);
    ASSERT_EQ(dsp->remove(), kOk);
    doubled->getDSPHead(&head);
    EXPECT_NE(head, dsp);
    system->mixBlocks(1);
    EXPECT_NEAR(output[4096], 0.25f, 1e-4);
    // Added again, then the channel ends first: the unit is out of the
    // graph and released safely afterwards.
    ASSERT_EQ(doubled->addDSP(dsp), kOk);
    ASSERT_EQ(doubled->stop(), kOk);
    system->mixBlocks(1);
    // Fourth block, left side. The plain channel is still playing but is panned hard right, so it
    // adds nothing here.
    EXPECT_NEAR(output[6144], 0.0f, 1e-4);
    ASSERT_EQ(dsp->release(), kOk);
    // One more block after the release shows that mixing no longer reaches the unit.
    EXPECT_EQ(system->mixBlocks(1), kOk);
    group->release();
}

TEST_F(LowLevelFixture, GroupTreeVolumesMultiplyAndPausedGroupsHoldTheirChannels)
{
    ChannelGroup* outer = nullptr;
    ChannelGroup* inner = nullptr;
    system->createChannelGroup("outer", &outer);
    system->createChannelGroup("inner", &inner);
    ASSERT_EQ(outer->addGroup(inner), kOk);
    EXPECT_EQ(inner->addGroup(outer), kErrInvalidParam); // no cycles
    outer->setVolume(0.5f);
    inner->setVolume(0.5f);
    float factor = 0.0f;
    // The factor includes the parents' volumes: 0.5 for inner times 0.5 for outer.
    inner->getAudibilityFactor(&factor);
    EXPECT_FLOAT_EQ(factor, 0.25f);

    Sound* sound = MakeSound(std::vector<float>(4096, 1.0f));
    Channel* channel = nullptr;
    system->playSound(-1, sound, false, &channel);
    channel->setChannelGroup(inner);
    channel->setPan(-1.0f);
    inner->setPaused(true);
    system->mixBlocks(1);
    // Starts at 1 so that the 0 expected below must come from the call. A paused parent holds the
    // channel at its first frame, where a merely muted one would have let it run on to 1024.
    unsigned int position = 1;
    channel->getPosition(&position, kTimeUnitPcm);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(output[0], 0.0f);
    inner->setPaused(false);
    system->mixBlocks(1);
    EXPECT_NEAR(output[2048], 0.25f, 1e-4);
    ASSERT_EQ(inner->release(), kOk); // its channel moves to the master group
    system->mixBlocks(1);
    // The channel now hangs under the master group, outside outer as well as inner, so both
    // factors of 0.5 are gone and the full level is back.
    EXPECT_NEAR(output[4096], 1.0f, 1e-4);
}

TEST(LowLevelSystem, StartUpRulesAndErrorTexts)
{
    OutputDevice::Get().ResetToDefaults();
    System* system = nullptr;
    System_Create(&system);
    EXPECT_EQ(system->setSoftwareFormat(200000, 0, 0, 8, 0), kErrInvalidParam);
    EXPECT_EQ(system->setSoftwareFormat(44100, 0, 0, 9, 0), kErrInvalidParam);
    EXPECT_EQ(system->setSpeakerMode(9), kErrInvalidParam);
    // Makes one init of the device fail. The second init on the same system then succeeds, so a
    // failed start leaves the system usable and the caller need not create another.
    OutputDevice::Get().failingInits = 1;
    EXPECT_EQ(system->init(16, 0, nullptr), kErrOutputInit);
    EXPECT_EQ(system->init(16, 0, nullptr), kOk);
    // The buffer size belongs to the settings that are fixed by init; calls that change it have to
    // come before.
    EXPECT_EQ(system->setDSPBufferSize(512, 4), kErrInitialized);
    Sound* sound = nullptr;
    CreateSoundExInfo info;
    const char junk[] = "not a sound file";
    // sizeof counts the terminating zero, so 17 bytes are passed. Memory sounds are bounded by
    // this length and not by a terminator.
    info.length = sizeof(junk);
    EXPECT_EQ(system->createSound(junk, kModeOpenMemory, &info, &sound), kErrFormat);
    EXPECT_EQ(system->createSound("/nonexistent/file.wav", 0, nullptr, &sound), kErrFileNotFound);
    system->release();

    EXPECT_STREQ(ErrorString(0), "No errors.");
    // The trailing space is part of the text, and EXPECT_STREQ compares it too.
    EXPECT_STREQ(ErrorString(60), "Error initializing output device. ");
    EXPECT_STREQ(ErrorString(96), "Unknown error.");
    EXPECT_STREQ(ErrorString(-1), "Unknown error.");
}
} // namespace

namespace
{
TEST(LowLevelContainer, SubSoundsOpenFromTheTableAndBadTablesAreRefused)
{
    OutputDevice::Get().ResetToDefaults();
    System* system = nullptr;
    System_Create(&system);
    ASSERT_EQ(system->init(8, 0, nullptr), kOk);
    const std::vector<uint8_t> wav = LowLevelTestWav(std::vector<float>(100, 0.25f), 22050);
    // Two little-endian 16-bit samples, 0x4000 and 0xc000. Raw data has no header, so the entry's
    // rate of 8000 is where the sub-sound's frequency comes from.
    const std::vector<uint8_t> raw = {0x00, 0x40, 0x00, 0xc0}; // 0.5, -0.5
    SampleBankEntry a;
    a.codec = kSoundTypeWav;
    a.rate = 22050;
    SampleBankEntry b;
    b.codec = kSoundTypeRaw;
    b.rate = 8000;
    // Entries and data are paired by position: the WAV becomes sub-sound 0 and the raw samples
    // sub-sound 1.
    std::vector<uint8_t> bank = WriteSampleBankContainer({a, b}, {wav, raw});

    CreateSoundExInfo info;
    info.length = static_cast<unsigned int>(bank.size());
    info.suggestedSoundType = kSoundTypeContainer;
    Sound* container = nullptr;
    ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(bank.data()), kModeOpenMemory, &info, &container), kOk);
    int count = 0;
    container->getNumSubSounds(&count);
    ASSERT_EQ(count, 2);
    Sound* sub = nullptr;
    container->getSubSound(1, &sub);
    unsigned int length = 0;
    sub->getLength(&length, kTimeUnitPcm);
    EXPECT_EQ(length, 2u);
    EXPECT_NEAR(sub->frames()[0], 0.5f, 1e-4);
    float frequency = 0.0f;
    sub->getDefaults(&frequency, nullptr);
    EXPECT_EQ(frequency, 8000.0f);
    // The sub-sound is not released by itself; it was obtained from the container and is not used
    // after this point.
    container->release();

    // A bare WAV under the suggestion answers the format error.
    Sound* sound = nullptr;
    // info is used again with the container suggestion still set, so only the length has to follow
    // the new data.
    info.length = static_cast<unsigned int>(wav.size());
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory, &info, &sound), kErrFormat);

    // Overwrites four bytes, low byte first, in a copy of the valid bank, so each case differs
    // from a good file in a single field.
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> copy = bank;
        for (int i = 0; i < 4; ++i)
            copy[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
        return copy;
    };
    struct BadCase
    {
        // what labels a failure, and reason is a word the reader's error text must contain, which
        // shows that the intended check refused the data and not an earlier one.
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Version and count stand at bytes 4 and 8, and the first entry starts at 12. A count of 257
    // fails as a count, while 200 passes that check and fails because 200 entries of at least 20
    // bytes need 4000, far more than the bank holds. The size close to 2^32 would wrap to a small
    // number if it were added to the offset in 32 bits.
    const BadCase cases[] = {
        {"version", patched(4, 2), "version"},
        {"no entries", patched(8, 0), "count"},
        {"too many entries", patched(8, 257), "count"},
        {"table past end", patched(8, 200), "table"},
        {"codec", patched(12, 13), "codec"},
        {"channels", patched(16, 9), "range"},
        {"rate", patched(20, 0), "range"},
        {"offset in table", patched(24, 4), "outside"},
        {"size past end", patched(28, 0xfffffff0u), "outside"},
        {"table disagrees with data", patched(16, 2), ""},
        {"cut short", std::vector<uint8_t>(bank.begin(), bank.begin() + 20), "table"},
    };
    for (const BadCase& c : cases)
    {
        std::vector<SampleBankEntry> entries;
        std::string error;
        const bool read = ReadSampleBankContainer(c.bytes.data(), c.bytes.size(), entries, error);
        // With an empty reason the reader's own verdict is left open, and the case rests on
        // createSound refusing the data.
        if (*c.reason)
        {
            EXPECT_FALSE(read) << c.what;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        }
        info.length = static_cast<unsigned int>(c.bytes.size());
        // Whatever the reader found wrong, the caller of createSound gets the one format error.
        EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(c.bytes.data()), kModeOpenMemory, &info, &sound), kErrFormat) << c.what;
    }
    system->release();
}
} // namespace

namespace
{
TEST_F(LowLevelFixture, LoopingSoundWrapsWithoutAGap)
{
    // Neighbouring samples differ by 0.005, fifty times the tolerance, and none is zero. A
    // skipped, doubled or silent frame at the wrap from 0.745 back to 0.25 would therefore fail.
    std::vector<float> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.25f + 0.005f * static_cast<float>(i);
    Sound* sound = MakeSound(ramp);
    // Set before the sound is played. The 1024 frames of the block then hold ten whole passes and
    // 24 frames of the next.
    sound->setMode(kModeLoopNormal);
    Channel* channel = nullptr;
    system->playSound(-1, sound, false, &channel);
    channel->setPan(-1.0f);
    system->mixBlocks(1);
    for (size_t i = 0; i < 1024; ++i)
        ASSERT_NEAR(output[2 * i], ramp[i % 100], 1e-4) << i;
}
} // namespace

namespace
{
TEST(LowLevelVoices, ChannelsBeyondTheRealVoicesAreVirtualByPriorityThenAudibility)
{
    OutputDevice::Get().ResetToDefaults();
    std::vector<float> output;
    OutputDevice::Get().sink = [&](const float* frames, uint32_t count, int channels, int) {
        // Replaces the contents instead of appending, so output holds just the frames of the
        // latest call.
        output.assign(frames, frames + count * static_cast<uint32_t>(channels));
    };
    System* system = nullptr;
    System_Create(&system);
    // Leaves two real voices for the four channels started below.
    system->setSoftwareChannels(2);
    ASSERT_EQ(system->init(16, 0, nullptr), kOk);
    std::vector<uint8_t> wav = LowLevelTestWav(std::vector<float>(4096, 0.1f));
    CreateSoundExInfo info;
    info.length = static_cast<unsigned int>(wav.size());
    Sound* sound = nullptr;
    system->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory, &info, &sound);
    struct VoiceCase
    {
        int priority;
        float volume;
        bool virtualExpected;
    };
    // A lower number is more important, so 10 takes the first voice. The two channels at 128
    // compete for the second and the louder one wins. The one at 200 stays virtual although it is
    // louder than the 128 channel at half volume, since volume decides only between equal
    // priorities.
    const VoiceCase cases[] = {{10, 1.0f, false}, {128, 0.5f, true}, {128, 1.0f, false}, {200, 1.0f, true}};
    std::vector<Channel*> channels;
    for (const VoiceCase& c : cases)
    {
        Channel* channel = nullptr;
        system->playSound(-1, sound, false, &channel);
        channel->setPriority(c.priority);
        channel->setVolume(c.volume);
        channel->setPan(-1.0f);
        channels.push_back(channel);
    }
    system->mixBlocks(1);
    for (size_t i = 0; i < channels.size(); ++i)
    {
        // Starts as the opposite of the expected answer, so a call that wrote nothing would fail
        // the check.
        bool isVirtual = !cases[i].virtualExpected;
        channels[i]->isVirtual(&isVirtual);
        EXPECT_EQ(isVirtual, cases[i].virtualExpected) << i;
        unsigned int position = 0;
        channels[i]->getPosition(&position, kTimeUnitPcm);
        EXPECT_EQ(position, 1024u) << i; // virtual ones run on too
    }
    // Two real voices at 0.1 each. With all four mixed the sum would be 0.35.
    EXPECT_NEAR(output[0], 0.2f, 1e-4); // only the two real voices are heard
    system->release();
    OutputDevice::Get().sink = nullptr;
}
} // namespace

namespace
{
// What a read callback saw of the caller's thread, written on the mix thread.
struct MixThreadProbe
{
    System* system = nullptr;
    std::thread::id caller;
    float gain = 1.0f; // set by the caller between updates, read in the mix
    // These counters are plain integers without a lock. The mix thread writes them while the
    // caller waits inside update or mixBlocks, and the caller reads them after the call has
    // returned.
    int blocks = 0;
    int onCaller = 0;
    int onMixThread = 0;
};
} // namespace

TEST_F(LowLevelFixture, BlocksMixOnTheMixThreadWhileUpdateWaitsForThem)
{
    Sound* sound = MakeSound(std::vector<float>(48000, 0.5f));
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    MixThreadProbe probe;
    probe.system = system;
    probe.caller = std::this_thread::get_id();
    DSPDescription description;
    std::strcpy(description.name, "Probe");
    // This pointer comes back to the callback as state->pluginData. The probe lives on the test's
    // stack, so no block may run through the unit after the test body ends.
    description.userData = &probe;
    description.read = [](DSPState* state, float* in, float* out, unsigned int length, int inChannels, int) {
        MixThreadProbe& p = *static_cast<MixThreadProbe*>(state->pluginData);
        ++p.blocks;
        if (std::this_thread::get_id() == p.caller)
            ++p.onCaller;
        if (p.system->isMixThread())
            ++p.onMixThread;
        for (unsigned int i = 0; i < length * static_cast<unsigned int>(inChannels); ++i)
            out[i] = in[i] * p.gain;
        return kOk;
    };
    DSP* dsp = nullptr;
    ASSERT_EQ(system->createDSP(&description, &dsp), kOk);
    ASSERT_EQ(master->addDSP(dsp), kOk);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(-1, sound, false, &channel), kOk);
    channel->setPan(-1.0f);
    EXPECT_FALSE(system->isMixThread());

    // Each update returns with its blocks mixed and handed to the sink; what
    // the caller changes between updates reaches the next block.
    const float gains[] = {1.0f, 2.0f, 0.5f, 0.0f};
    for (int i = 0; i < 4; ++i)
    {
        probe.gain = gains[i];
        // Exactly one block's worth of time, so each update mixes one block and the gain set just
        // before it can be checked at that block's first frame.
        system->advanceTime(1024.0 / 48000.0);
        ASSERT_EQ(system->update(), kOk);
        ASSERT_EQ(output.size(), static_cast<size_t>(i + 1) * 2048u) << i;
        EXPECT_NEAR(output[static_cast<size_t>(i) * 2048u], 0.5f * gains[i], 1e-4) << i;
    }
    ASSERT_EQ(system->mixBlocks(3), kOk);
    EXPECT_EQ(output.size(), 7u * 2048u);
    // Four blocks came from the updates and three from mixBlocks. All seven must have run on the
    // mix thread, so a direct call doesn't mix on the caller's thread either.
    EXPECT_EQ(probe.blocks, 7);
    EXPECT_EQ(probe.onMixThread, 7);
    EXPECT_EQ(probe.onCaller, 0);

    // A closed system mixes nothing and a new init gets a mix thread again.
    ASSERT_EQ(system->close(), kOk);
    EXPECT_EQ(system->mixBlocks(1), kErrUninitialized);
    ASSERT_EQ(system->init(32, 0, nullptr), kOk);
    // Drops the seven earlier blocks so that the size below counts only what the restarted system
    // played.
    output.clear();
    ASSERT_EQ(system->mixBlocks(1), kOk);
    EXPECT_EQ(output.size(), 2048u);
}

namespace
{
// Blocks and bytes the caller's allocator holds, by memory type.
struct LowLevelCountingMemory
{
    // Goes up in Alloc and down in Free. A type of 9 or more is counted in slot 0. The counts are
    // unsigned, so a Free without its Alloc turns zero into a huge number, which the tests'
    // comparison with 0 catches.
    static inline uint64_t live[9] = {};
    // Is not lowered by Free, so it tells that a type was used at some time even if its blocks
    // have gone back since.
    static inline uint64_t allocated[9] = {};
    static void* Alloc(unsigned int size, uint32_t type, const char*)
    {
        ++live[type < 9 ? type : 0];
        ++allocated[type < 9 ? type : 0];
        return std::malloc(size);
    }
    // A resized block is still one block of the same type, so the counts stay as they are.
    static void* Realloc(void* block, unsigned int size, uint32_t, const char*) { return std::realloc(block, size); }
    static void Free(void* block, uint32_t type, const char*)
    {
        --live[type < 9 ? type : 0];
        std::free(block);
    }
};
} // namespace

TEST(LowLevelMemory, ObjectsSamplesAndMixBuffersGoThroughTheCallbacksUntilReleased)
{
    OutputDevice::Get().ResetToDefaults();
    uint64_t blocks = 0;
    Memory_GetStats(&blocks, nullptr);
    // Callbacks can be exchanged freely only while nothing is held, so the test first makes sure
    // that no earlier one left blocks out.
    ASSERT_EQ(blocks, 0u);
    // The three callbacks go together: one missing is refused, while three null pointers select
    // the process's own allocator.
    ASSERT_EQ(Memory_Initialize(&LowLevelCountingMemory::Alloc, nullptr, &LowLevelCountingMemory::Free), kErrInvalidParam);
    ASSERT_EQ(Memory_Initialize(&LowLevelCountingMemory::Alloc, &LowLevelCountingMemory::Realloc, &LowLevelCountingMemory::Free), kOk);

    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), kOk);
    ASSERT_EQ(system->init(32, 0, nullptr), kOk);
    std::vector<uint8_t> wav = LowLevelTestWav(std::vector<float>(4096, 0.25f));
    CreateSoundExInfo info;
    info.length = static_cast<unsigned int>(wav.size());
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory | kModeCreateSample, &info, &sound), kOk);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(-1, sound, false, &channel), kOk);
    ASSERT_EQ(system->mixBlocks(1), kOk); // the units' buffers, on the mix thread
    EXPECT_GT(LowLevelCountingMemory::live[kMemoryTypeNormal], 0u);
    EXPECT_EQ(LowLevelCountingMemory::live[kMemoryTypeSampleData], 1u);
    EXPECT_GT(LowLevelCountingMemory::allocated[kMemoryTypeDSPBuffer], 0u);
    uint64_t bytes = 0;
    Memory_GetStats(&blocks, &bytes);
    // The samples are held as floats: 4096 of them take at least 16384 bytes, twice the 16-bit
    // data in the WAV.
    EXPECT_GE(bytes, 4096u * sizeof(float));

    // Other callbacks cannot take over blocks these still hold.
    EXPECT_EQ(Memory_Initialize(nullptr, nullptr, nullptr), kErrInitialized);
    // Naming the callbacks already in use is accepted even with blocks out, because those blocks
    // still go back to the same Free.
    EXPECT_EQ(Memory_Initialize(&LowLevelCountingMemory::Alloc, &LowLevelCountingMemory::Realloc, &LowLevelCountingMemory::Free), kOk);

    // Neither the sound nor the channel is released here, so the zero counts below require the
    // system to free everything it owns.
    ASSERT_EQ(system->release(), kOk);
    for (uint64_t count : LowLevelCountingMemory::live)
        EXPECT_EQ(count, 0u);
    Memory_GetStats(&blocks, &bytes);
    EXPECT_EQ(blocks, 0u);
    EXPECT_EQ(bytes, 0u);
    // Puts the process's allocator back for the tests that follow. It also confirms that nothing
    // is held, since the same call was refused above.
    EXPECT_EQ(Memory_Initialize(nullptr, nullptr, nullptr), kOk);
}

TEST(LowLevelMemory, DebugLevelIsKeptUnlessTheLayerHasNoDebugOutput)
{
    OutputDevice::Get().ResetToDefaults();
    // Starts at a value other than the one set, so the comparison shows that the level was really
    // read back.
    uint32_t level = 1;
    ASSERT_EQ(Debug_SetLevel(0x9000000u), kOk);
    ASSERT_EQ(Debug_GetLevel(&level), kOk);
    EXPECT_EQ(level, 0x9000000u);
    OutputDevice::Get().debugOutputUnsupported = true;
    EXPECT_EQ(Debug_SetLevel(0), kErrUnsupported);
    // The reset clears the unsupported flag, and the call after it returns the level to 0, which
    // would otherwise stay set for later tests.
    OutputDevice::Get().ResetToDefaults();
    EXPECT_EQ(Debug_SetLevel(0), kOk);
}

TEST(LowLevelMemory, ProcessBlocksMayStayOutUnderNewCallbacksAndEachBlockGoesBackWhereItCameFrom)
{
    OutputDevice::Get().ResetToDefaults();
    // The counts are static and shared with the other memory test, so leftovers of a failed run
    // are cleared before this one relies on them.
    for (uint64_t& count : LowLevelCountingMemory::live)
        count = 0;
    ASSERT_EQ(Memory_Initialize(nullptr, nullptr, nullptr), kOk);
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), kOk);
    ASSERT_EQ(system->init(32, 0, nullptr), kOk); // its objects from the process's allocator
    // Accepted although the system's blocks are still out, because they came from the process's
    // allocator. The opposite change is refused below while the sound's blocks belong to the
    // callbacks.
    ASSERT_EQ(Memory_Initialize(&LowLevelCountingMemory::Alloc, &LowLevelCountingMemory::Realloc, &LowLevelCountingMemory::Free), kOk);
    std::vector<uint8_t> wav = LowLevelTestWav(std::vector<float>(1024, 0.25f));
    CreateSoundExInfo info;
    info.length = static_cast<unsigned int>(wav.size());
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory | kModeCreateSample, &info, &sound), kOk);
    EXPECT_EQ(LowLevelCountingMemory::live[kMemoryTypeSampleData], 1u);
    EXPECT_EQ(Memory_Initialize(nullptr, nullptr, nullptr), kErrInitialized) << "the sound's blocks are the callbacks'";
    // Frees blocks of both origins in one call, so each block's origin has to be known when it is
    // freed and can't be taken from the callbacks set at that moment.
    ASSERT_EQ(system->release(), kOk);
    // A process block handed to the callbacks would have counted below zero.
    for (uint64_t count : LowLevelCountingMemory::live)
        EXPECT_EQ(count, 0u);
    uint64_t blocks = 0;
    Memory_GetStats(&blocks, nullptr);
    EXPECT_EQ(blocks, 0u);
    EXPECT_EQ(Memory_Initialize(nullptr, nullptr, nullptr), kOk);
}

namespace
{
// A system on the device playing a looping mono 16-bit constant in the
// middle: constant power puts value x cos(pi / 4) on each side.
System* LowLevelConstantSystem(float value, int output = kOutputAutoDetect)
{
    System* system = nullptr;
    EXPECT_EQ(System_Create(&system), kOk);
    // The output type is chosen before init, which is when the system is opened on it.
    EXPECT_EQ(system->setOutput(output), kOk);
    EXPECT_EQ(system->init(32, 0, nullptr), kOk);
    // Scaled by 32768, so 0.5 becomes exactly 16384 and 0.25 becomes 8192. The value has to stay
    // below 1, since 32768 doesn't fit in 16 bits.
    std::vector<int16_t> pcm(4096, static_cast<int16_t>(std::lround(value * 32768.0f)));
    CreateSoundExInfo info;
    info.length = static_cast<unsigned int>(pcm.size() * 2);
    // Raw samples carry no header, so channel count, rate and sample format must be given here.
    info.numChannels = 1;
    info.defaultFrequency = 48000;
    info.format = 2;
    Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(pcm.data()), kModeOpenMemory | kModeOpenRaw | kModeLoopNormal, &info, &sound), kOk);
    Channel* channel = nullptr;
    EXPECT_EQ(system->playSound(-1, sound, false, &channel), kOk);
    // The caller owns the system and has to release it; the sound and channel inside go with it.
    return system;
}
} // namespace

TEST(LowLevelDevice, SystemsAreSummedFrameByFrameUpToWhatEveryOneHasReachedAndALateOneIsSkipped)
{
    OutputDevice& device = OutputDevice::Get();
    device.ResetToDefaults();
    std::vector<float> out;
    device.sink = [&out](const float* frames, uint32_t count, int channels, int rate) {
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(rate, 48000);
        out.insert(out.end(), frames, frames + 2 * count);
    };
    const float side = std::sqrt(0.5f);
    // Doesn't mix until the end of the test. If it were among the systems the device waits for,
    // b's first block below would not bring any output.
    System* quiet = LowLevelConstantSystem(0.0f, kOutputNoSound); // plays nothing into the device
    System* a = LowLevelConstantSystem(0.5f);
    System* b = LowLevelConstantSystem(0.25f);
    // Later counts are taken relative to this one, so the test doesn't depend on the device
    // counter starting at zero.
    const uint64_t start = device.FramesOut();

    ASSERT_EQ(a->mixBlocks(3), kOk);
    EXPECT_TRUE(out.empty()) << "b has reached nothing yet";
    ASSERT_EQ(b->mixBlocks(1), kOk);
    ASSERT_EQ(out.size(), 2u * 1024);
    // The block both systems have reached comes out as a sum: 0.5 + 0.25, times 0.707 for the
    // centre pan, about 0.530 on each side.
    EXPECT_NEAR(out[0], 0.75f * side, 1e-4f);
    EXPECT_NEAR(out[2047], 0.75f * side, 1e-4f);

    // a runs on alone: past 16,384 frames ahead the device stops waiting
    // for b, whose frames there are silent; b's next block comes after.
    out.clear();
    ASSERT_EQ(a->mixBlocks(20), kOk); // a at 23 blocks, b at 1
    // a stands at 23552 frames, and 23552 - 16384 = 7168, which is seven blocks. One was already
    // out, so six arrive now.
    EXPECT_EQ(device.FramesOut() - start, 23u * 1024 - OutputDevice::kMaxLagFrames);
    ASSERT_EQ(out.size(), 2u * (6u * 1024));
    EXPECT_NEAR(out[2 * 1024], 0.5f * side, 1e-4f) << "b's late frames are silent";

    // Mixing the laggard up to a count of frames out.
    out.clear();
    // a already has these frames mixed and waiting. What is missing is b, so the device makes b
    // mix two more blocks, and both systems sound together again.
    device.MixUntil(device.FramesOut() + 2048);
    EXPECT_EQ(device.FramesOut() - start, 7u * 1024 + 2048);
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(out[0], 0.75f * side, 1e-4f);

    // A system that leaves lets what the others mixed out at once.
    out.clear();
    ASSERT_EQ(b->release(), kOk);
    // With b gone nothing holds a back, so the 14 blocks it had waiting, from 9 up to 23, come out
    // during the release.
    EXPECT_EQ(device.FramesOut() - start, 23u * 1024);
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(out.back(), 0.5f * side, 1e-4f);
    // Alone, a's blocks pass straight through.
    out.clear();
    ASSERT_EQ(a->mixBlocks(1), kOk);
    EXPECT_EQ(out.size(), 2u * 1024);
    EXPECT_EQ(quiet->mixBlocks(2), kOk);
    EXPECT_EQ(out.size(), 2u * 1024) << "the no-sound output plays nothing into the device";
    a->release();
    quiet->release();
    // Cleared after all the releases, since they may still play into out, and before out itself is
    // destroyed.
    device.sink = nullptr;
}

namespace
{
// A unit that counts frames: frame k of its output is k on every channel.
struct LowLevelFrameCounter
{
    int reads = 0;
    // Carries on from one read to the next, so a frame lost or repeated between blocks shows up as
    // a wrong value. Floats hold whole numbers exactly up to 2^24, far beyond the frames counted
    // here.
    float next = 0.0f;
};
// Ignores its input and acts as a source. The running count lives in the structure behind
// pluginData, so it continues from call to call.
Result LowLevelCountFrames(DSPState* state, float*, float* out, unsigned int length, int, int outChannels)
{
    auto* counter = static_cast<LowLevelFrameCounter*>(state->pluginData);
    ++counter->reads;
    for (unsigned int i = 0; i < length; ++i, counter->next += 1.0f)
        for (int c = 0; c < outChannels; ++c)
            out[i * static_cast<unsigned>(outChannels) + static_cast<unsigned>(c)] = counter->next;
    return kOk;
}
} // namespace

TEST_F(LowLevelFixture, PlayedUnitFeedsItsChannelAtTheChannelsFrequencyUntilRemoved)
{
    LowLevelFrameCounter counter;
    DSPDescription description;
    std::strcpy(description.name, "Counter");
    // One channel makes the unit a mono source, so a hard left pan passes its values unchanged on
    // the left and leaves the right at zero.
    description.channels = 1;
    description.read = LowLevelCountFrames;
    description.userData = &counter;
    DSP* dsp = nullptr;
    ASSERT_EQ(system->createDSP(&description, &dsp), kOk);
    Channel* channel = nullptr;
    EXPECT_EQ(system->playDSP(-1, nullptr, true, &channel), kErrInvalidParam);
    ASSERT_EQ(system->playDSP(-1, dsp, true, &channel), kOk);
    float frequency = 0.0f;
    channel->getFrequency(&frequency);
    // A played unit has no sound to take a rate from; its channel starts at the output rate, so
    // one unit frame makes one output frame.
    EXPECT_EQ(frequency, 48000.0f);

    // Paused: nothing is read, the block is silent.
    system->mixBlocks(1);
    EXPECT_EQ(counter.reads, 0);
    EXPECT_EQ(output[2 * 100], 0.0f);

    // Unpaused, mono panned hard left: frame k of the block is k.
    channel->setPan(-1.0f);
    channel->setPaused(false);
    system->mixBlocks(1);
    // The count starts at 0 in this second block, which shows that the paused block took no frames
    // from the unit.
    EXPECT_EQ(output[2 * 1024 + 2 * 0], 0.0f);
    EXPECT_EQ(output[2 * 1024 + 2 * 5], 5.0f);
    EXPECT_EQ(output[2 * 1024 + 2 * 1023], 1023.0f);
    EXPECT_EQ(output[2 * 1024 + 2 * 1023 + 1], 0.0f);

    // Half the rate: each frame takes two output frames, interpolated, and
    // the frames read ahead carry over into the next block.
    channel->setFrequency(24000.0f);
    system->mixBlocks(2);
    // Points into output, which may move when the sink appends, so base is copied out and the
    // pointer is not used after the next mix.
    const float* third = output.data() + 2 * 2048;
    const float base = third[0];
    // Where exactly the slower playback picks up depends on the frames already read ahead, so the
    // start is only bounded from below and the loop checks the slope from there.
    EXPECT_GE(base, 1023.0f);
    // Covers both blocks: 2048 output frames advance the count by about 1024. A jump at the border
    // between the blocks, at i = 1024, would break the straight line.
    for (int i = 1; i < 2048; ++i)
        ASSERT_NEAR(output[2 * 2048 + 2 * static_cast<size_t>(i)] - base, 0.5f * static_cast<float>(i), 1e-3f) << i;

    bool playing = false;
    ASSERT_EQ(channel->isPlaying(&playing), kOk);
    EXPECT_TRUE(playing);
    // Taking the unit out ends its channel (gone after the next update).
    ASSERT_EQ(dsp->remove(), kOk);
    system->update();
    EXPECT_EQ(channel->isPlaying(&playing), kErrInvalidHandle);
    system->mixBlocks(1);
    // Four blocks came before, so the fifth starts at frame 4096. It must be silent now that the
    // unit no longer feeds a channel.
    EXPECT_EQ(output[2 * 4096 + 2 * 10], 0.0f);
    // Removal ends the channel but not the unit, which still has to be released. This happens
    // before the counter it points to goes out of scope.
    EXPECT_EQ(dsp->release(), kOk);
}
