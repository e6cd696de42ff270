// The display surface's re-creation on Mesa, in ns per re-creation, each
// beside its baseline:
//
// - With unchanged inputs (a 1920 x 1080 display rendering at 1280 x 720
//   with four samples): the re-creation, which must find that nothing
//   changed and build nothing, beside comparing the two parameter records.
// - With the rendering size changing every time (1280 x 720 and 1281 x 720
//   in turn, four samples): the re-creation, which rebuilds the target
//   texture and framebuffer, the MSAA renderbuffer and framebuffer and the
//   depth buffer, beside the raw GL calls that delete and make the same
//   objects.
// - A present of a 1280 x 720 target with four samples into a 1920 x 1080
//   system buffer (the resolve, the cleared system buffer and the blitter's
//   filtered copy, the discards) beside the two raw glBlitFramebuffer calls
//   of the same sizes (resolve, then a linear scaling blit), each round
//   finished by glFinish.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Classes/Dorod/DisplaySurface.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace
{
const int kRecreatesPerRound = 200;

RenderingSurfaceParams SurfaceBenchParams(int width)
{
    RenderingSurfaceParams params = {};
    params.msaaSampleCount = 4;
    params.renderW = width;
    params.renderH = 720;
    return params;
}

// A 1920 x 1080 display over a current ES 3 context.
struct SurfaceBenchDisplay
{
    SurfaceBenchDisplay()
    {
        PrepareGLESTestEnvironment();
        context = EAGLContext::Create(3);
        if (context == nullptr || !EAGLContext::SetCurrentContext(context))
            return;
        layer = EAGLDrawableLayer::Create(1920, 1080);
        InitRenderingGLES(3);
        surface = DorodAllocDisplaySurfaceGLES(3);
        if (surface == nullptr || layer == nullptr)
            return;
        surface->layer = layer;
        surface->context = context;
        DorodRecreateSurfaceGLES(*surface, 1920.0f, 1080.0f, SurfaceBenchParams(1280));
    }
    ~SurfaceBenchDisplay()
    {
        if (surface != nullptr)
        {
            DestroyDisplaySurfaceGLES(*surface);
            DorodFreeDisplaySurface(surface);
        }
        EAGLDrawableLayer::Destroy(layer);
        EAGLContext::SetCurrentContext(nullptr);
        EAGLContext::Destroy(context);
    }
    SurfaceBenchDisplay(const SurfaceBenchDisplay&) = delete;
    SurfaceBenchDisplay& operator=(const SurfaceBenchDisplay&) = delete;

    bool Ready() const { return surface != nullptr && surface->msaaFB != 0; }

    EAGLContext* context = nullptr;
    EAGLDrawableLayer* layer = nullptr;
    DorodDisplaySurfaceGLES* surface = nullptr;
};

void BM_RecreateSurfaceUnchanged(benchmark::State& state)
{
    SurfaceBenchDisplay display;
    if (!display.Ready())
    {
        state.SkipWithError("no OpenGL ES display");
        return;
    }
    const RenderingSurfaceParams stored = SurfaceBenchParams(1280);
    RenderingSurfaceParams asked = stored;
    const RenderingSurfaceParams* storedAt = &stored;
    RenderingSurfaceParams* askedAt = &asked;
    int rebuilt = 0;
    BenchmarkRatio::Run(
        state, kRecreatesPerRound,
        [&]() {
            for (int i = 0; i < kRecreatesPerRound; ++i)
            {
                benchmark::DoNotOptimize(askedAt);
                const DorodSurfaceRebuild r = DorodRecreateSurfaceGLES(*display.surface, 1920.0f, 1080.0f, *askedAt);
                rebuilt += r.system || r.rendering || r.depth || r.engine;
            }
        },
        [&]() {
            for (int i = 0; i < kRecreatesPerRound; ++i)
            {
                benchmark::DoNotOptimize(storedAt);
                benchmark::DoNotOptimize(askedAt);
                rebuilt += std::memcmp(storedAt, askedAt, sizeof(RenderingSurfaceParams)) != 0;
            }
        });
    if (rebuilt != 0)
        state.SkipWithError("an unchanged re-creation rebuilt something");
}
BENCHMARK(BM_RecreateSurfaceUnchanged);

// The objects the re-creation makes for a size, made and deleted by hand.
struct RawSurfaceObjects
{
    GLuint texture = 0;
    GLuint targetFB = 0;
    GLuint msaaRB = 0;
    GLuint msaaFB = 0;
    GLuint depthRB = 0;
};

void DeleteRawSurfaceObjects(RawSurfaceObjects& objects)
{
    glDeleteTextures(1, &objects.texture);
    glDeleteFramebuffers(1, &objects.targetFB);
    glDeleteRenderbuffers(1, &objects.msaaRB);
    glDeleteFramebuffers(1, &objects.msaaFB);
    glDeleteRenderbuffers(1, &objects.depthRB);
    objects = RawSurfaceObjects();
}

void MakeRawSurfaceObjects(RawSurfaceObjects& objects, int width, int height)
{
    glGenTextures(1, &objects.texture);
    glBindTexture(GL_TEXTURE_2D, objects.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &objects.targetFB);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, objects.targetFB);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, objects.texture, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &objects.msaaRB);
    glBindRenderbuffer(GL_RENDERBUFFER, objects.msaaRB);
    glGenFramebuffers(1, &objects.msaaFB);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, objects.msaaFB);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, objects.msaaRB);
    glGenRenderbuffers(1, &objects.depthRB);
    glBindRenderbuffer(GL_RENDERBUFFER, objects.depthRB);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, objects.depthRB);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, objects.depthRB);
}

