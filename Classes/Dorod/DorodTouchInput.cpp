/*
 * Turns the platform's touch events into one stable list of touches per frame. Between frames,
 * events update a fixed table of slots; DorodCommitTouches then settles the phases, copies the
 * occupied slots to a separate frame list and frees the slots whose touch has ended. The touch
 * queries read that list, so an event arriving after the commit does not change what the frame
 * sees. A frame counter tells a slot's first event of a frame from later ones. DorodInputReset has
 * to run before the first event, as it numbers the slots and starts the counter.
 */
#include "Classes/Dorod/DorodTouchInput.h"

#include "Classes/Dorod/DorodDeviceQueries.h"
#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/Dorod/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <set>

// The image is what managed code copies byte for byte.
static_assert(offsetof(Touch, fingerId) == 0, "Touch.fingerId");
static_assert(offsetof(Touch, position) == 4, "Touch.position");
static_assert(offsetof(Touch, rawPosition) == 12, "Touch.rawPosition");
static_assert(offsetof(Touch, positionDelta) == 20, "Touch.positionDelta");
static_assert(offsetof(Touch, timeDelta) == 28, "Touch.timeDelta");
static_assert(offsetof(Touch, tapCount) == 32, "Touch.tapCount");
static_assert(offsetof(Touch, phase) == 36, "Touch.phase");
static_assert(offsetof(Touch, type) == 40, "Touch.type");
static_assert(offsetof(Touch, pressure) == 44, "Touch.pressure");
static_assert(offsetof(Touch, maximumPossiblePressure) == 48, "Touch.maximumPossiblePressure");
static_assert(offsetof(Touch, radius) == 52, "Touch.radius");
static_assert(offsetof(Touch, radiusVariance) == 56, "Touch.radiusVariance");
static_assert(offsetof(Touch, altitudeAngle) == 60, "Touch.altitudeAngle");
static_assert(offsetof(Touch, azimuthAngle) == 64, "Touch.azimuthAngle");
static_assert(sizeof(Touch) == 68, "Touch");

