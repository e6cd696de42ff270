// The canvas scaler against values worked by hand: the screen matched to a
// reference resolution in log₂ space (checked against a^(1 − t) · b^t in
// double), expanded and shrunk; physical sizes from the screen's dpi and
// the unit table; world space canvases; what is written to the canvas and
// when (changed values only, root canvases only, 1 and 100 on disabling);
// the setters' clamps and stored data held to them.
#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/Display.h"
#include "Managed/UI/Layout/CanvasScaler.h"
#include "Managed/UI/Testing/UILayoutTestFixture.h"
#include "Modules/UI/Canvas.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace canvasscalertest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

class CanvasScalerTest : public uitest::UILayoutTest
{
protected:
    void SetUp() override
    {
        uitest::UILayoutTest::SetUp();
        m_Previous = GetScreenManagerPtr();
        SetScreenManager(&m_Screen);
    }
    void TearDown() override
    {
        SetScreenManager(m_Previous);
        uitest::UILayoutTest::TearDown();
    }

    void Screen(int width, int height, float dpi)
    {
        DorodReportResizeView(width, height, width > height ? 3 : 1);
        m_Screen.dpi = dpi;
    }

    static ::UI::Canvas* Native(Canvas_o* canvas)
    {
        return static_cast<::UI::Canvas*>(GetCachedPtrFromScriptingWrapper(canvas));
    }

    // A root overlay canvas (or one under parent) with a scaler, set up by
    // configure before it is enabled.
    template <class Configure> CanvasScaler_o* Scaler(Configure configure, GameObject_o* parent = nullptr)
    {
        GameObject_o* go = MakeObject("Canvas", parent, false);
        Add<RectTransform_o>(go);
        m_Canvas = Add<Canvas_o>(go);
        Native(m_Canvas)->SetRenderMode(::UI::kScreenSpaceOverlay);
        CanvasScaler_o* scaler = Add<CanvasScaler_o>(go);
        configure(scaler);
        go->SetActive(true);
        Frame();
        return scaler;
    }

    // A device screen whose density the test sets.
    struct DeviceScreen : ScreenManagerIPhone
    {
        using ScreenManagerIPhone::ScreenManagerIPhone;
        float GetDPI() const override { return dpi; }
        float dpi = 0.0f;
    };
    DeviceScreen m_Screen{1600, 900};
    ScreenManager* m_Previous = nullptr;
    Canvas_o* m_Canvas = nullptr;
};

// A shell whose display of handle 2 renders at 640 × 1136.
class SecondDisplayShell : public DorodShellServices
{
public:
    void GetRenderingBufferSize(void* display, int32_t& width, int32_t& height) override
    {
        const bool second = reinterpret_cast<intptr_t>(display) == 2;
        width = second ? 640 : 1600;
        height = second ? 1136 : 900;
    }
};

// 2^lerp(log₂ a, log₂ b, t) written the other way.
double GeometricBlend(double a, double b, double t)
{
    return std::pow(a, 1.0 - t) * std::pow(b, t);
}

TEST_F(CanvasScalerTest, TheScreenIsMatchedToTheReferenceResolution)
{
    struct Case
    {
        int width, height;
        float referenceX, referenceY;
        int32_t matchMode;
        float match;
        double scale;
    } cases[] = {
        {1600, 900, 800, 600, 0, 0.0f, 2.0},
        {1600, 900, 800, 600, 0, 1.0f, 1.5},
        {1600, 900, 800, 600, 0, 0.5f, std::sqrt(3.0)},
        {1600, 900, 800, 600, 0, 0.25f, GeometricBlend(2.0, 1.5, 0.25)},
        // The weight is clamped to 0..1.
        {1600, 900, 800, 600, 0, 3.0f, 1.5},
        {1600, 900, 800, 600, 1, 0.0f, 1.5},
        {1600, 900, 800, 600, 2, 0.0f, 2.0},
        {640, 1136, 320, 568, 0, 0.5f, 2.0},
        {1000, 500, 320, 568, 0, 0.7f, GeometricBlend(1000.0 / 320.0, 500.0 / 568.0, 0.7)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " mode " << c.matchMode << " match "
                                        << c.match);
        Screen(c.width, c.height, 0);
        Scaler([&](CanvasScaler_o* scaler) {
            scaler->set_uiScaleMode(CanvasScaler_ScaleMode_v{1});
            scaler->set_referenceResolution(MakeVector2(c.referenceX, c.referenceY));
            scaler->set_screenMatchMode(CanvasScaler_ScreenMatchMode_v{c.matchMode});
            scaler->set_matchWidthOrHeight(c.match);
        });
        EXPECT_NEAR(c.scale, m_Canvas->scaleFactor(), 1e-6 * c.scale);
        EXPECT_FLOAT_EQ(100.0f, m_Canvas->referencePixelsPerUnit());
    }
}