void BM_RecreateSurfaceResized(benchmark::State& state)
{
    SurfaceBenchDisplay display;
    if (!display.Ready())
    {
        state.SkipWithError("no OpenGL ES display");
        return;
    }
    const int perRound = 8;
    int width = 1280;
    int missed = 0;
    RawSurfaceObjects raw;
    MakeRawSurfaceObjects(raw, 1280, 720);
    int rawWidth = 1280;
    BenchmarkRatio::Run(
        state, perRound,
        [&]() {
            for (int i = 0; i < perRound; ++i)
            {
                width = width == 1280 ? 1281 : 1280;
                const DorodSurfaceRebuild r =
                    DorodRecreateSurfaceGLES(*display.surface, 1920.0f, 1080.0f, SurfaceBenchParams(width));
                missed += !(r.rendering && r.depth);
            }
        },
        [&]() {
            for (int i = 0; i < perRound; ++i)
            {
                rawWidth = rawWidth == 1280 ? 1281 : 1280;
                DeleteRawSurfaceObjects(raw);
                MakeRawSurfaceObjects(raw, rawWidth, 720);
            }
        });
    DeleteRawSurfaceObjects(raw);
    if (missed != 0 || glGetError() != GL_NO_ERROR)
        state.SkipWithError("a re-creation did not rebuild its buffers");
}
BENCHMARK(BM_RecreateSurfaceResized);
// The main display of an OpenGL ES 3 device at 1920 x 1080, rendering at
// 1280 x 720 with four samples.
struct PresentBenchDisplay
{
    PresentBenchDisplay()
    {
        PrepareGLESTestEnvironment();
        CreateTextureIdMap();
        InstallGfxDeviceFactoryGLES();
        HeadlessGLESOptions options;
        options.selectedAPI = 3;
        options.width = 1920;
        options.height = 1080;
        InstallHeadlessGLES(options);
        device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        if (device == nullptr)
            return;
        SetRealGfxDevice(device);
        InitRenderingGLES(3);
        layer = EAGLDrawableLayer::Create(1920, 1080);
        surface = DorodAllocDisplaySurfaceGLES(3);
        if (surface == nullptr || layer == nullptr)
            return;
        surface->layer = layer;
        surface->context = EAGLContext::CurrentContext();
        DorodRecreateSurfaceGLES(*surface, 1920.0f, 1080.0f, SurfaceBenchParams(1280));
    }
    ~PresentBenchDisplay()
    {
        if (surface != nullptr)
        {
            DestroyDisplaySurfaceGLES(*surface);
            DorodFreeDisplaySurface(surface);
        }
        EAGLDrawableLayer::Destroy(layer);
        if (device != nullptr)
        {
            device->~GfxDeviceGLES();
            MemoryFree(device, kMemGfxDevice);
        }
        RemoveGfxDeviceFactoryGLES();
        UninstallHeadlessGLES();
        SetRealGfxDevice(nullptr);
    }
    PresentBenchDisplay(const PresentBenchDisplay&) = delete;
    PresentBenchDisplay& operator=(const PresentBenchDisplay&) = delete;

    bool Ready() const
    {
        return surface != nullptr && surface->msaaFB != 0 && surface->targetFB != 0 &&
               surface->resolvedColorBuffer != nullptr && surface->systemColorBuffer != nullptr;
    }

    GfxDeviceGLES* device = nullptr;
    EAGLDrawableLayer* layer = nullptr;
    DorodDisplaySurfaceGLES* surface = nullptr;
};

void BM_PresentMSAATargetIntoSystemBuffer(benchmark::State& state)
{
    PresentBenchDisplay display;
    if (!display.Ready())
    {
        state.SkipWithError("no OpenGL ES device with an MSAA target");
        return;
    }
    DorodDisplaySurfaceGLES& surface = *display.surface;
    // The engine's present must really resolve and copy: a red MSAA frame
    // reaches the system buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, surface.msaaFB);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PreparePresentGLES(surface);
    uint8_t pixel[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.systemFB);
    glReadPixels(960, 540, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    if (pixel[0] != 255 || pixel[2] != 0)
    {
        state.SkipWithError("the present did not copy the resolved frame");
        return;
    }
    const int perRound = 4;
    BenchmarkRatio::Run(
        state, perRound,
        [&]() {
            for (int i = 0; i < perRound; ++i)
                PreparePresentGLES(surface);
            glFinish();
        },
        [&]() {
            for (int i = 0; i < perRound; ++i)
            {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.msaaFB);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, surface.targetFB);
                glBlitFramebuffer(0, 0, 1280, 720, 0, 0, 1280, 720, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.targetFB);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, surface.systemFB);
                glBlitFramebuffer(0, 0, 1280, 720, 0, 0, 1920, 1080, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            }
            glFinish();
        });
    if (glGetError() != GL_NO_ERROR)
        state.SkipWithError("a present left a GL error");
}
BENCHMARK(BM_PresentMSAATargetIntoSystemBuffer)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // The driver's buffers of a few megabytes come from the heap and are
    // kept there when freed, for both sides alike: otherwise the allocator's
    // moving mmap threshold puts one side or the other, by chance, on fresh
    // pages that fault in on every allocation.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    return RunEngineBenchmarks(argc, argv);
}
