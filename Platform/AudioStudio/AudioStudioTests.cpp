// The studio's bank files, event instances and their mix through the core
// (a low-level system) into the output device. sox is the oracle for levels
// and for the WAV output; other expected values are worked out by hand from
// the bank's own numbers.
#include "Platform/AudioStudio/AudioStudio.h"

#include "Platform/AudioLowLevel/AudioLowLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
using namespace audiostudio;

// A 16-bit WAV file of the given values (interleaved when stereo).
std::vector<uint8_t> MonoWav(const std::vector<float>& values, uint32_t rate = 48000, uint32_t channels = 1)
{
    // The header comes to 44 bytes, so the samples begin at byte 44. Tests that patch or cut the
    // file count on the fixed places: channels at 22, block size at 32, bits at 34.
    std::vector<uint8_t> bytes;
    // Writes the low count bytes of value, least significant first, as RIFF stores its numbers:
    // put(1, 2) appends 01 00.
    auto put = [&](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    auto text = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(t[i]));
    };
    // Two bytes a value. Stereo values are already interleaved, so the channel count does not
    // enter here: six values make 12 bytes, whether six mono frames or three stereo ones.
    const uint32_t dataSize = static_cast<uint32_t>(values.size() * 2);
    text("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, plus the
    // data.
    put(36 + dataSize, 4);
    text("WAVE");
    text("fmt ");
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * 2 * channels, 4);
    put(2 * channels, 2);
    put(16, 2);
    text("data");
    put(dataSize, 4);
    // 0.5 becomes 16384 and -0.25 becomes -8192, kept as 0xE000 by the mask. Values must stay
    // below 1.0: 32768 does not fit a signed 16-bit sample and would read back as -1.
    for (float v : values)
        put(static_cast<uint32_t>(static_cast<int32_t>(std::lrint(v * 32768.0f))) & 0xFFFF, 2);
    return bytes;
}

// A file that cannot be opened gives an empty vector, so a missing file shows up in the caller's
// later checks.
std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RunCommand(const std::string& command)
{
    std::string output;
    // Standard error is joined to the output because sox writes the report of its stat effect
    // there.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
        output += buffer;
    // pclose waits for the command to end, so a file the command writes is finished when this
    // returns and can be read at once.
    pclose(pipe);
    return output;
}

// The value after "label" on sox's output ("RMS     amplitude:" of stat).
double SoxValue(const std::string& output, const std::string& label)
{
    const size_t at = output.find(label);
    // NAN makes the ASSERT_GT and EXPECT_NEAR checks that use it fail, since comparisons with it
    // are false. A tool that is not installed therefore fails the test instead of passing it
    // unnoticed.
    if (at == std::string::npos)
        return NAN;
    // atof skips the blanks after the label and stops at the end of the number, so the rest of the
    // report does no harm.
    return std::atof(output.c_str() + at + label.size());
}

// Builds an event at 2D defaults with a single instrument. bus is an index into the bank's own
// buses or kMasterBus; a length of -1 is what the tests pass for an event that sustains until it
// is stopped.
EventData OneInstrumentEvent(const std::string& path, uint32_t bus, float length, float gain, bool loop)
{
    EventData event;
    event.path = path;
    // The ID comes from the path's length and last character: "event:/Constant" gives 15 and 't'.
    // Two events in one bank would need paths that differ in one of these to be told apart by ID.
    event.id.bytes[0] = static_cast<uint8_t>(path.size());
    event.id.bytes[1] = static_cast<uint8_t>(path.back());
    event.bus = bus;
    event.length = length;
    InstrumentData instrument;
    instrument.gain = gain;
    instrument.loop = loop;
    event.instruments.push_back(instrument);
    return event;
}

// The errors the studio reports while one lives.
std::vector<std::string>* g_StudioErrors = nullptr;

// Collects the reported errors for its lifetime. The reporter is a plain function pointer, which a
// lambda with captures cannot become, so the messages travel through g_StudioErrors. One object at
// a time may live: a second would take over the pointer, and its destructor would end reporting
// for both.
class StudioErrors
{
public:
    StudioErrors()
    {
        g_StudioErrors = &m_Errors;
        System::Get().SetErrorReporter([](const std::string& message) { g_StudioErrors->push_back(message); });
    }
    ~StudioErrors()
    {
        // The reporter goes first, so that no message can reach the lambda once the pointer is
        // null.
        System::Get().SetErrorReporter(nullptr);
        g_StudioErrors = nullptr;
    }
    bool Contains(const std::string& fragment) const
    {
        for (const std::string& error : m_Errors)
            if (error.find(fragment) != std::string::npos)
                return true;
        return false;
    }
    size_t Count() const { return m_Errors.size(); }

private:
    std::vector<std::string> m_Errors;
};

