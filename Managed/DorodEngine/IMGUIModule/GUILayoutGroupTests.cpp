// Layout entries, options and groups against values worked out by hand:
// the two-entry horizontal group with its adopted margins and stretch, the
// half-to-even rounding of placed positions, an empty group, margin
// adoption under width and height options, a vertical group's smallest
// margins, the option rules and the errors of options and GetNext; and
// seeded random trees placed exactly where an independent reference puts
// them.
#include "Managed/DorodEngine/IMGUIModule/GUILayoutGroup.h"

#include "Managed/DorodEngine/IMGUIModule/GUILayout.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace guilayoutgrouptests
{
using namespace DorodEngine;
// The test classes are declared under an assembly other than the module's, so they stand for
// classes of the game that derive from the built-in ones.
constexpr const char* kGUILayoutGroupTestAssembly = "GUILayoutGroupTestScripts.dll";

// A group class of the game's own whose style and option overrides count
// their calls and then do what a group does.
VO_MANAGED_CLASS(CountingLayoutGroup, GUILayoutGroup_o, kGUILayoutGroupTestAssembly, "", vo::kClassPublic,
    CTOR(Public, ()),
    METHOD(Protected | Virtual, void, ApplyStyleSettings, (GUIStyle_o* style)),
    METHOD(Public | Virtual, void, ApplyOptions, (GUILayoutOptionArray* options)),
    METHOD(Public | Virtual, void, SetHorizontal, (float x, float width)));
VO_DEFINE_TYPE(CountingLayoutGroup_o);
// These counters are plain globals shared by all the tests, so a test zeroes the ones it checks
// before the calls it wants counted.
int g_CountingGroupStyleCalls = 0;
int g_CountingGroupOptionCalls = 0;
int g_CountingGroupPlaceCalls = 0;
// The body is empty because the base group's constructor does the work. The constructor thunk
// still runs that one, which is how constructing a group already counts one style call.
void CountingLayoutGroup_o::Constructor() {}
// Only the width pass is counted, as SetVertical is not overridden: one full layout of such a
// group adds 1, not 2. The call to the base is qualified, so it does the group's own placing and
// does not come back here.
void CountingLayoutGroup_o::SetHorizontal(float x, float width)
{
    ++g_CountingGroupPlaceCalls;
    GUILayoutGroup_o::SetHorizontal(x, width);
}
void CountingLayoutGroup_o::ApplyStyleSettings(GUIStyle_o* style)
{
    // Counted before the base call, so the count records that the override was reached, while the
    // margins checked afterwards show that the base still copied the style.
    ++g_CountingGroupStyleCalls;
    GUILayoutGroup_o::ApplyStyleSettings(style);
}
void CountingLayoutGroup_o::ApplyOptions(GUILayoutOptionArray* options)
{
    ++g_CountingGroupOptionCalls;
    GUILayoutGroup_o::ApplyOptions(options);
}

// An entry class of the game's own whose placing widens the entry after it.
VO_MANAGED_CLASS(WideningLayoutEntry, GUILayoutEntry_o, kGUILayoutGroupTestAssembly, "", vo::kClassPublic,
    FIELD(Public, GUILayoutEntry_o*, next),
    CTOR(Public, (), (10.0f, 10.0f, 1.0f, 1.0f, GUIStyle_o::get_none())),
    METHOD(Public | Virtual, void, SetHorizontal, (float x, float width)));
VO_DEFINE_TYPE(WideningLayoutEntry_o);
void WideningLayoutEntry_o::Constructor() {}
// The entry places itself first and then sets both bounds of its neighbour to 30, in the middle of
// the parent's walk over its children. The field next has to be set before the entry is placed, as
// it is followed without a null check.
void WideningLayoutEntry_o::SetHorizontal(float x, float width)
{
    GUILayoutEntry_o::SetHorizontal(x, width);
    next->minWidth = next->maxWidth = 30;
}
} // namespace guilayoutgrouptests

namespace
{
using namespace DorodEngine;

class GUILayoutGroupTest : public EngineScriptingTest
{
protected:
    // Runs once before the first test of the suite, so the tests share one started scripting
    // runtime; the GUI states are made anew for each test.
    static void SetUpTestSuite() { StartEngineScripting(kIMGUIModuleAssembly, &RegisterIMGUIModuleClasses); }
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs without a script
        // manager.
        ASSERT_NE(s_Manager, nullptr);
        CreateGUIStates();
    }
    void TearDown() override
    {
        // Undone in the reverse order of setting up: the GUI states go first, while the base
        // fixture's part is still in place.
        DestroyGUIStates();
        EngineScriptingTest::TearDown();
    }

