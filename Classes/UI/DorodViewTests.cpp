// The rendering view's sizes, safe area and content orientation, read back
// from the screen manager; the numbers worked by hand.
#include "Classes/UI/DorodView.h"

#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/DorodShellStart.h"
#include "Classes/DorodAppController.h"
#include "Classes/Dorod/DisplaySurface.h"
#include "Classes/Dorod/DorodTouchInput.h"
#include "Classes/UI/DorodViewController.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Platform/HeadlessApplication/HeadlessScreen.h"
#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/Metal/Metal.h"

#include <string>
#include <vector>

#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

namespace
{
DorodEdgeInsets g_ViewInsets{0.0, 0.0, 0.0, 0.0};

class DorodViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetDorodScreenState();
        m_Version11 = iosVersionAtLeast_11_0;
    }
    void TearDown() override
    {
        SetDorodSafeAreaInsetsFunction(nullptr);
        iosVersionAtLeast_11_0 = m_Version11;
        ResetDorodScreenState();
    }
    bool m_Version11 = false;
};

TEST_F(DorodViewTest, ItsPixelSizeIsTruncatedAndItsSafeAreaPassedOnUnrounded)
{
    const struct
    {
        double width, height, scale;
        DorodEdgeInsets insets; // top, left, bottom, right
        bool system11;
        int32_t pixelWidth, pixelHeight;
        float x, y, safeWidth, safeHeight;
    } cases[] = {
        // A 3x phone: a 2.5-point inset is 7.5 pixels.
        {414, 736, 3, {20, 2.5, 34, 0}, true, 1242, 2208, 7.5f, 102.0f, 1234.5f, 2046.0f},
        // Before 11.0 the insets count as none.
        {414, 736, 3, {20, 2.5, 34, 0}, false, 1242, 2208, 0.0f, 0.0f, 1242.0f, 2208.0f},
        // 200.8 x 101.8 pixels: the screen manager gets 200 x 101.
        {100.4, 50.9, 2, {0, 0, 0, 0}, true, 200, 101, 0.0f, 0.0f, 200.8f, 101.8f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.scale
                                        << (c.system11 ? "" : " before 11.0"));
        iosVersionAtLeast_11_0 = c.system11;
        g_ViewInsets = c.insets;
        SetDorodSafeAreaInsetsFunction([](const void*) { return g_ViewInsets; });
        DorodView view(DorodRect{0, 0, c.width, c.height}, c.scale);
        int32_t width = 0, height = 0;
        DorodGetRenderingResolution(&width, &height);
        EXPECT_EQ(width, c.pixelWidth);
        EXPECT_EQ(height, c.pixelHeight);
        const DorodScreenRect safe = DorodScreenSafeArea();
        EXPECT_FLOAT_EQ(safe.x, c.x);
        EXPECT_FLOAT_EQ(safe.y, c.y);
        EXPECT_FLOAT_EQ(safe.width, c.safeWidth);
        EXPECT_FLOAT_EQ(safe.height, c.safeHeight);
    }
}

TEST_F(DorodViewTest, IsMadeForTouchesAndTakesTheScale)
{
    DorodView view(DorodRect{0, 0, 320, 568}, 2.0);
    EXPECT_TRUE(view.multipleTouchEnabled);
    EXPECT_TRUE(view.exclusiveTouch);
    EXPECT_TRUE(view.isAccessibilityElement);
    EXPECT_EQ(view.accessibilityTraits, kDorodAccessibilityTraitAllowsDirectInteraction);
    EXPECT_DOUBLE_EQ(view.contentScaleFactor, 2.0);
    EXPECT_FALSE(view.shouldRecreateView());
}

TEST_F(DorodViewTest, OnlyALayoutWithAnotherSizeMarksTheSurfaceForARebuild)
{
    DorodView view(DorodRect{0, 0, 320, 568}, 2.0);
    view.layoutSubviews();
    EXPECT_FALSE(view.shouldRecreateView());

    view.setFrame(DorodRect{0, 0, 568, 320});
    view.layoutSubviews();
    EXPECT_TRUE(view.shouldRecreateView());
    EXPECT_DOUBLE_EQ(view.surfaceWidth(), 568.0);
    int32_t width = 0, height = 0;
    DorodGetRenderingResolution(&width, &height);
    EXPECT_EQ(width, 1136);
    EXPECT_EQ(height, 640);
    // The next layout at the same size keeps the mark until the rebuild.
    view.layoutSubviews();
    EXPECT_TRUE(view.shouldRecreateView());
    view.surfaceRecreated();
    view.layoutSubviews();
    EXPECT_FALSE(view.shouldRecreateView());
}

