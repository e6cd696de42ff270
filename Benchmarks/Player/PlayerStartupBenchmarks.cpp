// Start-up to the first frame, in ms: a child process runs the headless
// player on the Data folder (start-up without and with graphics, the first
// scene, one frame) and reports the time it took to reach the end of that
// frame; the baseline child reads every file of the same folder with read().
// Both run in alternating rounds, so the ratio holds on a noisy machine.
//
// The Data folder: $DOROD_BENCH_DATA_FOLDER, else the sample's (built with
// the tree), else a folder of three scenes that the benchmark writes.
#include "Benchmarks/BenchmarkChildProcess.h"
#include "Benchmarks/BenchmarkMain.h"
#include "Classes/DorodPlayerRun.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Platform/HeadlessApplication/Testing/TestDataFolder.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string s_DataFolder;

bool IsDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

const std::string& DataFolder()
{
    if (!s_DataFolder.empty())
        return s_DataFolder;
    if (const char* given = getenv("DOROD_BENCH_DATA_FOLDER"))
        s_DataFolder = given;
    else if (IsDirectory(DOROD_SAMPLE_DATA_FOLDER))
        s_DataFolder = DOROD_SAMPLE_DATA_FOLDER;
    else
    {
        s_DataFolder = "/tmp/dorod_startup_bench_" + std::to_string(getpid()) + "/Data";
        TestDataFolderLayout layout;
        layout.sceneCount = 3;
        layout.objectsPerScene = 50;
        WriteTestDataFolderInChild(s_DataFolder, layout);
    }
    return s_DataFolder;
}

// Runs body in a child; answers the milliseconds it reported, or -1.
template<class Body>
double MeasureInChild(Body body)
{
    double milliseconds = -1.0;
    RunBenchmarkChild(body, milliseconds);
    return milliseconds;
}

double StartUpToFirstFrame()
{
    return MeasureInChild([] {
        HeadlessApplicationOptions options;
        options.dataFolder = DataFolder().c_str();
        options.frames = 1;
        options.fixedStep = 1.0 / 30.0;
        const char* argv[] = {"dorod-player"};
        HeadlessRunSummary summary;
        if (DorodRunPlayer(options, 1, argv, &summary) != 0)
            return -1.0;
        return summary.firstFrameMilliseconds;
    });
}

double ReadEveryFile()
{
    return MeasureInChild([] {
        const auto start = std::chrono::steady_clock::now();
        std::vector<char> buffer(1 << 16);
        std::vector<std::string> pending{DataFolder()};
        size_t total = 0;
        while (!pending.empty())
        {
            const std::string folder = pending.back();
            pending.pop_back();
            DIR* directory = opendir(folder.c_str());
            if (directory == nullptr)
                continue;
            while (dirent* entry = readdir(directory))
            {
                const std::string name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                const std::string path = folder + "/" + name;
                if (IsDirectory(path))
                {
                    pending.push_back(path);
                    continue;
                }
                const int file = open(path.c_str(), O_RDONLY);
                if (file < 0)
                    continue;
                ssize_t got;
                while ((got = read(file, buffer.data(), buffer.size())) > 0)
                    total += static_cast<size_t>(got);
                close(file);
            }
            closedir(directory);
        }
        benchmark::DoNotOptimize(total);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    });
}

void BM_StartUpToFirstFrame(benchmark::State& state)
{
    DataFolder();
    double engine = 0.0, baseline = 0.0;
    int64_t rounds = 0;
    bool engineFirst = true;
    for (auto _ : state)
    {
        double engineMs = 0.0, baselineMs = 0.0;
        if (engineFirst)
        {
            engineMs = StartUpToFirstFrame();
            baselineMs = ReadEveryFile();
        }
        else
        {
            baselineMs = ReadEveryFile();
            engineMs = StartUpToFirstFrame();
        }
        engineFirst = !engineFirst;
        if (engineMs < 0.0 || baselineMs < 0.0)
        {
            state.SkipWithError("a child process failed (is the Data folder valid?)");
            return;
        }
        engine += engineMs;
        baseline += baselineMs;
        ++rounds;
        state.SetIterationTime((engineMs + baselineMs) / 1000.0);
    }
    if (rounds == 0)
        return;
    state.counters["engine_ms"] = engine / static_cast<double>(rounds);
    state.counters["baseline_ms"] = baseline / static_cast<double>(rounds);
    state.counters["ratio"] = baseline > 0.0 ? engine / baseline : 0.0;
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace

int main(int argc, char** argv)
{
    SetupArgv(argc, argv);
    return RunEngineBenchmarks(argc, argv, {}, [] {
        // The written folder goes; a given or built one stays.
        if (s_DataFolder.rfind("/tmp/dorod_startup_bench_", 0) == 0)
            system(("rm -rf '" + s_DataFolder.substr(0, s_DataFolder.size() - 5) + "'").c_str());
    });
}
