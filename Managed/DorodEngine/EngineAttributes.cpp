#include "Managed/DorodEngine/EngineAttributes.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

namespace DorodEngine
{
namespace
{
struct EngineAttributeBase
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::Attribute(); }
};

// System.Attribute's constructor: only the object constructor.
void EngineAttribute__ctor(vo::Vo2ZozObject*)
{
}
} // namespace

void ComponentMenuAttribute__ctor(ComponentMenuAttribute_o* self, vo::Vo2ZozString* menuName)
{
    ComponentMenuAttribute__ctorOrdered(self, menuName, 0);
}

void ComponentMenuAttribute__ctorOrdered(ComponentMenuAttribute_o* self, vo::Vo2ZozString* menuName, int32_t order)
{
    EngineAttribute__ctor(self);
    self->m_AddComponentMenu = menuName;
    self->m_Ordering = order;
}

vo::Vo2ZozString* ComponentMenuAttribute_get_componentMenu(ComponentMenuAttribute_o* self)
{
    return self->m_AddComponentMenu;
}

int32_t ComponentMenuAttribute_get_componentOrder(ComponentMenuAttribute_o* self)
{
    return self->m_Ordering;
}

void AssetMenuAttribute__ctor(AssetMenuAttribute_o* self)
{
    EngineAttribute__ctor(self);
}

void AssetMenuAttribute_set_menuPath(AssetMenuAttribute_o* self, vo::Vo2ZozString* value)
{
    self->m_MenuPath = value;
}

vo::Vo2ZozString* AssetMenuAttribute_get_menuPath(AssetMenuAttribute_o* self)
{
    return self->m_MenuPath;
}

void DisallowMultipleInclusionAttribute__ctor(DisallowMultipleInclusionAttribute_o* self)
{
    EngineAttribute__ctor(self);
}

void DefaultExecutionOrder__ctor(DefaultExecutionOrder_o* self, int32_t order)
{
    EngineAttribute__ctor(self);
    self->m_Order = order;
}

int32_t DefaultExecutionOrder_get_order(DefaultExecutionOrder_o* self)
{
    return self->m_Order;
}

void EngineMarkerAttribute__ctor(EngineMarkerAttribute_o* self)
{
    EngineAttribute__ctor(self);
}

void RequiredComponentsAttribute__ctor(RequiredComponentsAttribute_o* self, vo::Vo2ZozReflectionType* requiredComponent)
{
    EngineAttribute__ctor(self);
    self->m_Type0 = requiredComponent;
}

void RequiredComponentsAttribute__ctor2(RequiredComponentsAttribute_o* self, vo::Vo2ZozReflectionType* requiredComponent,
                                        vo::Vo2ZozReflectionType* requiredComponent2)
{
    EngineAttribute__ctor(self);
    self->m_Type0 = requiredComponent;
    self->m_Type1 = requiredComponent2;
}

void RequiredComponentsAttribute__ctor3(RequiredComponentsAttribute_o* self, vo::Vo2ZozReflectionType* requiredComponent,
                                        vo::Vo2ZozReflectionType* requiredComponent2,
                                        vo::Vo2ZozReflectionType* requiredComponent3)
{
    EngineAttribute__ctor(self);
    self->m_Type0 = requiredComponent;
    self->m_Type1 = requiredComponent2;
    self->m_Type2 = requiredComponent3;
}

void EditModeAttribute__ctor(EditModeAttribute_o* self)
{
    EngineAttribute__ctor(self);
}

void ImageEffectOpaque__ctor(ImageEffectOpaque_o* self)
{
    EngineAttribute__ctor(self);
}

void ImageEffectTransformsToLDR__ctor(ImageEffectTransformsToLDR_o* self)
{
    EngineAttribute__ctor(self);
}

