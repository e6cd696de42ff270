/*
 * Turns sound bank files into BankData and back, decodes WAV bytes into float samples, and records
 * 16-bit stereo WAV files. ReadBankData first locates the tagged chunks, then parses buses,
 * samples and events in that fixed order, because events refer to the other two by index.
 * WriteBankData emits the same layout field by field, so a change to a record must be made on both
 * sides. Bank and WAV parsing share one bounds-checked reader, and their results reach the
 * caller's object only after the whole input has been accepted. WavWriter is separate: Open writes
 * a provisional header, Append adds frames, and Close goes back to fill in the sizes.
 */
#include "Platform/AudioStudio/BankFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace audiostudio
{
bool Guid::operator==(const Guid& other) const
{
    return std::memcmp(bytes, other.bytes, sizeof(bytes)) == 0;
}

namespace
{
// Longest path or parameter name a bank may hold.
const uint32_t kBankMaxText = 1024;

// Reads little-endian values from a bounded range; once a read fails every
// later one fails too.
class BankByteReader
{
public:
    // Keeps a pointer to the caller's bytes without copying them, so the buffer must outlive the
    // reader and any pointer Span returned.
    BankByteReader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}
    // Cannot wrap below zero, because m_At only advances after Need has confirmed that the bytes
    // are there.
    size_t Remaining() const { return m_Size - m_At; }
    bool Failed() const { return m_Failed; }
    bool U32(uint32_t& value)
    {
        if (!Need(4))
            return false;
        value = static_cast<uint32_t>(m_Bytes[m_At]) | static_cast<uint32_t>(m_Bytes[m_At + 1]) << 8 |
                static_cast<uint32_t>(m_Bytes[m_At + 2]) << 16 | static_cast<uint32_t>(m_Bytes[m_At + 3]) << 24;
        m_At += 4;
        return true;
    }
    bool F32(float& value)
    {
        uint32_t bits = 0;
        if (!U32(bits))
            return false;
        // Copies the bit pattern instead of converting the number, so NaN and infinity come
        // through unchanged. Callers have to check for them.
        std::memcpy(&value, &bits, 4);
        return true;
    }
    bool Bytes(uint8_t* out, size_t count)
    {
        if (!Need(count))
            return false;
        std::memcpy(out, m_Bytes + m_At, count);
        m_At += count;
        return true;
    }
    // Hands out a pointer into the source buffer and steps over the bytes, so large payloads are
    // not copied here. Over a non-null buffer, null means failure only: a count of zero still
    // gives a non-null pointer.
    const uint8_t* Span(size_t count)
    {
        if (!Need(count))
            return nullptr;
        const uint8_t* at = m_Bytes + m_At;
        m_At += count;
        return at;
    }
    bool Text(std::string& text)
    {
        uint32_t length = 0;
        // The length is checked against both the text limit and the bytes left before anything is
        // assigned, so a corrupt length cannot cause a large allocation.
        if (!U32(length) || length > kBankMaxText || !Need(length))
            return Fail();
        text.assign(reinterpret_cast<const char*>(m_Bytes + m_At), length);
        m_At += length;
        return true;
    }
    bool Fail()
    {
        m_Failed = true;
        return false;
    }

private:
    // Compares count with what is left instead of adding it to m_At, since the sum could overflow
    // for a huge count. A failed check also sets m_Failed, which makes the failure permanent.
    bool Need(size_t count)
    {
        if (m_Failed || count > Remaining())
            return Fail();
        return true;
    }
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_At = 0;
    bool m_Failed = false;
};

// Always returns false, so that a parser can set the message and leave in one return statement.
bool BankFail(std::string& error, const std::string& reason)
{
    error = reason;
    return false;
}

bool BankStartsWith(const std::string& text, const char* prefix)
{
    // Text shorter than the prefix compares as unequal, so it needs no length check of its own.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// A count of records each at least minimumSize bytes long that the rest of
// the chunk can hold (so that no count reserves more than the file has).
bool BankCount(BankByteReader& reader, size_t minimumSize, uint32_t& count)
{
    // Dividing the remaining bytes avoids the overflow that count * minimumSize could have. With
    // 20 bytes left and 8-byte records, 2 passes and 3 is refused. Callers can therefore resize to
    // count before reading any record.
    return reader.U32(count) && count <= reader.Remaining() / minimumSize;
}

bool ReadBuses(BankByteReader& reader, std::vector<BusData>& buses, std::string& error)
{
    uint32_t count = 0;
    // 8 is the smallest bus record: a 4-byte path length with no text, then a 4-byte volume.
    if (!BankCount(reader, 8, count))
        return BankFail(error, "the bus count exceeds the chunk");
    buses.resize(count);
    for (BusData& bus : buses)
    {
        if (!reader.Text(bus.path) || !reader.F32(bus.volume))
            return BankFail(error, "a bus record is cut short");
        if (!BankStartsWith(bus.path, "bus:/"))
            return BankFail(error, "bus path \"" + bus.path + "\" does not start with \"bus:/\"");
        if (!std::isfinite(bus.volume) || bus.volume < 0.0f)
            return BankFail(error, "bus " + bus.path + " has a volume that is not a number of 0 or more");
    }
    return true;
}

bool ReadSamples(BankByteReader& reader, std::vector<SampleSource>& samples, std::string& error)
{
    uint32_t count = 0;
    // 8 covers the format and size fields of a sample with no data.
    if (!BankCount(reader, 8, count))
        return BankFail(error, "the sample count exceeds the chunk");
    samples.resize(count);
    for (SampleSource& sample : samples)
    {
        uint32_t size = 0;
        if (!reader.U32(sample.format) || !reader.U32(size))
            return BankFail(error, "a sample record is cut short");
        if (sample.format != kSampleFormatWav && sample.format != kSampleFormatOgg)
            return BankFail(error, "a sample has unknown format " + std::to_string(sample.format));
        const uint8_t* bytes = reader.Span(size);
        // Tests the pointer and not the size, so a sample with zero bytes is accepted. The bytes
        // are stored still encoded; nothing here looks inside them.
        if (bytes == nullptr)
            return BankFail(error, "a sample's size exceeds the chunk");
        sample.bytes.assign(bytes, bytes + size);
    }
    return true;
}

bool FiniteAtLeastZero(float value)
{
    // NaN and both infinities fail the first test, so the comparison only sees ordinary numbers.
    return std::isfinite(value) && value >= 0.0f;
}

// Reads one event with its nested instruments and parameters. The bus and sample counts must be
// those of the same bank, because the indices stored in the event are checked against them here.
// On failure the event may be partly filled.
bool ReadEvent(BankByteReader& reader, EventData& event, size_t busCount, size_t sampleCount, std::string& error)
{
    // The order of these reads is the file layout and matches the writes in WriteBankData. The
    // path comes first, which lets the later messages name the event.
    if (!reader.Text(event.path) || !reader.Bytes(event.id.bytes, 16) || !reader.U32(event.bus) ||
        !reader.F32(event.length) || !reader.F32(event.fadeOut) || !reader.F32(event.minDistance) ||
        !reader.F32(event.maxDistance))
        return BankFail(error, "an event record is cut short");
    const std::string& path = event.path;
    if (!BankStartsWith(path, "event:/"))
        return BankFail(error, "event path \"" + path + "\" does not start with \"event:/\"");
    // kMasterBus is a reserved value outside the index range check, so an event can use it even in
    // a bank with no buses.
    if (event.bus != kMasterBus && event.bus >= busCount)
        return BankFail(error, "event " + path + " names bus " + std::to_string(event.bus) + " of " +
                                   std::to_string(busCount));
    // The length only has to be finite, so a negative one is accepted, while the fade-out must
    // also be 0 or more.
    if (!std::isfinite(event.length) || !FiniteAtLeastZero(event.fadeOut))
        return BankFail(error, "event " + path + " has a length or fade-out time that is not a number");
    // The order of the distances is only enforced when the maximum is above 0. A minimum of 5 with
    // a maximum of 0 passes, while 5 with 3 is refused.
    if (!FiniteAtLeastZero(event.minDistance) || !FiniteAtLeastZero(event.maxDistance) ||
        (event.maxDistance > 0.0f && event.minDistance > event.maxDistance))
        return BankFail(error, "event " + path + " has distances out of order");
    uint32_t count = 0;
    // An instrument is exactly four 4-byte fields, hence 16.
    if (!BankCount(reader, 16, count))
        return BankFail(error, "event " + path + "'s instrument count exceeds the chunk");
    event.instruments.resize(count);
    for (InstrumentData& instrument : event.instruments)
    {
        uint32_t loop = 0;
        if (!reader.U32(instrument.sample) || !reader.F32(instrument.offset) || !reader.F32(instrument.gain) ||
            !reader.U32(loop))
            return BankFail(error, "event " + path + "'s instrument is cut short");
        if (instrument.sample >= sampleCount)
            return BankFail(error, "event " + path + " names sample " + std::to_string(instrument.sample) + " of " +
                                       std::to_string(sampleCount));
        // The loop flag takes four bytes but may only be 0 or 1; any other value is treated as
        // corruption, not as true.
        if (!FiniteAtLeastZero(instrument.offset) || !FiniteAtLeastZero(instrument.gain) || loop > 1)
            return BankFail(error, "event " + path + " has an instrument with a bad offset, gain or loop flag");
        instrument.loop = loop != 0;
    }
    // 28 is seven 4-byte fields, counting the name by its length field alone.
    if (!BankCount(reader, 28, count))
        return BankFail(error, "event " + path + "'s parameter count exceeds the chunk");
    event.parameters.resize(count);
    for (ParameterData& parameter : event.parameters)
    {
        if (!reader.Text(parameter.name) || !reader.F32(parameter.minimum) || !reader.F32(parameter.maximum) ||
            !reader.F32(parameter.defaultValue) || !reader.U32(parameter.target) || !reader.F32(parameter.atMinimum) ||
            !reader.F32(parameter.atMaximum))
            return BankFail(error, "event " + path + "'s parameter is cut short");
        // The default is tested with negated comparisons so that NaN, which fails every
        // comparison, is refused as well. Infinity is caught too, because both limits are already
        // known to be finite. Equal limits are allowed, and the default must then equal them.
        if (parameter.name.empty() || !std::isfinite(parameter.minimum) || !std::isfinite(parameter.maximum) ||
            parameter.minimum > parameter.maximum || !(parameter.defaultValue >= parameter.minimum) ||
            !(parameter.defaultValue <= parameter.maximum) || parameter.target > kParameterTargetPitch ||
            !FiniteAtLeastZero(parameter.atMinimum) || !FiniteAtLeastZero(parameter.atMaximum))
            return BankFail(error, "event " + path + " has a bad parameter \"" + parameter.name + "\"");
    }
    return true;
}

// Needs the final bus and sample counts, so it has to run after ReadBuses and ReadSamples.
bool ReadEvents(BankByteReader& reader, std::vector<EventData>& events, size_t busCount, size_t sampleCount,
                std::string& error)
{
    uint32_t count = 0;
    // Only a lower bound on the record size. An acceptable event takes at least 55 bytes: 48 for
    // the fixed fields and the two nested counts, plus 7 for the "event:/" prefix, so this limit
    // turns no acceptable event away.
    if (!BankCount(reader, 52, count))
        return BankFail(error, "the event count exceeds the chunk");
    events.resize(count);
    for (EventData& event : events)
        if (!ReadEvent(reader, event, busCount, sampleCount, error))
            return false;
    return true;
}

// Packs four characters with the first in the lowest byte, the same order in which U32 values are
// stored. A tag written as U32 therefore appears in the file as its letters in reading order. The
// text must have at least four characters.
uint32_t BankTag(const char* text)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) | static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// Growing byte buffer that mirrors BankByteReader: little-endian numbers and length-prefixed text.
// It checks nothing, and sizes are narrowed to 32 bits, so the contents must fit that range.
class BankByteWriter
{
public:
    void U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void F32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    void Text(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    // Takes a finished payload because the size goes in front of it. No padding follows, which
    // matches how ReadBankData steps from chunk to chunk.
    void Chunk(const char* tag, const BankByteWriter& payload)
    {
        U32(BankTag(tag));
        U32(static_cast<uint32_t>(payload.bytes.size()));
        bytes.insert(bytes.end(), payload.bytes.begin(), payload.bytes.end());
    }
    std::vector<uint8_t> bytes;
};
} // namespace

// Leaves data untouched on failure, and error is written only then. Each of the three chunks is
// optional; a missing one gives an empty list.
bool ReadBankData(const uint8_t* bytes, size_t size, BankData& data, std::string& error)
{
    BankByteReader header(bytes, size);
    uint8_t magic[4] = {};
    uint32_t version = 0;
    if (!header.Bytes(magic, 4) || std::memcmp(magic, "DBNK", 4) != 0)
        return BankFail(error, "not a bank file (no \"DBNK\" magic)");
    if (!header.U32(version) || version != kBankVersion)
        return BankFail(error, "bank version " + std::to_string(version) + " is not " + std::to_string(kBankVersion));
    // The chunks, found first so that events can check buses and samples
    // whatever the order.
    const uint8_t* chunks[3] = {};
    uint32_t sizes[3] = {};
    const uint32_t tags[3] = {BankTag("BUSS"), BankTag("SMPL"), BankTag("EVNT")};
    while (header.Remaining() > 0)
    {
        uint32_t tag = 0, chunkSize = 0;
        if (!header.U32(tag) || !header.U32(chunkSize))
            return BankFail(error, "a chunk header is cut short");
        const uint8_t* payload = header.Span(chunkSize);
        if (payload == nullptr)
            return BankFail(error, "a chunk's size " + std::to_string(chunkSize) + " exceeds the file");
        // A chunk with an unfamiliar tag matches nothing here and is skipped, its payload already
        // stepped over by Span.
        for (int i = 0; i < 3; ++i)
            if (tag == tags[i])
            {
                // Works as a "seen" flag even for an empty chunk, since Span's pointer is non-null
                // there too.
                if (chunks[i] != nullptr)
                    return BankFail(error, "a chunk appears twice");
                chunks[i] = payload;
                sizes[i] = chunkSize;
            }
    }
    // Filled apart from the caller's object and moved over only at the end, so a bank that fails
    // halfway is never visible.
    BankData read;
    const char* names[3] = {"bus", "sample", "event"};
    for (int i = 0; i < 3; ++i)
    {
        if (chunks[i] == nullptr)
            continue;
        // Each chunk gets a reader limited to its own bytes, so a bad count or length cannot run
        // into the next chunk.
        BankByteReader reader(chunks[i], sizes[i]);
        // The index order matters: by the time events are read, read.buses and read.samples hold
        // their final sizes.
        const bool ok = i == 0   ? ReadBuses(reader, read.buses, error)
                        : i == 1 ? ReadSamples(reader, read.samples, error)
                                 : ReadEvents(reader, read.events, read.buses.size(), read.samples.size(), error);
        if (!ok)
            return false;
        // Leftover bytes mean that the count and the chunk size disagree, so the bank is refused
        // instead of dropping data silently.
        if (reader.Remaining() != 0)
            return BankFail(error, std::string("the ") + names[i] + " chunk has bytes after its records");
    }
    data = std::move(read);
    return true;
}

// Writes the values as given, without the range, prefix and index checks that ReadBankData makes.
// The data has to meet those rules already for the result to load again. All three chunks are
// written even when their lists are empty, each then holding just a zero count.
std::vector<uint8_t> WriteBankData(const BankData& data)
{
    BankByteWriter out;
    out.bytes = {'D', 'B', 'N', 'K'};
    out.U32(kBankVersion);
    BankByteWriter buses;
    buses.U32(static_cast<uint32_t>(data.buses.size()));
    for (const BusData& bus : data.buses)
    {
        buses.Text(bus.path);
        buses.F32(bus.volume);
    }
    out.Chunk("BUSS", buses);
    BankByteWriter samples;
    samples.U32(static_cast<uint32_t>(data.samples.size()));
    for (const SampleSource& sample : data.samples)
    {
        samples.U32(sample.format);
        samples.U32(static_cast<uint32_t>(sample.bytes.size()));
        samples.bytes.insert(samples.bytes.end(), sample.bytes.begin(), sample.bytes.end());
    }
    out.Chunk("SMPL", samples);
    BankByteWriter events;
    events.U32(static_cast<uint32_t>(data.events.size()));
    for (const EventData& event : data.events)
    {
        events.Text(event.path);
        events.bytes.insert(events.bytes.end(), event.id.bytes, event.id.bytes + 16);
        events.U32(event.bus);
        events.F32(event.length);
        events.F32(event.fadeOut);
        events.F32(event.minDistance);
        events.F32(event.maxDistance);
        events.U32(static_cast<uint32_t>(event.instruments.size()));
        for (const InstrumentData& instrument : event.instruments)
        {
            events.U32(instrument.sample);
            events.F32(instrument.offset);
            events.F32(instrument.gain);
            events.U32(instrument.loop ? 1 : 0);
        }
        events.U32(static_cast<uint32_t>(event.parameters.size()));
        for (const ParameterData& parameter : event.parameters)
        {
            events.Text(parameter.name);
            events.F32(parameter.minimum);
            events.F32(parameter.maximum);
            events.F32(parameter.defaultValue);
            events.U32(parameter.target);
            events.F32(parameter.atMinimum);
            events.F32(parameter.atMaximum);
        }
    }
    out.Chunk("EVNT", events);
    return out.bytes;
}

// Produces interleaved floats for mono or stereo input. The RIFF size field is read only to step
// over it; the bounds come from the size argument. On failure sample is left as it was.
bool DecodeWav(const uint8_t* bytes, size_t size, DecodedSample& sample, std::string& error)
{
    BankByteReader reader(bytes, size);
    uint8_t riff[4] = {}, wave[4] = {};
    uint32_t riffSize = 0;
    if (!reader.Bytes(riff, 4) || !reader.U32(riffSize) || !reader.Bytes(wave, 4) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(wave, "WAVE", 4) != 0)
        return BankFail(error, "not a RIFF WAVE file");
    uint32_t format = 0, channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    const uint8_t* pcm = nullptr;
    uint32_t pcmSize = 0;
    // Stops at the first data chunk, so the format chunk has to come before it. The 8-byte
    // condition guarantees that the id and size reads below succeed, which is why their results
    // are not tested. It also lets fewer than 8 stray bytes at the end pass.
    while (reader.Remaining() >= 8 && pcm == nullptr)
    {
        uint8_t id[4] = {};
        uint32_t chunkSize = 0;
        reader.Bytes(id, 4);
        reader.U32(chunkSize);
        const uint8_t* payload = reader.Span(chunkSize);
        if (payload == nullptr)
            return BankFail(error, "a WAV chunk's size exceeds the file");
        // RIFF chunks are padded to an even length, and the pad byte is not part of the chunk
        // size. The test on the remaining bytes accepts a final odd chunk without its pad.
        if (chunkSize % 2 == 1 && reader.Remaining() > 0)
            reader.Span(1);
        if (std::memcmp(id, "fmt ", 4) == 0)
        {
            BankByteReader fmt(payload, chunkSize);
            uint32_t formatChannels = 0, byteRate = 0, alignBits = 0;
            // Each read may take in two 16-bit fields at once. For 16-bit stereo PCM the first is
            // 0x00020001, giving format 1 and 2 channels, and the last is 0x00100004, giving 16
            // bits. Extra bytes after these 16 are ignored.
            if (!fmt.U32(formatChannels) || !fmt.U32(rate) || !fmt.U32(byteRate) || !fmt.U32(alignBits))
                return BankFail(error, "the WAV format chunk is cut short");
            format = formatChannels & 0xFFFF;
            channels = formatChannels >> 16;
            bits = alignBits >> 16;
            haveFormat = true;
        }
        else if (std::memcmp(id, "data", 4) == 0)
        {
            pcm = payload;
            pcmSize = chunkSize;
        }
    }
    if (!haveFormat || pcm == nullptr)
        return BankFail(error, "the WAV file has no format or no data chunk before its end");
    if (format == 0xFFFE)
        format = bits == 32 ? 3 : 1; // extensible: taken by its bit depth
    const bool pcmInt = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool pcmFloat = format == 3 && bits == 32;
    if (!pcmInt && !pcmFloat)
        return BankFail(error, "WAV format " + std::to_string(format) + " with " + std::to_string(bits) +
                                   " bits is not PCM or 32-bit float");
    // Must come before the division by channels below. The format test above has likewise ruled
    // out a bit depth of 0.
    if (channels < 1 || channels > 2 || rate < 1 || rate > 384000)
        return BankFail(error, "the WAV file has " + std::to_string(channels) + " channels at " + std::to_string(rate) +
                                   " Hz (1 or 2 channels at 1 to 384000 Hz are read)");
    const uint32_t bytesPerValue = bits / 8;
    // Rounds down to whole frames. For 10 bytes of 16-bit stereo, 10 / 2 is 5 values, 5 / 2 is 2
    // frames, and 2 * 2 keeps 4 values; the last 2 bytes are dropped.
    const size_t values = pcmSize / bytesPerValue / channels * channels;
    DecodedSample decoded;
    decoded.channels = channels;
    decoded.rate = rate;
    decoded.frames.resize(values);
    for (size_t i = 0; i < values; ++i)
    {
        const uint8_t* at = pcm + i * bytesPerValue;
        float value = 0.0f;
        if (pcmFloat)
        {
            // Copied bytewise because the data may lie at an address not aligned for float. Values
            // that are not finite become silence.
            std::memcpy(&value, at, 4);
            if (!std::isfinite(value))
                value = 0.0f;
        }
        else if (bits == 8)
            value = (static_cast<int>(at[0]) - 128) / 128.0f;
        else
        {
            uint32_t raw = 0;
            for (uint32_t b = 0; b < bytesPerValue; ++b)
                raw |= static_cast<uint32_t>(at[b]) << (8 * (b + 4 - bytesPerValue));
            value = static_cast<float>(static_cast<int32_t>(raw) / 2147483648.0);
        }
        decoded.frames[i] = value;
    }
    sample = std::move(decoded);
    return true;
}

WavWriter::~WavWriter()
{
    // The result is lost here, so a caller that needs to know whether the file is complete must
    // call Close itself.
    Close();
}

namespace
{
// Fills exactly 44 bytes, which the caller must provide. One second at 48000 Hz gives 192000 data
// bytes and a RIFF size of 192036.
void BankWavHeader(uint8_t* header, uint32_t rate, uint64_t frames)
{
    const uint64_t dataBytes64 = frames * 4;
    // Capped so that adding the 36 header bytes that follow the RIFF size field still fits in 32
    // bits. Longer recordings get the largest size the header can hold.
    const uint32_t dataBytes = dataBytes64 > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<uint32_t>(dataBytes64);
    auto put = [&](int at, uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            header[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    std::memcpy(header, "RIFF", 4);
    put(4, 36 + dataBytes, 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2);         // PCM
    put(22, 2, 2);         // stereo
    put(24, rate, 4);
    put(28, rate * 4, 4);  // bytes per second
    put(32, 4, 2);         // block
    put(34, 16, 2);        // bits
    std::memcpy(header + 36, "data", 4);
    put(40, dataBytes, 4);
}
} // namespace

// Finishes any file still open, then creates or truncates the new one. The members are set only
// after the header is written, so after a failed Open there is no file and Append does nothing.
bool WavWriter::Open(const std::string& path, uint32_t rate, std::string& error)
{
    Close();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        error = std::strerror(errno);
        return false;
    }
    uint8_t header[44];
    // Written with zero frames to reserve the 44 bytes; Close overwrites it once the length is
    // known.
    BankWavHeader(header, rate, 0);
    if (std::fwrite(header, 1, sizeof(header), file) != sizeof(header))
    {
        error = "the header could not be written";
        std::fclose(file);
        return false;
    }
    m_File = file;
    m_Rate = rate;
    m_Frames = 0;
    m_Failed = false;
    return true;
}

// Expects frames * 2 interleaved floats. A failed write is only remembered in m_Failed, so the
// caller learns of it from Close.
void WavWriter::Append(const float* stereo, uint32_t frames)
{
    if (m_File == nullptr || frames == 0)
        return;
    std::vector<uint8_t> bytes(static_cast<size_t>(frames) * 4);
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i)
    {
        float value = stereo[i];
        value = value > 1.0f ? 1.0f : value < -1.0f ? -1.0f : value;
        // NaN fails both comparisons of the clamp and arrives here unchanged. It has to be
        // replaced before lrint, whose result for NaN is unspecified.
        if (!(value == value))
            value = 0.0f;
        // The scale is the same on both sides, so 1.0 gives 32767 and -1.0 gives -32767; -32768 is
        // not produced.
        const int32_t sample = static_cast<int32_t>(std::lrint(value * 32767.0f));
        bytes[i * 2] = static_cast<uint8_t>(sample & 0xFF);
        bytes[i * 2 + 1] = static_cast<uint8_t>((sample >> 8) & 0xFF);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), static_cast<FILE*>(m_File)) != bytes.size())
        m_Failed = true;
    m_Frames += frames;
}

// Reports whether everything since Open was written. It may be called again: with no file open it
// just returns the stored result.
bool WavWriter::Close()
{
    if (m_File == nullptr)
        return !m_Failed;
    FILE* file = static_cast<FILE*>(m_File);
    m_File = nullptr;
    uint8_t header[44];
    BankWavHeader(header, m_Rate, m_Frames);
    // Goes back to the start to replace the header from Open with one that holds the real frame
    // count.
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof(header), file) != sizeof(header))
        m_Failed = true;
    // Closing flushes buffered data, so a write error such as a full disk may only show up here
    // and has to count as a failure.
    if (std::fclose(file) != 0)
        m_Failed = true;
    return !m_Failed;
}
} // namespace audiostudio
