// The rendering view's sizes, safe area and content orientation, read back
// from the screen manager; the numbers worked by hand.
#include "Classes/UI/DorodView.h"

#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/DorodShellStart.h"

#include <gtest/gtest.h>

namespace
{
DorodEdgeInsets g_ViewInsets{0.0, 0.0, 0.0, 0.0};

class DorodViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetDorodScreenState();
        m_Version11 = iosVersionAtLeast_11_0;
    }
    void TearDown() override
    {
        SetDorodSafeAreaInsetsFunction(nullptr);
        iosVersionAtLeast_11_0 = m_Version11;
        ResetDorodScreenState();
    }
    bool m_Version11 = false;
};

TEST_F(DorodViewTest, ItsPixelSizeIsTruncatedAndItsSafeAreaPassedOnUnrounded)
{
    const struct
    {
        double width, height, scale;
        DorodEdgeInsets insets; // top, left, bottom, right
        bool system11;
        int32_t pixelWidth, pixelHeight;
        float x, y, safeWidth, safeHeight;
    } cases[] = {
        // A 3x phone: a 2.5-point inset is 7.5 pixels.
        {414, 736, 3, {20, 2.5, 34, 0}, true, 1242, 2208, 7.5f, 102.0f, 1234.5f, 2046.0f},
        // Before 11.0 the insets count as none.
        {414, 736, 3, {20, 2.5, 34, 0}, false, 1242, 2208, 0.0f, 0.0f, 1242.0f, 2208.0f},
        // 200.8 x 101.8 pixels: the screen manager gets 200 x 101.
        {100.4, 50.9, 2, {0, 0, 0, 0}, true, 200, 101, 0.0f, 0.0f, 200.8f, 101.8f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.scale
                                        << (c.system11 ? "" : " before 11.0"));
        iosVersionAtLeast_11_0 = c.system11;
        g_ViewInsets = c.insets;
        SetDorodSafeAreaInsetsFunction([](const void*) { return g_ViewInsets; });
        DorodView view(DorodRect{0, 0, c.width, c.height}, c.scale);
        int32_t width = 0, height = 0;
        DorodGetRenderingResolution(&width, &height);
        EXPECT_EQ(width, c.pixelWidth);
        EXPECT_EQ(height, c.pixelHeight);
        const DorodScreenRect safe = DorodScreenSafeArea();
        EXPECT_FLOAT_EQ(safe.x, c.x);
        EXPECT_FLOAT_EQ(safe.y, c.y);
        EXPECT_FLOAT_EQ(safe.width, c.safeWidth);
        EXPECT_FLOAT_EQ(safe.height, c.safeHeight);
    }
}

TEST_F(DorodViewTest, IsMadeForTouchesAndTakesTheScale)
{
    DorodView view(DorodRect{0, 0, 320, 568}, 2.0);
    EXPECT_TRUE(view.multipleTouchEnabled);
    EXPECT_TRUE(view.exclusiveTouch);
    EXPECT_TRUE(view.isAccessibilityElement);
    EXPECT_EQ(view.accessibilityTraits, kDorodAccessibilityTraitAllowsDirectInteraction);
    EXPECT_DOUBLE_EQ(view.contentScaleFactor, 2.0);
    EXPECT_FALSE(view.shouldRecreateView());
}

TEST_F(DorodViewTest, OnlyALayoutWithAnotherSizeMarksTheSurfaceForARebuild)
{
    DorodView view(DorodRect{0, 0, 320, 568}, 2.0);
    view.layoutSubviews();
    EXPECT_FALSE(view.shouldRecreateView());

    view.setFrame(DorodRect{0, 0, 568, 320});
    view.layoutSubviews();
    EXPECT_TRUE(view.shouldRecreateView());
    EXPECT_DOUBLE_EQ(view.surfaceWidth(), 568.0);
    int32_t width = 0, height = 0;
    DorodGetRenderingResolution(&width, &height);
    EXPECT_EQ(width, 1136);
    EXPECT_EQ(height, 640);
    // The next layout at the same size keeps the mark until the rebuild.
    view.layoutSubviews();
    EXPECT_TRUE(view.shouldRecreateView());
    view.surfaceRecreated();
    view.layoutSubviews();
    EXPECT_FALSE(view.shouldRecreateView());
}

// Each row: the content orientation, the interface's turn (from, to) and
// the content orientation after it; a turn from 0 sets the orientation.
TEST_F(DorodViewTest, TheContentTurnsByTheInterfacesStep)
{
    const struct
    {
        int32_t to, from, start, expected;
    } cases[] = {
        {3, 0, 0, 3},  // the first orientation is taken as it is
        {2, 0, 4, 2},
        {7, 0, 4, 1},  // above 4: portrait
        {1, 1, 3, 3},  // no turn
        {2, 1, 1, 2},  // half a turn
        {2, 1, 3, 4},
        {1, 2, 4, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " from content " << c.start);
        DorodView view(DorodRect{0, 0, 320, 568}, 1.0);
        if (c.start != 0)
            view.willRotateToOrientation(c.start, 0);
        view.willRotateToOrientation(c.to, c.from);
        EXPECT_EQ(view.contentOrientation(), c.expected);
    }
}
} // namespace
