/*
 * Measures a rectangle by carrying its world corners into canvas space, through two arrays that
 * each call overwrites.
 */
#include "Managed/UI/Core/RectangularVertexClipper.h"

#include "Managed/DorodEngine/Transform.h"

namespace DorodEngine::UI
{
void RectangularVertexClipper_o::Constructor() {}

Rect_v RectangularVertexClipper_o::GetCanvasRect(RectTransform_o* t, Canvas_o* c)
{
    if (DorodEngine::Object_o::op_Equality(c, nullptr))
        return Rect_v{};
    vo::NullCheck(t)->GetWorldCornersRow(m_WorldCorners);
    Transform_o* canvasTransform = c->get_transform();
    for (int i = 0; i < 4; ++i)
        m_CanvasCorners->Data()[i] = canvasTransform->InverseTransformPoint(m_WorldCorners->Data()[i]);
    const Vector3_v* corners = m_CanvasCorners->Data();
    // Corner 0 is bottom-left and corner 2 top-right: (-50, -20) and (50, 20) give position (-50,
    // -20) and size 100 by 40.
    return MakeRect(corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y);
}
} // namespace DorodEngine::UI
