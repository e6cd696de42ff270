// The low-level audio layer against plain loops over the same data, each pair
// in one benchmark (BenchmarkRatio): the mix of 32 channels, Ogg decoding and
// the channel setters.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/AudioLowLevel/AudioLowLevel.h"

#include <vorbis/vorbisfile.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
using namespace audiolowlevel;

// Times the low-level audio layer against hand-written loops doing comparable work. The input is a
// mono 16-bit 48 kHz sine WAV built in memory, and a small fixture creates the system, loads that
// WAV and releases the system at scope end. Each benchmark prepares its data first, then passes
// two lambdas to BenchmarkRatio::Run, the layer's work before the plain loop. The lambdas capture
// locals by reference, so the fixture, buffers and counters must outlive the run.
std::vector<uint8_t> AudioBenchWav(size_t frames)
{
    std::vector<uint8_t> bytes;
    // Writes the low byte first, as RIFF requires: put(48000, 4) gives 80 BB 00 00 in hex.
    auto put = [&](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    auto text = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(t[i]));
    };
    // Two bytes per mono frame, so 48,000 frames give 96,000 data bytes and a RIFF size of 96,036,
    // which counts all but the first 8 bytes of the 44-byte header.
    const uint32_t dataSize = static_cast<uint32_t>(frames * 2);
    text("RIFF");
    put(36 + dataSize, 4);
    text("WAVE");
    text("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(48000, 4);
    put(96000, 4);
    put(2, 2);
    put(16, 2);
    text("data");
    put(dataSize, 4);
    // The sample goes through int16_t first because converting a negative double straight to an
    // unsigned type is undefined.
    for (size_t i = 0; i < frames; ++i)
        put(static_cast<uint16_t>(static_cast<int16_t>(8000.0 * std::sin(0.05 * static_cast<double>(i)))), 2);
    return bytes;
}

struct AudioBenchSystem
{
    System* system = nullptr;
    AudioBenchSystem()
    {
        // The output device is shared by the whole process, so the cleared sink stays cleared
        // after this object is gone.
        OutputDevice::Get().sink = nullptr;
        System_Create(&system);
        system->init(512, 0, nullptr);
    }
    ~AudioBenchSystem() { system->release(); }
    // The bytes are only borrowed for the call: both callers pass a temporary vector that is gone
    // when their statement ends. The length travels in info because the raw pointer carries no
    // size.
    Sound* Make(const std::vector<uint8_t>& wav)
    {
        CreateSoundExInfo info;
        info.length = static_cast<unsigned int>(wav.size());
        Sound* sound = nullptr;
        system->createSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory | kModeLoopNormal, &info, &sound);
        return sound;
    }
};

// 32 looping mono channels at their own rate (no resampling) and pan into
// the master group, against the same gains multiplied into one block.
void BM_AudioMix32Channels(benchmark::State& state)
{
    AudioBenchSystem bench;
    Sound* sound = bench.Make(AudioBenchWav(48000));
    std::vector<Channel*> channels;
    for (int i = 0; i < 32; ++i)
    {
        Channel* channel = nullptr;
        bench.system->playSound(-1, sound, false, &channel);
        // 32 channels at 0.03 add up to at most 0.96, so the sum stays below full scale.
        channel->setVolume(0.03f);
        channel->setPan(-1.0f + static_cast<float>(i) / 16.0f);
        channels.push_back(channel);
    }
    const audiolowlevel::SampleVector& samples = sound->frames();
    std::vector<float> block(2048);
    std::vector<float> left(32), right(32);
    for (int i = 0; i < 32; ++i)
    {
        // Constant-power pan: i / 16 is the channel's pan plus 1, scaled by a quarter of pi.
        // Channel 0 is fully left, and channel 16 gets 0.03 * 0.707 = 0.0212 on both sides.
        const float angle = (static_cast<float>(i) / 16.0f) * 0.78539816f;
        left[static_cast<size_t>(i)] = 0.03f * std::cos(angle);
        right[static_cast<size_t>(i)] = 0.03f * std::sin(angle);
    }
    size_t cursor = 0;
    BenchmarkRatio::Run(
        state, 1, [&] { bench.system->mixBlocks(1); },
        [&] {
            std::fill(block.begin(), block.end(), 0.0f);
            for (size_t c = 0; c < 32; ++c)
            {
                // Each channel starts 7 samples after the one before, so they read different
                // spans. The modulo leaves room for 1,024 reads: with 48,000 samples the last
                // start is 46,975 and the last index read 47,998.
                const float* in = samples.data() + (cursor + c * 7) % (samples.size() - 1024);
                for (size_t i = 0; i < 1024; ++i)
                {
                    block[2 * i] += in[i] * left[c];
                    block[2 * i + 1] += in[i] * right[c];
                }
            }
            // The sizes are unsigned, so the sound must hold more than 2,048 samples or this
            // subtraction wraps or gives a zero divisor.
            cursor = (cursor + 1024) % (samples.size() - 2048);
            benchmark::DoNotOptimize(block.data());
        });
}
BENCHMARK(BM_AudioMix32Channels)->Unit(benchmark::kMicrosecond);