// The studio is one object for the whole process, so state would leak from test to test. The
// fixture resets it on both sides of a test and gives the test a folder of its own for bank and
// sound files.
class AudioStudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        System::Get().Reset();
        // mkdtemp writes the folder's final name over the X's, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/audiostudio-XXXXXX";
        m_Folder = mkdtemp(pattern);
    }
    void TearDown() override
    {
        System::Get().Reset();
        std::filesystem::remove_all(m_Folder);
    }
    // Without a name, calls within a test write to the same path. A second bank there is read only
    // after Reset or an unload, because loadBankFile gives back the bank already loaded from that
    // path.
    std::string WriteBank(const BankData& data, const std::string& name = "test.bank")
    {
        const std::string path = (m_Folder / name).string();
        const std::vector<uint8_t> bytes = WriteBankData(data);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the path is handed out for loading.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    // The bank loaded and one instance of the event started and playing.
    EventInstance* Playing(const BankData& data, const std::string& path)
    {
        Bank* bank = nullptr;
        // EXPECT is used here and not ASSERT, because gtest's ASSERT macros return without a value
        // and so do not compile in a function that returns a pointer.
        EXPECT_EQ(System::Get().loadBankFile(WriteBank(data), &bank), kResultOk);
        EventDescription* event = nullptr;
        EXPECT_EQ(System::Get().getEvent(path, &event), kResultOk);
        if (event == nullptr)
            return nullptr;
        EventInstance* instance = nullptr;
        EXPECT_EQ(event->createInstance(&instance), kResultOk);
        instance->start();
        // An update of no time turns the starting instance into a playing one without completing a
        // block. The first block a test mixes afterwards thus begins at the event's first frame,
        // and parameters or attributes set in between hold from that frame on.
        System::Get().update(0.0);
        return instance;
    }
    // The stereo output of the core's next blocks of 1,024 frames, between
    // an update that applies what was set and one that frees what stopped.
    static std::vector<float> Mixed(int blocks)
    {
        // The result is interleaved: frame i has its left value at 2 * i and its right one at 2 *
        // i + 1. The sink fills this local by reference, so it must be taken off the device before
        // the function returns.
        std::vector<float> out;
        audiolowlevel::OutputDevice::Get().sink = [&out](const float* frames, uint32_t count, int channels, int) {
            EXPECT_EQ(channels, 2);
            out.insert(out.end(), frames, frames + 2 * count);
        };
        System::Get().update(0.0);
        EXPECT_NE(System::Get().Core(), nullptr);
        // Mixing by block count rather than by seconds gives an exact length: blocks * 1,024
        // frames, whatever fraction of a block earlier updates left.
        if (System::Get().Core() != nullptr)
            System::Get().Core()->mixBlocks(blocks);
        // This update frees instances that are released and have stopped, so a test that released
        // its instance must not call through the pointer after Mixed.
        System::Get().update(0.0);
        audiolowlevel::OutputDevice::Get().sink = nullptr;
        return out;
    }
    // The sample's size in frames and the event's length in seconds are set apart, so a test
    // chooses which ends first: 12,000 frames with a length of 0.1 s are cut at frame 4,800, while
    // 1,000 looped frames with length -1 go on.
    static BankData ConstantBank(float value, uint32_t frames, float length, float fadeOut, bool loop)
    {
        BankData data;
        data.samples.push_back({kSampleFormatWav, MonoWav(std::vector<float>(frames, value))});
        EventData event = OneInstrumentEvent("event:/Constant", kMasterBus, length, 1.0f, loop);
        event.fadeOut = fadeOut;
        data.events.push_back(event);
        return data;
    }
    std::filesystem::path m_Folder;
};

// The instrument's 0.5 and the bus's 0.5 multiply to 0.25 of the source. The result is measured
// twice, on the mixed values and by sox on the WAV file written from them, so a fault in WavWriter
// is told apart from one in the mix.
TEST_F(AudioStudioTest, ASineAtHalfGainOnAHalfBusHasAQuarterOfSoxsRms)
{
    const std::string sine = (m_Folder / "sine.wav").string();
    RunCommand("sox -n -r 48000 -c 1 -b 16 " + sine + " synth 1 sine 440");
    const double soxRms = SoxValue(RunCommand("sox " + sine + " -n stat"), "RMS     amplitude:");
    // A full-scale sine has an RMS near 0.707. This stops the test early when sox is absent or the
    // file is empty, where a comparison with 0 could otherwise pass.
    ASSERT_GT(soxRms, 0.6);

    BankData data;
    data.buses.push_back({"bus:/Music", 1.0f});
    data.samples.push_back({kSampleFormatWav, ReadFileBytes(sine)});
    // Bus 0 is the bank's first bus, "bus:/Music", not the master bus.
    data.events.push_back(OneInstrumentEvent("event:/Sine", 0, 1.0f, 0.5f, false));
    Bus* bus = nullptr;
    ASSERT_NE(Playing(data, "event:/Sine"), nullptr);
    ASSERT_EQ(System::Get().getBus("bus:/Music", &bus), kResultOk);
    ASSERT_EQ(bus->setVolume(0.5f), kResultOk);

    const std::string output = (m_Folder / "mix.wav").string();
    WavWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(output, kMixRate, error)) << error;
    // 47 blocks hold the second's 48,000 frames.
    std::vector<float> mixed = Mixed(47);
    ASSERT_EQ(mixed.size(), 2u * 47 * 1024);
    // 47 blocks are 48,128 frames. The last 128 lie past the event's end and are cut, so that the
    // file holds exactly the 48,000 samples sox is asked about below.
    mixed.resize(2u * 48000);
    writer.Append(mixed.data(), 48000);
    ASSERT_TRUE(writer.Close());
    // The left side alone is summed, as the loop shows the right to be identical; hence the
    // division by 48,000 frames and not by the number of values.
    double sum = 0.0;
    for (size_t i = 0; i < mixed.size(); i += 2)
    {
        sum += static_cast<double>(mixed[i]) * mixed[i];
        ASSERT_EQ(mixed[i], mixed[i + 1]) << "a 2D event is not panned";
    }
    EXPECT_NEAR(std::sqrt(sum / 48000), soxRms * 0.25, 1e-3);
    // The written file, read by sox.
    EXPECT_NEAR(SoxValue(RunCommand("sox " + output + " -n stat"), "RMS     amplitude:"), soxRms * 0.25, 1e-3);
    const std::string info = RunCommand("sox --i " + output);
    EXPECT_NE(info.find("Sample Rate    : 48000"), std::string::npos) << info;
    EXPECT_NE(info.find("Channels       : 2"), std::string::npos) << info;
    EXPECT_NE(info.find("48000 samples"), std::string::npos) << info;
}

