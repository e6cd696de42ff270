// Texture2D::SetPixels32 of a whole 1024 x 1024 RGBA32 level followed by
// Apply(false) on the null device, beside memcpy of the same pixels into a
// buffer followed by the same direct UploadTexture2D. Goal: ratio at most
// 1.5.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/Texture2D.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
// A null device that counts the texture bytes handed to it.
class UploadCountingNullDevice : public GfxDeviceNull
{
public:
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, size_t dataSize,
                         int width, int height, int format, int mipCount, uint32_t uploadFlags,
                         int colorSpace) override
    {
        // The override is virtual, so uploads the engine makes through the global device are
        // counted along with the baseline's direct call.
        uploadedBytes += dataSize;
        GfxDeviceNull::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount,
                                       uploadFlags, colorSpace);
    }
    // Grows without limit until a caller zeroes it. The benchmark does so before each of its two
    // check rounds and ignores the growth during timing.
    size_t uploadedBytes = 0;
};

void BM_Texture2D_SetPixels32_Apply_1024(benchmark::State& state)
{
    const int side = 1024;
    const size_t pixels = static_cast<size_t>(side) * side;
    std::vector<ColorRGBA32> colors(pixels);
    uint32_t seed = 77;
    for (ColorRGBA32& c : colors)
    {
        // Unsigned overflow wraps by definition, so the fixed seed gives the same colours in each
        // run. The lowest byte is left out because the low bits of such a generator repeat after
        // short periods.
        seed = seed * 1103515245u + 12345u;
        c = ColorRGBA32(static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed >> 16),
                        static_cast<uint8_t>(seed >> 24), 255);
    }

    UploadCountingNullDevice device;
    // Must come before the texture is made and applied: the engine side uploads through the global
    // device, and with another one in place the count would stay 0.
    SetGfxDevice(&device);
    auto* texture = static_cast<Texture2D*>(Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(),
                                                            kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(side, side, kTexFormatRGBA32, 0);
    std::vector<uint8_t> buffer(pixels * 4);
    const TextureID direct = device.CreateTextureID();
    const int format = GetGraphicsFormat(kTexFormatRGBA32, false);

    auto engineRound = [&] {
        texture->SetPixels32(0, colors.data(), static_cast<int64_t>(pixels));
        texture->Apply(false, false);
        benchmark::ClobberMemory();
    };
    auto baselineRound = [&] {
        // Relies on ColorRGBA32 being four bytes, so that 1024 * 1024 * 4 = 4,194,304 bytes cover
        // the whole colour array.
        std::memcpy(buffer.data(), colors.data(), buffer.size());
        // Makes the compiler treat the copied bytes as read, so the memcpy stays even if the null
        // device never looks at them.
        benchmark::ClobberMemory();
        device.UploadTexture2D(direct, kTexDim2D, buffer.data(), buffer.size(), side, side, format, 1, 3u, 0);
        benchmark::ClobberMemory();
    };
    // Both must hand the device the whole image, or the engine measures less.
    device.uploadedBytes = 0;
    engineRound();
    // Saved before the counter is zeroed again for the baseline's round.
    const size_t engineBytes = device.uploadedBytes;
    device.uploadedBytes = 0;
    baselineRound();
    state.counters["engine_uploaded_bytes"] = double(engineBytes);
    state.counters["baseline_uploaded_bytes"] = double(device.uploadedBytes);
    // Equal counts alone would also pass if both sides sent nothing, so the engine's count must
    // match the buffer size too.
    if (engineBytes != device.uploadedBytes || engineBytes != buffer.size())
        state.SkipWithError("Apply does not upload the image the baseline uploads");
    else
        BenchmarkRatio::Run(state, 1, engineRound, baselineRound);

    // The storage is deleted before its ID is given back, both while the device is still alive.
    device.DeleteTexture(direct);
    device.FreeTextureID(direct);
    DestroyObjectHighLevel(texture);
    SetGfxDevice(nullptr);
}
} // namespace

BENCHMARK(BM_Texture2D_SetPixels32_Apply_1024)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
