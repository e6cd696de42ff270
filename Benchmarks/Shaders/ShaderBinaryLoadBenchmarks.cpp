// Loading the program data of a synthetic shader of 256 variants: the stored
// platform table unpacked (LZ4) into the blob buffer and every GPU-program
// entry of the blob parsed, against plain LZ4 decompression of the same
// compressed blob into a new buffer of its size, in alternating rounds. Goal:
// ratio (engine / baseline) at most 2.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Files/Compression.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/FastPropertyName.h"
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

// A GLSL-sized variant: about 1.5 KB of code, its keywords, bindings, a
// constant buffer of a few values and two textures.
W::ProgramEntry ShaderLoadVariant(int variant)
{
    W::ProgramEntry e;
    e.programType = 4;
    const char* keywordNames[8] = {"BENCH_A", "BENCH_B", "BENCH_C", "BENCH_D",
                                   "BENCH_E", "BENCH_F", "BENCH_G", "BENCH_H"};
    for (int bit = 0; bit < 8; ++bit)
        if (variant & (1 << bit))
            e.keywords.push_back(keywordNames[bit]);
    e.code = "#version 300 es\n#ifdef VERTEX\n";
    for (int line = 0; line < 40; ++line)
        e.code += "uniform vec4 _Value" + std::to_string(line) + "; // variant " + std::to_string(variant) + "\n";
    e.code += "#endif\n";
    e.bindings = {{0, 12}, {2, 14}, {3, 15}};
    W::ValueGroup loose{"$Globals", 64, {}};
    loose.params.push_back({"_Color", 0, 1, 4, 0, 0, 0});
    loose.params.push_back({"hlslcc_mtx4x4dorod_ObjectToWorld", 0, 4, 4, 1, 4, 16});
    W::ValueGroup cb{"BenchBuffer", 48, {}};
    cb.params.push_back({"_Scale", 0, 1, 4, 0, 0, 0});
    cb.params.push_back({"_Offset", 0, 1, 4, 0, 0, 16});
    e.groups = {loose, cb};
    e.resources = {{"_MainTex", 0, 0, W::TextureExtra(2, 0)}, {"_AlphaTex", 0, 1, W::TextureExtra(2, 1)}};
    return e;
}

void PrepareShaderLoadBench()
{
    BuiltinShaderParamNames::Initialize();
    InitializePropertyNameRegistry();
    std::vector<std::vector<uint8_t>> entries;
    for (int v = 0; v < kShaderLoadVariants; ++v)
        entries.push_back(W::WriteProgramEntry(ShaderLoadVariant(v)));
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
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, &PrepareShaderLoadBench, [] {
        delete s_ShaderLoad;
        CleanupPropertyNameRegistry();
    });
}
