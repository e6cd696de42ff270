#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/GfxDevice/opengles/FunctionTableTestingGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/Testing/ProgramTestingGLES.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const int kDrawsPerFrameGLES = 1000;
// The screen is 64 x 64; every quad covers one pixel of its own.
const int kScreenGLES = 64;

void GL_APIENTRY NoOpDrawElementsGLES(GLenum, GLsizei, GLenum, const void*)
{
}

struct DrawBenchGLES
{
    GfxDeviceGLES* device = nullptr;
    GpuProgramCreateInfo info;
    GpuProgramNameList names;
    GlslGpuProgramGLES* program = nullptr;
    VertexDeclaration* declaration = nullptr;
    VertexStreamSource stream;
    GfxBuffer* indices = nullptr;
    FunctionTableGLES loaded{};
    std::vector<Matrix4x4f> worlds;
    Matrix4x4f viewProjection;
};
DrawBenchGLES* s_DrawBenchGLES = nullptr;

// One frame through the device: the pass bound, then per draw its program
// and values, the world matrix and the draw.
void EngineFrameGLES(DrawBenchGLES& bench)
{
    GfxDeviceGLES& device = *bench.device;
    GpuProgram* programs[kShaderTypeCount] = {};
    programs[kShaderVertex] = bench.program;
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    parameters[kShaderVertex] = bench.info.builtParameters;
    const uint8_t* data[kShaderTypeCount] = {};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    for (int i = 0; i < kDrawsPerFrameGLES; ++i)
    {
        device.SetShadersThreadable(programs, parameters, data);
        device.SetWorldMatrix(bench.worlds[size_t(i)]);
        device.DrawBuffers(bench.indices, &bench.stream, 1, &range, 1, bench.declaration);
    }
}

// The same frame written by hand against the same function table: program,
// vertex input, index buffer and view-projection once, then a uniform and a
// draw per quad.
void HandWrittenFrameGLES(DrawBenchGLES& bench, const FunctionTableGLES& gl, GLint worldLocation, GLint vpLocation)
{
    const GLuint vertices = static_cast<GLuint>(reinterpret_cast<uintptr_t>(
        bench.device->GetNativeVertexBufferPointer(bench.stream.buffer)));
    const GLuint indices =
        static_cast<GLuint>(reinterpret_cast<uintptr_t>(bench.device->GetNativeIndexBufferPointer(bench.indices)));
    gl.glUseProgram(bench.program->GetProgramName());
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertices);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(12));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    gl.glUniform4fv(vpLocation, 4, bench.viewProjection.GetPtr());
    for (int i = 0; i < kDrawsPerFrameGLES; ++i)
    {
        gl.glUniform4fv(worldLocation, 4, bench.worlds[size_t(i)].GetPtr());
        gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
}

// The screen's pixels after one frame drawn from black with the real GL
// functions: the device binds the back buffer, its viewport and clears, the
// frame draws, and the screen is read back; the device is told GL changed
// behind it around the frame.
template<class Frame>
std::vector<uint8_t> FramePixelsGLES(DrawBenchGLES& bench, Frame frame)
{
    GfxDeviceGLES& device = *bench.device;
    device.GetCallWrapper().SetFunctionTable(bench.loaded);
    device.InvalidateState();
    device.BeginFrame();
    device.SetViewport(RectInt{0, 0, kScreenGLES, kScreenGLES});
    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    frame();
    device.InvalidateState();
    std::vector<uint8_t> pixels(size_t(kScreenGLES) * kScreenGLES * 4, 0);
    if (!device.CaptureScreenshot(0, 0, kScreenGLES, kScreenGLES, pixels.data()))
        pixels.clear();
    device.EndFrame();
    return pixels;
}

// The pixels the quads' red reached.
int LitPixelsGLES(const std::vector<uint8_t>& pixels)
{
    int lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] != 0 ? 1 : 0;
    return lit;
}

