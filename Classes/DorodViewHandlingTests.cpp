// The application controller's root view controllers: made for the launch's
// request, swapped by a fixed-orientation request (the GPU waited for, the
// status bar turned, the view's surface rebuilt in the same request), left
// alone for the orientation already applied, replaced by the autorotating
// one under auto-rotation, and by the second autorotating one when the
// current orientation is disabled; the device's turn refused by a fixed root.
#include "Classes/DorodAppController.h"

#include "Classes/Dorod/DisplaySurface.h"
#include "Classes/Dorod/DorodTouchInput.h"
#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/UI/DorodView.h"
#include "Classes/UI/DorodViewController.h"
#include "Platform/HeadlessApplication/HeadlessInput.h"
#include "Platform/HeadlessApplication/HeadlessScreen.h"
#include "Platform/HeadlessApplication/HeadlessUIKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
int g_GpuWaits = 0;
std::vector<std::string> g_ViewFailures;

void CountGpuWait()
{
    ++g_GpuWaits;
}

void RecordViewFailure(const char*, const char*, int, const char* description)
{
    g_ViewFailures.push_back(description);
}

// A rendering view that notes each touch callback (the touches' phase and
// view) before forwarding it as the rendering view does.
class RecordingDorodView : public DorodView
{
public:
    using DorodView::DorodView;
    struct Call
    {
        const char* method;
        int32_t phase;
        const UIView* view;
    };
    std::vector<Call> calls;

    void touchesBegan(const std::vector<UITouchRef>& touches, const UIEvent& event) override
    {
        Note("began", touches);
        DorodView::touchesBegan(touches, event);
    }
    void touchesMoved(const std::vector<UITouchRef>& touches, const UIEvent& event) override
    {
        Note("moved", touches);
        DorodView::touchesMoved(touches, event);
    }
    void touchesEnded(const std::vector<UITouchRef>& touches, const UIEvent& event) override
    {
        Note("ended", touches);
        DorodView::touchesEnded(touches, event);
    }
    void touchesCancelled(const std::vector<UITouchRef>& touches, const UIEvent& event) override
    {
        Note("cancelled", touches);
        DorodView::touchesCancelled(touches, event);
    }

private:
    void Note(const char* method, const std::vector<UITouchRef>& touches)
    {
        for (const UITouchRef& touch : touches)
            calls.push_back(Call{method, touch->phase, touch->view});
    }
};

// The rendering view's rebuilds and the engine frames it runs, in order
// (no display record: only a layout asks for a rebuild).
std::vector<std::string> g_ViewSurfaceEvents;
const DorodViewSurfaceSeams kViewHandlingSeams = {
    [] { return static_cast<const DorodDisplaySurfaceBase*>(nullptr); },
    [](const RenderingSurfaceParams&) {
        g_ViewSurfaceEvents.push_back("rebuild");
        return true;
    },
    [] { g_ViewSurfaceEvents.push_back(GetDorodShellState().suppressPresent ? "frame unshown" : "frame shown"); }};

class ViewHandlingController : public DorodAppController
{
public:
    std::unique_ptr<DorodView> createDorodView() override
    {
        const DorodRect bounds = HeadlessMainScreenBounds();
        return std::make_unique<RecordingDorodView>(DorodRect{0.0, 0.0, bounds.width, bounds.height},
                                                    HeadlessMainScreenScale());
    }
    ViewHandlingController() : DorodAppController(0) {}
    void CheckOrientation() { checkOrientationRequest(); }
    void ShowGame() { showGameUI(); }
    std::unique_ptr<HeadlessView> Snapshot() { return createSnapshotView(); }
};

class ViewHandlingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_GpuWaits = 0;
        g_ViewFailures.clear();
        m_Previous = SetHeadlessAssertionHandler(&RecordViewFailure);
        SetDorodFinishRenderingHook(&CountGpuWait);
        m_GameView.boundsWidth = 320.0;
        m_GameView.boundsHeight = 480.0;
        SetHeadlessGLView(&m_GameView);
        // The rendering view is made from the main screen: 320 x 480 points.
        SetHeadlessMainScreenSize(320, 480, 1.0f);
        SetScreenManager(&m_Screen);
        m_Screen.InitEnabledOrientations(true, true, true, true);
        ResetDorodShellState();
        GetDorodShellState().renderingReady = true;
        g_ViewSurfaceEvents.clear();
        SetDorodViewSurfaceSeams(&kViewHandlingSeams);
    }
    void TearDown() override
    {
        HeadlessRotateDevice(1);
        SetHeadlessStatusBarOrientation(1);
        DorodRequestScreenOrientation(1);
        DorodOrientationRequestWasCommitted();
        SetScreenManager(nullptr);
        SetHeadlessGLView(nullptr);
        ResetHeadlessScreens();
        SetDorodFinishRenderingHook(nullptr);
        SetDorodViewSurfaceSeams(nullptr);
        ResetDorodShellState();
        SetHeadlessAssertionHandler(m_Previous);
    }
    // The launch's content for a request of orientation, then the game shown.
    void Launch(int orientation)
    {
        DorodRequestScreenOrientation(orientation);
        m_App.createUI();
        m_App.ShowGame();
    }

    UIView m_GameView;
    ScreenManagerIPhone m_Screen{640, 960};
    ViewHandlingController m_App;
    HeadlessAssertionHandler m_Previous = nullptr;
};

TEST_F(ViewHandlingTest, FixedRequestSwapsTheRootWithinTheRequest)
{
    Launch(1);
    // The game's start builds the surface before the shell runs: no frame.
    EXPECT_EQ(g_ViewSurfaceEvents, std::vector<std::string>{"rebuild"});
    g_ViewSurfaceEvents.clear();
    ASSERT_NE(m_App.rootViewController(), nullptr);
    EXPECT_NE(dynamic_cast<DorodPortraitOnlyViewController*>(m_App.rootViewController()), nullptr);
    EXPECT_EQ(m_App.window()->rootViewController(), m_App.rootViewController());
    EXPECT_EQ(m_App.curOrientation(), 1);
    EXPECT_FALSE(DorodHasOrientationRequest());
    EXPECT_EQ(g_GpuWaits, 0);
    const int commits = HeadlessTransactionCommits();

    // The engine's landscape left (3) is UIKit's landscape right, index 3.
    DorodRequestScreenOrientation(3);
    m_App.CheckOrientation();
    EXPECT_EQ(g_GpuWaits, 1);
    EXPECT_EQ(m_App.rootViewController(), m_App.viewControllerForOrientation(3));
    EXPECT_NE(dynamic_cast<DorodLandscapeRightOnlyViewController*>(m_App.rootViewController()), nullptr);
    EXPECT_EQ(m_App.window()->rootViewController(), m_App.rootViewController());
    EXPECT_EQ(m_App.rootViewController()->view, m_App.rootView());
    EXPECT_EQ(m_App.viewControllerForOrientation(1)->view, nullptr);
    EXPECT_EQ(m_App.curOrientation(), 3);
    EXPECT_EQ(HeadlessStatusBarOrientation(), 3);
    EXPECT_EQ(HeadlessTransactionCommits(), commits + 1);
    EXPECT_EQ(HeadlessTransactionDepth(), 0);
    // The view turned 320 x 480 to 480 x 320, its surface was made again
    // and filled unshown, and the turned frame shown.
    EXPECT_DOUBLE_EQ(m_App.rootView()->frame().width, 480.0);
    EXPECT_DOUBLE_EQ(m_App.rootView()->frame().height, 320.0);
    EXPECT_EQ(g_ViewSurfaceEvents, (std::vector<std::string>{"rebuild", "frame unshown", "frame shown"}));
    EXPECT_FALSE(m_App.dorodView()->shouldRecreateView());
    int32_t width = 0, height = 0;
    DorodGetRenderingResolution(&width, &height);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 320);
    EXPECT_FALSE(DorodHasOrientationRequest());

    // The orientation already applied changes nothing.
    g_ViewSurfaceEvents.clear();
    DorodRequestScreenOrientation(3);
    m_App.CheckOrientation();
    EXPECT_EQ(g_GpuWaits, 1);
    EXPECT_EQ(g_ViewSurfaceEvents, std::vector<std::string>{});
    EXPECT_TRUE(g_ViewFailures.empty());
}

