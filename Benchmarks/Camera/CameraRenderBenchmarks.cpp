// The fixed cost per camera of rendering an empty scene: the render manager
// renders 1 and 8 enabled cameras of an 800 x 600 screen on the null device
// (Camera::Render's whole path: culling, set-up, clear and the empty render
// loop), reported in microseconds per camera beside the device calls such a
// camera cannot do without (its viewport and a clear of colour and depth).
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
void BM_EmptySceneCostPerCamera(benchmark::State& state)
{
    const int cameraCount = int(state.range(0));
    ScreenManagerIPhone screen(800, 600);
    SetScreenManager(&screen);
    GfxDeviceNull device;
    SetGfxDevice(&device);
    std::vector<GameObject*> cameras;
    for (int i = 0; i < cameraCount; ++i)
    {
        GameObject& gameObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
        gameObject.QueryComponent<Camera>()->SetDepth(float(i));
        cameras.push_back(&gameObject);
    }
    // One frame on a recording device first: every camera must clear.
    RenderManager* manager = GetRenderManagerPtr();
    size_t clears = 0;
    if (manager != nullptr)
    {
        GfxDeviceRecording recording(device);
        SetGfxDevice(&recording);
        manager->RenderCameras(0);
        for (const std::string& line : recording.GetLog())
            clears += line.compare(0, 6, "Clear(") == 0 ? 1 : 0;
        SetGfxDevice(&device);
    }
    if (manager == nullptr || manager->GetOnscreenCameras().size() != size_t(cameraCount) ||
        clears != size_t(cameraCount))
        state.SkipWithError("the render manager did not render every camera");
    else
    {
        auto engine = [&] {
            manager->RenderCameras(0);
            benchmark::ClobberMemory();
        };
        auto baseline = [&] {
            for (int i = 0; i < cameraCount; ++i)
            {
                device.SetViewport(RectInt{0, 0, 800, 600});
                device.Clear(kGfxClearAll, ColorRGBAf(0.19f, 0.3f, 0.47f, 0.0f), 1.0f, 0);
            }
            benchmark::ClobberMemory();
        };
        BenchmarkRatio::Run(state, cameraCount, engine, baseline);
        state.counters["engine_us_per_camera"] = state.counters["engine_ns"] / 1000.0;
    }
    for (GameObject* gameObject : cameras)
        DestroyGameObjectHierarchy(gameObject);
    SetGfxDevice(nullptr);
    SetScreenManager(nullptr);
}
BENCHMARK(BM_EmptySceneCostPerCamera)->ArgName("cameras")->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunEngineBenchmarks(argc, argv, [] { StartEngineClassesForTests(); });
}
