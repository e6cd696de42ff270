/*
 * Start gathers the nodes once and sizes both the control-point list and the renderer; Update then
 * rebuilds the curve from the nodes' current positions every frame. Rebuild writes nodes and
 * handles into the shared list, hands it to the path and copies the path's samples to the
 * renderer. Children added after Start are therefore not part of the line, while moved ones are
 * followed.
 */
#include "Managed/Game/Levels/CurveLine.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Core/GameUtil.h"

namespace SpaceShooter
{
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

void CurveLine_o::Constructor()
{
    path = vo::New<CurvePath_o>();
}

void CurveLine_o::Start()
{
    line = GetComponent<DorodEngine::LineRenderer_o>();
    nodes = DorodEngine::Component_GetComponentsInChildrenOf<Transform_o>(this);
    const int32_t n = nodes == nullptr ? 0 : static_cast<int32_t>(nodes->maxLength);
    controlPoints = CurvePointList::New();
    // Three slots a node: 3i holds the node, 3i - 1 its incoming handle and 3i + 1 its outgoing
    // one. Three nodes make 9 slots, of which 0 to 6 form the two spans.
    for (int32_t i = 0; i < 3 * n; ++i)
        controlPoints->Add(Vector3_v{0.0f, 0.0f, 0.0f});
    if (!DorodEngine::Object_o::op_Implicit(line))
        return;
    // Set only here, while Rebuild indexes by samplesPerSpan, so that value has to stay unchanged
    // after Start. Three nodes at 20 samples give 40 positions.
    line->set_positionCount(n > 1 ? samplesPerSpan * (n - 1) : 0);
    line->set_startWidth(0.05f);
    line->set_endWidth(0.4f);
}

void CurveLine_o::Update()
{
    Rebuild();
}

void CurveLine_o::Rebuild()
{
    if (nodes == nullptr || controlPoints == nullptr || !DorodEngine::Object_o::op_Implicit(line))
        return;
    const int32_t n = static_cast<int32_t>(nodes->maxLength);
    if (n < 2)
        return;
    // Writes straight into the list's storage; this stays in range because Start filled it with 3n
    // entries for the same nodes.
    Vector3_v* points = controlPoints->_items->Data();
    // Each node's position is read once; the handles then come from them.
    for (int32_t i = 0; i < n; ++i)
        points[3 * i] = nodes->At(i)->position();
    // The end nodes lack a neighbour on one side, so their handles lie on the nodes themselves;
    // with three nodes slot 5 copies slot 6.
    points[1] = points[0];
    points[3 * (n - 1) - 1] = points[3 * (n - 1)];
    for (int32_t i = 1; i < n - 1; ++i)
    {
        const Vector3_v previous = points[3 * i - 3];
        const Vector3_v p = points[3 * i];
        const Vector3_v next = points[3 * i + 3];
        // Both handles lie along the line between the two neighbours, on opposite sides of the
        // node, so the curve passes through it without a corner.
        const Vector3_v d = Vector3_v::Normalize(next - previous);
        points[3 * i + 1] = p + d * Vector3_v::Magnitude(p - previous) * 0.3f;
        points[3 * i - 1] = p - d * Vector3_v::Magnitude(next - p) * 0.3f;
    }
    path->AssignControlPoints(controlPoints);
    for (int32_t j = 0; j < n - 1; ++j)
        for (int32_t k = 0; k < samplesPerSpan; ++k)
        {
            const Vector3_v q = path->PointAt(j, static_cast<float>(k) / static_cast<float>(samplesPerSpan));
            line->SetPosition(k + j * samplesPerSpan, GameUtil_o::WithZ(q, 0.5f));
        }
}
} // namespace SpaceShooter
