// The audio studio's mix of 32 playing voices into a 1,024-frame stereo block
// through its core (each voice a unit of the graph, its gain from its
// distance, panned at constant power, then its bus's group and the master
// group, the block handed to the output device) against a flat multiply-add
// loop adding the same samples with the same left and right gains into a
// block of its own. The two blocks must match. A second case plays the voices at a pitch of 0.75:
// the same frames, read by linear interpolation (reported beside the same
// loop, no goal).
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/AudioLowLevel/AudioLowLevel.h"
#include "Platform/AudioStudio/AudioStudio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {
using namespace audiostudio;

const int kMixVoices = 32;
const uint32_t kMixBlock = 1024;
// A multiple of the block: the flat loop's positions wrap at block ends.
const uint32_t kMixSampleFrames = 48 * kMixBlock;

std::vector<uint8_t> NoiseWav(std::mt19937 &random) {
  std::vector<uint8_t> bytes;
  auto put = [&](uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
      bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  const uint32_t dataSize = kMixSampleFrames * 2;
  bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
  put(36 + dataSize, 4);
  bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(kMixRate, 4);
  put(kMixRate * 2, 4);
  put(2, 2);
  put(16, 2);
  bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
  put(dataSize, 4);
  for (uint32_t i = 0; i < kMixSampleFrames; ++i)
    put(static_cast<uint32_t>(random() & 0xFFFF), 2);
  return bytes;
}

void BM_StudioMixVsFlatLoop(benchmark::State &state) {
  const bool resampled = state.range(0) != 0;
  System &studio = System::Get();
  studio.Reset();
  std::mt19937 random(11);
  BankData data;
  data.buses.push_back({"bus:/Sfx", 0.7f});
  for (int v = 0; v < kMixVoices; ++v) {
    data.samples.push_back({kSampleFormatWav, NoiseWav(random)});
    EventData event;
    event.path = "event:/Voice" + std::to_string(v);
    event.id.bytes[0] = static_cast<uint8_t>(v);
    event.bus = 0;
    event.minDistance = 1.0f;
    event.maxDistance = 50.0f;
    event.instruments.push_back(
        {static_cast<uint32_t>(v), 0.0f, 0.5f + v / 64.0f, true});
    event.parameters.push_back({"pitch", 0.0f, 1.0f, resampled ? 1.0f : 0.0f,
                                kParameterTargetPitch, 1.0f, 0.75f});
    data.events.push_back(event);
  }
  Bank *bank = studio.LoadBank("bench");
  bank->Fill(data);
  bank->loadSampleData();
  studio.MasterBus().setVolume(0.9f);
  // The flat loop's voices: the decoded samples and the gains the mixer
  // works out (distance and pan as in the mixer, by hand).
  std::vector<const float *> samples;
  std::vector<float> lefts, rights;
  for (int v = 0; v < kMixVoices; ++v) {
    EventInstance *instance = nullptr;
    bank->GetEvent(v)->createInstance(&instance);
    Attributes3D at;
    const float angle = v * 0.4f;
    const float distance = 2.0f + v;
    at.position = {distance * std::sin(angle), 0.0f,
                   distance * std::cos(angle)};
    instance->set3DAttributes(at);
    instance->start();
    const float gain = 0.7f * 0.9f * (0.5f + v / 64.0f) * (1.0f / distance);
    const float pan = std::sin(angle);
    lefts.push_back(gain * std::cos((pan + 1.0f) * 0.78539816339744831f));
    rights.push_back(gain * std::sin((pan + 1.0f) * 0.78539816339744831f));
    samples.push_back(bank->Sample(static_cast<uint32_t>(v))->frames.data());
  }
  studio.update(0.0);
  audiolowlevel::System *core = studio.Core();
  std::vector<float> engine(2 * kMixBlock), baseline(2 * kMixBlock);
  // The device hands the core's block over (the core plays alone).
  audiolowlevel::OutputDevice::Get().sink =
      [&engine](const float *frames, uint32_t count, int channels, int) {
        if (channels == 2 && count == kMixBlock)
          std::memcpy(engine.data(), frames, sizeof(float) * 2 * kMixBlock);
      };
  uint32_t baselineAt = 0;
  auto flatLoop = [&] {
    std::memset(baseline.data(), 0, sizeof(float) * baseline.size());
    for (int v = 0; v < kMixVoices; ++v) {
      const float *from = samples[v] + baselineAt;
      const float l = lefts[v], r = rights[v];
      float *out = baseline.data();
      for (uint32_t i = 0; i < kMixBlock; ++i) {
        out[2 * i] += from[i] * l;
        out[2 * i + 1] += from[i] * r;
      }
    }
    baselineAt = (baselineAt + kMixBlock) % kMixSampleFrames;
    benchmark::DoNotOptimize(baseline.data());
  };
  // The first block of each, from the samples' start: the same output.
  if (core == nullptr || core->mixBlocks(1) != audiolowlevel::kOk) {
    state.SkipWithError("the studio's core did not start");
    audiolowlevel::OutputDevice::Get().sink = nullptr;
    studio.Reset();
    return;
  }
  flatLoop();
  if (!resampled)
    for (uint32_t i = 0; i < 2 * kMixBlock; ++i)
      if (std::fabs(engine[i] - baseline[i]) > 1e-5f) {
        state.SkipWithError(
            "the mixer and the flat loop made different blocks");
        audiolowlevel::OutputDevice::Get().sink = nullptr;
        studio.Reset();
        return;
      }
  BenchmarkRatio::Run(
      state, kMixVoices,
      [&] {
        core->mixBlocks(1);
        benchmark::DoNotOptimize(engine.data());
      },
      flatLoop);
  audiolowlevel::OutputDevice::Get().sink = nullptr;
  studio.Reset();
}
BENCHMARK(BM_StudioMixVsFlatLoop)->Arg(0)->Arg(1)->ArgNames({"resampled"});
} // namespace

BENCHMARK_MAIN();
