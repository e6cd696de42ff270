#include "Classes/UI/DorodView.h"

#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/DorodShellStart.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/DorodAppController.h"
#include "Classes/Dorod/DisplaySurface.h"
#include "Classes/Dorod/DorodTouchInput.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Platform/HeadlessApplication/HeadlessScreen.h"

#include <algorithm>

namespace
{
const DorodViewSurfaceSeams* g_DorodViewSeams = nullptr;

const DorodDisplaySurfaceBase* DorodViewMainSurface()
{
    if (g_DorodViewSeams != nullptr && g_DorodViewSeams->mainSurface != nullptr)
        return g_DorodViewSeams->mainSurface();
    return DorodGetMainDisplaySurface();
}

bool DorodViewRecreateMainSurface(const RenderingSurfaceParams& params)
{
    if (g_DorodViewSeams != nullptr && g_DorodViewSeams->recreateMainSurface != nullptr)
        return g_DorodViewSeams->recreateMainSurface(params);
    return DorodRecreateMainDisplaySurface(params);
}

void DorodViewRunOneFrame()
{
    if (g_DorodViewSeams != nullptr && g_DorodViewSeams->runOneFrame != nullptr)
        g_DorodViewSeams->runOneFrame();
    else
        DorodRunOneFrame();
}

} // namespace

void SetDorodViewSurfaceSeams(const DorodViewSurfaceSeams* seams)
{
    g_DorodViewSeams = seams;
}

std::unique_ptr<DorodView> DorodView::initFromMainScreen()
{
    const DorodRect bounds = HeadlessMainScreenBounds();
    return std::make_unique<DorodView>(DorodRect{0.0, 0.0, bounds.width, bounds.height}, HeadlessMainScreenScale());
}

DorodView::DorodView(const DorodRect& frame, double scale) : HeadlessView(frame)
{
    multipleTouchEnabled = true;
    exclusiveTouch = true;
    contentScaleFactor = scale;
    isAccessibilityElement = true;
    accessibilityTraits = kDorodAccessibilityTraitAllowsDirectInteraction;
    onUpdateSurfaceSize(frame.width, frame.height);
}

void DorodView::onUpdateSurfaceSize(double width, double height)
{
    m_SurfaceWidth = width;
    m_SurfaceHeight = height;
    // Truncated from the double product; a negative or non-finite side
    // (a broken frame) counts as 0.
    const double pixelWidth = width * contentScaleFactor;
    const double pixelHeight = height * contentScaleFactor;
    const auto toPixels = [](double v) {
        return v >= 1.0 && v < 4294967296.0 ? static_cast<uint32_t>(v) : 0u;
    };
    m_CurOrientation = DorodReportResizeView(static_cast<int32_t>(toPixels(pixelWidth)),
                                             static_cast<int32_t>(toPixels(pixelHeight)), m_CurOrientation);
    DorodReportSafeArea(*this);
}

void DorodView::layoutSubviews()
{
    if (m_SurfaceWidth != boundsWidth || m_SurfaceHeight != boundsHeight)
        m_ShouldRecreateView = true;
    onUpdateSurfaceSize(boundsWidth, boundsHeight);
    // The subviews that respond hear of the layout once the new size is
    // reported. One may add or remove views as it hears: only those still
    // in the list when their turn comes are told.
    const std::vector<HeadlessView*> listed = subviews();
    for (HeadlessView* subview : listed)
    {
        const std::vector<HeadlessView*>& now = subviews();
        if (std::find(now.begin(), now.end(), subview) == now.end())
            continue;
        if (auto* responder = dynamic_cast<DorodViewLayoutResponder*>(subview))
            responder->onDorodUpdateViewLayout();
    }
}

void DorodView::safeAreaInsetsDidChange()
{
    DorodReportSafeArea(*this);
}

void DorodView::willRotateToOrientation(int32_t to, int32_t from)
{
    const int32_t newOrientation = ScreenOrientationFromInterface(to);
    if (from == 0)
    {
        m_CurOrientation = newOrientation;
        return;
    }
    const int32_t oldOrientation = ScreenOrientationFromInterface(from);
    m_CurOrientation = OrientationAfterTransform(m_CurOrientation, OrientationTransform(oldOrientation, newOrientation));
}

