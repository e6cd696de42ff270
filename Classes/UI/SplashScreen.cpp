/*
 * Puts the splash over a window, keeps its picture in step with the orientation and takes it away
 * again. ShowSplashScreen makes a controller, whose create fills the shared setup, makes the view,
 * attaches it and has updateOrientation pick a nib or an image file. Later rotations arrive
 * through the handlers registered on the controller's class, which read the same setup and view.
 * The setup must be filled before the view is updated, because the nib and file names are worked
 * out from it. HideSplashScreen detaches and frees the view and the controller but leaves the
 * setup as it was.
 */
#include "Classes/UI/SplashScreen.h"

#include "Classes/Dorod/DorodVersionFlags.h"

#include <algorithm>
#include <sys/stat.h>

namespace
{
// Owned here, not by the controller. Null means no splash is up, so the handlers test it before
// use.
std::unique_ptr<SplashScreen> g_SplashView;
std::unique_ptr<SplashScreenController> g_SplashController;
SplashScreenSetup g_SplashSetup;
HeadlessObjCClass& SplashScreenControllerClass()
{
    static HeadlessObjCClass cls("SplashScreenController", &DorodViewControllerBaseClass());
    return cls;
}

// 0 until the information list has been read. The separate flag below keeps a name that is present
// but empty apart from no name at all.
int g_LaunchStoryboardRead = 0;
std::string g_LaunchStoryboardName;
bool g_HasLaunchStoryboardName = false;

// Only a regular file counts: a folder of that name is treated as missing.
bool SplashFileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string SplashBundlePath(const std::string& name, const char* type)
{
    std::string folder = DorodDataBundleDir();
    // The slash is added only where needed, so "/a" and "/a/" both give "/a/LaunchImage.png". An
    // empty folder gives a relative path instead of one at the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + name + "." + type;
}

// Either side may match, so 375 x 667 and 667 x 375 are the same screen for size 667. The
// comparison is exact: 666.5 does not match.
bool SplashScreenIs(double w, double h, double size)
{
    return w == size || h == size;
}

void SplashOrientToDefault(UIViewController* self)
{
    if (g_SplashView != nullptr)
        ApplyOrientationToView(self, g_SplashView.get(), g_SplashSetup.defaultOrientation);
}

// The target orientation is the current one turned by the coordinator's transform, or by a
// default-constructed transform without a coordinator. A dependent splash picks the picture for
// the target. A fixed one is instead turned to its default orientation alongside the animation.
void SplashTransition(UIViewController* self, double width, double height,
                      UIViewControllerTransitionCoordinator* coordinator)
{
    const int cur = ControllerInterfaceOrientation(self);
    const DorodAffineTransform transform = coordinator != nullptr ? coordinator->targetTransform : DorodAffineTransform();
    const int target = OrientationAfterTransform(cur, transform);
    if (g_SplashSetup.orientationDependent)
    {
        if (g_SplashView != nullptr)
            g_SplashView->updateOrientation(target);
    }
    else if (coordinator != nullptr)
    {
        // The view is looked up when the animation runs, not captured, so a splash hidden in
        // between is skipped.
        coordinator->animateAlongsideTransition([self] { SplashOrientToDefault(self); });
    }
    // Then the base class's handling.
    const HeadlessObjCMethod* base =
        HeadlessClassGetInstanceMethod(&DorodViewControllerBaseClass(), UIViewController::kTransitionSelector);
    // Looked up on the base class, since the splash's own class has this very function for the
    // selector.
    if (base != nullptr && base->imp != nullptr)
        reinterpret_cast<UIViewController::TransitionIMP>(base->imp)(self, width, height, coordinator);
}

void SplashWillRotate(UIViewController* self, int64_t orientation, double duration)
{
    // The argument is an interface orientation, while updateOrientation takes an engine one, hence
    // the conversion.
    if (g_SplashSetup.orientationDependent && g_SplashView != nullptr)
        g_SplashView->updateOrientation(ScreenOrientationFromInterface(static_cast<int>(orientation)));
    (void)self;
    (void)duration;
}

void SplashDidRotate(UIViewController* self, int64_t fromOrientation)
{
    // A fixed splash is turned back to its default only once the rotation is over. A dependent one
    // already changed its picture in SplashWillRotate.
    if (!g_SplashSetup.orientationDependent)
        SplashOrientToDefault(self);
    (void)fromOrientation;
}
} // namespace

