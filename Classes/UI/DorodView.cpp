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
#include "Platform/Metal/Metal.h"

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

// DorodRenderingView's class methods, in the method table of its metaclass:
// layerClass is replaced by InitializeForAPI.
using DorodLayerClassIMP = const HeadlessLayerClass* (*)(const HeadlessObjCClass* self);
constexpr const char* kDorodLayerClassSelector = "layerClass";
constexpr const char* kDorodLayerClassTypes = "#16@0:8";

const HeadlessLayerClass* DorodNoLayerClass(const HeadlessObjCClass*)
{
    return nullptr;
}

const HeadlessLayerClass* DorodEAGLLayerClass(const HeadlessObjCClass*)
{
    return HeadlessCAEAGLLayerClass();
}

const HeadlessLayerClass* DorodMetalLayerClass(const HeadlessObjCClass*)
{
    return HeadlessBundleClassNamed(kHeadlessQuartzCoreBundlePath, "CAMetalLayer");
}

const HeadlessLayerClass* DorodPlainLayerClass(const HeadlessObjCClass*)
{
    return HeadlessCALayerClass();
}

HeadlessObjCClass& DorodRenderingViewMetaClass()
{
    static HeadlessObjCClass s_Meta("DorodRenderingView", nullptr);
    static const bool s_Declared = HeadlessClassAddMethod(
        &s_Meta, kDorodLayerClassSelector, reinterpret_cast<HeadlessIMP>(&DorodNoLayerClass), kDorodLayerClassTypes);
    (void)s_Declared;
    return s_Meta;
}

// A CGFloat side for a whole-pixel drawable size; 0 for a broken one.
uint32_t DorodDrawableSide(double pixels)
{
    return pixels >= 1.0 && pixels < 4294967296.0 ? static_cast<uint32_t>(pixels) : 0u;
}

} // namespace

void DorodRenderingView::InitializeForAPI(int api)
{
    DorodLayerClassIMP imp = &DorodPlainLayerClass;
    if (api == apiOpenGLES2 || api == apiOpenGLES3)
        imp = &DorodEAGLLayerClass;
    else if (api == apiMetal)
        imp = &DorodMetalLayerClass;
    HeadlessClassReplaceMethod(&DorodRenderingViewMetaClass(), kDorodLayerClassSelector,
                               reinterpret_cast<HeadlessIMP>(imp), kDorodLayerClassTypes);
}

void DorodRenderingView::ResetLayerClassForTests()
{
    HeadlessClassReplaceMethod(&DorodRenderingViewMetaClass(), kDorodLayerClassSelector,
                               reinterpret_cast<HeadlessIMP>(&DorodNoLayerClass), kDorodLayerClassTypes);
}

const HeadlessLayerClass* DorodRenderingView::layerClass()
{
    const HeadlessObjCClass& meta = DorodRenderingViewMetaClass();
    const HeadlessObjCMethod* method = HeadlessClassGetInstanceMethod(&meta, kDorodLayerClassSelector);
    return method != nullptr ? reinterpret_cast<DorodLayerClassIMP>(method->imp)(&meta) : nullptr;
}

const HeadlessLayerClass* DorodRenderingView::viewLayerClass() const
{
    const HeadlessLayerClass* cls = layerClass();
    return cls != nullptr ? cls : HeadlessView::viewLayerClass();
}

void SetDorodViewSurfaceSeams(const DorodViewSurfaceSeams* seams)
{
    g_DorodViewSeams = seams;
}

std::unique_ptr<DorodView> DorodView::initFromMainScreen()
{
    const DorodRect bounds = HeadlessMainScreenBounds();
    return std::make_unique<DorodView>(DorodRect{0.0, 0.0, bounds.width, bounds.height}, HeadlessMainScreenScale());
}

DorodView::DorodView(const DorodRect& frame, double scale) : DorodRenderingView(frame)
{
    multipleTouchEnabled = true;
    exclusiveTouch = true;
    contentScaleFactor = scale;
    isAccessibilityElement = true;
    accessibilityTraits = kDorodAccessibilityTraitAllowsDirectInteraction;
    onUpdateSurfaceSize(frame.width, frame.height);
    // The engine reads the drawables back (captures, the copy into a
    // separate target).
    if (DorodSelectedRenderingAPI() == apiMetal)
    {
        if (mtl::MetalLayer* metal = layer().metalLayer())
            metal->framebufferOnly = false;
    }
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
    if (DorodSelectedRenderingAPI() == apiMetal)
    {
        if (mtl::MetalLayer* metal = layer().metalLayer())
        {
            metal->drawableWidth = DorodDrawableSide(pixelWidth);
            metal->drawableHeight = DorodDrawableSide(pixelHeight);
        }
    }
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
        (surface != nullptr && DorodMainDisplayDiffersFromSettings(*surface, DorodMainDisplayParamsFromSettings())))
        recreateRenderingSurface();
}

void DorodView::recreateRenderingSurface()
{
    DorodShellState& state = GetDorodShellState();
    // Before the device exists there is nothing to build: the device's start
    // asks for the first real build itself.
    if (state.renderingReady)
    {
        RenderingSurfaceParams params = DorodMainDisplayParamsFromSettings();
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
