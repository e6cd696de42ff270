// The grid over hand-worked layouts (five cells of 100 with spacing 10 in a
// 330 × 400 group from each corner and start axis, alignment, the fixed
// constraints, an unbounded column count, the empty grid), stored
// constraint counts below 1 and counts that round to no cells, and random
// grids whose cells lie on the lattice once each.
#include "Managed/UI/Layout/GridLayoutGroup.h"
#include "Managed/UI/Testing/UILayoutTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>

namespace gridtest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;
using uitest::Box;

class GridLayoutGroupTest : public uitest::UILayoutTest
{
protected:
    GridLayoutGroup_o* Grid(float width, float height, int children)
    {
        m_Root = Rect("Grid", nullptr, width, height);
        auto* grid = On<GridLayoutGroup_o>(m_Root);
        grid->set_spacing(MakeVector2(10, 10));
        m_Children.clear();
        for (int i = 0; i < children; ++i)
            m_Children.push_back(Rect("Cell", m_Root, 0, 0));
        return grid;
    }
    // Where child i went, from the group's top-left corner.
    std::pair<float, float> At(int i)
    {
        const Box box = Placed(m_Children[i]);
        return {box.left, box.top};
    }

    RectTransform_o* m_Root = nullptr;
    std::vector<RectTransform_o*> m_Children;
};

using Point = std::pair<float, float>;