// An Ogg Vorbis file of 2 s made by oggenc (skipped without it), decoded by
// the layer from memory, against ov_read over the same bytes.
struct AudioBenchOggReader
{
    const std::vector<uint8_t>* bytes;
    // Bytes already handed out; it grows by no more than what is left, so it never passes the end
    // of the vector.
    size_t position;
};

// Follows the fread contract that vorbisfile expects: the result counts whole items, and 0 means
// the end. With 10 bytes left, a request for 4,096 items of size 1 copies 10 and returns 10. A
// size of 0 returns 0 instead of dividing by it.
size_t AudioBenchOggRead(void* out, size_t size, size_t count, void* source)
{
    AudioBenchOggReader& reader = *static_cast<AudioBenchOggReader*>(source);
    const size_t wanted = size * count;
    const size_t left = reader.bytes->size() - reader.position;
    const size_t n = wanted < left ? wanted : left;
    std::memcpy(out, reader.bytes->data() + reader.position, n);
    reader.position += n;
    return size ? n / size : 0;
}

void BM_AudioOggDecode(benchmark::State& state)
{
    const std::string base = "/tmp/dorod-audio-bench-" + std::to_string(getpid());
    {
        const std::vector<uint8_t> wav = AudioBenchWav(96000);
        // The enclosing block closes this stream, which flushes the WAV to disk before oggenc
        // opens it.
        std::ofstream file(base + ".wav", std::ios::binary);
        file.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    }
    if (std::system(("oggenc -Q -o " + base + ".ogg " + base + ".wav").c_str()) != 0)
    {
        state.SkipWithError("oggenc is missing");
        return;
    }
    std::ifstream file(base + ".ogg", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> ogg((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove((base + ".wav").c_str());
    std::remove((base + ".ogg").c_str());
    AudioBenchSystem bench;
    std::vector<char> pcm(4096);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // The sound is created and released in each pass, so loading is paid for every time
            // and no sound piles up.
            CreateSoundExInfo info;
            info.length = static_cast<unsigned int>(ogg.size());
            Sound* sound = nullptr;
            bench.system->createSound(reinterpret_cast<const char*>(ogg.data()), kModeOpenMemory, &info, &sound);
            benchmark::DoNotOptimize(sound->frames().data());
            sound->release();
        },
        [&] {
            AudioBenchOggReader reader{&ogg, 0};
            // With no seek callback vorbisfile reads the data as a plain forward stream, and with
            // no close callback the bytes stay with their owner.
            ov_callbacks callbacks = {AudioBenchOggRead, nullptr, nullptr, nullptr};
            OggVorbis_File vf;
            if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0)
                return;
            int section = 0;
            // Asks for little-endian signed 16-bit samples. ov_read returns 0 at the end and a
            // negative value on an error, and either one ends the loop.
            while (ov_read(&vf, pcm.data(), static_cast<int>(pcm.size()), 0, 2, 1, &section) > 0)
                benchmark::DoNotOptimize(pcm.data());
            ov_clear(&vf);
        });
}
BENCHMARK(BM_AudioOggDecode)->Unit(benchmark::kMillisecond);

// Volume, frequency and 3D attributes on 256 live channels, against storing
// the same floats in a flat array.
void BM_AudioChannelSetters(benchmark::State& state)
{
    AudioBenchSystem bench;
    Sound* sound = bench.Make(AudioBenchWav(4800));
    std::vector<Channel*> channels;
    for (int i = 0; i < 256; ++i)
    {
        Channel* channel = nullptr;
        bench.system->playSound(-1, sound, true, &channel);
        channels.push_back(channel);
    }
    struct Flat
    {
        float volume, frequency;
        Vector position, velocity;
    };
    std::vector<Flat> flat(256);
    float step = 0.0f;
    BenchmarkRatio::Run(
        state, 256,
        [&] {
            // Both lambdas advance the same step, so the volume and vectors change between passes.
            // The frequency moves only about every fourth step, because floats near 44,100 lie
            // 0.0039 apart.
            step += 0.001f;
            for (Channel* channel : channels)
            {
                const Vector p{step, 1.0f, 2.0f};
                const Vector v{0.0f, step, 0.0f};
                channel->setVolume(0.5f + step);
                channel->setFrequency(44100.0f + step);
                channel->set3DAttributes(&p, &v);
            }
        },
        [&] {
            step += 0.001f;
            for (Flat& f : flat)
            {
                f.volume = 0.5f + step;
                f.frequency = 44100.0f + step;
                f.position = Vector{step, 1.0f, 2.0f};
                f.velocity = Vector{0.0f, step, 0.0f};
            }
            benchmark::DoNotOptimize(flat.data());
        });
}
BENCHMARK(BM_AudioChannelSetters);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
