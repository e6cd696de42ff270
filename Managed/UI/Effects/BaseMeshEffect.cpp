/*
 * Marks the cached graphic's vertices dirty on each notification, so that it rebuilds, and lets
 * the Mesh overload of ModifyMesh run the helper overload on a temporary helper.
 */
#include "Managed/UI/Effects/BaseMeshEffect.h"

#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Utility/EngineObjectNull.h"

namespace DorodEngine::UI
{
namespace
{
void MarkEffectGraphicDirty(Graphic_o* graphic)
{
    if (!IsNull(graphic))
        Graphic_SetVerticesDirty(graphic);
}
} // namespace

void BaseMeshEffect_o::Constructor() {}

Graphic_o* BaseMeshEffect_o::get_graphic()
{
    if (IsNull(m_Graphic))
        m_Graphic = GetComponent<Graphic_o>();
    return m_Graphic;
}

void BaseMeshEffect_o::OnEnable()
{
    MarkEffectGraphicDirty(get_graphic());
}

void BaseMeshEffect_o::OnDisable()
{
    MarkEffectGraphicDirty(get_graphic());
}

void BaseMeshEffect_o::OnDidApplyAnimationProperties()
{
    MarkEffectGraphicDirty(get_graphic());
}

void BaseMeshEffect_o::ModifyMesh(Mesh_o* mesh)
{
    VertexHelper_o* vh = vo::New<VertexHelper_o>(mesh);
    try
    {
        ModifyMesh(vh);
        // Reached only if the edit returned, so a throwing edit leaves the mesh as it was.
        vh->FillMesh(mesh);
    }
    catch (...)
    {
        vh->Dispose();
        throw;
    }
    vh->Dispose();
}
} // namespace DorodEngine::UI
