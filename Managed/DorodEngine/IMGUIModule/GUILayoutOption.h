// DorodEngine.GUILayoutOption: one option of an automatic-layout request, a
// kind (fixed, minimum and maximum sizes, stretch weights, a group's
// spacing) and its value, a boxed float for the sizes and a boxed int for
// the weights and the spacing.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
// The option kinds.
enum GUILayoutOptionType : int32_t
{
    kGUILayoutFixedWidth = 0,
    kGUILayoutFixedHeight = 1,
    kGUILayoutMinWidth = 2,
    kGUILayoutMaxWidth = 3,
    kGUILayoutMinHeight = 4,
    kGUILayoutMaxHeight = 5,
    kGUILayoutStretchWidth = 6,
    kGUILayoutStretchHeight = 7,
    kGUILayoutAlignStart = 8,
    kGUILayoutAlignMiddle = 9,
    kGUILayoutAlignEnd = 10,
    kGUILayoutAlignJustify = 11,
    kGUILayoutEqualSize = 12,
    kGUILayoutSpacing = 13,
};

VO_MANAGED_CLASS(GUILayoutOption, vo::Object_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, int32_t, type),
    FIELD(Public, vo::Vo2ZozObject*, value),
    CTOR(Public, (int32_t type, vo::Vo2ZozObject* value)));

GUILayoutOption_o* NewGUILayoutOption(int32_t type, vo::Vo2ZozObject* value);
GUILayoutOption_o* NewGUILayoutOptionFloat(int32_t type, float value);
GUILayoutOption_o* NewGUILayoutOptionInt(int32_t type, int32_t value);
// The value read as (float) value and (int) value are: InvalidCastException
// for a value of the other kind, NullReferenceException for none.
float GUILayoutOptionFloat(GUILayoutOption_o* option);
int32_t GUILayoutOptionInt(GUILayoutOption_o* option);

using GUILayoutOptionArray = vo::Array<GUILayoutOption_o*>;
} // namespace DorodEngine
