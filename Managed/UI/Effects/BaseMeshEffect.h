// DorodEngine.UI.BaseMeshEffect: the base of the components that edit the
// mesh of the graphic on their object after it was generated. The graphic
// (its object's, cached and fetched again while the cache is engine-null)
// has its vertices marked dirty when the effect is enabled, disabled or
// animated, so it rebuilds with or without the effect. The legacy mesh
// entry wraps the mesh in a helper of its own, edits it and writes it back,
// disposing the helper whatever happens.
#pragma once

#include "Managed/DorodEngine/Mesh.h"
#include "Managed/UI/Core/IMeshModifier.h"
#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"

namespace DorodEngine::UI
{
struct Graphic_o;

VO_MANAGED_CLASS(BaseMeshEffect, UIBehaviour_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract,
    INTERFACES(IMeshModifier_o),
    FIELD(Private | NonSerialized, Graphic_o*, m_Graphic),
    CTOR(Protected, ()),
    PROPERTY(Protected, Graphic_o*, graphic, get),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Protected | Virtual, void, OnDidApplyAnimationProperties, ()),
    METHOD(Public | Virtual | NewSlot, void, ModifyMesh, (Mesh_o * mesh)),
    ABSTRACT(Public, void, ModifyMesh, (VertexHelper_o*)));
} // namespace DorodEngine::UI
