// DorodEngine.UI.Graphic: the abstract base of every drawable UI element: a
// colour, a material, whether raycasts may hit it, and its object's canvas
// renderer, which holds the element's mesh, material, texture and colour
// for the canvas module. A change never rebuilds at once: it marks the
// graphic dirty (only while it is active) and queues it in the canvas update
// registry, whose pass calls Rebuild: at PreRender, unless the renderer is
// culled (then both marks stay), the geometry (OnPopulateMesh into the
// shared vertex helper, then every IMeshModifier, into the shared worker
// mesh given to the renderer) and then the material (through every
// IMaterialModifier). A graphic is listed with its canvas in the graphic
// registry while enabled. Raycast asks the ICanvasRaycastFilter components
// of its object and up its parents (a canvas that overrides sorting ends the
// climb after its own object; a group that ignores its parents hides the
// groups above). The cross-fades tween the renderer's colour, not m_Color.
//
// Stored scene data: m_Material (formerly "m_Mat"), m_Color, m_RaycastTarget.
// The object carries a RectTransform and a CanvasRenderer (required).
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/Texture.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/UI/Core/ICanvasElement.h"
#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/CanvasRenderer.h"
#include "Managed/UI/Utility/ColorTween.h"
#include "Managed/UI/Utility/TweenRunner.h"

