// The content size fitter sizing its rect to its content inside the layout
// passes whatever its anchors, and the aspect ratio fitter's five modes at
// once on enabling, on its rect's changes and on its setters, with a
// parent that is no rect transform and ratios it cannot use.
#include "Managed/UI/Layout/RatioFitter.h"
#include "Managed/UI/Layout/ContentSizeFitter.h"
#include "Managed/UI/Layout/HorizontalLayoutGroup.h"
#include "Managed/UI/Testing/UILayoutTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fittertest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

class FitterTest : public uitest::UILayoutTest
{
protected:
    static Vector2_v Size(RectTransform_o* rect)
    {
        const Rect_v r = rect->get_rect();
        return MakeVector2(r.m_Width, r.m_Height);
    }
};

TEST_F(FitterTest, TheContentSizeFitterTakesTheMinOrPreferredSizeWhateverTheAnchors)
{
    RectTransform_o* parent = Rect("Parent", nullptr, 300, 200);
    RectTransform_o* rect = Rect("Fitted", parent, 0, 0);
    rect->set_anchorMin(MakeVector2(0.2f, 0.1f));
    rect->set_anchorMax(MakeVector2(0.8f, 0.6f));
    // A row of two children of min 30 and preferred 50, spacing 10 and
    // padding 5 on each side: min 80 and preferred 120 wide; 40 high.
    auto* row = On<HorizontalLayoutGroup_o>(rect);
    row->set_spacing(10.0f);
    row->set_padding(vo::New<RectOffset_o>(5, 5, 0, 0));
    RectTransform_o* second = nullptr;
    for (const char* name : {"A", "B"})
    {
        second = Rect(name, rect, 0, 0);
        auto* element = Sizes(second, 30, 50, 0);
        element->set_minHeight(40.0f);
        element->set_preferredHeight(60.0f);
    }
    auto* fitter = On<ContentSizeFitter_o>(rect);
    fitter->set_horizontalFit(ContentSizeFitter_FitMode_v{2});
    fitter->set_verticalFit(ContentSizeFitter_FitMode_v{1});
    Canvas_o::SendWillRenderCanvases();
    EXPECT_FLOAT_EQ(120.0f, Size(rect).x);
    EXPECT_FLOAT_EQ(40.0f, Size(rect).y);
    // The children were laid out in the fitted rect.
    EXPECT_FLOAT_EQ(65.0f, Placed(second).left);

    // Switching the width to the min size re-fits at the next rebuild.
    fitter->set_horizontalFit(ContentSizeFitter_FitMode_v{1});
    Canvas_o::SendWillRenderCanvases();
    EXPECT_FLOAT_EQ(80.0f, Size(rect).x);
}

TEST_F(FitterTest, AnUnconstrainedContentSizeFitterNeverChangesItsRect)
{
    RectTransform_o* rect = Rect("Loose", nullptr, 77, 33);
    Sizes(rect, 10, 500, 0);
    On<ContentSizeFitter_o>(rect);
    Canvas_o::SendWillRenderCanvases();
    Rebuild(rect);
    EXPECT_FLOAT_EQ(77.0f, Size(rect).x);
    EXPECT_FLOAT_EQ(33.0f, Size(rect).y);
}

TEST_F(FitterTest, TheAspectRatioFitterAppliesEachModeAtOnce)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        float width, height;  // the rect's own size before
        Vector2_v size;
        float x;  // the rect's left edge relative to its pivot
    } cases[] = {
        {"width controls height", 1, 300, 10, MakeVector2(300, 150), -150},
        {"height controls width", 2, 10, 100, MakeVector2(200, 100), -100},
        // A wide parent of 400 × 100: the height follows the parent.
        {"fit in parent", 3, 10, 10, MakeVector2(200, 100), -100},
        {"envelope parent", 4, 10, 10, MakeVector2(400, 200), -200},
        {"none", 0, 30, 20, MakeVector2(30, 20), -15},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RectTransform_o* parent = Rect("Parent", nullptr, 400, 100);
        RectTransform_o* rect = Rect("Fitted", parent, c.width, c.height);
        auto* fitter = On<AspectRatioFitter_o>(rect);
        fitter->set_aspectRatio(2.0f);
        fitter->set_aspectMode(AspectRatioFitter_AspectMode_v{c.mode});
        EXPECT_FLOAT_EQ(c.size.x, Size(rect).x);
        EXPECT_FLOAT_EQ(c.size.y, Size(rect).y);
        EXPECT_FLOAT_EQ(c.x, rect->get_rect().m_XMin);
    }
}

TEST_F(FitterTest, TheAspectRatioFitterFollowsItsRectAndCollapsesUnderAPlainParent)
{
    RectTransform_o* rect = Rect("Fitted", nullptr, 300, 10);
    auto* fitter = On<AspectRatioFitter_o>(rect);
    fitter->set_aspectMode(AspectRatioFitter_AspectMode_v{1});
    EXPECT_FLOAT_EQ(300.0f, Size(rect).y);
    // A later change of the controlling side is followed.
    rect->set_sizeDelta(MakeVector2(90, 300));
    EXPECT_FLOAT_EQ(90.0f, Size(rect).y);
    fitter->set_aspectRatio(3.0f);
    EXPECT_FLOAT_EQ(30.0f, Size(rect).y);

    // A parent without a rect transform counts as 0 × 0.
    GameObject_o* plain = MakeObject("Plain");
    RectTransform_o* child = Rect("Child", nullptr, 50, 50);
    child->SetParent(plain->get_transform());
    auto* fit = On<AspectRatioFitter_o>(child);
    fit->set_aspectMode(AspectRatioFitter_AspectMode_v{3});
    EXPECT_FLOAT_EQ(0.0f, Size(child).x);
    EXPECT_FLOAT_EQ(0.0f, Size(child).y);
}

TEST_F(FitterTest, ARatioNotAboveZeroLeavesTheRectAloneWithOneWarning)
{
    LogCapture log;
    ForgetScriptLog();
    for (float ratio : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(ratio);
        RectTransform_o* parent = Rect("Parent", nullptr, 400, 100);
        RectTransform_o* rect = Rect("Fitted", parent, 30, 20);
        auto* fitter = On<AspectRatioFitter_o>(rect);
        // As stored data would hold it.
        fitter->m_AspectRatio = ratio;
        for (int32_t mode = 1; mode <= 4; ++mode)
        {
            fitter->set_aspectMode(AspectRatioFitter_AspectMode_v{mode});
            EXPECT_FLOAT_EQ(30.0f, Size(rect).x);
            EXPECT_FLOAT_EQ(20.0f, Size(rect).y);
        }
        rect->set_sizeDelta(MakeVector2(31, 20));
        const std::vector<std::string> warnings = Warnings(log);
        log.Clear();
        ASSERT_EQ(1u, warnings.size());
        EXPECT_NE(std::string::npos, warnings[0].find("'Fitted'")) << warnings[0];
    }
}
} // namespace fittertest
