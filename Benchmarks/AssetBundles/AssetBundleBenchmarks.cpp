// Asset-bundle loading beside plain baselines on the same bytes:
// - CRC: the bundle's CRC test (reading the archive's data stream through
//   its reader, 32 KiB at a time) of a stored and of an LZ4 bundle, beside
//   zlib's crc32 over the uncompressed stream in memory.
// - Recompression: a memory load's conversion of an LZMA bundle into an LZ4
//   archive in "mem:/" (fed whole, converted on the converter's thread, CRC
//   tested), beside liblzma decoding the same stream and liblz4 compressing
//   it in 128 KiB chunks, in memory.
// - Load: a 10 MB LZ4 bundle loaded from memory until every object of its
//   serialized file is integrated, then unloaded with its objects, beside
//   the same serialized file read from a folder through the persistent
//   manager, every object integrated, then destroyed and its file closed.
// Each reports engine_ns, baseline_ns and ratio = engine / baseline.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/Testing/TestAssetBundles.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lzma.h>
#include <zlib.h>

#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace assetbundletesting;

namespace
{
// Everything that is needed more than once is made here, outside the timings: engine start-up, one
// bundle in its stored, LZ4 and LZMA forms, its serialized file on disk and the LZMA stream for
// the baseline. Failures in the temporary folder or the encoder abort, since no benchmark could
// run without them.
struct Fixture
{
    Fixture()
    {
        StartEngineClassesForTests();
        // A file system that already exists is kept; one is created only when there is none, with
        // just the memory handler filled in.
        if (GetFileSystem() == nullptr)
        {
            FileSystemHandlerFactory factory{};
            factory.createMemoryFileSystem = &CreateMemoryFileSystemHandler;
            SetFileSystemHandlerFactory(factory);
            CreateFileSystem();
        }
        CreatePersistentManager();
        // A writable array and not a string literal, because mkdtemp replaces the X's in place
        // with the name it chose.
        char pattern[] = "/tmp/dorod-bundlebench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        folder = pattern;

        AssetBundleLayout big;
        big.cabName = "CAB-bench";
        big.gameObjects = 2000;
        big.resourceBytes = 10u << 20;
        bundle = BuildAssetBundle(big, folder);
        filePath = folder + "/benchfile";
        FILE* file = std::fopen(filePath.c_str(), "wb");
        std::fwrite(bundle.serializedFile.data(), 1, bundle.serializedFile.size(), file);
        std::fclose(file);
        // Lets the persistent manager find the file on disk under the short name "benchfile",
        // which the load benchmark then uses for every call.
        GetPersistentManager()->SetPathRemap(core::string("benchfile"), core::string(filePath.c_str()));
        storedPath = folder + "/stored.dorod";
        lz4Path = folder + "/lz4.dorod";
        serializedfiletesting::WriteBytesToFile(storedPath, bundle.stored);
        serializedfiletesting::WriteBytesToFile(lz4Path, bundle.lz4);

        // The stream LZMA-compressed alone, for the library baseline.
        lzma_stream stream = LZMA_STREAM_INIT;
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 6);
        if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
            std::abort();
        // Room for one and a half times the input plus 64 KiB, so that a single lzma_code call can
        // finish even if the data hardly compresses. With too little room it would not reach
        // LZMA_STREAM_END and the program would abort.
        alone.resize(bundle.stream.size() + bundle.stream.size() / 2 + 65536);
        stream.next_in = bundle.stream.data();
        stream.avail_in = bundle.stream.size();
        stream.next_out = alone.data();
        stream.avail_out = alone.size();
        if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
            std::abort();
        // What is left in avail_out was never written, so it is cut off and alone holds just the
        // compressed bytes.
        alone.resize(alone.size() - stream.avail_out);
        lzma_end(&stream);
    }
    // The only instance is a static one, so the folder stays until the program exits and all
    // benchmarks can read from it.
    ~Fixture() { system(("rm -rf '" + folder + "'").c_str()); }

    std::string folder;
    std::string filePath;
    std::string storedPath;
    std::string lz4Path;
    BuiltAssetBundle bundle;
    std::vector<uint8_t> alone;
};

Fixture& GetFixture()
{
    // Built on the first call and shared from then on. The benchmarks call this before their timed
    // parts, so the set-up is not measured.
    static Fixture fixture;
    return fixture;
}

// The path selects the stored or the LZ4 archive; the expected CRC is the same for both, since it
// belongs to the uncompressed stream.
void CRCOfArchive(benchmark::State& state, const std::string& path)
{
    Fixture& f = GetFixture();
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // A new operation is made in each round, so no archive stays open from the round
            // before. Cancel comes before Release, which gives up the reference held here.
            AssetBundleLoadFromMemoryAsyncOperation* op =
                NewSharedObject<AssetBundleLoadFromMemoryAsyncOperation>(kMemFile);
            op->SetExpectedCRC(f.bundle.crc);
            // Zero means success, so any other result marks the benchmark as failed.
            if (op->InitializeArchive(core::string(path.c_str()), 0) != 0)
                state.SkipWithError("crc");
            op->Cancel();
            op->Release();
        },
        [&] { benchmark::DoNotOptimize(crc32(0L, f.bundle.stream.data(), uInt(f.bundle.stream.size()))); });
    // The factor 2 counts the stream once for the engine and once for the baseline, as both go
    // over all of its bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(f.bundle.stream.size()));
}