namespace DorodEngine::UI
{
using ColorTweenRunner = TweenRunner<ColorTween_v>;

void Graphic_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(Graphic, UIBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic | vo::kClassAbstract,
    INTERFACES(ICanvasElement_o),
    FIELD(Protected, Material_o*, m_Material),
    FIELD_ATTRIBUTES(m_Material, SerializeField_o),
    FIELD(Private, Color_v, m_Color, {1.0f, 1.0f, 1.0f, 1.0f}),
    FIELD_ATTRIBUTES(m_Color, SerializeField_o),
    FIELD(Private, bool, m_RaycastTarget, true),
    FIELD_ATTRIBUTES(m_RaycastTarget, SerializeField_o),
    FIELD(Private | NonSerialized, RectTransform_o*, m_RectTransform),
    FIELD(Private | NonSerialized, CanvasRenderer_o*, m_CanvasRenderer),
    FIELD(Private | NonSerialized, Canvas_o*, m_Canvas),
    FIELD(Private | NonSerialized, bool, m_VertsDirty),
    FIELD(Private | NonSerialized, bool, m_MaterialDirty),
    FIELD(Protected | NonSerialized, DorodAction_o*, m_OnDirtyLayoutCallback),
    FIELD(Protected | NonSerialized, DorodAction_o*, m_OnDirtyVertsCallback),
    FIELD(Protected | NonSerialized, DorodAction_o*, m_OnDirtyMaterialCallback),
    FIELD(Private | NonSerialized, ColorTweenRunner*, m_ColorTweenRunner),
    FIELD(Private | NonSerialized, bool, m_UseLegacyMeshGeneration),
    STATIC_FIELD(Protected, Material_o*, s_DefaultMaterial),
    STATIC_FIELD(Protected, Texture2D_o*, s_WhiteTexture),
    STATIC_FIELD(Protected, Mesh_o*, s_Mesh),
    STATIC_FIELD(Private | InitOnly, VertexHelper_o*, s_VertexHelper, vo::New<VertexHelper_o>()),
    CTOR(Protected, ()),
    // The virtual slots, in order.
    METHOD(Public | Virtual | NewSlot | SpecialName, Color_v, get_color, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_color, (Color_v value)),
    METHOD(Public | Virtual | NewSlot | SpecialName, bool, get_raycastTarget, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_raycastTarget, (bool value)),
    METHOD(Public | Virtual | NewSlot, void, SetAllDirty, ()),
    METHOD(Public | Virtual | NewSlot, void, SetLayoutDirty, ()),
    METHOD(Public | Virtual | NewSlot, void, SetVerticesDirty, ()),
    METHOD(Public | Virtual | NewSlot, void, SetMaterialDirty, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, Material_o*, get_defaultMaterial, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, Material_o*, get_material, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_material, (Material_o * value)),
    METHOD(Public | Virtual | NewSlot | SpecialName, Material_o*, get_materialForRendering, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, Texture_o*, get_mainTexture, ()),
    METHOD(Public | Virtual | NewSlot, void, Rebuild, (CanvasUpdate_v update)),
    METHOD(Public | Virtual | NewSlot, void, LayoutComplete, ()),
    METHOD(Public | Virtual | NewSlot, void, GraphicUpdateComplete, ()),
    METHOD(Protected | Virtual | NewSlot, void, UpdateMaterial, ()),
    METHOD(Protected | Virtual | NewSlot, void, UpdateGeometry, ()),
    // Obsolete ("Use OnPopulateMesh instead."); nothing calls it.
    METHOD(Protected | Virtual | NewSlot, void, OnFillVertexBuffer, (vo::List<UIVertex_v> * vbo)),
    // Obsolete ("Use OnPopulateMesh(VertexHelper vh) instead.").
    METHOD_AS(Protected | Virtual | NewSlot, void, OnPopulateMeshLegacy, OnPopulateMesh, (Mesh_o * m)),
    METHOD(Protected | Virtual | NewSlot, void, OnPopulateMesh, (VertexHelper_o * vh)),
    METHOD(Public | Virtual | NewSlot, void, SetNativeSize, ()),
    METHOD(Public | Virtual | NewSlot, bool, Raycast, (Vector2_v sp, Camera_o* eventCamera)),
    METHOD(Public | Virtual | NewSlot, void, CrossFadeColor,
           (Color_v targetColor, float duration, bool ignoreTimeScale, bool useAlpha)),
    METHOD(Public | Virtual | NewSlot, void, CrossFadeColor,
           (Color_v targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)),
    METHOD(Public | Virtual | NewSlot, void, CrossFadeAlpha, (float alpha, float duration, bool ignoreTimeScale)),
    // The base's message handlers.
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Protected | Virtual, void, OnRectTransformDimensionsChange, ()),
    METHOD(Protected | Virtual, void, OnBeforeTransformParentChanged, ()),
    METHOD(Protected | Virtual, void, OnTransformParentChanged, ()),
    METHOD(Protected | Virtual, void, OnDidApplyAnimationProperties, ()),
    METHOD(Protected | Virtual, void, OnCanvasHierarchyChanged, ()),
    // The rest.
    PROPERTY(Public, int32_t, depth, get),
    PROPERTY(Public, RectTransform_o*, rectTransform, get),
    PROPERTY(Public, Canvas_o*, canvas, get),
    PROPERTY(Public, CanvasRenderer_o*, canvasRenderer, get),
    STATIC_PROPERTY(Public, Material_o*, defaultGraphicMaterial, get),
    STATIC_PROPERTY(Protected, Mesh_o*, workerMesh, get),
    PROPERTY(Protected, bool, useLegacyMeshGeneration, get, set),
    METHOD(Public, void, RegisterDirtyLayoutCallback, (DorodAction_o * action)),
    METHOD(Public, void, UnregisterDirtyLayoutCallback, (DorodAction_o * action)),
    METHOD(Public, void, RegisterDirtyVerticesCallback, (DorodAction_o * action)),
    METHOD(Public, void, UnregisterDirtyVerticesCallback, (DorodAction_o * action)),
    METHOD(Public, void, RegisterDirtyMaterialCallback, (DorodAction_o * action)),
    METHOD(Public, void, UnregisterDirtyMaterialCallback, (DorodAction_o * action)),
    METHOD(Private, void, CacheCanvas, ()),
    METHOD(Private, void, DoMeshGeneration, ()),
    METHOD(Private, void, DoLegacyMeshGeneration, ()),
    METHOD(Public, Vector2_v, PixelAdjustPoint, (Vector2_v point)),
    METHOD(Public, Rect_v, GetPixelAdjustedRect, ()),
    STATIC_METHOD(Private, Color_v, CreateColorFromAlpha, (float alpha)),
    HOOK(Graphic_Hook),
    // Tests read the marks and the shared builders.
    CPP(bool vertsDirty() const { return m_VertsDirty; }
        bool materialDirty() const { return m_MaterialDirty; }));

// The vertex helper all graphics share.
VertexHelper_o* Graphic_SharedVertexHelper();

// The graphic's overrides, as Graphic's own code calls them (virtual calls).
Color_v Graphic_color(Graphic_o* self);
void Graphic_SetLayoutDirty(Graphic_o* self);
void Graphic_SetVerticesDirty(Graphic_o* self);
void Graphic_SetMaterialDirty(Graphic_o* self);
Material_o* Graphic_defaultMaterial(Graphic_o* self);
Material_o* Graphic_material(Graphic_o* self);
Material_o* Graphic_materialForRendering(Graphic_o* self);
Texture_o* Graphic_mainTexture(Graphic_o* self);
void Graphic_UpdateGeometry(Graphic_o* self);
void Graphic_UpdateMaterial(Graphic_o* self);
void Graphic_OnPopulateMesh(Graphic_o* self, VertexHelper_o* vh);
void Graphic_OnPopulateMeshLegacy(Graphic_o* self, Mesh_o* m);
} // namespace DorodEngine::UI