TEST_F(CanvasScalerTest, ACanvasOnASecondDisplayIsMatchedToThatDisplaysRenderingSize)
{
    SecondDisplayShell shell;
    DorodShellServices* previousShell = &GetDorodShellServices();
    SetDorodShellServices(&shell);
    Display_o::vo_Statics* statics = Display_o::vo_GetStatics();
    vo::Vo2ZozArray* previousDisplays = statics->displays;
    Display_o* previousMain = statics->_mainDisplay;
    auto* handles = vo::Array<intptr_t>::New(2);
    handles->Data()[0] = 0;
    handles->Data()[1] = 2;
    Display_o::RecreateDisplayList(handles);

    Screen(1600, 900, 0);
    const std::pair<int8_t, float> cases[] = {
        // 640 × 1136 against 320 × 568 at match 0.5.
        {1, 2.0f},
        // No such display: the screen's 1600 × 900, √(5 × 1.5845...).
        {5, static_cast<float>(GeometricBlend(1600.0 / 320.0, 900.0 / 568.0, 0.5))},
        // Display 0 is the screen.
        {0, static_cast<float>(GeometricBlend(1600.0 / 320.0, 900.0 / 568.0, 0.5))},
    };
    for (const auto& [display, scale] : cases)
    {
        SCOPED_TRACE(static_cast<int>(display));
        GameObject_o* go = MakeObject("Canvas", nullptr, false);
        Add<RectTransform_o>(go);
        m_Canvas = Add<Canvas_o>(go);
        Native(m_Canvas)->SetRenderMode(::UI::kScreenSpaceOverlay);
        Native(m_Canvas)->SetTargetDisplay(display);
        auto* scaler = Add<CanvasScaler_o>(go);
        scaler->set_uiScaleMode(CanvasScaler_ScaleMode_v{1});
        scaler->set_referenceResolution(MakeVector2(320, 568));
        scaler->set_matchWidthOrHeight(0.5f);
        go->SetActive(true);
        Frame();
        EXPECT_FLOAT_EQ(scale, m_Canvas->scaleFactor());
    }

    statics->displays = previousDisplays;
    statics->_mainDisplay = previousMain;
    SetDorodShellServices(previousShell);
}

