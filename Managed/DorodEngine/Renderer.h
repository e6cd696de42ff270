// DorodEngine.Renderer: the managed face of the engine's renderer component.
// Every member forwards to its internal call. Materials cross as the wrappers
// of the engine's materials: DorodEngine.Object until the core module has a
// managed Material class.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Component.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Renderer, Component_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    METHOD(Public | SpecialName, bool, get_enabled, ()),
    METHOD(Public | SpecialName, void, set_enabled, (bool value)),
    // The renderer's own copy of its first material.
    METHOD(Public | SpecialName, Object_o*, get_material, ()),
    METHOD(Public | SpecialName, void, set_material, (Object_o* value)),
    METHOD(Public | SpecialName, Object_o*, get_sharedMaterial, ()),
    METHOD(Public | SpecialName, void, set_sharedMaterial, (Object_o* value)),
    METHOD(Public | SpecialName, vo::Array<Object_o*>*, get_materials, ()),
    METHOD(Public | SpecialName, vo::Array<Object_o*>*, get_sharedMaterials, ()),
    METHOD(Public | SpecialName, void, set_sharedMaterials, (vo::Array<Object_o*>* value)),
    METHOD(Public | SpecialName, bool, get_isVisible, ()),
    // Write only: scripts read the layer through sortingLayerID.
    METHOD(Public | SpecialName, void, set_sortingLayerName, (vo::Vo2ZozString* value)),
    METHOD(Public | SpecialName, int32_t, get_sortingLayerID, ()),
    METHOD(Public | SpecialName, void, set_sortingLayerID, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_sortingOrder, ()),
    METHOD(Public | SpecialName, void, set_sortingOrder, (int32_t value)));
} // namespace DorodEngine
