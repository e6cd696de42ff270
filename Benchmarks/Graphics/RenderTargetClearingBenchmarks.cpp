// ClearRenderTarget of the whole target on the null device, which takes the
// device path, beside GfxDevice::Clear called directly with the same
// arguments. Goal: ratio at most 1.2.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <benchmark/benchmark.h>

namespace
{
// A null device that counts its clears.
class ClearCountingNullDevice : public GfxDeviceNull
{
public:
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override
    {
        ++clears;
        GfxDeviceNull::Clear(clearFlags, color, depth, stencil);
    }
    int clears = 0;
};

void BM_ClearRenderTarget_DevicePath(benchmark::State& state)
{
    ClearCountingNullDevice device;
    SetGfxDevice(&device);
    device.SetViewport(RectInt{0, 0, device.GetActiveRenderTargetWidth(), device.GetActiveRenderTargetHeight()});
    GlobalShaderState context(kMemShader);
    const ColorRGBAf color(0.1f, 0.2f, 0.3f, 1.0f);
    const int kClears = 1000;

    // Every ClearRenderTarget must reach the device's Clear, or the engine
    // side measures less than the direct calls.
    ClearRenderTarget(kGfxClearAll, color, 1.0f, 0, context);
    state.counters["device_clears_per_call"] = double(device.clears);
    if (device.clears != 1)
    {
        state.SkipWithError("ClearRenderTarget does not clear through the device");
        SetGfxDevice(nullptr);
        return;
    }
    BenchmarkRatio::Run(
        state, kClears,
        [&] {
            for (int i = 0; i < kClears; ++i)
                ClearRenderTarget(kGfxClearAll, color, 1.0f, 0, context);
            benchmark::ClobberMemory();
        },
        [&] {
            for (int i = 0; i < kClears; ++i)
                device.Clear(kGfxClearAll, color, 1.0f, 0);
            benchmark::ClobberMemory();
        });
    SetGfxDevice(nullptr);
}
} // namespace

BENCHMARK(BM_ClearRenderTarget_DevicePath);

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] { RegisterRuntimeInitializeAndCleanup::ExecuteInitializations(); });
}
