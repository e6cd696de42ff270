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
void BM_ClearRenderTarget_DevicePath(benchmark::State& state)
{
    GfxDeviceNull device;
    SetGfxDevice(&device);
    device.SetViewport(RectInt{0, 0, device.GetActiveRenderTargetWidth(), device.GetActiveRenderTargetHeight()});
    GlobalShaderState context(kMemShader);
    const ColorRGBAf color(0.1f, 0.2f, 0.3f, 1.0f);
    const int kClears = 1000;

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
