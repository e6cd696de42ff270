// The shell's services, in ns per read (unless said otherwise):
//
// - `PlayerPrefsGetInt` over 1,000 stored integer preferences (the key
//   mangled, found in the headless user defaults and its text read as a
//   number) beside lookups of the same keys in a std::map of integers.
// - A display-link callback of the application controller (the callback
//   paused around itself, repaint, the frame's pool, the player loop's
//   flags, the engine's player loop with no step installed, the first-scene
//   and quit checks) beside calling that player loop directly, in ns per
//   frame.
// - Draining 1,000 blocks from the main queue (each posted, then run in
//   order) beside a std::deque<std::function<void()>> filled and emptied the
//   same way, in ns per block.
// - DorodSendMessage from four threads beside a std::mutex and a
//   std::vector<std::string> push, and a delivery pass of 1,000 plug-in
//   messages to a stub receiver beside its lookups alone, in ns per message.
// - A frame of touches (10 fingers, 4 events each, the commit) beside a flat
//   loop over 128 slots and a copy of their 128 images, in ns per frame; and
//   beside the steps the touch table must take for it, written plainly.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/DorodTouchInput.h"
#include "Classes/Dorod/NativeMessageQueue.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/DorodAppController.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Platform/HeadlessApplication/HeadlessShellServices.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unistd.h>
#include <vector>

namespace
{
const int kKeyCount = 1000;

std::string KeyName(int index)
{
    return "Game.Level" + std::to_string(index) + ".BestScore";
}

void BM_PlayerPrefsGetInt(benchmark::State& state)
{
    const std::string path = "/tmp/dorod_shell_bench_" + std::to_string(getpid()) + "_defaults.txt";
    std::map<std::string, int32_t> baseline;
    std::vector<std::string> keys;
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < kKeyCount; ++i)
        {
            keys.push_back(KeyName(i));
            baseline[keys.back()] = i * 37;
            out << keys.back() << "=" << i * 37 << "\n";
        }
    }
    HeadlessShellServices services;
    if (!services.LoadUserDefaults(path.c_str()))
    {
        std::remove(path.c_str());
        state.SkipWithError("the defaults file could not be read");
        return;
    }
    std::remove(path.c_str());
    services.Install();

    int64_t engineSum = 0;
    int64_t baselineSum = 0;
    BenchmarkRatio::Run(
        state, kKeyCount,
        [&] {
            for (const std::string& key : keys)
                engineSum += PlayerPrefsGetInt(key.c_str(), -1);
        },
        [&] {
            for (const std::string& key : keys)
            {
                const auto found = baseline.find(key);
                baselineSum += found != baseline.end() ? found->second : -1;
            }
        });
    benchmark::DoNotOptimize(engineSum);
    benchmark::DoNotOptimize(baselineSum);
    if (engineSum != baselineSum)
        state.SkipWithError("the two ways read different values");
    services.Uninstall();
}
BENCHMARK(BM_PlayerPrefsGetInt);

void BM_DisplayLinkFrame(benchmark::State& state)
{
    ResetDorodShellState();
    ResetHeadlessMainRunLoop();
    SetDorodEngineStages(nullptr);
    {
        DorodAppController controller;
        controller.createDisplayLink();
        HeadlessDisplayLink* link = controller.dorodDisplayLink();
        BenchmarkRatio::Run(
            state, 1, [&] { link->Fire(); }, [] { PlayerLoop(); });
        if (link->GetCallbackCount() == 0)
            state.SkipWithError("the display link never fired");
    }
    ResetHeadlessMainRunLoop();
    ResetDorodShellState();
}
BENCHMARK(BM_DisplayLinkFrame);

void BM_MainQueueDrain(benchmark::State& state)
{
    const int kBlocks = 1000;
    ResetHeadlessMainRunLoop();
    HeadlessMainQueue& queue = GetHeadlessMainQueue();
    int64_t engineSum = 0;
    int64_t baselineSum = 0;
    std::deque<std::function<void()>> baseline;
    BenchmarkRatio::Run(
        state, kBlocks,
        [&] {
            for (int i = 0; i < kBlocks; ++i)
                queue.Post([&engineSum, i] { engineSum += i; });
            queue.Drain();
        },
        [&] {
            for (int i = 0; i < kBlocks; ++i)
                baseline.push_back([&baselineSum, i] { baselineSum += i; });
            while (!baseline.empty())
            {
                baseline.front()();
                baseline.pop_front();
            }
        });
    benchmark::DoNotOptimize(engineSum);
    benchmark::DoNotOptimize(baselineSum);
    if (engineSum != baselineSum)
        state.SkipWithError("the two queues ran different blocks");
    ResetHeadlessMainRunLoop();
}
BENCHMARK(BM_MainQueueDrain);

