// The root view controllers: the orientation arithmetic against the turns
// worked out by hand, the enabled mask, a view turned a quarter, the status
// bar from the information list, a rotation through the size transition
// and through the older pair, and the activity indicator.
#include "Classes/UI/DorodViewController.h"

#include "Classes/Dorod/DorodBundleInfo.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/DorodAppController.h"
#include "Classes/Plugins/PluginListeners.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The handler below has no context argument, so its reports land in this list at namespace scope.
// SetUp empties it, and each test counts its own reports from zero.
std::vector<std::string> g_ControllerFailures;

// Keeps the description alone and returns, so the code under test runs on past a failed assertion
// and the tests can also check the answer it gives afterwards.
void RecordControllerFailure(const char*, const char*, int, const char* description)
{
    g_ControllerFailures.push_back(description);
}

// The transform takes radians, so 90 becomes about 1.5708. The conversion is inexact, which is why
// results built on it are compared with a tolerance or through the rounding in
// OrientationAfterTransform.
DorodAffineTransform Degrees(double degrees)
{
    return DorodAffineTransformMakeRotation(degrees * 3.14159265358979323846 / 180.0);
}

// Swaps in the recording assertion handler for the length of one test. Setting a handler returns
// the one before it, which TearDown puts back so that later tests report as usual.
class OrientationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_ControllerFailures.clear();
        m_Previous = SetHeadlessAssertionHandler(&RecordControllerFailure);
    }
    void TearDown() override { SetHeadlessAssertionHandler(m_Previous); }
    HeadlessAssertionHandler m_Previous = nullptr;
};

