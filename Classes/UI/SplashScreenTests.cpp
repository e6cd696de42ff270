// The splash screen's choices: launch image names for the screens worked
// out by hand from the naming rules, the storyboard's default orientation,
// and the splash over the window from creation to hiding, with its picture
// taken from the bundle.
#include "Classes/UI/SplashScreen.h"

#include "Classes/Dorod/DorodBundleInfo.h"
#include "Classes/Dorod/DorodVersionFlags.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
// Runs each test as system 10.3, where the screen's size and idiom alone decide whether the splash
// is orientation dependent. The flags are shared by the process, so they are cleared after each
// test.
class SplashTest : public ::testing::Test
{
protected:
    void SetUp() override { DorodSetVersionFlags("10.3"); }
    void TearDown() override
    {
        // Also reached when an assertion ends a test early, so no splash is left for the next one.
        HideSplashScreen();
        DorodSetVersionFlags(nullptr);
    }
    // Builds the information list's values directly, without a bundle. A null storyboard leaves
    // the name absent, which is not the same as an empty name.
    static DorodBundleValues Orientations(std::initializer_list<const char*> names, const char* storyboard = nullptr)
    {
        DorodBundleValues values;
        for (const char* name : names)
            values.supportedInterfaceOrientations.push_back(name);
        if (storyboard != nullptr)
        {
            values.hasLaunchStoryboardName = true;
            values.launchStoryboardName = storyboard;
        }
        return values;
    }
};

TEST_F(SplashTest, LaunchImageNames)
{
    const DorodBundleValues portrait = Orientations({"UIInterfaceOrientationPortrait"});
    // 375 x 667 at scale 3 (display zoom), not orientation dependent.
    SplashScreenSetup zoomed = DorodMakeSplashScreenSetup(portrait, 375.0, 667.0, 3.0, 0);
    EXPECT_FALSE(zoomed.orientationDependent);
    // Scale 3 would otherwise give "@3x"; the 667 size brings it down to "@2x". The suffix is
    // empty because the screen is fixed.
    EXPECT_EQ(LaunchImageFileName(zoomed, 1), "LaunchImage-800-667h@2x");
    EXPECT_EQ(LaunchImageCatalogueName(zoomed, 1), "LaunchImage~667h");
    // 414 x 736 is orientation dependent: the suffix after "-800".
    SplashScreenSetup plus = DorodMakeSplashScreenSetup(
        Orientations({"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"}), 414.0, 736.0, 3.0, 0);
    EXPECT_TRUE(plus.orientationDependent);
    EXPECT_EQ(LaunchImageFileName(plus, 1), "LaunchImage-800-Portrait-736h@3x");
    EXPECT_EQ(LaunchImageFileName(plus, 4), "LaunchImage-800-Landscape-736h@3x");
    // 375 x 812 on system 10, not orientation dependent.
    SplashScreenSetup tall = DorodMakeSplashScreenSetup(portrait, 375.0, 812.0, 3.0, 0);
    EXPECT_EQ(LaunchImageFileName(tall, 1), "LaunchImage-1100-2436h@3x");
    SplashScreenSetup small = DorodMakeSplashScreenSetup(portrait, 320.0, 568.0, 2.0, 0);
    // This size keeps the system's "-700", unlike 667 and 736, which replace it with "-800".
    EXPECT_EQ(LaunchImageFileName(small, 1), "LaunchImage-700-568h@2x");
    // A pad is always orientation dependent.
    SplashScreenSetup pad = DorodMakeSplashScreenSetup(portrait, 768.0, 1024.0, 2.0, 1);
    EXPECT_EQ(LaunchImageFileName(pad, 1), "LaunchImage-700-Portrait@2x~ipad");
    EXPECT_EQ(LaunchImageCatalogueName(pad, 1), "LaunchImage~iPad");
    // From system 11 every screen is orientation dependent.
    DorodSetVersionFlags("11.0");
    // The flags are read while the setup is built, so it must be made again after the version
    // changes.
    EXPECT_TRUE(DorodMakeSplashScreenSetup(portrait, 375.0, 667.0, 2.0, 0).orientationDependent);
}

