// The block codec wrappers against liblz4 and liblzma called directly on the
// same 1 MiB of mixed data (text-like runs and noise). The figure that matters
// is bytes per second of each pair: the wrappers add only argument checks, so
// the goal is within a few percent of the direct call. "Stream" decodes the
// LZMA block in 64 KiB windows from 64 KiB input chunks, as the archive reader
// walks a streamed block.
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/Compression.h"
#include "Runtime/Files/LzmaDecompressor.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lzma.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
// Both lengths stay far below the int and uint32_t limits, so the casts at the codec calls lose
// nothing.
const size_t kDataSize = 1 << 20;
const size_t kWindow = 65536;
std::vector<uint8_t> s_Data;
std::vector<uint8_t> s_Lz4Block;
std::vector<uint8_t> s_LzmaBlock; // 5 property bytes, then the raw stream

// The generator's seed is fixed, so repeated runs compress identical bytes. About one draw in
// three adds a noise byte and the others add a 20-character phrase, which gives both codecs long
// matches broken by literals.
void MakeData()
{
    std::mt19937 rng(126);
    while (s_Data.size() < kDataSize)
    {
        // The phrase loop tests the size as well as the terminator, so a phrase that would overrun
        // is cut short and s_Data ends at exactly kDataSize bytes, the length the decoders are
        // told to produce.
        if (rng() % 3 == 0)
            s_Data.push_back(static_cast<uint8_t>(rng()));
        else
            for (const char* c = "the quick brown fox "; *c != 0 && s_Data.size() < kDataSize; ++c)
                s_Data.push_back(static_cast<uint8_t>(*c));
    }
    // The block first gets LZ4's worst-case size, so compression can't fail for lack of room, and
    // is then cut to the count the call returns. The decoders need that exact length, as LZ4
    // blocks carry no length of their own.
    s_Lz4Block.resize(LZ4_compressBound(static_cast<int>(kDataSize)));
    s_Lz4Block.resize(LZ4_compress_default(reinterpret_cast<const char*>(s_Data.data()),
                                           reinterpret_cast<char*>(s_Lz4Block.data()), static_cast<int>(kDataSize),
                                           static_cast<int>(s_Lz4Block.size())));

    lzma_options_lzma options;
    lzma_lzma_preset(&options, 1);
    // With a dictionary as large as the data, a match may reach back to any earlier byte, so a
    // decoder has to keep up to 1 MiB of history.
    options.dict_size = 1 << 20;
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        std::abort();
    // Room for twice the input lets a single LZMA_FINISH call complete the stream. Any result but
    // LZMA_STREAM_END would leave a cut block, so the run stops there.
    s_LzmaBlock.resize(kDataSize * 2);
    stream.next_in = s_Data.data();
    stream.avail_in = s_Data.size();
    stream.next_out = s_LzmaBlock.data();
    stream.avail_out = s_LzmaBlock.size();
    if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
        std::abort();
    // The .lzma header has 13 bytes: one of properties, four of dictionary size and eight of
    // uncompressed size. Removing bytes 5 to 12 puts the first five directly ahead of the raw
    // stream, which is why the direct decoders start at offset 5.
    s_LzmaBlock.resize(stream.total_out);
    lzma_end(&stream);
    // The .lzma container's 8-byte size field is not part of the block form.
    s_LzmaBlock.erase(s_LzmaBlock.begin() + 5, s_LzmaBlock.begin() + 13);
}

lzma_options_lzma s_DirectOptions;
// Turns the five property bytes into the filter chain that lzma_raw_decoder takes. It reads
// s_LzmaBlock, so MakeData must have run. The returned array is static and is refilled with the
// same values by later calls.
const lzma_filter* DirectFilters()
{
    static lzma_filter filters[2];
    filters[0].id = LZMA_FILTER_LZMA1;
    if (lzma_properties_decode(&filters[0], nullptr, s_LzmaBlock.data(), 5) != LZMA_OK)
        std::abort();
    // liblzma allocated the options with malloc, since no allocator was passed. Copying them to a
    // static and freeing the original leaves the callers nothing to release, and the filter must
    // then be pointed at the copy.
    s_DirectOptions = *static_cast<lzma_options_lzma*>(filters[0].options);
    free(filters[0].options);
    filters[0].options = &s_DirectOptions;
    // This id ends the chain; without it liblzma would read past the array.
    filters[1].id = LZMA_VLI_UNKNOWN;
    return filters;
}