void DorodView::didRotate()
{
    if (!m_ShouldRecreateView)
        return;
    recreateRenderingSurface();
    if (GetDorodShellState().shellReady && !DorodIsPaused())
        DorodViewRunOneFrame();
}

void DorodView::recreateRenderingSurfaceIfNeeded()
{
    // Without a record (no device yet, or its surfaces gone) there is
    // nothing to compare: only a layout asks for a rebuild.
    const DorodDisplaySurfaceBase* surface = DorodViewMainSurface();
    if (m_ShouldRecreateView ||
        (surface != nullptr && DorodMainDisplayDiffersFromSettings(*surface, DorodMainDisplayWantedParams())))
        recreateRenderingSurface();
}

void DorodView::recreateRenderingSurface()
{
    DorodShellState& state = GetDorodShellState();
    // Before the device exists there is nothing to build: the device's start
    // asks for the first real build itself.
    if (state.renderingReady)
    {
        RenderingSurfaceParams params = DorodMainDisplayWantedParams();
        const DorodMainDisplayRenderHooks* hooks = DorodGetMainDisplayRenderHooks();
        if (hooks != nullptr && hooks->beforeRecreate != nullptr)
            hooks->beforeRecreate(&params);
        const bool rebuilt = DorodViewRecreateMainSurface(params);
        if (hooks != nullptr && hooks->afterRecreate != nullptr)
            hooks->afterRecreate();
        // The unshown frame fills new surfaces; where nothing was made anew
        // (the delegate's values again, a size the device cut) there is
        // nothing to fill, and a second engine frame in the shell's frame
        // would run the game twice.
        if (state.shellReady && rebuilt)
        {
            state.suppressPresent = true;
            DorodUpdatePresentHold();
            if (!DorodIsPaused())
                DorodViewRunOneFrame();
            state.suppressPresent = false;
            DorodUpdatePresentHold();
        }
    }
    m_ShouldRecreateView = false;
}

void DorodView::touchesBegan(const std::vector<UITouchRef>& touches, const UIEvent& event)
{
    DorodSendTouchesBegin(touches, event.allTouches);
}

void DorodView::touchesMoved(const std::vector<UITouchRef>& touches, const UIEvent& event)
{
    DorodSendTouchesMoved(touches, event.allTouches);
}

void DorodView::touchesEnded(const std::vector<UITouchRef>& touches, const UIEvent& event)
{
    DorodSendTouchesEnded(touches, event.allTouches);
}

void DorodView::touchesCancelled(const std::vector<UITouchRef>& touches, const UIEvent& event)
{
    DorodSendTouchesCancelled(touches, event.allTouches);
}

void DorodReportSafeArea(const HeadlessView& view)
{
    // The device's answer for the view (the shell installs one; views that
    // do not answer have none).
    const DorodEdgeInsets insets =
        iosVersionAtLeast_11_0 ? DorodSafeAreaInsets(&view) : DorodEdgeInsets{0.0, 0.0, 0.0, 0.0};
    const float scale = static_cast<float>(view.contentScaleFactor);
    const double width = view.boundsWidth - insets.left - insets.right;
    const double height = view.boundsHeight - insets.top - insets.bottom;
    DorodReportSafeAreaChange(static_cast<float>(insets.left * scale), static_cast<float>(insets.bottom * scale),
                              static_cast<float>(width * scale), static_cast<float>(height * scale));
}

void ObjCSetKnownInstanceMethod(HeadlessObjCClass* cls, const char* selector, HeadlessIMP implementation)
{
    const HeadlessObjCMethod* m = HeadlessClassGetInstanceMethod(cls, selector);
    if (m == nullptr)
    {
        HeadlessHandleFailure("ObjCSetKnownInstanceMethod", "ObjCRuntime", __LINE__, "m");
        return;
    }
    // A copy: adding may move the inherited record's table.
    const std::string types = m->types;
    if (!HeadlessClassAddMethod(cls, selector, implementation, types.c_str()))
        HeadlessClassReplaceMethod(cls, selector, implementation, types.c_str());
}
