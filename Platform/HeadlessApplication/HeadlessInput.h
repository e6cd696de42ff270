// Feeds the input script's events to the engine at the start of each frame:
// keys and the pointer to the input manager (the stand-in's hardware keyboard
// and pointer), touches as UIKit touch events that the window delivers to the
// view they are in, the game view (DorodGetGLView: the shell's rendering
// view, which forwards them to the shell's touch input,
// Classes/Dorod/DorodTouchInput.h, where they become the frame's touch list);
// then the frame's commit of that list. A program without a rendering view
// has this object's own game view, which forwards them the same way. The
// script's pixels (from the bottom left) become view points from the top left,
// so that the touch input's conversion gives them back. The script's controllers are
// the game controller framework's (Classes/Dorod/DorodGameControllers.h),
// polled after each commit. The touch input's platform is the engine's input
// platform while this lives.
#pragma once

#include "Classes/Dorod/DorodGameControllers.h"
#include "Classes/Dorod/DorodUITouch.h"
#include "Platform/HeadlessApplication/InputScript.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// The game view of a program without the shell's rendering view: it passes
// its touch events to the touch input as the rendering view does.
class HeadlessInputGameView : public UIView
{
public:
    void touchesBegan(const std::vector<UITouchRef>& touches, const UIEvent& event) override;
    void touchesMoved(const std::vector<UITouchRef>& touches, const UIEvent& event) override;
    void touchesEnded(const std::vector<UITouchRef>& touches, const UIEvent& event) override;
    void touchesCancelled(const std::vector<UITouchRef>& touches, const UIEvent& event) override;
};

class HeadlessInput
{
public:
    // screenScale: pixels per point of the game view.
    explicit HeadlessInput(float screenScale = 1.0f);
    ~HeadlessInput();
    HeadlessInput(const HeadlessInput&) = delete;
    HeadlessInput& operator=(const HeadlessInput&) = delete;

    // Applies the key, pointer, touch and accelerometer events among events
    // (others are left to the caller) at time now (seconds), then runs the
    // shell's input step (Classes/Dorod/DorodInputStep.h), which does nothing
    // until splashFinished. A touch event for a finger that has no touch,
    // other than "began", is logged as an error and dropped. Accelerometer
    // samples go to the motion queue's thread while the accelerometer runs,
    // and the frame waits until that thread has queued them. Main thread,
    // before the frame's player loop.
    void BeginFrame(const std::vector<const InputScriptEvent*>& events, double now, bool splashFinished = true);

    // The own game view's size in pixels (its bounds are that over the
    // scale).
    void SetViewSize(int width, int height);
    UIView& GetGameView() { return m_GameView; }
    // The frame's touch list.
    size_t GetTouchCount() const;

private:
    void SendTouch(const InputScriptEvent& event, double now);
    void RunMotionQueue();
    void ApplyControllerEvent(const InputScriptEvent& event);
    static bool LoadControllerFramework();
    static const std::vector<GCController*>* ControllerList();
    static bool SplashFinished();

    struct MotionSample
    {
        double x, y, z, timestamp;
    };

    float m_Scale;
    HeadlessInputGameView m_GameView;
    // The live touch of each script finger, or null.
    UITouchRef m_Fingers[128];
    std::vector<UITouchRef> m_EventTouches;
    UIEvent m_Event;
    bool m_SplashFinished = false;

    // The game controllers the script connected: by script number, and the
    // framework's list in the order they connected.
    std::unique_ptr<GCController> m_Controllers[16];
    std::vector<GCController*> m_ControllerList;

    // The motion queue: its thread takes the samples in order.
    std::mutex m_MotionMutex;
    std::condition_variable m_MotionChanged;
    std::deque<MotionSample> m_MotionSamples;
    size_t m_MotionBusy = 0;
    bool m_MotionStop = false;
    std::thread m_MotionThread;
};
