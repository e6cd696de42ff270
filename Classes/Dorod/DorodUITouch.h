// The touch and view records that the shell's touch input reads, as UIKit's
// UITouch and UIView give them: a view's place in its window and its bounds
// (points), a touch's view, phase, time, taps, type, force and radius, and
// its locations in the window, from which any view's location follows. The
// headless stand-in (Platform/HeadlessApplication/HeadlessInput.h) makes them
// from the input script; tests make their own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct DorodPoint
{
    double x = 0.0;
    double y = 0.0;
};

class UITouch;
class UIEvent;
// UIKit's touches are objects that the event system and their holders share.
typedef std::shared_ptr<UITouch> UITouchRef;

class UIView
{
public:
    UIView() = default;
    UIView(const UIView&) = default;
    UIView& operator=(const UIView&) = default;
    virtual ~UIView() = default;

    // The view's top-left corner in its window, and its bounds' size (points).
    DorodPoint origin;
    double boundsWidth = 0.0;
    double boundsHeight = 0.0;
    bool multipleTouchEnabled = true;

    // The responder's touch callbacks, which the window sends to the view a
    // touch began in: the event's touches of that phase, and the event. A
    // view that takes no touches ignores them (there is no responder chain
    // to pass them along).
    virtual void touchesBegan(const std::vector<UITouchRef>& touches, const UIEvent& event);
    virtual void touchesMoved(const std::vector<UITouchRef>& touches, const UIEvent& event);
    virtual void touchesEnded(const std::vector<UITouchRef>& touches, const UIEvent& event);
    virtual void touchesCancelled(const std::vector<UITouchRef>& touches, const UIEvent& event);
};

class UITouch
{
public:
    // The view the touch began in (not owned; it outlives its touches).
    UIView* view = nullptr;
    // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled.
    int32_t phase = 0;
    // Seconds, on the clock of the touch events.
    double timestamp = 0.0;
    int32_t tapCount = 1;
    // 0 direct, 1 indirect, 2 stylus.
    int32_t type = 0;
    double force = 0.0;
    double maximumPossibleForce = 0.0;
    double majorRadius = 0.0;
    double majorRadiusTolerance = 0.0;
    // Stylus angles (radians).
    double altitudeAngle = 0.0;
    double azimuthAngle = 0.0;
    // The latest location and the one before it, in window points.
    DorodPoint windowLocation;
    DorodPoint previousWindowLocation;

    // The locations in view's coordinates (top left at 0, 0).
    DorodPoint locationInView(const UIView* in) const { return InView(windowLocation, in); }
    DorodPoint previousLocationInView(const UIView* in) const { return InView(previousWindowLocation, in); }
    // The stylus's finer locations: the same points here.
    DorodPoint preciseLocationInView(const UIView* in) const { return locationInView(in); }
    DorodPoint precisePreviousLocationInView(const UIView* in) const { return previousLocationInView(in); }
    double azimuthAngleInView(const UIView*) const { return azimuthAngle; }

private:
    static DorodPoint InView(DorodPoint point, const UIView* in)
    {
        if (in == nullptr)
            return point;
        return DorodPoint{point.x - in->origin.x, point.y - in->origin.y};
    }
};

// The event a touch callback comes with: every touch of the event, those of
// the callback among them.
class UIEvent
{
public:
    std::vector<UITouchRef> allTouches;
};

inline void UIView::touchesBegan(const std::vector<UITouchRef>&, const UIEvent&) {}
inline void UIView::touchesMoved(const std::vector<UITouchRef>&, const UIEvent&) {}
inline void UIView::touchesEnded(const std::vector<UITouchRef>&, const UIEvent&) {}
inline void UIView::touchesCancelled(const std::vector<UITouchRef>&, const UIEvent&) {}
