/*
 * Turns scripted events into calls on the engine's touch, controller, motion and key interfaces.
 * The constructor installs the object behind process-wide hooks; these are plain function
 * pointers, so the static ones find the object through one global pointer. BeginFrame applies a
 * frame's events in list order: touches go through SendTouch to a view's touch methods, controller
 * events edit the objects that ControllerList exposes, and acceleration samples cross to a second
 * thread. It waits for that thread to finish them before it updates the motion sensors and commits
 * the touches.
 */
#include "Platform/HeadlessApplication/HeadlessInput.h"
#include "Platform/HeadlessApplication/HeadlessUIKit.h"

#include "Classes/Dorod/DorodInputStep.h"
#include "Classes/Dorod/DorodTouchInput.h"
#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// The instance constructed last, for the static callbacks, which get no context argument. Null
// once that instance is destroyed.
HeadlessInput* g_InstalledHeadlessInput = nullptr;
} // namespace

void HeadlessInputGameView::touchesBegan(const std::vector<UITouchRef>& touches, const UIEvent& event)
{
    DorodSendTouchesBegin(touches, event.allTouches);
}

void HeadlessInputGameView::touchesMoved(const std::vector<UITouchRef>& touches, const UIEvent& event)
{
    DorodSendTouchesMoved(touches, event.allTouches);
}

void HeadlessInputGameView::touchesEnded(const std::vector<UITouchRef>& touches, const UIEvent& event)
{
    DorodSendTouchesEnded(touches, event.allTouches);
}

void HeadlessInputGameView::touchesCancelled(const std::vector<UITouchRef>& touches, const UIEvent& event)
{
    DorodSendTouchesCancelled(touches, event.allTouches);
}

// A scale of zero, below zero or NaN fails the test and becomes 1, since SetViewSize divides by
// it.
HeadlessInput::HeadlessInput(float screenScale) : m_Scale(screenScale > 0.0f ? screenScale : 1.0f)
{
    g_InstalledHeadlessInput = this;
    SetHeadlessGLView(&m_GameView);
    DorodTouchInputHooks hooks;
    hooks.gameView = &DorodGetGLView;
    hooks.afterCommit = &DorodUpdateControllers;
    hooks.generatingDeviceOrientationNotifications = &HeadlessIsGeneratingDeviceOrientationNotifications;
    hooks.endGeneratingDeviceOrientationNotifications = &HeadlessEndGeneratingDeviceOrientationNotifications;
    SetDorodTouchInputHooks(&hooks);
    DorodGameControllerFramework framework;
    framework.load = &HeadlessInput::LoadControllerFramework;
    framework.controllers = &HeadlessInput::ControllerList;
    SetDorodGameControllerFramework(&framework);
    DorodInputStepHooks stepHooks;
    stepHooks.splashScreenFinished = &HeadlessInput::SplashFinished;
    SetDorodInputStepHooks(&stepHooks);
    DorodResetInputStep();
    DorodInputReset();
    SetInputPlatform(&GetDorodTouchInputPlatform());
    // Started last, when the mutex, queue and flags the thread uses are constructed and the hooks
    // are set.
    m_MotionThread = std::thread([this] { RunMotionQueue(); });
}

bool HeadlessInput::LoadControllerFramework()
{
    return true;
}

const std::vector<GCController*>* HeadlessInput::ControllerList()
{
    // Hands out the live vector, so connects and disconnects show up in it without registering
    // again.
    return g_InstalledHeadlessInput != nullptr ? &g_InstalledHeadlessInput->m_ControllerList : nullptr;
}

