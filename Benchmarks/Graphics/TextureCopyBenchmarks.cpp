// CopyTexture between two readable 1024 x 1024 RGBA32 textures (the mirror of
// the readable pixels plus the device copy, on a recording device over the
// null device) beside memcpy of the same pixel bytes. Goal: ratio at most
// 1.3. The recording device's log is emptied between rounds, untimed.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureCopy.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
Texture2D* MakeReadableTexture(int side)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone,
                                                            kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(side, side, kTexFormatRGBA32, 0);
    return texture;
}

void BM_CopyTexture_RGBA32_1024(benchmark::State& state)
{
    const int side = 1024;
    const size_t bytes = size_t(side) * side * 4;

    GfxDeviceNull null;
    GfxDeviceRecording device(null);
    SetGfxDevice(&device);
    Texture2D* source = MakeReadableTexture(side);
    Texture2D* destination = MakeReadableTexture(side);
    uint8_t* pixels = source->GetImageDataForWriting()->GetImageData(0);
    for (size_t i = 0; i < bytes; ++i)
        pixels[i] = uint8_t(i * 31u + 7u);
    std::vector<uint8_t> from(pixels, pixels + bytes);
    std::vector<uint8_t> to(bytes);

    // The engine's copy must mirror the pixels and reach the device once.
    device.ClearLog();
    const bool copied = CopyTexture(source, destination);
    const uint8_t* mirrored = destination->GetImageDataForWriting()->GetImageData(0);
    if (!copied || std::memcmp(mirrored, from.data(), bytes) != 0 || device.GetLog().size() != 1)
        state.SkipWithError("CopyTexture did not mirror the pixels and copy on the device");
    else
    {
        auto engine = [&] {
            CopyTexture(source, destination);
            benchmark::ClobberMemory();
        };
        auto baseline = [&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::ClobberMemory();
        };
        BenchmarkRatio::Internal::Alternate(
            state, 1, benchmark::Counter::kDefaults, [&] { device.ClearLog(); }, engine, baseline);
    }

    DestroyObjectHighLevel(source);
    DestroyObjectHighLevel(destination);
    SetGfxDevice(nullptr);
}
} // namespace

BENCHMARK(BM_CopyTexture_RGBA32_1024)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