// The root controller holds the rendering view made from the main screen;
// its first layout reports its size in the first root's orientation.
TEST_F(ViewHandlingTest, TheRootViewIsTheRenderingViewOfTheMainScreen)
{
    ResetDorodScreenState();
    SetHeadlessMainScreenSize(960, 640, 2.0f);
    DorodRequestScreenOrientation(1);
    m_App.createUI();
    ASSERT_NE(m_App.dorodView(), nullptr);
    EXPECT_EQ(m_App.rootView(), m_App.dorodView());
    EXPECT_EQ(m_App.rootViewController()->view, m_App.rootView());
    EXPECT_DOUBLE_EQ(m_App.dorodView()->frame().width, 480.0);
    EXPECT_DOUBLE_EQ(m_App.dorodView()->contentScaleFactor, 2.0);
    int32_t width = 0, height = 0;
    DorodGetRenderingResolution(&width, &height);
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 640);
    // The portrait root's orientation, turned by the view's landscape shape.
    EXPECT_EQ(m_App.dorodView()->contentOrientation(), 3);
    EXPECT_EQ(m_Screen.GetScreenOrientation(), 3);
    ResetDorodScreenState();
}

TEST_F(ViewHandlingTest, AutoRotationUsesTheAutorotatingRoots)
{
    Launch(1);
    DorodViewControllerBase* portrait = m_App.viewControllerForOrientation(1);
    // Auto-rotation from a fixed root: the index-0 controller becomes the
    // root and the interface turns to the device.
    HeadlessRotateDevice(4);
    EXPECT_EQ(m_App.curOrientation(), 1);  // the portrait root refused the turn
    DorodRequestScreenOrientation(5);
    m_App.CheckOrientation();
    DorodViewControllerBase* first = m_App.viewControllerForOrientation(0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<DorodDefaultViewController*>(first), nullptr);
    EXPECT_EQ(m_App.rootViewController(), first);
    EXPECT_NE(m_App.rootViewController(), portrait);
    EXPECT_EQ(first->interfaceOrientation, 4);
    EXPECT_EQ(HeadlessStatusBarOrientation(), 4);
    // The turn went through the size transition to the controller.
    EXPECT_EQ(m_App.curOrientation(), 4);
    EXPECT_DOUBLE_EQ(m_App.rootView()->frame().width, 480.0);

    // The device's orientation disabled through the screen manager: the
    // second autorotating controller takes index 0 and the root.
    m_Screen.SetIsOrientationEnabled(2 | 4 | 8, false);
    DorodViewControllerBase* second = m_App.viewControllerForOrientation(0);
    EXPECT_NE(second, first);
    EXPECT_EQ(m_App.rootViewController(), second);
    EXPECT_EQ(second->interfaceOrientation, 1);
    EXPECT_TRUE(g_ViewFailures.empty());
}

// The top-most controller follows the presented ones from the window's root.
TEST_F(ViewHandlingTest, TheTopMostControllerIsTheLastPresentedOne)
{
    Launch(1);
    UIViewController* root = m_App.rootViewController();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(m_App.topMostController(), root);
    UIViewController sheet, over;
    root->presentViewController(&sheet);
    sheet.presentViewController(&over);
    EXPECT_EQ(m_App.topMostController(), &over);
    over.dismissViewController();
    EXPECT_EQ(m_App.topMostController(), &sheet);
    root->dismissViewController();
    EXPECT_EQ(m_App.topMostController(), root);
}

// From system 8.0 the view shown while inactive is a snapshot of the root
// view; before it, none.
TEST_F(ViewHandlingTest, TheInactiveSnapshotIsTheRootViewsFromSystem8)
{
    Launch(1);
    const bool was8 = iosVersionAtLeast_8_0;
    iosVersionAtLeast_8_0 = true;
    std::unique_ptr<HeadlessView> snapshot = m_App.Snapshot();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_TRUE(snapshot->isSnapshot);
    EXPECT_DOUBLE_EQ(snapshot->frame().width, m_App.rootView()->frame().width);
    EXPECT_DOUBLE_EQ(snapshot->frame().height, m_App.rootView()->frame().height);
    iosVersionAtLeast_8_0 = false;
    EXPECT_EQ(m_App.Snapshot(), nullptr);
    iosVersionAtLeast_8_0 = was8;
}

TEST_F(ViewHandlingTest, BadOrientationsAreReported)
{
    EXPECT_EQ(m_App.createDorodViewControllerForOrientation(7), nullptr);
    EXPECT_EQ(m_App.createRootViewControllerForOrientation(0), nullptr);
    EXPECT_EQ(g_ViewFailures, (std::vector<std::string>{"bad UIInterfaceOrientation provided",
                                                        "Bad UIInterfaceOrientation provided",
                                                        "bad UIInterfaceOrientation provided"}));
}
} // namespace