// The layer class each API gives the rendering views, and the layer a view
// made afterwards has: an EAGL drawable on OpenGL ES, a Metal layer on
// Metal, neither for the plain class that a failed selection leaves.
TEST_F(DorodViewTest, TheSelectedAPIGivesTheViewsTheirLayerClass)
{
    DorodRenderingView::ResetLayerClassForTests();
    EXPECT_EQ(DorodRenderingView::layerClass(), nullptr);
    {
        // Made before the API is known: a plain layer.
        DorodView early(DorodRect{0, 0, 320, 568}, 2.0);
        EXPECT_STREQ(early.layer().layerClass().name, "CALayer");
    }
    const struct
    {
        int api;
        const char* name;
        bool eagl, metal;
    } cases[] = {
        {apiOpenGLES2, "CAEAGLLayer", true, false}, {apiOpenGLES3, "CAEAGLLayer", true, false},
        {apiMetal, "CAMetalLayer", false, true},    {0, "CALayer", false, false},
        {5, "CALayer", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "api " << c.api);
        DorodRenderingView::InitializeForAPI(c.api);
        const HeadlessLayerClass* cls = DorodRenderingView::layerClass();
        ASSERT_NE(cls, nullptr);
        EXPECT_STREQ(cls->name, c.name);
        if (c.api == apiMetal)
        {
            EXPECT_EQ(cls, HeadlessBundleClassNamed("/System/Library/Frameworks/QuartzCore.framework", "CAMetalLayer"));
        }
        DorodView view(DorodRect{0, 0, 320, 568}, 2.0);
        HeadlessLayer& layer = view.layer();
        EXPECT_EQ(&layer.layerClass(), cls);
        EXPECT_EQ(&view.layer(), &layer);
        EXPECT_EQ(layer.eaglLayer() != nullptr, c.eagl);
        EXPECT_EQ(layer.metalLayer() != nullptr, c.metal);
        EXPECT_DOUBLE_EQ(layer.boundsWidth, 320.0);
        if (c.eagl)
        {
            EXPECT_EQ(layer.eaglLayer()->GetWidth(), 640);
            EXPECT_EQ(layer.eaglLayer()->GetHeight(), 1136);
        }
    }
    {
        // A view not sized yet, or beyond the largest drawable, still gets
        // an EAGL drawable, of the nearest size one can have.
        DorodRenderingView::InitializeForAPI(apiOpenGLES3);
        LogCapture log;
        DorodView empty(DorodRect{0, 0, 0, 0}, 2.0);
        DorodView huge(DorodRect{0, 0, 10000, 0.25}, 2.0);
        ASSERT_NE(empty.layer().eaglLayer(), nullptr);
        ASSERT_NE(huge.layer().eaglLayer(), nullptr);
        EXPECT_EQ(empty.layer().eaglLayer()->GetWidth(), 1);
        EXPECT_EQ(huge.layer().eaglLayer()->GetWidth(), int{EAGLDrawableLayer::kMaxSide});
        EXPECT_EQ(huge.layer().eaglLayer()->GetHeight(), 1);
        EXPECT_EQ(log.Count(), 0u);
    }
    // The Metal class is found only by its name in the QuartzCore bundle.
    EXPECT_EQ(HeadlessBundleClassNamed("/System/Library/Frameworks/Metal.framework", "CAMetalLayer"), nullptr);
    EXPECT_EQ(HeadlessBundleClassNamed("/System/Library/Frameworks/QuartzCore.framework", "CAMetalLayers"), nullptr);
    DorodRenderingView::ResetLayerClassForTests();
}

// On Metal the view's initialisation leaves its layer readable and gives it
// the scaled size as its drawable size, and each layout follows the view.
TEST_F(DorodViewTest, OnMetalTheViewsLayerIsReadableAndTakesTheScaledSize)
{
    const int previousAPI = GetSelectedRenderingAPI();
    SetSelectedRenderingAPI(apiMetal);
    DorodRenderingView::InitializeForAPI(apiMetal);
    const struct
    {
        double width, height, scale;
        uint32_t drawableWidth, drawableHeight;
    } cases[] = {{414, 736, 3, 1242, 2208}, {100.4, 50.9, 2, 200, 101}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.scale);
        DorodView view(DorodRect{0, 0, c.width, c.height}, c.scale);
        mtl::MetalLayer* metal = view.layer().metalLayer();
        ASSERT_NE(metal, nullptr);
        EXPECT_FALSE(metal->framebufferOnly);
        EXPECT_EQ(metal->drawableWidth, c.drawableWidth);
        EXPECT_EQ(metal->drawableHeight, c.drawableHeight);
        view.setFrame(DorodRect{0, 0, c.height, c.width});
        view.layoutSubviews();
        EXPECT_EQ(metal->drawableWidth, c.drawableHeight);
        EXPECT_EQ(metal->drawableHeight, c.drawableWidth);
        EXPECT_DOUBLE_EQ(view.layer().boundsWidth, c.height);
    }
    {
        // On OpenGL ES the view leaves a layer of that class alone.
        SetSelectedRenderingAPI(apiOpenGLES3);
        DorodView view(DorodRect{0, 0, 414, 736}, 3.0);
        EXPECT_TRUE(view.layer().metalLayer()->framebufferOnly);
        EXPECT_EQ(view.layer().metalLayer()->drawableWidth, 0u);
    }
    {
        // On Metal with a view made before the class was set: nothing to set.
        SetSelectedRenderingAPI(apiMetal);
        DorodRenderingView::ResetLayerClassForTests();
        DorodView view(DorodRect{0, 0, 414, 736}, 3.0);
        EXPECT_EQ(view.layer().metalLayer(), nullptr);
    }
    SetSelectedRenderingAPI(previousAPI);
}

// A subview that responds to the layout notice records the rendering
// size it finds when told.
std::vector<std::string> g_LayoutHeard;
class LayoutListeningView : public HeadlessView, public DorodViewLayoutResponder
{
public:
    explicit LayoutListeningView(const char* name) : m_Name(name) {}
    void (*onHeard)() = nullptr;
    void onDorodUpdateViewLayout() override
    {
        int32_t width = 0, height = 0;
        DorodGetRenderingResolution(&width, &height);
        g_LayoutHeard.push_back(m_Name + " " + std::to_string(width) + "x" + std::to_string(height));
        if (onHeard != nullptr)
            onHeard();
    }

private:
    std::string m_Name;
};
LayoutListeningView* g_LayoutSecond = nullptr;

