// The view the engine renders into, as the root view of every root
// controller: it measures its size in pixels and reports it, with the safe
// area, to the screen manager, notes when its size changed since the
// surface was built, and turns its content orientation with the interface.
// Main thread.
#pragma once

#include "Classes/Dorod/DorodUITouch.h"
#include "Platform/HeadlessApplication/HeadlessUIKit.h"

#include <cstdint>
#include <vector>

struct DorodDisplaySurfaceBase;
struct RenderingSurfaceParams;

// What a view added to the rendering view derives from to respond to
// onDorodUpdateViewLayout: told at each layout of the rendering view, once
// the view has reported its new size.
class DorodViewLayoutResponder
{
public:
    virtual ~DorodViewLayoutResponder() = default;
    virtual void onDorodUpdateViewLayout() = 0;
};

// UIAccessibilityTraitAllowsDirectInteraction.
constexpr uint64_t kDorodAccessibilityTraitAllowsDirectInteraction = 1ull << 13;

// The rendering view's base: its layer class is the selected rendering
// API's. The class method layerClass answers null until InitializeForAPI
// has replaced its implementation.
class DorodRenderingView : public HeadlessView
{
public:
    using HeadlessView::HeadlessView;

    // Before any view is made: OpenGL ES 2 and 3 (api 2, 3) give CAEAGLLayer,
    // Metal (4) the class "CAMetalLayer" of the QuartzCore bundle, looked up
    // on every call; any other value, where no API could be selected, the
    // plain CALayer.
    static void InitializeForAPI(int api);
    static const HeadlessLayerClass* layerClass();
    // Tests: layerClass answers null again.
    static void ResetLayerClassForTests();

protected:
    // A view made while layerClass answers null has a plain layer.
    const HeadlessLayerClass* viewLayerClass() const override;
};

class DorodView : public DorodRenderingView
{
public:
    // initWithFrame:scaleFactor: (scale 1 for initWithFrame:).
    explicit DorodView(const DorodRect& frame, double scale = 1.0);
    // initFromMainScreen: the main screen's bounds at its scale factor.
    static std::unique_ptr<DorodView> initFromMainScreen();

    // The content orientation in the engine's screen-orientation values
    // (1..4; 0 until the screen manager or a rotation gave one).
    int32_t contentOrientation() const { return m_CurOrientation; }
    bool shouldRecreateView() const { return m_ShouldRecreateView; }
    double surfaceWidth() const { return m_SurfaceWidth; }
    double surfaceHeight() const { return m_SurfaceHeight; }

    // The size in points: its pixel size (truncated) goes to the screen
    // manager, which answers the orientation to keep, then the safe area;
    // on Metal the layer's drawable size is the scaled size.
    void onUpdateSurfaceSize(double width, double height);
    // A size other than the last reported one marks the surface for a
    // rebuild; the bounds' size is reported, then the subviews that are
    // DorodViewLayoutResponders are told (onDorodUpdateViewLayout).
    void layoutSubviews();
    void safeAreaInsetsDidChange();
    // Interface orientations (1..4; from 0 when there was none).
    void willRotateToOrientation(int32_t to, int32_t from);
    // The rebuild's last step: the surface matches the view again.
    void surfaceRecreated() { m_ShouldRecreateView = false; }
    // After a rotation: a view whose size changed rebuilds its surface, and
    // once the shell runs an unpaused engine renders one frame, presented.
    void didRotate();

    // Rebuilds the main display's surface unless it already matches the
    // view and the settings (rendering size as the device's limit cuts it,
    // MSAA count where MSAA is supported, depth option, colour settings).
    // The shell's frame, the return to the foreground and the game's start
    // ask this.
    void recreateRenderingSurfaceIfNeeded();
    // Once the device is ready: the settings' parameters, the render
    // delegate's chance to change them, the main display rebuilt with them
    // and handed to the engine, the delegate told, and (once the shell runs)
    // one engine frame into the new surfaces that is not presented when new
    // ones were made. Always clears the mark. The device's start asks this
    // for the first real build.
    void recreateRenderingSurface();
    // The deprecated names.
    void recreateGLESSurfaceIfNeeded() { recreateRenderingSurfaceIfNeeded(); }
    void recreateGLESSurface() { recreateRenderingSurface(); }

    // UIKit's touch callbacks: the touches and the event go to the touch
    // input as they are.
    void touchesBegan(const std::vector<UITouchRef>& touches, const UIEvent& event) override;
    void touchesMoved(const std::vector<UITouchRef>& touches, const UIEvent& event) override;
    void touchesEnded(const std::vector<UITouchRef>& touches, const UIEvent& event) override;
    void touchesCancelled(const std::vector<UITouchRef>& touches, const UIEvent& event) override;

private:
    int32_t m_CurOrientation = 0;
    bool m_ShouldRecreateView = false;
    double m_SurfaceWidth = 0.0;
    double m_SurfaceHeight = 0.0;
};

// The view's safe rectangle in pixels, origin at the bottom left, to the
// screen manager; the whole view before system 11.0.
void DorodReportSafeArea(const HeadlessView& view);

// What the view's rebuild works on; each null member is the player's own:
// the main display's surface record (null while there is none), its rebuild
// with the parameters followed by the engine handed its colour and depth
// surfaces (true when new ones were made), and one engine frame. Kept by
// pointer; null restores all.
struct DorodViewSurfaceSeams
{
    const DorodDisplaySurfaceBase* (*mainSurface)() = nullptr;
    bool (*recreateMainSurface)(const RenderingSurfaceParams& params) = nullptr;
    void (*runOneFrame)() = nullptr;
};
void SetDorodViewSurfaceSeams(const DorodViewSurfaceSeams* seams);

// Sets implementation as cls's own method for selector, with the type
// encoding of the method it has now: added to the class when the method is
// only inherited, else replaced; superclasses never change. A class with no
// such method, even inherited, fails the assertion "m" and is left as it is
// when the assertion handler returns.
void ObjCSetKnownInstanceMethod(HeadlessObjCClass* cls, const char* selector, HeadlessIMP implementation);
