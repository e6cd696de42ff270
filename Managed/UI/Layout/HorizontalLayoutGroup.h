// DorodEngine.UI.HorizontalLayoutGroup: a row of its children, left to right
// (HorizontalOrVerticalLayoutGroup holds the settings and the algorithm).
#pragma once

#include "Managed/UI/Layout/HorizontalOrVerticalLayoutGroup.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic,
    CTOR(Protected, ()),
    METHOD(Public | Virtual, void, CalculateLayoutInputHorizontal, ()),
    METHOD(Public | Virtual, void, CalculateLayoutInputVertical, ()),
    METHOD(Public | Virtual, void, SetLayoutHorizontal, ()),
    METHOD(Public | Virtual, void, SetLayoutVertical, ()));
} // namespace DorodEngine::UI