namespace
{
// The live slots, written by events. The count is one past the last slot in use, so empty slots
// may lie below it and each loop has to test touch. Neither the slots nor the frame list has a
// lock: events, commits and queries belong on one thread.
TouchSlot g_TouchSlots[kDorodTouchSlotCount];
uint32_t g_TouchSlotCount = 0;
// The last commit's copy, packed without gaps. Entries past the count may still hold earlier
// touches until they are overwritten or input shuts down.
TouchSlot g_FrameTouches[kDorodTouchSlotCount];
uint32_t g_FrameTouchCount = 0;
// Read by the motion queue's thread as a frame tag: atomic.
std::atomic<uint32_t> g_TouchFrameCounter{0};

// Keyed by address, not retained.
std::set<const UIView*> g_IgnoredTouchViews;
// Touches of these views are measured in the game view instead of their own view.
std::set<const UIView*> g_GameCoordinateTouchViews;

DorodTouchInputHooks g_TouchHooks;
void (*g_ClearAccelerationQueue)() = nullptr;

// Worked out on first need: -1 not yet, else 0 or 1.
int g_ForceTouchAvailable = -1;
int g_StylusSupported = -1;

// A pendingEndPhase of 0 means that no end is waiting, which works because 0 is not one of these
// two phases.
bool IsTouchEndPhase(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCanceled;
}

bool TouchForceAvailable()
{
    // The hook is asked once and its answer kept until SetDorodTouchInputHooks puts the value back
    // to -1.
    if (g_ForceTouchAvailable < 0)
        g_ForceTouchAvailable = iosVersionAtLeast_9_0 && g_TouchHooks.forceTouchAvailable != nullptr &&
                                g_TouchHooks.forceTouchAvailable();
    return g_ForceTouchAvailable != 0;
}

bool TouchStylusSupported()
{
    if (g_StylusSupported < 0)
        g_StylusSupported = iosVersionAtLeast_9_1 && DorodDeviceSupportsStylus();
    return g_StylusSupported != 0;
}

UIView* TouchGameView()
{
    return g_TouchHooks.gameView != nullptr ? g_TouchHooks.gameView() : nullptr;
}

bool TouchListContains(const std::vector<UITouchRef>& touches, const UITouch* touch)
{
    for (const UITouchRef& t : touches)
        if (t.get() == touch)
            return true;
    return false;
}

// Clears what is gathered per frame, so that the event's own values add up from zero. Position,
// type, radius and lastEventTime are left alone. Pressure becomes 1 of a maximum of 1, which is
// what a touch without force data reports.
void StartTouchSlotFrame(TouchSlot& slot, int32_t phase)
{
    Touch& image = slot.image;
    image.timeDelta = 0.0f;
    image.tapCount = 0;
    image.positionDelta = Vector2f(0.0f, 0.0f);
    image.phase = phase;
    slot.pendingEndPhase = 0;
    image.pressure = 1.0f;
    image.maximumPossiblePressure = 1.0f;
    image.altitudeAngle = 0.0f;
    image.azimuthAngle = 0.0f;
}

// Finds the slot that follows this touch object, or takes the lowest free one. The slot's index is
// its finger id: with 0 and 1 in use and 0 then freed, the next new touch is finger 0 again.
TouchSlot* FindOrAllocateTouchSlot(const UITouchRef& touch)
{
    for (uint32_t i = 0; i < g_TouchSlotCount; ++i)
    {
        TouchSlot& slot = g_TouchSlots[i];
        if (slot.touch.get() != touch.get())
            continue;
        // A slot whose end is reported or still waiting is passed over, so the same touch object
        // starting again within the frame gets a second slot and does not overwrite the end.
        const bool endedThisFrame = slot.lastUpdateFrame >= g_TouchFrameCounter && IsTouchEndPhase(slot.image.phase);
        if (!endedThisFrame && !IsTouchEndPhase(slot.pendingEndPhase))
            return &slot;
    }
    for (uint32_t i = 0; i < kDorodTouchSlotCount; ++i)
    {
        TouchSlot& slot = g_TouchSlots[i];
        if (slot.touch != nullptr)
            continue;
        slot.touch = touch;
        if (g_TouchSlotCount < i + 1)
            g_TouchSlotCount = i + 1;
        return &slot;
    }
    // With all slots taken the event is dropped; the caller gets null and must not go on.
    LogStringToConsole("Out of free touches!", 0, "", 157, kLogModeError, 0, 0, nullptr);
    return nullptr;
}

// DorodConvertTouchPoint for one view, its factors worked out once.
struct TouchPointConversion
{
    // Without a view, a screen or a positive size the factors stay 0, and every finite point
    // converts to (0, 0). The negated comparisons also turn away a NaN size, and nothing is
    // divided by zero.
    explicit TouchPointConversion(const UIView* view)
    {
        const ScreenManager* screen = GetScreenManagerPtr();
        if (view == nullptr || screen == nullptr || !(view->boundsWidth > 0.0) || !(view->boundsHeight > 0.0))
            return;
        height = screen->GetHeight();
        scaleX = screen->GetWidth() / view->boundsWidth;
        scaleY = height / view->boundsHeight;
    }
    Vector2f operator()(DorodPoint point) const
    {
        // Scales to screen pixels and turns y to count upwards from the bottom. For a 320 by 480
        // view on a 640 by 960 screen both factors are 2, so (10, 20) gives (20, 960 - 40) = (20,
        // 920).
        return Vector2f(static_cast<float>(point.x * scaleX), static_cast<float>(height - point.y * scaleY));
    }
    double height = 0.0;
    double scaleX = 0.0;
    double scaleY = 0.0;
};

// The last view's conversion: an event's touches and the next event's
// mostly share a view, and the sizes seldom change, so the factors are
// worked out again only when one of their inputs has.
struct CachedTouchPointConversion
{
    const UIView* view = nullptr;
    const ScreenManager* screen = nullptr;
    double boundsWidth = 0.0;
    double boundsHeight = 0.0;
    int width = 0;
    int height = 0;
    TouchPointConversion conversion{nullptr};
};
CachedTouchPointConversion g_LastTouchConversion;

// The result refers to the shared cache and holds only until a call for other inputs replaces it.
const TouchPointConversion& ConversionFor(const UIView* view)
{
    CachedTouchPointConversion& cache = g_LastTouchConversion;
    const ScreenManager* screen = GetScreenManagerPtr();
    const int width = screen != nullptr ? screen->GetWidth() : 0;
    const int height = screen != nullptr ? screen->GetHeight() : 0;
    // The cached view pointer is only compared, never followed. The null test stands before the
    // size tests because those read the view; a null view is therefore worked out anew each time.
    if (view != cache.view || screen != cache.screen || width != cache.width || height != cache.height ||
        view == nullptr || view->boundsWidth != cache.boundsWidth || view->boundsHeight != cache.boundsHeight)
    {
        cache.view = view;
        cache.screen = screen;
        cache.width = width;
        cache.height = height;
        cache.boundsWidth = view != nullptr ? view->boundsWidth : 0.0;
        cache.boundsHeight = view != nullptr ? view->boundsHeight : 0.0;
        cache.conversion = TouchPointConversion(view);
    }
    return cache.conversion;
}

// Applies one event to its slot: first the phase, by whether the slot was already updated this
// frame, then the place, time and force.
void ProcessOneTouchEvent(const UITouchRef& t)
{
    if (g_IgnoredTouchViews.count(t->view) != 0)
        return;
    TouchSlot* found = FindOrAllocateTouchSlot(t);
    if (found == nullptr)
        return;
    TouchSlot& slot = *found;
    Touch& image = slot.image;

    const int32_t p = t->phase;
    // Taking the event's own time as the last one makes a new touch's timeDelta 0, whatever the
    // slot's previous touch left there.
    if (p == kTouchBegan)
    {
        slot.lastEventTime = t->timestamp;
        StartTouchSlotFrame(slot, p);
    }
    else if (slot.lastUpdateFrame < g_TouchFrameCounter)
    {
        StartTouchSlotFrame(slot, p);
    }
    else if (IsTouchEndPhase(p))
    {
        // A touch that begins and ends within one frame must still be seen to begin, so its end
        // waits. If both come in frame 5, that commit reports the begin, the commit of frame 6
        // reports the end, and the slot is then freed.
        if (image.phase == kTouchBegan)
            slot.pendingEndPhase = p;
        else
            image.phase = p;
    }
    else if (p == kTouchMoved && image.phase == kTouchStationary)
    {
        // A later move in the same frame only replaces a stationary phase; a begin stays a begin,
        // though its position and delta are still updated below.
        image.phase = kTouchMoved;
    }

    const UIView* reference = g_GameCoordinateTouchViews.count(t->view) != 0 ? TouchGameView() : t->view;
    // Before the locations: nothing of them is then held across its calls.
    const TouchPointConversion& convert = ConversionFor(reference);
    // Set before the stylus test below, which reads it. On older systems the slot keeps the type
    // it had.
    if (iosVersionAtLeast_9_0)
        image.type = t->type;

    DorodPoint location;
    DorodPoint previous;
    if (g_TouchHooks.stylusFeatureEnabled && TouchStylusSupported() && image.type == kTouchStylus)
    {
        location = t->preciseLocationInView(reference);
        previous = t->precisePreviousLocationInView(reference);
        image.azimuthAngle = static_cast<float>(t->azimuthAngleInView(reference));
        image.altitudeAngle = static_cast<float>(t->altitudeAngle);
    }
    else
    {
        location = t->locationInView(reference);
        previous = t->previousLocationInView(reference);
    }
    image.position = convert(location);
    // The raw position stays in the view's own units with y downwards, neither scaled nor turned.
    image.rawPosition = Vector2f(static_cast<float>(location.x), static_cast<float>(location.y));
    const Vector2f before = convert(previous);
    // Adds up over the frame's events: moves from x 10 to 14 and then to 19 give 4 + 5 = 9, where
    // keeping only the last event would lose the first 4.
    image.positionDelta = Vector2f(image.positionDelta.x + (image.position.x - before.x),
                                   image.positionDelta.y + (image.position.y - before.y));
    if (iosVersionAtLeast_8_0)
    {
        image.radius = static_cast<float>(t->majorRadius);
        image.radiusVariance = static_cast<float>(t->majorRadiusTolerance);
    }
    image.tapCount = t->tapCount;
    // The time also adds up over the frame's events; a timestamp earlier than the last one adds
    // nothing.
    image.timeDelta += std::max(0.0f, static_cast<float>(t->timestamp - slot.lastEventTime));
    slot.lastEventTime = t->timestamp;
    // Only now, because the phase choice above needs the frame of the previous update.
    slot.lastUpdateFrame = g_TouchFrameCounter;
    if (image.type == kTouchStylus || TouchForceAvailable())
    {
        image.pressure = static_cast<float>(t->force);
        image.maximumPossiblePressure = static_cast<float>(t->maximumPossibleForce);
    }
    image.timeDelta = std::max(0.0f, image.timeDelta);
    slot.lastEventTime = std::max(0.0, slot.lastEventTime);
}

// Hands the committed frame list to the input manager, not the live slots.
class DorodTouchInputPlatform : public IInputPlatform
{
public:
    uint32_t GetTouchCount() const override { return DorodGetTouchCount(); }
    bool GetTouch(uint32_t index, Touch& touch) const override { return DorodGetTouch(index, touch); }
    float GetScreenHeight() const override
    {
        const ScreenManager* screen = GetScreenManagerPtr();
        return screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
    }
};
} // namespace

