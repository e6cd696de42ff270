// DorodEngine.MeshRenderer: the renderer that draws its object's mesh filter's
// mesh with one material per submesh (members of Renderer).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Renderer.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(MeshRenderer, Renderer_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed);
} // namespace DorodEngine
