// Automatic layout through the utility and GUILayout's calls over the
// engine's natives: the placeholder in the layout event and the placed
// rectangles after it, the screen in points bounding the tree, fixed and
// flexible spaces, styled and unstyled blocks, windows with and without a
// forced size, and the errors of requests that do not match the layout.
#include "Managed/DorodEngine/IMGUIModule/GUILayout.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace DorodEngine;

constexpr int32_t kLayoutTestEventLayout = 8;
constexpr int32_t kLayoutTestEventRepaint = 7;
constexpr int32_t kLayoutTestOwner = 4242;

// Runs each test on a screen of 1136 by 640 pixels at 2 pixels per point, that is 568 by 320
// points. BeginEvent may be called repeatedly; it closes the previous object state itself, and
// TearDown closes the last one.
class GUILayoutUtilityTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite() { StartEngineScripting(kIMGUIModuleAssembly, &RegisterIMGUIModuleClasses); }
    void SetUp() override
    {
        // A fatal assertion, so the setup below does not run without a scripting manager.
        ASSERT_NE(s_Manager, nullptr);
        m_Screen = std::make_unique<ScreenManagerIPhone>(1136, 640);
        SetScreenManager(m_Screen.get());
        CreateGUIStates();
        GetGUIState(0)->SetPixelsPerPoint(2.0f);
        Event_o::Internal_MakeMasterEventCurrent(0);
        m_Plain = NewGUIStyle();
        // Without stretching, entries keep the widths requested, which the expected rectangles
        // depend on.
        m_Plain->set_stretchWidth(false);
    }
    void TearDown() override
    {
        // Only a state that BeginEvent opened may be ended; some tests raise before or without a
        // pass.
        if (m_InPass)
            GetGUIState(0)->EndObjectState();
        GetGUIState(0)->SetExternalEvent(nullptr);
        DestroyGUIStates();
        // The layout caches are process-wide: a test that left one mid-pass
        // (the mismatch cases raise inside it) must not hand it to the next
        // suite; each is made again on its next use.
        GUILayoutUtility_o::vo_GetStatics()->behaviourCaches = nullptr;
        GUILayoutUtility_o::vo_GetStatics()->windowCaches = nullptr;
        GUILayoutUtility_o::vo_GetStatics()->activeCache = nullptr;
        EngineScriptingTest::TearDown();
        // The screen manager is global but owned by m_Screen, so the pointer is cleared before the
        // fixture's members are destroyed.
        SetScreenManager(nullptr);
    }
    // One event of a behaviour's pass, its layout begun.
    void BeginEvent(int32_t type)
    {
        GUIState& state = *GetGUIState(0);
        if (m_InPass)
            state.EndObjectState();
        state.BeginObjectState(m_Ids);
        m_InPass = true;
        // The type has to be set before Begin, which reads it to choose between a new tree and
        // rewinding the old one.
        state.GetCurrentEvent().SetType(type);
        GUILayoutUtility_o::Begin(kLayoutTestOwner);
    }
    Rect_v Request(float width, float height, GUILayoutOptionArray* options = nullptr)
    {
        return GUILayoutUtility_o::GetRect(width, height, m_Plain, options);
    }

    std::unique_ptr<ScreenManager> m_Screen;
    ControlIDState m_Ids;
    bool m_InPass = false;
    GUIStyle_o* m_Plain = nullptr;
};

// Requests of 100 by 20 and 60 by 30 are stacked, so the second starts at y 20.
TEST_F(GUILayoutUtilityTest, LayoutAnswersThePlaceholderAndLaterEventsThePlacedRectanglesInOrder)
{
    BeginEvent(kLayoutTestEventLayout);
    EXPECT_EQ(Request(100, 20), MakeRect(0, 0, 1, 1));
    EXPECT_EQ(Request(60, 30), MakeRect(0, 0, 1, 1));
    GUILayoutUtility_o::Layout();

    // The second repaint gets the same answers only if Begin rewinds the cursor.
    for (int pass = 0; pass < 2; ++pass)
    {
        BeginEvent(kLayoutTestEventRepaint);
        EXPECT_EQ(Request(100, 20), MakeRect(0, 0, 100, 20));
        // The narrower entry keeps its width: it does not stretch.
        EXPECT_EQ(Request(60, 30), MakeRect(0, 20, 60, 30));
    }
    // Two entries were recorded and both have been read, so a third request finds none. The rfind
    // call with position 0 checks just the start of the message.
    const std::string error = managedtesting::Raised([&] { Request(1, 1); });
    EXPECT_EQ(error.rfind("System.ArgumentException", 0), 0u) << error;
}

