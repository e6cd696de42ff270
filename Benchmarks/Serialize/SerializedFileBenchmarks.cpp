// Serialized-file reading and instance-ID remapping beside their baselines,
// in one run so that each figure is a ratio:
// - N game objects (10^3, 10^4, 10^5; small ones of 30 bytes and heavy ones
//   with a 1 KiB name) opened and read through SerializedFile into produced
//   objects, against read() of the whole file and memcpy of the payloads;
// - N instance IDs from a contiguous range against N remapper insertions;
// - N remapper lookups against std::unordered_map lookups of the same IDs.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/InstanceIDRemapper.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/Testing/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

using namespace serializedfiletesting;

namespace
{
// One generated file with what its baselines need: payloads holds the objects' streamed bytes end
// to end, in path ID order, while fileSize counts the whole written file and so sizes the buffer
// for the read() baseline.
struct TestFile
{
    std::string path;
    std::vector<uint8_t> payloads;
    size_t fileSize = 0;
};

// Runs its body once per process. File() calls it before producing the first object, because
// Payload() needs the engine's classes registered.
void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartEngineClassesForTests();
    // Startup may already have made a file system, so one is created only when none exists.
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
}

// Gets the payload from a real GameObject: produces one, names it, streams it into a byte vector
// and deletes it again. The vector is filled before the deletion, so the result does not depend on
// the object.
std::vector<uint8_t> Payload(const std::string& name)
{
    GameObject* object = static_cast<GameObject*>(Object::Produce(
        TypeOf<GameObject>(), TypeOf<GameObject>(), 2, kMemSerialization, kCreateObjectFromNonMainThread));
    object->SetName(name.c_str());
    std::vector<uint8_t> bytes = StreamedPayload(*object);
    DeleteObjectMemory(object);
    return bytes;
}

// Builds the file on the first request for a (count, heavy) pair and answers later ones from the
// map. The three file benchmarks call it ahead of their timed loops, so they share one file per
// pair and building it is never timed. The returned reference stays valid because std::map does
// not move its elements on insertion.
const TestFile& File(int count, bool heavy)
{
    static std::map<std::pair<int, bool>, TestFile> files;
    auto found = files.find({count, heavy});
    if (found != files.end())
        return found->second;
    Start();
    SerializedFileDescription d;
    TypeEntry type;
    type.classID = 1;
    d.types.push_back(type);
    TestFile file;
    for (int i = 0; i < count; ++i)
    {
        ObjectEntry o;
        // Path IDs start at 1, so 1000 objects get 1 to 1000. Each has typeID 0, and the
        // description holds a single type entry.
        o.pathID = i + 1;
        o.typeID = 0;
        // Heavy names cycle through the alphabet: object 27 gets 1024 times 'b', since 27 % 26 is
        // 1. Small names run from "object 0" upwards and grow with the number of digits.
        o.payload = Payload(heavy ? std::string(1024, 'a' + i % 26) : "object " + std::to_string(i));
        // The bytes must be copied here, before the entry is moved into the description below and
        // its payload goes with it.
        file.payloads.insert(file.payloads.end(), o.payload.begin(), o.payload.end());
        d.objects.push_back(std::move(o));
    }
    std::vector<uint8_t> bytes = WriteSerializedFile(d);
    file.fileSize = bytes.size();
    const char* tmp = std::getenv("TMPDIR");
    // Process ID, count and size suffix together keep the names apart, so that neither another
    // pair nor a benchmark process running at the same time overwrites this file.
    file.path = std::string(tmp != nullptr ? tmp : "/tmp") + "/sfbench_" + std::to_string(getpid()) + "_" +
                std::to_string(count) + (heavy ? "_heavy" : "_small");
    WriteBytesToFile(file.path, bytes);
    return files.emplace(std::make_pair(count, heavy), std::move(file)).first->second;
}

// Times the full life of a file: opening, producing, reading and deleting each object, then
// releasing. range(0) is the object count and range(1) the heavy flag, in the order
// ObjectArguments passes them.
void ReadObjects(benchmark::State& state)
{
    const TestFile& file = File(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
    {
        SerializedFile* serialized = new SerializedFile(kMemSerialization);
        if (serialized->OpenForReading(file.path.c_str(), nullptr, 7168, false, 0) != 0)
            state.SkipWithError("open failed");
        for (const SerializedObjectInfo& info : serialized->GetObjects())
        {
            // A new object is produced for each record and deleted after the read, so the figure
            // includes creation and deletion as well as deserialization.
            Object* object = Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 2, kMemSerialization,
                                             kCreateObjectFromNonMainThread);
            serialized->ReadObject(info.pathID, kSerializedFileLoadingMode, true, *object, nullptr);
            benchmark::DoNotOptimize(object);
            DeleteObjectMemory(object);
        }
        serialized->Release();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Counts payload bytes and not the file size. Both baselines report the same quantity, which
    // makes the bytes per second comparable.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.payloads.size()));
}

// Baseline: read() of the whole file into a buffer.
void ReadFileBaseline(benchmark::State& state)
{
    const TestFile& file = File(static_cast<int>(state.range(0)), state.range(1) != 0);
    // Allocated once outside the loop, so that the baseline times the file access and not the
    // allocation.
    std::vector<uint8_t> buffer(file.fileSize);
    for (auto _ : state)
    {
        int fd = open(file.path.c_str(), O_RDONLY);
        size_t done = 0;
        // read() may return less than was asked for. With 100 bytes wanted and 60 delivered, the
        // next call asks for 40 at offset 60. End of file (0) or an error (negative) ends the
        // loop.
        while (done < buffer.size())
        {
            ssize_t got = read(fd, buffer.data() + done, buffer.size() - done);
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.payloads.size()));
}

// Baseline: memcpy of the payload bytes.
void MemcpyBaseline(benchmark::State& state)
{
    const TestFile& file = File(static_cast<int>(state.range(0)), state.range(1) != 0);
    std::vector<uint8_t> target(file.payloads.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), file.payloads.data(), file.payloads.size());
        benchmark::DoNotOptimize(target.data());
        // Makes the compiler treat the copied bytes as observed, so it cannot drop the memcpy as a
        // dead store.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.payloads.size()));
}