    // A style with these margins; stretching in width when stretch is set.
    static GUIStyle_o* MarginStyle(int32_t left, int32_t right, int32_t top, int32_t bottom, bool stretch)
    {
        GUIStyle_o* style = NewGUIStyle();
        // The sides are written through the record the style hands out, and they become the
        // style's own margin: an entry or group given this style takes them from there.
        RectOffset_o* margin = style->get_margin();
        margin->set_left(left);
        margin->set_right(right);
        margin->set_top(top);
        margin->set_bottom(bottom);
        style->set_stretchWidth(stretch);
        return style;
    }
    static GUILayoutEntry_o* Entry(float minW, float maxW, float minH, float maxH, GUIStyle_o* style)
    {
        return NewGUILayoutEntry(minW, maxW, minH, maxH, style, nullptr);
    }
    // These four readers fetch the margin on every call, so they show what a measuring pass has
    // just adopted from the children as well as what a style has set.
    static int32_t Left(GUILayoutGroup_o* g) { return g->get_margin()->get_left(); }
    static int32_t Right(GUILayoutGroup_o* g) { return g->get_margin()->get_right(); }
    static int32_t Top(GUILayoutGroup_o* g) { return g->get_margin()->get_top(); }
    static int32_t Bottom(GUILayoutGroup_o* g) { return g->get_margin()->get_bottom(); }
};

TEST_F(GUILayoutGroupTest, AHorizontalGroupAddsMarginGapsAdoptsOuterMarginsAndSharesTheRoomByWeight)
{
    GUILayoutGroup_o* group = NewGUILayoutGroup();
    group->isVertical = false;
    // The gap between the two is the larger of a's right margin 4 and b's left margin 2, so 4. The
    // group then needs at least 40 + 4 + 20 = 64 and at most 40 + 4 + 60 = 104.
    GUILayoutEntry_o* a = Entry(40, 40, 10, 10, MarginStyle(4, 4, 0, 0, false));
    GUILayoutEntry_o* b = Entry(20, 60, 10, 10, MarginStyle(2, 6, 0, 0, true));
    EXPECT_EQ(a->stretchWidth, 0);
    EXPECT_EQ(b->stretchWidth, 1);
    group->Add(a);
    group->Add(b);
    GUILayoutEntryCalcWidth(group);
    EXPECT_EQ(group->contentMinWidth, 64.0f);
    EXPECT_EQ(group->contentMaxWidth, 104.0f);
    // The outer margins, a's left 4 and b's right 6, move to the group. They are not part of the
    // 64 and 104, and a is therefore placed at 0 below, not at 4.
    EXPECT_EQ(Left(group), 4);
    EXPECT_EQ(Right(group), 6);
    EXPECT_EQ(group->minWidth, 64.0f);
    EXPECT_EQ(group->maxWidth, 104.0f);
    EXPECT_EQ(group->stretchWidth, 3);

    // The room of 200 is 96 more than the largest width 104. Only b has a stretch weight, so it
    // takes all of it: 60 + 96 = 156, from 44 up to 200.
    GUILayoutEntrySetHorizontal(group, 0, 200);
    EXPECT_EQ(a->rect.m_XMin, 0.0f);
    EXPECT_EQ(a->rect.m_Width, 40.0f);
    EXPECT_EQ(b->rect.m_XMin, 44.0f);
    EXPECT_EQ(b->rect.m_Width, 156.0f);

    // Between the bounds the sizes interpolate: 84 is halfway from 64 to 104.
    GUILayoutEntrySetHorizontal(group, 0, 84);
    EXPECT_EQ(b->rect.m_XMin, 44.0f);
    // Half of b's range of 40 is added to its smallest width: 20 + 20 = 40. With a fixed at 40 and
    // the gap of 4, b ends at 84, exactly the room given.
    EXPECT_EQ(b->rect.m_Width, 40.0f);
}