void Lz4Compress_Wrapper(benchmark::State& state)
{
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemFile);
    std::vector<uint8_t> out(compressor->GetMaxCompressedSize(kDataSize));
    for (auto _ : state)
    {
        // The size goes in as the room available and is passed by pointer, so it is set again in
        // each iteration instead of carrying over a compressed size.
        uint32_t size = static_cast<uint32_t>(out.size());
        benchmark::DoNotOptimize(compressor->Compress(s_Data.data(), kDataSize, out.data(), &size, 0));
    }
    state.SetBytesProcessed(state.iterations() * kDataSize);
    DestroyCompressor(compressor);
}
BENCHMARK(Lz4Compress_Wrapper);

void Lz4Compress_Direct(benchmark::State& state)
{
    std::vector<uint8_t> out(LZ4_compressBound(kDataSize));
    for (auto _ : state)
        benchmark::DoNotOptimize(LZ4_compress_default(reinterpret_cast<const char*>(s_Data.data()),
                                                      reinterpret_cast<char*>(out.data()), kDataSize,
                                                      static_cast<int>(out.size())));
    state.SetBytesProcessed(state.iterations() * kDataSize);
}
BENCHMARK(Lz4Compress_Direct);

void Lz4Decompress_Wrapper(benchmark::State& state)
{
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4, kMemFile);
    std::vector<uint8_t> out(kDataSize);
    for (auto _ : state)
    {
        uint32_t sourceSize = static_cast<uint32_t>(s_Lz4Block.size());
        uint32_t size = kDataSize;
        benchmark::DoNotOptimize(decompressor->Decompress(s_Lz4Block.data(), &sourceSize, out.data(), &size));
    }
    state.SetBytesProcessed(state.iterations() * kDataSize);
    DestroyDecompressor(decompressor);
}
BENCHMARK(Lz4Decompress_Wrapper);

void Lz4Decompress_Direct(benchmark::State& state)
{
    std::vector<uint8_t> out(kDataSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(LZ4_decompress_safe(reinterpret_cast<const char*>(s_Lz4Block.data()),
                                                     reinterpret_cast<char*>(out.data()),
                                                     static_cast<int>(s_Lz4Block.size()), kDataSize));
    state.SetBytesProcessed(state.iterations() * kDataSize);
}
BENCHMARK(Lz4Decompress_Direct);

void LzmaDecompress_Wrapper(benchmark::State& state)
{
    IDecompressor* decompressor = CreateDecompressor(kCompressionLzma, kMemFile);
    std::vector<uint8_t> out(kDataSize);
    for (auto _ : state)
    {
        // The wrapper gets the whole block, property bytes included, while the direct call below
        // has them parsed ahead of its loop.
        uint32_t sourceSize = static_cast<uint32_t>(s_LzmaBlock.size());
        uint32_t size = kDataSize;
        benchmark::DoNotOptimize(decompressor->Decompress(s_LzmaBlock.data(), &sourceSize, out.data(), &size));
    }
    state.SetBytesProcessed(state.iterations() * kDataSize);
    DestroyDecompressor(decompressor);
}
BENCHMARK(LzmaDecompress_Wrapper)->Unit(benchmark::kMillisecond);

void LzmaDecompress_Direct(benchmark::State& state)
{
    const lzma_filter* filters = DirectFilters();
    std::vector<uint8_t> out(kDataSize);
    for (auto _ : state)
    {
        // A raw decoder can't be rewound, so its setup and lzma_end are inside the timed loop and
        // count towards the direct figure.
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_raw_decoder(&stream, filters) != LZMA_OK)
            std::abort();
        stream.next_in = s_LzmaBlock.data() + 5;
        stream.avail_in = s_LzmaBlock.size() - 5;
        stream.next_out = out.data();
        stream.avail_out = out.size();
        benchmark::DoNotOptimize(lzma_code(&stream, LZMA_RUN));
        lzma_end(&stream);
    }
    state.SetBytesProcessed(state.iterations() * kDataSize);
}
BENCHMARK(LzmaDecompress_Direct)->Unit(benchmark::kMillisecond);