// The responding subviews hear of each layout in the order added, after the
// new size was reported; a plain subview, one removed and one taken out by
// an earlier one as it hears are passed over; the lists follow a move and a
// parent that goes.
TEST_F(DorodViewTest, RespondingSubviewsHearOfEachLayoutAfterTheNewSize)
{
    DorodView view(DorodRect{0, 0, 320, 568}, 2.0);
    LayoutListeningView first("first"), second("second"), removed("removed");
    HeadlessView plain;
    first.addToView(&view);
    plain.addToView(&view);
    removed.addToView(&view);
    second.addToView(&view);
    removed.removeFromSuperview();
    EXPECT_EQ(removed.superview(), nullptr);
    g_LayoutHeard.clear();
    view.setFrame(DorodRect{0, 0, 568, 320});
    view.layoutSubviews();
    EXPECT_EQ(g_LayoutHeard, (std::vector<std::string>{"first 1136x640", "second 1136x640"}));

    g_LayoutSecond = &second;
    first.onHeard = [] { g_LayoutSecond->removeFromSuperview(); };
    g_LayoutHeard.clear();
    view.layoutSubviews();
    EXPECT_EQ(g_LayoutHeard, std::vector<std::string>{"first 1136x640"});
    EXPECT_EQ(view.subviews(), (std::vector<HeadlessView*>{&first, &plain}));

    auto other = std::make_unique<DorodView>(DorodRect{0, 0, 100, 100}, 1.0);
    first.addToView(other.get());
    EXPECT_EQ(view.subviews(), std::vector<HeadlessView*>{&plain});
    EXPECT_EQ(other->subviews(), std::vector<HeadlessView*>{&first});
    other.reset();
    EXPECT_EQ(first.superview(), nullptr);
    g_LayoutHeard.clear();
    view.layoutSubviews();
    EXPECT_EQ(g_LayoutHeard, std::vector<std::string>{});
}

// Each row: the content orientation, the interface's turn (from, to) and
// the content orientation after it; a turn from 0 sets the orientation.
TEST_F(DorodViewTest, TheContentTurnsByTheInterfacesStep)
{
    const struct
    {
        int32_t to, from, start, expected;
    } cases[] = {
        {3, 0, 0, 3},  // the first orientation is taken as it is
        {2, 0, 4, 2},
        {7, 0, 4, 1},  // above 4: portrait
        {1, 1, 3, 3},  // no turn
        {2, 1, 1, 2},  // half a turn
        {2, 1, 3, 4},
        {1, 2, 4, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " from content " << c.start);
        DorodView view(DorodRect{0, 0, 320, 568}, 1.0);
        if (c.start != 0)
            view.willRotateToOrientation(c.start, 0);
        view.willRotateToOrientation(c.to, c.from);
        EXPECT_EQ(view.contentOrientation(), c.expected);
    }
}

// A stand-in main display: the record the view compares with, rebuilt by
// the parameters it is given; each rebuild, delegate call and engine frame
// logged in order.
DorodDisplaySurfaceBase g_FakeSurface;
bool g_HaveFakeSurface = true;
std::vector<std::string> g_SurfaceEvents;
int g_DelegateSamples = -1;

const DorodDisplaySurfaceBase* FakeMainSurface()
{
    return g_HaveFakeSurface ? &g_FakeSurface : nullptr;
}
bool FakeRecreate(const RenderingSurfaceParams& params)
{
    g_FakeSurface.targetWidth = static_cast<uint32_t>(params.renderW);
    g_FakeSurface.targetHeight = static_cast<uint32_t>(params.renderH);
    g_FakeSurface.msaaSamples = params.msaaSampleCount;
    g_FakeSurface.disableDepthAndStencil = params.disableDepthAndStencil;
    g_SurfaceEvents.push_back("rebuild " + std::to_string(params.renderW) + "x" + std::to_string(params.renderH) +
                              " msaa " + std::to_string(params.msaaSampleCount));
    return true;
}
void FakeFrame()
{
    g_SurfaceEvents.push_back(GetDorodShellState().suppressPresent ? "frame unshown" : "frame shown");
}
void FakeBefore(RenderingSurfaceParams* params)
{
    g_SurfaceEvents.push_back("before");
    if (g_DelegateSamples >= 0)
        params->msaaSampleCount = g_DelegateSamples;
}
void FakeAfter()
{
    g_SurfaceEvents.push_back("after");
}

class DorodViewSurfaceTest : public DorodViewTest
{
protected:
    void SetUp() override
    {
        DorodViewTest::SetUp();
        m_Saved = GetDorodShellState();
        g_FakeSurface = DorodDisplaySurfaceBase{};
        g_HaveFakeSurface = true;
        g_SurfaceEvents.clear();
        g_DelegateSamples = -1;
        m_Seams.mainSurface = &FakeMainSurface;
        m_Seams.recreateMainSurface = &FakeRecreate;
        m_Seams.runOneFrame = &FakeFrame;
        SetDorodViewSurfaceSeams(&m_Seams);
        m_Hooks.beforeRecreate = &FakeBefore;
        m_Hooks.afterRecreate = &FakeAfter;
        SetDorodMainDisplayRenderHooks(&m_Hooks);
        GetDorodShellState().renderingReady = true;
        GetDorodShellState().shellReady = true;
        // The view's size at 2x matches the record, as built at device start.
        m_View = std::make_unique<DorodView>(DorodRect{0, 0, 320, 568}, 2.0);
        g_FakeSurface.targetWidth = 640;
        g_FakeSurface.targetHeight = 1136;
        g_FakeSurface.systemWidth = 640;
        g_FakeSurface.systemHeight = 1136;
        g_FakeSurface.msaaSamples = DorodGetDesiredMSAASampleCount(0);
        g_FakeSurface.disableDepthAndStencil = DorodGetDisableDepthAndStencilBuffers() ? 1 : 0;
    }
    void TearDown() override
    {
        m_View.reset();
        SetDorodMainDisplayRenderHooks(nullptr);
        SetDorodViewSurfaceSeams(nullptr);
        GetDorodShellState() = m_Saved;
        DorodViewTest::TearDown();
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> events;
        events.swap(g_SurfaceEvents);
        return events;
    }

