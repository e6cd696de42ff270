// The device screen's state: orientation corrections by the view's shape,
// requested resolutions shaped by the orientation, the orientation request
// until it is committed, the enabled mask and the sleep timeout.
#include "Classes/Dorod/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

namespace
{
int g_RotationRefreshes = 0;
}

TEST(ScreenManagerIPhone, TheViewsShapeCorrectsItsOrientation)
{
    const struct
    {
        int32_t width, height, orientation, expected;
    } cases[] = {
        {1136, 640, 1, 3}, {1136, 640, 2, 4}, {640, 1136, 4, 1}, {640, 1136, 3, 2},
        {640, 1136, 1, 1}, {1136, 640, 3, 3}, {640, 640, 2, 2},  {640, 1136, 5, 5},
    };
    for (const auto& c : cases)
    {
        ResetDorodScreenState();
        EXPECT_EQ(DorodReportResizeView(c.width, c.height, c.orientation), c.expected)
            << c.width << "x" << c.height << " " << c.orientation;
        EXPECT_EQ(DorodCurrentScreenOrientation(), c.expected);
        EXPECT_EQ(DorodScreenWidth(), c.width);
        EXPECT_EQ(DorodScreenHeight(), c.height);
    }
    // An undefined orientation keeps only the view's size.
    ResetDorodScreenState();
    DorodResizeView(640, 1136, 1);
    EXPECT_EQ(DorodResizeView(1136, 640, 0), 0);
    EXPECT_EQ(DorodScreenWidth(), 640);
    EXPECT_EQ(DorodScreenHeight(), 1136);
}

TEST(ScreenManagerIPhone, ARequestedResolutionTakesTheOrientationsShape)
{
    ResetDorodScreenState();
    DorodResizeView(640, 1136, 1);
    DorodRequestScreenResolution(1280, 720);
    // The next resize reports the request, whatever the view's size.
    DorodResizeView(750, 1334, 1);
    EXPECT_EQ(DorodScreenWidth(), 720);
    EXPECT_EQ(DorodScreenHeight(), 1280);
    // Turned to landscape, the request turns with it.
    DorodResizeView(1334, 750, 3);
    EXPECT_EQ(DorodScreenWidth(), 1280);
    EXPECT_EQ(DorodScreenHeight(), 720);
    // A pending orientation request shapes a new resolution request.
    DorodRequestScreenOrientation(1);
    DorodRequestScreenResolution(1920, 1080);
    DorodResizeView(750, 1334, 1);
    EXPECT_EQ(DorodScreenWidth(), 1080);
    EXPECT_EQ(DorodScreenHeight(), 1920);
    EXPECT_EQ(DorodScreenRefreshRate(), 60);
}

TEST(ScreenManagerIPhone, TheOrientationRequestHoldsUntilCommitted)
{
    ResetDorodScreenState();
    DorodResizeView(640, 1136, 1);
    EXPECT_FALSE(DorodHasOrientationRequest());
    DorodRequestScreenOrientation(5);
    EXPECT_TRUE(DorodHasOrientationRequest());
    EXPECT_TRUE(DorodShouldAutorotate());
    EXPECT_EQ(DorodRequestedScreenOrientation(), 5);
    DorodOrientationRequestWasCommitted();
    EXPECT_FALSE(DorodHasOrientationRequest());
    EXPECT_EQ(DorodRequestedScreenOrientation(), 1);
    // Auto rotation stays on until another orientation is asked for.
    EXPECT_TRUE(DorodShouldAutorotate());
    DorodRequestScreenOrientation(3);
    EXPECT_FALSE(DorodShouldAutorotate());
}

TEST(ScreenManagerIPhone, EnabledOrientationsAndTheSleepTimeout)
{
    ResetDorodScreenState();
    g_RotationRefreshes = 0;
    SetDorodForceAutorotateRefresh([] { ++g_RotationRefreshes; });
    // Orientation 4 is bit value 8.
    DorodSetIsOrientationEnabled(8, true);
    EXPECT_TRUE(DorodIsOrientationEnabled(4));
    EXPECT_FALSE(DorodIsOrientationEnabled(3));
    EXPECT_FALSE(DorodIsOrientationEnabled(0));
    EXPECT_FALSE(DorodIsOrientationEnabled(-3));
    DorodSetIsOrientationEnabled(8, false);
    EXPECT_FALSE(DorodIsOrientationEnabled(4));
    EXPECT_EQ(g_RotationRefreshes, 2);
    SetDorodForceAutorotateRefresh(nullptr);

    EXPECT_EQ(DorodGetSleepTimeout(), 15);
    DorodSetSleepTimeout(-1);
    EXPECT_EQ(DorodGetSleepTimeout(), -1);
    DorodSetSleepTimeout(30);
    EXPECT_EQ(DorodGetSleepTimeout(), 15);
    ResetDorodScreenState();
}