// Copies the table, so the caller need not keep it; null removes all hooks. The remembered force
// and stylus answers are dropped, as they may differ under the new hooks.
void SetDorodTouchInputHooks(const DorodTouchInputHooks* hooks)
{
    g_TouchHooks = hooks != nullptr ? *hooks : DorodTouchInputHooks();
    g_ForceTouchAvailable = -1;
    g_StylusSupported = -1;
}

void SetDorodClearAccelerationQueueHook(void (*clear)())
{
    g_ClearAccelerationQueue = clear;
}

Vector2f DorodConvertTouchPoint(DorodPoint point, const UIView* view)
{
    return TouchPointConversion(view)(point);
}

// This and the next three entry points do the same work: the phase is read from each touch, not
// from which function was called.
void DorodSendTouchesBegin(const std::vector<UITouchRef>& touches, const std::vector<UITouchRef>& allTouches)
{
    DorodProcessTouches(touches, allTouches);
}

void DorodSendTouchesMoved(const std::vector<UITouchRef>& touches, const std::vector<UITouchRef>& allTouches)
{
    DorodProcessTouches(touches, allTouches);
}

void DorodSendTouchesEnded(const std::vector<UITouchRef>& touches, const std::vector<UITouchRef>& allTouches)
{
    DorodProcessTouches(touches, allTouches);
}