// The oversized request is cut to 1136 / 2 = 568 by 640 / 2 = 320 points; the small one shows that
// the tree does not grow to fill the screen.
TEST_F(GUILayoutUtilityTest, TheTreeIsBoundedByTheScreenInPointsAndByItsOwnMaximum)
{
    BeginEvent(kLayoutTestEventLayout);
    Request(2000, 1000);
    GUILayoutUtility_o::Layout();
    GUILayoutGroup_o* top = GUILayoutUtilityTopGroup();
    EXPECT_EQ(top->rect, MakeRect(0, 0, 568, 320));

    BeginEvent(kLayoutTestEventLayout);
    Request(100, 50);
    GUILayoutUtility_o::Layout();
    EXPECT_EQ(GUILayoutUtilityTopGroup()->rect, MakeRect(0, 0, 100, 50));
}

TEST_F(GUILayoutUtilityTest, SpacesAreFixedGapsAlongTheirBlockThatTakeNoMargins)
{
    GUIStyle_o* spaced = NewGUIStyle();
    spaced->set_stretchWidth(false);
    spaced->get_margin()->set_top(8);
    spaced->get_margin()->set_bottom(8);
    // Both events have to make the same requests in the same order, hence one lambda for the two.
    auto draw = [&]() -> std::vector<Rect_v> {
        std::vector<Rect_v> rects;
        rects.push_back(GUILayoutUtility_o::GetRect(50, 20, spaced, nullptr));
        GUILayout_o::Space(10);
        rects.push_back(GUILayoutUtility_o::GetRect(50, 20, spaced, nullptr));
        GUILayout_o::BeginHorizontal(nullptr);
        rects.push_back(Request(30, 5));
        GUILayout_o::Space(10);
        rects.push_back(Request(30, 5));
        GUILayout_o::EndHorizontal();
        return rects;
    };
    BeginEvent(kLayoutTestEventLayout);
    draw();
    GUILayoutUtility_o::Layout();
    GUILayoutGroup_o* top = GUILayoutUtilityTopGroup();
    // The top group's entries are control, space, control, row, so index 1 is the vertical space
    // and index 3 the row.
    GUILayoutEntry_o* vertical = top->entries->At(1);
    EXPECT_EQ(vertical->rect.m_Width, 0.0f);
    EXPECT_EQ(vertical->rect.m_Height, 10.0f);
    auto* row = static_cast<GUILayoutGroup_o*>(top->entries->At(3));
    EXPECT_EQ(row->entries->At(1)->rect.m_Width, 10.0f);
    EXPECT_EQ(row->entries->At(1)->rect.m_Height, 0.0f);

    BeginEvent(kLayoutTestEventRepaint);
    const std::vector<Rect_v> placed = draw();
    // 20 high, the space's 10, then the larger of the two 8 margins.
    EXPECT_EQ(placed[0], MakeRect(0, 0, 50, 20));
    // The entry taken in the layout event can still be read, since a repaint keeps the tree.
    EXPECT_EQ(vertical->rect.m_YMin, 20.0f);
    EXPECT_EQ(placed[1], MakeRect(0, 38, 50, 20));
    EXPECT_EQ(placed[2].m_XMin, 0.0f);
    // The first control's 30 plus the space's 10.
    EXPECT_EQ(placed[3].m_XMin, 40.0f);
}

// The row needs 10 at least and is given 20011. The surplus of 20001 is shared 10000 : 1 : 10000,
// so the control ends up 10 + 1 = 11 wide and the second space starts at 10000 + 11 = 10011.
TEST_F(GUILayoutUtilityTest, FlexibleSpacesOutweighAStretchingEntryTenThousandToOne)
{
    GUIStyle_o* stretching = NewGUIStyle();
    BeginEvent(kLayoutTestEventLayout);
    GUILayout_o::BeginHorizontal(nullptr);
    GUILayout_o::FlexibleSpace();
    GUILayoutUtility_o::GetRect(10, 10, stretching, nullptr);
    GUILayout_o::FlexibleSpace();
    GUILayout_o::EndHorizontal();
    auto* row = static_cast<GUILayoutGroup_o*>(GUILayoutUtilityTopGroup()->entries->At(0));
    EXPECT_EQ(row->entries->At(0)->stretchWidth, 10000);
    // Layout is not called here, so the row is measured by hand before it is placed. No vertical
    // step runs, which is why the control's height is expected to be 0.
    GUILayoutEntryCalcWidth(row);
    GUILayoutEntrySetHorizontal(row, 0, 10 + 20001);
    EXPECT_EQ(row->entries->At(0)->rect.m_Width, 10000.0f);
    EXPECT_EQ(row->entries->At(1)->rect, MakeRect(10000, 0, 11, 0));
    EXPECT_EQ(row->entries->At(2)->rect.m_XMin, 10011.0f);
    EXPECT_EQ(row->entries->At(2)->rect.m_Width, 10000.0f);
}

