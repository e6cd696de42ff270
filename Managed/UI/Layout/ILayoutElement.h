// DorodEngine.UI.ILayoutElement: a component that reports its layout sizes:
// the two calculate operations run before the sizes of their axis are read;
// a size below 0 means "not set"; layoutPriority decides between elements
// on one object (LayoutUtility).
#pragma once

#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
VO_MANAGED_INTERFACE(ILayoutElement, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    METHOD(Public, void, CalculateLayoutInputHorizontal, ()),
    METHOD(Public, void, CalculateLayoutInputVertical, ()),
    METHOD(Public | SpecialName, float, get_minWidth, ()),
    METHOD(Public | SpecialName, float, get_preferredWidth, ()),
    METHOD(Public | SpecialName, float, get_flexibleWidth, ()),
    METHOD(Public | SpecialName, float, get_minHeight, ()),
    METHOD(Public | SpecialName, float, get_preferredHeight, ()),
    METHOD(Public | SpecialName, float, get_flexibleHeight, ()),
    METHOD(Public | SpecialName, int32_t, get_layoutPriority, ()));

// The interface's slots, in order.
enum class LayoutElementSlot : int
{
    CalculateLayoutInputHorizontal = 0,
    CalculateLayoutInputVertical = 1,
    MinWidth = 2,
    PreferredWidth = 3,
    FlexibleWidth = 4,
    MinHeight = 5,
    PreferredHeight = 6,
    FlexibleHeight = 7,
    LayoutPriority = 8,
};
} // namespace DorodEngine::UI
