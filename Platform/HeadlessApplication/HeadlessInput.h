// Feeds the input script's key and touch events to the engine at the start of
// each frame: keys to the input manager, touches to the frame's touch list of
// the headless input platform (installed with SetInputPlatform while this
// lives). Touches follow the platform's rules: a touch that gets no event in a
// frame is stationary, and an ended or cancelled touch leaves the list one
// frame after it ended.
#pragma once

#include "Platform/HeadlessApplication/InputScript.h"
#include "Runtime/Input/InputPlatform.h"

#include <vector>

class HeadlessInput
{
public:
    explicit HeadlessInput(float screenHeight);
    ~HeadlessInput();
    HeadlessInput(const HeadlessInput&) = delete;
    HeadlessInput& operator=(const HeadlessInput&) = delete;

    // Applies the key and touch events among events (others are left to the
    // caller) at frame time now (seconds). A touch event for a finger that
    // has no touch, other than "began", is logged as an error and dropped.
    // Main thread, before the frame's player loop.
    void BeginFrame(const std::vector<const InputScriptEvent*>& events, double now);

    const HeadlessInputPlatform& GetPlatform() const { return m_Platform; }
    // The screen's height, against which touch positions are turned over,
    // when the screen changes size.
    void SetScreenHeight(float screenHeight) { m_Platform.SetScreenHeight(screenHeight); }
    size_t GetTouchCount() const { return m_Touches.size(); }

private:
    struct ActiveTouch
    {
        Touch touch;
        double lastTime;
    };
    ActiveTouch* FindTouch(int32_t finger);

    HeadlessInputPlatform m_Platform;
    std::vector<ActiveTouch> m_Touches;
};