TEST_F(GUILayoutGroupTest, PlacingReadsEachEntrysBoundsWhenItIsReached)
{
    // The first entry's placing widens the second: the second is placed
    // with the bounds it has when the walk reaches it.
    using namespace guilayoutgrouptests;
    GUILayoutGroup_o* group = NewGUILayoutGroup();
    group->isVertical = false;
    auto* widening = static_cast<WideningLayoutEntry_o*>(vo::ObjectNewChecked(WideningLayoutEntry_o::vo_Class()));
    vo::ConstructorThunk<&WideningLayoutEntry_o::Constructor>::Call(widening);
    // Both entries are 10 wide when the group is measured, so the room of 20 given below fits them
    // without stretching or shrinking.
    GUILayoutEntry_o* second = Entry(10, 10, 1, 1, GUIStyle_o::get_none());
    widening->next = second;
    group->Add(widening);
    group->Add(second);
    GUILayoutEntryCalcWidth(group);
    // The group is not measured again after the first entry changes the second, so its own totals
    // still say 20 while the second is placed 30 wide.
    GUILayoutEntrySetHorizontal(group, 0, 20);
    EXPECT_EQ(widening->rect.m_Width, 10.0f);
    EXPECT_EQ(second->rect.m_XMin, 10.0f);
    // A walk that had copied all the bounds before placing would give 10 here. An entry class may
    // change its neighbours while it is placed, so the bounds must not be gathered ahead.
    EXPECT_EQ(second->rect.m_Width, 30.0f);
}

TEST_F(GUILayoutGroupTest, AGroupsMarginRecordIsItsOwnMarginForReadingAndWriting)
{
    GUILayoutGroup_o* row = NewGUILayoutGroup();
    row->isVertical = false;
    GUILayoutGroup_o* inner = NewGUILayoutGroup();
    // The sum is enough for a new group: each side starts at 0, before a style or a measuring pass
    // has written any of them.
    EXPECT_EQ(Left(inner) + Right(inner) + Top(inner) + Bottom(inner), 0);
    // A style's margin is copied in; the record stays the same object.
    inner->set_style(MarginStyle(3, 5, 1, 2, false));
    // The record is fetched after the style is set and kept. The write further down goes through
    // this same pointer, so it also shows that the record stays tied to the group and is no
    // snapshot.
    RectOffset_o* margin = inner->get_margin();
    EXPECT_EQ(inner->get_margin(), margin);
    EXPECT_EQ(Left(inner), 3);
    EXPECT_EQ(Bottom(inner), 2);
    inner->Add(Entry(20, 20, 10, 10, MarginStyle(0, 0, 0, 0, false)));
    row->Add(Entry(10, 10, 10, 10, MarginStyle(0, 0, 0, 0, false)));
    row->Add(inner);
    // Written through the record, the margin moves the group in its row:
    // 10 for the first entry, then the larger neighbouring margin 12.
    margin->set_left(12);
    GUILayoutEntryCalcWidth(row);
    GUILayoutEntrySetHorizontal(row, 0, 200);
    EXPECT_EQ(inner->rect.m_XMin, 22.0f);
    EXPECT_EQ(row->contentMinWidth, 42.0f);
}

TEST_F(GUILayoutGroupTest, PlacedPositionsAndSizesRoundHalfToEven)
{
    struct Case
    {
        float x, firstX, secondX;
    };
    // A is 2 wide, B 1.5: B starts at x + 2, and its width 1.5 rounds to 2.
    const Case cases[] = {{0.5f, 0, 2}, {1.5f, 2, 4}, {-0.5f, 0, 2}, {0.25f, 0, 2}};
    // Rounding half up or half away from zero would fail the first case: 0.5 would go to 1 and 2.5
    // to 3, where half to even gives 0 and 2. In the second case 1.5 goes to 2 and 3.5 to 4.
    for (const Case& c : cases)
    {
        GUILayoutGroup_o* group = NewGUILayoutGroup();
        group->isVertical = false;
        GUILayoutEntry_o* a = Entry(2, 2, 1, 1, MarginStyle(0, 0, 0, 0, false));
        GUILayoutEntry_o* b = Entry(1.5f, 1.5f, 1, 1, MarginStyle(0, 0, 0, 0, false));
        group->Add(a);
        group->Add(b);
        GUILayoutEntryCalcWidth(group);
        // The room of 3.5 is exactly 2 + 1.5, so neither entry stretches or shrinks and only the
        // rounding of x and of the sizes is seen.
        GUILayoutEntrySetHorizontal(group, c.x, 3.5f);
        EXPECT_EQ(a->rect.m_XMin, c.firstX) << c.x;
        EXPECT_EQ(b->rect.m_XMin, c.secondX) << c.x;
        EXPECT_EQ(b->rect.m_Width, 2.0f) << c.x;
    }
    // The rounding function on its own. For -0.5 the result may be negative zero, which still
    // compares equal to 0.
    const float table[][2] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {3.5f, 4}};
    for (const auto& row : table)
        EXPECT_EQ(GUIStyleRoundHalfToEven(row[0]), row[1]) << row[0];
}

