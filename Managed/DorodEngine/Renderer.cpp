#include "Managed/DorodEngine/Renderer.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Renderer__ctor(Renderer_o* self)
{
    Component__ctor(self);
}

bool Renderer_get_enabled(Renderer_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_enabled()")(self));
}

void Renderer_set_enabled(Renderer_o* self, bool value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::set_enabled(System.Boolean)")(self, ToInternalBool(value));
}

Object_o* Renderer_get_material(Renderer_o* self)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Object_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_material()")(self));
}

void Renderer_set_material(Renderer_o* self, Object_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::set_material(DorodEngine.Material)")(self, value);
}

Object_o* Renderer_get_sharedMaterial(Renderer_o* self)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<Object_o*>(VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_sharedMaterial()")(self));
}

void Renderer_set_sharedMaterial(Renderer_o* self, Object_o* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::set_sharedMaterial(DorodEngine.Material)")(self, value);
}

vo::Array<Object_o*>* Renderer_get_materials(Renderer_o* self)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<vo::Array<Object_o*>*>(VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_materials()")(self));
}

vo::Array<Object_o*>* Renderer_get_sharedMaterials(Renderer_o* self)
{
    typedef vo::Vo2ZozObject* (*Native)(vo::Vo2ZozObject*);
    return static_cast<vo::Array<Object_o*>*>(
        VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_sharedMaterials()")(self));
}

void Renderer_set_sharedMaterials(Renderer_o* self, vo::Array<Object_o*>* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::set_sharedMaterials(DorodEngine.Material[])")(self, value);
}

bool Renderer_get_isVisible(Renderer_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_isVisible()")(self));
}

void Renderer_set_sortingLayerName(Renderer_o* self, vo::Vo2ZozString* value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::set_sortingLayerName(System.String)")(self, value);
}

int32_t Renderer_get_sortingLayerID(Renderer_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_sortingLayerID()")(self);
}

void Renderer_set_sortingLayerID(Renderer_o* self, int32_t value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::set_sortingLayerID(System.Int32)")(self, value);
}

int32_t Renderer_get_sortingOrder(Renderer_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::get_sortingOrder()")(self);
}

void Renderer_set_sortingOrder(Renderer_o* self, int32_t value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Renderer::set_sortingOrder(System.Int32)")(self, value);
}

#define DORODENGINE_RENDERER_METHODS(METHOD)                                                          \
    METHOD(.ctor, Renderer__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                         \
    METHOD(get_enabled, Renderer_get_enabled, vo::kMethodPublic | vo::kMethodSpecialName)             \
    METHOD(set_enabled, Renderer_set_enabled, vo::kMethodPublic | vo::kMethodSpecialName)             \
    METHOD(get_material, Renderer_get_material, vo::kMethodPublic | vo::kMethodSpecialName)           \
    METHOD(set_material, Renderer_set_material, vo::kMethodPublic | vo::kMethodSpecialName)           \
    METHOD(get_sharedMaterial, Renderer_get_sharedMaterial, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(set_sharedMaterial, Renderer_set_sharedMaterial, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_materials, Renderer_get_materials, vo::kMethodPublic | vo::kMethodSpecialName)         \
    METHOD(get_sharedMaterials, Renderer_get_sharedMaterials, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(set_sharedMaterials, Renderer_set_sharedMaterials, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_isVisible, Renderer_get_isVisible, vo::kMethodPublic | vo::kMethodSpecialName)         \
    METHOD(set_sortingLayerName, Renderer_set_sortingLayerName, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_sortingLayerID, Renderer_get_sortingLayerID, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(set_sortingLayerID, Renderer_set_sortingLayerID, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_sortingOrder, Renderer_get_sortingOrder, vo::kMethodPublic | vo::kMethodSpecialName)   \
    METHOD(set_sortingOrder, Renderer_set_sortingOrder, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Renderer_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Renderer", Component_o, vo::kClassPublic,
                VO_NO_FIELDS, DORODENGINE_RENDERER_METHODS, nullptr)
} // namespace DorodEngine
