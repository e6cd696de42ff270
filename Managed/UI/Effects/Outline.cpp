/*
 * Builds an outline by running the base class's copy pass four times over one pooled vertex list.
 * Each pass tints the untinted block in place and appends a fresh copy of it, which the next pass
 * takes as its source.
 */
#include "Managed/UI/Effects/Outline.h"

#include "Managed/UI/Utility/ListPool.h"

namespace DorodEngine::UI
{
void Outline_o::Constructor() {}

void Outline_o::ModifyMesh(VertexHelper_o* vh)
{
    if (!UIBehaviour_IsActive(this))
        return;
    UIVertexList* verts = ListPool<UIVertex_v>::Get();
    vo::NullCheck(vh)->GetUIVertexStream(verts);
    const int32_t n = verts->Count();
    // The helper refuses 65000 vertices, so 5n stays far from overflowing.
    const int64_t needed = static_cast<int64_t>(n) * 5;
    if (needed <= INT32_MAX)
        EnsureVertexListCapacity(verts, static_cast<int32_t>(needed));

    const Color32_v color = Color32_v::op_Implicit(get_effectColor());
    const Vector2_v d = get_effectDistance();
    const float offsets[4][2] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    // With n = 6 the passes cover 0-6, 6-12, 12-18 and 18-24, leaving the source at 24-30. The end
    // is read before the pass because the pass lengthens the list.
    int32_t start = 0;
    for (const auto& offset : offsets)
    {
        const int32_t end = verts->Count();
        ApplyPass(verts, color, start, end, offset[0], offset[1]);
        start = end;
    }
    vh->Clear();
    vh->AddUIVertexTriangleStream(verts);
    ListPool<UIVertex_v>::Release(verts);
}
} // namespace DorodEngine::UI