SplashScreenSetup DorodMakeSplashScreenSetup(const DorodBundleValues& values, double width, double height, double scale,
                                             int64_t idiom)
{
    SplashScreenSetup s;
    // Order and duplicates in the list don't matter, and unknown entries are ignored.
    for (const std::string& entry : values.supportedInterfaceOrientations)
    {
        if (entry == "UIInterfaceOrientationPortrait")
            s.portrait = true;
        else if (entry == "UIInterfaceOrientationPortraitUpsideDown")
            s.portraitUpsideDown = true;
        else if (entry == "UIInterfaceOrientationLandscapeRight")
            s.landscapeRight = true;
        else if (entry == "UIInterfaceOrientationLandscapeLeft")
            s.landscapeLeft = true;
    }
    s.idiom = idiom;
    s.width = width;
    s.height = height;
    s.scale = scale;
    s.orientationDependent = SplashScreenIs(width, height, 736.0) || idiom != 0 || iosVersionAtLeast_11_0;
    // The name must be the one for the idiom: "LaunchScreen-iPad" on idiom 0 gives false. Every
    // idiom other than 0 is compared with the iPad name.
    s.usesLaunchStoryboard = values.hasLaunchStoryboardName && iosVersionAtLeast_8_0 &&
                             values.launchStoryboardName == (idiom == 0 ? "LaunchScreen-iPhone" : "LaunchScreen-iPad");
    // 3 needs both the storyboard and a list without portraits. A landscape-only list without the
    // storyboard still gives 1.
    s.defaultOrientation = s.usesLaunchStoryboard && !s.portrait && !s.portraitUpsideDown ? 3 : 1;
    if (!s.orientationDependent)
    {
        // Portrait wins on a fixed screen: portrait with landscape left keeps portrait alone.
        // Clearing the flags also keeps the next test from changing the default.
        if (s.portrait || s.portraitUpsideDown)
            s.landscapeRight = s.landscapeLeft = false;
        // With both landscapes, right stays and the default remains 3. With left alone the default
        // becomes 4.
        if (s.landscapeLeft && s.usesLaunchStoryboard)
        {
            if (s.landscapeRight)
                s.landscapeLeft = false;
            else
                s.defaultOrientation = 4;
        }
    }
    return s;
}

std::string LaunchImageOrientationSuffix(const SplashScreenSetup& s, int orientation)
{
    if (!s.orientationDependent)
        return "";
    const bool anyPortrait = s.portrait || s.portraitUpsideDown;
    const bool anyLandscape = s.landscapeRight || s.landscapeLeft;
    if ((orientation == 1 || orientation == 2) && anyPortrait)
        return "-Portrait";
    if ((orientation == 3 || orientation == 4) && anyLandscape)
        return "-Landscape";
    // An orientation the application doesn't support falls back to one it does: orientation 3 with
    // portrait alone gives "-Portrait". With no orientation listed the result is "-Landscape".
    return anyPortrait ? "-Portrait" : "-Landscape";
}

std::string SplashStoryboardNibName(int64_t idiom)
{
    if (idiom == 1)
        return "LaunchScreen-iPad";
    if (idiom == 0)
        return "LaunchScreen-iPhone";
    // The empty name sends updateOrientation on to the launch image.
    return "";
}

std::string LaunchImageCatalogueName(const SplashScreenSetup& s, int orientation)
{
    // The idiom is tested first, so the screen's size matters for idiom 0 alone.
    if (s.idiom == 1)
        return "LaunchImage~iPad";
    if (s.idiom != 0)
        return "LaunchImage";
    if (SplashScreenIs(s.width, s.height, 568.0))
        return "LaunchImage~568h";
    if (SplashScreenIs(s.width, s.height, 667.0))
        return "LaunchImage~667h";
    if (SplashScreenIs(s.width, s.height, 736.0))
        return "LaunchImage~736h";
    if (SplashScreenIs(s.width, s.height, 812.0))
        return "LaunchImage-1100" + LaunchImageOrientationSuffix(s, orientation) + "-2436h@3x";
    return "LaunchImage";
}