TEST_F(AudioStudioTest, OggSamplesPlayAtTheLevelSoxReadsAndDamagedOnesAreRefused)
{
    // At half scale: the decoded waves overshoot no full scale, which sox
    // would clip.
    const std::string sine = (m_Folder / "sine.wav").string(), ogg = (m_Folder / "sine.ogg").string();
    RunCommand("sox -n -r 48000 -c 2 -b 16 " + sine + " synth 0.5 sine 440 vol 0.5");
    RunCommand("oggenc -Q -q 6 -o " + ogg + " " + sine);
    const std::string stat = RunCommand("sox " + ogg + " -n stat");
    const double soxRms = SoxValue(stat, "RMS     amplitude:");
    const double soxSamples = SoxValue(stat, "Samples read:");
    // Half scale puts the RMS near 0.354, so 0.3 tells a proper file from a missing or silent one.
    ASSERT_GT(soxRms, 0.3) << stat;

    const std::vector<uint8_t> bytes = ReadFileBytes(ogg);
    DecodedSample sample;
    std::string error;
    ASSERT_TRUE(DecodeOgg(bytes.data(), bytes.size(), sample, error)) << error;
    EXPECT_EQ(sample.channels, 2u);
    EXPECT_EQ(sample.rate, 48000u);
    // Both sides count values, not frames: sox adds up the samples of both channels, and the
    // decoded frames are interleaved, so half a second of stereo is about 48,000.
    EXPECT_EQ(static_cast<double>(sample.frames.size()), soxSamples) << "every value sox reads";
    // Twenty bytes are less than the 27 of an Ogg page's fixed header, so no stream can be
    // recognised in them.
    EXPECT_FALSE(DecodeOgg(bytes.data(), 20, sample, error));
    EXPECT_EQ(error, "not an Ogg Vorbis stream");

    BankData data;
    data.samples.push_back({kSampleFormatOgg, bytes});
    data.events.push_back(OneInstrumentEvent("event:/Sine", kMasterBus, 0.5f, 1.0f, false));
    ASSERT_NE(Playing(data, "event:/Sine"), nullptr);
    std::vector<float> out = Mixed(24); // 24,576 frames: the 24,000 of 0.5 s
    out.resize(2u * 24000);
    double sum = 0.0;
    // Both channels are summed here, so the mean is taken over out.size() values, the way sox
    // reckons it for a stereo file.
    for (const float value : out)
        sum += static_cast<double>(value) * value;
    EXPECT_NEAR(std::sqrt(sum / out.size()), soxRms, 1e-3);
}

TEST_F(AudioStudioTest, AnEventStartsAtTheNextUpdateAndStopsAtItsLastSampleThenIsFreedOnceReleased)
{
    Bank* bank = nullptr;
    // The sample lasts 12,000 frames, 0.25 s, but the event 0.1 s. The silence from frame 4,800 on
    // therefore comes from the event's length and not from the sample running out.
    ASSERT_EQ(System::Get().loadBankFile(WriteBank(ConstantBank(0.5f, 12000, 0.1f, 0.0f, false)), &bank), kResultOk);
    EventDescription* event = nullptr;
    ASSERT_EQ(System::Get().getEvent("event:/Constant", &event), kResultOk);
    EventInstance* instance = nullptr;
    ASSERT_EQ(event->createInstance(&instance), kResultOk);
    PlaybackState state = kPlaybackPlaying;
    instance->getPlaybackState(&state);
    EXPECT_EQ(state, kPlaybackStopped) << "not started yet";
    instance->start();
    instance->getPlaybackState(&state);
    EXPECT_EQ(state, kPlaybackStarting);
    // Releasing a starting instance does not cut it off: it still plays to its end and is freed by
    // the first update after that.
    ASSERT_EQ(instance->release(), kResultOk);

    // Ten blocks are 10,240 frames, well past the 4,800 of the event. The update before them
    // starts the instance and the one after them frees it.
    const std::vector<float> out = Mixed(10);
    ASSERT_EQ(out.size(), 2u * 10240);
    EXPECT_NEAR(out[0], 0.5f, 1e-4f);
    EXPECT_NEAR(out[2 * 4799], 0.5f, 1e-4f) << "the last sample of 0.1 s";
    EXPECT_EQ(out[2 * 4800], 0.0f) << "nothing after the event's length";
    // The pointer serves as a bare handle here. Its object has been freed, so calling a method
    // through it is no longer allowed.
    EXPECT_FALSE(System::Get().IsValid(instance)) << "stopped and released: freed by the update";
}

