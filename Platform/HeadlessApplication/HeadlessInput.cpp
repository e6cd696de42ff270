#include "Platform/HeadlessApplication/HeadlessInput.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

HeadlessInput::HeadlessInput(float screenHeight) : m_Platform(screenHeight)
{
    SetInputPlatform(&m_Platform);
}

HeadlessInput::~HeadlessInput()
{
    if (GetInputPlatform() == &m_Platform)
        SetInputPlatform(nullptr);
}

HeadlessInput::ActiveTouch* HeadlessInput::FindTouch(int32_t finger)
{
    for (ActiveTouch& active : m_Touches)
    {
        if (active.touch.fingerId == finger)
            return &active;
    }
    return nullptr;
}

void HeadlessInput::BeginFrame(const std::vector<const InputScriptEvent*>& events, double now)
{
    // Touches that ended last frame leave; the others stand still unless an
    // event moves them.
    m_Touches.erase(std::remove_if(m_Touches.begin(), m_Touches.end(),
                                   [](const ActiveTouch& active) {
                                       return active.touch.phase == kTouchEnded ||
                                              active.touch.phase == kTouchCanceled;
                                   }),
                    m_Touches.end());
    for (ActiveTouch& active : m_Touches)
    {
        active.touch.phase = kTouchStationary;
        active.touch.positionDelta = Vector2f(0.0f, 0.0f);
    }

    InputManager* inputManager = GetInputManagerPtr();
    for (const InputScriptEvent* event : events)
    {
        if (event->type == InputScriptEvent::kKey)
        {
            if (inputManager != nullptr)
                inputManager->SetKeyState(event->keyCode, event->down);
            continue;
        }
        if (event->type == InputScriptEvent::kMouse)
        {
            if (inputManager != nullptr)
                inputManager->SetMousePosition(Vector2f(event->x, event->y));
            continue;
        }
        if (event->type != InputScriptEvent::kTouch)
            continue;
        const Vector2f position(event->x, event->y);
        ActiveTouch* active = FindTouch(event->finger);
        if (event->phase == kTouchBegan)
        {
            if (active == nullptr)
            {
                if (m_Touches.size() >= HeadlessInputPlatform::kMaxTouches)
                {
                    LogString("Out of free touches!", __FILE__, __LINE__, kLogModeError);
                    continue;
                }
                m_Touches.push_back(ActiveTouch());
                active = &m_Touches.back();
            }
            std::memset(&active->touch, 0, sizeof(Touch));
            active->touch.fingerId = event->finger;
            active->touch.position = position;
            active->touch.rawPosition = position;
            active->touch.tapCount = 1;
            active->touch.phase = kTouchBegan;
            active->touch.type = kTouchDirect;
            active->touch.pressure = 1.0f;
            active->touch.maximumPossiblePressure = 1.0f;
            active->lastTime = now;
            continue;
        }
        if (active == nullptr)
        {
            core::string message =
                Format("Input script frame %d: finger %d has no touch to continue.", event->frame, event->finger);
            LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
            continue;
        }
        active->touch.positionDelta = Vector2f(position.x - active->touch.position.x,
                                               position.y - active->touch.position.y);
        active->touch.position = position;
        active->touch.timeDelta = static_cast<float>(now - active->lastTime);
        active->touch.phase = event->phase;
        active->lastTime = now;
    }

    std::vector<Touch> list;
    list.reserve(m_Touches.size());
    for (const ActiveTouch& active : m_Touches)
        list.push_back(active.touch);
    m_Platform.SetTouches(list.empty() ? nullptr : list.data(), static_cast<uint32_t>(list.size()));
    // As the device shell does once the frame's touches are known: the mouse
    // follows them, and its presses reach the GUI as mouse events.
    if (inputManager != nullptr)
        inputManager->SimulateMouseWithTouches();
}