void DorodSendTouchesCancelled(const std::vector<UITouchRef>& touches, const std::vector<UITouchRef>& allTouches)
{
    DorodProcessTouches(touches, allTouches);
}

void DorodProcessTouches(const std::vector<UITouchRef>& touches, const std::vector<UITouchRef>& allTouches)
{
    for (const UITouchRef& t : touches)
        if (t != nullptr)
            ProcessOneTouchEvent(t);
    // UIKit dropped a live touch without an end: it is cancelled. The event's
    // touches mostly come in the slots' order, so each search starts where
    // the last one matched.
    const UITouchRef* const all = allTouches.data();
    const size_t allCount = allTouches.size();
    size_t next = 0;
    // Runs after the event's touches are applied, so a touch that has just ended is skipped here
    // and not cancelled as well.
    for (uint32_t i = 0; i < g_TouchSlotCount; ++i)
    {
        TouchSlot& slot = g_TouchSlots[i];
        if (slot.touch == nullptr || IsTouchEndPhase(slot.image.phase) || IsTouchEndPhase(slot.pendingEndPhase))
            continue;
        // With slots A, B, C and a list of A and C, A matches at 0, B is searched for and
        // cancelled, and C matches at 1. A cancelled slot keeps that phase through the next
        // commit, which copies it before freeing it.
        if (next < allCount && all[next].get() == slot.touch.get())
            ++next;
        else if (!TouchListContains(allTouches, slot.touch.get()))
            slot.image.phase = kTouchCanceled;
    }
}

