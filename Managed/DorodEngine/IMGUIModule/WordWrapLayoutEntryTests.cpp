// The word-wrapped layout entry over a dynamic DejaVu Sans font: bounds set
// by options are kept, both height bounds given stop measuring, and without
// them the height follows the assigned width, taller when narrower.
#include "Managed/DorodEngine/IMGUIModule/WordWrapLayoutEntry.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayout.h"

#include "Modules/TextRendering/DynamicFontTestFixture.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <gtest/gtest.h>

namespace
{
using namespace DorodEngine;

// Gives each test a word-wrapping style and a five-word content, backed by a real font so that
// text measurements are not zero. The null graphics device lets the font texture exist without a
// display.
class WordWrapLayoutEntryTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite() { StartEngineScripting(kIMGUIModuleAssembly, &RegisterIMGUIModuleClasses); }
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        CreateGUIStates();
        GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
        m_Device.reset(new GfxDeviceNull(&caps));
        SetGfxDevice(m_Device.get());
        const std::vector<char>& bytes = DynamicFontTestBytes();
        ASSERT_FALSE(bytes.empty());
        Texture2D* texture = Make<Texture2D>();
        TextRendering::Font* font = Make<TextRendering::Font>();
        SetUpDynamicTestFont(*font, *texture, 16);
        // The style is given no font of its own, so measurements depend on this default, which has
        // to be set before a test measures anything.
        SetGUIDefaultFont(font->GetInstanceID());
        m_Style = NewGUIStyle();
        // Wrapping makes the height depend on the width, which is what the height test compares.
        m_Style->set_wordWrap(true);
        m_Content = NewGUIContent(vo::StringNew("Play the next level now"));
    }
    void TearDown() override
    {
        // The default font and the GUI states are reset before the base teardown. The device
        // pointer is cleared as well, because m_Device frees the device together with the fixture.
        SetGUIDefaultFont(kInstanceIDNone);
        DestroyGUIStates();
        EngineScriptingTest::TearDown();
        SetGfxDevice(nullptr);
    }
    template <class T> T* Make()
    {
        // Own registers the object with the fixture, so tests do not delete it themselves.
        Object* object = Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        return Own(static_cast<T*>(object));
    }
    std::unique_ptr<GfxDeviceNull> m_Device;
    GUIStyle_o* m_Style = nullptr;
    GUIContent_o* m_Content = nullptr;
};

TEST_F(WordWrapLayoutEntryTest, OnlyTheWidthBoundsNoOptionSetAreMeasured)
{
    // The expected values come straight from the style. Requiring a positive minimum and a larger
    // maximum ensures that a bound left at zero, or the two swapped, would fail the comparisons
    // below.
    float measuredMin = 0;
    float measuredMax = 0;
    m_Style->CalcMinMaxWidth(m_Content, &measuredMin, &measuredMax);
    ASSERT_GT(measuredMin, 0.0f);
    ASSERT_GT(measuredMax, measuredMin);

    // Without options both width bounds start at zero, so both are measured.
    WordWrapLayoutEntry_o* free = NewWordWrapLayoutEntry(m_Style, m_Content, nullptr);
    GUILayoutEntryCalcWidth(free);
    EXPECT_EQ(free->minWidth, measuredMin);
    EXPECT_EQ(free->maxWidth, measuredMax);

    // A fixed width sets both bounds to 33, so CalcWidth returns before it measures.
    WordWrapLayoutEntry_o* fixed =
        NewWordWrapLayoutEntry(m_Style, m_Content, GUILayoutOptions({NewGUILayoutOptionFloat(kGUILayoutFixedWidth, 33)}));
    GUILayoutEntryCalcWidth(fixed);
    EXPECT_EQ(fixed->minWidth, 33.0f);
    EXPECT_EQ(fixed->maxWidth, 33.0f);

    WordWrapLayoutEntry_o* atLeast =
        NewWordWrapLayoutEntry(m_Style, m_Content, GUILayoutOptions({NewGUILayoutOptionFloat(kGUILayoutMinWidth, 10)}));
    // Both bounds are already 10 here, so the early return keeps the maximum from being measured.
    GUILayoutEntryCalcWidth(atLeast);
    EXPECT_EQ(atLeast->minWidth, 10.0f);
    EXPECT_EQ(atLeast->maxWidth, 10.0f) << "MinWidth raised the zero maximum, which then stays";
}

TEST_F(WordWrapLayoutEntryTest, TheHeightFollowsTheAssignedWidthUnlessBothBoundsAreForced)
{
    WordWrapLayoutEntry_o* entry = NewWordWrapLayoutEntry(m_Style, m_Content, nullptr);
    // The width goes in first because CalcHeight reads it from the entry's rectangle.
    GUILayoutEntrySetHorizontal(entry, 0, 400);
    GUILayoutEntryCalcHeight(entry);
    const float wide = entry->minHeight;
    EXPECT_EQ(wide, m_Style->CalcHeight(m_Content, 400));
    EXPECT_EQ(entry->maxHeight, wide);
    // The same entry is measured again at 60 instead of 400. This fails if the height from the
    // first pass is mistaken for a forced bound.
    GUILayoutEntrySetHorizontal(entry, 0, 60);
    GUILayoutEntryCalcHeight(entry);
    EXPECT_GT(entry->minHeight, wide);
    EXPECT_EQ(entry->minHeight, m_Style->CalcHeight(m_Content, 60));

    // The two bounds differ, 5 and 7, so that swapping them would show.
    WordWrapLayoutEntry_o* forced = NewWordWrapLayoutEntry(
        m_Style, m_Content,
        GUILayoutOptions({NewGUILayoutOptionFloat(kGUILayoutMinHeight, 5), NewGUILayoutOptionFloat(kGUILayoutMaxHeight, 7)}));
    GUILayoutEntrySetHorizontal(forced, 0, 60);
    GUILayoutEntryCalcHeight(forced);
    EXPECT_EQ(forced->minHeight, 5.0f);
    EXPECT_EQ(forced->maxHeight, 7.0f);

    // Only a maximum forced: the minimum is measured. (A minimum alone
    // raises the zero maximum with it, so both count as forced.)
    WordWrapLayoutEntry_o* ceiling =
        NewWordWrapLayoutEntry(m_Style, m_Content, GUILayoutOptions({NewGUILayoutOptionFloat(kGUILayoutMaxHeight, 200)}));
    GUILayoutEntrySetHorizontal(ceiling, 0, 60);
    GUILayoutEntryCalcHeight(ceiling);
    // One unset bound is enough to get past the early return; the forced 200 is then kept beside
    // the measured minimum.
    EXPECT_EQ(ceiling->minHeight, m_Style->CalcHeight(m_Content, 60));
    EXPECT_EQ(ceiling->maxHeight, 200.0f);
}
} // namespace
