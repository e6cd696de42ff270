// DorodEngine.UI.Outline: a shadow drawn four times, offset diagonally in
// the four directions ((x, y), (x, -y), (-x, y), (-x, -y) for the effect
// distance (x, y)): 5n vertices for n, the tinted copies first and the
// source mesh last, on top. A disabled outline leaves the mesh alone.
#pragma once

#include "Managed/UI/Effects/Shadow.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(Outline, Shadow_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    CTOR(Protected, ()),
    METHOD(Public | Virtual, void, ModifyMesh, (VertexHelper_o * vh)));
} // namespace DorodEngine::UI
