/*
 * Lays out a grid in passes that depend on one another: total the widths, size the cells, total
 * the heights, then place the cells. The two input methods pass their totals to
 * SetLayoutInputForAxis, and the two set methods share SetCellsAlongAxis, which branches on the
 * axis. A flexible grid takes its row count from the current rect width, and placement reads both
 * width and height, so the horizontal work has to be finished before the vertical work starts.
 * Cell counts used as divisors are kept at 1 or more.
 */
#include "Managed/UI/Layout/GridLayoutGroup.h"

#include "Managed/DorodEngine/Mathf.h"

#include <cstdint>
#include <limits>

namespace DorodEngine::UI
{
namespace
{
// How many cells of the step fit size (at least 1; unbounded for a step of
// 0 or less).
int32_t GridCellsThatFit(float size, float padding, float cell, float spacing)
{
    // The negated test also catches a NaN step, which a plain "<= 0" comparison would let through
    // to the division.
    if (!(cell + spacing > 0.0f))
        return std::numeric_limits<int32_t>::max();
    // One spacing is added because the last cell has none after it. The 0.001 absorbs float error
    // at an exact fit: size 320 without padding, cells of 100 and spacing 10 give 330.001 / 110,
    // which floors to 3.
    return Mathf::Max(1, Mathf::FloorToInt((size - padding + spacing + 0.001f) / (cell + spacing)));
}

// ceil(n / count - 0.001), counted in float.
int32_t GridLinesFor(int32_t n, int32_t count)
{
    // The subtraction keeps rounding error in an exact quotient from adding a line: 4 / 2 gives
    // ceil(1.999) = 2, while 5 / 2 gives ceil(2.499) = 3. With n = 0 the result is 0, so callers
    // that need a cell apply their own floor.
    return Mathf::CeilToInt(static_cast<float>(n) / static_cast<float>(count) - 0.001f);
}

// When hi is below lo, a value of lo or more comes back as hi: with no children, a count of 3 held
// to 1..0 gives 0.
int32_t GridClamp(int32_t value, int32_t lo, int32_t hi)
{
    return value < lo ? lo : (value > hi ? hi : value);
}
} // namespace

void GridLayoutGroup_o::Constructor() {}

GridLayoutGroup_Corner_v GridLayoutGroup_o::get_startCorner()
{
    return m_StartCorner;
}
void GridLayoutGroup_o::set_startCorner(GridLayoutGroup_Corner_v value)
{
    SetProperty(m_StartCorner, value);
}
GridLayoutGroup_Axis_v GridLayoutGroup_o::get_startAxis()
{
    return m_StartAxis;
}
void GridLayoutGroup_o::set_startAxis(GridLayoutGroup_Axis_v value)
{
    SetProperty(m_StartAxis, value);
}
Vector2_v GridLayoutGroup_o::get_cellSize()
{
    return m_CellSize;
}
void GridLayoutGroup_o::set_cellSize(Vector2_v value)
{
    SetProperty(m_CellSize, value);
}
Vector2_v GridLayoutGroup_o::get_spacing()
{
    return m_Spacing;
}
void GridLayoutGroup_o::set_spacing(Vector2_v value)
{
    SetProperty(m_Spacing, value);
}
GridLayoutGroup_Constraint_v GridLayoutGroup_o::get_constraint()
{
    return m_Constraint;
}
void GridLayoutGroup_o::set_constraint(GridLayoutGroup_Constraint_v value)
{
    SetProperty(m_Constraint, value);
}
int32_t GridLayoutGroup_o::get_constraintCount()
{
    return m_ConstraintCount;
}
void GridLayoutGroup_o::set_constraintCount(int32_t value)
{
    SetProperty(m_ConstraintCount, Mathf::Max(1, value));
}

void GridLayoutGroup_o::Awake()
{
    UIBehaviour_o::Awake();
    // Stored data gets the setter's floor.
    m_ConstraintCount = UsableConstraintCount();
}

int32_t GridLayoutGroup_o::UsableConstraintCount()
{
    // Reads the field without changing it, so a 0 written straight to the field after Awake still
    // yields a valid divisor.
    return m_ConstraintCount < 1 ? 1 : m_ConstraintCount;
}

void GridLayoutGroup_o::CalculateLayoutInputHorizontal()
{
    // The base pass runs before the children are counted; the later passes read the same list
    // without repeating it.
    LayoutGroup_o::CalculateLayoutInputHorizontal();
    const int32_t n = get_rectChildren()->Count();
    int32_t minColumns = 0;
    int32_t preferredColumns = 0;
    switch (m_Constraint.value__)
    {
    case 1:
        minColumns = preferredColumns = UsableConstraintCount();
        break;
    case 2:
        minColumns = preferredColumns = GridLinesFor(n, UsableConstraintCount());
        // Children need a column, however many rows they may use.
        if (n > 0 && minColumns < 1)
            minColumns = preferredColumns = 1;
        break;
    default:
        minColumns = 1;
        // Aims for a roughly square grid: 7 children give ceil(2.65) = 3 columns.
        preferredColumns = Mathf::CeilToInt(Mathf::Sqrt(static_cast<float>(n)));
        break;
    }
    const float padding = static_cast<float>(vo::NullCheck(m_Padding)->get_horizontal());
    const float step = m_CellSize.x + m_Spacing.x;
    // Each column brings one spacing, so the surplus one is taken off again: 3 columns of 100 + 10
    // make 330 - 10 = 320, plus padding.
    SetLayoutInputForAxis(padding + step * static_cast<float>(minColumns) - m_Spacing.x,
                          padding + step * static_cast<float>(preferredColumns) - m_Spacing.x, -1.0f, 0);
}

void GridLayoutGroup_o::CalculateLayoutInputVertical()
{
    const int32_t n = get_rectChildren()->Count();
    RectOffset_o* padding = vo::NullCheck(m_Padding);
    int32_t minRows = 0;
    switch (m_Constraint.value__)
    {
    case 1:
        minRows = GridLinesFor(n, UsableConstraintCount());
        break;
    case 2:
        minRows = UsableConstraintCount();
        break;
    default:
    {
        // The width must already be final here, since a narrower group fits fewer columns and
        // needs more rows.
        const float width = get_rectTransform()->get_rect().m_Width;
        const int32_t columnsThatFit =
            GridCellsThatFit(width, static_cast<float>(padding->get_horizontal()), m_CellSize.x, m_Spacing.x);
        // No 0.001 is subtracted here: with an unbounded column count the quotient is tiny but
        // positive, and ceil must still make it one row.
        minRows = Mathf::CeilToInt(static_cast<float>(n) / static_cast<float>(columnsThatFit));
        break;
    }
    }
    const float height = static_cast<float>(padding->get_vertical()) +
                         (m_CellSize.y + m_Spacing.y) * static_cast<float>(minRows) - m_Spacing.y;
    SetLayoutInputForAxis(height, height, -1.0f, 1);
}

void GridLayoutGroup_o::SetLayoutHorizontal()
{
    SetCellsAlongAxis(0);
}

void GridLayoutGroup_o::SetLayoutVertical()
{
    SetCellsAlongAxis(1);
}

void GridLayoutGroup_o::SetCellsAlongAxis(int32_t axis)
{
    RectTransformList* children = get_rectChildren();
    const int32_t n = children->Count();
    // The horizontal pass only sets size and anchors. Pinning both anchors to the top-left corner
    // makes sizeDelta the cell's actual size, whatever the size of the group.
    if (axis == 0)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            RectTransform_o* rect = children->At(i);
            m_Tracker.Add(this, rect, kDrivenAnchors | kDrivenAnchoredPosition | kDrivenSizeDelta);
            rect->set_anchorMin(Vector2_v::up());
            rect->set_anchorMax(Vector2_v::up());
            rect->set_sizeDelta(m_CellSize);
        }
        return;
    }

    RectOffset_o* padding = vo::NullCheck(m_Padding);
    const Rect_v own = get_rectTransform()->get_rect();
    int32_t cellCountX = 1;
    int32_t cellCountY = 1;
    switch (m_Constraint.value__)
    {
    case 1:
        cellCountX = UsableConstraintCount();
        // GridLinesFor can return 0, and this count becomes the divisor when the start axis is
        // vertical.
        cellCountY = Mathf::Max(1, GridLinesFor(n, cellCountX));
        break;
    case 2:
        cellCountY = UsableConstraintCount();
        cellCountX = Mathf::Max(1, GridLinesFor(n, cellCountY));
        break;
    default:
        cellCountX = GridCellsThatFit(own.m_Width, static_cast<float>(padding->get_horizontal()), m_CellSize.x,
                                      m_Spacing.x);
        cellCountY = GridCellsThatFit(own.m_Height, static_cast<float>(padding->get_vertical()), m_CellSize.y,
                                      m_Spacing.y);
        break;
    }

    // The corner's numeric value carries two flags: the low bit means right and the next one
    // lower, so 3 is lower right. Renumbering the enum would break this.
    const int32_t corner = m_StartCorner.value__;
    const int32_t cornerX = corner % 2;
    const int32_t cornerY = corner / 2;
    int32_t cellsPerMainAxis = 0;
    int32_t actualCellCountX = 0;
    int32_t actualCellCountY = 0;
    if (m_StartAxis.value__ == 0)
    {
        cellsPerMainAxis = cellCountX;
        // The block shrinks to the cells really used, so alignment ignores empty columns: 9
        // columns may fit, but 5 children make a block 5 * 100 + 4 * 10 = 540 wide.
        // cellsPerMainAxis stays at 9, as it only decides where a line wraps.
        actualCellCountX = GridClamp(cellCountX, 1, n);
        actualCellCountY = GridClamp(cellCountY, 1, Mathf::CeilToInt(static_cast<float>(n) /
                                                                     static_cast<float>(cellsPerMainAxis)));
    }
    else
    {
        cellsPerMainAxis = cellCountY;
        actualCellCountY = GridClamp(cellCountY, 1, n);
        actualCellCountX = GridClamp(cellCountX, 1, Mathf::CeilToInt(static_cast<float>(n) /
                                                                     static_cast<float>(cellsPerMainAxis)));
    }

    const float requiredX = static_cast<float>(actualCellCountX) * m_CellSize.x +
                            static_cast<float>(actualCellCountX - 1) * m_Spacing.x;
    const float requiredY = static_cast<float>(actualCellCountY) * m_CellSize.y +
                            static_cast<float>(actualCellCountY - 1) * m_Spacing.y;
    const float startX = GetStartOffset(0, requiredX);
    const float startY = GetStartOffset(1, requiredY);
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t positionX = 0;
        int32_t positionY = 0;
        if (m_StartAxis.value__ == 0)
        {
            positionX = i % cellsPerMainAxis;
            positionY = i / cellsPerMainAxis;
        }
        else
        {
            positionX = i / cellsPerMainAxis;
            positionY = i % cellsPerMainAxis;
        }
        // Mirrors within the used block, so an incomplete last line still begins at the start
        // corner: with 3 columns from the right, child 3 has column 0 and moves to column 2.
        if (cornerX == 1)
            positionX = actualCellCountX - 1 - positionX;
        if (cornerY == 1)
            positionY = actualCellCountY - 1 - positionY;
        RectTransform_o* child = children->At(i);
        SetChildAlongAxis(child, 0, startX + (m_CellSize.x + m_Spacing.x) * static_cast<float>(positionX),
                          m_CellSize.x);
        SetChildAlongAxis(child, 1, startY + (m_CellSize.y + m_Spacing.y) * static_cast<float>(positionY),
                          m_CellSize.y);
    }
}
} // namespace DorodEngine::UI
