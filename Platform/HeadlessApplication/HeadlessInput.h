// Feeds the input script's events to the engine at the start of each frame:
// keys and the pointer to the input manager (the stand-in's hardware keyboard
// and pointer), touches as UIKit touch events on the game view, which the
// shell's touch input (Classes/Dorod/DorodTouchInput.h) turns into the
// frame's touch list; then the frame's commit of that list. The script's
// pixels (from the bottom left) become view points from the top left, so that
// the touch input's conversion gives them back. The touch input's platform is
// the engine's input platform while this lives.
#pragma once

#include "Classes/Dorod/DorodUITouch.h"
#include "Platform/HeadlessApplication/InputScript.h"

#include <cstddef>
#include <vector>

class HeadlessInput
{
public:
    // screenScale: pixels per point of the game view.
    explicit HeadlessInput(float screenScale = 1.0f);
    ~HeadlessInput();
    HeadlessInput(const HeadlessInput&) = delete;
    HeadlessInput& operator=(const HeadlessInput&) = delete;

    // Applies the key, pointer and touch events among events (others are
    // left to the caller) at time now (seconds), then commits the touches. A
    // touch event for a finger that has no touch, other than "began", is
    // logged as an error and dropped. Main thread, before the frame's player
    // loop.
    void BeginFrame(const std::vector<const InputScriptEvent*>& events, double now);

    // The game view's size in pixels (its bounds are that over the scale).
    void SetViewSize(int width, int height);
    UIView& GetGameView() { return m_GameView; }
    // The frame's touch list.
    size_t GetTouchCount() const;

private:
    void SendTouch(const InputScriptEvent& event, double now);

    float m_Scale;
    UIView m_GameView;
    // The live touch of each script finger, or null.
    UITouchRef m_Fingers[128];
    std::vector<UITouchRef> m_EventTouches;
    std::vector<UITouchRef> m_AllTouches;
};
