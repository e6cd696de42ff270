// The engine's screen manager: the base class's request, cursor and
// orientation rules over a small platform class, the slot that holds the
// platform's one (made, replaced, destroyed once, a borrowed one never
// deleted), and the display sizes.
#include "Classes/Dorod/ScreenManager.h"

#include "Classes/Dorod/DorodDisplayList.h"
#include "Classes/Dorod/DorodPlayerLoopServices.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A platform of 800 x 600 that records what reaches its slots.
class RecordingScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 800; }
    int GetHeight() const override { return 600; }
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override
    {
        applied.push_back({width, height, fullscreen ? 1 : 0, refreshRate});
        return true;
    }
    void RequestResolution(int width, int height, int fullscreen, int refreshRate) override
    {
        requested.push_back({width, height, fullscreen, refreshRate});
        ScreenManager::RequestResolution(width, height, fullscreen, refreshRate);
    }
    bool IsCursorShown() const override { return cursorShown; }
    void SetCursorShown(bool shown) override { shownCalls.push_back(shown); }
    int GetCursorLockState() const override { return lockState; }
    void SetCursorLocked(bool locked) override { lockCalls.push_back(locked); }

    struct Values
    {
        int width, height, fullscreen, refreshRate;
        bool operator==(const Values&) const = default;
    };
    std::vector<Values> applied, requested;
    std::vector<bool> shownCalls, lockCalls;
    bool cursorShown = true;
    int lockState = 0;
};

TEST(ScreenManagerBase, APendingRequestFillsItsGapsWithTheCurrentScreenOnce)
{
    RecordingScreen screen;
    EXPECT_FALSE(screen.ApplyPendingResolution()); // nothing requested
    const ScreenResolution current = screen.GetCurrentResolution();
    EXPECT_EQ(current.width, 800);
    EXPECT_EQ(current.height, 600);
    EXPECT_EQ(current.refreshRate, 0);

    screen.RequestResolution(-1, 480, -1, -1);
    EXPECT_TRUE(screen.ApplyPendingResolution());
    EXPECT_FALSE(screen.ApplyPendingResolution()); // cleared
    screen.SetRequestedFullscreen(1);
    EXPECT_EQ(screen.GetRequestedFullscreen(), 1);
    EXPECT_TRUE(screen.ApplyPendingResolution());
    EXPECT_EQ(screen.GetRequestedFullscreen(), -1);
    ASSERT_EQ(screen.applied.size(), 2u);
    EXPECT_EQ(screen.applied[0], (RecordingScreen::Values{800, 480, 0, 0}));
    EXPECT_EQ(screen.applied[1], (RecordingScreen::Values{800, 600, 1, 0}));

    // Asking for the current resolution keeps the pending values and clears
    // nothing.
    screen.RequestResolution(1024, -1, -1, 30);
    screen.RequestCurrentResolution();
    EXPECT_EQ(screen.requested.back(), (RecordingScreen::Values{1024, 600, 0, 30}));
    EXPECT_TRUE(screen.ApplyPendingResolution());
}

