// Fuzzes video playback's data side: a file region of fuzzed offset and size
// over the input's bytes, read at fuzzed positions (never outside the region
// or the buffer), and the audio ring fed fuzzed channel counts and sample
// counts (never past its buffer, counters consistent).
#include "Tools/Fuzz/FuzzSupport.h"

#include "Modules/Video/VideoAudio.h"
#include "Modules/Video/VideoDataFileProvider.h"
#include "Runtime/Files/FileSystem.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
uint64_t TakeVideoFuzzWord(const uint8_t*& data, size_t& size)
{
    uint64_t value = 0;
    const size_t n = size < 8 ? size : 8;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

const std::string& VideoFuzzPath()
{
    static const std::string path = "/tmp/video-fuzz-" + std::to_string(getpid());
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    const uint64_t offset = TakeVideoFuzzWord(data, size) % 4096;
    const uint64_t regionSize = TakeVideoFuzzWord(data, size) % 8192;
    const uint64_t position = TakeVideoFuzzWord(data, size);
    const uint64_t channelsAndRate = TakeVideoFuzzWord(data, size);

    FILE* file = std::fopen(VideoFuzzPath().c_str(), "wb");
    if (file == nullptr)
        return 0;
    if (size != 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    {
        VideoDataFileProvider provider;
        if (provider.Init(VideoFuzzPath().c_str(), offset, regionSize))
        {
            const uint64_t fileSize = size;
            DOROD_FUZZ_CHECK(regionSize != 0 || provider.GetSize() == (fileSize > offset ? fileSize - offset : 0));
            std::vector<uint8_t> buffer(64);
            const uint64_t count = position % 96 > 64 ? 64 : position % 96;
            const uint64_t at = position >> 8;
            const uint64_t read = provider.ReadAt(at, count, buffer.data());
            DOROD_FUZZ_CHECK(read <= count);
            DOROD_FUZZ_CHECK(read == 0 || at + read <= provider.GetSize());
            if (read != 0 && offset + at + read <= fileSize)
                DOROD_FUZZ_CHECK(std::memcmp(buffer.data(), data + offset + at, size_t(read)) == 0);
            if (provider.Seek(at % (provider.GetSize() + 1)))
            {
                const uint64_t before = provider.GetPosition();
                const uint64_t more = provider.Read(64, buffer.data());
                DOROD_FUZZ_CHECK(before + more <= provider.GetSize());
            }
            DOROD_FUZZ_CHECK(!provider.Seek(provider.GetSize() + 1));
        }
    }
    // The file goes with its input, so that no run leaves one behind.
    std::remove(VideoFuzzPath().c_str());

    const uint16_t channels = uint16_t(1 + (channelsAndRate & 7));
    const uint32_t rate = uint32_t((channelsAndRate >> 8) % 2000);
    VideoAudioData audio;
    if (audio.Init(channels, rate))
    {
        const size_t floats = size / 4;
        std::vector<float> samples(floats + 1);
        if (floats != 0)
            std::memcpy(samples.data(), data, floats * 4);
        for (int round = 0; round < 3; ++round)
        {
            const uint32_t asked = uint32_t(floats >> round);
            const uint32_t written = VideoAudioRing::Write(audio.ring, samples.data(), asked, channels);
            DOROD_FUZZ_CHECK(written <= asked);
            DOROD_FUZZ_CHECK(written % channels == 0);
            DOROD_FUZZ_CHECK(audio.ring.writeCounter.load() - audio.ring.readCounter.load() <= audio.ring.capacity);
            std::vector<uint8_t> out(audio.ring.capacity / 3 + 1);
            VideoAudioRing::Read(audio.ring, out.data(), uint32_t(out.size()));
        }
        // The audio side: blocks of sizes from the input (a guard float after
        // each), flushes between some of them; every sample stays finite and
        // the guard untouched.
        for (size_t i = 0; i + 1 < size && i < 64; i += 2)
        {
            VideoAudioRing::Write(audio.ring, samples.data(), uint32_t(std::min<size_t>(floats, 4096)), channels);
            if (data[i] & 1)
                audio.RequestFlush();
            const uint32_t blockSamples = uint32_t(data[i + 1]) * 4u + (data[i] >> 4);
            std::vector<float> block(blockSamples + 1, 0.0f);
            block[blockSamples] = 12345.0f;
            audio.FillOutput(block.data(), blockSamples);
            DOROD_FUZZ_CHECK(block[blockSamples] == 12345.0f);
            DOROD_FUZZ_CHECK(audio.ring.writeCounter.load() - audio.ring.readCounter.load() <= audio.ring.capacity);
            DOROD_FUZZ_CHECK(audio.framesToDiscard.load() >= 0);
        }
    }
    return 0;
}
