// The player's own screen manager: made and installed, replaced, destroyed
// once, and a borrowed one never deleted.
#include "Classes/Dorod/ScreenManager.h"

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
} // namespace