namespace
{
TEST_F(ViewHandlingTest, TheScriptsTouchesReachTheTouchTableThroughTheRootView)
{
    // 640 x 960 pixels at scale 2: the rendering view is 320 x 480 points.
    SetHeadlessMainScreenSize(640, 960, 2.0f);
    Launch(1);
    auto* view = dynamic_cast<RecordingDorodView*>(m_App.dorodView());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(m_App.rootView(), view);
    {
        // The input's own game view is never sized: a touch that went there
        // would be located at (0, 0).
        HeadlessInput input(2.0f);
        EXPECT_EQ(DorodGetGLView(), view);
        InputScript script;
        ASSERT_EQ(script.Parse("0 touch 0 began 40 100\n"
                               "1 touch 0 moved 60 90\n"
                               "2 touch 0 ended 60 90\n",
                               "touches"),
                  0);
        const struct
        {
            int32_t phase;
            float x, y, rawX, rawY;
        } expected[] = {{kTouchBegan, 40.0f, 100.0f, 20.0f, 430.0f},
                        {kTouchMoved, 60.0f, 90.0f, 30.0f, 435.0f},
                        {kTouchEnded, 60.0f, 90.0f, 30.0f, 435.0f}};
        std::vector<const InputScriptEvent*> events;
        for (int frame = 0; frame < 3; ++frame)
        {
            script.GetEventsOfFrame(frame, events);
            input.BeginFrame(events, frame * 0.1);
            ASSERT_EQ(DorodGetTouchCount(), 1u) << frame;
            Touch touch;
            ASSERT_TRUE(DorodGetTouch(0, touch));
            EXPECT_EQ(touch.phase, expected[frame].phase) << frame;
            EXPECT_EQ(touch.position.x, expected[frame].x) << frame;
            EXPECT_EQ(touch.position.y, expected[frame].y) << frame;
            EXPECT_EQ(touch.rawPosition.x, expected[frame].rawX) << frame;
            EXPECT_EQ(touch.rawPosition.y, expected[frame].rawY) << frame;
        }
        // Each event went to the view's own callback of its phase, with the
        // view as the touch's view.
        ASSERT_EQ(view->calls.size(), 3u);
        const char* const methods[] = {"began", "moved", "ended"};
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_STREQ(view->calls[i].method, methods[i]);
            EXPECT_EQ(view->calls[i].phase, expected[i].phase);
            EXPECT_EQ(view->calls[i].view, view);
        }
    }
    // Without the input the game view is still the rendering view.
    EXPECT_EQ(DorodGetGLView(), view);
}
} // namespace

namespace
{
// What the view's rebuild saw: the shell's readiness and the window's root
// controller at the time.
struct SurfaceRebuildSeen
{
    bool shellReady;
    const UIViewController* windowRoot;
};
std::vector<SurfaceRebuildSeen> g_SurfaceRebuilds;
int g_ViewFrames = 0;

TEST_F(ViewHandlingTest, ShowingTheGameRebuildsTheViewsSurfaceBeforeTheRootIsShown)
{
    g_SurfaceRebuilds.clear();
    g_ViewFrames = 0;
    DorodViewSurfaceSeams seams;
    // No surface record: the view's rebuild-if-needed would rebuild too, so
    // only the count tells the two roads apart.
    seams.mainSurface = []() -> const DorodDisplaySurfaceBase* { return nullptr; };
    seams.recreateMainSurface = [](const RenderingSurfaceParams&) {
        const UIWindow* window = SharedAppController != nullptr ? SharedAppController->window() : nullptr;
        g_SurfaceRebuilds.push_back(SurfaceRebuildSeen{GetDorodShellState().shellReady,
                                                       window != nullptr ? window->rootViewController() : nullptr});
        return true;
    };
    seams.runOneFrame = [] { ++g_ViewFrames; };
    SetDorodViewSurfaceSeams(&seams);
    GetDorodShellState().renderingReady = true;
    Launch(1);
    SetDorodViewSurfaceSeams(nullptr);
    // Once, while the splash was still the window's root and before the
    // shell was ready, so with no frame of its own; the view no longer asks.
    ASSERT_EQ(g_SurfaceRebuilds.size(), 1u);
    EXPECT_FALSE(g_SurfaceRebuilds[0].shellReady);
    EXPECT_NE(g_SurfaceRebuilds[0].windowRoot, m_App.rootViewController());
    EXPECT_EQ(g_ViewFrames, 0);
    EXPECT_FALSE(m_App.dorodView()->shouldRecreateView());
    EXPECT_EQ(m_App.window()->rootViewController(), m_App.rootViewController());
}
} // namespace