TEST_F(SplashTest, StoryboardDefaultOrientation)
{
    struct Case
    {
        std::initializer_list<const char*> orientations;
        const char* storyboard;
        bool uses;
        int defaultOrientation;
    };
    // All cases are for idiom 0 on a fixed screen. The first three match its storyboard name and
    // give 3 for both landscapes, 4 for left alone and 1 for portrait. The last two carry other
    // names, so the storyboard is not used and a landscape-only list still gives 1.
    const Case cases[] = {
        {{"UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"}, "LaunchScreen-iPhone", true, 3},
        {{"UIInterfaceOrientationLandscapeLeft"}, "LaunchScreen-iPhone", true, 4},
        {{"UIInterfaceOrientationPortrait"}, "LaunchScreen-iPhone", true, 1},
        {{"UIInterfaceOrientationLandscapeLeft"}, "Launch Screen", false, 1},
        {{"UIInterfaceOrientationLandscapeLeft"}, "LaunchScreen-iPad", false, 1},
    };
    for (const Case& c : cases)
    {
        const SplashScreenSetup s = DorodMakeSplashScreenSetup(Orientations(c.orientations, c.storyboard), 375.0,
                                                               667.0, 2.0, 0);
        EXPECT_EQ(s.usesLaunchStoryboard, c.uses) << c.storyboard;
        EXPECT_EQ(s.defaultOrientation, c.defaultOrientation) << c.storyboard;
    }
    // Both landscapes with the storyboard: landscape left is dropped.
    const SplashScreenSetup both = DorodMakeSplashScreenSetup(
        Orientations({"UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"},
                     "LaunchScreen-iPhone"),
        375.0, 667.0, 2.0, 0);
    // Checked apart from the table because the default of 3 doesn't show which of the flags was
    // kept.
    EXPECT_FALSE(both.landscapeLeft);
    EXPECT_TRUE(both.landscapeRight);
}

// Follows one splash from creation to hiding, with a real file in a temporary folder as the
// bundle.
TEST_F(SplashTest, ShownOverTheWindowUntilHidden)
{
    // Has to be a writable array: mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/dorod-splash-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The name worked out for 320 x 568 at scale 2 on system 10.3 with a fixed screen: "-700", no
    // orientation, "-568h", "@2x".
    const std::string image = std::string(folder) + "/LaunchImage-700-568h@2x.png";
    FILE* file = std::fopen(image.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // An empty file is enough, since the splash looks only at whether it exists.
    std::fclose(file);
    ResetDorodBundleInfo();
    // The folder, the bounds and the scale must be set before ShowSplashScreen, which reads them
    // once while building the setup.
    DorodSetDataBundleDir(folder);
    SetHeadlessMainScreenBounds(320.0, 568.0);
    SetHeadlessMainScreenScale(2.0);

    UIWindow window(DorodRect{0.0, 0.0, 320.0, 568.0});
    window.makeKeyAndVisible();
    ShowSplashScreen(&window);
    SplashScreen* splash = SplashScreen::Instance();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(window.rootViewController(), SplashScreenController::Instance());
    EXPECT_EQ(splash->superview(), &window);
    EXPECT_EQ(splash->imageFile(), image);
    ASSERT_NE(splash->imageView(), nullptr);
    // layoutSubviews gives the image view the splash's full size, which came from the screen's
    // bounds.
    EXPECT_DOUBLE_EQ(splash->imageView()->frame().height, 568.0);
    EXPECT_EQ(splash->xibView(), nullptr);

    // No information list: no storyboard name, remembered.
    ResetDorodLaunchStoryboardNameForTests();
    EXPECT_EQ(DorodGetLaunchScreenType(), nullptr);

    HideSplashScreen();
    // From here splash points at a destroyed view and must not be used.
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(SplashScreenController::Instance(), nullptr);
    EXPECT_EQ(window.rootViewController(), nullptr);

    // The image goes first, because rmdir removes only an empty folder.
    std::remove(image.c_str());
    rmdir(folder);
    ResetDorodBundleInfo();
    SetHeadlessMainScreenScale(1.0);
}
} // namespace