TEST_F(GridLayoutGroupTest, FiveCellsFromEachCornerAndStartAxis)
{
    struct Case
    {
        const char* what;
        int32_t corner, axis, alignment;
        Point positions[5];
    } cases[] = {
        {"upper left, rows first", 0, 0, 0, {{0, 0}, {110, 0}, {220, 0}, {0, 110}, {110, 110}}},
        {"upper right", 1, 0, 0, {{220, 0}, {110, 0}, {0, 0}, {220, 110}, {110, 110}}},
        {"lower left", 2, 0, 0, {{0, 110}, {110, 110}, {220, 110}, {0, 0}, {110, 0}}},
        {"lower right", 3, 0, 0, {{220, 110}, {110, 110}, {0, 110}, {220, 0}, {110, 0}}},
        {"columns first", 0, 1, 0, {{0, 0}, {0, 110}, {0, 220}, {110, 0}, {110, 110}}},
        {"columns first from the lower right", 3, 1, 0, {{110, 220}, {110, 110}, {110, 0}, {0, 220}, {0, 110}}},
        // The 320 × 210 block centred in 330 × 400.
        {"middle centre", 0, 0, 4, {{5, 95}, {115, 95}, {225, 95}, {5, 205}, {115, 205}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GridLayoutGroup_o* grid = Grid(330, 400, 5);
        grid->set_startCorner(GridLayoutGroup_Corner_v{c.corner});
        grid->set_startAxis(GridLayoutGroup_Axis_v{c.axis});
        grid->set_childAlignment(TextAnchor_v{c.alignment});
        Rebuild(m_Root);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(c.positions[i], At(i)) << "child " << i;
        EXPECT_EQ(100.0f, Placed(m_Children[4]).width);
        EXPECT_EQ(100.0f, Placed(m_Children[4]).height);
        // Totals: one to ceil(√5) = 3 columns; two rows of the 330 width.
        EXPECT_FLOAT_EQ(100.0f, grid->get_minWidth());
        EXPECT_FLOAT_EQ(320.0f, grid->get_preferredWidth());
        EXPECT_FLOAT_EQ(-1.0f, grid->get_flexibleWidth());
        EXPECT_FLOAT_EQ(210.0f, grid->get_minHeight());
        EXPECT_FLOAT_EQ(210.0f, grid->get_preferredHeight());
        EXPECT_FLOAT_EQ(-1.0f, grid->get_flexibleHeight());
    }
}

TEST_F(GridLayoutGroupTest, FixedColumnAndRowCounts)
{
    // Two columns, ceil(5 / 2 − 0.001) = 3 rows, whatever the width.
    GridLayoutGroup_o* grid = Grid(1000, 400, 5);
    grid->set_constraint(GridLayoutGroup_Constraint_v{1});
    grid->set_constraintCount(2);
    Rebuild(m_Root);
    EXPECT_FLOAT_EQ(210.0f, grid->get_minWidth());
    EXPECT_FLOAT_EQ(210.0f, grid->get_preferredWidth());
    EXPECT_FLOAT_EQ(320.0f, grid->get_minHeight());
    EXPECT_EQ((Point{0, 220}), At(4));
    EXPECT_EQ((Point{110, 110}), At(3));

    // Two rows of four children: two columns.
    grid = Grid(1000, 400, 4);
    grid->set_constraint(GridLayoutGroup_Constraint_v{2});
    grid->set_constraintCount(2);
    Rebuild(m_Root);
    EXPECT_FLOAT_EQ(210.0f, grid->get_preferredWidth());
    EXPECT_FLOAT_EQ(210.0f, grid->get_minHeight());
    EXPECT_EQ((Point{110, 110}), At(3));

    // The setter's floor.
    grid->set_constraintCount(-4);
    EXPECT_EQ(1, grid->get_constraintCount());
}

TEST_F(GridLayoutGroupTest, AStepOfZeroOrLessPutsEveryChildInOneRow)
{
    GridLayoutGroup_o* grid = Grid(330, 400, 4);
    grid->set_cellSize(MakeVector2(20, 100));
    grid->set_spacing(MakeVector2(-30, 10));
    Rebuild(m_Root);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((Point{-10.0f * static_cast<float>(i), 0}), At(i)) << "child " << i;
    // The vertical totals count the same single row.
    EXPECT_FLOAT_EQ(100.0f, grid->get_minHeight());
}

TEST_F(GridLayoutGroupTest, AnEmptyGridPlacesNothingAndReportsItsPadding)
{
    GridLayoutGroup_o* grid = Grid(330, 400, 0);
    grid->set_padding(vo::New<RectOffset_o>(1, 2, 3, 4));
    Rebuild(m_Root);
    EXPECT_FLOAT_EQ(3.0f + 100.0f, grid->get_minWidth());
    EXPECT_FLOAT_EQ(3.0f - 10.0f, grid->get_preferredWidth());
    EXPECT_FLOAT_EQ(7.0f - 10.0f, grid->get_minHeight());
    EXPECT_FLOAT_EQ(7.0f - 10.0f, grid->get_preferredHeight());
}

TEST_F(GridLayoutGroupTest, StoredCountsBelowOneAndCountsRoundingToNoCellsStillPlaceEveryChild)
{
    // A stored count of 0 (what data may hold; the setter refuses it).
    for (int32_t constraint : {1, 2})
    {
        SCOPED_TRACE(constraint);
        GridLayoutGroup_o* grid = Grid(330, 400, 3);
        grid->set_constraint(GridLayoutGroup_Constraint_v{constraint});
        grid->m_ConstraintCount = 0;
        Rebuild(m_Root);
        // One column (or one row).
        const Point last = constraint == 1 ? Point{0, 220} : Point{220, 0};
        EXPECT_EQ(last, At(2));
    }

    // A fixed row count of 2000 with one child: ceil(1 / 2000 − 0.001) is
    // 0 columns; the child still gets the first cell, the totals one column.
    GridLayoutGroup_o* grid = Grid(330, 400, 1);
    grid->set_constraint(GridLayoutGroup_Constraint_v{2});
    grid->set_constraintCount(2000);
    Rebuild(m_Root);
    EXPECT_EQ((Point{0, 0}), At(0));
    EXPECT_FLOAT_EQ(100.0f, grid->get_preferredWidth());
    grid->set_startAxis(GridLayoutGroup_Axis_v{1});
    Rebuild(m_Root);
    EXPECT_EQ((Point{0, 0}), At(0));

    // A grid waking with a stored count below 1 takes 1.
    GameObject_o* sleeper = MakeObject("Sleeper", nullptr, false);
    Add<RectTransform_o>(sleeper);
    auto* stored = Add<GridLayoutGroup_o>(sleeper);
    stored->m_ConstraintCount = -7;
    sleeper->SetActive(true);
    EXPECT_EQ(1, stored->get_constraintCount());
}

// Random grids: every cell is the cell size, sits on the lattice of steps
// from the block's corner, and no cell is used twice.
TEST_F(GridLayoutGroupTest, RandomGridsPutEachChildInItsOwnLatticeCell)
{
    std::mt19937 random(7331u);
    for (int round = 0; round < 80; ++round)
    {
        const int n = static_cast<int>(random() % 12u);
        GridLayoutGroup_o* grid =
            Grid(static_cast<float>(50 + random() % 400u), static_cast<float>(50 + random() % 400u), n);
        const Vector2_v cell = MakeVector2(static_cast<float>(5 + random() % 60u), static_cast<float>(5 + random() % 60u));
        const Vector2_v spacing = MakeVector2(static_cast<float>(random() % 12u), static_cast<float>(random() % 12u));
        grid->set_cellSize(cell);
        grid->set_spacing(spacing);
        grid->set_constraint(GridLayoutGroup_Constraint_v{static_cast<int32_t>(random() % 3u)});
        grid->set_constraintCount(static_cast<int32_t>(1 + random() % 5u));
        grid->set_startCorner(GridLayoutGroup_Corner_v{static_cast<int32_t>(random() % 4u)});
        grid->set_startAxis(GridLayoutGroup_Axis_v{static_cast<int32_t>(random() % 2u)});
        grid->set_childAlignment(TextAnchor_v{static_cast<int32_t>(random() % 9u)});
        Rebuild(m_Root);
        SCOPED_TRACE(testing::Message() << "round " << round << " children " << n);
        if (n == 0)
            continue;
        float minLeft = 1e9f;
        float minTop = 1e9f;
        for (int i = 0; i < n; ++i)
        {
            const Box box = Placed(m_Children[i]);
            EXPECT_EQ(cell.x, box.width);
            EXPECT_EQ(cell.y, box.height);
            minLeft = std::min(minLeft, box.left);
            minTop = std::min(minTop, box.top);
        }
        std::set<std::pair<long, long>> used;
        for (int i = 0; i < n; ++i)
        {
            const Box box = Placed(m_Children[i]);
            const float x = (box.left - minLeft) / (cell.x + spacing.x);
            const float y = (box.top - minTop) / (cell.y + spacing.y);
            EXPECT_NEAR(std::round(x), x, 1e-3f);
            EXPECT_NEAR(std::round(y), y, 1e-3f);
            used.insert({std::lround(x), std::lround(y)});
        }
        EXPECT_EQ(static_cast<size_t>(n), used.size());
    }
}
} // namespace gridtest
