// 256 moving 3D sources beside flat loops of the same work, each pair in one
// benchmark (BenchmarkRatio): the spatial cache update (distance, blend,
// reverb level, Doppler, rolloff, matrices) against the same arithmetic over
// a flat array; and the cache applied to the sources' live channels against
// storing the same values in a flat array.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Platform/AudioLowLevel/AudioLowLevel.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
using namespace audiolowlevel;

// Times the cache update of 256 3D audio sources, and the handing of that cache to their channels,
// against flat loops. All benchmarks share one world, built on first use and never freed, so
// source positions and caches carry over from one to the next. The update benchmark moves the
// sources untimed before the timed work. The two apply benchmarks move them once and fill every
// cache before timing, because both the engine calls and the baselines then work from those
// caches.
constexpr int kSources = 256;

// A looping mono 16-bit WAV of 4,800 frames at 48 kHz.
std::vector<uint8_t> SourceBenchWav()
{
    // 4,800 frames make 9,600 data bytes after a 44-byte header. The vector gets its full size
    // here and is written by index, so the header fields below must add up to exactly 44 bytes.
    const uint32_t frames = 4800, bytes = frames * 2;
    std::vector<uint8_t> wav(44 + bytes, 0);
    size_t at = 0;
    // Stores the low byte first and moves the shared write position: put(96000, 4) gives 00 77 01
    // 00 in hex.
    auto put = [&](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            wav[at++] = static_cast<uint8_t>(value >> (8 * i));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            wav[at++] = static_cast<uint8_t>(t[i]);
    };
    tag("RIFF");
    put(36 + bytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(48000, 4);
    put(96000, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(bytes, 4);
    // 4,800 frames at 0.0576 radians are 276.48 radians, almost exactly 44 whole cycles, so the
    // end of the loop meets its start with hardly a jump.
    for (uint32_t i = 0; i < frames; ++i)
        put(static_cast<uint16_t>(static_cast<int16_t>(8000.0 * std::sin(i * 0.0576))), 2);
    return wav;
}

// The audio manager, a listener at the origin and 256 logarithmic 3D
// sources on a ring, each with a paused channel of one shared clip.
struct SourceWorld
{
    AudioManager* manager = nullptr;
    AudioClip* clip = nullptr;
    // These three vectors run in parallel: index i is the same source, its transform and its
    // channel.
    std::vector<AudioSource*> sources;
    std::vector<Transform*> transforms;
    std::vector<SoundChannel> channels;

    SourceWorld()
    {
        StartEngineClassesForTests();
        // A file system may already exist in the process; it is created only when there is none.
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        OutputDevice::Get().ResetToDefaults();
        manager = static_cast<AudioManager*>(
            Object::Produce(TypeOf<AudioManager>(), TypeOf<AudioManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        // The manager is registered before the listener and the sources are created, so it is in
        // place when their components come to life.
        SetGameManager(kAudioManager, manager);
        manager->AwakeAfterLoad(0);
        // The listener is never moved. The update baseline depends on this: it uses an identity
        // listener matrix and takes a source's position as its direction.
        CreateGameObject("Ear", "Transform", "AudioListener", nullptr);

        const std::string path = "/tmp/dorod-source-bench-" + std::to_string(getpid()) + ".resource";
        SampleBankEntry entry;
        entry.codec = kSoundTypeWav;
        entry.channels = 1;
        entry.rate = 48000;
        // Entries and sample data are parallel lists, here one WAV described by one entry.
        const std::vector<uint8_t> bank = WriteSampleBankContainer({entry}, {SourceBenchWav()});
        // The stream is a temporary, so it is closed and flushed at the end of this statement,
        // before the clip opens the file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
        clip = static_cast<AudioClip*>(
            Object::Produce(TypeOf<AudioClip>(), TypeOf<AudioClip>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        // These fields repeat by hand what the WAV holds: one channel and 4,800 / 48,000 = 0.1 s.
        clip->m_Channels = 1;
        clip->m_Frequency = 48000;
        clip->m_Length = 0.1f;
        clip->m_Resource.m_Source = path.c_str();
        clip->m_Resource.m_Offset = 0;
        clip->m_Resource.m_Size = bank.size();

        // A single key of value 1 makes the blend curve fully 3D at every distance.
        const Keyframe full(0.0f, 1.0f);
        for (int i = 0; i < kSources; ++i)
        {
            GameObject& object = CreateGameObject(("Rock " + std::to_string(i)).c_str(), "Transform", "AudioSource", nullptr);
            AudioSource* source = object.QueryComponent<AudioSource>();
            // The update baseline repeats 2, 40 and the Doppler level of 1 as literals, so a
            // change here must be made there too.
            source->MinDistance = 2.0f;
            source->MaxDistance = 40.0f;
            source->DopplerLevel = 1.0f;
            source->panLevelCustomCurve.Assign(&full, &full + 1);
            source->m_audioClip = clip;
            sources.push_back(source);
            transforms.push_back(object.QueryTransform());
            channels.push_back(clip->CreateChannel(true));
        }
        // The file can go only now, after the loop has created all channels from the clip that
        // names it.
        std::remove(path.c_str());
    }

    // Moves every source along its ring by step.
    void Move(float step)
    {
        for (int i = 0; i < kSources; ++i)
        {
            // 256 steps of 0.0245 radians span 6.27, just under a full turn, so the sources spread
            // over the whole ring. The step is an absolute angle offset, not an increment: calling
            // Move(0.5f) twice leaves them in the same place.
            const float a = 0.0245f * static_cast<float>(i) + step;
            // The radius is 10 and the height 1.0 to 1.6, so the distance stays between about
            // 10.05 and 10.13, well inside the 2 to 40 range.
            transforms[i]->SetLocalPositionNotify(Vector3f(10.0f * std::cos(a), 10.0f * std::sin(a), 1.0f + 0.1f * static_cast<float>(i % 7)));
        }
    }
};

SourceWorld& World()
{
    // Built once, on the first call, and deliberately reached through a pointer that is never
    // deleted, so no destructor runs at process exit.
    static SourceWorld* world = new SourceWorld();
    return *world;
}

// What the baseline keeps per source: the cache's values and the inputs.
struct FlatSource
{
    float position[3], velocity[3], relativeVelocity[3], direction[3];
    float distance, blend, spread, pan, minDistance, maxDistance, reverbMix;
    int room;
    float doppler, dopplerLevel, attenuation, volume;
    float sourceMatrix[16], listenerMatrix[16];
    bool mute;
    int priority;
};

void BM_AudioSourceUpdateCache256(benchmark::State& state)
{
    SourceWorld& world = World();
    // The elements start zeroed, so the first pass measures velocity from the origin; later passes
    // measure it from the previous position.
    std::vector<FlatSource> flat(kSources);
    std::vector<float> positions(3 * kSources);
    const float listener[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The curves of source 0 stand for all sources, which the constructor sets up alike.
    const AnimationCurve& blendCurve = world.sources[0]->panLevelCustomCurve;
    const AnimationCurve& spreadCurve = world.sources[0]->spreadCustomCurve;
    const AnimationCurve& reverbCurve = world.sources[0]->reverbZoneMixCustomCurve;
    // A distance curve as the source reads it: one key is its value.
    auto curveAt = [](const AnimationCurve& curve, float t) {
        // An empty curve counts as 0, and only a curve with two or more keys pays for an
        // evaluation.
        return curve.GetKeyCount() == 0 ? 0.0f : curve.GetKeyCount() == 1 ? curve.GetKey(0).value : curve.Evaluate(t);
    };
    float step = 0.0f;
    // Both ways see the sources moved before their turn, untimed: the
    // engine's transforms, the baseline's flat positions.
    auto move = [&] {
        step += 0.001f;
        world.Move(step);
        // Must use the same formula as SourceWorld::Move, or the two sides would work on different
        // positions.
        for (int i = 0; i < kSources; ++i)
        {
            const float a = 0.0245f * static_cast<float>(i) + step;
            positions[3 * i] = 10.0f * std::cos(a);
            positions[3 * i + 1] = 10.0f * std::sin(a);
            positions[3 * i + 2] = 1.0f + 0.1f * static_cast<float>(i % 7);
        }
    };
    auto engine = [&] {
        for (AudioSource* source : world.sources)
            source->UpdateCache();
        benchmark::DoNotOptimize(world.sources.data());
    };
    auto baseline = [&] {
            // The inverse of a 0.02 s time step: a source that moved 0.01 units gets a speed of
            // 0.5 units per second.
            const float inverseDelta = 50.0f;
            for (int i = 0; i < kSources; ++i)
            {
                FlatSource& s = flat[i];
                const float* p = &positions[3 * i];
                for (int k = 0; k < 3; ++k)
                {
                    // Needs the position of the previous pass, so it must run before that position
                    // is overwritten below.
                    s.velocity[k] = (p[k] - s.position[k]) * inverseDelta;
                    // The listener stands still at the origin, so the relative velocity is the
                    // source's own and the direction is its position.
                    s.relativeVelocity[k] = s.velocity[k];
                    s.direction[k] = p[k];
                    s.position[k] = p[k];
                }
                s.distance = std::sqrt(s.direction[0] * s.direction[0] + s.direction[1] * s.direction[1] + s.direction[2] * s.direction[2]);
                // The three distance curves and the reverb level from the
                // mix, as the source has them (its reverb mix curve is 1).
                const float t = s.distance / 40.0f;
                s.blend = std::clamp(curveAt(blendCurve, t), 0.0f, 1.0f);
                // The curve gives a fraction of a full circle, stored in degrees: 0.25 becomes 90.
                s.spread = std::clamp(curveAt(spreadCurve, t), 0.0f, 1.0f) * 360.0f;
                s.pan = 0.0f;
                s.minDistance = 2.0f;
                s.maxDistance = 40.0f;
                s.reverbMix = std::clamp(curveAt(reverbCurve, t), 0.0f, 1.1f);
                // Turns the mix into a level in hundredths of a decibel: 0.5 gives about -602, 1
                // gives 0, and the range above 1 is linear, reaching about 1,000 at 1.1. A mix of
                // 0 takes the fixed floor, which avoids the logarithm of zero.
                s.room = static_cast<int>(s.reverbMix > 1.0f ? (s.reverbMix - 1.0f) * 10000.0f : s.reverbMix > 0.0f ? 2000.0f * std::log10(s.reverbMix) : -10000.0f);
                const float length = std::sqrt(s.direction[0] * s.direction[0] + s.direction[1] * s.direction[1] + s.direction[2] * s.direction[2]);
                // The speed along the line to the listener, positive when moving away. A source
                // exactly at the listener has no direction and gets 0 instead of a division by
                // zero.
                const float r = length > 0.0f ? (s.direction[0] * s.relativeVelocity[0] + s.direction[1] * s.relativeVelocity[1] +
                                                 s.direction[2] * s.relativeVelocity[2]) / length
                                              : 0.0f;
                // At a Doppler level of 1, moving away at 34 units per second gives 306 / 340 =
                // 0.9. The lower bound keeps the factor positive when a source recedes faster than
                // 340.
                const float v = std::max((340.0f - s.dopplerLevel * r) / 340.0f, 1e-6f);
                // Fades the Doppler effect with the 3D blend: a blend of 0 leaves the pitch at 1,
                // and a blend of 0.5 with a factor of 0.9 gives 0.95.
                s.doppler = 1.0f - s.blend + s.blend * v;
                s.dopplerLevel = 1.0f;
                // The source's matrix from its position, rotation and scale,
                // as its transform makes it.
                Matrix4x4f matrix;
                matrix.SetTRS(Vector3f(p[0], p[1], p[2]), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
                std::memcpy(s.sourceMatrix, matrix.GetPtr(), sizeof(s.sourceMatrix));
                std::memcpy(s.listenerMatrix, listener, sizeof(s.listenerMatrix));
                // Minimum distance over distance: 2 / 10.05 is about 0.2. Inside the minimum
                // distance the clamp holds it at 1, and the small bound prevents a division by
                // zero. The maximum distance plays no part.
                s.attenuation = std::clamp(s.minDistance / std::max(s.distance, 1e-6f), 0.0f, 1.0f);
                s.volume = 1.0f;
                s.mute = false;
                s.priority = 128;
            }
        benchmark::DoNotOptimize(flat.data());
    };
    BenchmarkRatio::Internal::Alternate(state, kSources, benchmark::Counter::kDefaults, move, engine, baseline);
}
BENCHMARK(BM_AudioSourceUpdateCache256)->Unit(benchmark::kMicrosecond);

// The values ApplyToChannel hands a channel, stored flat.
struct FlatChannel
{
    float attenuation, position[3], velocity[3], blend, spread, pan, minDistance, maxDistance;
    int room;
    float doppler, volume;
    int stamp;
    bool mute;
    int priority;
};

void BM_AudioSourceApplyToChannel256(benchmark::State& state)
{
    SourceWorld& world = World();
    // The caches must be filled after the move and before timing. Nothing changes them later, so
    // each pass applies the same values again.
    world.Move(0.5f);
    for (AudioSource* source : world.sources)
        source->UpdateCache();
    std::vector<FlatChannel> flat(kSources);
    BenchmarkRatio::Run(
        state, kSources,
        [&] {
            for (int i = 0; i < kSources; ++i)
                benchmark::DoNotOptimize(world.sources[i]->ApplyToChannel(world.channels[i]));
        },
        [&] {
            for (int i = 0; i < kSources; ++i)
            {
                const AudioSourceCache& cache = world.sources[i]->GetCache();
                FlatChannel& c = flat[i];
                c.attenuation = cache.attenuation;
                // Copies three floats starting at x, which relies on x, y and z lying next to each
                // other.
                std::memcpy(c.position, &cache.position.x, sizeof(c.position));
                std::memcpy(c.velocity, &cache.velocity.x, sizeof(c.velocity));
                c.blend = cache.spatialBlendLevel;
                c.spread = cache.spread;
                c.pan = cache.stereoPan;
                c.minDistance = cache.minDistance;
                c.maxDistance = cache.maxDistance;
                c.room = cache.reverbRoomLevel;
                c.doppler = cache.dopplerPitch;
                c.volume = cache.volume;
                c.stamp = cache.spatializeChangeCount;
                c.mute = cache.mute;
                c.priority = cache.priority;
            }
            benchmark::DoNotOptimize(flat.data());
        });
}
BENCHMARK(BM_AudioSourceApplyToChannel256);

// A flat channel that checks and derives what the engine's channel does: the
// attenuation chosen, the pans clamped (not-a-number to its default), the
// distances and priority range-checked, the room level written into the
// reverb properties, the frequency from pitch, Doppler and base rate, the
// volume from its gains, the flags, and the virtual state read back.
struct FlatLiveChannel
{
    // Members without an initializer start at zero, because the vector value-initializes its
    // elements.
    float rolloff, position[3], velocity[3], panLevel, spread, pan, minDistance, maxDistance;
    SoundReverbChannelProperties reverb;
    // The base rate matches the clip's 48,000 Hz, so with a pitch of 1 the frequency depends on
    // the Doppler factor alone.
    float pitch = 1.0f, dopplerPitch, baseFrequency = 48000.0f, frequency;
    float volume, gain1 = 1.0f, gain2 = 1.0f, optionalGain = 1.0f, mixVolume;
    int stamp, priority;
    // Bit 1 makes the optional gain count, and bit 2 marks a spatialized channel.
    uint32_t flags = 0;
    bool mute, isVirtual = false;
};

// The same cache applied against a flat loop of the same arithmetic and
// checks (the named baseline, storing the values, is the benchmark above).
void BM_AudioSourceApplyToChannel256SameArithmetic(benchmark::State& state)
{
    SourceWorld& world = World();
    world.Move(0.5f);
    for (AudioSource* source : world.sources)
        source->UpdateCache();
    std::vector<FlatLiveChannel> flat(kSources);
    // No flat channel is ever virtual, so this stays 0; the sum exists to make the loop read the
    // state back.
    int virtualCount = 0;
    BenchmarkRatio::Run(
        state, kSources,
        [&] {
            for (int i = 0; i < kSources; ++i)
                benchmark::DoNotOptimize(world.sources[i]->ApplyToChannel(world.channels[i]));
        },
        [&] {
            for (int i = 0; i < kSources; ++i)
            {
                const AudioSourceCache& cache = world.sources[i]->GetCache();
                FlatLiveChannel& c = flat[i];
                // Fixed to false, so the choices below take the cache's attenuation and room level
                // and clear flag bit 2.
                const bool spatialized = false;
                c.rolloff = spatialized ? 1.0f : cache.attenuation;
                std::memcpy(c.position, &cache.position.x, sizeof(c.position));
                std::memcpy(c.velocity, &cache.velocity.x, sizeof(c.velocity));
                const float level = cache.spatialBlendLevel;
                // Only not-a-number differs from itself. It would pass through the clamp, so it is
                // caught here and becomes 1; the pan below becomes 0 in the same case.
                c.panLevel = level == level ? std::clamp(level, 0.0f, 1.0f) : 1.0f;
                c.spread = cache.spread;
                const float pan = cache.stereoPan;
                c.pan = pan == pan ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
                // Both distances are stored together or not at all, so the stored pair stays
                // ordered. Not-a-number fails the comparisons and keeps the old pair.
                if (cache.minDistance >= 0.0f && cache.maxDistance >= cache.minDistance)
                {
                    c.minDistance = cache.minDistance;
                    c.maxDistance = cache.maxDistance;
                }
                // Copied, changed and written back whole, so the other reverb properties keep
                // their values.
                SoundReverbChannelProperties reverb = c.reverb;
                reverb.room = spatialized ? -10000 : cache.reverbRoomLevel;
                c.reverb = reverb;
                c.dopplerPitch = cache.dopplerPitch;
                // A Doppler factor of 0.9 gives 43,200 Hz. A result outside 0 to 1,000,000, or
                // not-a-number, leaves the previous frequency in place.
                const float frequency = c.pitch * c.dopplerPitch * c.baseFrequency;
                if (frequency >= 0.0f && frequency <= 1.0e6f)
                    c.frequency = frequency;
                c.stamp = cache.spatializeChangeCount;
                c.volume = cache.volume;
                float volume = c.volume * c.gain1 * c.gain2;
                if (c.flags & 1u)
                    volume *= c.optionalGain;
                // A negative volume or not-a-number becomes silence, since both fail the
                // comparison.
                c.mixVolume = volume >= 0.0f ? volume : 0.0f;
                c.mute = cache.mute;
                // Both ends count, so 0 and 256 are accepted; anything else keeps the old
                // priority.
                if (cache.priority >= 0 && cache.priority <= 256)
                    c.priority = cache.priority;
                // Touches only bit 2: flags of 3 become 1, and the optional gain bit survives.
                c.flags = spatialized ? (c.flags | 2u) : (c.flags & ~2u);
                virtualCount += c.isVirtual ? 1 : 0;
            }
            benchmark::DoNotOptimize(flat.data());
            benchmark::DoNotOptimize(virtualCount);
        });
}
BENCHMARK(BM_AudioSourceApplyToChannel256SameArithmetic);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
