// Seeded random layout trees measured and placed by the layout groups,
// against the rectangles an independent reference computed from the same
// measuring and placing rules (Tools/GUILayoutReference, which writes
// Testing/GUILayoutReferenceCases.txt). Every entry's rectangle matches
// exactly.
#include "Managed/DorodEngine/IMGUIModule/GUILayoutGroup.h"

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;

// Each test gets fresh GUI states on top of a scripting runtime that is started once for the
// suite.
class GUILayoutReferenceTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite() { StartEngineScripting(kIMGUIModuleAssembly, &RegisterIMGUIModuleClasses); }
    void SetUp() override
    {
        // If this fails, gtest skips the test body.
        ASSERT_NE(s_Manager, nullptr);
        CreateGUIStates();
    }
    void TearDown() override
    {
        DestroyGUIStates();
        EngineScriptingTest::TearDown();
    }
};

GUIStyle_o* ReferenceEntryStyle(int sw, int sh, const int margin[4])
{
    GUIStyle_o* style = NewGUIStyle();
    style->set_stretchWidth(sw != 0);
    style->set_stretchHeight(sh != 0);
    RectOffset_o* offset = style->get_margin();
    // The sides are set through the free functions on the style's own margin record, so an entry
    // made with this style sees them.
    RectOffset_set_left(offset, margin[0]);
    RectOffset_set_right(offset, margin[1]);
    RectOffset_set_top(offset, margin[2]);
    RectOffset_set_bottom(offset, margin[3]);
    return style;
}

TEST_F(GUILayoutReferenceTest, RandomTreesPlaceEveryEntryWhereTheReferenceDoes)
{
    std::ifstream file(DOROD_GUILAYOUT_REFERENCE_CASES);
    ASSERT_TRUE(file.good()) << DOROD_GUILAYOUT_REFERENCE_CASES;
    std::string line;
    int cases = 0;
    GUILayoutGroup_o* top = nullptr;
    // The path from the top-level group down to the group being filled; new groups and entries go
    // to its last element.
    std::vector<GUILayoutGroup_o*> open;
    std::vector<GUILayoutEntry_o*> leaves;
    size_t checked = 0;
    float screenW = 0, screenH = 0;
    while (std::getline(file, line))
    {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        // Resets everything that belongs to one case, including the count of rectangles compared,
        // which also re-arms the single layout run further down.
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
            // Any direction other than "v" makes a horizontal group.
            group->isVertical = direction == "v";
            open.back()->Add(group);
            // From here on entries go into this group, until its closing line takes it off the
            // stack.
            open.push_back(group);
        }
        else if (tag == ")")
        {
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
            // The flat list forgets the nesting: the n-th expected rectangle belongs to the n-th
            // entry line of the case.
            leaves.push_back(entry);
        }
        else if (tag == "R")
        {
            if (checked == 0)
            {
                // Widths are measured and placed before heights, and each room is cut to the size
                // just measured. With a room of 300 and a largest width of 50, the tree is placed
                // over 50.
                GUILayoutEntryCalcWidth(top);
                GUILayoutEntrySetHorizontal(top, 0, std::min(screenW, top->maxWidth));
                GUILayoutEntryCalcHeight(top);
                GUILayoutEntrySetVertical(top, 0, std::min(screenH, top->maxHeight));
            }
            float x, y, w, h;
            in >> x >> y >> w >> h;
            // Stops the test before the vector is read past its end.
            ASSERT_LT(checked, leaves.size()) << "case " << cases;
            // Compared without a tolerance, so the rounding of positions and sizes has to agree
            // with the reference too.
            EXPECT_EQ(leaves[checked]->rect, MakeRect(x, y, w, h)) << "case " << cases << ", entry " << checked;
            ++checked;
        }
        else if (tag == "end")
        {
            // Every entry of the case must have had its rectangle.
            EXPECT_EQ(checked, leaves.size()) << "case " << cases;
            ++cases;
        }
    }
    // Guards against a file that is cut short, which would otherwise pass with fewer cases.
    EXPECT_EQ(cases, 60);
}
} // namespace
