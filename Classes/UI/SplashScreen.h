// The launch screen's copy over the window while the engine starts: the
// launch storyboard's view (its compiled nib in the bundle) or the launch
// image for the screen's size, scale and orientation, following rotations
// until the game's interface is shown. It is interface content only: the
// engine's frames never draw it. Main thread.
#pragma once

#include "Classes/Dorod/DorodBundleInfo.h"
#include "Classes/UI/DorodViewController.h"

#include <memory>
#include <string>

// What the splash decides once, from the information list and the screen.
struct SplashScreenSetup
{
    bool portrait = false;
    bool portraitUpsideDown = false;
    bool landscapeRight = false;
    bool landscapeLeft = false;
    bool orientationDependent = false;
    bool usesLaunchStoryboard = false;
    // An engine screen orientation (1..4).
    int defaultOrientation = 1;
    int64_t idiom = 0;
    double width = 0.0, height = 0.0, scale = 1.0;
};

// Steps 1 to 4 and the flag clearing of a screen that is not orientation
// dependent, over values (the information list), the screen's bounds in
// points, its scale and the idiom.
SplashScreenSetup DorodMakeSplashScreenSetup(const DorodBundleValues& values, double width, double height, double scale,
                                             int64_t idiom);
// "", "-Portrait" or "-Landscape" for an engine orientation.
std::string LaunchImageOrientationSuffix(const SplashScreenSetup& setup, int orientation);
// The storyboard nib of the idiom: "LaunchScreen-iPad", "LaunchScreen-iPhone"
// or "" for other idioms.
std::string SplashStoryboardNibName(int64_t idiom);
// The asset catalogue's name (systems from 7.0), and the bundle file's name
// without its ".png" (when the catalogue gives nothing).
std::string LaunchImageCatalogueName(const SplashScreenSetup& setup, int orientation);
std::string LaunchImageFileName(const SplashScreenSetup& setup, int orientation);
// The launch storyboard name of the information list, read once; null
// without one.
const char* DorodLaunchStoryboardName();
void ResetDorodLaunchStoryboardNameForTests();
// The launch screen's kind for the splash controller: the storyboard name
// (null without one).
const char* DorodGetLaunchScreenType();

class SplashScreen : public HeadlessView
{
public:
    using HeadlessView::HeadlessView;
    static SplashScreen* Instance();
    void updateOrientation(int orientation);
    void layoutSubviews();
    void FreeSubviews();
    // What it shows: the nib's view, or the image view with the image's
    // file ("" when none was found).
    HeadlessView* xibView() const { return m_XibView.get(); }
    HeadlessView* imageView() const { return m_ImageView.get(); }
    const std::string& imageFile() const { return m_ImageFile; }

private:
    std::unique_ptr<HeadlessView> m_ImageView;
    std::unique_ptr<HeadlessView> m_XibView;
    std::string m_ImageFile;
};

class SplashScreenController : public DorodViewControllerBase
{
public:
    SplashScreenController();
    static SplashScreenController* Instance();
    void create(UIWindow* window);
    bool shouldAutorotate() override { return true; }
    uint32_t supportedInterfaceOrientations() override;
    const HeadlessObjCClass* objcClass() const override;
};

// The splash made over window (replacing the controller), and taken away.
void ShowSplashScreen(UIWindow* window);
void HideSplashScreen();
// What the splash decided (for its handlers and tests).
const SplashScreenSetup& GetSplashScreenSetup();
