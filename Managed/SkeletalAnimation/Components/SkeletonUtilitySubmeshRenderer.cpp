/*
 * Gives its renderer the whole mesh and a material array in which only the slot at submeshIndex
 * holds the real material. Awake caches the renderer and filter that SetMesh needs; without a
 * renderer SetMesh does nothing, and without a filter it still sets the materials.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonUtilitySubmeshRenderer.h"

#include "Managed/DorodEngine/Component.h"

namespace SkeletalAnimation
{
using namespace DorodEngine;

void SkeletonUtilitySubmeshRenderer_o::Awake()
{
    cachedRenderer = GetComponent<Renderer_o>();
    filter = GetComponent<MeshFilter_o>();
    sharedMaterials = vo::Array<Object_o*>::New(0);
}

void SkeletonUtilitySubmeshRenderer_o::SetMesh(Renderer_o* parentRenderer, Mesh_o* mesh, Material_o* mat)
{
    if (!Object_o::op_Implicit(cachedRenderer))
        return;
    cachedRenderer->set_enabled(true);
    if (Object_o::op_Implicit(filter))
        filter->set_sharedMesh(mesh);
    vo::Array<Object_o*>* parentMaterials = vo::NullCheck(parentRenderer)->get_sharedMaterials();
    vo::Array<Object_o*>* own = cachedRenderer->get_sharedMaterials();
    if (vo::NullCheck(own)->maxLength != vo::NullCheck(parentMaterials)->maxLength)
        sharedMaterials = parentMaterials;
    // With submeshIndex 1 and three slots the result is hidden, mat, hidden; an index outside the
    // array hides every slot.
    for (uintptr_t i = 0; i < sharedMaterials->maxLength; ++i)
        sharedMaterials->Data()[i] = static_cast<intptr_t>(i) == submeshIndex ? static_cast<Object_o*>(mat)
                                                                               : static_cast<Object_o*>(hiddenMaterial);
    cachedRenderer->set_sharedMaterials(sharedMaterials);
}
} // namespace SkeletalAnimation