// Policy 0 ignores the view's touches, 1 measures them in the game view, and any other value
// restores the view's own coordinates. Erasing from both sets first keeps a view in one at most.
// The choice outlasts an input reset.
void DorodSetViewTouchProcessing(const UIView* view, int policy)
{
    g_IgnoredTouchViews.erase(view);
    g_GameCoordinateTouchViews.erase(view);
    if (policy == 0)
        g_IgnoredTouchViews.insert(view);
    else if (policy == 1)
        g_GameCoordinateTouchViews.insert(view);
}

// Empties every slot and gives it its finger id, which is set nowhere else.
void ResetTouchSlots()
{
    g_TouchSlotCount = 0;
    g_FrameTouchCount = 0;
    for (uint32_t i = 0; i < kDorodTouchSlotCount; ++i)
    {
        TouchSlot& slot = g_TouchSlots[i];
        slot.image.fingerId = static_cast<int32_t>(i);
        slot.touch.reset();
        slot.lastUpdateFrame = 0;
        slot.image.phase = kTouchCanceled;
        slot.pendingEndPhase = 0;
    }
}

void DorodInputReset()
{
    // One more than the 0 the reset slots carry, so they count as not yet updated in the first
    // frame.
    g_TouchFrameCounter = 1;
    ResetTouchSlots();
    if (g_ClearAccelerationQueue != nullptr)
        g_ClearAccelerationQueue();
}

void DorodInputShutdown()
{
    ResetTouchSlots();
    if (g_ClearAccelerationQueue != nullptr)
        g_ClearAccelerationQueue();
    // The frame list lets its touches go too.
    for (TouchSlot& entry : g_FrameTouches)
        entry.touch.reset();
    // The notifications are ended only when the shell reports that they are running.
    if (g_TouchHooks.generatingDeviceOrientationNotifications != nullptr &&
        g_TouchHooks.generatingDeviceOrientationNotifications() &&
        g_TouchHooks.endGeneratingDeviceOrientationNotifications != nullptr)
        g_TouchHooks.endGeneratingDeviceOrientationNotifications();
}

