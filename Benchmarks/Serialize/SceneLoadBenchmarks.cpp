// A scene of N game objects (10^3, 10^4, 10^5; a Transform and a MeshFilter
// each, in a hierarchy) loaded end to end through the preload manager and
// its loading thread, beside its baselines in the same run:
// - the loading thread's time for the scene (objects/s, MB/s of the file)
//   against read() of the whole file and memcpy of its object payloads
//   (ratio_read, ratio_memcpy: engine time over baseline time);
// - the main thread's milliseconds per frame while integrating, frames paced
//   at 60 per second as the player loop does (p50, p99, and the largest
//   overshoot beyond the 4 ms budget), and the frames until the scene is
//   active.
// Each round alternates which side goes first; the scene is torn down
// between rounds, untimed.
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/BaseClasses/SceneUnloading.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/Testing/SceneFileFixtures.h"
#include "Runtime/Utilities/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace serializedfiletesting;

namespace
{
typedef std::chrono::steady_clock Clock;

bool QuietConsole(int32_t, const char*, va_list)
{
    return false;
}

// The names are what the load call is given, and the path is where the scene file lies. The
// payloads are the objects' bytes joined together, the source for the memcpy baseline.
struct SceneFiles
{
    std::string sceneName;
    std::string scenePath;
    std::string sharedName;
    std::vector<uint8_t> payloads;
    size_t fileSize = 0;
};

// The process ID in the name keeps runs that overlap from sharing files or deleting each other's
// folder.
std::string Folder()
{
    static const std::string folder = "/tmp/dorod_sceneload_bench_" + std::to_string(getpid());
    return folder;
}

// Later calls return at once. The persistent manager has to exist before Files registers its path
// remaps.
void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartEngineClassesForTests();
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    CreatePersistentManager();
    SetConsoleHandler(&QuietConsole);
    system(("mkdir -p '" + Folder() + "'").c_str());
    // The preload manager goes first, so its loading thread is finished with the files before they
    // are deleted. Folder() has already been called above, so its static string was built before
    // this registration and is destroyed only after the handler has run.
    std::atexit([] {
        DestroyPreloadManager();
        system(("rm -rf '" + Folder() + "'").c_str());
    });
}

// Scene files are written once per count. A std::map does not move its entries, so a returned
// reference stays valid when further counts are added.
const SceneFiles& Files(int count)
{
    static std::map<int, SceneFiles> files;
    auto found = files.find(count);
    if (found != files.end())
        return found->second;
    Start();
    SceneFiles f;
    f.sceneName = "bench_level_" + std::to_string(count);
    f.scenePath = Folder() + "/" + f.sceneName;
    f.sharedName = "bench_shared_" + std::to_string(count);
    SceneFileSpec spec;
    spec.gameObjects = count;
    // One root per hundred objects, and at least one: 1000 objects get 10 roots, 100000 get 1000.
    spec.roots = std::max(1, count / 100);
    spec.fanout = 4;
    spec.globalManagerObject = false;
    const SerializedFileDescription scene = SceneFileDescription(spec);
    // Only payload bytes are gathered, without the file's header and metadata, so this is less
    // data than read() fetches.
    for (const ObjectEntry& o : scene.objects)
        f.payloads.insert(f.payloads.end(), o.payload.begin(), o.payload.end());
    const std::vector<uint8_t> bytes = WriteSerializedFile(scene);
    f.fileSize = bytes.size();
    WriteBytesToFile(f.scenePath, bytes);
    const std::string sharedPath = Folder() + "/" + f.sharedName;
    WriteBytesToFile(sharedPath, WriteSerializedFile(SharedAssetsDescription(SharedAssetsSpec())));
    // The scene is requested by its short name, and the remap leads that name to the file in the
    // temporary folder.
    GetPersistentManager()->SetPathRemap(core::string(f.sceneName.c_str()), core::string(f.scenePath.c_str()));
    GetPersistentManager()->SetPathRemap(core::string(f.sharedName.c_str()), core::string(sharedPath.c_str()));
    return files.emplace(count, std::move(f)).first->second;
}

