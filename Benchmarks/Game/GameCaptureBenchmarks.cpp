// The director's periodic capture of a 640 x 1136 screen on Mesa's OpenGL
// ES (the routine's second step: an RGB24 texture of the screen's size, the
// whole screen read into it, applied, encoded as PNG, destroyed) against
// libpng writing the same RGB buffer at the engine's settings (zlib level 1,
// no filter choice of its own) into memory (goal: within 1.5x). The screen
// holds horizontal bands of varied colours, so that neither side encodes a
// trivial image; the counters give both files' sizes.
#include "Benchmarks/BenchmarkRatio.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/GameScripts.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace
{
// A capture is 727,040 pixels: 2,181,120 bytes as RGB and 2,908,160 as RGBA. The height divides by
// PaintBands' step of 4, giving 284 whole bands.
constexpr int kCaptureWidth = 640;
constexpr int kCaptureHeight = 1136;

// Nothing in this benchmark advances the clock, so engine time stands still at 0.0 through setup
// and every capture.
double s_CaptureClock = 0.0;
double ReadCaptureClock(void*)
{
    return s_CaptureClock;
}

// Sets the runtime up once per process, since the benchmark library may enter the benchmark
// function several times. s_Started is set before the first step that can fail, so a failed start
// is remembered as false and not tried again.
bool StartCaptureBenchScripting()
{
    static bool s_Started = false;
    static bool s_Ok = false;
    if (s_Started)
        return s_Ok;
    s_Started = true;
    StartEngineClassesForTests();
    FillManagerClassTable();
    if (!InitializeScriptingRuntime("Data/Managed", "Data/Managed", 0, nullptr))
        return false;
    RegisterManagedAssemblies();
    // The manager is produced by hand, not loaded from data, so its assembly list has to be filled
    // here before AwakeAfterLoad runs.
    auto* manager = static_cast<MonoManager*>(Object::Produce(TypeOf<MonoManager>(), TypeOf<MonoManager>(),
                                                              kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    manager->m_AssemblyNames.push_back(core::string("DorodEngine.dll"));
    manager->m_AssemblyNames.push_back(core::string(DorodEngine::kCoreModuleAssembly));
    SetGameManager(kMonoManager, manager);
    manager->AwakeAfterLoad(0);
    RegisterAllInternalCalls();
    InstallScriptComponentHooks();
    SpaceShooter::RegisterGameAssembly();
    // The clock source goes in before the TimeManager exists, so its reset and first updates
    // already run on the fixed clock.
    SetTimeSinceStartupSource(&ReadCaptureClock, nullptr);
    auto* time = static_cast<TimeManager*>(Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(),
                                                           kInstanceIDNone, kMemManager, kCreateObjectDefault));
    SetGameManager(kTimeManager, time);
    time->ResetTime(true);
    time->Update();
    time->Update();
    s_Ok = true;
    return true;
}

// Bands four rows high, each of its own colour.
void PaintBands()
{
    // glClear honours the scissor box, so each clear below fills just its own band. The test is
    // switched off again afterwards, or later clears would touch the last band alone.
    glEnable(GL_SCISSOR_TEST);
    uint32_t seed = 1136;
    for (int y = 0; y < kCaptureHeight; y += 4)
    {
        // Unsigned arithmetic wraps modulo 2^32, and the fixed seed paints the same picture in
        // every run. Red and green come from bits 8 and 16 upwards because the lowest bits of such
        // a generator repeat quickly. Blue follows y and starts over at y = 256, after 64 bands.
        seed = seed * 1103515245u + 12345u;
        glScissor(0, y, kCaptureWidth, 4);
        glClearColor(float((seed >> 8) & 0xFF) / 255.0f, float((seed >> 16) & 0xFF) / 255.0f,
                     float(y & 0xFF) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

// libpng hands over the file in pieces, and the io pointer is the vector given to
// png_set_write_fn. Pieces are appended, so the caller must pass an empty vector to get a single
// file.
void AppendPng(png_structp png, png_bytep data, size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}
// Memory needs no flushing, but the function must be there: with a null one libpng falls back to
// its default, which treats the io pointer as a FILE*.
void FlushPng(png_structp)
{
}

// The rows in buffer order, as the engine's encoder writes a texture.
bool WritePng(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so both structs are created first and this
    // branch can free them. After a failure, out may hold part of a file.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendPng, FlushPng);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row)
        png_write_row(png, rgb + static_cast<size_t>(row) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void BM_DirectorCaptureVsLibpng_640x1136(benchmark::State& state)
{
    if (!StartCaptureBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    // The device comes before any GL call below. Both early returns lie ahead of SetScreenManager,
    // so neither can leave it pointing at a dead local.
    HeadlessGLESTestDevice gles(kCaptureWidth, kCaptureHeight);
    if (gles.Get() == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    ScreenManagerIPhone screen(kCaptureWidth, kCaptureHeight);
    SetScreenManager(&screen);
    PaintBands();
    std::vector<uint8_t> rgb(static_cast<size_t>(kCaptureWidth) * kCaptureHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rgba(static_cast<size_t>(kCaptureWidth) * kCaptureHeight * 4);
    // OpenGL ES guarantees RGBA bytes for reading such a surface but not RGB, so the alpha byte is
    // dropped afterwards: pixel 1 moves from rgba[4..6] to rgb[3..5].
    glReadPixels(0, 0, kCaptureWidth, kCaptureHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = rgba[i * 4 + c];

    DorodEngine::GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Bench Director"));
    SpaceShooter::GameDirector_o* director = DorodEngine::GameObject_AddComponentOf<SpaceShooter::GameDirector_o>(go);
    std::vector<uint8_t> baseline;
    bool stepped = true;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            // The first step only yields the end-of-frame wait; the second
            // is the capture.
            vo::CoroutineEnumerator_o* routine = director->CaptureRoutine().Object();
            // Each run needs a fresh routine. Success means that the first MoveNext returns true
            // and the second false. The old value of stepped stands last on purpose: placed first,
            // one failure would short-circuit the later captures away and time an empty call.
            stepped = vo::CoroutineEnumerator_MoveNext(routine) && !vo::CoroutineEnumerator_MoveNext(routine) &&
                      stepped;
            benchmark::DoNotOptimize(SpaceShooter::GameDirector_o::get_LastCapturePng());
        },
        [&] {
            // clear() keeps the capacity, so later rounds append without growing the vector again.
            baseline.clear();
            WritePng(rgb.data(), kCaptureWidth, kCaptureHeight, baseline);
            benchmark::DoNotOptimize(baseline.data());
        });
    SpaceShooter::ByteArray* png = SpaceShooter::GameDirector_o::get_LastCapturePng();
    if (!stepped || png == nullptr)
        state.SkipWithError("the capture did not run");
    else
    {
        state.counters["png_bytes"] = static_cast<double>(vo::ArrayLength(png));
        state.counters["baseline_png_bytes"] = static_cast<double>(baseline.size());
    }
    DorodEngine::Object_o::DestroyImmediate(go);
    // The screen manager is a local, so the global pointer is dropped before it goes out of scope.
    SetScreenManager(nullptr);
}
BENCHMARK(BM_DirectorCaptureVsLibpng_640x1136);
} // namespace

BENCHMARK_MAIN();
