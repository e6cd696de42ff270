// DorodEngine.UI.VerticalLayoutGroup: a column of its children, top to bottom
// (HorizontalOrVerticalLayoutGroup holds the settings and the algorithm).
#pragma once

#include "Managed/UI/Layout/HorizontalOrVerticalLayoutGroup.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic,
    CTOR(Protected, ()),
    METHOD(Public | Virtual, void, CalculateLayoutInputHorizontal, ()),
    METHOD(Public | Virtual, void, CalculateLayoutInputVertical, ()),
    METHOD(Public | Virtual, void, SetLayoutHorizontal, ()),
    METHOD(Public | Virtual, void, SetLayoutVertical, ()));
} // namespace DorodEngine::UI
