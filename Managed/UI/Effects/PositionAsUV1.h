// DorodEngine.UI.PositionAsUV1: writes each vertex's local x and y into its
// second texture-coordinate set, for shaders that need the position. It
// keeps the mesh's indexing and works whether or not it is active.
#pragma once

#include "Managed/UI/Effects/BaseMeshEffect.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(PositionAsUV1, BaseMeshEffect_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    CTOR(Protected, ()),
    METHOD(Public | Virtual, void, ModifyMesh, (VertexHelper_o * vh)));
} // namespace DorodEngine::UI