void HeadlessInput::ApplyControllerEvent(const InputScriptEvent& event)
{
    // A reference to the owning slot, so assigning or resetting it changes the array. The index is
    // not checked here: BeginFrame lets through only 0 to 15.
    std::unique_ptr<GCController>& slot = m_Controllers[event.controller];
    if (event.controllerAction == InputScriptEvent::kControllerConnect)
    {
        // Connecting a number already in use replaces its controller. The old pointer must leave
        // the list before the assignment below frees the object. The find succeeds because a
        // filled slot has its pointer in the list.
        if (slot != nullptr)
            m_ControllerList.erase(std::find(m_ControllerList.begin(), m_ControllerList.end(), slot.get()));
        slot = std::make_unique<GCController>();
        slot->vendorName = event.text;
        // Connection 0 marks the controller as attached, 2 adds the suffix to its name, and
        // another value does neither.
        if (event.connection == 2)
            slot->vendorName += " (Forwarded)";
        slot->attachedToDevice = event.connection == 0;
        if (event.extended)
            slot->extendedGamepad = std::make_unique<GCExtendedGamepad>();
        else
            slot->gamepad = std::make_unique<GCGamepad>();
        if (event.motion)
            slot->motion = std::make_unique<GCMotion>();
        // A replaced controller goes to the end: with 0 and 1 connected in that order, connecting
        // 0 again leaves the list as 1, 0.
        m_ControllerList.push_back(slot.get());
        return;
    }
    // The actions from here on need a controller that is connected; without one the event is
    // logged and dropped.
    if (slot == nullptr)
    {
        core::string message = Format("Input script frame %d: controller %d is not connected.", event.frame,
                                      event.controller);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return;
    }
    GCController& controller = *slot;
    // Connecting makes exactly one of the two pads, so this is not null. The extended pad is used
    // through its base type, which lets both kinds share the code for buttons, directions and
    // shoulders.
    GCGamepad* pad = controller.extendedGamepad != nullptr ? controller.extendedGamepad.get() : controller.gamepad.get();
    switch (event.controllerAction)
    {
        case InputScriptEvent::kControllerButton:
        {
            // Pressed means a value above zero: 0.25 gives {0.25, true}, and 0 gives {0, false}.
            const GCControllerButtonInput value{event.x, event.x > 0.0f};
            GCExtendedGamepad* extended = controller.extendedGamepad.get();
            const std::string& name = event.text;
            if (name == "a")
                pad->buttonA = value;
            else if (name == "b")
                pad->buttonB = value;
            else if (name == "x")
                pad->buttonX = value;
            else if (name == "y")
                pad->buttonY = value;
            else if (name == "up")
                pad->dpad.up = value;
            else if (name == "down")
                pad->dpad.down = value;
            else if (name == "left")
                pad->dpad.left = value;
            else if (name == "right")
                pad->dpad.right = value;
            else if (name == "left-shoulder")
                pad->leftShoulder = value;
            else if (name == "right-shoulder")
                pad->rightShoulder = value;
            else if (name == "left-trigger" && extended != nullptr)
                extended->leftTrigger = value;
            else if (name == "right-trigger" && extended != nullptr)
                extended->rightTrigger = value;
            // A name that matches nothing, or a trigger on a pad that is not extended, gets here
            // with the state unchanged.
            break;
        }
        case InputScriptEvent::kControllerStick:
        {
            GCExtendedGamepad* extended = controller.extendedGamepad.get();
            // The finger field serves as the stick number: 0 is the left stick, another value the
            // right. A pad without sticks takes 0 as its directional pad and ignores the rest.
            GCControllerDirectionPad* stick = extended == nullptr ? (event.finger == 0 ? &pad->dpad : nullptr)
                                              : event.finger == 0 ? &extended->leftThumbstick
                                                                  : &extended->rightThumbstick;
            if (stick != nullptr)
            {
                stick->xAxis.value = event.x;
                stick->yAxis.value = event.y;
            }
            break;
        }
        case InputScriptEvent::kControllerPause:
            if (controller.controllerPausedHandler)
                controller.controllerPausedHandler(&controller);
            break;
        case InputScriptEvent::kControllerDisconnect:
            // The list holds raw pointers, so the entry goes before the reset frees the
            // controller. The local reference to it dangles after that and must not be used.
            m_ControllerList.erase(std::find(m_ControllerList.begin(), m_ControllerList.end(), slot.get()));
            slot.reset();
            break;
        default:
            break;
    }
}

bool HeadlessInput::SplashFinished()
{
    return g_InstalledHeadlessInput != nullptr && g_InstalledHeadlessInput->m_SplashFinished;
}

