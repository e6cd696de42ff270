// The attributes that scripts carry and the engine reads through reflection:
// menu placement, single inclusion, execution order, required components,
// running in edit mode and the image-effect placement.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <cstdint>

namespace DorodEngine
{
// System.Attribute, the base of the attribute classes.
struct EngineAttributeBase : vo::Vo2ZozObject
{
    static vo::ClassInfo* vo_Class() { return vo::corlib::Attribute(); }
};

// DorodEngine.ComponentMenuAttribute: the add-component menu's path of a
// component type and its place there (0 when not given).
VO_MANAGED_CLASS(ComponentMenuAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, vo::Vo2ZozString*, m_AddComponentMenu),
    FIELD(Private, int32_t, m_Ordering),
    CTOR(Public, (vo::Vo2ZozString * menuName)),
    CTOR(Public, (vo::Vo2ZozString * menuName, int32_t order)),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_componentMenu, ()),
    METHOD(Public | SpecialName, int32_t, get_componentOrder, ()));

// DorodEngine.AssetMenuAttribute: the create-asset menu's path of an asset
// type, set as a named property.
VO_MANAGED_CLASS(AssetMenuAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, vo::Vo2ZozString*, m_MenuPath),
    METHOD(Public | SpecialName, void, set_menuPath, (vo::Vo2ZozString * value)),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_menuPath, ()));

// DorodEngine.DisallowMultipleInclusionAttribute: a game object carries at
// most one component of the marked type (and of the types derived from it).
VO_MANAGED_CLASS(DisallowMultipleInclusionAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed);

// DorodEngine.DefaultExecutionOrder: the script type's default place in the
// execution order.
VO_MANAGED_CLASS(DefaultExecutionOrder, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Private, int32_t, m_Order),
    CTOR(Public, (int32_t order)),
    METHOD(Public | SpecialName, int32_t, get_order, ()));

// DorodEngine.EngineMarkerAttribute: a marker without data.
VO_MANAGED_CLASS(EngineMarkerAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed);

// DorodEngine.RequiredComponentsAttribute: up to three component types that
// are added with the declaring type (null for an empty slot).
VO_MANAGED_CLASS(RequiredComponentsAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozReflectionType*, m_Type0),
    FIELD(Public, vo::Vo2ZozReflectionType*, m_Type1),
    FIELD(Public, vo::Vo2ZozReflectionType*, m_Type2),
    CTOR(Public, (vo::Vo2ZozReflectionType * requiredComponent)),
    CTOR(Public, (vo::Vo2ZozReflectionType * requiredComponent, vo::Vo2ZozReflectionType* requiredComponent2)),
    CTOR(Public, (vo::Vo2ZozReflectionType * requiredComponent, vo::Vo2ZozReflectionType* requiredComponent2,
                  vo::Vo2ZozReflectionType* requiredComponent3)));

// DorodEngine.EditModeAttribute: the script also runs in edit mode.
VO_MANAGED_CLASS(EditModeAttribute, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed);

// DorodEngine.ImageEffectOpaque: the script's OnRenderImage runs after the
// opaque geometry instead of at the end of the camera's render.
VO_MANAGED_CLASS(ImageEffectOpaque, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed);

// DorodEngine.ImageEffectTransformsToLDR: the script's OnRenderImage turns a
// high dynamic range image into a low one, so the filters after it get
// low dynamic range temporaries.
VO_MANAGED_CLASS(ImageEffectTransformsToLDR, EngineAttributeBase, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSealed);
} // namespace DorodEngine