// Both frames, on llvmpipe (range 0) or with the draws themselves made
// no-ops (range 1), with the GL calls each makes per draw counted once.
void BM_ThousandDrawFrame(benchmark::State& state)
{
    DrawBenchGLES& bench = *s_DrawBenchGLES;
    CallWrapperGLES& api = bench.device->GetCallWrapper();
    FunctionTableGLES table = bench.loaded;
    if (state.range(0) == 1)
        table.glDrawElements = &NoOpDrawElementsGLES;
    const GLint worldLocation =
        bench.loaded.glGetUniformLocation(bench.program->GetProgramName(), "hlslcc_mtx4x4dorod_ObjectToWorld");
    const GLint vpLocation =
        bench.loaded.glGetUniformLocation(bench.program->GetProgramName(), "hlslcc_mtx4x4dorod_MatrixVP");

    // Both frames must light the same pixels, one per quad, or the
    // comparison measures different work.
    const std::vector<uint8_t> enginePixels = FramePixelsGLES(bench, [&bench] { EngineFrameGLES(bench); });
    const std::vector<uint8_t> handWrittenPixels = FramePixelsGLES(bench, [&] {
        HandWrittenFrameGLES(bench, bench.loaded, worldLocation, vpLocation);
    });
    state.counters["engine_lit_pixels"] = LitPixelsGLES(enginePixels);
    state.counters["handwritten_lit_pixels"] = LitPixelsGLES(handWrittenPixels);
    if (enginePixels != handWrittenPixels || LitPixelsGLES(enginePixels) != kDrawsPerFrameGLES)
    {
        state.SkipWithError("the device's frame and the hand-written frame light different pixels");
        return;
    }

    // One warm frame each, then one counted frame each.
    api.SetFunctionTable(table);
    EngineFrameGLES(bench);
    HandWrittenFrameGLES(bench, table, worldLocation, vpLocation);
    bench.device->InvalidateState();
    EngineFrameGLES(bench);
    {
        CountingFunctionTableGLES counting(table);
        api.SetFunctionTable(counting.Table());
        EngineFrameGLES(bench);
        state.counters["engine_gl_calls_per_draw"] = double(counting.Total()) / kDrawsPerFrameGLES;
        counting.Reset();
        HandWrittenFrameGLES(bench, counting.Table(), worldLocation, vpLocation);
        state.counters["handwritten_gl_calls_per_draw"] = double(counting.Total()) / kDrawsPerFrameGLES;
        api.SetFunctionTable(table);
    }
    bench.device->InvalidateState();

    // Each frame starts from a device that knows nothing of GL's state
    // (the hand-written frame changes it behind the device), untimed.
    auto engineRound = [&bench] { EngineFrameGLES(bench); };
    auto baselineRound = [&bench, &table, worldLocation, vpLocation] {
        HandWrittenFrameGLES(bench, table, worldLocation, vpLocation);
    };
    BenchmarkRatio::Internal::Alternate(
        state, kDrawsPerFrameGLES, benchmark::Counter::kDefaults, [&bench] { bench.device->InvalidateState(); },
        engineRound, baselineRound);
    table.glFinish();
    api.SetFunctionTable(bench.loaded);
}
BENCHMARK(BM_ThousandDrawFrame)->Arg(0)->Arg(1)->ArgName("noop_draws");

void SetUpDrawBenchGLES()
{
    setenv("LP_NUM_THREADS", "0", 1);
    CreateTextureIdMap();
    InstallGfxDeviceFactoryGLES();
    HeadlessGLESOptions options;
    options.width = kScreenGLES;
    options.height = kScreenGLES;
    InstallHeadlessGLES(options);
    DrawBenchGLES* bench = new DrawBenchGLES;
    bench->device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
    if (bench->device == nullptr)
    {
        std::fprintf(stderr, "no OpenGL ES device\n");
        std::exit(1);
    }
    bench->loaded = bench->device->GetCallWrapper().gl;
    bench->info.nameList = &bench->names;
    bench->program = new GlslGpuProgramGLES(2, reinterpret_cast<const uint8_t*>(kColouredQuadGLSL),
                                            std::strlen(kColouredQuadGLSL), bench->info);
    if (!bench->program->IsSupported())
    {
        std::fprintf(stderr, "the benchmark program does not build\n");
        std::exit(1);
    }
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelPosition] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kVertexFormatFloat, 4};
    bench->declaration = bench->device->GetVertexDeclaration(layout);
    const float vertices[4][7] = {{0, 0, 0, 1, 0, 0, 1}, {1, 0, 0, 1, 0, 0, 1}, {1, 1, 0, 1, 0, 0, 1},
                                  {0, 1, 0, 1, 0, 0, 1}};
    // Wound clockwise: the device's front faces are (GL_CW), and its default
    // raster state culls back faces, which the hand-written frame inherits.
    const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
    GfxBufferDesc desc;
    desc.size = sizeof(vertices);
    bench->stream.buffer = bench->device->CreateBuffer(desc);
    bench->stream.stride = 28;
    bench->device->UpdateBuffer(bench->stream.buffer, vertices, sizeof(vertices));
    desc.size = sizeof(indices);
    desc.target = kGfxBufferTargetIndex;
    bench->indices = bench->device->CreateBuffer(desc);
    bench->device->UpdateBuffer(bench->indices, indices, sizeof(indices));
    for (int i = 0; i < kDrawsPerFrameGLES; ++i)
    {
        Matrix4x4f world;
        world.SetTranslate(Vector3f(float(i % 32) * 2.0f, float(i / 32) * 2.0f, 0.0f));
        bench->worlds.push_back(world);
    }
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, float(kScreenGLES), 0.0f, float(kScreenGLES), -1.0f, 1.0f);
    bench->device->SetProjectionMatrix(projection);
    bench->device->SetViewMatrix(Matrix4x4f::identity);
    bench->viewProjection = bench->device->GetDeviceProjectionMatrix();
    s_DrawBenchGLES = bench;
}

void TearDownDrawBenchGLES()
{
    DrawBenchGLES* bench = s_DrawBenchGLES;
    s_DrawBenchGLES = nullptr;
    bench->device->DestroyGpuProgram(bench->program);
    bench->device->DeleteBuffer(bench->stream.buffer);
    bench->device->DeleteBuffer(bench->indices);
    bench->device->~GfxDeviceGLES();
    MemoryFree(bench->device, kMemGfxDevice);
    delete bench;
    RemoveGfxDeviceFactoryGLES();
    UninstallHeadlessGLES();
}
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, SetUpDrawBenchGLES, TearDownDrawBenchGLES);
}