void HeadlessInput::RunMotionQueue()
{
    std::unique_lock<std::mutex> lock(m_MotionMutex);
    for (;;)
    {
        // Both the frame and this thread wait on this one condition variable, so a wake-up may be
        // meant for the other; the predicate sorts that out.
        m_MotionChanged.wait(lock, [this] { return m_MotionStop || !m_MotionSamples.empty(); });
        // The stop flag ends the loop only once the queue is empty: with three samples left at the
        // stop, all three are still handled before the return.
        if (m_MotionSamples.empty())
            return;
        const MotionSample sample = m_MotionSamples.front();
        m_MotionSamples.pop_front();
        // The handler runs without the mutex, so it does not hold up a thread that queues samples
        // or sets the stop flag.
        lock.unlock();
        DorodAccelerometerHandler(sample.x, sample.y, sample.z, sample.timestamp);
        lock.lock();
        // Lowered only after the handler returns, so zero means handled and not merely dequeued.
        // With one sample, the queue is already empty while the count is still 1.
        --m_MotionBusy;
        m_MotionChanged.notify_all();
    }
}

HeadlessInput::~HeadlessInput()
{
    {
        // Set under the mutex: otherwise the thread could test the predicate, miss the
        // notification and then sleep for good, and the join would hang.
        std::lock_guard<std::mutex> lock(m_MotionMutex);
        m_MotionStop = true;
    }
    m_MotionChanged.notify_all();
    // Joined before the input shuts down below, so this thread makes no handler call during or
    // after the shutdown.
    m_MotionThread.join();
    if (GetInputPlatform() == &GetDorodTouchInputPlatform())
        SetInputPlatform(nullptr);
    DorodInputShutdown();
    // If another instance was constructed since, the hooks and the global are that one's and stay
    // in place.
    if (g_InstalledHeadlessInput == this)
    {
        SetDorodTouchInputHooks(nullptr);
        SetDorodInputStepHooks(nullptr);
        SetDorodGameControllerFramework(nullptr);
        if (HeadlessGLViewSetHere() == &m_GameView)
            SetHeadlessGLView(nullptr);
        g_InstalledHeadlessInput = nullptr;
    }
}

void HeadlessInput::SetViewSize(int width, int height)
{
    // Pixels to points: 640 pixels at scale 2 are 320 points.
    m_GameView.boundsWidth = width / static_cast<double>(m_Scale);
    m_GameView.boundsHeight = height / static_cast<double>(m_Scale);
}

size_t HeadlessInput::GetTouchCount() const
{
    return DorodGetTouchCount();
}