TEST_F(GUILayoutGroupTest, AnEmptyGroupMeasuresToItsPaddingAndPlacesNothing)
{
    GUILayoutGroup_o* group = NewGUILayoutGroup();
    GUIStyle_o* style = NewGUIStyle();
    // The four sides all differ, so a mixed-up side or axis would show: the width must come from 3
    // + 5 = 8 and the height from 7 + 11 = 18.
    RectOffset_o* padding = style->get_padding();
    padding->set_left(3);
    padding->set_right(5);
    padding->set_top(7);
    padding->set_bottom(11);
    group->set_style(style);
    GUILayoutEntryCalcWidth(group);
    GUILayoutEntryCalcHeight(group);
    EXPECT_EQ(group->minWidth, 8.0f);
    EXPECT_EQ(group->maxWidth, 8.0f);
    EXPECT_EQ(group->minHeight, 18.0f);
    EXPECT_EQ(group->maxHeight, 18.0f);
    // The group takes the rectangle it is handed even where that is smaller than the 8 by 18 it
    // measured. With no children, nothing else is placed.
    GUILayoutEntrySetHorizontal(group, 1, 2);
    GUILayoutEntrySetVertical(group, 3, 4);
    EXPECT_EQ(group->rect, MakeRect(1, 3, 2, 4));
}

TEST_F(GUILayoutGroupTest, AWidthOptionKeepsSideMarginAdoptionAndAHeightOptionStopsIt)
{
    // The child needs 20 by 10, with margins of 4 and 6 at the sides and 3 and 5 above and below.
    // One style serves both groups, so only the option makes the difference.
    GUIStyle_o* child = MarginStyle(4, 6, 3, 5, false);
    // Width option: left and right adopted, top and bottom become padding.
    GUILayoutGroup_o* wide = NewGUILayoutGroup();
    // The options go in before the measuring, which reads them twice over: for the bounds and to
    // decide whether a child's margins are adopted or kept inside.
    GUILayoutEntryApplyOptions(wide, GUILayoutOptions({NewGUILayoutOptionFloat(kGUILayoutFixedWidth, 100)}));
    wide->Add(Entry(20, 20, 10, 10, child));
    GUILayoutEntryCalcWidth(wide);
    GUILayoutEntryCalcHeight(wide);
    EXPECT_EQ(Left(wide), 4);
    EXPECT_EQ(Right(wide), 6);
    EXPECT_EQ(wide->minWidth, 100.0f);
    EXPECT_EQ(Top(wide), 0);
    EXPECT_EQ(Bottom(wide), 0);
    // With the vertical margins kept inside, the height is 3 + 10 + 5 = 18, and the group's own
    // top and bottom margins stay 0.
    EXPECT_EQ(wide->minHeight, 18.0f);

    // Height option: the reverse.
    GUILayoutGroup_o* tall = NewGUILayoutGroup();
    GUILayoutEntryApplyOptions(tall, GUILayoutOptions({NewGUILayoutOptionFloat(kGUILayoutMinHeight, 1)}));
    tall->Add(Entry(20, 20, 10, 10, child));
    GUILayoutEntryCalcWidth(tall);
    GUILayoutEntryCalcHeight(tall);
    EXPECT_EQ(Left(tall), 0);
    EXPECT_EQ(Right(tall), 0);
    // Here the side margins are the ones kept inside: 4 + 20 + 6 = 30.
    EXPECT_EQ(tall->minWidth, 30.0f);
    EXPECT_EQ(Top(tall), 3);
    EXPECT_EQ(Bottom(tall), 5);
    // The minimum of 1 from the option is only a lower bound, so the child's height of 10 wins. It
    // is the presence of a height option, not its size, that stops the adoption of the side
    // margins.
    EXPECT_EQ(tall->minHeight, 10.0f);
}

