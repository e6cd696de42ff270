// Loading shader program data against plain LZ4 decompression of the same
// compressed blobs into new buffers of their size, in alternating rounds:
//  - a synthetic shader of 256 variants: the stored platform table unpacked
//    (LZ4) into the blob buffer and every GPU-program entry parsed;
//  - the project's built-in shaders: each Shader object read by the streamed
//    reader (its parsed form and tables, its blob unpacked) and every entry
//    of its blob parsed.
// Goal: ratio (engine / baseline) at most 2.
//
// The 256-variant load also times, in the same run, the blocks its parsed
// records hold on their own (allocation_ns): a new and a delete through the
// engine's operator new for each block of each record, of the record's sizes,
// and reports floor_ratio = (baseline + those blocks) / baseline, the least
// a load that decompresses and keeps the parsed records can cost.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/Compression.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/Testing/ShaderDescription.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/ShaderBinaryData.h"
#include "Runtime/Shaders/ShaderPlatformBlob.h"
#include "Runtime/Shaders/SerializedSubProgram.h"
#include "Runtime/Shaders/Testing/ShaderAssetWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace W = ShaderAssetWriter;

constexpr int kShaderLoadVariants = 256;

struct ShaderLoadBenchData
{
    dynamic_array<uint32_t> platforms{kMemTempAlloc};
    dynamic_array<uint32_t> offsets{kMemTempAlloc};
    dynamic_array<uint32_t> compressedLengths{kMemTempAlloc};
    dynamic_array<uint32_t> decompressedLengths{kMemTempAlloc};
    dynamic_array<uint8_t> compressedBlob{kMemTempAlloc};
};
ShaderLoadBenchData* s_ShaderLoad = nullptr;

// The built-in shaders as stored objects, with their tables for the
// baseline.
struct BuiltinLoadBenchShader
{
    dynamic_array<uint8_t> bytes{kMemTempAlloc};
    W::PlatformTables tables;
};
std::vector<BuiltinLoadBenchShader>* s_BuiltinLoad = nullptr;

void ParseEveryEntry(const dynamic_array<uint8_t>& blob)
{
    const uint32_t count = GetShaderBlobEntryCount(blob.data(), blob.size());
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* start;
        const uint8_t* end;
        if (FindShaderBlobEntry(blob.data(), blob.size(), i, start, end))
            benchmark::DoNotOptimize(ParseShaderSubProgramBinary(start, end));
    }
}

void PrepareShaderLoadBench()
{
    StartEngineClassesForTests();
    if (!IsShaderLabInitialized())
        InitializeShaderLab();
    s_BuiltinLoad = new std::vector<BuiltinLoadBenchShader>();
    for (const std::string& path :
         W::ListShaderDescriptions(DOROD_SHADERS_SOURCE_ROOT "/Tools/DataBuilder/BuiltinShaders"))
    {
        W::ShaderDescription description;
        if (!W::ReadShaderDescription(path, description))
            continue;
        BuiltinLoadBenchShader& shader = s_BuiltinLoad->emplace_back();
        const std::vector<uint8_t> bytes = W::BuildShaderObjectBytes(description);
        shader.bytes.assign(bytes.data(), bytes.data() + bytes.size());
        shader.tables = W::BuildPlatformTables(description);
    }
    BuiltinShaderParamNames::Initialize();
    InitializePropertyNameRegistry();
    std::vector<std::vector<uint8_t>> entries;
    for (int v = 0; v < kShaderLoadVariants; ++v)
        entries.push_back(W::WriteProgramEntry(W::BenchmarkVariantEntry(v)));
    const W::PlatformTables tables = W::CompressPlatformBlobs({{9, W::WritePlatformBlob(entries)}});
    s_ShaderLoad = new ShaderLoadBenchData();
    s_ShaderLoad->platforms.assign(tables.platforms.data(), tables.platforms.data() + tables.platforms.size());
    s_ShaderLoad->offsets.assign(tables.offsets.data(), tables.offsets.data() + tables.offsets.size());
    s_ShaderLoad->compressedLengths.assign(tables.compressedLengths.data(),
                                           tables.compressedLengths.data() + tables.compressedLengths.size());
    s_ShaderLoad->decompressedLengths.assign(tables.decompressedLengths.data(),
                                             tables.decompressedLengths.data() + tables.decompressedLengths.size());
    s_ShaderLoad->compressedBlob.assign(tables.compressedBlob.data(),
                                        tables.compressedBlob.data() + tables.compressedBlob.size());
}