// Plug-in messages sent from four threads at once, each thread 100 a round;
// one thread empties the queue (all delivered to a stub that receives
// everything) at the start of its round. Beside a std::mutex over a
// std::vector<std::string> that takes each message's text, emptied the same
// way.
class AcceptingNativeReceiver : public NativeMessageReceiver
{
public:
    void* FindTarget(const char*) override { return this; }
    bool Send(void*, const char*, const NativeMessageArgument&) override { return true; }
};

void BM_SendMessageFromFourThreads(benchmark::State& state)
{
    static std::barrier<> s_Barrier(4);
    static std::mutex s_BaselineMutex;
    static std::vector<std::string> s_Baseline;
    const int kPerRound = 100;
    AcceptingNativeReceiver receiver;
    const bool drains = state.thread_index() == 0;
    BenchmarkRatio::RunThreaded(
        state, s_Barrier, kPerRound,
        [&] {
            if (drains)
                GetNativeMessageQueue().Deliver(receiver);
            for (int i = 0; i < kPerRound; ++i)
                DorodSendMessage("Player", "OnPurchaseCompleted", "com.example.coins.100");
        },
        [&] {
            if (drains)
            {
                std::lock_guard<std::mutex> lock(s_BaselineMutex);
                s_Baseline.clear();
            }
            for (int i = 0; i < kPerRound; ++i)
            {
                std::lock_guard<std::mutex> lock(s_BaselineMutex);
                s_Baseline.push_back("com.example.coins.100");
            }
        });
    if (drains)
    {
        s_Barrier.arrive_and_wait();
        GetNativeMessageQueue().Deliver(receiver);
        s_Baseline.clear();
    }
    else
    {
        s_Barrier.arrive_and_wait();
    }
}
BENCHMARK(BM_SendMessageFromFourThreads)->Threads(4)->UseRealTime();

// A delivery pass of 1,000 queued messages to 100 named objects of a stub
// whose scripts receive everything (lookups by C string in a
// std::unordered_map), in ns per message, beside the same 1,000 lookups alone. The messages are queued
// before each round, untimed.
class MapNativeReceiver : public NativeMessageReceiver
{
public:
    std::unordered_map<std::string, int> objects;
    int64_t received = 0;
    void* FindTarget(const char* objectName) override
    {
        auto found = objects.find(objectName);
        return found != objects.end() ? &found->second : nullptr;
    }
    bool Send(void* target, const char*, const NativeMessageArgument&) override
    {
        received += *static_cast<int*>(target);
        return true;
    }
};

void BM_DeliverThousandMessages(benchmark::State& state)
{
    const int kMessages = 1000;
    MapNativeReceiver receiver;
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i)
    {
        names.push_back("Enemy" + std::to_string(i));
        receiver.objects[names.back()] = i;
    }
    NativeMessageQueue& queue = GetNativeMessageQueue();
    queue.Deliver(receiver);
    receiver.received = 0;
    int64_t baselineSum = 0;
    auto engineRound = [&] { queue.Deliver(receiver); };
    auto baselineRound = [&] {
        for (int i = 0; i < kMessages; ++i)
        {
            void* target = receiver.FindTarget(names[static_cast<size_t>(i % 100)].c_str());
            baselineSum += target != nullptr ? *static_cast<int*>(target) : 0;
        }
    };
    BenchmarkRatio::Internal::Alternate(
        state, kMessages, benchmark::Counter::kDefaults,
        [&] {
            if (queue.GetCount() == 0)
                for (int i = 0; i < kMessages; ++i)
                    DorodSendMessage(names[static_cast<size_t>(i % 100)].c_str(), "OnHit", "12");
        },
        engineRound, baselineRound);
    benchmark::DoNotOptimize(baselineSum);
    if (receiver.received != baselineSum)
        state.SkipWithError("the delivery and the lookups found different objects");
    queue.Deliver(receiver);
}
BENCHMARK(BM_DeliverThousandMessages);

// A frame of touches: 10 fingers down, 4 moves each (each move its own
// touch event, all 10 fingers in the event's touches), then the commit, in
// ns per frame; beside a flat loop that marks each of 128 slots and copies
// 128 images of 68 bytes.
UIView g_BenchmarkGameView;
UIView* BenchmarkGameView()
{
    return &g_BenchmarkGameView;
}