TEST_F(GUILayoutGroupTest, AVerticalGroupAdoptsTheSmallestSideMarginsAndPlacesChildrenWithTheirOwn)
{
    GUILayoutGroup_o* group = NewGUILayoutGroup();
    // Across the run the group adopts the smallest margin of each side: left min(10, 4) = 4 and
    // right min(2, 8) = 2, which come from different children.
    GUILayoutEntry_o* first = Entry(50, 50, 10, 10, MarginStyle(10, 2, 1, 6, false));
    GUILayoutEntry_o* second = Entry(30, 30, 20, 20, MarginStyle(4, 8, 3, 2, false));
    group->Add(first);
    group->Add(second);
    GUILayoutEntryCalcWidth(group);
    EXPECT_EQ(Left(group), 4);
    EXPECT_EQ(Right(group), 2);
    // max(50 + 12, 30 + 12) - 4 - 2.
    EXPECT_EQ(group->minWidth, 56.0f);
    GUILayoutEntrySetHorizontal(group, 100, 56);
    // A child keeps whatever part of its margin the group did not adopt: the first starts at 100 +
    // (10 - 4) = 106, the second at 100 + (4 - 4) = 100.
    EXPECT_EQ(first->rect.m_XMin, 106.0f);
    EXPECT_EQ(first->rect.m_Width, 50.0f);
    EXPECT_EQ(second->rect.m_XMin, 100.0f);
    // The second entry does not stretch, so it stays at its largest width of 30 although the group
    // is 56 wide.
    EXPECT_EQ(second->rect.m_Width, 30.0f);

    // Along the run: 10 + max(6, 3) + 20, with the first top and last bottom
    // margins adopted.
    GUILayoutEntryCalcHeight(group);
    EXPECT_EQ(group->minHeight, 36.0f);
    EXPECT_EQ(Top(group), 1);
    EXPECT_EQ(Bottom(group), 2);
    GUILayoutEntrySetVertical(group, 0, 36);
    EXPECT_EQ(first->rect.m_YMin, 0.0f);
    // The second starts after the first entry's height and the gap: 10 + max(6, 3) = 16. It ends
    // at 36, the group's whole height.
    EXPECT_EQ(second->rect.m_YMin, 16.0f);
    EXPECT_EQ(second->rect.m_Height, 20.0f);
}

TEST_F(GUILayoutGroupTest, OptionsSetBoundsAndWeightsAndWrongValuesRaise)
{
    // The style stretches in width, so the weights checked below show which options leave the
    // style's stretching alone and which turn it off.
    GUIStyle_o* plain = MarginStyle(0, 0, 0, 0, true);
    GUILayoutEntry_o* atLeast =
        NewGUILayoutEntry(0, 0, 0, 0, plain, GUILayoutOptions({NewGUILayoutOptionFloat(kGUILayoutMinWidth, 50)}));
    // A minimum above the present maximum lifts the maximum with it, here from 0 to 50, and the
    // weight of 1 from the style stays.
    EXPECT_EQ(atLeast->minWidth, 50.0f);
    EXPECT_EQ(atLeast->maxWidth, 50.0f);
    EXPECT_EQ(atLeast->stretchWidth, 1);

    GUILayoutEntry_o* atMost =
        NewGUILayoutEntry(40, 80, 0, 0, plain, GUILayoutOptions({NewGUILayoutOptionFloat(kGUILayoutMaxWidth, 30)}));
    // A maximum below the present minimum pulls the minimum down, here from 40 to 30. It also
    // clears the weight, as an entry with a weight could grow past its maximum.
    EXPECT_EQ(atMost->minWidth, 30.0f);
    EXPECT_EQ(atMost->maxWidth, 30.0f);
    EXPECT_EQ(atMost->stretchWidth, 0);

    GUILayoutEntry_o* weighted = NewGUILayoutEntry(
        0, 0, 5, 5, plain,
        GUILayoutOptions({NewGUILayoutOptionInt(kGUILayoutStretchHeight, 7), NewGUILayoutOptionFloat(kGUILayoutMaxHeight, 2)}));
    // The weight of 7 comes first in the array and the maximum after it sets it back to 0, so the
    // order of the options matters. The minimum drops from 5 to 2.
    EXPECT_EQ(weighted->minHeight, 2.0f);
    EXPECT_EQ(weighted->stretchHeight, 0);

    GUILayoutGroup_o* spaced = NewGUILayoutGroup();
    GUILayoutEntryApplyOptions(spaced, GUILayoutOptions({NewGUILayoutOptionInt(kGUILayoutSpacing, 6)}));
    // The spacing is given as a boxed int and stored as a float.
    EXPECT_EQ(spaced->spacing, 6.0f);

    // Searching with rfind from position 0 can match only at the start of the text, so each of
    // these checks asks whether the message begins with the exception's name.
    EXPECT_EQ(managedtesting::Raised([&] {
                  NewGUILayoutEntry(0, 0, 0, 0, plain, GUILayoutOptions({NewGUILayoutOptionInt(kGUILayoutFixedWidth, 3)}));
              }).rfind("System.InvalidCastException", 0),
              0u);
    EXPECT_EQ(managedtesting::Raised([&] { NewGUILayoutEntry(0, 0, 0, 0, plain, GUILayoutOptions({nullptr})); }).rfind(
                  "System.NullReferenceException", 0),
              0u);
    EXPECT_EQ(managedtesting::Raised([&] { NewGUILayoutEntry(0, 0, 0, 0, nullptr, nullptr); }).rfind(
                  "System.NullReferenceException", 0),
              0u);
}