// Closes the frame. The order matters: waiting ends, then stationary touches, then the copy, the
// counter, and last the freeing of slots.
void DorodCommitTouches()
{
    const uint32_t f = g_TouchFrameCounter.load();
    if (g_TouchSlotCount == 0)
    {
        g_FrameTouchCount = 0;
        g_TouchFrameCounter = f + 1;
    }
    else
    {
        // Has to come before the stationary pass. That pass marks slots as updated in this frame,
        // so if it ran first, a waiting end would be put off at every commit and never reported.
        for (uint32_t i = 0; i < g_TouchSlotCount; ++i)
        {
            TouchSlot& slot = g_TouchSlots[i];
            if (slot.touch != nullptr && slot.lastUpdateFrame < f && !IsTouchEndPhase(slot.image.phase) &&
                IsTouchEndPhase(slot.pendingEndPhase))
            {
                slot.image.phase = slot.pendingEndPhase;
                slot.pendingEndPhase = 0;
                slot.image.positionDelta = Vector2f(0.0f, 0.0f);
                slot.lastUpdateFrame = f;
            }
        }
        for (uint32_t i = 0; i < g_TouchSlotCount; ++i)
        {
            TouchSlot& slot = g_TouchSlots[i];
            // A live touch without an event this frame is resting. Its timeDelta and lastEventTime
            // stay, so its next event measures the whole pause.
            if (slot.touch != nullptr && slot.lastUpdateFrame < f && !IsTouchEndPhase(slot.image.phase))
            {
                slot.image.phase = kTouchStationary;
                slot.image.positionDelta = Vector2f(0.0f, 0.0f);
                slot.lastUpdateFrame = f;
            }
        }
        uint32_t copied = 0;
        // Gaps close up in the copy: slots 0 and 2 become entries 0 and 1, still with finger ids 0
        // and 2. Readers must follow a touch by its finger id, not by its index.
        for (uint32_t i = 0; i < g_TouchSlotCount; ++i)
        {
            const TouchSlot& slot = g_TouchSlots[i];
            if (slot.touch == nullptr)
                continue;
            TouchSlot& entry = g_FrameTouches[copied++];
            std::memcpy(&entry.image, &slot.image, sizeof(Touch));
            // Mostly the same touch as the last frame's: no count change.
            if (entry.touch != slot.touch)
                entry.touch = slot.touch;
            entry.lastUpdateFrame = slot.lastUpdateFrame;
            entry.lastEventTime = slot.lastEventTime;
            entry.pendingEndPhase = slot.pendingEndPhase;
        }
        g_FrameTouchCount = copied;
        g_TouchFrameCounter = f + 1;
        // Freed only after the copy, so an ended touch is reported in exactly one frame.
        for (uint32_t i = 0; i < g_TouchSlotCount; ++i)
        {
            TouchSlot& slot = g_TouchSlots[i];
            if (slot.lastUpdateFrame < g_TouchFrameCounter && (slot.touch == nullptr || IsTouchEndPhase(slot.image.phase)))
                slot.touch.reset();
        }
    }
    // Only empty slots at the end are cut off. Of three slots, freeing the last two leaves a count
    // of 1, while freeing just the middle one leaves 3, as the last is still in use.
    while (g_TouchSlotCount > 0 && g_TouchSlots[g_TouchSlotCount - 1].touch == nullptr)
        --g_TouchSlotCount;

    // Both calls come after the new list and counter are in place, so a touch query made from them
    // gets the frame just closed.
    if (InputManager* input = GetInputManagerPtr())
        input->SimulateMouseWithTouches();
    if (g_TouchHooks.afterCommit != nullptr)
        g_TouchHooks.afterCommit();
}

uint32_t DorodGetTouchCount()
{
    return g_FrameTouchCount;
}

// Past the end of the list the answer is false and out is left untouched.
bool DorodGetTouch(uint32_t index, Touch& out)
{
    if (index >= g_FrameTouchCount)
        return false;
    std::memcpy(&out, &g_FrameTouches[index].image, sizeof(Touch));
    return true;
}

// Counts the frame's touches that are still down; ended, cancelled and indirect ones are left out,
// so this can be less than DorodGetTouchCount.
int DorodGetActiveTouchCount()
{
    int count = 0;
    for (uint32_t i = 0; i < g_FrameTouchCount; ++i)
    {
        const TouchSlot& entry = g_FrameTouches[i];
        if (entry.touch != nullptr && !IsTouchEndPhase(entry.image.phase) && entry.image.type != kTouchIndirect)
            ++count;
    }
    return count;
}

bool DorodIsMultiTouchEnabled()
{
    const UIView* view = TouchGameView();
    return view != nullptr && view->multipleTouchEnabled;
}

bool DorodIsTouchPressureSupported()
{
    return TouchForceAvailable() || TouchStylusSupported();
}

uint32_t DorodGetTouchFrameCounter()
{
    return g_TouchFrameCounter.load();
}

uint32_t DorodGetTouchSlotCount()
{
    return g_TouchSlotCount;
}

IInputPlatform& GetDorodTouchInputPlatform()
{
    static DorodTouchInputPlatform s_Platform;
    return s_Platform;
}