TEST_F(CanvasScalerTest, PhysicalSizesComeFromTheScreensDpiOrTheFallback)
{
    struct Case
    {
        float dpi;
        int32_t unit;
        float scale, referencePixelsPerUnit;
    } cases[] = {
        {326, 3, 326.0f / 72.0f, 75.0f},
        {0, 3, 96.0f / 72.0f, 75.0f},
        {254, 0, 100.0f, 2.54f * 100.0f / 96.0f},
        {254, 1, 10.0f, 25.4f * 100.0f / 96.0f},
        {300, 2, 300.0f, 100.0f / 96.0f},
        {300, 4, 50.0f, 6.0f * 100.0f / 96.0f},
        // A unit outside the table counts one per inch.
        {300, 9, 300.0f, 100.0f / 96.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dpi " << c.dpi << " unit " << c.unit);
        Screen(1600, 900, c.dpi);
        Scaler([&](CanvasScaler_o* scaler) {
            scaler->set_uiScaleMode(CanvasScaler_ScaleMode_v{2});
            scaler->set_physicalUnit(CanvasScaler_Unit_v{c.unit});
        });
        EXPECT_FLOAT_EQ(c.scale, m_Canvas->scaleFactor());
        EXPECT_FLOAT_EQ(c.referencePixelsPerUnit, m_Canvas->referencePixelsPerUnit());
    }
}

TEST_F(CanvasScalerTest, ConstantPixelSizeAndWorldSpaceCanvases)
{
    Scaler([](CanvasScaler_o* scaler) {
        scaler->set_scaleFactor(2.5f);
        scaler->set_referencePixelsPerUnit(50.0f);
    });
    EXPECT_FLOAT_EQ(2.5f, m_Canvas->scaleFactor());
    EXPECT_FLOAT_EQ(50.0f, m_Canvas->referencePixelsPerUnit());

    // World space: the dynamic pixels per unit, whatever the mode.
    for (int32_t mode : {0, 1, 2})
    {
        Scaler([&](CanvasScaler_o* s) {
            s->set_uiScaleMode(CanvasScaler_ScaleMode_v{mode});
            s->set_dynamicPixelsPerUnit(3.0f);
        });
        Native(m_Canvas)->SetRenderMode(::UI::kWorldSpace);
        Frame();
        EXPECT_FLOAT_EQ(3.0f, m_Canvas->scaleFactor()) << "mode " << mode;
    }
}

TEST_F(CanvasScalerTest, OnlyChangedValuesOfARootCanvasAreWritten)
{
    // An 800 × 600 screen against the 800 × 600 reference gives 1, the
    // value taken as last written: the canvas keeps what it had.
    Screen(800, 600, 0);
    GameObject_o* go = MakeObject("Canvas", nullptr, false);
    Add<RectTransform_o>(go);
    Canvas_o* canvas = Add<Canvas_o>(go);
    Native(canvas)->SetRenderMode(::UI::kScreenSpaceOverlay);
    canvas->set_scaleFactor(3.0f);
    canvas->set_referencePixelsPerUnit(7.0f);
    auto* scaler = Add<CanvasScaler_o>(go);
    scaler->set_uiScaleMode(CanvasScaler_ScaleMode_v{1});
    go->SetActive(true);
    Frames(2);
    EXPECT_FLOAT_EQ(3.0f, canvas->scaleFactor());
    EXPECT_FLOAT_EQ(7.0f, canvas->referencePixelsPerUnit());

    // A new result is written once; the canvas changed behind the scaler's
    // back is not written again while the result stays.
    Screen(1600, 1200, 0);
    Frame();
    EXPECT_FLOAT_EQ(2.0f, canvas->scaleFactor());
    canvas->set_scaleFactor(5.0f);
    Frame();
    EXPECT_FLOAT_EQ(5.0f, canvas->scaleFactor());

    // Disabling writes the defaults back.
    scaler->set_enabled(false);
    EXPECT_FLOAT_EQ(1.0f, canvas->scaleFactor());
    EXPECT_FLOAT_EQ(7.0f, canvas->referencePixelsPerUnit());

    // A scaler on a nested canvas writes nothing, enabled or disabled.
    GameObject_o* nestedParent = go;
    CanvasScaler_o* nested = Scaler([](CanvasScaler_o* s) { s->set_scaleFactor(4.0f); }, nestedParent);
    ASSERT_FALSE(m_Canvas->isRootCanvas());
    canvas->set_scaleFactor(6.0f);
    Frame();
    nested->set_enabled(false);
    EXPECT_FLOAT_EQ(6.0f, canvas->scaleFactor());
    EXPECT_FLOAT_EQ(6.0f, m_Canvas->scaleFactor());
}

TEST_F(CanvasScalerTest, SettersClampAndStoredDataIsHeldToTheSameRules)
{
    CanvasScaler_o* scaler = Scaler([](CanvasScaler_o*) {});
    scaler->set_referenceResolution(MakeVector2(0, 600));
    EXPECT_EQ(0.00001f, scaler->get_referenceResolution().x);
    EXPECT_EQ(600.0f, scaler->get_referenceResolution().y);
    scaler->set_referenceResolution(MakeVector2(-0.000001f, 0.000009f));
    EXPECT_EQ(-0.00001f, scaler->get_referenceResolution().x);
    EXPECT_EQ(0.00001f, scaler->get_referenceResolution().y);
    scaler->set_scaleFactor(0.0f);
    EXPECT_EQ(0.01f, scaler->get_scaleFactor());
    scaler->set_defaultSpriteDPI(0.0f);
    EXPECT_EQ(1.0f, scaler->get_defaultSpriteDPI());
    scaler->set_matchWidthOrHeight(4.0f);
    EXPECT_EQ(4.0f, scaler->get_matchWidthOrHeight());

    // Loaded zeros would divide by 0 in the rules.
    Screen(1600, 900, 0);
    CanvasScaler_o* loaded = Scaler([](CanvasScaler_o* s) {
        s->m_ReferenceResolution = MakeVector2(0, 0);
        s->m_DefaultSpriteDPI = 0.0f;
        s->m_ScaleFactor = 0.0f;
        s->m_UiScaleMode = CanvasScaler_ScaleMode_v{1};
        s->m_ScreenMatchMode = CanvasScaler_ScreenMatchMode_v{1};
    });
    EXPECT_EQ(0.00001f, loaded->get_referenceResolution().x);
    EXPECT_EQ(1.0f, loaded->get_defaultSpriteDPI());
    EXPECT_EQ(0.01f, loaded->get_scaleFactor());
    EXPECT_FLOAT_EQ(900.0f / 0.00001f, m_Canvas->scaleFactor());
    loaded->set_uiScaleMode(CanvasScaler_ScaleMode_v{2});
    Frame();
    EXPECT_FLOAT_EQ(96.0f / 72.0f, m_Canvas->scaleFactor());
    EXPECT_FLOAT_EQ(72.0f * 100.0f, m_Canvas->referencePixelsPerUnit());
}
} // namespace canvasscalertest