TEST_F(GUILayoutGroupTest, GetNextHandsOutEntriesInOrderAndRaisesPastTheLast)
{
    GUILayoutGroup_o* group = NewGUILayoutGroup();
    GUILayoutEntry_o* only = Entry(1, 1, 1, 1, GUIStyle_o::get_none());
    group->Add(only);
    EXPECT_EQ(group->GetNext(), only);
    // The position in the message counts from 0: the second request asks for position 1 in a group
    // that holds a single entry, at position 0.
    const std::string error = managedtesting::Raised([&] { group->GetNext(); });
    EXPECT_EQ(error.rfind("System.ArgumentException", 0), 0u) << error;
    EXPECT_NE(error.find("control 1's position in a group with only 1 controls"), std::string::npos) << error;
    // Rewinding leaves the entries in place, so the same entry is handed out again.
    group->ResetCursor();
    EXPECT_EQ(group->GetNext(), only);
    std::string text;
    // An empty string from Raised means that nothing was thrown. The text is taken inside the
    // lambda, so an exception while building it fails this check and does not end the test.
    EXPECT_EQ(managedtesting::Raised([&] { text = managedtesting::Utf8(GUILayoutEntryText(group)); }), "");
    EXPECT_NE(text.find("GUILayoutGroup"), std::string::npos) << text;

    // A long run keeps its request order past the list's first capacity.
    GUILayoutGroup_o* run = NewGUILayoutGroup();
    std::vector<GUILayoutEntry_o*> added;
    for (int i = 0; i < 20; ++i)
    {
        added.push_back(Entry(float(i), float(i), 1, 1, GUIStyle_o::get_none()));
        run->Add(added.back());
    }
    ASSERT_EQ(run->entries->Count(), 20);
    // The pointers are compared, not the sizes, so an entry lost or swapped while the list grows
    // is found at its own position.
    for (GUILayoutEntry_o* expected : added)
        EXPECT_EQ(run->GetNext(), expected);
}

