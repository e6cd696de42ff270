// Touches: the game view's UIKit touch events kept in a table of 128 slots,
// one a finger, and published once a frame as the frame's touch list that the
// engine's input reads until the next commit. Touches that got no event in a
// frame are stationary; an end that comes in the frame its touch began is held
// back one frame; an ended or cancelled touch is listed for one frame and its
// slot freed by the commit that lists it. Main thread only, no lock: the
// touch events and the frame both run there.
#pragma once

#include "Classes/Dorod/DorodUITouch.h"
#include "Runtime/Input/InputPlatform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One finger: the managed Touch image first (fingerId is the slot's index),
// then the bookkeeping.
struct TouchSlot
{
    Touch image;
    // The touch that owns the slot; null when the slot is free.
    UITouchRef touch;
    // touchFrameCounter when the slot was last written.
    uint32_t lastUpdateFrame = 0;
    // The timestamp of the slot's latest event.
    double lastEventTime = 0.0;
    // 0, or the end phase (3 or 4) that came in the frame its touch began.
    int32_t pendingEndPhase = 0;
};

enum { kDorodTouchSlotCount = 128 };

// What the touch input asks of the shell: the game view (touches of views
// registered for game coordinates are located in it), the screen's force
// touch capability, and the build's stylus switch. Unfilled: no game view, no
// force touch, no stylus.
struct DorodTouchInputHooks
{
    UIView* (*gameView)() = nullptr;
    // The main screen's force-touch capability is "available".
    bool (*forceTouchAvailable)() = nullptr;
    bool stylusFeatureEnabled = false;
    // Runs after each commit's mouse emulation: the game controllers' update.
    void (*afterCommit)() = nullptr;
    // The current device generates device-orientation notifications, and
    // the request that it stop.
    bool (*generatingDeviceOrientationNotifications)() = nullptr;
    void (*endGeneratingDeviceOrientationNotifications)() = nullptr;
};
void SetDorodTouchInputHooks(const DorodTouchInputHooks* hooks);

// The view callbacks: each updates the slots from the event's touches (their
// phases decide what happens) and allTouches (a live touch that is missing
// there is cancelled).
void DorodSendTouchesBegin(const std::vector<UITouchRef>& touches, const std::vector<UITouchRef>& allTouches);
void DorodSendTouchesMoved(const std::vector<UITouchRef>& touches, const std::vector<UITouchRef>& allTouches);
void DorodSendTouchesEnded(const std::vector<UITouchRef>& touches, const std::vector<UITouchRef>& allTouches);
void DorodSendTouchesCancelled(const std::vector<UITouchRef>& touches, const std::vector<UITouchRef>& allTouches);
void DorodProcessTouches(const std::vector<UITouchRef>& touches, const std::vector<UITouchRef>& allTouches);

// How touches on view are taken: 0 dropped, 1 located in the game view, any
// other value located in their own view (the default).
void DorodSetViewTouchProcessing(const UIView* view, int policy);

// A point of view (points, top left origin) in screen pixels from the bottom
// left, by the screen manager's size; a view without width or height gives
// (0, 0).
Vector2f DorodConvertTouchPoint(DorodPoint point, const UIView* view);

// The frame counter to 1, the slots reset, the accelerometer queue emptied.
void DorodInputReset();
// Every slot free (its fingerId its index, phase cancelled), both counts 0.
void ResetTouchSlots();
// Publishes the slots as the frame's list (see above), then runs the input
// manager's mouse emulation and the afterCommit hook. Once a frame.
void DorodCommitTouches();
// Player clean-up: the slots reset, the accelerometer queue emptied, and a
// device that generates device-orientation notifications asked to stop.
void DorodInputShutdown();

// The frame's list.
uint32_t DorodGetTouchCount();
// Copies entry index's image into out; false (out untouched) past the count.
bool DorodGetTouch(uint32_t index, Touch& out);
// The listed touches that are not ended, cancelled or indirect.
int DorodGetActiveTouchCount();
// The game view takes several fingers.
bool DorodIsMultiTouchEnabled();
// Force touch or a stylus (worked out once).
bool DorodIsTouchPressureSupported();

// touchFrameCounter: 1 after a reset, one more each commit. Any thread.
uint32_t DorodGetTouchFrameCounter();
// One past the highest slot in use.
uint32_t DorodGetTouchSlotCount();

// The engine's input platform over the frame's list (the screen height from
// the screen manager).
IInputPlatform& GetDorodTouchInputPlatform();

// What the shell's accelerometer queue does on a reset (set by the sensors;
// unfilled, nothing).
void SetDorodClearAccelerationQueueHook(void (*clear)());