// The parts are joined as version, orientation, size, scale: 414 x 736 at scale 3 in portrait
// gives "LaunchImage-800-Portrait-736h@3x". The 667 and 736 sizes replace the version whatever the
// system is.
std::string LaunchImageFileName(const SplashScreenSetup& s, int orientation)
{
    const std::string suffix = LaunchImageOrientationSuffix(s, orientation);
    if (s.idiom == 1)
        return std::string("LaunchImage") + (iosVersionAtLeast_7_0 ? "-700" : "") + suffix +
               (s.scale > 1.0 ? "@2x" : "") + "~ipad";
    std::string version = iosVersionAtLeast_7_0 ? "-700" : "";
    const double scale = std::min(s.scale, 3.0);
    std::string scaleSuffix = scale > 2.0 ? "@3x" : (scale > 1.0 ? "@2x" : "");
    std::string size;
    if (SplashScreenIs(s.width, s.height, 568.0))
    {
        size = "-568h";
    }
    else if (SplashScreenIs(s.width, s.height, 667.0))
    {
        size = "-667h";
        version = "-800";
        // At scale 3 the general rule above would give "@3x", but for this size the name stays
        // with "@2x".
        if (s.scale > 2.0)
            scaleSuffix = "@2x";
    }
    else if (SplashScreenIs(s.width, s.height, 736.0))
    {
        size = "-736h";
        version = "-800";
    }
    else if (SplashScreenIs(s.width, s.height, 812.0))
    {
        // Returned whole, because version, size and scale are fixed here and only the orientation
        // varies.
        return "LaunchImage-1100" + suffix + "-2436h@3x";
    }
    return "LaunchImage" + version + suffix + size + scaleSuffix;
}

// The pointer is into the remembered string, so it must not be kept across
// ResetDorodLaunchStoryboardNameForTests. Later changes to the information list are not seen until
// that reset.
const char* DorodLaunchStoryboardName()
{
    if (g_LaunchStoryboardRead == 0)
    {
        const DorodBundleValues& values = DorodBundleInfoValues();
        g_HasLaunchStoryboardName = values.hasLaunchStoryboardName;
        g_LaunchStoryboardName = values.launchStoryboardName;
        g_LaunchStoryboardRead = 1;
    }
    return g_HasLaunchStoryboardName ? g_LaunchStoryboardName.c_str() : nullptr;
}

const char* DorodGetLaunchScreenType()
{
    return DorodLaunchStoryboardName();
}

void ResetDorodLaunchStoryboardNameForTests()
{
    g_LaunchStoryboardRead = 0;
    g_HasLaunchStoryboardName = false;
    g_LaunchStoryboardName.clear();
}

SplashScreen* SplashScreen::Instance()
{
    return g_SplashView.get();
}

// The nib is used only if the idiom has one, the setup chose the storyboard and the file exists;
// the orientation then plays no part. Otherwise the image for the orientation is looked up. Each
// subview is made once and kept for later calls.
void SplashScreen::updateOrientation(int orientation)
{
    // The size the view reports is the rendering view's: the splash only
    // picks its picture here.
    const std::string nib = SplashStoryboardNibName(g_SplashSetup.idiom);
    if (!nib.empty() && g_SplashSetup.usesLaunchStoryboard && SplashFileExists(SplashBundlePath(nib, "nib")))
    {
        if (m_XibView == nullptr)
        {
            m_XibView = std::make_unique<HeadlessView>();
            m_XibView->addToView(this);
        }
        layoutSubviews();
        return;
    }
    // The stand-in has no asset catalogue: the bundle's file is the image.
    const std::string path = SplashBundlePath(LaunchImageFileName(g_SplashSetup, orientation), "png");
    // Cleared when the file is missing, so the previous orientation's picture is not reported any
    // longer. The image view is made all the same.
    m_ImageFile = SplashFileExists(path) ? path : std::string();
    if (m_ImageView == nullptr)
    {
        m_ImageView = std::make_unique<HeadlessView>();
        m_ImageView->addToView(this);
    }
    layoutSubviews();
}

