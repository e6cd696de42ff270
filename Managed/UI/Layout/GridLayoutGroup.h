// DorodEngine.UI.GridLayoutGroup: lays its children out in a grid of equal
// cells of cellSize, spacing apart. The number of columns (or rows) is
// fixed by the constraint, or as many as fit; the cells fill row by row
// (start axis horizontal) or column by column from the start corner, and
// the block of used cells is aligned inside the padded rect. Children are
// sized to the cell in the horizontal pass and placed on both axes in the
// vertical pass, once the group's own width and height are final.
//
// A constraint count below 1 in stored data is taken as 1 (when the object
// wakes and wherever it is used), and every cell count is at least 1; the
// columns that fit a step (cell plus spacing) of 0 or less are unbounded.
//
// Stored scene data: m_Padding, m_ChildAlignment (formerly "m_Alignment"),
// m_StartCorner, m_StartAxis, m_CellSize, m_Spacing, m_Constraint,
// m_ConstraintCount.
#pragma once

#include "Managed/UI/Layout/LayoutGroup.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine::UI
{
struct GridLayoutGroup_o;

VO_MANAGED_ENUM(GridLayoutGroup_Corner, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(GridLayoutGroup_o, "Corner"), VALUE(UpperLeft, 0), VALUE(UpperRight, 1), VALUE(LowerLeft, 2),
    VALUE(LowerRight, 3));
VO_MANAGED_ENUM(GridLayoutGroup_Axis, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(GridLayoutGroup_o, "Axis"), VALUE(Horizontal, 0), VALUE(Vertical, 1));
VO_MANAGED_ENUM(GridLayoutGroup_Constraint, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(GridLayoutGroup_o, "Constraint"), VALUE(Flexible, 0), VALUE(FixedColumnCount, 1),
    VALUE(FixedRowCount, 2));

VO_MANAGED_CLASS(GridLayoutGroup, LayoutGroup_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Protected, GridLayoutGroup_Corner_v, m_StartCorner),
    FIELD_ATTRIBUTES(m_StartCorner, SerializeField_o),
    FIELD(Protected, GridLayoutGroup_Axis_v, m_StartAxis),
    FIELD_ATTRIBUTES(m_StartAxis, SerializeField_o),
    FIELD(Protected, Vector2_v, m_CellSize, MakeVector2(100.0f, 100.0f)),
    FIELD_ATTRIBUTES(m_CellSize, SerializeField_o),
    FIELD(Protected, Vector2_v, m_Spacing, MakeVector2(0.0f, 0.0f)),
    FIELD_ATTRIBUTES(m_Spacing, SerializeField_o),
    FIELD(Protected, GridLayoutGroup_Constraint_v, m_Constraint),
    FIELD_ATTRIBUTES(m_Constraint, SerializeField_o),
    FIELD(Protected, int32_t, m_ConstraintCount, 2),
    FIELD_ATTRIBUTES(m_ConstraintCount, SerializeField_o),
    CTOR(Protected, ()),
    PROPERTY(Public, GridLayoutGroup_Corner_v, startCorner, get, set),
    PROPERTY(Public, GridLayoutGroup_Axis_v, startAxis, get, set),
    PROPERTY(Public, Vector2_v, cellSize, get, set),
    PROPERTY(Public, Vector2_v, spacing, get, set),
    PROPERTY(Public, GridLayoutGroup_Constraint_v, constraint, get, set),
    PROPERTY(Public, int32_t, constraintCount, get, set),
    METHOD(Protected | Virtual, void, Awake, ()),
    METHOD(Public | Virtual, void, CalculateLayoutInputHorizontal, ()),
    METHOD(Public | Virtual, void, CalculateLayoutInputVertical, ()),
    METHOD(Public | Virtual, void, SetLayoutHorizontal, ()),
    METHOD(Public | Virtual, void, SetLayoutVertical, ()),
    METHOD(Private, void, SetCellsAlongAxis, (int32_t axis)),
    // The constraint count as used: at least 1.
    METHOD(Private, int32_t, UsableConstraintCount, ()));
} // namespace DorodEngine::UI
