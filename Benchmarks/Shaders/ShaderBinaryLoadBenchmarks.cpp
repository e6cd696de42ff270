// Loading shader program data against plain LZ4 decompression of the same
// compressed blobs into new buffers of their size, in alternating rounds:
//  - a synthetic shader of 256 variants: the stored platform table unpacked
//    (LZ4) into the blob buffer and every GPU-program entry parsed;
//  - the project's built-in shaders: each Shader object read by the streamed
//    reader (its parsed form and tables, its blob unpacked) and every entry
//    of its blob parsed.
// Goal: ratio (engine / baseline) at most 2.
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
#include "Runtime/Shaders/Testing/ShaderAssetWriter.h"

#include <benchmark/benchmark.h>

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