void SplashScreen::layoutSubviews()
{
    // The origin is zero because subviews are placed relative to this view, not to its parent. The
    // nib's view goes first if both exist.
    const DorodRect bounds{0.0, 0.0, frame().width, frame().height};
    if (m_XibView != nullptr)
        m_XibView->setFrame(bounds);
    else if (m_ImageView != nullptr)
        m_ImageView->setFrame(bounds);
}

// Both pointers are null afterwards, so another updateOrientation would make its subview anew.
void SplashScreen::FreeSubviews()
{
    m_ImageView.reset();
    m_XibView.reset();
    m_ImageFile.clear();
}

SplashScreenController::SplashScreenController()
{
    // The handlers go on the one class shared by all instances, and each construction registers
    // them again.
    AddViewControllerRotationHandling(SplashScreenControllerClass(), &SplashWillRotate, &SplashDidRotate,
                                      &SplashTransition);
}

SplashScreenController* SplashScreenController::Instance()
{
    return g_SplashController.get();
}

const HeadlessObjCClass* SplashScreenController::objcClass() const
{
    return &SplashScreenControllerClass();
}

// Each bit is 1 shifted by the engine orientation, 1 to 4: portrait with landscape right gives 2 +
// 8 = 10. Flags cleared by DorodMakeSplashScreenSetup are missing here too.
uint32_t SplashScreenController::supportedInterfaceOrientations()
{
    uint32_t mask = 0;
    if (g_SplashSetup.portrait)
        mask |= 2;
    if (g_SplashSetup.portraitUpsideDown)
        mask |= 4;
    if (g_SplashSetup.landscapeRight)
        mask |= 8;
    if (g_SplashSetup.landscapeLeft)
        mask |= 16;
    return mask;
}

void SplashScreenController::create(UIWindow* window)
{
    const DorodRect bounds = HeadlessMainScreenBounds();
    g_SplashSetup = DorodMakeSplashScreenSetup(DorodBundleInfoValues(), bounds.width, bounds.height,
                                               HeadlessMainScreenScale(), HeadlessDeviceIdiom());
    g_SplashView = std::make_unique<SplashScreen>(bounds);
    view = g_SplashView.get();
    // Without a window the view is still made and given its picture, but has no parent.
    if (window != nullptr)
    {
        g_SplashView->addToView(window);
        window->setRootViewController(this);
    }
    const int cur = ControllerInterfaceOrientation(this);
    // For a fixed splash the orientation passed doesn't alter the file name, since its suffix is
    // empty.
    g_SplashView->updateOrientation(cur);
    ApplyOrientationToView(this, g_SplashView.get(),
                           g_SplashSetup.orientationDependent ? cur : g_SplashSetup.defaultOrientation);
}

void ShowSplashScreen(UIWindow* window)
{
    std::unique_ptr<SplashScreenController> next = std::make_unique<SplashScreenController>();
    next->create(window);
    // Stored last, so Instance gives the earlier controller, or null, while create runs. The
    // earlier one is destroyed here, after the given window has received its new root.
    g_SplashController = std::move(next);
}

void HideSplashScreen()
{
    // The window lets go of the controller before it goes.
    UIWindow* window = HeadlessKeyWindow();
    // The root is cleared only while it is still the splash's controller, so one set in the
    // meantime stays.
    if (window != nullptr && g_SplashController != nullptr && window->rootViewController() == g_SplashController.get())
        window->setRootViewController(nullptr);
    // The null tests let this be called again with no splash up.
    if (g_SplashView != nullptr)
    {
        g_SplashView->removeFromSuperview();
        g_SplashView->FreeSubviews();
    }
    g_SplashView.reset();
    g_SplashController.reset();
}

// Holds the defaults until the first create. The reference stays good, but each create overwrites
// what it refers to.
const SplashScreenSetup& GetSplashScreenSetup()
{
    return g_SplashSetup;
}