void HeadlessInput::SendTouch(const InputScriptEvent& event, double now)
{
    // The screen's touches go to the game view, which covers the screen.
    UIView* gameView = DorodGetGLView();
    if (gameView == nullptr)
        gameView = &m_GameView;
    // A reference to the slot, so the reset at the end empties it. BeginFrame has checked that the
    // index is 0 to 127.
    UITouchRef& finger = m_Fingers[event.finger];
    if (event.phase == kTouchBegan)
    {
        // A finger that begins again is a new touch; the old one, no longer
        // among the event's touches, is cancelled.
        finger = std::make_shared<UITouch>();
        finger->view = gameView;
        finger->type = kTouchDirect;
    }
    else if (finger == nullptr)
    {
        core::string message =
            Format("Input script frame %d: finger %d has no touch to continue.", event.frame, event.finger);
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        return;
    }
    // A finger whose view is no longer the game view (the rendering view was
    // replaced under it) goes on in the one that is: the old may be gone.
    finger->view = gameView;
    // Pixels from the bottom left of the screen to points from the top left
    // of the view.
    const ScreenManager* screen = GetScreenManagerPtr();
    // Without a screen, or with one of zero width, the view's own bounds turned back into pixels
    // stand in. The height below is chosen separately in the same way.
    const double width = screen != nullptr && screen->GetWidth() > 0 ? screen->GetWidth() : gameView->boundsWidth * m_Scale;
    const double height =
        screen != nullptr && screen->GetHeight() > 0 ? screen->GetHeight() : gameView->boundsHeight * m_Scale;
    DorodPoint point;
    // Guards the divisions. On a 640 x 480 screen, with a 320 x 240 view at the origin, the event
    // (160, 120) becomes x = 80 and y = (1 - 0.25) * 240 = 180.
    if (width > 0.0 && height > 0.0)
    {
        point.x = event.x / width * gameView->boundsWidth + gameView->origin.x;
        point.y = (1.0 - event.y / height) * gameView->boundsHeight + gameView->origin.y;
    }
    UITouch& touch = *finger;
    // Must come before windowLocation is overwritten. A new touch has no earlier place, so both
    // are the same point and its first movement is zero.
    touch.previousWindowLocation = event.phase == kTouchBegan ? point : touch.windowLocation;
    touch.windowLocation = point;
    touch.phase = event.phase;
    touch.timestamp = now;
    // Zero keeps the count the touch already has.
    if (event.tapCount > 0)
        touch.tapCount = event.tapCount;

    // Rebuilt for each touch event from the live fingers. A finger that is ending is still among
    // them, as its slot is cleared only after delivery.
    m_Event.allTouches.clear();
    for (const UITouchRef& live : m_Fingers)
        if (live != nullptr)
            m_Event.allTouches.push_back(live);
    m_EventTouches.assign(1, finger);
    switch (event.phase)
    {
        case kTouchBegan:
            gameView->touchesBegan(m_EventTouches, m_Event);
            break;
        case kTouchEnded:
            gameView->touchesEnded(m_EventTouches, m_Event);
            break;
        case kTouchCanceled:
            gameView->touchesCancelled(m_EventTouches, m_Event);
            break;
        // Phases without a case of their own are delivered as moves.
        default:
            gameView->touchesMoved(m_EventTouches, m_Event);
            break;
    }
    // Done after delivery. The slot is then empty, so a later move of this finger is refused until
    // it begins again.
    if (event.phase == kTouchEnded || event.phase == kTouchCanceled)
        finger.reset();
}

void HeadlessInput::BeginFrame(const std::vector<const InputScriptEvent*>& events, double now, bool splashFinished)
{
    // Stored first, so that the splash hook answers with this frame's value from here on.
    m_SplashFinished = splashFinished;
    // The step's first run resets the input before this frame's events.
    const bool stepRuns = DorodInputStepReady();
    InputManager* inputManager = GetInputManagerPtr();
    const DorodMotionManager* motion = DorodGetMotionManager();
    // Read once, so one answer holds for the whole frame. While the accelerometer is stopped, its
    // events match no branch below and are dropped.
    const bool accelerometerRuns = motion != nullptr && motion->accelerometerStarted;
    size_t samples = 0;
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
        if (event->type == InputScriptEvent::kAccel && accelerometerRuns)
        {
            std::lock_guard<std::mutex> lock(m_MotionMutex);
            m_MotionSamples.push_back(MotionSample{event->x, event->y, event->z, now});
            // Raised under the same lock as the push, so the thread cannot finish a sample before
            // it is counted.
            ++m_MotionBusy;
            ++samples;
            continue;
        }
        // The limits are the sizes of m_Fingers and m_Controllers; events outside them are
        // ignored.
        if (event->type == InputScriptEvent::kTouch && event->finger >= 0 && event->finger < 128)
            SendTouch(*event, now);
        else if (event->type == InputScriptEvent::kController && event->controller >= 0 && event->controller < 16)
            ApplyControllerEvent(*event);
    }
    if (samples > 0)
    {
        m_MotionChanged.notify_all();
        std::unique_lock<std::mutex> lock(m_MotionMutex);
        // The wait releases the mutex, which the motion thread needs to take samples and lower the
        // count.
        m_MotionChanged.wait(lock, [this] { return m_MotionBusy == 0; });
    }
    // Uses the answer taken before the events. When the step was not ready, the events above have
    // still been applied, but nothing is committed here.
    if (stepRuns)
    {
        DorodUpdateMotionSensors();
        DorodCommitTouches();
    }
}