void BM_BundleCRCStored(benchmark::State& state)
{
    CRCOfArchive(state, GetFixture().storedPath);
}
BENCHMARK(BM_BundleCRCStored)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BundleCRCLz4(benchmark::State& state)
{
    CRCOfArchive(state, GetFixture().lz4Path);
}
BENCHMARK(BM_BundleCRCLz4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BundleRecompressLzmaToLz4(benchmark::State& state)
{
    Fixture& f = GetFixture();
    // Both buffers are allocated before timing and used again in each round, so the baseline
    // measures the libraries and not the allocator.
    std::vector<uint8_t> decoded(f.bundle.stream.size());
    // The worst-case size for a 128 KiB chunk, so the compressor cannot run out of room even on
    // data that does not shrink.
    std::vector<char> chunk(LZ4_compressBound(131072));
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            AssetBundleLoadFromMemoryAsyncOperation* op =
                NewSharedObject<AssetBundleLoadFromMemoryAsyncOperation>(kMemFile);
            op->SetExpectedCRC(f.bundle.crc);
            // FinishData is called only if the feed was accepted; a failure of either marks the
            // benchmark as failed.
            if (!op->FeedData(f.bundle.lzma.data(), f.bundle.lzma.size()) || !op->FinishData())
                state.SkipWithError("convert");
            op->Cancel();
            op->Release();
        },
        [&] {
            lzma_stream stream = LZMA_STREAM_INIT;
            // UINT64_MAX sets no memory limit, so the decoder cannot stop for that reason.
            if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK)
                state.SkipWithError("lzma");
            stream.next_in = f.alone.data();
            stream.avail_in = f.alone.size();
            stream.next_out = decoded.data();
            stream.avail_out = decoded.size();
            if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
                state.SkipWithError("lzma decode");
            lzma_end(&stream);
            // Each chunk is compressed by itself into the same buffer, over the one before. The
            // last may be shorter: 300,000 bytes would give two chunks of 131,072 and one of
            // 37,856.
            for (size_t at = 0; at < decoded.size(); at += 131072)
            {
                const int size = int(std::min<size_t>(131072, decoded.size() - at));
                benchmark::DoNotOptimize(LZ4_compress_default(reinterpret_cast<const char*>(decoded.data() + at),
                                                              chunk.data(), size, int(chunk.size())));
            }
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(f.bundle.stream.size()));
}
// Wall time is used because the conversion runs on another thread, whose work would not show in
// this thread's CPU time.
BENCHMARK(BM_BundleRecompressLzmaToLz4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every object of path read and integrated.
void ResolveAll(const char* path)
{
    PathNamePersistentManager* manager = GetPersistentManager();
    // Each path ID is first turned into an instance ID; resolving that is what brings the object
    // in.
    for (int64_t pathID : manager->GetLoadableObjectIDs(path))
        benchmark::DoNotOptimize(ResolveInstanceID(manager->GetInstanceIDFromPath(path, pathID)));
}

void BM_BundleLoadFromMemoryToIntegratedAssets(benchmark::State& state)
{
    Fixture& f = GetFixture();
    PathNamePersistentManager* manager = GetPersistentManager();
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // The expected CRC is passed along, so the engine's time includes checking it; the
            // plain file on the other side has no such check.
            AssetBundle* bundle = LoadAssetBundleFromMemory(f.bundle.lz4.data(), f.bundle.lz4.size(), f.bundle.crc);
            if (bundle == nullptr)
            {
                state.SkipWithError("load");
                return;
            }
            // The objects are addressed by the path inside the bundle, so this has to come between
            // the load and the unload.
            ResolveAll(f.bundle.cabPath.c_str());
            UnloadAssetBundle(bundle, true);
        },
        [&] {
            ResolveAll("benchfile");
            // Collected after the objects are resolved, because the set lists what is loaded at
            // that moment.
            std::set<InstanceID> ids;
            manager->GetLoadedInstanceIDsAtPath("benchfile", ids);
            // Pass 0 destroys everything that is not a GameObject, pass 1 the GameObjects. Each ID
            // is looked up again in both passes, so an object that is already gone comes back as
            // null and is skipped.
            for (int pass = 0; pass < 2; ++pass)
            {
                for (InstanceID id : ids)
                {
                    Object* object = FindObjectInRegistry(id);
                    if (object != nullptr && (ObjectCast<GameObject>(object) != nullptr) == (pass == 1))
                        DestroySingleObject(object);
                }
            }
            // The file's instance IDs are dropped and its stream closed at the end of each round,
            // so the next one has to open and read the file again.
            manager->ForgetFileInstanceIDs("benchfile");
            manager->UnloadStream("benchfile", true);
        });
    // Reports the compressed size of the bundle, which is smaller or larger than the stream
    // depending on how well LZ4 does.
    state.counters["bundle_bytes"] = double(f.bundle.lz4.size());
}
BENCHMARK(BM_BundleLoadFromMemoryToIntegratedAssets)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
