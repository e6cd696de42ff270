// The attributes that scripts carry and the engine reads through reflection:
// menu placement, single inclusion, execution order, required components,
// running in edit mode and the image-effect placement.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
// DorodEngine.ComponentMenuAttribute: the add-component menu's path of a
// component type and its place there (0 when not given).
#define DORODENGINE_COMPONENTMENUATTRIBUTE_FIELDS(FIELD, STATIC)      \
    FIELD(vo::Vo2ZozString*, m_AddComponentMenu, vo::kFieldPrivate) \
    FIELD(int32_t, m_Ordering, vo::kFieldPrivate)
struct ComponentMenuAttribute_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_COMPONENTMENUATTRIBUTE_FIELDS)
    VO_CLASS();
};
void ComponentMenuAttribute__ctor(ComponentMenuAttribute_o* self, vo::Vo2ZozString* menuName);
void ComponentMenuAttribute__ctorOrdered(ComponentMenuAttribute_o* self, vo::Vo2ZozString* menuName, int32_t order);
vo::Vo2ZozString* ComponentMenuAttribute_get_componentMenu(ComponentMenuAttribute_o* self);
int32_t ComponentMenuAttribute_get_componentOrder(ComponentMenuAttribute_o* self);

// DorodEngine.AssetMenuAttribute: the create-asset menu's path of an asset
// type, set as a named property.
#define DORODENGINE_ASSETMENUATTRIBUTE_FIELDS(FIELD, STATIC) \
    FIELD(vo::Vo2ZozString*, m_MenuPath, vo::kFieldPrivate)
struct AssetMenuAttribute_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_ASSETMENUATTRIBUTE_FIELDS)
    VO_CLASS();
};
void AssetMenuAttribute__ctor(AssetMenuAttribute_o* self);
void AssetMenuAttribute_set_menuPath(AssetMenuAttribute_o* self, vo::Vo2ZozString* value);
vo::Vo2ZozString* AssetMenuAttribute_get_menuPath(AssetMenuAttribute_o* self);

// DorodEngine.DisallowMultipleInclusionAttribute: a game object carries at
// most one component of the marked type (and of the types derived from it).
struct DisallowMultipleInclusionAttribute_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
void DisallowMultipleInclusionAttribute__ctor(DisallowMultipleInclusionAttribute_o* self);

// DorodEngine.DefaultExecutionOrder: the script type's default place in the
// execution order.
#define DORODENGINE_DEFAULTEXECUTIONORDER_FIELDS(FIELD, STATIC) FIELD(int32_t, m_Order, vo::kFieldPrivate)
struct DefaultExecutionOrder_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_DEFAULTEXECUTIONORDER_FIELDS)
    VO_CLASS();
};
void DefaultExecutionOrder__ctor(DefaultExecutionOrder_o* self, int32_t order);
int32_t DefaultExecutionOrder_get_order(DefaultExecutionOrder_o* self);

// DorodEngine.EngineMarkerAttribute: a marker without data.
struct EngineMarkerAttribute_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
void EngineMarkerAttribute__ctor(EngineMarkerAttribute_o* self);

// DorodEngine.RequiredComponentsAttribute: up to three component types that
// are added with the declaring type (null for an empty slot).
#define DORODENGINE_REQUIREDCOMPONENTSATTRIBUTE_FIELDS(FIELD, STATIC) \
    FIELD(vo::Vo2ZozReflectionType*, m_Type0, vo::kFieldPublic)     \
    FIELD(vo::Vo2ZozReflectionType*, m_Type1, vo::kFieldPublic)     \
    FIELD(vo::Vo2ZozReflectionType*, m_Type2, vo::kFieldPublic)
struct RequiredComponentsAttribute_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_REQUIREDCOMPONENTSATTRIBUTE_FIELDS)
    VO_CLASS();
};
void RequiredComponentsAttribute__ctor(RequiredComponentsAttribute_o* self, vo::Vo2ZozReflectionType* requiredComponent);
void RequiredComponentsAttribute__ctor2(RequiredComponentsAttribute_o* self, vo::Vo2ZozReflectionType* requiredComponent,
                                        vo::Vo2ZozReflectionType* requiredComponent2);
void RequiredComponentsAttribute__ctor3(RequiredComponentsAttribute_o* self, vo::Vo2ZozReflectionType* requiredComponent,
                                        vo::Vo2ZozReflectionType* requiredComponent2,
                                        vo::Vo2ZozReflectionType* requiredComponent3);

// DorodEngine.EditModeAttribute: the script also runs in edit mode.
struct EditModeAttribute_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
void EditModeAttribute__ctor(EditModeAttribute_o* self);

// DorodEngine.ImageEffectOpaque: the script's OnRenderImage runs after the
// opaque geometry instead of at the end of the camera's render.
struct ImageEffectOpaque_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
void ImageEffectOpaque__ctor(ImageEffectOpaque_o* self);

// DorodEngine.ImageEffectTransformsToLDR: the script's OnRenderImage turns a
// high dynamic range image into a low one, so the filters after it get
// low dynamic range temporaries.
struct ImageEffectTransformsToLDR_o : vo::Vo2ZozObject
{
    VO_CLASS();
};
void ImageEffectTransformsToLDR__ctor(ImageEffectTransformsToLDR_o* self);
} // namespace DorodEngine