TEST_F(AudioStudioTest, FadeOutRampsOverTheFadeTimeAndImmediateStopCutsAtOnce)
{
    struct Case
    {
        StopMode mode;
        uint32_t framesToStop;
    };
    // The bank's fade-out of 0.01 s is 480 frames at 48,000 Hz; an immediate stop ignores it.
    for (const Case& c : {Case{kStopAllowFadeOut, 480}, Case{kStopImmediate, 0}})
    {
        System::Get().Reset();
        EventInstance* instance = Playing(ConstantBank(0.5f, 1000, -1.0f, 0.01f, true), "event:/Constant");
        ASSERT_NE(instance, nullptr);
        // Five blocks are 5,120 frames against a sample of 1,000, so the loop has wrapped five
        // times before the level is checked.
        const std::vector<float> before = Mixed(5);
        EXPECT_NEAR(before.back(), 0.5f, 1e-4f) << "a sustained, looping event keeps playing";
        instance->stop(c.mode);
        PlaybackState state = kPlaybackPlaying;
        instance->getPlaybackState(&state);
        EXPECT_EQ(state, c.framesToStop > 0 ? kPlaybackStopping : kPlaybackStopped);
        // From the first block after the stop.
        const std::vector<float> after = Mixed(1);
        // The ramp starts at full level and falls by 1/480 a frame: 0.5 at frame 0, 0.25 at frame
        // 240, about 0.001 at frame 479. For the immediate stop the loop runs no times.
        for (uint32_t i = 0; i < c.framesToStop; ++i)
            ASSERT_NEAR(after[2 * i], 0.5f * (480 - i) / 480.0f, 1e-4f) << "frame " << i;
        EXPECT_EQ(after[2 * c.framesToStop], 0.0f);
        // The instance was never released, so it is still there to be asked after it has stopped.
        instance->getPlaybackState(&state);
        EXPECT_EQ(state, kPlaybackStopped);
    }
}

TEST_F(AudioStudioTest, ParametersAutomateGainAndPitchLinearlyAndClampToTheirRange)
{
    BankData data = ConstantBank(0.5f, 48000, 0.1f, 0.0f, false);
    // The fields are the name, the range's minimum and maximum, the default, the target, and the
    // factors at both ends of the range. Stage 0.5 gives a gain of 0.2 + 0.5 * 0.8 = 0.6, so the
    // 0.5 sample is heard at 0.3.
    data.events[0].parameters.push_back({"stage", 0.0f, 1.0f, 0.0f, kParameterTargetGain, 0.2f, 1.0f});
    data.events[0].parameters.push_back({"speed", 0.0f, 10.0f, 0.0f, kParameterTargetPitch, 1.0f, 2.0f});
    const struct
    {
        float stage, speed;
        float level;
        size_t sounding;
    } cases[] = {{0.0f, 0.0f, 0.1f, 4800}, {0.5f, 0.0f, 0.3f, 4800}, {1.0f, 0.0f, 0.5f, 4800},
                 {7.0f, 10.0f, 0.5f, 2400}, {-3.0f, 0.0f, 0.1f, 4800}};
    // Stage 7 is held at 1 and -3 at 0, so those cases give the levels of the range's ends. Speed
    // 10 doubles the pitch: the timeline passes the 4,800 frames of the event in 2,400 of output.
    for (const auto& c : cases)
    {
        System::Get().Reset();
        EventInstance* instance = Playing(data, "event:/Constant");
        ASSERT_NE(instance, nullptr);
        ParameterInstance *stage = nullptr, *speed = nullptr;
        ASSERT_EQ(instance->getParameter("stage", &stage), kResultOk);
        ASSERT_EQ(instance->getParameter("speed", &speed), kResultOk);
        EXPECT_EQ(instance->getParameter("missing", &speed), kResultErrNotFound);
        // Fetched again, so that the steps below do not rest on what the failed lookup leaves in
        // the pointer.
        instance->getParameter("speed", &speed);
        stage->setValue(c.stage);
        speed->setValue(c.speed);
        float value = 0.0f;
        stage->getValue(&value);
        EXPECT_EQ(value, std::min(1.0f, std::max(0.0f, c.stage)));
        const std::vector<float> out = Mixed(10);
        size_t sounding = 0;
        // Counting non-zero frames measures the playing time, because the sample is constant and
        // even the lowest gain leaves 0.1.
        for (size_t i = 0; i < out.size(); i += 2)
            if (out[i] != 0.0f)
                ++sounding;
        EXPECT_NEAR(out[0], c.level, 1e-4f) << "stage " << c.stage;
        EXPECT_EQ(sounding, c.sounding) << "speed " << c.speed << ": pitch 2 plays the 0.1 s event in half the time";
    }
}

