/*
 * Runs the shared row-or-column algorithm with isVertical false on both axes, so children are
 * summed along x and overlaid along y; the horizontal input pass must come first, as it alone
 * calls the base pass.
 */
#include "Managed/UI/Layout/HorizontalLayoutGroup.h"

namespace DorodEngine::UI
{
void HorizontalLayoutGroup_o::Constructor() {}

void HorizontalLayoutGroup_o::CalculateLayoutInputHorizontal()
{
    LayoutGroup_o::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void HorizontalLayoutGroup_o::CalculateLayoutInputVertical()
{
    CalcAlongAxis(1, false);
}

void HorizontalLayoutGroup_o::SetLayoutHorizontal()
{
    SetChildrenAlongAxis(0, false);
}

void HorizontalLayoutGroup_o::SetLayoutVertical()
{
    SetChildrenAlongAxis(1, false);
}
} // namespace DorodEngine::UI