TEST_F(GUILayoutUtilityTest, OnlyAStyledBlockDrawsItsBoxAndAsksForAControlID)
{
    // The box asks for a control ID; the next control's ID shows whether it
    // ran.
    auto idsSpent = [&](GUIStyle_o* style, GUIContent_o* content) {
        // Each call records a new tree, so blocks from an earlier call cannot be read by mistake.
        BeginEvent(kLayoutTestEventLayout);
        GUILayout_o::BeginVertical(content, style, nullptr);
        Request(10, 10);
        GUILayout_o::EndVertical();
        GUILayoutUtility_o::Layout();
        BeginEvent(kLayoutTestEventRepaint);
        const int32_t before = GUIUtility_o::GetControlID(0, 2);
        GUILayout_o::BeginVertical(content, style, nullptr);
        Request(10, 10);
        GUILayout_o::EndVertical();
        return GUIUtility_o::GetControlID(0, 2) - before;
    };
    GUIContent_o* none = GUIContent_o::vo_GetStatics()->none;
    // The IDs count up by more than one across a hinted request.
    EXPECT_EQ(idsSpent(GUIStyle_o::get_none(), none), 1);
    EXPECT_GT(idsSpent(NewGUIStyle(), none), 1);
    // Content alone is enough for a box.
    EXPECT_GT(idsSpent(GUIStyle_o::get_none(), NewGUIContent(VO_LITERAL("title"))), 1);
}

// A window's tree is clamped to the limits its group had before measuring: 0 without options, and
// 200 by 100 with them, although the contents ask for 40 by 30 both times.
TEST_F(GUILayoutUtilityTest, AWindowIsLaidOutAloneAtItsForcedSizeOrZero)
{
    BeginEvent(kLayoutTestEventLayout);
    GUILayoutUtility_o::BeginWindow(7, GUIStyle_o::get_none(), nullptr);
    Request(40, 30);
    GUILayoutUtility_o::Layout();
    // BeginWindow made the window's tree the active one, so this is the window's group and not the
    // behaviour's.
    GUILayoutGroup_o* unforced = GUILayoutUtilityTopGroup();
    EXPECT_EQ(unforced->windowId, 7);
    EXPECT_EQ(unforced->rect.m_Width, 0.0f);
    EXPECT_EQ(unforced->rect.m_Height, 0.0f);

    GUILayoutUtility_o::BeginWindow(
        8, GUIStyle_o::get_none(), GUILayoutOptions({GUILayout_o::Width(200), GUILayout_o::Height(100)}));
    Request(40, 30);
    GUILayoutUtility_o::Layout();
    EXPECT_EQ(GUILayoutUtilityTopGroup()->rect, MakeRect(0, 0, 200, 100));
    // The behaviour's own tree is untouched by the windows'.
    EXPECT_EQ(GUILayoutUtility_o::SelectLayoutCache(kLayoutTestOwner, false)->rootGroup->entries->Count(), 0);
}

TEST_F(GUILayoutUtilityTest, RequestsThatDoNotMatchTheLayoutRaise)
{
    // No event has begun yet, so the check for a GUI pass raises before any layout state is used.
    EXPECT_EQ(managedtesting::Raised([&] { GUILayoutUtility_o::GetRect(GUIContent_o::vo_GetStatics()->none, m_Plain); }),
              "System.ArgumentException: You can only call GUI functions from inside OnGUI.");

    BeginEvent(kLayoutTestEventLayout);
    Request(10, 10);
    GUILayoutUtility_o::Layout();
    BeginEvent(kLayoutTestEventRepaint);
    // The layout event recorded a control as the first entry, and a block is asked for in its
    // place.
    const std::string mismatch = managedtesting::Raised([&] { GUILayout_o::BeginHorizontal(nullptr); });
    EXPECT_EQ(mismatch.rfind("System.ArgumentException", 0), 0u) << mismatch;

    // A layout event starts again with a new tree and a stack of one group. Closing that group
    // leaves no receiver, so the request raises on null, and a second close finds the stack empty.
    BeginEvent(kLayoutTestEventLayout);
    GUILayoutUtility_o::EndLayoutGroup();
    EXPECT_EQ(managedtesting::Raised([&] { Request(1, 1); }).rfind("System.NullReferenceException", 0), 0u);
    EXPECT_EQ(managedtesting::Raised([&] { GUILayoutUtility_o::EndLayoutGroup(); }).rfind("System.InvalidOperation", 0),
              0u);
}
} // namespace
