#include "Classes/UI/DorodView.h"

#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/DorodShellStart.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/UI/OrientationSupport.h"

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