    DorodShellState m_Saved;
    DorodViewSurfaceSeams m_Seams;
    DorodMainDisplayRenderHooks m_Hooks;
    std::unique_ptr<DorodView> m_View;
};

using EventList = std::vector<std::string>;

TEST_F(DorodViewSurfaceTest, ALayoutWithAnotherSizeRebuildsAtTheNextFrameIntoAnUnshownFrame)
{
    m_View->recreateRenderingSurfaceIfNeeded();
    EXPECT_EQ(Take(), EventList{});

    m_View->setFrame(DorodRect{0, 0, 568, 320});
    m_View->layoutSubviews();
    EXPECT_EQ(Take(), EventList{});
    m_View->recreateRenderingSurfaceIfNeeded();
    EXPECT_EQ(Take(), (EventList{"before", "rebuild 1136x640 msaa " + std::to_string(g_FakeSurface.msaaSamples), "after",
                                "frame unshown"}));
    EXPECT_FALSE(m_View->shouldRecreateView());
    EXPECT_FALSE(GetDorodShellState().suppressPresent);
    // Built: the next frame finds nothing to do.
    m_View->recreateRenderingSurfaceIfNeeded();
    EXPECT_EQ(Take(), EventList{});
}

// Each row changes one thing against the record; all but the MSAA count on
// a device without MSAA ask for a rebuild.
TEST_F(DorodViewSurfaceTest, EachDifferenceFromTheRecordRebuilds)
{
    const struct
    {
        const char* what;
        bool msaaSupported;
        void (*change)(DorodDisplaySurfaceBase&);
        bool rebuilds;
    } cases[] = {
        {"target width", true, [](DorodDisplaySurfaceBase& s) { s.targetWidth = 320; }, true},
        {"target height", true, [](DorodDisplaySurfaceBase& s) { s.targetHeight = 568; }, true},
        {"depth option", true, [](DorodDisplaySurfaceBase& s) { s.disableDepthAndStencil = !s.disableDepthAndStencil; },
         true},
        {"sRGB", true, [](DorodDisplaySurfaceBase& s) { s.srgb = !s.srgb; }, true},
        {"wide colour", true, [](DorodDisplaySurfaceBase& s) { s.wideColor = 1; }, true},
        {"MSAA count", true, [](DorodDisplaySurfaceBase& s) { s.msaaSamples += 3; }, true},
        {"MSAA count without MSAA", false, [](DorodDisplaySurfaceBase& s) { s.msaaSamples += 3; }, false},
    };
    const DorodDisplaySurfaceBase matching = g_FakeSurface;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.msaaSupported)
            InitRenderingGLES(apiOpenGLES3);
        else
            InitRenderingGLES(apiOpenGLES2, [](const char*) { return false; });
        g_FakeSurface = matching;
        c.change(g_FakeSurface);
        m_View->recreateRenderingSurfaceIfNeeded();
        EXPECT_EQ(!Take().empty(), c.rebuilds);
    }
    InitRenderingGLES(apiOpenGLES2, [](const char*) { return false; });
}

TEST_F(DorodViewSurfaceTest, TheRenderDelegatesSampleCountIsTheOneBuilt)
{
    g_DelegateSamples = 4;
    m_View->recreateRenderingSurface();
    EXPECT_EQ(Take(), (EventList{"before", "rebuild 640x1136 msaa 4", "after", "frame unshown"}));
    EXPECT_EQ(g_FakeSurface.msaaSamples, 4);
}

TEST_F(DorodViewSurfaceTest, BeforeTheDeviceOrTheShellARebuildDoesLess)
{
    // No device yet: only the mark goes.
    GetDorodShellState().renderingReady = false;
    m_View->setFrame(DorodRect{0, 0, 568, 320});
    m_View->layoutSubviews();
    ASSERT_TRUE(m_View->shouldRecreateView());
    m_View->recreateRenderingSurface();
    EXPECT_EQ(Take(), EventList{});
    EXPECT_FALSE(m_View->shouldRecreateView());

    // A device but the shell not running yet: built, no frame.
    GetDorodShellState().renderingReady = true;
    GetDorodShellState().shellReady = false;
    m_View->recreateRenderingSurface();
    EXPECT_EQ(Take(), (EventList{"before", "rebuild 1136x640 msaa " + std::to_string(g_FakeSurface.msaaSamples), "after"}));
}

TEST_F(DorodViewSurfaceTest, ARotationThatChangedTheSizeRebuildsAndShowsAFrame)
{
    // Unchanged size: nothing.
    m_View->didRotate();
    EXPECT_EQ(Take(), EventList{});

    m_View->setFrame(DorodRect{0, 0, 568, 320});
    m_View->layoutSubviews();
    m_View->didRotate();
    const EventList events = Take();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[1], "rebuild 1136x640 msaa " + std::to_string(g_FakeSurface.msaaSamples));
    EXPECT_EQ(events[3], "frame unshown");
    EXPECT_EQ(events[4], "frame shown");
    EXPECT_FALSE(m_View->shouldRecreateView());
}

