/*
 * Maps the layout passes onto two inherited routines, with axis 0 for horizontal and 1 for
 * vertical; only the horizontal input pass runs the LayoutGroup_o step first.
 */
#include "Managed/UI/Layout/VerticalLayoutGroup.h"

namespace DorodEngine::UI
{
void VerticalLayoutGroup_o::Constructor() {}

void VerticalLayoutGroup_o::CalculateLayoutInputHorizontal()
{
    LayoutGroup_o::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void VerticalLayoutGroup_o::CalculateLayoutInputVertical()
{
    CalcAlongAxis(1, true);
}

void VerticalLayoutGroup_o::SetLayoutHorizontal()
{
    SetChildrenAlongAxis(0, true);
}

void VerticalLayoutGroup_o::SetLayoutVertical()
{
    SetChildrenAlongAxis(1, true);
}
} // namespace DorodEngine::UI