TEST_F(AudioStudioTest, LoopingSamplesWrapToTheirStartAtUnitAndOtherPitches)
{
    // Eight frames 0, 1/16, ... 7/16 looped: at pitch 1 frame j is (j % 8) / 16;
    // at pitch 0.5 every other frame lies halfway, the one after 7/16 halfway
    // back to 0.
    std::vector<float> ramp;
    // Sixteenths are exact in 16 bits (1/16 is 2048), so the small tolerance below is left for the
    // interpolation and not for rounding in the file.
    for (int i = 0; i < 8; ++i)
        ramp.push_back(i / 16.0f);
    BankData data;
    data.samples.push_back({kSampleFormatWav, MonoWav(ramp)});
    data.events.push_back(OneInstrumentEvent("event:/Ramp", kMasterBus, -1.0f, 1.0f, true));
    data.events[0].parameters.push_back({"speed", 0.0f, 1.0f, 0.0f, kParameterTargetPitch, 1.0f, 0.5f});
    // A stereo sample keeps its sides apart at either pitch.
    BankData stereo = data;
    // Three stereo frames with the same pair of values. Whatever the pitch, interpolating between
    // frames or over the loop's end must give that pair back; a reader that mixed up the sides
    // would show the other side's value.
    stereo.samples[0].bytes = MonoWav({0.5f, -0.25f, 0.5f, -0.25f, 0.5f, -0.25f}, 48000, 2);
    for (const float speed : {0.0f, 1.0f})
    {
        System::Get().Reset();
        EventInstance* instance = Playing(stereo, "event:/Ramp");
        ASSERT_NE(instance, nullptr);
        ParameterInstance* parameter = nullptr;
        ASSERT_EQ(instance->getParameter("speed", &parameter), kResultOk);
        parameter->setValue(speed);
        const std::vector<float> out = Mixed(1);
        for (int j = 0; j < 48; ++j)
        {
            ASSERT_NEAR(out[2 * j], 0.5f, 1e-5f) << "speed " << speed << " frame " << j;
            ASSERT_NEAR(out[2 * j + 1], -0.25f, 1e-5f) << "speed " << speed << " frame " << j;
        }
    }
    for (const float speed : {0.0f, 1.0f})
    {
        System::Get().Reset();
        EventInstance* instance = Playing(data, "event:/Ramp");
        ASSERT_NE(instance, nullptr);
        ParameterInstance* parameter = nullptr;
        ASSERT_EQ(instance->getParameter("speed", &parameter), kResultOk);
        parameter->setValue(speed);
        const std::vector<float> out = Mixed(1);
        ASSERT_EQ(out.size(), 2u * 1024);
        // 48 output frames run through the eight-frame ramp six times at pitch 1 and three times
        // at pitch 0.5, so the wrap is met repeatedly.
        for (int j = 0; j < 48; ++j)
        {
            float expected = (j % 8) / 16.0f;
            if (speed == 1.0f)
            {
                // At half pitch output frame j stands at sample position j / 2. Frame 3 lies
                // between 1/16 and 2/16, giving 3/32; frame 15 lies between 7/16 and the loop's
                // first 0, giving 7/32.
                const int at = (j / 2) % 8;
                expected = j % 2 == 0 ? at / 16.0f : (at == 7 ? 7 / 32.0f : (2 * at + 1) / 32.0f);
            }
            ASSERT_NEAR(out[2 * j], expected, 1e-5f) << "speed " << speed << " frame " << j;
        }
    }
}

TEST_F(AudioStudioTest, A3DEventIsAttenuatedByDistanceAndPannedAtConstantPower)
{
    BankData data = ConstantBank(0.5f, 48000, -1.0f, 0.0f, true);
    data.events[0].minDistance = 1.0f;
    // A maximum distance above 0 is what makes the event 3D. Its gain is minimum / distance, with
    // the distance held between 1 and 10, so a source at 20 is as loud as one at 10.
    data.events[0].maxDistance = 10.0f;
    // Constant power gives a centred source cos(pi / 4), about 0.707, on each side, so that the
    // two squares add up to 1.
    const float r = std::sqrt(0.5f);
    const struct
    {
        Vector3 position;
        float left, right;
    } cases[] = {
        {{0.0f, 0.0f, 0.5f}, 0.5f * r, 0.5f * r},        // within the minimum: 1
        {{0.0f, 0.0f, 4.0f}, 0.5f * r / 4, 0.5f * r / 4}, // ahead: minimum / distance
        {{3.0f, 0.0f, 0.0f}, 0.0f, 0.5f / 3},             // at the right
        {{-20.0f, 0.0f, 0.0f}, 0.5f / 10, 0.0f},          // left, past the maximum
    };
    for (const auto& c : cases)
    {
        System::Get().Reset();
        EventInstance* instance = Playing(data, "event:/Constant");
        ASSERT_NE(instance, nullptr);
        Attributes3D at;
        at.position = c.position;
        instance->set3DAttributes(at);
        const std::vector<float> out = Mixed(1);
        // Values 10 and 11 are the left and right sides of frame 5; the source is constant and
        // does not move, so one frame stands for the block.
        EXPECT_NEAR(out[10], c.left, 1e-4f) << c.position.x << "," << c.position.z;
        EXPECT_NEAR(out[11], c.right, 1e-4f) << c.position.x << "," << c.position.z;
    }
    // The listener turned to face +x: a source at +x is ahead, centred.
    System::Get().Reset();
    EventInstance* instance = Playing(data, "event:/Constant");
    Attributes3D listener;
    listener.forward = {1.0f, 0.0f, 0.0f};
    // Set after Reset, which puts the listener back at rest. For a listener at rest, facing +z,
    // this source would be wholly on the right; turned, it is centred at half gain for distance 2:
    // 0.5 * 0.5 * 0.707 a side.
    System::Get().SetListenerAttributes(0, listener);
    Attributes3D at;
    at.position = {2.0f, 0.0f, 0.0f};
    instance->set3DAttributes(at);
    const std::vector<float> out = Mixed(1);
    EXPECT_NEAR(out[10], 0.25f * r, 1e-4f);
    EXPECT_NEAR(out[11], 0.25f * r, 1e-4f);
}