// Times opening, reading and closing together. The buffer should be larger than the file, since a
// full buffer ends the loop as well.
double ReadWholeFile(const std::string& path, std::vector<uint8_t>& buffer)
{
    const Clock::time_point start = Clock::now();
    const int fd = open(path.c_str(), O_RDONLY);
    size_t total = 0;
    if (fd >= 0)
    {
        ssize_t got;
        // One read may return fewer bytes than asked for, so the loop continues until it gets 0 at
        // the end of the file or a negative value on an error.
        while ((got = read(fd, buffer.data() + total, buffer.size() - total)) > 0)
            total += static_cast<size_t>(got);
        close(fd);
    }
    benchmark::DoNotOptimize(buffer.data());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The target must be at least as large as the payloads, as nothing is resized here.
double CopyPayloads(const std::vector<uint8_t>& payloads, std::vector<uint8_t>& target)
{
    const Clock::time_point start = Clock::now();
    std::memcpy(target.data(), payloads.data(), payloads.size());
    // This makes the compiler treat the copied bytes as observed, so the copy cannot be dropped.
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct LoadResult
{
    double performSeconds = 0;
    // One entry per frame with the integration time alone, without the sleep that fills the frame.
    std::vector<double> frameMs;
    int framesUntilActive = 0;
};

// Plays the part of the player loop for one load: start the operation, then integrate once per
// frame until it is done.
LoadResult LoadOnce(const SceneFiles& files)
{
    LoadResult result;
    // This gives the additive load an active scene to start from in every round.
    if (GetRuntimeSceneManager().GetActiveScene() == nullptr)
        GetRuntimeSceneManager().CreateAndActivateEmptyScene();
    LoadSceneOperation* op =
        LoadSceneAsync(core::string("Assets/Bench.dorod"), core::string(files.sceneName.c_str()),
                       core::string(files.sharedName.c_str()), GUID(), -1, kLoadSceneAdditive, false);
    PreloadManager& preload = GetPreloadManager();
    const Clock::duration frame = std::chrono::microseconds(16667);
    // The cap ends the wait for a load that never finishes, after roughly 28 minutes of
    // full-length frames.
    while (!op->IsDone() && result.framesUntilActive < 100000)
    {
        const Clock::time_point start = Clock::now();
        preload.IntegrateWithinBudget();
        const Clock::duration spent = Clock::now() - start;
        ++result.framesUntilActive;
        result.frameMs.push_back(std::chrono::duration<double, std::milli>(spent).count());
        // The rest of the frame is slept away, about 13.7 ms after 3 ms of work, while the loading
        // thread goes on. A frame that overran continues at once, and the last one does not wait.
        if (!op->IsDone() && spent < frame)
            std::this_thread::sleep_for(frame - spent);
    }
    // The duration has to be read before Release, after which the operation must not be touched.
    result.performSeconds = static_cast<double>(TicksToNanoseconds(op->GetPerformDurationTicks())) * 1e-9;
    op->Release();
    return result;
}

// The values are taken by copy because they are sorted. With five values, 0.5 gives index 2, the
// middle one; with 50 values, 0.99 gives index 49, the largest. The clamp covers a fraction of 1.
double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    return values[index];
}

void BM_SceneLoadEndToEnd(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const SceneFiles& files = Files(count);
    // The spare bytes leave room after the whole file, so the final read() reports its end.
    std::vector<uint8_t> readBuffer(files.fileSize + 4096);
    std::vector<uint8_t> copyTarget(files.payloads.size());
    // Each game object counts together with its Transform and MeshFilter, so 1000 of them are 3000
    // objects.
    const double objects = 3.0 * count;
    const double megabytes = static_cast<double>(files.fileSize) / (1024.0 * 1024.0);

    double perform = 0, readTime = 0, copyTime = 0;
    std::vector<double> frames;
    double framesUntilActive = 0;
    int rounds = 0;
    // Alternating the order keeps either side from being the only one to profit from caches the
    // other has warmed.
    bool engineFirst = true;
    for (auto _ : state)
    {
        LoadResult load;
        if (engineFirst)
        {
            load = LoadOnce(files);
            readTime += ReadWholeFile(files.scenePath, readBuffer);
            copyTime += CopyPayloads(files.payloads, copyTarget);
        }
        else
        {
            readTime += ReadWholeFile(files.scenePath, readBuffer);
            copyTime += CopyPayloads(files.payloads, copyTarget);
            load = LoadOnce(files);
        }
        engineFirst = !engineFirst;
        perform += load.performSeconds;
        frames.insert(frames.end(), load.frameMs.begin(), load.frameMs.end());
        framesUntilActive += load.framesUntilActive;
        ++rounds;
        state.PauseTiming();
        // The scene must be gone before the next additive load, or the rounds would pile up
        // objects.
        UnloadSceneObjects();
        state.ResumeTiming();
    }
    const double budgetMs = PreloadManager::GetIntegrationBudgetMs(1);
    double overshoot = 0;
    // A frame of 5.5 ms against a budget of 4 ms counts as 1.5. The value stays 0 when all frames
    // keep within the budget.
    for (double ms : frames)
        overshoot = std::max(overshoot, ms - budgetMs);
    // Total work is divided by total time, so slow rounds weigh in by their length, unlike in an
    // average of per-round rates.
    state.counters["objects_per_s"] = objects * rounds / perform;
    state.counters["MB_per_s"] = megabytes * rounds / perform;
    state.counters["read_MB_per_s"] = megabytes * rounds / readTime;
    state.counters["memcpy_MB_per_s"] = megabytes * rounds / copyTime;
    // Both sums cover the same rounds, so the number of rounds cancels out.
    state.counters["ratio_read"] = perform / readTime;
    state.counters["ratio_memcpy"] = perform / copyTime;
    state.counters["frame_p50_ms"] = Percentile(frames, 0.5);
    state.counters["frame_p99_ms"] = Percentile(frames, 0.99);
    state.counters["overshoot_max_ms"] = overshoot;
    state.counters["frames_until_active"] = framesUntilActive / rounds;
}
// Wall time is used because the main thread sleeps through much of each frame, which its CPU time
// would not show.
BENCHMARK(BM_SceneLoadEndToEnd)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
