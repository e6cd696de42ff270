// Device commands written into a 8 MiB ring while a plain reader thread
// drains it with CmdReader: 4-byte state commands and a world matrix with a
// cached draw, each through one long-lived writer and through a writer a
// command as the device client writes, against plain stores of the same
// bytes into a flat buffer.
// Beside them, the same bytes through the least a ring must do
// (RequiredCommandRing.h: positions, alignment, limit checks, the publish,
// a reader that reads every field in place and gives its reads back every
// 64 commands), with nothing of the engine's stream, writers or reader.
// Counters: engine_ns and baseline_ns per command, ratio = engine / baseline;
// required_ns, floor_ratio = required / baseline, over_required = engine /
// required. Each way's round is a function of its own (noinline), so that a
// profile gives each its instructions and none is folded into the timing loop;
// before timing, one round of each is checked to write the same bytes.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/GfxDevice/RequiredCommandRing.h"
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

// The required-steps ring with its reader thread, which reads the commands
// of these benchmarks until the quit command.
struct RequiredRingWithReader
{
    RequiredSteps::RequiredRing ring{kRingSize};
    RequiredSteps::RequiredSignal done;
    std::thread reader;

    RequiredRingWithReader()
    {
        reader = std::thread([this] {
            using namespace RequiredSteps;
            unsigned commands = 0;
            for (;;)
            {
                const uint32_t id = LoadWord(ring.Read(4, false));
                if (id == kRequiredQuit)
                    break;
                if (id == kRequiredSetWorldMatrix)
                {
                    benchmark::DoNotOptimize(ring.Read(64, false));
                }
                else if (id == kRequiredDrawBuffersCached)
                {
                    const uint8_t* block = ring.Read(40, true);
                    benchmark::DoNotOptimize(block);
                    benchmark::DoNotOptimize(ring.Read(LoadWord(block + 8) * 16, true));
                }
                else if (id != kRequiredBeginFrame && id != kRequiredDisableScissor)
                {
                    std::fprintf(stderr, "required-steps reader: command %u not carried\n", id);
                    std::abort();
                }
                if (++commands == 64)
                {
                    ring.ReleaseReads();
                    commands = 0;
                }
            }
            ring.ReleaseReads();
            done.Signal();
        });
    }
    ~RequiredRingWithReader()
    {
        {
            RequiredSteps::RequiredRing::Writer out(ring);
            RequiredSteps::StoreWord(out.Take(4, false), RequiredSteps::kRequiredQuit);
            out.Publish();
        }
        done.Wait();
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

// Runs one round of each way from the start of its storage and compares the
// bytes: the three must write the same bytes, so that none is measured doing
// less than the others. Skips the benchmark with an error when they differ.
template <class EngineRound, class BaselineRound, class RequiredRound>
bool WriteTheSameBytes(benchmark::State& state, RingWithReader& ring, FlatBuffer& flat,
                       RequiredRingWithReader& required, size_t bytesPerRound, EngineRound& engineRound,
                       BaselineRound& baselineRound, RequiredRound& requiredRound)
{
    engineRound();
    baselineRound();
    requiredRound();
    const bool sameLength = ring.ring.GetWriteOffset() == bytesPerRound && flat.position == bytesPerRound;
    if (!sameLength || std::memcmp(ring.ring.GetBuffer(), flat.bytes.data(), bytesPerRound) != 0 ||
        std::memcmp(required.ring.Data(), flat.bytes.data(), bytesPerRound) != 0)
    {
        state.SkipWithError("the engine, the baseline and the required steps write different bytes");
        return false;
    }
    return true;
}

// perCommand: each command through a CmdCommandWriter of its own, as the
// device client writes them. A template argument, so that each row's round is
// code of its own, as each device operation is: one row's writes do not
// change how the compiler lays out the other's.
template <bool perCommand>
void StateCommands(benchmark::State& state)
{
    RingWithReader ring;
    RequiredRingWithReader required;
    FlatBuffer flat;
    auto engineRound = [&]() __attribute__((noinline)) {
        for (int i = 0; i < kCommandsPerRound; ++i)
        {
            const uint32_t id = i & 1 ? kGfxCmd_BeginFrame : kGfxCmd_DisableScissor;
            if constexpr (perCommand)
                CmdCommandWriter(ring.ring).WriteId(id);
            else
                ring.writer.WriteId(id);
        }
        ring.writer.Publish();
    };
    auto baselineRound = [&]() __attribute__((noinline)) {
        for (int i = 0; i < kCommandsPerRound; ++i)
        {
            const uint32_t id = i & 1 ? kGfxCmd_BeginFrame : kGfxCmd_DisableScissor;
            flat.Store(&id, 4);
        }
        benchmark::DoNotOptimize(flat.bytes.data());
    };
    auto requiredRound = [&]() __attribute__((noinline)) {
        // A command a cursor, as each device call writes its own.
        for (int i = 0; i < kCommandsPerRound; ++i)
        {
            const uint32_t id = i & 1 ? RequiredSteps::kRequiredBeginFrame : RequiredSteps::kRequiredDisableScissor;
            RequiredSteps::RequiredRing::Writer out(required.ring);
            RequiredSteps::StoreWord(out.Take(4, false), id);
        }
        required.ring.Publish();
    };
    if (!WriteTheSameBytes(state, ring, flat, required, kCommandsPerRound * 4, engineRound, baselineRound,
                           requiredRound))
        return;
    BenchmarkRatio::RunWithRequired(state, kCommandsPerRound, engineRound, baselineRound, requiredRound);
}
void BM_StateCommands(benchmark::State& state)
{
    StateCommands<false>(state);
}
void BM_StateCommandsPerCommand(benchmark::State& state)
{
    StateCommands<true>(state);
}
BENCHMARK(BM_StateCommands);
BENCHMARK(BM_StateCommandsPerCommand);

// perCommand: as StateCommands.
template <bool perCommand>
void MatrixAndDraw(benchmark::State& state)
{
    RingWithReader ring;
    RequiredRingWithReader required;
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
    auto engineRound = [&]() __attribute__((noinline)) {
        for (int i = 0; i < kCommandsPerRound / 2; ++i)
        {
            if constexpr (perCommand)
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
    };
    auto baselineRound = [&]() __attribute__((noinline)) {
        for (int i = 0; i < kCommandsPerRound / 2; ++i)
        {
            const uint32_t ids[2] = {kGfxCmd_SetWorldMatrix, kGfxCmd_DrawBuffersCached};
            flat.Store(&ids[0], 4);
            flat.Store(matrix.matrix, 64);
            flat.Store(&ids[1], 4);
            // The draw's block as the ring holds it (its id ends on a
            // multiple of 8, so no pad comes before it), the gap zero.
            uint8_t block[40] = {};
            std::memcpy(block, &draw.indexBuffer, 8);
            std::memcpy(block + 8, &draw.streamCount, 4);
            std::memcpy(block + 16, &draw.declaration, 8);
            std::memcpy(block + 24, draw.args, 16);
            flat.Store(block, sizeof(block));
            flat.Store(stream, sizeof(stream));
        }
        benchmark::DoNotOptimize(flat.bytes.data());
    };
    auto requiredRound = [&]() __attribute__((noinline)) {
        using namespace RequiredSteps;
        for (int i = 0; i < kCommandsPerRound / 2; ++i)
        {
            {
                RequiredRing::Writer out(required.ring);
                StoreWord(out.Take(4, false), kRequiredSetWorldMatrix);
                std::memcpy(out.Take(64, false), matrix.matrix, 64);
            }
            RequiredRing::Writer out(required.ring);
            StoreWord(out.Take(4, false), kRequiredDrawBuffersCached);
            uint8_t* block = out.Take(40, true);
            StorePointer(block, draw.indexBuffer);
            StoreWord(block + 8, uint32_t(draw.streamCount));
            StoreWord(block + 12, 0);
            StorePointer(block + 16, draw.declaration);
            std::memcpy(block + 24, draw.args, 16);
            std::memcpy(out.Take(uint32_t(draw.streamCount) * 16, true), stream, sizeof(stream));
            out.Publish();
        }
    };
    // 4 + 64 bytes of matrix, 4 + 40 + 16 of draw.
    if (!WriteTheSameBytes(state, ring, flat, required, kCommandsPerRound / 2 * 128, engineRound, baselineRound,
                           requiredRound))
        return;
    BenchmarkRatio::RunWithRequired(state, kCommandsPerRound, engineRound, baselineRound, requiredRound);
}
void BM_MatrixAndDraw(benchmark::State& state)
{
    MatrixAndDraw<false>(state);
}
void BM_MatrixAndDrawPerCommand(benchmark::State& state)
{
    MatrixAndDraw<true>(state);
}
BENCHMARK(BM_MatrixAndDraw);
BENCHMARK(BM_MatrixAndDrawPerCommand);
} // namespace
BENCHMARK_MAIN();