TEST(ScreenManagerBase, CursorAndOrientationRules)
{
    RecordingScreen screen;
    EXPECT_FALSE(screen.IsCursorInsideWindow());
    // Entering the window shows the cursor unless it is locked; the setting
    // itself is not touched.
    screen.SetCursorInsideWindow(true);
    screen.lockState = 1;
    screen.SetCursorInsideWindow(false);
    screen.cursorShown = false;
    screen.lockState = 0;
    screen.SetCursorInsideWindow(true);
    EXPECT_EQ(screen.shownCalls, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(screen.IsCursorInsideWindow());

    // Inside means 0 <= x < width and 0 <= y < height (800 x 600).
    const struct
    {
        float x, y;
        bool inside;
    } positions[] = {{0, 0, true}, {799.5f, 599.5f, true}, {800, 10, false}, {10, 600, false},
                     {-0.5f, 10, false}, {10, -0.5f, false}};
    for (const auto& p : positions)
    {
        screen.UpdateCursorInsideWindow(p.x, p.y);
        EXPECT_EQ(screen.IsCursorInsideWindow(), p.inside) << p.x << ", " << p.y;
    }

    screen.SetCursorLockAllowed(true);
    EXPECT_TRUE(screen.lockCalls.empty());
    screen.SetCursorLockAllowed(false);
    EXPECT_FALSE(screen.IsCursorLockAllowed());
    EXPECT_EQ(screen.lockCalls, (std::vector<bool>{false}));

    const ScreenRect safe = screen.GetSafeArea();
    EXPECT_EQ(safe.width, 800.0f);
    EXPECT_EQ(safe.height, 600.0f);
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    EXPECT_FALSE(screen.IsFullscreen());
    EXPECT_EQ(screen.GetScreenOrientation(), 1);
    screen.SetScreenOrientation(4);
    EXPECT_EQ(screen.GetScreenOrientation(), 4);

    // The default orientation setting as a request; 4 and beyond ask for
    // nothing. The player settings' switches give the mask bits 1, 2, 8, 4.
    const int expected[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 0}, {-1, 0}, {9, 0}};
    for (const auto& c : expected)
    {
        screen.RequestOrientation(0);
        screen.RequestDefaultOrientation(c[0]);
        EXPECT_EQ(screen.GetRequestedOrientation(), c[1]) << c[0];
    }
    screen.InitEnabledOrientations(true, false, true, false);
    EXPECT_EQ(screen.GetEnabledOrientations(), 9u);
    screen.InitEnabledOrientations(false, true, false, true);
    EXPECT_EQ(screen.GetEnabledOrientations(), 6u);
}

TEST(ScreenManagerSlot, CreateInstallsDestroyDeletesOnceAndLeavesBorrowedOnes)
{
    ASSERT_EQ(GetScreenManagerPtr(), nullptr);
    DestroyScreenManager(); // none installed: nothing
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);

    ResetDorodScreenState();
    CreateScreenManager();
    ASSERT_NE(GetScreenManagerPtr(), nullptr);
    // The platform's screen is what the view reports, nothing before.
    EXPECT_EQ(GetScreenManagerPtr()->GetWidth(), 0);
    DorodReportResizeView(640, 1136, 1);
    EXPECT_EQ(GetScreenManagerPtr()->GetWidth(), 640);
    EXPECT_EQ(GetScreenManagerPtr()->GetHeight(), 1136);
    CreateScreenManager(); // the first is deleted, the second installed
    DestroyScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    DestroyScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);

    // A borrowed screen manager is cleared from the slot, not deleted; one of
    // our own that a borrowed one replaces is deleted (the sanitizers see a
    // wrong delete or a leak).
    RecordingScreen borrowed;
    CreateScreenManager();
    SetScreenManager(&borrowed);
    EXPECT_EQ(GetScreenManagerPtr(), &borrowed);
    DestroyScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    EXPECT_EQ(borrowed.GetWidth(), 800);
    ResetDorodScreenState();
}

// Display 0 renders at the screen's size, another display at the display
// list's; an index naming no display gives 0 x 0 and one error line, no read
// beyond the list.
TEST(ScreenManagerDisplays, RenderingSizeOfEachDisplayAndOfNone)
{
    static const int displays[2] = {};
    const void* handles[2] = {&displays[0], &displays[1]};
    DorodUpdateDisplayList(handles, 2);
    SetDorodRenderingBufferSizeQuery([](const void* handle, int32_t* width, int32_t* height) {
        *width = handle == &displays[1] ? 1920 : 0;
        *height = handle == &displays[1] ? 1080 : 0;
    });
    const ScreenManagerIPhone screen(640, 1136);
    struct Case
    {
        int display;
        float width, height;
        size_t errors;
    };
    const Case cases[] = {{0, 640, 1136, 0}, {1, 1920, 1080, 0}, {2, 0, 0, 1}, {-1, 0, 0, 1}, {1000000, 0, 0, 1}};
    for (const Case& c : cases)
    {
        LogCapture log;
        float width = -1.0f, height = -1.0f;
        screen.GetDisplayRenderingSize(c.display, width, height);
        EXPECT_EQ(width, c.width) << c.display;
        EXPECT_EQ(height, c.height) << c.display;
        EXPECT_EQ(log.Count(), c.errors) << c.display;
        if (c.errors != 0)
        {
            EXPECT_TRUE(log.Contains(LogType_Error, "is not in use")) << c.display;
        }
    }
    SetDorodRenderingBufferSizeQuery(nullptr);
    DorodResetDisplayList();
}
} // namespace