TEST_F(AudioStudioTest, MutedBusesPausedInstancesAndTheMasterVolumeScaleTheMix)
{
    BankData data = ConstantBank(0.5f, 48000, -1.0f, 0.0f, true);
    data.buses.push_back({"bus:/Sfx", 0.8f});
    // Moves the event from the master bus to the bank's first bus, so that its sound passes
    // through both volumes.
    data.events[0].bus = 0;
    EventInstance* instance = Playing(data, "event:/Constant");
    ASSERT_NE(instance, nullptr);
    Bus *sfx = nullptr, *master = nullptr;
    ASSERT_EQ(System::Get().getBus("bus:/Sfx", &sfx), kResultOk);
    ASSERT_EQ(System::Get().getBus("bus:/", &master), kResultOk);
    EXPECT_EQ(System::Get().getBus("bus:/Missing", &sfx), kResultErrEventNotFound);
    // The failed lookup above was given the same pointer, so the bus is fetched again before it is
    // used.
    System::Get().getBus("bus:/Sfx", &sfx);
    // The gains multiply along the way to the device: 0.5 * 0.8 = 0.4, then 0.2 once the master is
    // at 0.5.
    EXPECT_NEAR(Mixed(1)[0], 0.4f, 1e-4f);
    master->setVolume(0.5f);
    EXPECT_NEAR(Mixed(1)[0], 0.2f, 1e-4f);
    EXPECT_EQ(sfx->setVolume(-1.0f), kResultErrInvalidParam);
    sfx->setMute(true);
    EXPECT_EQ(Mixed(1)[0], 0.0f);
    sfx->setMute(false);
    instance->setPaused(true);
    EXPECT_EQ(Mixed(1)[0], 0.0f);
    instance->setPaused(false);
    // Back at 0.2 after the mute and the pause: neither changed a volume, and the refused -1 left
    // the bus at 0.8.
    EXPECT_NEAR(Mixed(1)[0], 0.2f, 1e-4f);
}

TEST_F(AudioStudioTest, UpdatesMixTheBlocksTheirTimeCompletesCarryingTheFraction)
{
    // The whole 1,024-frame blocks in updates x step x 48,000 frames.
    const struct
    {
        double step;
        int updates;
        size_t frames;
    } cases[] = {{0.0333, 100, 156 * 1024}, {0.0333, 3, 4 * 1024}, {0.02, 30, 28 * 1024}, {1.0 / 60, 60, 46 * 1024},
                 {120.0, 1, 2812 * 1024}};
    // 100 updates of 0.0333 s are 159,840 frames, or 156 whole blocks with 96 frames left over.
    // The 120 s case is held to 60 s: 2,880,000 frames, 2,812 whole blocks. Dropping the fraction
    // at each update would give fewer blocks in the cases with several updates.
    for (const auto& c : cases)
    {
        // Reset closes the core, so no part of a block is carried over from the case before.
        System::Get().Reset();
        size_t frames = 0;
        audiolowlevel::OutputDevice::Get().sink = [&](const float*, uint32_t n, int, int) { frames += n; };
        for (int i = 0; i < c.updates; ++i)
            System::Get().update(c.step);
        audiolowlevel::OutputDevice::Get().sink = nullptr;
        EXPECT_EQ(frames, c.frames) << c.updates << " updates of " << c.step << " s (a minute at most at once)";
    }
    EXPECT_EQ(System::Get().update(-1.0), kResultErrInvalidParam);
}

TEST_F(AudioStudioTest, EventsAndAnotherSystemsSoundAreSummedOnTheOneDeviceAndBusesAreTheCoresGroups)
{
    EventInstance* instance = Playing(ConstantBank(0.5f, 4096, -1.0f, 0.0f, true), "event:/Constant");
    ASSERT_NE(instance, nullptr);
    audiolowlevel::System* core = System::Get().Core();
    ASSERT_NE(core, nullptr);
    audiolowlevel::ChannelGroup* master = nullptr;
    ASSERT_EQ(core->getMasterChannelGroup(&master), audiolowlevel::kOk);
    EXPECT_EQ(System::Get().MasterBus().CoreGroup(), master);
    System::Get().MasterBus().setVolume(0.5f);
    float volume = 0.0f;
    master->getVolume(&volume);
    EXPECT_EQ(volume, 0.5f) << "the master bus's volume is its group's";

    // Another system (the engine's, say) plays a mono 0.25 raw sound in
    // the middle: constant power puts 0.25 x cos(pi / 4) on each side.
    audiolowlevel::System* other = nullptr;
    ASSERT_EQ(audiolowlevel::System_Create(&other), audiolowlevel::kOk);
    ASSERT_EQ(other->init(32, audiolowlevel::System::kInitMixOnCallingThread, nullptr), audiolowlevel::kOk);
    // 8192 of 32768 is 0.25. The 8,192 frames are eight blocks, more than the test mixes.
    std::vector<int16_t> pcm(8192, 8192);
    audiolowlevel::CreateSoundExInfo info;
    // The length is in bytes, two a sample. Raw data has no header, so channels, rate and format
    // must be given here as well.
    info.length = static_cast<unsigned int>(pcm.size() * 2);
    info.numChannels = 1;
    info.defaultFrequency = 48000;
    info.format = 2;
    audiolowlevel::Sound* sound = nullptr;
    ASSERT_EQ(other->createSound(reinterpret_cast<const char*>(pcm.data()),
                                 audiolowlevel::kModeOpenMemory | audiolowlevel::kModeOpenRaw | audiolowlevel::kModeLoopNormal,
                                 &info, &sound),
              audiolowlevel::kOk);
    audiolowlevel::Channel* channel = nullptr;
    ASSERT_EQ(other->playSound(-1, sound, false, &channel), audiolowlevel::kOk);

    std::vector<float> out;
    audiolowlevel::OutputDevice::Get().sink = [&out](const float* frames, uint32_t count, int, int) {
        out.insert(out.end(), frames, frames + 2 * count);
    };
    System::Get().update(0.0);
    // The core is now two blocks in and the other system none. The device lets out frames only as
    // far as every system has come, so the sink gets nothing until the other mixes.
    core->mixBlocks(2);
    EXPECT_TRUE(out.empty()) << "nothing is heard before every system has reached it";
    other->mixBlocks(1);
    ASSERT_EQ(out.size(), 2u * 1024) << "the frames both systems have reached";
    // The event gives 0.5 times the master's 0.5, and the other system's sound 0.25 * 0.707:
    // together about 0.427. The master volume belongs to the core and does not touch the other
    // system.
    const float expected = 0.5f * 0.5f + 0.25f * std::sqrt(0.5f);
    EXPECT_NEAR(out[0], expected, 1e-4f);
    EXPECT_NEAR(out[2047], expected, 1e-4f);
    // The core's second block was held back for this system. With it gone the block comes out
    // alone, at 0.25 from value 2048 (the left side of frame 1,024) on.
    other->release();
    ASSERT_EQ(out.size(), 2u * 2048) << "a system that leaves lets the others' frames out";
    EXPECT_NEAR(out[2048], 0.25f, 1e-4f);
    audiolowlevel::OutputDevice::Get().sink = nullptr;

    // The master bus's unit feeds its group; unloading the bank frees its
    // instances.
    audiolowlevel::DSP* head = nullptr;
    ASSERT_EQ(master->getDSPHead(&head), audiolowlevel::kOk);
    audiolowlevel::DSP* input = nullptr;
    ASSERT_EQ(head->getInput(0, &input), audiolowlevel::kOk);
    EXPECT_EQ(input, System::Get().MasterBus().CoreUnit());
    // The bank is taken from the instance before unloading, which frees the instance and its event
    // description.
    Bank* bank = instance->Description()->GetBank();
    ASSERT_EQ(bank->unload(), kResultOk);
    // Core normally makes the core when there is none, so a null after this shows that closing
    // lasts, and the new core after Reset that Reset lifts it.
    System::Get().CloseCore();
    EXPECT_EQ(System::Get().Core(), nullptr) << "closed until Reset";
    System::Get().Reset();
    EXPECT_NE(System::Get().Core(), nullptr);
}

