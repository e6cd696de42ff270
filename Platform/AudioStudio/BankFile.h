// The studio's bank file, a chunked little-endian format of our own, and the
// WAV files its samples are kept in.
//
// A bank file is the magic "DBNK", the version (u32, 1) and chunks, each a
// four-character tag, a u32 payload size and the payload; unknown tags are
// skipped, a known tag may appear once. Texts are a u32 byte count and the
// bytes; floats are IEEE single precision.
//   "BUSS": u32 count; each a path ("bus:/...") and its volume.
//   "SMPL": u32 count; each a u32 format (0 WAV, 1 Ogg Vorbis), a u32 size
//           and the file's bytes.
//   "EVNT": u32 count; each a path ("event:/..."), a 16-byte ID, the u32 bus
//           index (kMasterBus for the master bus), the length in seconds
//           (negative: sustained, played until stopped), the fade-out time,
//           the minimum and maximum distance (a maximum of 0 is a 2D event),
//           u32 instrument count, each (u32 sample, offset seconds, gain,
//           u32 loop 0/1), u32 parameter count, each (name, minimum,
//           maximum, default, u32 target 0 gain / 1 pitch, the factor at
//           the minimum, the factor at the maximum).
// ReadBankData checks every count, size, index and value before it keeps
// anything; samples are decoded later (DecodeWav).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audiostudio
{
const uint32_t kBankVersion = 1;
const uint32_t kMasterBus = 0xFFFFFFFFu;
const uint32_t kSampleFormatWav = 0;
const uint32_t kSampleFormatOgg = 1;

struct Guid
{
    uint8_t bytes[16] = {};
    bool operator==(const Guid& other) const;
};

struct BusData
{
    std::string path;
    float volume = 1.0f;
};

struct SampleSource
{
    uint32_t format = kSampleFormatWav;
    std::vector<uint8_t> bytes;
};

struct InstrumentData
{
    uint32_t sample = 0;
    float offset = 0.0f;
    float gain = 1.0f;
    bool loop = false;
};

enum ParameterTarget : uint32_t
{
    kParameterTargetGain = 0,
    kParameterTargetPitch = 1
};

struct ParameterData
{
    std::string name;
    float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
    uint32_t target = kParameterTargetGain;
    float atMinimum = 1.0f, atMaximum = 1.0f;
};

struct EventData
{
    std::string path;
    Guid id;
    uint32_t bus = kMasterBus;
    float length = -1.0f;
    float fadeOut = 0.0f;
    float minDistance = 1.0f, maxDistance = 0.0f;
    std::vector<InstrumentData> instruments;
    std::vector<ParameterData> parameters;
};

struct BankData
{
    std::vector<BusData> buses;
    std::vector<SampleSource> samples;
    std::vector<EventData> events;
};

// False with the reason in error (and data untouched) for anything that is
// not a whole, consistent bank.
bool ReadBankData(const uint8_t* bytes, size_t size, BankData& data, std::string& error);
std::vector<uint8_t> WriteBankData(const BankData& data);

// A decoded sample: interleaved float frames of one or two channels.
struct DecodedSample
{
    uint32_t channels = 1;
    uint32_t rate = 48000;
    std::vector<float> frames;
    uint32_t FrameCount() const { return static_cast<uint32_t>(frames.size() / channels); }
};

// A RIFF WAVE file of PCM (8, 16, 24 or 32 bits) or 32-bit float, one or two
// channels, 1 to 384,000 Hz. False with the reason for anything else.
bool DecodeWav(const uint8_t* bytes, size_t size, DecodedSample& sample, std::string& error);

// An Ogg Vorbis file of one or two channels (every link alike), decoded
// through libvorbisfile reading the bytes in memory; at most
// kMaxOggFrames frames. False with the reason for anything else.
const uint32_t kMaxOggFrames = 3 * 60 * 48000;
bool DecodeOgg(const uint8_t* bytes, size_t size, DecodedSample& sample, std::string& error);

// Where a decoder puts its interleaved floats, so that a caller keeps them in
// storage of its own: Reserve is a hint, Grow makes room for count more and
// answers where they go, Size counts what is there.
class SampleSink
{
public:
    virtual void Reserve(size_t count) = 0;
    virtual float* Grow(size_t count) = 0;
    virtual size_t Size() const = 0;

protected:
    ~SampleSink() = default;
};
// DecodeOgg into a sink; channels and rate are set on success (the sink may
// hold part of the samples after a failure).
bool DecodeOgg(const uint8_t* bytes, size_t size, uint32_t& channels, uint32_t& rate, SampleSink& sink, std::string& error);

// A 16-bit stereo WAV file written as it goes: the sizes are put in the
// header when it closes.
class WavWriter
{
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    // False (with errno's text in error) when the file cannot be made.
    bool Open(const std::string& path, uint32_t rate, std::string& error);
    // Stereo float frames, clipped to [-1, 1] and rounded to 16 bits.
    void Append(const float* stereo, uint32_t frames);
    // Writes the header's sizes and closes; false when a write failed.
    bool Close();
    bool IsOpen() const { return m_File != nullptr; }
    uint64_t FramesWritten() const { return m_Frames; }

private:
    void* m_File = nullptr;
    uint32_t m_Rate = 48000;
    uint64_t m_Frames = 0;
    bool m_Failed = false;
};
} // namespace audiostudio
