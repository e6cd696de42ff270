/*
 * Reads each vertex into a local copy, changes uv1 and stores it back at the same index; an empty
 * mesh passes through untouched.
 */
#include "Managed/UI/Effects/PositionAsUV1.h"

namespace DorodEngine::UI
{
void PositionAsUV1_o::Constructor() {}

void PositionAsUV1_o::ModifyMesh(VertexHelper_o* vh)
{
    vo::NullCheck(vh);
    UIVertex_v vert{};
    for (int32_t i = 0; i < vh->currentVertCount(); ++i)
    {
        vh->PopulateUIVertex(&vert, i);
        vert.uv1 = Vector2_v{vert.position.x, vert.position.y};
        vh->SetUIVertex(vert, i);
    }
}
} // namespace DorodEngine::UI
