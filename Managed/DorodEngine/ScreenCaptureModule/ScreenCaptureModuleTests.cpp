// ScreenCapture as scripts call it: the compiled wrapper reaches the engine's
// native under its argument-typed name and schedules a capture of the next
// frame, which a refused name does not.
#include "Managed/DorodEngine/ScreenCaptureModule/ScreenCapture.h"

#include "Managed/DorodEngine/ScreenCaptureModule/ScreenCaptureModule.h"
#include "Runtime/Graphics/ScreenCapture.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace DorodEngine;

class ScreenCaptureModuleTest : public EngineScriptingTest
{
protected:
    // The mono manager opens the module's assembly as the game's data would name it.
    static void SetUpTestSuite() { StartEngineScripting(kScreenCaptureModuleAssembly, &RegisterScreenCaptureModuleClasses); }
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        SetScreenCaptureDocumentsPath("/tmp/dorod-screen-capture-module");
    }
    void TearDown() override
    {
        // Drops the request a test left pending.
        CleanupScreenCaptureModule();
        SetScreenCaptureDocumentsPath("");
        EngineScriptingTest::TearDown();
    }
};

TEST_F(ScreenCaptureModuleTest, CaptureScreenshotSchedulesACaptureOfTheNextFrame)
{
    ASSERT_FALSE(IsScreenshotPending());
    ScreenCapture_o::CaptureScreenshot(vo::StringNew("shots/frame.png"), 3);
    ASSERT_TRUE(IsScreenshotPending());
    EXPECT_EQ(std::string(GetPendingScreenshotPath().c_str()), "/tmp/dorod-screen-capture-module/shots/frame.png");
    EXPECT_EQ(GetPendingScreenshotSuperSize(), 3);

    // A second request replaces the first; super size is clamped to 0..16.
    ScreenCapture_o::CaptureScreenshot(vo::StringNew("other.png"), 40);
    EXPECT_EQ(std::string(GetPendingScreenshotPath().c_str()), "/tmp/dorod-screen-capture-module/other.png");
    EXPECT_EQ(GetPendingScreenshotSuperSize(), 16);
}

TEST_F(ScreenCaptureModuleTest, NamesLeavingTheDocumentsFolderScheduleNothing)
{
    LogCapture log;
    ScreenCapture_o::CaptureScreenshot(vo::StringNew("../escape.png"), 1);
    EXPECT_FALSE(IsScreenshotPending());
    EXPECT_TRUE(log.Contains(LogType_Error, "must be a relative name inside the Documents folder"));
}

TEST_F(ScreenCaptureModuleTest, TheClassIsFoundInItsAssembly)
{
    vo::ImageInfo* image = vo::ImageGet(kScreenCaptureModuleAssembly);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(vo::ClassFromName(image, "DorodEngine", "ScreenCapture"), ScreenCapture_o::vo_Class());
}
} // namespace
