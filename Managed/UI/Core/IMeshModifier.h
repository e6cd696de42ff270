// DorodEngine.UI.IMeshModifier: a component that edits the mesh of the
// graphic on its object: ModifyMesh (Mesh), the legacy entry, then
// ModifyMesh (VertexHelper).
#pragma once

#include "Managed/DorodEngine/Mesh.h"
#include "Managed/UI/Core/VertexHelper.h"

namespace DorodEngine::UI
{
VO_MANAGED_INTERFACE(IMeshModifier, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    METHOD(Public, void, ModifyMesh, (Mesh_o * mesh)),
    METHOD(Public, void, ModifyMesh, (VertexHelper_o * verts)));
} // namespace DorodEngine::UI