// The main screen's bounds, scale and pixels are one record, whichever
// setter wrote it, and the view made from it measures what it holds.
TEST_F(DorodViewTest, TheMainScreenIsOneRecordAndTheViewIsMadeFromIt)
{
    SetHeadlessMainScreenScale(3.0);
    SetHeadlessMainScreenBounds(414.0, 736.0);
    EXPECT_EQ(HeadlessMainScreen()->nativeWidth, 1242);
    EXPECT_EQ(HeadlessMainScreen()->nativeHeight, 2208);
    EXPECT_FLOAT_EQ(HeadlessMainScreen()->scale, 3.0f);

    const std::unique_ptr<DorodView> view = DorodView::initFromMainScreen();
    EXPECT_DOUBLE_EQ(view->frame().width, 414.0);
    EXPECT_DOUBLE_EQ(view->frame().height, 736.0);
    EXPECT_DOUBLE_EQ(view->contentScaleFactor, 3.0);
    int32_t width = 0, height = 0;
    DorodGetRenderingResolution(&width, &height);
    EXPECT_EQ(width, 1242);
    EXPECT_EQ(height, 2208);

    // Another scale keeps the bounds in points.
    SetHeadlessMainScreenScale(2.0);
    EXPECT_DOUBLE_EQ(HeadlessMainScreenBounds().width, 414.0);
    EXPECT_DOUBLE_EQ(HeadlessMainScreenBounds().height, 736.0);
    EXPECT_EQ(HeadlessMainScreen()->nativeWidth, 828);

    // The screens' own setter is read back by the bounds and the scale.
    SetHeadlessMainScreenSize(750, 1334, 2.0f);
    EXPECT_DOUBLE_EQ(HeadlessMainScreenBounds().width, 375.0);
    EXPECT_DOUBLE_EQ(HeadlessMainScreenBounds().height, 667.0);
    EXPECT_DOUBLE_EQ(HeadlessMainScreenScale(), 2.0);
    ResetHeadlessScreens();
}

// Touches given to the view reach the touch table as the frame's list.
TEST_F(DorodViewTest, TouchesGivenToTheViewReachTheTouchTable)
{
    ScreenManagerIPhone screen{640, 1136};
    SetScreenManager(&screen);
    static DorodView* s_View = nullptr;
    DorodView view(DorodRect{0, 0, 320, 568}, 2.0);
    s_View = &view;
    DorodTouchInputHooks hooks;
    hooks.gameView = [] { return static_cast<UIView*>(s_View); };
    SetDorodTouchInputHooks(&hooks);
    DorodInputReset();

    auto first = std::make_shared<UITouch>();
    first->view = &view;
    first->windowLocation = DorodPoint{80, 142};
    auto second = std::make_shared<UITouch>();
    second->view = &view;
    second->windowLocation = DorodPoint{240, 426};
    UIEvent event;
    event.allTouches = {first};
    view.touchesBegan({first}, event);
    second->phase = kTouchBegan;
    event.allTouches = {first, second};
    view.touchesBegan({second}, event);
    DorodCommitTouches();
    ASSERT_EQ(DorodGetTouchCount(), 2u);
    Touch touch;
    ASSERT_TRUE(DorodGetTouch(0, touch));
    // 80 x 142 points from the top left: 160 x (1136 - 284) pixels.
    EXPECT_FLOAT_EQ(touch.position.x, 160.0f);
    EXPECT_FLOAT_EQ(touch.position.y, 852.0f);

    first->phase = kTouchMoved;
    first->previousWindowLocation = first->windowLocation;
    first->windowLocation = DorodPoint{90, 142};
    view.touchesMoved({first}, event);
    second->phase = kTouchEnded;
    view.touchesEnded({second}, event);
    first->phase = kTouchCanceled;
    view.touchesCancelled({first}, event);
    DorodCommitTouches();
    ASSERT_EQ(DorodGetTouchCount(), 2u);
    ASSERT_TRUE(DorodGetTouch(0, touch));
    EXPECT_EQ(touch.phase, kTouchCanceled);
    ASSERT_TRUE(DorodGetTouch(1, touch));
    EXPECT_EQ(touch.phase, kTouchEnded);
    DorodCommitTouches();
    EXPECT_EQ(DorodGetTouchCount(), 0u);

    DorodInputShutdown();
    SetDorodTouchInputHooks(nullptr);
    SetScreenManager(nullptr);
}

// Method installation over a small class tree: a base class with its own
// method, a subclass that inherits it.
std::string g_AssertionText;
void BaseImp(int* out)
{
    *out = 1;
}
void FirstImp(int* out)
{
    *out = 2;
}
void SecondImp(int* out)
{
    *out = 3;
}
int CallFound(const HeadlessObjCClass& cls, const char* selector)
{
    const HeadlessObjCMethod* method = HeadlessClassGetInstanceMethod(&cls, selector);
    int out = 0;
    if (method != nullptr)
        reinterpret_cast<void (*)(int*)>(method->imp)(&out);
    return out;
}