#define COMPONENTMENUATTRIBUTE_METHODS(METHOD)                                                          \
    METHOD(.ctor, ComponentMenuAttribute__ctor, vo::kMethodPublic | vo::kMethodSpecialName)              \
    METHOD(.ctor, ComponentMenuAttribute__ctorOrdered, vo::kMethodPublic | vo::kMethodSpecialName)       \
    METHOD(get_componentMenu, ComponentMenuAttribute_get_componentMenu, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_componentOrder, ComponentMenuAttribute_get_componentOrder, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(ComponentMenuAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "ComponentMenuAttribute",
                EngineAttributeBase, vo::kClassPublic | vo::kClassSealed, DORODENGINE_COMPONENTMENUATTRIBUTE_FIELDS,
                COMPONENTMENUATTRIBUTE_METHODS, nullptr)

#define ASSETMENUATTRIBUTE_METHODS(METHOD)                                                         \
    METHOD(.ctor, AssetMenuAttribute__ctor, vo::kMethodPublic | vo::kMethodSpecialName)             \
    METHOD(set_menuPath, AssetMenuAttribute_set_menuPath, vo::kMethodPublic | vo::kMethodSpecialName) \
    METHOD(get_menuPath, AssetMenuAttribute_get_menuPath, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(AssetMenuAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "AssetMenuAttribute",
                EngineAttributeBase, vo::kClassPublic | vo::kClassSealed, DORODENGINE_ASSETMENUATTRIBUTE_FIELDS,
                ASSETMENUATTRIBUTE_METHODS, nullptr)

#define DISALLOWMULTIPLEINCLUSIONATTRIBUTE_METHODS(METHOD) \
    METHOD(.ctor, DisallowMultipleInclusionAttribute__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(DisallowMultipleInclusionAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine",
                "DisallowMultipleInclusionAttribute", EngineAttributeBase, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS,
                DISALLOWMULTIPLEINCLUSIONATTRIBUTE_METHODS, nullptr)

#define DEFAULTEXECUTIONORDER_METHODS(METHOD)                                                   \
    METHOD(.ctor, DefaultExecutionOrder__ctor, vo::kMethodPublic | vo::kMethodSpecialName)       \
    METHOD(get_order, DefaultExecutionOrder_get_order, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(DefaultExecutionOrder_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "DefaultExecutionOrder",
                EngineAttributeBase, vo::kClassPublic, DORODENGINE_DEFAULTEXECUTIONORDER_FIELDS,
                DEFAULTEXECUTIONORDER_METHODS, nullptr)

#define ENGINEMARKERATTRIBUTE_METHODS(METHOD) \
    METHOD(.ctor, EngineMarkerAttribute__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(EngineMarkerAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "EngineMarkerAttribute",
                EngineAttributeBase, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, ENGINEMARKERATTRIBUTE_METHODS,
                nullptr)

#define REQUIREDCOMPONENTSATTRIBUTE_METHODS(METHOD)                                                  \
    METHOD(.ctor, RequiredComponentsAttribute__ctor, vo::kMethodPublic | vo::kMethodSpecialName)      \
    METHOD(.ctor, RequiredComponentsAttribute__ctor2, vo::kMethodPublic | vo::kMethodSpecialName)     \
    METHOD(.ctor, RequiredComponentsAttribute__ctor3, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(RequiredComponentsAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine",
                "RequiredComponentsAttribute", EngineAttributeBase, vo::kClassPublic,
                DORODENGINE_REQUIREDCOMPONENTSATTRIBUTE_FIELDS, REQUIREDCOMPONENTSATTRIBUTE_METHODS, nullptr)

#define EDITMODEATTRIBUTE_METHODS(METHOD) \
    METHOD(.ctor, EditModeAttribute__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(EditModeAttribute_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "EditModeAttribute",
                EngineAttributeBase, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, EDITMODEATTRIBUTE_METHODS, nullptr)

#define IMAGEEFFECTOPAQUE_METHODS(METHOD) \
    METHOD(.ctor, ImageEffectOpaque__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(ImageEffectOpaque_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "ImageEffectOpaque",
                EngineAttributeBase, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, IMAGEEFFECTOPAQUE_METHODS, nullptr)

#define IMAGEEFFECTTRANSFORMSTOLDR_METHODS(METHOD) \
    METHOD(.ctor, ImageEffectTransformsToLDR__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(ImageEffectTransformsToLDR_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine",
                "ImageEffectTransformsToLDR", EngineAttributeBase, vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS,
                IMAGEEFFECTTRANSFORMSTOLDR_METHODS, nullptr)
} // namespace DorodEngine