TEST_F(GUILayoutGroupTest, AGroupClassOfItsOwnKeepsItsStyleAndOptionOverrides)
{
    using namespace guilayoutgrouptests;
    g_CountingGroupStyleCalls = g_CountingGroupOptionCalls = 0;
    auto* group = static_cast<CountingLayoutGroup_o*>(vo::ObjectNewChecked(CountingLayoutGroup_o::vo_Class()));
    vo::ConstructorThunk<&CountingLayoutGroup_o::Constructor>::Call(group);
    // The entry's constructor sets GUIStyle.none through the override too.
    EXPECT_EQ(g_CountingGroupStyleCalls, 1);
    g_CountingGroupStyleCalls = 0;
    GUIStyle_o* style = MarginStyle(3, 5, 0, 0, false);
    // Both calls are made the way the engine makes them for a built-in group. The style setter and
    // the option function have to reach the overrides of the derived class, and the counts of
    // exactly 1 rule out a second pass through them.
    group->set_style(style);
    GUILayoutEntryApplyOptions(group, GUILayoutOptions({NewGUILayoutOptionInt(kGUILayoutSpacing, 6)}));
    EXPECT_EQ(g_CountingGroupStyleCalls, 1);
    EXPECT_EQ(g_CountingGroupOptionCalls, 1);
    // The overrides only count and pass on, so these values show that the base behaviour ran too.
    EXPECT_EQ(Left(group), 3);
    EXPECT_EQ(Right(group), 5);
    EXPECT_EQ(group->spacing, 6.0f);
    // The built-in classes still apply theirs.
    GUILayoutGroup_o* plain = NewGUILayoutGroup();
    plain->set_style(style);
    GUILayoutEntryApplyOptions(plain, GUILayoutOptions({NewGUILayoutOptionInt(kGUILayoutSpacing, 4)}));
    EXPECT_EQ(Left(plain), 3);
    EXPECT_EQ(plain->spacing, 4.0f);
    GUILayoutEntry_o* entry = Entry(10, 10, 1, 1, style);
    GUILayoutEntryApplyOptions(entry, GUILayoutOptions({NewGUILayoutOptionFloat(kGUILayoutFixedWidth, 30)}));
    EXPECT_EQ(entry->minWidth, 30.0f);
    EXPECT_EQ(entry->maxWidth, 30.0f);
    // The counts have not moved: the plain group and the plain entry, given the same kind of
    // calls, do not go through the derived class's overrides.
    EXPECT_EQ(g_CountingGroupStyleCalls, 1);
    EXPECT_EQ(g_CountingGroupOptionCalls, 1);
}
// Seeded random trees against the rectangles an independent reference
// computed from the same measuring and placing rules
// (Tools/GUILayoutReference, which writes Testing/GUILayoutReferenceCases.txt).
GUIStyle_o* ReferenceEntryStyle(int sw, int sh, const int margin[4])
{
    GUIStyle_o* style = NewGUIStyle();
    style->set_stretchWidth(sw != 0);
    style->set_stretchHeight(sh != 0);
    RectOffset_o* offset = style->get_margin();
    offset->set_left(margin[0]);
    offset->set_right(margin[1]);
    offset->set_top(margin[2]);
    offset->set_bottom(margin[3]);
    return style;
}

// A top-level group is measured and placed from 0 over the room clamped to
// its largest size: a plain one directly, one of a game's class through its
// overrides, both to the same rectangles.
TEST_F(GUILayoutGroupTest, ATopLevelGroupIsPlacedOverTheRoomUpToItsLargestSize)
{
    using namespace guilayoutgrouptests;
    GUIStyle_o* style = MarginStyle(0, 0, 0, 0, false);
    auto* counting = static_cast<CountingLayoutGroup_o*>(vo::ObjectNewChecked(CountingLayoutGroup_o::vo_Class()));
    vo::ConstructorThunk<&CountingLayoutGroup_o::Constructor>::Call(counting);
    GUILayoutGroup_o* plain = NewGUILayoutGroup();
    struct Room
    {
        float width, height;
        Rect_v top, entry;
    };
    // One entry of 10 to 50 by 20: the room bounds the group below its
    // largest width; otherwise the largest counts.
    const Room rooms[] = {{300, 200, MakeRect(0, 0, 50, 20), MakeRect(0, 0, 50, 20)},
                          {30, 200, MakeRect(0, 0, 30, 20), MakeRect(0, 0, 30, 20)},
                          {300, 5, MakeRect(0, 0, 50, 5), MakeRect(0, 0, 50, 20)}};
    // The cast gives both elements of the list the same type, which a range over a braced list
    // needs. The object stays a CountingLayoutGroup_o, so its overrides are still found.
    for (GUILayoutGroup_o* top : {plain, static_cast<GUILayoutGroup_o*>(counting)})
        for (const Room& room : rooms)
        {
            // The two groups are used again for each room, so the previous entry and the measured
            // bounds are cleared and every room starts from the same state.
            top->entries->Clear();
            top->minWidth = top->maxWidth = top->minHeight = top->maxHeight = 0;
            GUILayoutEntry_o* entry = Entry(10, 50, 20, 20, style);
            top->Add(entry);
            g_CountingGroupPlaceCalls = 0;
            // In the third room the group is cut to a height of 5, but its entry keeps its
            // smallest height of 20 and reaches past the group.
            GUILayoutLayoutTopGroup(top, room.width, room.height);
            EXPECT_EQ(top->rect, room.top) << room.width << " x " << room.height;
            EXPECT_EQ(entry->rect, room.entry) << room.width << " x " << room.height;
            // One call per layout for the derived class shows that placing went through its
            // override; the plain group must leave the counter at 0.
            EXPECT_EQ(g_CountingGroupPlaceCalls, top == plain ? 0 : 1);
        }
}

