// DorodEngine.Renderer: the managed face of the engine's renderer component.
// Every member forwards to its internal call. Materials cross as the wrappers
// of the engine's materials: DorodEngine.Object until the core module has a
// managed Material class.
#pragma once

#include "Managed/DorodEngine/Component.h"

namespace DorodEngine
{
struct Renderer_o : Component_o
{
    VO_CLASS();
};

// new Renderer(): the Component constructor.
void Renderer__ctor(Renderer_o* self);
bool Renderer_get_enabled(Renderer_o* self);
void Renderer_set_enabled(Renderer_o* self, bool value);
// The renderer's own copy of its first material.
Object_o* Renderer_get_material(Renderer_o* self);
void Renderer_set_material(Renderer_o* self, Object_o* value);
Object_o* Renderer_get_sharedMaterial(Renderer_o* self);
void Renderer_set_sharedMaterial(Renderer_o* self, Object_o* value);
vo::Array<Object_o*>* Renderer_get_materials(Renderer_o* self);
vo::Array<Object_o*>* Renderer_get_sharedMaterials(Renderer_o* self);
void Renderer_set_sharedMaterials(Renderer_o* self, vo::Array<Object_o*>* value);
bool Renderer_get_isVisible(Renderer_o* self);
// Write only: scripts read the layer through sortingLayerID.
void Renderer_set_sortingLayerName(Renderer_o* self, vo::Vo2ZozString* value);
int32_t Renderer_get_sortingLayerID(Renderer_o* self);
void Renderer_set_sortingLayerID(Renderer_o* self, int32_t value);
int32_t Renderer_get_sortingOrder(Renderer_o* self);
void Renderer_set_sortingOrder(Renderer_o* self, int32_t value);
} // namespace DorodEngine
