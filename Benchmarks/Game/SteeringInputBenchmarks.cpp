// The desktop steering chain beside its baseline: 10,000 updates of a held
// MouseRegionSource followed by the keyboard's AxisPairControl (the mouse
// position and the button's up edge read, the drag tracked, both axes read)
// beside a flat C++ function doing the same reads from the input manager and
// the same stick arithmetic on plain structs.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Input/MouseRegionSource.h"
#include "Managed/Game/Services/AxisPairControl.h"
#include "Runtime/Input/InputManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace
{
using namespace SpaceShooter;

struct PlainVec
{
    float x;
    float y;
};

// The defaults are the resting state, and assigning a fresh PlainSource is how a release is done.
struct PlainSource
{
    bool active = false;
    bool began = false;
    PlainVec origin{0.0f, 0.0f};
    PlainVec value{0.0f, 0.0f};
};

struct PlainDesktopChain
{
    PlainSource mouse;
    PlainSource keys;
    // The rectangle is half-open, so a press at x = 0 starts a drag and one at x = 640 does not.
    // It is tested only at the press; a running drag may leave it.
    float regionX = 0.0f;
    float regionY = 0.0f;
    float regionW = 640.0f;
    float regionH = 480.0f;
    // A zero range switches the vertical axis off. These limits and the region repeat the
    // arguments given to the managed source below and have to change with them.
    PlainVec max{80.0f, 0.0f};
    PlainVec dead{20.0f, 0.0f};
};

float PlainSign(float d)
{
    return d > 0.0f ? 1.0f : (d < 0.0f ? -1.0f : 0.0f);
}

float PlainDeflection(float a, float max, float dead)
{
    // Testing the dead zone first, then the maximum, means the division is reached only when max
    // is greater than dead. With 80 and 20, a distance of 50 gives 30 / 60 = 0.5.
    if (a <= dead)
        return 0.0f;
    if (a >= max)
        return 1.0f;
    return (a - dead) / (max - dead);
}

void PlainTrack(PlainVec& origin, PlainVec& value, PlainVec point, PlainVec max, PlainVec dead)
{
    const float sx = PlainSign(point.x - origin.x);
    const float sy = PlainSign(point.y - origin.y);
    // The origin trails the pointer at the full range, so a reversal is felt at once. From origin
    // 300 a point at 500 pulls the origin to 420 with value 1; moving back to 390 then already
    // gives -30, a deflection of 1/6 the other way.
    if (std::fabs(point.x - origin.x) > max.x)
        origin.x = point.x - max.x * sx;
    // The vertical origin follows the point completely, so that distance is always zero and the
    // vertical value stays at rest.
    origin.y = point.y;
    value = PlainVec{PlainDeflection(std::fabs(point.x - origin.x), max.x, dead.x) * sx,
                     PlainDeflection(std::fabs(point.y - origin.y), max.y, dead.y) * sy};
}

void PlainUpdate(PlainDesktopChain& c, const InputManager& input)
{
    const Vector2f& m = input.GetMousePosition();
    const PlainVec point{m.x, m.y};
    if (c.mouse.active)
    {
        // On the release frame the source is reset without tracking the last point.
        if (input.GetKeyUp(323))
            c.mouse = PlainSource{};
        else
            PlainTrack(c.mouse.origin, c.mouse.value, point, c.max, c.dead);
    }
    else if (input.GetKeyDown(323) && point.x >= c.regionX && point.x < c.regionX + c.regionW &&
             point.y >= c.regionY && point.y < c.regionY + c.regionH)
    {
        // Origin and point are equal on the press frame, so tracking yields a value of zero.
        c.mouse.active = c.mouse.began = true;
        c.mouse.origin = point;
        PlainTrack(c.mouse.origin, c.mouse.value, point, c.max, c.dead);
    }
    // Both axes are read on each update, whether or not the mouse is dragging.
    const PlainVec v{input.GetAxis("Horizontal"), input.GetAxis("Vertical")};
    const bool atRest = v.x == 0.0f && v.y == 0.0f;
    if (c.keys.active)
    {
        if (atRest)
            c.keys = PlainSource{};
        else
            c.keys.value = v;
    }
    else if (!atRest)
    {
        c.keys.active = c.keys.began = true;
        c.keys.value = v;
    }
}

void BM_DesktopChainVsPlainTrack(benchmark::State& state)
{
    if (!StartBenchmarkScripting({}, [] { SpaceShooter::RegisterGameAssembly(); }))
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    // Kept so that the global slot can be restored at the end.
    GameManager* oldInput = GetGameManager(kInputManager);
    auto* input = static_cast<InputManager*>(Object::Produce(TypeOf<InputManager>(), TypeOf<InputManager>(),
                                                             kInstanceIDNone, kMemManager, kCreateObjectDefault));
    SetGameManager(kInputManager, input);
    constexpr int64_t kUpdates = 10000;
    auto* keys = vo::New<AxisPairControl_o>(vo::StringNew(""));
    auto* mouse = vo::New<MouseRegionSource_o>(keys, DorodEngine::Rect_v{0.0f, 0.0f, 640.0f, 480.0f},
                                               DorodEngine::Vector2_v{80.0f, 0.0f},
                                               DorodEngine::Vector2_v{20.0f, 0.0f});
    // Keeps the managed source alive between updates, as only this native pointer refers to it
    // here.
    const uint32_t handle = vo::GCHandleNew(mouse, vo::kGCHandleKindStrong);
    PlainDesktopChain plain;
    // Both are pressed at (300, 100) by one button-down frame, then dragged.
    input->SetMousePosition(Vector2f(300.0f, 100.0f));
    // Both sides have to see this same down frame, so the two updates come before the frame is
    // ended.
    input->SetKeyState(323, true);
    InputControl_UpdateVirtual(mouse);
    PlainUpdate(plain, *input);
    input->InputEndFrame();
    BenchmarkRatio::Run(
        state, kUpdates,
        [&] {
            for (int64_t i = 0; i < kUpdates; ++i)
            {
                // The point sweeps x from 200 to 599, 25 times a run, covering the dead zone,
                // partial and full deflection. Both sides follow the same path.
                input->SetMousePosition(Vector2f(200.0f + static_cast<float>(i % 400), 100.0f));
                InputControl_UpdateVirtual(mouse);
            }
        },
        [&] {
            for (int64_t i = 0; i < kUpdates; ++i)
            {
                input->SetMousePosition(Vector2f(200.0f + static_cast<float>(i % 400), 100.0f));
                PlainUpdate(plain, *input);
            }
            benchmark::DoNotOptimize(plain);
        });
    // A plain run ends at x = 599 with origin 519 and value 1, regardless of how many runs were
    // made, so the final states can be compared directly.
    if (!mouse->isDown || !plain.mouse.active || mouse->value.x != plain.mouse.value.x ||
        mouse->origin.x != plain.mouse.origin.x)
        state.SkipWithError("the two sides disagree");
    vo::GCHandleFree(handle);
    // The old manager goes back before the temporary one is destroyed, so the slot never refers to
    // a destroyed object.
    SetGameManager(kInputManager, oldInput);
    DestroySingleObject(input);
}
BENCHMARK(BM_DesktopChainVsPlainTrack);
} // namespace

BENCHMARK_MAIN();