TEST(ObjCSetKnownInstanceMethodTest, AddsToTheClassThenReplacesNeverTouchingTheSuperclass)
{
    HeadlessObjCClass base("Base", nullptr);
    HeadlessObjCClass sub("Sub", &base);
    ASSERT_TRUE(HeadlessClassAddMethod(&base, "run:", reinterpret_cast<HeadlessIMP>(&BaseImp), "v24@0:8^i16"));
    EXPECT_EQ(CallFound(sub, "run:"), 1);

    // Only inherited: added to the subclass with the inherited method's types.
    ObjCSetKnownInstanceMethod(&sub, "run:", reinterpret_cast<HeadlessIMP>(&FirstImp));
    ASSERT_NE(sub.ownMethod("run:"), nullptr);
    EXPECT_EQ(sub.ownMethod("run:")->types, "v24@0:8^i16");
    EXPECT_EQ(CallFound(sub, "run:"), 2);
    EXPECT_EQ(CallFound(base, "run:"), 1);

    // Its own now: replaced.
    ObjCSetKnownInstanceMethod(&sub, "run:", reinterpret_cast<HeadlessIMP>(&SecondImp));
    EXPECT_EQ(CallFound(sub, "run:"), 3);
    EXPECT_EQ(CallFound(base, "run:"), 1);

    // A method no class in the chain has: the assertion, nothing added.
    const HeadlessAssertionHandler previous = SetHeadlessAssertionHandler(
        [](const char*, const char* file, int, const char* description) {
            g_AssertionText = std::string(file) + ": " + description;
        });
    ObjCSetKnownInstanceMethod(&sub, "missing", reinterpret_cast<HeadlessIMP>(&FirstImp));
    SetHeadlessAssertionHandler(previous);
    EXPECT_EQ(g_AssertionText, "ObjCRuntime: m");
    EXPECT_EQ(HeadlessClassGetInstanceMethod(&sub, "missing"), nullptr);
}

TEST(ObjCSetKnownInstanceMethodTest, TheControllersRotationHandlersAreSetOnTheirBaseClassOnly)
{
    const bool was8 = iosVersionAtLeast_8_0;
    iosVersionAtLeast_8_0 = true;
    {
        DorodPortraitOnlyViewController controller;
        const HeadlessObjCClass& cls = DorodViewControllerBaseClass();
        EXPECT_NE(cls.ownMethod(UIViewController::kTransitionSelector), nullptr);
        EXPECT_EQ(cls.ownMethod(UIViewController::kTransitionSelector)->types,
                  HeadlessUIViewControllerClass().ownMethod(UIViewController::kTransitionSelector)->types);
        // UIKit's own class keeps its methods.
        EXPECT_NE(HeadlessUIViewControllerClass().ownMethod(UIViewController::kTransitionSelector)->imp,
                  cls.ownMethod(UIViewController::kTransitionSelector)->imp);
        // The older pair stays UIKit's.
        const HeadlessObjCMethod* will = HeadlessClassGetInstanceMethod(&cls, UIViewController::kWillRotateSelector);
        ASSERT_NE(will, nullptr);
        EXPECT_EQ(will->imp, HeadlessUIViewControllerClass().ownMethod(UIViewController::kWillRotateSelector)->imp);
    }
    iosVersionAtLeast_8_0 = false;
    {
        DorodPortraitOnlyViewController controller;
        const HeadlessObjCClass& cls = DorodViewControllerBaseClass();
        EXPECT_NE(HeadlessClassGetInstanceMethod(&cls, UIViewController::kWillRotateSelector)->imp,
                  HeadlessUIViewControllerClass().ownMethod(UIViewController::kWillRotateSelector)->imp);
        // The transition handler went back to UIKit's.
        EXPECT_EQ(HeadlessClassGetInstanceMethod(&cls, UIViewController::kTransitionSelector)->imp,
                  HeadlessUIViewControllerClass().ownMethod(UIViewController::kTransitionSelector)->imp);
    }
    iosVersionAtLeast_8_0 = was8;
}

// The view's own road on Mesa, over the player's main display record: a
// layout at another size rebuilds the target at the next check, and the
// render delegate's sample count is the one the renderbuffer gets, with the
// device drawing into it.
GLint DorodViewRenderbufferValue(GLuint renderbuffer, GLenum what)
{
    GLint value = -1;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, what, &value);
    return value;
}

// The player's main display on Mesa with an OpenGL ES 3 device over a
// 64 x 48 layer, its first real build made; shellReady off, the render
// hooks counted.
int g_MesaViewBefore = 0;
std::vector<bool> g_MesaViewFrames;

class DorodViewOnMesaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PrepareGLESTestEnvironment();
        ResetDorodScreenState();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedState = GetDorodShellState();
        g_MesaViewBefore = 0;
        g_MesaViewFrames.clear();
        CreateTextureIdMap();
        InstallGfxDeviceFactoryGLES();
        HeadlessGLESOptions options;
        options.selectedAPI = 3;
        options.width = 64;
        options.height = 48;
        ASSERT_NO_FATAL_FAILURE(StartDevice(options));
        m_Hooks.beforeRecreate = [](RenderingSurfaceParams*) { ++g_MesaViewBefore; };
        SetDorodMainDisplayRenderHooks(&m_Hooks);
        GetDorodShellState().renderingReady = true;
        GetDorodShellState().shellReady = false;
    }
    void TearDown() override
    {
        SetDorodEngineStages(nullptr);
        SetDorodMainDisplayRenderHooks(nullptr);
        DorodRequestScreenResolution(0, 0);
        StopDevice();
        RemoveGfxDeviceFactoryGLES();
        GetGraphicsCaps() = m_SavedCaps;
        GetDorodShellState() = m_SavedState;
        ResetDorodScreenState();
    }
    // The stand-in context and display with the main display's builder, and
    // the device over them; stopped, then started again with other options.
    void StartDevice(const HeadlessGLESOptions& options)
    {
        InstallHeadlessGLES(options);
        m_Installed = true;
        SetHeadlessGLESDisplayBuilder(&DorodMainDisplayGLESBuilder());
        m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        SetRealGfxDevice(m_Device);
        SetGfxDevice(m_Device);
        HeadlessGLESGfxInited();
    }
    void StopDevice()
    {
        if (!m_Installed)
            return;
        DorodDestroyDisplaySurfaces();
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        if (m_Device != nullptr)
        {
            m_Device->~GfxDeviceGLES();
            MemoryFree(m_Device, kMemGfxDevice);
            m_Device = nullptr;
        }
        UninstallHeadlessGLES();
        SetHeadlessGLESDisplayBuilder(nullptr);
        m_Installed = false;
    }
    // The engine frames the view runs are counted instead (unshown ones
    // false).
    static void CountFramesFromNowOn()
    {
        static DorodEngineStages stages;
        stages.playerLoop = [] { g_MesaViewFrames.push_back(!GetDorodShellState().suppressPresent); };
        SetDorodEngineStages(&stages);
    }

    GraphicsCaps m_SavedCaps;
    DorodShellState m_SavedState;
    DorodMainDisplayRenderHooks m_Hooks;
    GfxDeviceGLES* m_Device = nullptr;
    bool m_Installed = false;
    LogCapture m_Log;
};