// The blocks one parsed record of BenchmarkVariantEntry holds: the record,
// its loose vector, matrix and texture lists (as reserved), its bind
// channels, its constant-buffer list and the buffer's vector list, and the
// one name longer than a string holds in place.
const size_t kVariantRecordBlocks[] = {
    sizeof(ParsedShaderSubProgram),
    8 * sizeof(VectorParameter),
    4 * sizeof(MatrixParameter),
    4 * sizeof(TextureParameter),
    3 * sizeof(ShaderBindChannel),
    sizeof(SerializedConstantBuffer),
    2 * sizeof(VectorParameter),
    sizeof("hlslcc_mtx4x4dorod_ObjectToWorld"),
};

// A new and a delete of each block of count records, in the order a parse
// makes and frees them.
void AllocateVariantRecordBlocks(uint32_t count)
{
    void* blocks[std::size(kVariantRecordBlocks)];
    for (uint32_t i = 0; i < count; ++i)
    {
        for (size_t b = 0; b < std::size(kVariantRecordBlocks); ++b)
        {
            blocks[b] = ::operator new(kVariantRecordBlocks[b]);
            benchmark::DoNotOptimize(blocks[b]);
        }
        for (size_t b = std::size(kVariantRecordBlocks); b-- > 0;)
            ::operator delete(blocks[b]);
    }
}

void ShaderLoad_256Variants(benchmark::State& state)
{
    const ShaderLoadBenchData& d = *s_ShaderLoad;
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4HC, kMemTempAlloc);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            dynamic_array<uint8_t> blob(kMemShader);
            UnpackShaderPlatformBlob(d.platforms, d.offsets, d.compressedLengths, d.decompressedLengths,
                                     d.compressedBlob, blob, "Bench/Shader");
            const uint32_t count = GetShaderBlobEntryCount(blob.data(), blob.size());
            for (uint32_t i = 0; i < count; ++i)
            {
                const uint8_t* start;
                const uint8_t* end;
                if (FindShaderBlobEntry(blob.data(), blob.size(), i, start, end))
                    benchmark::DoNotOptimize(ParseShaderSubProgramBinary(start, end));
            }
        },
        [&] {
            // Into a new buffer, as a load must.
            std::unique_ptr<uint8_t[]> raw(new uint8_t[d.decompressedLengths[0]]);
            uint32_t sourceSize = d.compressedLengths[0];
            uint32_t produced = d.decompressedLengths[0];
            benchmark::DoNotOptimize(
                decompressor->Decompress(d.compressedBlob.data(), &sourceSize, raw.get(), &produced));
            benchmark::DoNotOptimize(raw.get());
        });
    DestroyDecompressor(decompressor);
    state.counters["blob_bytes"] = double(d.decompressedLengths[0]);

    // The records' blocks alone, timed over as many loads as the ratio ran.
    const int64_t loads = std::max<int64_t>(1, int64_t(state.iterations()));
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < loads; ++i)
        AllocateVariantRecordBlocks(uint32_t(kShaderLoadVariants));
    const double allocationNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(loads);
    const double baselineNs = state.counters["baseline_ns"];
    state.counters["allocation_ns"] = allocationNs;
    state.counters["floor_ratio"] = baselineNs > 0 ? (baselineNs + allocationNs) / baselineNs : 0;
}
BENCHMARK(ShaderLoad_256Variants);

void ShaderLoad_BuiltinShaders(benchmark::State& state)
{
    Shader* shader = static_cast<Shader*>(
        Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4HC, kMemTempAlloc);
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            for (const BuiltinLoadBenchShader& stored : *s_BuiltinLoad)
            {
                MemoryCacheReader source(const_cast<dynamic_array<uint8_t>&>(stored.bytes));
                StreamedBinaryReader reader(0, kMemDefault);
                reader.GetCachedReader().InitRead(source, 0, stored.bytes.size());
                shader->VirtualRedirectTransfer(reader);
                reader.GetCachedReader().End();
                ParseEveryEntry(shader->GetBlob());
            }
        },
        [&] {
            for (const BuiltinLoadBenchShader& stored : *s_BuiltinLoad)
            {
                std::unique_ptr<uint8_t[]> raw(new uint8_t[stored.tables.decompressedLengths[0]]);
                uint32_t sourceSize = stored.tables.compressedLengths[0];
                uint32_t produced = stored.tables.decompressedLengths[0];
                benchmark::DoNotOptimize(
                    decompressor->Decompress(stored.tables.compressedBlob.data(), &sourceSize, raw.get(), &produced));
                benchmark::DoNotOptimize(raw.get());
            }
        });
    DestroyDecompressor(decompressor);
    DestroySingleObject(shader);
}
BENCHMARK(ShaderLoad_BuiltinShaders);
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, &PrepareShaderLoadBench, [] {
        delete s_ShaderLoad;
        delete s_BuiltinLoad;
        CleanupPropertyNameRegistry();
    });
}
