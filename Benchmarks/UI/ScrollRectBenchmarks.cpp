// A coasting scroll rect's LateUpdate beside a flat C++ loop doing the same
// decay and bounds arithmetic (goal: ratio at most 5, 0 managed bytes).
// Each frame of either side: the bounds (the content's four corners taken
// into the view's space, grown to the view), the offset to the view, the
// velocity decayed by 0.135^dt and the content moved by it, the bounds again
// after the move, and the normalized position the change notification
// reports (its two getters recompute the bounds each). Every 64 frames both
// sides put the content and the speed back, so that the coasting never ends.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/BenchmarkScripting.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/UIModule.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// The content is 1,000,000 units wide, so at this start it spans -500000 to 500000 around a view
// of 0 to 100. A period of 64 frames at 1/60 s moves it by less than 2000 * 64 / 60, about 2,133
// units, so neither edge comes into view and no frame takes the offset path.
constexpr float kScrollBenchStart = -500000.0f;
constexpr float kScrollBenchSpeed = -2000.0f;
constexpr int kScrollBenchPeriod = 64;

// Only the start-up callback advances this clock, so the time stands still while the two sides are
// timed.
double s_ScrollBenchClock = 0.0;
double ReadScrollBenchClock(void*)
{
    return s_ScrollBenchClock;
}

bool StartScrollBenchScripting()
{
    return StartBenchmarkScripting({}, [] {
        DorodEngine::UI::RegisterUIClasses();
        CanvasUpdateRegistry_o::get_instance();
        SetTimeSinceStartupSource(&ReadScrollBenchClock, nullptr);
        auto* time = static_cast<TimeManager*>(Object::Produce(TypeOf<TimeManager>(), TypeOf<TimeManager>(),
                                                               kInstanceIDNone, kMemManager, kCreateObjectDefault));
        SetGameManager(kTimeManager, time);
        time->ResetTime(true);
        // The first Update runs with the clock at 0 and the second with it at 1/60 s; the
        // difference between the two is the frame time.
        time->Update();
        // One 60 Hz step: every LateUpdate below sees this frame time.
        s_ScrollBenchClock += 1.0 / 60.0;
        time->Update();
    });
}

// With both anchors and the pivot at (0, 0), sizeDelta is the plain size and anchoredPosition
// places the lower left corner relative to the parent's. The flat side relies on this when it
// treats position as the content's minimum corner and leaves its pivot at zero.
RectTransform_o* ScrollBenchRect(RectTransform_o* parent, float x, float y, float w, float h)
{
    GameObject_o* go = NewGameObject(vo::StringNew("Node"));
    if (parent != nullptr)
        go->get_transform()->SetParent(parent, false);
    RectTransform_o* rect = GameObject_AddComponentOf<RectTransform_o>(go);
    rect->set_anchorMin(Vector2_v{0.0f, 0.0f});
    rect->set_anchorMax(Vector2_v{0.0f, 0.0f});
    rect->set_pivot(Vector2_v{0.0f, 0.0f});
    rect->set_sizeDelta(Vector2_v{w, h});
    rect->set_anchoredPosition(Vector2_v{x, y});
    return rect;
}

// The baseline's state: the view's world-to-local rows, the content's rect
// in its parent's (the view's) space, and the motion.
struct ScrollBenchFlat
{
    // Three rows of four, with element (r, c) at r * 4 + c; column 3 holds the translation. The
    // corners have z = 0, so the bounds skip column 2.
    float m[12];
    float viewMin[2], viewSize[2];
    float position[2], size[2], pivot[2];
    float velocity[2];
    float contentMin[2], contentMax[2];
    float normalized[2];
};

