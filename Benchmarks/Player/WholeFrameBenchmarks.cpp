// A whole frame of the player at game scale, in ms per frame, with the share
// of each player-loop step: the sample's level scaled up (1,000 more sprites,
// 200 more 2D bodies falling onto a floor, a canvas head-up display and the
// OnGUI overlay beside the level's own HUD; Tools/make_frame_benchmark_game.py),
// rendered on Mesa's OpenGL ES device direct (argument 0) and behind the
// render thread (argument 1). Each iteration is a child process playing
// kFrames frames on the stepped clock; the first kWarmUpFrames (the scene's
// load, the first uploads, bodies starting to fall) are not measured.
//
// Nothing here is a baseline: the figures say what a frame of the game costs
// today and where it goes, so that later work sees its own cost. The
// counters: frame_ms (main thread, from the start of a measured frame to the
// start of the next, presentation included) and step_ms/<slot name> for each
// step that took at least 0.5% of it (the steps' own times; what is left is
// the shell's frame wrapper and presentation outside the loop).
//
// The Data folder: $DOROD_FRAME_BENCH_DATA_FOLDER, else the one the build
// writes beside the benchmark (target FrameBenchmarkData).
#include "Benchmarks/BenchmarkChildProcess.h"
#include "Benchmarks/BenchmarkMain.h"
#include "Classes/DorodPlayerRun.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/CommandLine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace
{
constexpr int64_t kFrames = 150;
constexpr int64_t kWarmUpFrames = 30;
// The loop calls the slots up to this one itself (the others are sub-steps
// that run inside steps, as are 7 and 102).
constexpr int kLastLoopSlot = 115;

using FrameClock = std::chrono::steady_clock;

// What a child sends back through its pipe.
struct FrameRun
{
    bool ok = false;
    int64_t measuredFrames = 0;
    double measuredSeconds = 0.0;
    std::array<double, PlayerLoopCallbacks::kSlotCount> stepSeconds{};
};

struct TimedSlot
{
    PlayerLoopStep original = nullptr;
};

FrameRun s_Run;
std::array<TimedSlot, PlayerLoopCallbacks::kSlotCount> s_Timed;
bool s_Measuring = false;
int64_t s_FrameIndex = 0;
FrameClock::time_point s_MeasureStart;

template <int Index>
void TimedStep()
{
    const FrameClock::time_point start = FrameClock::now();
    s_Timed[Index].original();
    if (s_Measuring)
        s_Run.stepSeconds[Index] += std::chrono::duration<double>(FrameClock::now() - start).count();
}

bool IsLoopSlot(int index)
{
    return index <= kLastLoopSlot && index != 7 && index != 102;
}

// Puts a timing wrapper in front of every installed step the loop calls.
void WrapInstalledSteps()
{
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
#define FRAME_BENCH_WRAP_STEP(index, name)                                                  \
    if (IsLoopSlot(index) && slots.name != nullptr && slots.name != &TimedStep<index>)       \
    {                                                                                        \
        s_Timed[index].original = slots.name;                                                \
        slots.name = &TimedStep<index>;                                                      \
    }
#define FRAME_BENCH_SKIP_DISPLAY_STEP(index, name)
    DOROD_PLAYER_LOOP_SLOTS(FRAME_BENCH_WRAP_STEP, FRAME_BENCH_SKIP_DISPLAY_STEP)
#undef FRAME_BENCH_WRAP_STEP
#undef FRAME_BENCH_SKIP_DISPLAY_STEP
}

// Slot 2, which no module uses, is the benchmark's mark at the start of
// every frame (after the time update and the upload slice).
void MarkFrame()
{
    const int64_t frame = s_FrameIndex++;
    if (frame == kWarmUpFrames)
    {
        WrapInstalledSteps();
        s_Run.stepSeconds.fill(0.0);
        s_MeasureStart = FrameClock::now();
        s_Measuring = true;
    }
    else if (frame == kFrames - 1 && s_Measuring)
    {
        s_Measuring = false;
        s_Run.measuredFrames = frame - kWarmUpFrames;
        s_Run.measuredSeconds = std::chrono::duration<double>(FrameClock::now() - s_MeasureStart).count();
    }
}

const char* StepName(int index)
{
#define FRAME_BENCH_STEP_NAME(slot, name) \
    if (index == slot)                    \
        return #name;
    DOROD_PLAYER_LOOP_SLOTS(FRAME_BENCH_STEP_NAME, FRAME_BENCH_STEP_NAME)
#undef FRAME_BENCH_STEP_NAME
    return "?";
}

bool IsDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string DataFolder()
{
    if (const char* given = getenv("DOROD_FRAME_BENCH_DATA_FOLDER"))
        return given;
    return DOROD_FRAME_BENCHMARK_DATA_FOLDER;
}

// Plays the folder in a child.
FrameRun PlayInChild(const std::string& dataFolder, bool renderThread)
{
    FrameRun run;
    RunBenchmarkChild(
        [&] {
            const char* argv[] = {"dorod-player", renderThread ? "-force-gfx-mt" : "-force-gfx-direct"};
            SetupArgv(2, argv);
            HeadlessApplicationOptions options;
            options.dataFolder = dataFolder.c_str();
            options.frames = kFrames;
            options.fixedStep = 1.0 / 30.0;
            options.graphics = true;
            GetPlayerLoopCallbacks().unused2 = &MarkFrame;
            s_Run.ok = DorodRunPlayer(options, 2, argv) == 0 && s_Run.measuredFrames > 0;
            return s_Run;
        },
        run);
    return run;
}

void BM_WholeFrame(benchmark::State& state)
{
    const std::string dataFolder = DataFolder();
    if (!IsDirectory(dataFolder))
    {
        state.SkipWithError(("no Data folder at " + dataFolder + " (build the FrameBenchmarkData target)").c_str());
        return;
    }
    const bool renderThread = state.range(0) != 0;
    double seconds = 0.0;
    int64_t frames = 0;
    std::array<double, PlayerLoopCallbacks::kSlotCount> steps{};
    for (auto _ : state)
    {
        const FrameRun run = PlayInChild(dataFolder, renderThread);
        if (!run.ok)
        {
            state.SkipWithError("the player's run failed (is the Data folder valid?)");
            return;
        }
        seconds += run.measuredSeconds;
        frames += run.measuredFrames;
        for (size_t i = 0; i < steps.size(); ++i)
            steps[i] += run.stepSeconds[i];
        state.SetIterationTime(run.measuredSeconds / static_cast<double>(run.measuredFrames));
    }
    if (frames == 0)
        return;
    const double frameMs = seconds * 1000.0 / static_cast<double>(frames);
    state.counters["frame_ms"] = frameMs;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const double stepMs = steps[i] * 1000.0 / static_cast<double>(frames);
        if (stepMs >= frameMs * 0.005)
            state.counters[std::string("step_ms/") + StepName(static_cast<int>(i))] = stepMs;
    }
}
BENCHMARK(BM_WholeFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    SetupArgv(argc, argv);
    return RunEngineBenchmarks(argc, argv);
}