void LzmaStream_Wrapper(benchmark::State& state)
{
    IDecompressor* decompressor = CreateDecompressor(kCompressionLzma, kMemFile);
    std::vector<uint8_t> window(kWindow);
    void* context = nullptr;
    for (auto _ : state)
    {
        decompressor->CreateStreamContext(&context);
        // The limit equals the dictionary size chosen in MakeData, so the stream's furthest
        // matches stay within it.
        LzmaDecompressor::SetStreamDictionaryLimit(context, kDataSize);
        size_t position = 0;
        size_t produced = 0;
        while (produced < kDataSize)
        {
            // Both sizes are offers on the way in and amounts used on the way out. With 1 MiB to
            // produce and 64 KiB windows, at least 16 calls are needed. Each overwrites the
            // window, so earlier output can't serve as history.
            uint32_t sourceSize = static_cast<uint32_t>(std::min(kWindow, s_LzmaBlock.size() - position));
            uint32_t size = static_cast<uint32_t>(std::min(kWindow, kDataSize - produced));
            // A call that neither takes nor gives bytes would repeat forever, so it ends the loop
            // just as a failure does.
            if (!decompressor->DecompressStream(context, s_LzmaBlock.data() + position, &sourceSize, window.data(),
                                                &size, 0) ||
                (sourceSize == 0 && size == 0))
                break;
            position += sourceSize;
            produced += size;
        }
        benchmark::DoNotOptimize(produced);
    }
    decompressor->ReleaseStreamContext(context);
    state.SetBytesProcessed(state.iterations() * kDataSize);
    DestroyDecompressor(decompressor);
}
BENCHMARK(LzmaStream_Wrapper)->Unit(benchmark::kMillisecond);

void LzmaStream_Direct(benchmark::State& state)
{
    const lzma_filter* filters = DirectFilters();
    std::vector<uint8_t> window(kWindow);
    for (auto _ : state)
    {
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_raw_decoder(&stream, filters) != LZMA_OK)
            std::abort();
        size_t position = 5;
        size_t produced = 0;
        while (produced < kDataSize)
        {
            stream.next_in = s_LzmaBlock.data() + position;
            stream.avail_in = std::min(kWindow, s_LzmaBlock.size() - position);
            stream.next_out = window.data();
            stream.avail_out = std::min(kWindow, kDataSize - produced);
            // liblzma counts the avail fields down, so progress is the difference from these
            // values: 65536 offered and 1000 left means 64536 bytes consumed.
            const size_t inBefore = stream.avail_in;
            const size_t outBefore = stream.avail_out;
            const lzma_ret result = lzma_code(&stream, LZMA_RUN);
            if ((result != LZMA_OK && result != LZMA_STREAM_END) ||
                (inBefore == stream.avail_in && outBefore == stream.avail_out))
                break;
            position += inBefore - stream.avail_in;
            produced += outBefore - stream.avail_out;
        }
        lzma_end(&stream);
        benchmark::DoNotOptimize(produced);
    }
    state.SetBytesProcessed(state.iterations() * kDataSize);
}
BENCHMARK(LzmaStream_Direct)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The benchmark bodies read the three shared vectors without checking them, so the data has to
    // be built before they run.
    return RunEngineBenchmarks(argc, argv, [] { MakeData(); });
}