// The touch benchmarks' table: 10 fingers down on a 640 x 1136 screen, each
// with its own event list made once (the platform hands its events over
// ready-made, so the timed frame does no reference counting of its own),
// and the engine's frame of 4 moves a finger and the commit.
struct TouchFrameTable
{
    static constexpr int kFingers = 10;
    static constexpr int kMovesPerFrame = 4;
    ScreenManagerIPhone screen{640, 1136};
    DorodTouchInputHooks hooks;
    std::vector<UITouchRef> all;
    std::vector<std::vector<UITouchRef>> single;

    TouchFrameTable()
    {
        SetScreenManager(&screen);
        g_BenchmarkGameView.boundsWidth = 320.0;
        g_BenchmarkGameView.boundsHeight = 568.0;
        hooks.gameView = &BenchmarkGameView;
        SetDorodTouchInputHooks(&hooks);
        DorodInputReset();
        for (int i = 0; i < kFingers; ++i)
        {
            UITouchRef touch = std::make_shared<UITouch>();
            touch->view = &g_BenchmarkGameView;
            touch->windowLocation = touch->previousWindowLocation = DorodPoint{10.0 * i, 100.0};
            all.push_back(touch);
        }
        for (const UITouchRef& touch : all)
        {
            single.push_back({touch});
            DorodProcessTouches(single.back(), all);
        }
        DorodCommitTouches();
    }
    ~TouchFrameTable()
    {
        DorodInputShutdown();
        SetDorodTouchInputHooks(nullptr);
        SetScreenManager(nullptr);
    }
    // Each finger moves half a point in its own event, four times, then the
    // frame is committed.
    void EngineFrame(double time) const
    {
        for (int move = 0; move < kMovesPerFrame; ++move)
        {
            for (const std::vector<UITouchRef>& one : single)
            {
                UITouch* touch = one[0].get();
                touch->previousWindowLocation = touch->windowLocation;
                touch->windowLocation.x += 0.5;
                touch->phase = kTouchMoved;
                touch->timestamp = time;
                DorodProcessTouches(one, all);
            }
        }
        DorodCommitTouches();
    }
};

void BM_TouchFrame(benchmark::State& state)
{
    TouchFrameTable table;

    struct FlatSlot
    {
        Touch image;
        uint32_t lastUpdateFrame;
    };
    static FlatSlot s_Flat[128];
    static Touch s_FlatCopy[128];
    double time = 0.0;
    uint32_t flatFrame = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            time += 1.0 / 60.0;
            table.EngineFrame(time);
        },
        [&] {
            ++flatFrame;
            for (FlatSlot& slot : s_Flat)
            {
                slot.image.phase = kTouchStationary;
                slot.lastUpdateFrame = flatFrame;
            }
            for (int i = 0; i < 128; ++i)
                std::memcpy(&s_FlatCopy[i], &s_Flat[i].image, sizeof(Touch));
            benchmark::ClobberMemory();
        });
    if (DorodGetTouchCount() != static_cast<uint32_t>(TouchFrameTable::kFingers))
        state.SkipWithError("the fingers were not listed");
}
BENCHMARK(BM_TouchFrame);

// The same frame of touches beside the least the touch table must do for
// it, written plainly over a slot array of its own: for each event the slot
// search in slot order, the screen manager's two sizes, the two points
// converted, the slot written, and each live slot looked for among the
// event's touches (in one walk, as they come in slot order); then the commit's stationary pass, the copy of the live
// slots and the free pass.
struct FloorTouchSlot
{
    Touch image;
    const UITouch* touch;
    uint32_t lastUpdateFrame;
    double lastEventTime;
    int32_t pendingEndPhase;
};

