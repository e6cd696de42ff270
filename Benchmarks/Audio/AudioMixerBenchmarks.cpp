// The mixer's run-time against plain loops over the same arithmetic, each
// pair in one benchmark (BenchmarkRatio): a mixer update with 500 parameters
// in transition, and the fast dB-to-gain against std::pow.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Modules/Audio/Public/mixer/audiomixerruntime.h"
#include "Modules/Video/VideoAudio.h"
#include "Platform/AudioLowLevel/AudioLowLevel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace audiolowlevel;

// 250 groups under the master, each with a volume (linear) and a pitch
// (smooth) parameter: 500 values moving between two snapshots.
void BM_AudioMixerUpdate500Parameters(benchmark::State& state)
{
    OutputDevice::Get().ResetToDefaults();
    System* system = nullptr;
    System_Create(&system);
    system->setOutput(kOutputNoSound);
    system->init(64, 0, nullptr);
    const size_t groups = 250, parameters = 2 * groups;
    AudioMixerConstant constant;
    for (size_t g = 0; g < groups; ++g)
    {
        GroupConstant group;
        group.parentConstantIndex = g == 0 ? -1 : 0;
        group.volumeIndex = static_cast<uint32_t>(2 * g);
        group.pitchIndex = static_cast<uint32_t>(2 * g + 1);
        constant.groups.push_back(group);
        constant.groupGUIDs.push_back(GUID(static_cast<uint32_t>(g + 1), 0, 0, 0));
        const std::string name = "G" + std::to_string(g);
        constant.groupNameBuffer.insert(constant.groupNameBuffer.end(), name.c_str(), name.c_str() + name.size() + 1);
    }
    for (int s = 0; s < 2; ++s)
    {
        SnapshotConstant snapshot;
        snapshot.nameHash = static_cast<uint32_t>(s + 1);
        for (size_t g = 0; g < groups; ++g)
        {
            snapshot.values.push_back(s == 0 ? 0.0f : -30.0f - static_cast<float>(g % 7));
            snapshot.values.push_back(s == 0 ? 1.0f : 0.5f + 0.001f * static_cast<float>(g));
            snapshot.transitionIndices.push_back(static_cast<uint32_t>(2 * g + 1));
            snapshot.transitionTypes.push_back(1);
        }
        constant.snapshots.push_back(snapshot);
        constant.snapshotGUIDs.push_back(GUID(9, 9, 9, static_cast<uint32_t>(s)));
    }
    constant.snapshotNameBuffer = {'A', 0, 'B', 0};
    AudioMixerMemory* memory = AudioMixerMemory::Create(constant, system, nullptr, 0, false);
    // A transition of a day: every update moves every value.
    memory->SetSnapshot(1, 86400.0f);

    // The baseline: the same evaluation (linear for the volumes, smoothstep
    // for the pitches), the changed test and the dB-to-gain of the volumes.
    const SnapshotConstant& target = constant.snapshots[1];
    std::vector<float> start(constant.snapshots[0].values.begin(), constant.snapshots[0].values.end());
    std::vector<float> current(parameters), previous(parameters, -1e30f), gains(groups);
    float progress = 0.0f;
    BenchmarkRatio::Run(
        state, 1, [&] { memory->Update(0.001f, 0.0f); },
        [&] {
            progress = std::min(progress + 0.001f / 86400.0f, 1.0f);
            const float u = std::clamp(progress, 0.0f, 1.0f);
            for (size_t i = 0; i < parameters; ++i)
            {
                const float d = target.values[i] - start[i];
                current[i] = (i & 1) == 0 ? start[i] + progress * d : start[i] + (3.0f * u * u - 2.0f * u * u * u) * d;
            }
            for (size_t g = 0; g < groups; ++g)
                if (current[2 * g] != previous[2 * g])
                    gains[g] = AudioMixerDbToGain(current[2 * g]);
            std::copy(current.begin(), current.end(), previous.begin());
            benchmark::DoNotOptimize(gains.data());
        });
    delete memory;
    system->release();
}
BENCHMARK(BM_AudioMixerUpdate500Parameters)->Unit(benchmark::kMicrosecond);

// 1,024 levels from -80 to 20 dB.
void BM_AudioFastDbToGain(benchmark::State& state)
{
    std::vector<float> levels(1024), gains(1024);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = -80.0f + 100.0f * static_cast<float>(i) / 1024.0f;
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(levels.size()),
        [&] {
            for (size_t i = 0; i < levels.size(); ++i)
                gains[i] = AudioMixerFastDbToGain(levels[i]);
            benchmark::DoNotOptimize(gains.data());
        },
        [&] {
            for (size_t i = 0; i < levels.size(); ++i)
                gains[i] = std::pow(10.0f, levels[i] * 0.05f);
            benchmark::DoNotOptimize(gains.data());
        });
}
BENCHMARK(BM_AudioFastDbToGain);
// One 1,024-frame stereo block filled from the video audio ring (kept topped
// up, untimed, so no fade is due) against a memcpy of the same bytes.
void BM_AudioVideoFillOutput(benchmark::State& state)
{
    VideoAudioData data;
    data.Init(2, 48000);
    const uint32_t frames = 1024, samples = frames * 2;
    std::vector<float> source(samples * 2), block(samples), copy(samples);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = 0.001f * static_cast<float>(i % 997);
    // The first block has the leading silence and the fade-in; then none.
    VideoAudioRing::Write(data.ring, source.data(), uint32_t(source.size()), 2);
    data.FillOutput(block.data(), samples);
    size_t cursor = 0;
    auto topUp = [&] {
        while (data.ring.writeCounter.load() - data.ring.readCounter.load() < 2 * samples * 4u)
            VideoAudioRing::Write(data.ring, source.data(), samples, 2);
    };
    auto engine = [&] {
        data.FillOutput(block.data(), samples);
        benchmark::DoNotOptimize(block.data());
    };
    auto baseline = [&] {
        std::memcpy(copy.data(), source.data() + cursor, samples * sizeof(float));
        cursor = (cursor + samples) % source.size();
        benchmark::DoNotOptimize(copy.data());
    };
    BenchmarkRatio::Internal::Alternate(state, 1, benchmark::Counter::kDefaults, topUp, engine, baseline);
}
BENCHMARK(BM_AudioVideoFillOutput);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
