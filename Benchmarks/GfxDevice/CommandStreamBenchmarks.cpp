// Device commands written into a 8 MiB ring while a plain reader thread
// drains it with CmdReader: 4-byte state commands, and a world matrix with a
// cached draw (through one long-lived writer, and a writer a command as the
// device client writes), against plain stores of the same bytes into a flat
// buffer.
// Counters: engine_ns and baseline_ns per command, ratio = engine / baseline.
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GfxDevice/threaded/CommandStream.h"
#include "Runtime/GfxDevice/threaded/CommandVisit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
const int kCommandsPerRound = 1000;
const uint32_t kRingSize = 8u << 20;

// The ring with its reader thread, which reads until the quit command.
struct RingWithReader
{
    ThreadedStreamBuffer ring{ThreadedStreamBuffer::kModeThreaded, kRingSize, kMemDefault};
    CmdWriter writer{ring};
    std::thread reader;

    RingWithReader()
    {
        reader = std::thread([this] {
            CmdReader in(ring);
            for (;;)
            {
                const uint32_t id = in.ReadId();
                if (id == kGfxCmd_Quit || id == 0)
                    break;
                VisitGfxCommandPayload(id, [&](auto& payload) {
                    in.Read(payload);
                    benchmark::DoNotOptimize(&payload);
                });
            }
        });
    }
    ~RingWithReader()
    {
        writer.WriteId(kGfxCmd_Quit);
        writer.Publish();
        reader.join();
    }
};

// A flat buffer that starts again when full.
struct FlatBuffer
{
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kRingSize);
    size_t position = 0;
    void Store(const void* data, size_t size)
    {
        if (position + size > bytes.size())
            position = 0;
        std::memcpy(bytes.data() + position, data, size);
        position += size;
    }
};

void BM_StateCommands(benchmark::State& state)
{
    RingWithReader ring;
    FlatBuffer flat;
    BenchmarkRatio::Run(
        state, kCommandsPerRound,
        [&] {
            for (int i = 0; i < kCommandsPerRound; ++i)
                ring.writer.WriteId(i & 1 ? kGfxCmd_BeginFrame : kGfxCmd_DisableScissor);
            ring.writer.Publish();
        },
        [&] {
            for (int i = 0; i < kCommandsPerRound; ++i)
            {
                const uint32_t id = i & 1 ? kGfxCmd_BeginFrame : kGfxCmd_DisableScissor;
                flat.Store(&id, 4);
            }
            benchmark::DoNotOptimize(flat.bytes.data());
        });
}
BENCHMARK(BM_StateCommands);

// perCommand: each command through a CmdCommandWriter of its own, as the
// device client writes them.
void MatrixAndDraw(benchmark::State& state, bool perCommand)
{
    RingWithReader ring;
    FlatBuffer flat;
    GfxCmdSetWorldMatrix matrix;
    for (int i = 0; i < 16; ++i)
        matrix.matrix[i] = float(i);
    uint8_t stream[kGfxCmdVertexStreamSize] = {};
    GfxCmdDrawBuffersCached draw;
    draw.indexBuffer = &draw;
    draw.streamCount = 1;
    draw.declaration = &matrix;
    draw.streams = stream;
    BenchmarkRatio::Run(
        state, kCommandsPerRound,
        [&] {
            for (int i = 0; i < kCommandsPerRound / 2; ++i)
            {
                if (perCommand)
                {
                    CmdCommandWriter(ring.ring).Write(kGfxCmd_SetWorldMatrix, matrix);
                    CmdCommandWriter(ring.ring).Write(kGfxCmd_DrawBuffersCached, draw);
                }
                else
                {
                    ring.writer.Write(kGfxCmd_SetWorldMatrix, matrix);
                    ring.writer.Write(kGfxCmd_DrawBuffersCached, draw);
                }
                ring.writer.Publish();
            }
        },
        [&] {
            for (int i = 0; i < kCommandsPerRound / 2; ++i)
            {
                const uint32_t ids[2] = {kGfxCmd_SetWorldMatrix, kGfxCmd_DrawBuffersCached};
                flat.Store(&ids[0], 4);
                flat.Store(matrix.matrix, 64);
                flat.Store(&ids[1], 4);
                uint8_t block[44] = {};
                std::memcpy(block + 4, &draw.indexBuffer, 8);
                std::memcpy(block + 12, &draw.streamCount, 4);
                std::memcpy(block + 20, &draw.declaration, 8);
                std::memcpy(block + 28, draw.args, 16);
                flat.Store(block, sizeof(block));
                flat.Store(stream, sizeof(stream));
            }
            benchmark::DoNotOptimize(flat.bytes.data());
        });
}
void BM_MatrixAndDraw(benchmark::State& state)
{
    MatrixAndDraw(state, false);
}
void BM_MatrixAndDrawPerCommand(benchmark::State& state)
{
    MatrixAndDraw(state, true);
}
BENCHMARK(BM_MatrixAndDraw);
BENCHMARK(BM_MatrixAndDrawPerCommand);
} // namespace
BENCHMARK_MAIN();