TEST_F(AudioStudioTest, EventsAreFoundByPathAndIdAndUnloadingFreesTheirInstances)
{
    EventInstance* instance = Playing(ConstantBank(0.5f, 100, -1.0f, 0.0f, true), "event:/Constant");
    Guid id;
    ASSERT_EQ(System::Get().lookupID("event:/Constant", &id), kResultOk);
    EventDescription* byId = nullptr;
    ASSERT_EQ(System::Get().getEventByID(id, &byId), kResultOk);
    EXPECT_EQ(byId->Path(), "event:/Constant");
    EXPECT_EQ(System::Get().lookupID("event:/Nothing", &id), kResultErrEventNotFound);
    EXPECT_TRUE(System::Get().IsValid(instance));
    Bank* bank = byId->GetBank();
    Bank* again = nullptr;
    // A bank loaded from a file has its path as its name, so the name leads back to the same bank.
    EXPECT_EQ(System::Get().loadBankFile(bank->Name(), &again), kResultOk);
    EXPECT_EQ(again, bank) << "a bank is loaded once per path";
    ASSERT_EQ(bank->unload(), kResultOk);
    // From here on instance, byId and bank no longer point to live objects. The instance is passed
    // as a handle, and byId merely as a place to write to.
    EXPECT_FALSE(System::Get().IsValid(instance));
    EXPECT_EQ(System::Get().getEventByID(id, &byId), kResultErrEventNotFound);
    EXPECT_EQ(System::Get().BankCount(), 0);
}