__attribute__((noinline)) void ScrollBenchFlatBounds(ScrollBenchFlat& s)
{
    const float corners[4][2] = {{s.position[0], s.position[1]},
                                 {s.position[0], s.position[1] + s.size[1]},
                                 {s.position[0] + s.size[0], s.position[1] + s.size[1]},
                                 {s.position[0] + s.size[0], s.position[1]}};
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const auto& c : corners)
        for (int r = 0; r < 3; ++r)
        {
            const float v = s.m[r * 4] * c[0] + s.m[r * 4 + 1] * c[1] + s.m[r * 4 + 3];
            lo[r] = std::min(lo[r], v);
            hi[r] = std::max(hi[r], v);
        }
    for (int a = 0; a < 2; ++a)
    {
        float size = hi[a] - lo[a];
        float center = (hi[a] + lo[a]) * 0.5f;
        // Content smaller than the view is grown to the view's size, with the pivot deciding which
        // way. For a view of 100, a size of 60, a centre of 30 and a pivot of 0, the excess is 40,
        // the centre becomes 50 and the bounds run from 0 to 100, keeping the lower edge in place.
        // Here the content is larger on both axes, so only the test is paid for.
        const float excess = s.viewSize[a] - size;
        if (excess > 0.0f)
        {
            center -= excess * (s.pivot[a] - 0.5f);
            size = s.viewSize[a];
        }
        s.contentMin[a] = center - size * 0.5f;
        s.contentMax[a] = center + size * 0.5f;
    }
}

__attribute__((noinline)) void ScrollBenchFlatFrame(ScrollBenchFlat& s, float dt, float rate)
{
    ScrollBenchFlatBounds(s);
    float offset[2] = {0.0f, 0.0f};
    const float viewMax[2] = {s.viewMin[0] + s.viewSize[0], s.viewMin[1] + s.viewSize[1]};
    // The offset is what would bring a strayed edge back to the view: a content minimum of 10
    // against a view minimum of 0 gives -10. Horizontally the left edge is tested first,
    // vertically the top edge.
    if (s.contentMin[0] > s.viewMin[0])
        offset[0] = s.viewMin[0] - s.contentMin[0];
    else if (s.contentMax[0] < viewMax[0])
        offset[0] = viewMax[0] - s.contentMax[0];
    if (s.contentMax[1] < viewMax[1])
        offset[1] = viewMax[1] - s.contentMax[1];
    else if (s.contentMin[1] > s.viewMin[1])
        offset[1] = s.viewMin[1] - s.contentMin[1];
    for (int a = 0; a < 2; ++a)
    {
        // An axis with an offset neither decays nor moves in this loop.
        if (offset[a] != 0.0f)
            continue;
        // Raising the rate to dt makes the decay independent of the step length: two half steps
        // multiply to one whole step. At a rate of 0.135 and 1/60 s the factor is about 0.967, so
        // -2000 becomes about -1934, and the move below uses that decayed speed, about -32 units.
        s.velocity[a] *= std::pow(rate, dt);
        if (std::fabs(s.velocity[a]) < 1.0f)
            s.velocity[a] = 0.0f;
        s.position[a] += s.velocity[a] * dt;
    }
    ScrollBenchFlatBounds(s);
    for (int a = 0; a < 2; ++a)
    {
        ScrollBenchFlatBounds(s);
        const float contentSize = s.contentMax[a] - s.contentMin[a];
        // The result is 0 with the minimum edges aligned and 1 with the maximum edges aligned.
        // Vertically the content spans -50 to 150, giving 50 / (200 - 100) = 0.5. Content no
        // larger than the view takes the first branch, which avoids a zero divisor.
        s.normalized[a] = contentSize <= s.viewSize[a]
                              ? (s.viewMin[a] > s.contentMin[a] ? 1.0f : 0.0f)
                              : (s.viewMin[a] - s.contentMin[a]) / (contentSize - s.viewSize[a]);
    }
}