TEST_F(GUILayoutGroupTest, RandomTreesPlaceEveryEntryWhereTheReferenceDoes)
{
    std::ifstream file(DOROD_GUILAYOUT_REFERENCE_CASES);
    ASSERT_TRUE(file.good()) << DOROD_GUILAYOUT_REFERENCE_CASES;
    std::string line;
    int cases = 0;
    GUILayoutGroup_o* top = nullptr;
    // The stack of groups still being filled: its last element receives the next entry or group,
    // and its first is the top-level group of the current case.
    std::vector<GUILayoutGroup_o*> open;
    std::vector<GUILayoutEntry_o*> leaves;
    size_t checked = 0;
    float screenW = 0, screenH = 0;
    while (std::getline(file, line))
    {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        // A case begins with the room's size. This line has to come before any other of the case,
        // because the others add to the group at the end of the stack.
        if (tag == "T")
        {
            in >> screenW >> screenH;
            top = NewGUILayoutGroup();
            open.assign(1, top);
            leaves.clear();
            checked = 0;
        }
        else if (tag == "G")
        {
            std::string direction;
            in >> direction;
            GUILayoutGroup_o* group = NewGUILayoutGroup();
            group->isVertical = direction == "v";
            // The new group joins its parent before its own children are read, which keeps the
            // children of every group in the file's order.
            open.back()->Add(group);
            open.push_back(group);
        }
        else if (tag == ")")
        {
            // Each closing line matches one group line, so the top-level group remains on the
            // stack until the next case replaces it.
            open.pop_back();
        }
        else if (tag == "E")
        {
            float minW, maxW, minH, maxH;
            int sw, sh, margin[4];
            in >> minW >> maxW >> minH >> maxH >> sw >> sh >> margin[0] >> margin[1] >> margin[2] >> margin[3];
            GUILayoutEntry_o* entry = NewGUILayoutEntry(minW, maxW, minH, maxH, ReferenceEntryStyle(sw, sh, margin),
                                                        nullptr);
            open.back()->Add(entry);
            // Leaves are kept in reading order whatever their depth, and the expected rectangles
            // are matched to them by that order alone.
            leaves.push_back(entry);
        }
        else if (tag == "R")
        {
            // The first expected rectangle means that the tree is complete, so the layout runs
            // here, once per case. The largest width is read only after the width pass has
            // measured it, and the same goes for the height.
            if (checked == 0)
            {
                GUILayoutEntryCalcWidth(top);
                GUILayoutEntrySetHorizontal(top, 0, std::min(screenW, top->maxWidth));
                GUILayoutEntryCalcHeight(top);
                GUILayoutEntrySetVertical(top, 0, std::min(screenH, top->maxHeight));
            }
            float x, y, w, h;
            in >> x >> y >> w >> h;
            // A fatal check, because the next line indexes the vector: one rectangle too many ends
            // the test here.
            ASSERT_LT(checked, leaves.size()) << "case " << cases;
            EXPECT_EQ(leaves[checked]->rect, MakeRect(x, y, w, h)) << "case " << cases << ", entry " << checked;
            ++checked;
        }
        else if (tag == "end")
        {
            // The opposite slip, a case with fewer rectangles than entries, would otherwise leave
            // the last entries unchecked without a failure.
            EXPECT_EQ(checked, leaves.size()) << "case " << cases;
            ++cases;
        }
    }
    // An empty or shortened file would pass all the checks inside the loop, so the number of
    // completed cases is fixed as well.
    EXPECT_EQ(cases, 60);
}
} // namespace
