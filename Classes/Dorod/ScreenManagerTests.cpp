// The player's own screen manager: made and installed, replaced, destroyed
// once, and a borrowed one never deleted.
#include "Classes/Dorod/ScreenManager.h"

#include "Classes/Dorod/DorodPlayerLoopServices.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
TEST(ScreenManagerSlot, CreateInstallsDestroyDeletesOnceAndLeavesBorrowedOnes)
{
    ASSERT_EQ(GetScreenManagerPtr(), nullptr);
    DestroyScreenManager(); // none installed: nothing
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);

    CreateScreenManager(640, 1136);
    ASSERT_NE(GetScreenManagerPtr(), nullptr);
    EXPECT_EQ(GetScreenManagerPtr()->GetWidth(), 640);
    EXPECT_EQ(GetScreenManagerPtr()->GetHeight(), 1136);
    CreateScreenManager(320, 480); // the first is deleted, the second installed
    EXPECT_EQ(GetScreenManagerPtr()->GetWidth(), 320);
    DestroyScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    DestroyScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);

    // A borrowed screen manager is cleared from the slot, not deleted; one of
    // our own that a borrowed one replaces is deleted (the sanitizers see a
    // wrong delete or a leak).
    ScreenManager borrowed(100, 200);
    CreateScreenManager(1, 1);
    SetScreenManager(&borrowed);
    EXPECT_EQ(GetScreenManagerPtr(), &borrowed);
    DestroyScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    EXPECT_EQ(borrowed.GetWidth(), 100);
}

// Display 0 renders at the screen's size, another display at the display
// list's; an index naming no display gives 0 x 0 and one error line, no read
// beyond the list.
TEST(ScreenManagerDisplays, RenderingSizeOfEachDisplayAndOfNone)
{
    DorodPlayerLoopHooks hooks;
    hooks.displayCount = []() { return 2; };
    hooks.displayRenderingSize = [](int display, int& width, int& height) {
        width = display == 1 ? 1920 : 0;
        height = display == 1 ? 1080 : 0;
        return display == 1;
    };
    SetDorodPlayerLoopHooks(&hooks);
    const ScreenManager screen(640, 1136);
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
    SetDorodPlayerLoopHooks(nullptr);
}
} // namespace