void BM_TouchFrameBesideItsSteps(benchmark::State& state)
{
    TouchFrameTable table;
    const int kFingers = TouchFrameTable::kFingers;
    const int kMovesPerFrame = TouchFrameTable::kMovesPerFrame;
    const std::vector<UITouchRef>& all = table.all;
    const std::vector<std::vector<UITouchRef>>& single = table.single;

    static FloorTouchSlot s_Slots[128];
    static FloorTouchSlot s_FrameList[128];
    uint32_t slotCount = static_cast<uint32_t>(kFingers);
    uint32_t frameCount = 0;
    uint32_t counter = 1;
    for (int i = 0; i < kFingers; ++i)
    {
        s_Slots[i] = FloorTouchSlot();
        s_Slots[i].image.fingerId = i;
        s_Slots[i].touch = all[i].get();
        s_Slots[i].lastUpdateFrame = counter;
    }
    const auto isEnd = [](int32_t phase) { return phase == kTouchEnded || phase == kTouchCanceled; };
    double time = 0.0;
    double floorTime = 0.0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            time += 1.0 / 60.0;
            table.EngineFrame(time);
        },
        [&] {
            floorTime += 1.0 / 60.0;
            for (int move = 0; move < kMovesPerFrame; ++move)
            {
                for (const std::vector<UITouchRef>& one : single)
                {
                    UITouch* t = one[0].get();
                    t->previousWindowLocation = t->windowLocation;
                    t->windowLocation.x += 0.5;
                    t->phase = kTouchMoved;
                    t->timestamp = floorTime;
                    FloorTouchSlot* slot = nullptr;
                    for (uint32_t i = 0; i < slotCount; ++i)
                    {
                        FloorTouchSlot& candidate = s_Slots[i];
                        if (candidate.touch == t &&
                            !(candidate.lastUpdateFrame >= counter && isEnd(candidate.image.phase)) &&
                            !isEnd(candidate.pendingEndPhase))
                        {
                            slot = &candidate;
                            break;
                        }
                    }
                    if (slot == nullptr)
                        continue;
                    Touch& image = slot->image;
                    if (slot->lastUpdateFrame < counter)
                    {
                        image.timeDelta = 0.0f;
                        image.positionDelta = Vector2f(0.0f, 0.0f);
                        image.phase = t->phase;
                    }
                    else if (t->phase == kTouchMoved && image.phase == kTouchStationary)
                        image.phase = kTouchMoved;
                    const ScreenManager* manager = GetScreenManagerPtr();
                    const double width = manager->GetWidth();
                    const double height = manager->GetHeight();
                    const UIView* view = t->view;
                    const DorodPoint location = t->locationInView(view);
                    const DorodPoint previous = t->previousLocationInView(view);
                    const Vector2f position(static_cast<float>(width * (location.x / view->boundsWidth)),
                                            static_cast<float>(height * (1.0 - location.y / view->boundsHeight)));
                    const Vector2f before(static_cast<float>(width * (previous.x / view->boundsWidth)),
                                          static_cast<float>(height * (1.0 - previous.y / view->boundsHeight)));
                    image.position = position;
                    image.rawPosition = Vector2f(static_cast<float>(location.x), static_cast<float>(location.y));
                    image.positionDelta = Vector2f(image.positionDelta.x + (position.x - before.x),
                                                   image.positionDelta.y + (position.y - before.y));
                    image.tapCount = t->tapCount;
                    image.timeDelta += std::max(0.0f, static_cast<float>(t->timestamp - slot->lastEventTime));
                    slot->lastEventTime = t->timestamp;
                    slot->lastUpdateFrame = counter;
                    // Every live slot's touch among the event's touches,
                    // which come in slot order here: one walk along both.
                    size_t next = 0;
                    for (uint32_t i = 0; i < slotCount; ++i)
                    {
                        FloorTouchSlot& live = s_Slots[i];
                        if (live.touch == nullptr || isEnd(live.image.phase) || isEnd(live.pendingEndPhase))
                            continue;
                        if (next < all.size() && all[next].get() == live.touch)
                            ++next;
                        else
                            live.image.phase = kTouchCanceled;
                    }
                }
            }
            for (uint32_t i = 0; i < slotCount; ++i)
            {
                FloorTouchSlot& slot = s_Slots[i];
                if (slot.touch != nullptr && slot.lastUpdateFrame < counter && !isEnd(slot.image.phase))
                {
                    slot.image.phase = kTouchStationary;
                    slot.image.positionDelta = Vector2f(0.0f, 0.0f);
                    slot.lastUpdateFrame = counter;
                }
            }
            frameCount = 0;
            for (uint32_t i = 0; i < slotCount; ++i)
                if (s_Slots[i].touch != nullptr)
                    std::memcpy(&s_FrameList[frameCount++], &s_Slots[i], sizeof(FloorTouchSlot));
            ++counter;
            for (uint32_t i = 0; i < slotCount; ++i)
                if (s_Slots[i].lastUpdateFrame < counter && (s_Slots[i].touch == nullptr || isEnd(s_Slots[i].image.phase)))
                    s_Slots[i].touch = nullptr;
            benchmark::ClobberMemory();
        });
    if (DorodGetTouchCount() != static_cast<uint32_t>(kFingers) || frameCount != static_cast<uint32_t>(kFingers))
        state.SkipWithError("the fingers were not listed");
    if (s_FrameList[0].image.position.x != 2.0f * s_FrameList[0].image.rawPosition.x)
        state.SkipWithError("the plain steps placed the first finger elsewhere");
}
BENCHMARK(BM_TouchFrameBesideItsSteps);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