void BM_UIScrollRectCoasting(benchmark::State& state)
{
    if (!StartScrollBenchScripting())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    RectTransform_o* view = ScrollBenchRect(nullptr, 0.0f, 0.0f, 100.0f, 100.0f);
    RectTransform_o* content = ScrollBenchRect(view, kScrollBenchStart, -50.0f, 1.0e6f, 200.0f);
    auto* scroll = GameObject_AddComponentOf<ScrollRect_o>(view->get_gameObject());
    scroll->set_content(content);
    Canvas_o::SendWillRenderCanvases();
    scroll->set_velocity(Vector2_v{kScrollBenchSpeed, 0.0f});
    // One LateUpdate runs untimed; its move is overwritten when the first timed frame resets the
    // content.
    scroll->LateUpdate();

    ScrollBenchFlat flat{};
    Matrix4x4_v worldToLocal = view->worldToLocalMatrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            flat.m[r * 4 + c] = worldToLocal.get_Item(r, c);
    flat.viewMin[0] = flat.viewMin[1] = 0.0f;
    flat.viewSize[0] = flat.viewSize[1] = 100.0f;
    flat.size[0] = 1.0e6f;
    flat.size[1] = 200.0f;
    const float dt = Time_o::get_unscaledDeltaTime();
    const float rate = scroll->get_decelerationRate();

    uint64_t bytes = 0;
    int64_t frames = 0;
    // Each side counts its own frames, so each resets at its frames 0, 64, 128 and so on, however
    // the runner interleaves them.
    int engineFrame = 0;
    int baselineFrame = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            if (engineFrame++ % kScrollBenchPeriod == 0)
            {
                content->set_anchoredPosition(Vector2_v{kScrollBenchStart, -50.0f});
                scroll->set_velocity(Vector2_v{kScrollBenchSpeed, 0.0f});
            }
            // The snapshot is taken after the reset, so anything the two setters allocate is not
            // charged to LateUpdate.
            const vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
            scroll->LateUpdate();
            bytes += vo::GetGCAllocationCounters().bytes - before.bytes;
            ++frames;
        },
        [&] {
            if (baselineFrame++ % kScrollBenchPeriod == 0)
            {
                flat.position[0] = kScrollBenchStart;
                flat.position[1] = -50.0f;
                flat.velocity[0] = kScrollBenchSpeed;
                flat.velocity[1] = 0.0f;
            }
            ScrollBenchFlatFrame(flat, dt, rate);
            benchmark::DoNotOptimize(flat.normalized);
        });
    state.counters["managed_bytes_per_frame"] = frames > 0 ? double(bytes) / double(frames) : 0.0;
    // With a dt of zero the decay factor is 1 and the move is 0, so both sides would agree without
    // moving; the comparison below can't detect that.
    if (!(dt > 0.0f))
        state.SkipWithError("the scroll rect did not coast");
    // Both sides coast alike: one more frame from the same start.
    content->set_anchoredPosition(Vector2_v{kScrollBenchStart, -50.0f});
    scroll->set_velocity(Vector2_v{kScrollBenchSpeed, 0.0f});
    scroll->LateUpdate();
    flat.position[0] = kScrollBenchStart;
    flat.position[1] = -50.0f;
    flat.velocity[0] = kScrollBenchSpeed;
    flat.velocity[1] = 0.0f;
    ScrollBenchFlatFrame(flat, dt, rate);
    // Near 500,000 adjacent floats are 0.03125 apart, so the position tolerance allows about three
    // steps of rounding. The speed is far smaller and gets a tighter limit.
    if (std::fabs(content->get_anchoredPosition().x - flat.position[0]) > 0.1f ||
        std::fabs(scroll->get_velocity().x - flat.velocity[0]) > 0.01f)
        state.SkipWithError("the two sides coasted differently");
    DorodEngine::Object_o::DestroyImmediate(view->get_gameObject());
    Canvas_o::SendWillRenderCanvases();
}
BENCHMARK(BM_UIScrollRectCoasting);
} // namespace
BENCHMARK_MAIN();
