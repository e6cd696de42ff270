/*
 * Times a full-screen colour readback through the OpenGL ES device against a bare GL read of the
 * same pixels. The setup hook installs a headless display and creates one device, which the
 * benchmark reaches through a file-level pointer and the teardown hook destroys. The benchmark
 * clears to a known colour first, so the bytes it reads can be checked at the end.
 */
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/EAGL/GLESShellHooks.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
GfxDeviceGLES* s_ReadbackBenchmarkDevice = nullptr;

// The headless display is created at this size and both sides read this size, so the rectangle
// always covers the whole back buffer.
const int kReadbackBenchmarkWidth = 640;
const int kReadbackBenchmarkHeight = 1136;

// The whole 640 x 1136 RGBA8 back buffer read into an image through the
// device's ReadbackImage, against glReadPixels of the same rectangle from
// the same framebuffer.
void BM_ReadbackBackBufferRGBA8(benchmark::State& state)
{
    GfxDeviceGLES& device = *s_ReadbackBenchmarkDevice;
    device.Clear(kGfxClearColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    GLESDisplayFramebuffer display;
    if (!GetGLESDisplayFramebuffer(display))
    {
        state.SkipWithError("no display framebuffer");
        return;
    }
    // 640 * 1136 * 4 = 2,908,160 bytes; the cast comes first so that the product is computed in
    // size_t.
    std::vector<uint8_t> pixels(static_cast<size_t>(kReadbackBenchmarkWidth) * kReadbackBenchmarkHeight * 4);
    BenchmarkRatio::Run(
        state, 1,
        [&device, &pixels] {
            device.ReadbackImage(pixels.data(), kReadbackBenchmarkWidth * 4, 0, 0, kReadbackBenchmarkWidth,
                                 kReadbackBenchmarkHeight, 4);
            benchmark::DoNotOptimize(pixels.data());
        },
        [&pixels, &display] {
            // Bound in every round, so the read does not depend on what the device's readback left
            // bound.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, display.framebuffer);
            glReadPixels(0, 0, kReadbackBenchmarkWidth, kReadbackBenchmarkHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.data());
            benchmark::DoNotOptimize(pixels.data());
        });
    // Red 0.25 * 255 = 63.75 is stored as 64 and blue 0.75 * 255 = 191.25 as 191. Green would be
    // 127.5, halfway between two values, and is not compared.
    if (pixels[0] != 64 || pixels[2] != 191)
        state.SkipWithError("the pixels read are not the clear colour");
}
BENCHMARK(BM_ReadbackBackBufferRGBA8)->Unit(benchmark::kMillisecond);

void SetUpReadbackBenchmarkDevice()
{
    // Mesa's llvmpipe takes its number of rasterizer threads from this variable; 0 keeps
    // rasterizing on the calling thread. It has to be set before the driver starts up.
    setenv("LP_NUM_THREADS", "0", 1);
    CreateTextureIdMap();
    HeadlessGLESOptions options;
    options.selectedAPI = 3;
    options.width = kReadbackBenchmarkWidth;
    options.height = kReadbackBenchmarkHeight;
    InstallHeadlessGLES(options);
    s_ReadbackBenchmarkDevice = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x));
    // Ends the process, since the benchmark uses the pointer without a check.
    if (s_ReadbackBenchmarkDevice == nullptr)
    {
        std::fprintf(stderr, "no OpenGL ES device\n");
        std::exit(1);
    }
}

void TearDownReadbackBenchmarkDevice()
{
    // The device goes while the headless GL is still installed, as its destructor may still call
    // GL.
    s_ReadbackBenchmarkDevice->~GfxDeviceGLES();
    MemoryFree(s_ReadbackBenchmarkDevice, kMemGfxDevice);
    s_ReadbackBenchmarkDevice = nullptr;
    UninstallHeadlessGLES();
}
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, SetUpReadbackBenchmarkDevice, TearDownReadbackBenchmarkDevice);
}