void IDsContiguousRange(benchmark::State& state)
{
    const int64_t count = state.range(0);
    for (auto _ : state)
    {
        // A new remapper for each iteration, since a reused one would already know the objects and
        // the loop would time lookups instead of assignments.
        InstanceIDRemapper remapper;
        // The 3 matches the serializedFileIndex set below, and the path IDs requested run from 1
        // to count; the two places have to change together.
        remapper.BeginContiguousRange(3, count, static_cast<size_t>(count));
        InstanceID sum = 0;
        for (int64_t p = 1; p <= count; ++p)
        {
            FileObjectIdentifier fileObject;
            fileObject.serializedFileIndex = 3;
            fileObject.pathID = p;
            sum += remapper.FileObjectToInstanceID(fileObject);
        }
        remapper.EndContiguousRange();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The same requests as IDsContiguousRange without the Begin and End calls, so the difference
// between the two figures is what the range saves.
void IDsPerObject(benchmark::State& state)
{
    const int64_t count = state.range(0);
    for (auto _ : state)
    {
        InstanceIDRemapper remapper;
        InstanceID sum = 0;
        for (int64_t p = 1; p <= count; ++p)
        {
            FileObjectIdentifier fileObject;
            fileObject.serializedFileIndex = 3;
            fileObject.pathID = p;
            sum += remapper.FileObjectToInstanceID(fileObject);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Gives the even IDs 2 to 2 * count in random order; a count of 3 gives 2, 4 and 6, shuffled. The
// fixed seed makes both lookup benchmarks visit the IDs in the same order. RemapperLookups relies
// on a fresh remapper handing out these same IDs.
std::vector<InstanceID> ShuffledIDs(int64_t count)
{
    std::vector<InstanceID> ids;
    for (int64_t i = 1; i <= count; ++i)
        ids.push_back(static_cast<InstanceID>(2 * i));
    std::mt19937 random(7);
    std::shuffle(ids.begin(), ids.end(), random);
    return ids;
}

void RemapperLookups(benchmark::State& state)
{
    const int64_t count = state.range(0);
    InstanceIDRemapper remapper;
    // Spreads the objects over file indices 0 to 6: p = 8 becomes index 1 with path ID 8. The map
    // baseline stores the same pairs.
    for (int64_t p = 1; p <= count; ++p)
        remapper.FileObjectToInstanceID(FileObjectIdentifier{static_cast<int32_t>(p % 7), p});
    const std::vector<InstanceID> ids = ShuffledIDs(count);
    for (auto _ : state)
    {
        // Needs 64 bits: path IDs 1 to 100000 add up to 5000050000.
        int64_t sum = 0;
        for (InstanceID id : ids)
        {
            FileObjectIdentifier fileObject;
            remapper.InstanceIDToFileObject(id, fileObject);
            sum += fileObject.pathID;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void UnorderedMapLookups(benchmark::State& state)
{
    const int64_t count = state.range(0);
    std::unordered_map<InstanceID, FileObjectIdentifier> map;
    // The keys are those ShuffledIDs returns, so each find() below hits; p = 3 is stored under key
    // 6.
    for (int64_t p = 1; p <= count; ++p)
        map.emplace(static_cast<InstanceID>(2 * p), FileObjectIdentifier{static_cast<int32_t>(p % 7), p});
    const std::vector<InstanceID> ids = ShuffledIDs(count);
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (InstanceID id : ids)
        {
            auto found = map.find(id);
            sum += found != map.end() ? found->second.pathID : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Registers six cases, the small files first. The heaviest has 100000 names of 1024 characters,
// more than 100 MB of payload, which File() keeps in memory until the process ends.
void ObjectArguments(benchmark::internal::Benchmark* benchmark)
{
    for (int heavy : {0, 1})
    {
        for (int count : {1000, 10000, 100000})
            benchmark->Args({count, heavy});
    }
}
} // namespace

BENCHMARK(ReadObjects)->Apply(ObjectArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadFileBaseline)->Apply(ObjectArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemcpyBaseline)->Apply(ObjectArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(IDsContiguousRange)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(IDsPerObject)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RemapperLookups)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnorderedMapLookups)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
