// The device screen's state: orientation corrections by the view's shape,
// requested resolutions shaped by the orientation, the orientation request
// until it is committed, the enabled mask and the sleep timeout.
#include "Classes/Dorod/ScreenManagerIPhone.h"

#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>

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

// Without a request the display renders at the view's size, each side on
// its own.
TEST(ScreenManagerIPhone, TheRenderingResolutionIsTheViewsWithoutARequest)
{
    ScreenManagerIPhone screen(640, 1136);
    DorodResizeView(750, 1334, 1);
    int32_t width = -1;
    int32_t height = -1;
    DorodGetRenderingResolution(&width, &height);
    EXPECT_EQ(width, 750);
    EXPECT_EQ(height, 1334);
    DorodGetRenderingResolution(nullptr, &height);
    EXPECT_EQ(height, 1334);
}

TEST(ScreenManagerIPhone, ARequestedResolutionTakesTheOrientationsShape)
{
    ScreenManagerIPhone screen(640, 1136);
    screen.RequestResolution(1280, 720, -1, -1);
    // Applying the request changes nothing by itself: the screen takes the
    // requested size, turned to the portrait shape, at the next resize,
    // whatever the view's size.
    EXPECT_TRUE(screen.ApplyPendingResolution());
    EXPECT_FALSE(screen.ApplyPendingResolution());
    EXPECT_EQ(screen.GetWidth(), 640);
    DorodResizeView(750, 1334, 1);
    EXPECT_EQ(screen.GetWidth(), 720);
    EXPECT_EQ(screen.GetHeight(), 1280);
    // Turned to landscape, the request turns with it.
    DorodResizeView(1334, 750, 3);
    EXPECT_EQ(screen.GetWidth(), 1280);
    EXPECT_EQ(screen.GetHeight(), 720);
    // The display renders at the request.
    int32_t rendering[2] = {-1, -1};
    DorodGetRenderingResolution(&rendering[0], &rendering[1]);
    EXPECT_EQ(rendering[0], 1280);
    EXPECT_EQ(rendering[1], 720);
    // A pending orientation request shapes a new resolution request.
    screen.RequestOrientation(1);
    EXPECT_EQ(screen.GetRequestedOrientation(), 1);
    screen.RequestResolution(1920, 1080, -1, -1);
    DorodResizeView(750, 1334, 1);
    const ScreenResolution current = screen.GetCurrentResolution();
    EXPECT_EQ(current.width, 1080);
    EXPECT_EQ(current.height, 1920);
    EXPECT_EQ(current.refreshRate, 60);
    EXPECT_EQ(screen.GetDisplayResolution().refreshRate, 60);
    EXPECT_EQ(screen.GetScreenOrientation(), 1);
}

// The orientation changes only through requests: the setter prints its
// warning and leaves the screen as it was.
TEST(ScreenManagerIPhone, SettingTheOrientationOnlyWarns)
{
    ScreenManagerIPhone screen(1136, 640);
    EXPECT_EQ(screen.GetScreenOrientation(), 3);
    FILE* console = std::tmpfile();
    ASSERT_NE(console, nullptr);
    FILE* previous = SetConsoleStream(console);
    screen.SetScreenOrientation(1);
    SetConsoleStream(previous);
    std::rewind(console);
    char text[128] = {};
    const size_t length = std::fread(text, 1, sizeof(text) - 1, console);
    std::fclose(console);
    EXPECT_EQ(std::string(text, length), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    EXPECT_EQ(screen.GetScreenOrientation(), 3);
    EXPECT_FALSE(DorodHasOrientationRequest());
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
    ScreenManagerIPhone screen(640, 1136);
    EXPECT_FALSE(DorodIsOrientationEnabled(1)); // not installed: none
    SetScreenManager(&screen);
    g_RotationRefreshes = 0;
    SetDorodForceAutorotateRefresh([] { ++g_RotationRefreshes; });
    // Orientation 4 is bit value 8.
    screen.SetIsOrientationEnabled(8, true);
    EXPECT_TRUE(DorodIsOrientationEnabled(4));
    EXPECT_FALSE(DorodIsOrientationEnabled(3));
    EXPECT_FALSE(DorodIsOrientationEnabled(0));
    EXPECT_FALSE(DorodIsOrientationEnabled(-3));
    screen.SetIsOrientationEnabled(8, false);
    EXPECT_FALSE(DorodIsOrientationEnabled(4));
    EXPECT_EQ(g_RotationRefreshes, 2);
    SetDorodForceAutorotateRefresh(nullptr);
    SetScreenManager(nullptr);

    EXPECT_EQ(screen.GetSleepTimeout(), 15);
    screen.SetSleepTimeout(-1);
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    screen.SetSleepTimeout(30);
    EXPECT_EQ(screen.GetSleepTimeout(), 15);
    ResetDorodScreenState();
}