TEST_F(OrientationTest, OrientationAfterTurns)
{
    struct Case
    {
        int from;
        double degrees;
        int to;
    };
    // Quarter turns of +90 run 1, 3, 2, 4 and back to 1, and -90 runs the same ring backwards. A
    // half turn pairs 1 with 2 and 3 with 4. The last row shows rounding: 0.4 degrees counts as no
    // turn.
    const Case cases[] = {
        {1, 90, 3}, {2, 90, 4}, {3, 90, 2}, {4, 90, 1}, {3, -90, 1}, {1, -90, 4},
        {4, 180, 3}, {1, -180, 2}, {2, 0, 2}, {3, 0.4, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrientationAfterTransform(c.from, Degrees(c.degrees)), c.to) << c.from << " by " << c.degrees;
    EXPECT_TRUE(g_ControllerFailures.empty());

    // An accepted turn of an orientation outside 1..4 prints and keeps it.
    testing::internal::CaptureStdout();
    EXPECT_EQ(OrientationAfterTransform(6, Degrees(90)), 6);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rotation unhandled: 90\n");
    // Any other turn is the programming error.
    EXPECT_EQ(OrientationAfterTransform(1, Degrees(45)), 1);
    // Exactly one entry shows that the turn of 6 printed without asserting. The ASSERT form stops
    // the test before an empty list could be indexed.
    ASSERT_EQ(g_ControllerFailures.size(), 1u);
    EXPECT_EQ(g_ControllerFailures[0], "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");

    // 5 is above the four orientations and falls back to portrait, while 0 passes through
    // unchanged.
    EXPECT_EQ(InterfaceOrientationFromScreen(5), 1);
    EXPECT_EQ(InterfaceOrientationFromScreen(0), 0);
    EXPECT_EQ(ScreenOrientationFromInterface(4), 4);
}

TEST_F(OrientationTest, EnabledMaskAndTheAutorotatingController)
{
    ScreenManagerIPhone screen(320, 480);
    SetScreenManager(&screen);
    screen.InitEnabledOrientations(true, false, false, true);  // portrait and orientation 3
    // Each orientation n is the bit 1 << n: portrait gives 2 and orientation 3 gives 8, together
    // 10.
    EXPECT_EQ(EnabledInterfaceOrientationsMask(), 10u);
    DorodDefaultViewController controller;
    // Not set to auto-rotate: reported, and the mask still answered.
    EXPECT_EQ(controller.supportedInterfaceOrientations(), 10u);
    ASSERT_EQ(g_ControllerFailures.size(), 1u);
    EXPECT_EQ(g_ControllerFailures[0], "DorodDefaultViewController should be used only if dorod is set to autorotate");
    // These controllers answer one fixed bit each, whatever the screen manager enables: 16 is
    // orientation 4, which is not in the mask of 10 set above.
    EXPECT_EQ(DorodPortraitOnlyViewController().supportedInterfaceOrientations(), 2u);
    EXPECT_EQ(DorodLandscapeRightOnlyViewController().supportedInterfaceOrientations(), 8u);
    EXPECT_EQ(DorodLandscapeLeftOnlyViewController().supportedInterfaceOrientations(), 16u);
    // The screen manager is a local of this test, so the global pointer to it is cleared before it
    // goes out of scope.
    SetScreenManager(nullptr);
}

TEST_F(OrientationTest, ViewTurnedAQuarterSwapsItsBounds)
{
    DorodPortraitOnlyViewController controller;
    HeadlessView view(DorodRect{0.0, 0.0, 320.0, 480.0});
    ApplyOrientationToView(&controller, &view, 3);
    EXPECT_NEAR(view.frame().width, 480.0, 1e-9);
    EXPECT_NEAR(view.frame().height, 320.0, 1e-9);
    // a is the cosine and b the sine of the turn, so 0 and 1 mean +90 degrees. The tolerance
    // absorbs the tiny remainder that the cosine of an inexact quarter turn leaves.
    EXPECT_NEAR(view.transform.a, 0.0, 1e-12);
    EXPECT_NEAR(view.transform.b, 1.0, 1e-12);
    // Back to portrait: the sides swap back.
    ApplyOrientationToView(&controller, &view, 1);
    EXPECT_NEAR(view.frame().width, 320.0, 1e-9);
    EXPECT_NEAR(view.frame().height, 480.0, 1e-9);
    // Without a view there is nothing to turn; the check is that the call returns.
    ApplyOrientationToView(&controller, nullptr, 3);
}

TEST(ViewControllerStatusBar, InformationListValues)
{
    // In hidden and indicator, -1 means that the list gave no usable value, which keeps a missing
    // key apart from a real 0.
    struct Case
    {
        const char* entries;
        int32_t hidden;
        const char* style;
        int64_t indicator;
    };
    // The hidden flag may be a boolean or a string: YES reads as 1 and 0 as 0. A loading style
    // that is not a number counts as missing, so nope leaves -1.
    const Case cases[] = {
        {"", -1, "", -1},
        {"<key>UIStatusBarHidden</key><false/>", 0, "", -1},
        {"<key>UIStatusBarHidden</key><true/>", 1, "", -1},
        {"<key>UIStatusBarHidden</key><string>YES</string>", 1, "", -1},
        {"<key>UIStatusBarHidden</key><string>0</string>", 0, "", -1},
        {"<key>UIStatusBarStyle</key><string>UIStatusBarStyleLightContent</string>"
         "<key>Dorod_LoadingActivityIndicatorStyle</key><integer>2</integer>",
         -1, "UIStatusBarStyleLightContent", 2},
        {"<key>Dorod_LoadingActivityIndicatorStyle</key><string>nope</string>", -1, "", -1},
    };
    for (const Case& c : cases)
    {
        const std::string list = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>") +
                                 c.entries + "</dict></plist>";
        DorodBundleValues values;
        ASSERT_TRUE(DorodBundleValuesFromPlist(list.data(), list.size(), values)) << c.entries;
        EXPECT_EQ(values.statusBarHidden, c.hidden) << c.entries;
        EXPECT_EQ(values.statusBarStyle, c.style) << c.entries;
        EXPECT_EQ(values.loadingActivityIndicatorStyle, c.indicator) << c.entries;
    }

    // The controller's answers, read once: no key hides the bar.
    char folder[] = "/tmp/dorod-statusbar-XXXXXX";
    // mkdtemp replaces the X's in place, so the name has to be a writable array. The folder stays
    // empty, and so offers no information list.
    ASSERT_NE(mkdtemp(folder), nullptr);
    ResetDorodBundleInfo();
    DorodSetDataBundleDir(folder);
    // The answers are cached across controllers, so both the bundle values and this cache are
    // dropped before the new folder is asked. The same resets below keep this folder's answers out
    // of later tests.
    DorodViewControllerBase::ResetStatusBarCacheForTests();
    DorodPortraitOnlyViewController controller;
    EXPECT_TRUE(controller.prefersStatusBarHidden());
    EXPECT_EQ(controller.preferredStatusBarStyle(), 0);
    ResetDorodBundleInfo();
    DorodViewControllerBase::ResetStatusBarCacheForTests();
    rmdir(folder);
}

class TestAppController : public DorodAppController
{
public:
    TestAppController() : DorodAppController(0) {}
};

// Keeps the names of the notices in the order they arrive, so a test can check both which were
// posted and their sequence.
struct NoticeCounter : DorodViewControllerListener
{
    // One bit for each of the three handlers overridden below; keep the mask and the overrides in
    // step.
    uint32_t implementedViewControllerHandlers() const override
    {
        return kInterfaceWillChangeOrientation | kInterfaceDidChangeOrientation | kViewWillAppear;
    }
    void interfaceWillChangeOrientation(const HeadlessNotification&) override { heard.push_back("will"); }
    void interfaceDidChangeOrientation(const HeadlessNotification&) override { heard.push_back("did"); }
    void viewWillAppear(const HeadlessNotification&) override { heard.push_back("appear"); }
    std::vector<std::string> heard;
};

class RotationTest : public OrientationTest
{
protected:
    void SetUp() override
    {
        OrientationTest::SetUp();
        // The version flag is global and the tests change it, so it is saved here and restored in
        // TearDown.
        m_Was8 = iosVersionAtLeast_8_0;
        SetHeadlessGLView(&m_GameView);
        InstallDorodKeyboard();
        // The delegate is a shared instance; dropping it here and in TearDown keeps a rotating
        // mark from passing between tests.
        KeyboardDelegate::DestroyInstanceForTests();
        DorodRegisterViewControllerListener(&m_Notices);
    }
    void TearDown() override
    {
        DorodUnregisterViewControllerListener(&m_Notices);
        KeyboardDelegate::DestroyInstanceForTests();
        UninstallDorodKeyboard();
        SetHeadlessGLView(nullptr);
        iosVersionAtLeast_8_0 = m_Was8;
        // A rotation may switch animations off until its completion runs, so they are turned on
        // again even when a test stopped before that.
        HeadlessSetViewAnimationsEnabled(true);
        OrientationTest::TearDown();
    }
    // An open keyboard, so that a rotation marks it.
    void OpenKeyboard()
    {
        DorodKeyboardShowParams params;
        GetDorodShellServices().KeyboardShowWithParams(params);
    }

    // The members exist before SetUp and outlive TearDown, so the game view and the listener stay
    // valid for as long as they are registered.
    UIView m_GameView;
    TestAppController m_App;
    NoticeCounter m_Notices;
    bool m_Was8 = true;
};

TEST_F(RotationTest, SizeTransitionTurnsTheInterfaceItSupports)
{
    // Set before the controllers are made, because making one installs the rotation handlers that
    // fit this flag on their shared base class.
    iosVersionAtLeast_8_0 = true;
    OpenKeyboard();
    DorodLandscapeRightOnlyViewController landscape;
    DorodPortraitOnlyViewController portrait;
    portrait.viewWillAppear(false);
    EXPECT_EQ(m_App.curOrientation(), 1);

    // Portrait only: a quarter turn to 3 is left to UIKit.
    UIViewControllerTransitionCoordinator refused;
    refused.targetTransform = Degrees(90);
    // +90 from 1 leads to 3, whose bit 8 is not in this controller's mask of 2, so neither the
    // keyboard nor the app's orientation changes.
    portrait.viewWillTransitionToSize(480.0, 320.0, &refused);
    EXPECT_FALSE(KeyboardDelegate::Instance()->rotating());
    EXPECT_EQ(m_App.curOrientation(), 1);

    // Landscape right (interface 3) takes it: the keyboard is held during the
    // turn and released by the completion.
    UIViewControllerTransitionCoordinator coordinator;
    coordinator.targetTransform = Degrees(90);
    HeadlessSetViewAnimationsEnabled(true);
    landscape.viewWillTransitionToSize(480.0, 320.0, &coordinator);
    EXPECT_EQ(m_App.curOrientation(), 3);
    EXPECT_TRUE(KeyboardDelegate::Instance()->rotating());
    // During the turn animations stay on only if the system's own autorotation is in use; the
    // completion turns them on in either case.
    EXPECT_EQ(HeadlessViewAnimationsEnabled(), DorodGetUseOSAutorotation());
    coordinator.Complete();
    EXPECT_FALSE(KeyboardDelegate::Instance()->rotating());
    EXPECT_TRUE(HeadlessViewAnimationsEnabled());
    // The transition posts no orientation notices.
    EXPECT_EQ(m_Notices.heard, (std::vector<std::string>{"appear"}));
}

TEST_F(RotationTest, OlderSystemsRotateThroughThePair)
{
    iosVersionAtLeast_8_0 = false;
    OpenKeyboard();
    DorodLandscapeLeftOnlyViewController controller;
    // With the flag off this call posts no notice and needs no coordinator; the rotation is
    // carried by the pair of calls below.
    controller.viewWillTransitionToSize(480.0, 320.0, nullptr);
    EXPECT_TRUE(m_Notices.heard.empty());
    controller.willRotateToInterfaceOrientation(4, 0.3);
    EXPECT_EQ(m_App.curOrientation(), 4);
    EXPECT_TRUE(KeyboardDelegate::Instance()->rotating());
    // The argument is the orientation being left, 1, not the new one. This second call releases
    // the keyboard that the first one held.
    controller.didRotateFromInterfaceOrientation(1);
    EXPECT_FALSE(KeyboardDelegate::Instance()->rotating());
    EXPECT_EQ(m_Notices.heard, (std::vector<std::string>{"will", "did"}));
}

TEST(ActivityIndicatorTest, StartedOnceStoppedOnce)
{
    UIView splash;
    splash.boundsWidth = 320.0;
    splash.boundsHeight = 480.0;
    // -1 is what the information list gives for a missing style, and it starts no indicator.
    DorodStartActivityIndicator(&splash, -1);
    EXPECT_EQ(DorodGetActivityIndicator(), nullptr);
    DorodStartActivityIndicator(&splash, 2);
    ActivityIndicator* indicator = DorodGetActivityIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->activityIndicatorViewStyle, 2);
    EXPECT_TRUE(indicator->animating);
    EXPECT_EQ(indicator->superview(), &splash);
    // Centred in the splash view's bounds: 320 / 2 and 480 / 2.
    EXPECT_DOUBLE_EQ(indicator->center.x, 160.0);
    EXPECT_DOUBLE_EQ(indicator->center.y, 240.0);
    // A second start while one is running keeps the existing indicator, even with another style.
    DorodStartActivityIndicator(&splash, 0);
    EXPECT_EQ(DorodGetActivityIndicator(), indicator);
    DorodStopActivityIndicator();
    EXPECT_EQ(DorodGetActivityIndicator(), nullptr);
    // Stopping again with no indicator left has to be harmless.
    DorodStopActivityIndicator();
}
} // namespace