TEST_F(AudioStudioTest, BadBankFilesAreRefusedWithTheFileAndTheReason)
{
    BankData good = ConstantBank(0.5f, 100, 0.1f, 0.0f, false);
    good.buses.push_back({"bus:/Sfx", 1.0f});
    good.events[0].parameters.push_back({"p", 0.0f, 1.0f, 0.5f, kParameterTargetGain, 1.0f, 1.0f});
    const std::vector<uint8_t> bytes = WriteBankData(good);
    BankData read;
    std::string error;
    ASSERT_TRUE(ReadBankData(bytes.data(), bytes.size(), read, error)) << error;
    // Writing what was read must give the same bytes, so a field that the reader drops or the
    // writer alters shows up here.
    EXPECT_EQ(WriteBankData(read), bytes);
    // Every cut of the file is refused but those between chunks (a bank
    // without its later chunks).
    std::vector<size_t> boundaries = {8};
    // A chunk has a four-byte tag, a four-byte size with the lowest byte first, and then its
    // contents, so the next one starts at at + 8 + size. The walk begins after the 8 bytes of
    // magic and version.
    while (boundaries.back() < bytes.size())
    {
        const size_t at = boundaries.back();
        boundaries.push_back(at + 8 + (bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | bytes[at + 7] << 24));
    }
    // The start of the first chunk and the ends of three chunks. The last is the file's whole
    // size, which the loop below does not reach.
    ASSERT_EQ(boundaries.size(), 4u);
    for (size_t size = 0; size < bytes.size(); ++size)
        if (std::find(boundaries.begin(), boundaries.end(), size) == boundaries.end())
        {
            ASSERT_FALSE(ReadBankData(bytes.data(), size, read, error)) << "cut at " << size;
        }

    // Two ways to spoil the good bank: edited changes a value and writes the bank anew, so the
    // file's structure stays whole; patched overwrites four bytes of the finished file, to break
    // the structure itself.
    auto edited = [&](auto edit) {
        BankData data = good;
        edit(data);
        return WriteBankData(data);
    };
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> copy = bytes;
        for (int i = 0; i < 4; ++i)
            copy[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return copy;
    };
    // The bus chunk's record count is the first value after its header.
    const size_t busCount = 8 + 8;
    // Byte 4 is the version and busCount - 4, byte 12, the first chunk's size. Bus 1 of 1 is the
    // nearest index out of range, since indices start at 0.
    const struct
    {
        std::vector<uint8_t> file;
        const char* reason;
    } cases[] = {
        {{'D', 'B', 'N', 'X', 1, 0, 0, 0}, "no \"DBNK\" magic"},
        {patched(4, 2), "bank version 2 is not 1"},
        {patched(busCount - 4, 0x7FFFFFFF), "exceeds the file"},
        {patched(busCount, 0xFFFFFFF0), "the bus count exceeds the chunk"},
        {edited([](BankData& d) { d.events[0].bus = 1; }), "names bus 1 of 1"},
        {edited([](BankData& d) { d.events[0].instruments[0].sample = 3; }), "names sample 3 of 1"},
        {edited([](BankData& d) { d.events[0].path = "Constant"; }), "does not start with \"event:/\""},
        {edited([](BankData& d) { d.buses[0].path = "Sfx"; }), "does not start with \"bus:/\""},
        {edited([](BankData& d) { d.events[0].fadeOut = NAN; }), "not a number"},
        {edited([](BankData& d) { d.events[0].parameters[0].defaultValue = 2.0f; }), "bad parameter \"p\""},
        {edited([](BankData& d) {
             d.events[0].minDistance = 5.0f;
             d.events[0].maxDistance = 2.0f;
         }),
         "distances out of order"},
        {edited([](BankData& d) { d.samples[0].format = 7; }), "unknown format 7"},
    };
    for (const auto& c : cases)
    {
        // All cases share one path. That works because a refused bank is not kept, so each file is
        // read afresh.
        const std::string path = (m_Folder / "bad.bank").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.file.data()), c.file.size());
        StudioErrors log;
        // A pointer that is neither null nor a bank, never followed: it shows that a failed load
        // sets the result to null rather than leaving it as it was.
        Bank* bank = reinterpret_cast<Bank*>(1);
        EXPECT_EQ(System::Get().loadBankFile(path, &bank), kResultErrFileBad) << c.reason;
        EXPECT_EQ(bank, nullptr);
        EXPECT_TRUE(log.Contains("AudioStudio: bank file " + path + ": ")) << c.reason;
        EXPECT_TRUE(log.Contains(c.reason)) << c.reason;
        EXPECT_EQ(System::Get().BankCount(), 0);
    }
    StudioErrors log;
    // A caller may pass no place for the bank, at least where the file is missing; the error is
    // still returned and reported.
    EXPECT_EQ(System::Get().loadBankFile((m_Folder / "missing.bank").string(), nullptr), kResultErrFileNotFound);
    EXPECT_TRUE(log.Contains("missing.bank: No such file or directory"));
}

TEST_F(AudioStudioTest, WavSamplesDecodeTheirFormatsAndBadOnesStaySilentWithAnError)
{
    DecodedSample sample;
    std::string error;
    const std::vector<uint8_t> mono = MonoWav({0.5f, -0.25f}, 22050);
    ASSERT_TRUE(DecodeWav(mono.data(), mono.size(), sample, error)) << error;
    EXPECT_EQ(sample.rate, 22050u);
    // Compared exactly, as both values are whole fractions of 32768. The rate stays at 22,050:
    // decoding does not convert it.
    ASSERT_EQ(sample.frames, (std::vector<float>{0.5f, -0.25f}));
    // 8-bit unsigned stereo (block 2, bits 8): 0x80 is 0, 0xC0 is 0.5.
    std::vector<uint8_t> eight = mono;
    // The four data bytes were two 16-bit mono frames and are now two 8-bit stereo ones, so the
    // sizes in the header still hold. A byte b stands for (b - 128) / 128: 0xC0 is 0.5 and 0x40 is
    // -0.5.
    eight[22] = 2;   // channels
    eight[32] = 2;   // block
    eight[34] = 8;   // bits
    eight[44] = 0xC0;
    eight[45] = 0x80;
    eight[46] = 0x40;
    eight[47] = 0x80;
    ASSERT_TRUE(DecodeWav(eight.data(), eight.size(), sample, error)) << error;
    EXPECT_EQ(sample.channels, 2u);
    EXPECT_EQ(sample.frames, (std::vector<float>{0.5f, 0.0f, -0.5f, 0.0f}));
    // Each cut ends inside the 44-byte header, before any sample.
    for (size_t size = 0; size < 44; ++size)
        EXPECT_FALSE(DecodeWav(mono.data(), size, sample, error)) << size;
    std::vector<uint8_t> threeChannels = mono;
    threeChannels[22] = 3;
    EXPECT_FALSE(DecodeWav(threeChannels.data(), threeChannels.size(), sample, error));
    EXPECT_NE(error.find("3 channels"), std::string::npos) << error;

    // A bank whose sample is not a WAV file loads; the sample is silent.
    // (Ogg Vorbis samples are read by their own decoder.)
    BankData data = ConstantBank(0.5f, 100, -1.0f, 0.0f, true);
    data.samples[0].bytes = {'R', 'I', 'F', 'F'};
    Bank* bank = nullptr;
    StudioErrors log;
    // Loading does not decode, so the bank is accepted with its bad sample; the error comes from
    // loadSampleData below.
    ASSERT_EQ(System::Get().loadBankFile(WriteBank(data), &bank), kResultOk);
    EXPECT_EQ(bank->loadSampleData(), kResultErrFileBad);
    EXPECT_TRUE(log.Contains("sample 0 stays silent: not a RIFF WAVE file"));
    // One report in all: the load itself had nothing to say about the sample.
    EXPECT_EQ(log.Count(), 1u);
}
} // namespace
