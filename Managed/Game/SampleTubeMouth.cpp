#include "Managed/Game/SampleTubeMouth.h"

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mesh.h"

namespace SpaceShooter
{
namespace
{
// The sprite shader the sample draws the mouth with tints by the vertices'
// colours; the generated meshes have none, so they get white.
void SampleTubeWhiten(DorodEngine::Mesh_o* mesh)
{
    if (!DorodEngine::Object_o::op_Implicit(mesh))
        return;
    const int32_t count = mesh->get_vertexCount();
    auto* colours = vo::Array<DorodEngine::Color_v>::New(count);
    for (int32_t i = 0; i < count; ++i)
        colours->Data()[i] = DorodEngine::Color_v{1.0f, 1.0f, 1.0f, 1.0f};
    mesh->set_colors(colours);
}
} // namespace

void SampleTubeMouth_o::Start()
{
    if (!DorodEngine::Object_o::op_Implicit(funnel))
        return;
    funnel->Build(nullptr, nullptr, nullptr);
    SampleTubeWhiten(funnel->get_BuiltMesh());
    if (!DorodEngine::Object_o::op_Implicit(rim))
        return;
    rim->Build(nullptr, funnel->get_gameObject());
    SampleTubeWhiten(rim->BuiltMesh);
}

void SamplePlanet_o::Start()
{
    if (!DorodEngine::Object_o::op_Implicit(planet))
        return;
    planet->Build();
    SampleTubeWhiten(planet->get_Mesh());
}
} // namespace SpaceShooter