// A layout at another size rebuilds the target at the next check, and the
// render delegate's sample count is the one the renderbuffer gets, with the
// device drawing into it.
TEST_F(DorodViewOnMesaTest, ALayoutAndTheDelegatesSampleCountRebuildTheMainDisplay)
{
    DorodView view(DorodRect{0, 0, 64, 48}, 1.0);
    DorodDisplaySurfaceGLES* surface = DorodGetMainDisplaySurfaceGLES();
    ASSERT_NE(surface, nullptr);
    view.recreateRenderingSurfaceIfNeeded();
    EXPECT_EQ(g_MesaViewBefore, 0);
    EXPECT_EQ(surface->targetFB, 0u);

    view.setFrame(DorodRect{0, 0, 32, 24});
    view.layoutSubviews();
    view.recreateRenderingSurfaceIfNeeded();
    EXPECT_FALSE(view.shouldRecreateView());
    EXPECT_EQ(surface->targetWidth, 32u);
    EXPECT_EQ(surface->targetHeight, 24u);
    EXPECT_NE(surface->targetFB, 0u);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface()->width, 32);

    m_Hooks.beforeRecreate = [](RenderingSurfaceParams* params) { params->msaaSampleCount = 4; };
    view.recreateRenderingSurface();
    EXPECT_EQ(surface->msaaSamples, 4);
    ASSERT_NE(surface->msaaFB, 0u);
    EXPECT_EQ(DorodViewRenderbufferValue(surface->msaaColorRB, GL_RENDERBUFFER_SAMPLES), 4);
    EXPECT_EQ(DorodViewRenderbufferValue(surface->msaaColorRB, GL_RENDERBUFFER_WIDTH), 32);
    m_Device->SetViewport(RectInt{0, 0, 32, 24});
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(surface->msaaFB));
    EXPECT_EQ(m_Log.Count(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A request beyond the device's largest renderbuffer side is built once at
// that side; the checks after it find the record matching the request as it
// was cut, so nothing is rebuilt (nor a frame run) every frame, and the cut
// is logged once.
TEST_F(DorodViewOnMesaTest, ARequestBeyondTheLargestSideRebuildsOnceNotEveryFrame)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    ASSERT_GT(largest, 24);
    DorodView view(DorodRect{0, 0, 64, 48}, 1.0);
    GetDorodShellState().shellReady = true;
    CountFramesFromNowOn();
    DorodRequestScreenResolution(largest + 1000, 24);
    for (int frame = 0; frame < 3; ++frame)
        view.recreateRenderingSurfaceIfNeeded();
    EXPECT_EQ(g_MesaViewBefore, 1);
    EXPECT_EQ(g_MesaViewFrames, std::vector<bool>{false});
    const DorodDisplaySurfaceGLES* surface = DorodGetMainDisplaySurfaceGLES();
    EXPECT_EQ(surface->targetWidth, static_cast<uint32_t>(largest));
    EXPECT_EQ(surface->targetHeight, 24u);
    EXPECT_EQ(m_Log.Count(), 1u);

    // Another request the device cuts to the same size matches as well.
    DorodRequestScreenResolution(largest + 5, 24);
    view.recreateRenderingSurfaceIfNeeded();
    EXPECT_EQ(g_MesaViewBefore, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A render delegate that builds with its own sample count makes every
// later check differ from the settings: each check asks again (the delegate
// hears of it), but only the rebuild that made new surfaces runs the frame
// that fills them; the game does not run two engine frames a shell frame.
TEST_F(DorodViewOnMesaTest, ADelegatesOwnSampleCountIsFilledOnceNotEveryFrame)
{
    DorodView view(DorodRect{0, 0, 64, 48}, 1.0);
    GetDorodShellState().shellReady = true;
    CountFramesFromNowOn();
    m_Hooks.beforeRecreate = [](RenderingSurfaceParams* params) {
        ++g_MesaViewBefore;
        params->msaaSampleCount = 4;
    };
    ASSERT_NE(DorodGetDesiredMSAASampleCount(0), 4);
    view.recreateRenderingSurface();
    for (int frame = 0; frame < 3; ++frame)
        view.recreateRenderingSurfaceIfNeeded();
    EXPECT_EQ(DorodGetMainDisplaySurfaceGLES()->msaaSamples, 4);
    EXPECT_EQ(g_MesaViewBefore, 4);
    EXPECT_EQ(g_MesaViewFrames, std::vector<bool>{false});
    EXPECT_EQ(m_Log.Count(), 0u);
}

// The shell's frame asks the controller's rendering view: a requested size
// is built in the frame that first sees it, filled by an unshown engine
// frame before the frame's own, shown one; the next frame only renders. The
// return to the foreground asks the view too.
TEST_F(DorodViewOnMesaTest, TheShellsFrameRebuildsARequestedSizeThroughTheView)
{
    ScreenManagerIPhone screen{64, 48};
    SetScreenManager(&screen);
    screen.InitEnabledOrientations(true, true, true, true);
    SetHeadlessMainScreenSize(64, 48, 1.0f);
    DorodRequestScreenOrientation(1);
    {
        DorodAppController app;
        app.createUI();
        ASSERT_NE(app.dorodView(), nullptr);
        GetDorodShellState().shellReady = true;
        CountFramesFromNowOn();
        app.repaint();
        EXPECT_EQ(g_MesaViewFrames, std::vector<bool>{true});

        g_MesaViewFrames.clear();
        DorodRequestScreenResolution(32, 24);
        app.repaint();
        EXPECT_EQ(g_MesaViewFrames, (std::vector<bool>{false, true}));
        const DorodDisplaySurfaceGLES* surface = DorodGetMainDisplaySurfaceGLES();
        EXPECT_EQ(surface->targetWidth, 32u);
        EXPECT_EQ(surface->targetHeight, 24u);
        EXPECT_NE(surface->targetFB, 0u);
        EXPECT_EQ(m_Device->GetBackBufferColorSurface()->width, 32);
        EXPECT_EQ(g_MesaViewBefore, 1);

        g_MesaViewFrames.clear();
        app.repaint();
        EXPECT_EQ(g_MesaViewFrames, std::vector<bool>{true});
        EXPECT_EQ(g_MesaViewBefore, 1);

        // The return to the foreground asks the same check: the native size
        // again, filled unshown; the frames follow from the display link.
        g_MesaViewFrames.clear();
        DorodRequestScreenResolution(0, 0);
        app.WillEnterForeground();
        EXPECT_EQ(g_MesaViewFrames, std::vector<bool>{false});
        EXPECT_EQ(surface->targetWidth, 64u);
        EXPECT_EQ(surface->targetFB, 0u);
        EXPECT_EQ(g_MesaViewBefore, 2);
        SetDorodEngineStages(nullptr);
    }
    DorodOrientationRequestWasCommitted();
    SetScreenManager(nullptr);
    ResetHeadlessScreens();
    EXPECT_EQ(m_Log.Count(), 0u);
}

// The main display's record draws into the rendering view's layer: the
// view's EAGL drawable, sized to the display, presented with the frame; the
// display keeps the layer when the view goes first. A view with a layer of
// another class leaves the display a drawable of its own.
TEST_F(DorodViewOnMesaTest, TheMainDisplayDrawsIntoTheRenderingViewsLayer)
{
    StopDevice();
    for (const int layerAPI : {apiOpenGLES3, 0})
    {
        SCOPED_TRACE(testing::Message() << "views of api " << layerAPI);
        DorodRenderingView::InitializeForAPI(layerAPI);
        auto view = std::make_unique<DorodView>(DorodRect{0, 0, 16, 12}, 2.0);
        const std::shared_ptr<HeadlessLayer> layer = view->sharedLayer();
        SetHeadlessGLESMainViewLayer(layer);
        HeadlessGLESOptions options;
        options.selectedAPI = 3;
        options.width = 40;
        options.height = 30;
        options.keepFrames = true;
        ASSERT_NO_FATAL_FAILURE(StartDevice(options));
        const DorodDisplaySurfaceGLES* surface = DorodGetMainDisplaySurfaceGLES();
        ASSERT_NE(surface, nullptr);
        EAGLDrawableLayer* drawable = GetHeadlessGLESLayer();
        ASSERT_NE(drawable, nullptr);
        EXPECT_EQ(surface->layer, drawable);
        EXPECT_EQ(drawable == layer->eaglLayer(), layerAPI == apiOpenGLES3);
        EXPECT_EQ(drawable->GetWidth(), 40);
        EXPECT_EQ(drawable->GetHeight(), 30);
        EXPECT_EQ(DorodViewRenderbufferValue(surface->systemColorRB, GL_RENDERBUFFER_WIDTH), 40);

        // The view goes before the display: the frame still reaches its layer.
        view.reset();
        m_Device->SetViewport(RectInt{0, 0, 40, 30});
        m_Device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
        DorodGLESPresentFrame();
        EXPECT_EQ(drawable->GetPresentedFrameCount(), 1u);
        const std::vector<uint8_t>& image = drawable->GetFrameImage();
        ASSERT_EQ(image.size(), 40u * 30u * 4u);
        EXPECT_EQ(image[1], 255);
        EXPECT_EQ(image[0], 0);

        StopDevice();
        SetHeadlessGLESMainViewLayer(nullptr);
        // The display let the layer go; the layer's drawable stays its own.
        EXPECT_EQ(layer.use_count(), 1);
        if (layerAPI == apiOpenGLES3)
        {
            EXPECT_EQ(layer->eaglLayer()->GetWidth(), 40);
        }
    }
    DorodRenderingView::ResetLayerClassForTests();
    EXPECT_EQ(m_Log.Count(), 0u);
}
} // namespace
