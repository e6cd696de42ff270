// Issuing 100,000 light commands into the kit worker's queue (then running
// them, each a no-op, and freeing the queue's records) against std::deque
// pushes of the same command bytes (then clearing the deque). Goal: ratio at
// most 2.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GI/Enlighten/EnlightenCommands.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <deque>

namespace
{
constexpr int kCommandBenchCount = 100000;

// Queues every command without a thread; a light update does nothing.
class QueueingBenchWorker : public Enlighten::BaseWorker
{
public:
    bool ShouldQueueCommands() const override { return true; }
    void UpdateLight(const Enlighten::LightUpdateInfo& info) override { benchmark::DoNotOptimize(info.light); }
};

void BM_IssueCommandsAgainstDequePushes(benchmark::State& state)
{
    typedef Enlighten::UpdateLightCommandGeneric<Enlighten::PointLight> PointCommand;
    typedef std::array<unsigned char, sizeof(PointCommand)> CommandBytes;
    QueueingBenchWorker worker;
    std::deque<CommandBytes> deque;
    Enlighten::PointLight light;
    light.range = 4.0f;
    auto engine = [&] {
        for (int i = 0; i < kCommandBenchCount; ++i)
        {
            light.position[0] = float(i);
            IssueLightUpdate(worker, light, Geo::GeoGuid{uint64_t(i), 1}, i, 0, 1, 0);
        }
        benchmark::DoNotOptimize(worker.GetCommandQueue().ExecuteAll(&worker));
    };
    auto baseline = [&] {
        for (int i = 0; i < kCommandBenchCount; ++i)
        {
            light.position[0] = float(i);
            PointCommand command(light, Geo::GeoGuid{uint64_t(i), 1}, i, 0, 1, 0);
            CommandBytes bytes;
            std::memcpy(bytes.data(), static_cast<const void*>(&command), sizeof command);
            deque.push_back(bytes);
        }
        benchmark::DoNotOptimize(deque.back().data());
        deque.clear();
    };
    BenchmarkRatio::Run(state, kCommandBenchCount, engine, baseline);
}
BENCHMARK(BM_IssueCommandsAgainstDequePushes)->Unit(benchmark::kMillisecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
