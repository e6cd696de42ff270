// DorodEngine.MeshFilter: the component that hands its mesh to the renderer
// beside it. mesh gives the filter's own instance (copied from the shared mesh
// on first use); sharedMesh the asset itself.
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Mesh.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(MeshFilter, Component_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    METHOD(Public | SpecialName, Mesh_o*, get_mesh, ()),
    METHOD(Public | SpecialName, void, set_mesh, (Mesh_o* value)),
    METHOD(Public | SpecialName, Mesh_o*, get_sharedMesh, ()),
    METHOD(Public | SpecialName, void, set_sharedMesh, (Mesh_o* value)));
} // namespace DorodEngine
