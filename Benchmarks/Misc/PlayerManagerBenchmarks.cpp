// The two managers in every frame's budget, in ns per frame:
//
// - the input manager's frame (touch emulation over 10 touches with its GUI
//   events, the update of 32 configured axes, the end-of-frame clear) beside
//   a flat loop that averages the same touches and moves 32 plain axis
//   records by the same rules;
// - the time manager's frame (update and the fixed-step loop, about one step
//   a frame at 60 frames per second) beside a flat loop of the same clock
//   arithmetic.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/IMGUI/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputPlatform.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Both sides of the input benchmark size their axis lists from this count, so a change keeps the
// two loops doing equal work.
const int kAxisCount = 32;
const int kTouchCount = 10;
const float kFrameDelta = 1.0f / 60.0f;

// Makes an engine object of type T without an instance ID. The caller owns the result and has to
// hand it to DestroySingleObject, as both benchmarks do at their end.
template<class T>
T* Produce()
{
    return static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

// The frame's touches, moving a little every frame.
void MoveTouches(std::vector<Touch>& touches, int frame)
{
    for (int i = 0; i < kTouchCount; ++i)
    {
        Touch& touch = touches[static_cast<size_t>(i)];
        // The masked frame number makes x sweep through eight positions and jump back, so the
        // averaged mouse moves by 1 on seven frames and by -7 on the eighth. Touch 3 in frame 10
        // lies at x = 100 + 30 + 2 = 132 and y = 215.
        touch.position = Vector2f(100.0f + 10.0f * i + static_cast<float>(frame & 7), 200.0f + 5.0f * i);
        touch.phase = kTouchMoved;
        touch.tapCount = 1;
    }
}

// 32 axes: key axes, mouse axes and joystick axes in turn.
void ConfigureAxes(InputManager& input)
{
    dynamic_array<InputAxis>& axes = input.GetAxes();
    axes.clear();
    for (int i = 0; i < kAxisCount; ++i)
    {
        // The remainder by 3 picks the name here and the type below, so 11 axes share the first
        // name, 11 the second and 10 the third. Inversion follows a cycle of eight, which spreads
        // it over the three types.
        InputAxis axis(i % 3 == 0 ? "Keys" : i % 3 == 1 ? "Mouse" : "Stick");
        axis.m_Type = i % 3;
        axis.m_PositiveButton = InputManager::KeyNameToCode("right");
        axis.m_NegativeButton = InputManager::KeyNameToCode("left");
        axis.m_Gravity = 3.0f;
        axis.m_Sensitivity = 3.0f;
        axis.m_Dead = 0.19f;
        axis.m_Snap = true;
        axis.m_Invert = (i & 4) != 0;
        axis.m_Axis = i % 4;
        axis.m_JoyNum = i % 3;
        axes.push_back(axis);
    }
}

struct FlatAxis
{
    float value, raw, gravity, sensitivity, dead;
    int type, axis;
    bool snap, invert;
};

// Frames per timed round, so that the clock is read rarely.
const int kFramesPerRound = 64;

void BM_InputManagerFrame(benchmark::State& state)
{
    StartEngineClassesForTests();
    InputManager* input = Produce<InputManager>();
    ConfigureAxes(*input);
    // The platform lives in this stack frame and is registered by address, so it must be
    // unregistered before the function returns.
    HeadlessInputPlatform platform(480.0f);
    SetInputPlatform(&platform);
    std::vector<Touch> touches(kTouchCount);
    // Zeroes the fields that MoveTouches does not write, so that the engine reads no leftover
    // memory from them.
    std::memset(touches.data(), 0, touches.size() * sizeof(Touch));
    GUIEventManager* queue = GetGUIEventManager();
    input->SetKeyState(InputManager::KeyNameToCode("right"), true);
    input->SetJoystickAxis(1, 1, 0.6f);
    int frame = 0;

    std::vector<Touch> flatTouches(kTouchCount);
    std::memset(flatTouches.data(), 0, flatTouches.size() * sizeof(Touch));
    std::vector<FlatAxis> axes(kAxisCount);
    for (int i = 0; i < kAxisCount; ++i)
        axes[static_cast<size_t>(i)] = FlatAxis{0, 0, 3.0f, 3.0f, 0.19f, i % 3, i % 4, true, (i & 4) != 0};
    const float joystick = 0.6f;
    Vector2f last(0, 0), delta(0, 0);
    int flatFrame = 0;

    BenchmarkRatio::Run(
        state, kFramesPerRound,
        [&]() {
            for (int f = 0; f < kFramesPerRound; ++f)
            {
                // Each side counts its own frames, so both walk through the same sequence of touch
                // positions however the rounds are interleaved.
                MoveTouches(touches, ++frame);
                platform.SetTouches(touches.data(), kTouchCount);
                input->SimulateMouseWithTouches();
                input->ProcessInput(kFrameDelta);
                benchmark::DoNotOptimize(input->GetAxis("Keys"));
                input->InputEndFrame();
                // Emulated touches leave GUI events behind. Emptying the queue once a frame keeps
                // it from growing over the run and making later rounds dearer.
                if (queue != nullptr)
                    queue->Clear();
            }
        },
        [&]() {
            for (int f = 0; f < kFramesPerRound; ++f)
            {
                MoveTouches(flatTouches, ++flatFrame);
                Vector2f sum(0, 0);
                for (const Touch& touch : flatTouches)
                    sum += touch.position;
                Vector2f mouse(sum.x / kTouchCount, sum.y / kTouchCount);
                delta = Vector2f(mouse.x - last.x, mouse.y - last.y);
                last = mouse;
                for (FlatAxis& a : axes)
                {
                    // The stored value is already inverted, so it is turned back before it moves
                    // and turned again afterwards. A held key takes -0.5 to 0.5, then 0.55, then
                    // stores -0.55. Without this first flip the value would move the wrong way.
                    if (a.invert)
                        a.value = -a.value;
                    if (a.type == 0)
                    {
                        // A frame adds 3 / 60 = 0.05, so a key axis climbs from 0 to its cap of 1
                        // in about 20 frames and then stays there.
                        a.value = std::min(a.value + kFrameDelta * a.sensitivity, 1.0f);
                        a.raw = 1.0f;
                    }
                    else if (a.type == 1)
                    {
                        a.raw = a.axis == 0 ? delta.x : delta.y;
                        a.value = a.raw * a.sensitivity;
                    }
                    else
                    {
                        // With these constants d is 0.6 * 3 = 1.8, so the value is cut to 1. The
                        // other branch stretches the range above the dead zone, so that d = 0.19
                        // gives 0 and d = 1 gives 1.
                        const float d = joystick * a.sensitivity;
                        a.raw = joystick;
                        a.value = d > 1.0f ? 1.0f : (d - a.dead) / (1.0f - a.dead);
                    }
                    if (a.invert)
                    {
                        a.value = -a.value;
                        a.raw = -a.raw;
                    }
                }
                benchmark::DoNotOptimize(axes.data());
            }
        });
    // The global pointer is cleared while the platform still exists; after the return it would
    // point at a dead stack object.
    SetInputPlatform(nullptr);
    DestroySingleObject(input);
}
BENCHMARK(BM_InputManagerFrame);

double g_Now = 0.0;
double SteppedClock(void*)
{
    return g_Now;
}

void BM_TimeManagerFrame(benchmark::State& state)
{
    StartEngineClassesForTests();
    // The stepped clock goes in before the time manager is made, and its time returns to zero
    // because the library may call this function more than once.
    SetTimeSinceStartupSource(&SteppedClock, nullptr);
    g_Now = 0.0;
    TimeManager* time = Produce<TimeManager>();
    int64_t passes = 0;

    double now = 0.0, zero = 0.0, current = 0.0, fixed = 0.0;
    float smoothed = 0.0f, weight = 0.0f;
    const float step = 0.02f;

    BenchmarkRatio::Run(
        state, kFramesPerRound,
        [&]() {
            for (int f = 0; f < kFramesPerRound; ++f)
            {
                g_Now += 1.0 / 60.0;
                time->Update();
                while (time->StepFixedTime())
                    ++passes;
                benchmark::DoNotOptimize(time->GetDeltaTime());
            }
        },
        [&]() {
            for (int f = 0; f < kFramesPerRound; ++f)
            {
                now += 1.0 / 60.0;
                const double next = now - zero;
                const float delta = static_cast<float>(next - current);
                // The weight starts at 0 and tends to 1. The first frame gives 0.2, so k = 1 and
                // the delta is taken whole; the second gives 0.36 and k = 0.56; later k settles
                // near 0.2.
                weight = weight * 0.8f + 0.2f;
                const float k = 0.2f / weight;
                smoothed = delta * k + smoothed * (1.0f - k);
                current = next;
                zero = now - next;
                // A frame of 0.0167 s is shorter than the 0.02 s step, so the loop body runs for
                // about five frames in six and is skipped in the sixth.
                while (fixed + static_cast<double>(step) <= current)
                    fixed += static_cast<double>(step);
                benchmark::DoNotOptimize(smoothed);
                benchmark::DoNotOptimize(fixed);
            }
        });
    state.counters["fixed_steps_per_frame"] =
        static_cast<double>(passes) / static_cast<double>(state.iterations() * kFramesPerRound);
    DestroySingleObject(time);
    // The default clock comes back after the manager is gone, so later benchmarks do not run on a
    // clock that stands still.
    SetTimeSinceStartupSource(nullptr, nullptr);
}
BENCHMARK(BM_TimeManagerFrame);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
