#include "Managed/UI/Core/Graphic.h"

#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Core/GraphicRegistry.h"
#include "Managed/UI/Core/IMaterialModifier.h"
#include "Managed/UI/Core/IMeshModifier.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/UIModule/CanvasGroup.h"
#include "Managed/UI/UIModule/ICanvasRaycastFilter.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Managed/UI/Utility/ListPool.h"
#include "Managed/UI/Utility/SetPropertyUtility.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"

namespace DorodEngine::UI
{
namespace
{
using ComponentList = vo::List<Component_o*>;
using CanvasList = vo::List<Canvas_o*>;

constexpr int32_t kWorkerMeshHideFlags = 61;
constexpr int32_t kWorldSpace = 2;

bool IsNullObject(vo::Vo2ZozObject* o)
{
    return DorodEngine::Object_o::op_Equality(static_cast<DorodEngine::Object_o*>(o), nullptr);
}

ICanvasElement_o* AsElement(Graphic_o* graphic)
{
    return static_cast<ICanvasElement_o*>(static_cast<vo::Vo2ZozObject*>(graphic));
}

vo::Vo2ZozArray* GraphicRequiredComponents()
{
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Attribute(), 1);
    auto* required = vo::New<RequiredComponentAttribute_o>(vo::ClassGetSystemType(RectTransform_o::vo_Class()),
                                                           vo::ClassGetSystemType(CanvasRenderer_o::vo_Class()));
    reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array))[0] = required;
    return array;
}

template <class Sig> const vo::MethodInfo* Slot(const char* name)
{
    return vo::FindMethod<Sig>(Graphic_o::vo_Class(), name);
}

// Whether the canvas asks for pixel snapping.
bool SnapsToPixels(Canvas_o* canvas)
{
    return !IsNullObject(canvas) && canvas->renderMode().value__ != kWorldSpace && canvas->scaleFactor() != 0.0f &&
           canvas->pixelPerfect();
}
} // namespace

void Graphic_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &GraphicRequiredComponents);
}

Color_v Graphic_color(Graphic_o* self)
{
    static const vo::MethodInfo* s_Method = Slot<Color_v()>("get_color");
    return vo::CallVirtual<Color_v()>(vo::NullCheck(self), s_Method);
}
void Graphic_SetLayoutDirty(Graphic_o* self)
{
    static const vo::MethodInfo* s_Method = Slot<void()>("SetLayoutDirty");
    vo::CallVirtual<void()>(vo::NullCheck(self), s_Method);
}
void Graphic_SetVerticesDirty(Graphic_o* self)
{
    static const vo::MethodInfo* s_Method = Slot<void()>("SetVerticesDirty");
    vo::CallVirtual<void()>(vo::NullCheck(self), s_Method);
}
void Graphic_SetMaterialDirty(Graphic_o* self)
{
    static const vo::MethodInfo* s_Method = Slot<void()>("SetMaterialDirty");
    vo::CallVirtual<void()>(vo::NullCheck(self), s_Method);
}
Material_o* Graphic_defaultMaterial(Graphic_o* self)
{
    static const vo::MethodInfo* s_Method = Slot<Material_o*()>("get_defaultMaterial");
    return vo::CallVirtual<Material_o*()>(vo::NullCheck(self), s_Method);
}
Material_o* Graphic_material(Graphic_o* self)
{
    static const vo::MethodInfo* s_Method = Slot<Material_o*()>("get_material");
    return vo::CallVirtual<Material_o*()>(vo::NullCheck(self), s_Method);
}
Material_o* Graphic_materialForRendering(Graphic_o* self)
{
    static const vo::MethodInfo* s_Method = Slot<Material_o*()>("get_materialForRendering");
    return vo::CallVirtual<Material_o*()>(vo::NullCheck(self), s_Method);
}
Texture_o* Graphic_mainTexture(Graphic_o* self)
{
    static const vo::MethodInfo* s_Method = Slot<Texture_o*()>("get_mainTexture");
    return vo::CallVirtual<Texture_o*()>(vo::NullCheck(self), s_Method);
}
void Graphic_UpdateGeometry(Graphic_o* self)
{
    static const vo::MethodInfo* s_Method = Slot<void()>("UpdateGeometry");
    vo::CallVirtual<void()>(vo::NullCheck(self), s_Method);
}
void Graphic_UpdateMaterial(Graphic_o* self)
{
    static const vo::MethodInfo* s_Method = Slot<void()>("UpdateMaterial");
    vo::CallVirtual<void()>(vo::NullCheck(self), s_Method);
}
void Graphic_OnPopulateMesh(Graphic_o* self, VertexHelper_o* vh)
{
    static const vo::MethodInfo* s_Method = Slot<void(VertexHelper_o*)>("OnPopulateMesh");
    vo::CallVirtual<void(VertexHelper_o*)>(vo::NullCheck(self), s_Method, vh);
}
void Graphic_OnPopulateMeshLegacy(Graphic_o* self, Mesh_o* m)
{
    static const vo::MethodInfo* s_Method = Slot<void(Mesh_o*)>("OnPopulateMesh");
    vo::CallVirtual<void(Mesh_o*)>(vo::NullCheck(self), s_Method, m);
}

VertexHelper_o* Graphic_SharedVertexHelper()
{
    return Graphic_o::vo_GetStatics()->s_VertexHelper;
}

void Graphic_o::Constructor()
{
    if (m_ColorTweenRunner == nullptr)
        m_ColorTweenRunner = ColorTweenRunner::New();
    m_ColorTweenRunner->Init(this);
    m_UseLegacyMeshGeneration = true;
}

Color_v Graphic_o::get_color()
{
    return m_Color;
}

void Graphic_o::set_color(Color_v value)
{
    if (SetPropertyUtility_o::SetColor(m_Color, value))
        Graphic_SetVerticesDirty(this);
}

bool Graphic_o::get_raycastTarget()
{
    return m_RaycastTarget;
}

void Graphic_o::set_raycastTarget(bool value)
{
    m_RaycastTarget = value;
}

void Graphic_o::SetAllDirty()
{
    Graphic_SetLayoutDirty(this);
    Graphic_SetVerticesDirty(this);
    Graphic_SetMaterialDirty(this);
}

void Graphic_o::SetLayoutDirty()
{
    if (!UIBehaviour_IsActive(this))
        return;
    LayoutRebuilder_o::MarkLayoutForRebuild(rectTransform());
    if (m_OnDirtyLayoutCallback != nullptr)
        m_OnDirtyLayoutCallback->Invoke();
}

void Graphic_o::SetVerticesDirty()
{
    if (!UIBehaviour_IsActive(this))
        return;
    m_VertsDirty = true;
    CanvasUpdateRegistry_o::RegisterCanvasElementForGraphicRebuild(AsElement(this));
    if (m_OnDirtyVertsCallback != nullptr)
        m_OnDirtyVertsCallback->Invoke();
}

void Graphic_o::SetMaterialDirty()
{
    if (!UIBehaviour_IsActive(this))
        return;
    m_MaterialDirty = true;
    CanvasUpdateRegistry_o::RegisterCanvasElementForGraphicRebuild(AsElement(this));
    if (m_OnDirtyMaterialCallback != nullptr)
        m_OnDirtyMaterialCallback->Invoke();
}

Material_o* Graphic_o::get_defaultMaterial()
{
    return get_defaultGraphicMaterial();
}

Material_o* Graphic_o::get_material()
{
    return !IsNullObject(m_Material) ? m_Material : Graphic_defaultMaterial(this);
}

void Graphic_o::set_material(Material_o* value)
{
    if (DorodEngine::Object_o::op_Equality(m_Material, value))
        return;
    m_Material = value;
    Graphic_SetMaterialDirty(this);
}

Material_o* Graphic_o::get_materialForRendering()
{
    ComponentList* components = ListPool<Component_o*>::Get();
    GetComponents(vo::ClassGetSystemType(IMaterialModifier_o::vo_Class()), components);
    Material_o* current = Graphic_material(this);
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        vo::Vo2ZozObject* modifier = vo::CastClass(components->At(i), IMaterialModifier_o::vo_Class());
        current = vo::CallInterface<Material_o*(Material_o*)>(vo::NullCheck(modifier),
                                                              IMaterialModifier_o::vo_Class(), 0, current);
    }
    ListPool<Component_o*>::Release(components);
    return current;
}

Texture_o* Graphic_o::get_mainTexture()
{
    return vo_GetStatics()->s_WhiteTexture;
}

void Graphic_o::Rebuild(CanvasUpdate_v update)
{
    if (vo::NullCheck(canvasRenderer())->cull())
        return;
    if (update.value__ != static_cast<int32_t>(CanvasUpdate::PreRender))
        return;
    if (m_VertsDirty)
    {
        Graphic_UpdateGeometry(this);
        m_VertsDirty = false;
    }
    if (m_MaterialDirty)
    {
        Graphic_UpdateMaterial(this);
        m_MaterialDirty = false;
    }
}

void Graphic_o::LayoutComplete() {}

void Graphic_o::GraphicUpdateComplete() {}

void Graphic_o::UpdateMaterial()
{
    if (!UIBehaviour_IsActive(this))
        return;
    CanvasRenderer_o* renderer = vo::NullCheck(canvasRenderer());
    renderer->set_materialCount(1);
    renderer->SetMaterial(Graphic_materialForRendering(this), 0);
    renderer->SetTexture(Graphic_mainTexture(this));
}

void Graphic_o::UpdateGeometry()
{
    if (m_UseLegacyMeshGeneration)
        DoLegacyMeshGeneration();
    else
        DoMeshGeneration();
}

void Graphic_o::DoMeshGeneration()
{
    VertexHelper_o* vh = vo_GetStatics()->s_VertexHelper;
    RectTransform_o* rect = rectTransform();
    bool valid = false;
    if (rect != nullptr)
    {
        const Rect_v r = rect->get_rect();
        valid = r.m_Width >= 0.0f && r.m_Height >= 0.0f;
    }
    if (valid)
        Graphic_OnPopulateMesh(this, vh);
    else
        vh->Clear();
    ComponentList* components = ListPool<Component_o*>::Get();
    GetComponents(vo::ClassGetSystemType(IMeshModifier_o::vo_Class()), components);
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        vo::Vo2ZozObject* modifier = vo::CastClass(components->At(i), IMeshModifier_o::vo_Class());
        vo::CallInterface<void(VertexHelper_o*)>(vo::NullCheck(modifier), IMeshModifier_o::vo_Class(), 1, vh);
    }
    ListPool<Component_o*>::Release(components);
    Mesh_o* mesh = get_workerMesh();
    vh->FillMesh(mesh);
    vo::NullCheck(canvasRenderer())->SetMesh(mesh);
}

void Graphic_o::DoLegacyMeshGeneration()
{
    Mesh_o* mesh = get_workerMesh();
    RectTransform_o* rect = rectTransform();
    bool valid = false;
    if (rect != nullptr)
    {
        const Rect_v r = rect->get_rect();
        valid = r.m_Width >= 0.0f && r.m_Height >= 0.0f;
    }
    if (valid)
        Graphic_OnPopulateMeshLegacy(this, mesh);
    else
        mesh->Clear();
    ComponentList* components = ListPool<Component_o*>::Get();
    GetComponents(vo::ClassGetSystemType(IMeshModifier_o::vo_Class()), components);
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        vo::Vo2ZozObject* modifier = vo::CastClass(components->At(i), IMeshModifier_o::vo_Class());
        vo::CallInterface<void(Mesh_o*)>(vo::NullCheck(modifier), IMeshModifier_o::vo_Class(), 0, mesh);
    }
    ListPool<Component_o*>::Release(components);
    vo::NullCheck(canvasRenderer())->SetMesh(mesh);
}

void Graphic_o::OnFillVertexBuffer(vo::List<UIVertex_v>*) {}

void Graphic_o::OnPopulateMeshLegacy(Mesh_o* m)
{
    VertexHelper_o* vh = vo_GetStatics()->s_VertexHelper;
    Graphic_OnPopulateMesh(this, vh);
    vh->FillMesh(m);
}

void Graphic_o::OnPopulateMesh(VertexHelper_o* vh)
{
    const Rect_v r = GetPixelAdjustedRect();
    const float left = r.m_XMin, bottom = r.m_YMin, right = r.m_XMin + r.m_Width, top = r.m_YMin + r.m_Height;
    const Color32_v c = Color32_v::op_Implicit(Graphic_color(this));
    VertexHelper_o* helper = vo::NullCheck(vh);
    helper->Clear();
    helper->AddVert(Vector3_v{left, bottom, 0.0f}, c, Vector2_v{0.0f, 0.0f});
    helper->AddVert(Vector3_v{left, top, 0.0f}, c, Vector2_v{0.0f, 1.0f});
    helper->AddVert(Vector3_v{right, top, 0.0f}, c, Vector2_v{1.0f, 1.0f});
    helper->AddVert(Vector3_v{right, bottom, 0.0f}, c, Vector2_v{1.0f, 0.0f});
    helper->AddTriangle(0, 1, 2);
    helper->AddTriangle(2, 3, 0);
}

void Graphic_o::SetNativeSize() {}

bool Graphic_o::Raycast(Vector2_v sp, Camera_o* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return false;
    Transform_o* t = get_transform();
    ComponentList* components = ListPool<Component_o*>::Get();
    bool ignoreParentGroups = false;
    bool continueTraversal = true;
    vo::ClassInfo* filterClass = ICanvasRaycastFilter_o::vo_Class();
    while (!IsNullObject(t))
    {
        t->GetComponents(vo::ClassGetSystemType(Component_o::vo_Class()), components);
        for (int32_t i = 0; i < components->Count(); ++i)
        {
            Component_o* component = components->At(i);
            if (auto* canvas = vo::As<Canvas_o>(component); canvas != nullptr && canvas->overrideSorting())
                continueTraversal = false;
            if (vo::IsInst(component, filterClass) == nullptr)
                continue;
            if (auto* group = vo::As<CanvasGroup_o>(component))
            {
                if (ignoreParentGroups)
                    continue;
                ignoreParentGroups = group->ignoreParentGroups();
            }
            if (!ICanvasRaycastFilter_IsRaycastLocationValid(component, sp, eventCamera))
            {
                ListPool<Component_o*>::Release(components);
                return false;
            }
        }
        t = continueTraversal ? t->parent() : nullptr;
    }
    ListPool<Component_o*>::Release(components);
    return true;
}

void Graphic_o::CrossFadeColor(Color_v targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
{
    CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
}

void Graphic_o::CrossFadeColor(Color_v targetColor, float duration, bool ignoreTimeScale, bool useAlpha,
                               bool useRGB)
{
    CanvasRenderer_o* renderer = canvasRenderer();
    if (IsNullObject(renderer) || (!useRGB && !useAlpha))
        return;
    const Color_v current = renderer->GetColor();
    if (current.r == targetColor.r && current.g == targetColor.g && current.b == targetColor.b &&
        current.a == targetColor.a)
    {
        m_ColorTweenRunner->StopTween();
        return;
    }
    const ColorTween_ColorTweenMode mode = useRGB && useAlpha ? ColorTween_ColorTweenMode::All
                                           : useRGB           ? ColorTween_ColorTweenMode::RGB
                                                              : ColorTween_ColorTweenMode::Alpha;
    ColorTween_v tween{};
    tween.set_duration(duration);
    tween.set_startColor(current);
    tween.set_targetColor(targetColor);
    static const vo::MethodInfo* s_SetColor = vo::FindMethod<void(Color_v)>(CanvasRenderer_o::vo_Class(), "SetColor");
    vo::ClassInfo* actionClass = vo::GenericClassGet(DorodAction1_o::vo_Class(), Color_v::vo_Class());
    tween.AddOnChangedCallback(static_cast<DorodAction1_o*>(vo::DelegateCreate(actionClass, renderer, s_SetColor)));
    tween.set_ignoreTimeScale(ignoreTimeScale);
    tween.set_tweenMode(mode);
    m_ColorTweenRunner->StartTween(tween);
}

void Graphic_o::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
{
    CrossFadeColor(CreateColorFromAlpha(alpha), duration, ignoreTimeScale, true, false);
}

Color_v Graphic_o::CreateColorFromAlpha(float alpha)
{
    return Color_v{0.0f, 0.0f, 0.0f, alpha};
}

void Graphic_o::OnEnable()
{
    CacheCanvas();
    GraphicRegistry_o::RegisterGraphicForCanvas(canvas(), this);
    vo_Statics* statics = vo_GetStatics();
    if (IsNullObject(statics->s_WhiteTexture))
        statics->s_WhiteTexture = Texture2D_o::get_whiteTexture();
    static const vo::MethodInfo* s_Method = Slot<void()>("SetAllDirty");
    vo::CallVirtual<void()>(this, s_Method);
}

void Graphic_o::OnDisable()
{
    GraphicRegistry_o::UnregisterGraphicForCanvas(canvas(), this);
    CanvasUpdateRegistry_o::UnRegisterCanvasElementForRebuild(AsElement(this));
    CanvasRenderer_o* renderer = canvasRenderer();
    if (!IsNullObject(renderer))
        renderer->Clear();
    LayoutRebuilder_o::MarkLayoutForRebuild(rectTransform());
}

void Graphic_o::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    Graphic_SetVerticesDirty(this);
    if (!CanvasUpdateRegistry_o::IsRebuildingLayout())
        Graphic_SetLayoutDirty(this);
}

void Graphic_o::OnBeforeTransformParentChanged()
{
    GraphicRegistry_o::UnregisterGraphicForCanvas(canvas(), this);
    LayoutRebuilder_o::MarkLayoutForRebuild(rectTransform());
}

void Graphic_o::OnTransformParentChanged()
{
    m_Canvas = nullptr;
    if (!UIBehaviour_IsActive(this))
        return;
    CacheCanvas();
    GraphicRegistry_o::RegisterGraphicForCanvas(canvas(), this);
    static const vo::MethodInfo* s_Method = Slot<void()>("SetAllDirty");
    vo::CallVirtual<void()>(this, s_Method);
}

void Graphic_o::OnDidApplyAnimationProperties()
{
    static const vo::MethodInfo* s_Method = Slot<void()>("SetAllDirty");
    vo::CallVirtual<void()>(this, s_Method);
}

void Graphic_o::OnCanvasHierarchyChanged()
{
    Canvas_o* previous = m_Canvas;
    m_Canvas = nullptr;
    if (!UIBehaviour_IsActive(this))
        return;
    CacheCanvas();
    if (DorodEngine::Object_o::op_Inequality(previous, m_Canvas))
    {
        GraphicRegistry_o::UnregisterGraphicForCanvas(previous, this);
        if (UIBehaviour_IsActive(this))
            GraphicRegistry_o::RegisterGraphicForCanvas(canvas(), this);
    }
}

int32_t Graphic_o::get_depth()
{
    return vo::NullCheck(canvasRenderer())->absoluteDepth();
}

RectTransform_o* Graphic_o::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = Component_GetComponentOf<RectTransform_o>(this);
    return m_RectTransform;
}

Canvas_o* Graphic_o::get_canvas()
{
    if (IsNullObject(m_Canvas))
        CacheCanvas();
    return m_Canvas;
}

CanvasRenderer_o* Graphic_o::get_canvasRenderer()
{
    if (IsNullObject(m_CanvasRenderer))
        m_CanvasRenderer = Component_GetComponentOf<CanvasRenderer_o>(this);
    return m_CanvasRenderer;
}

Material_o* Graphic_o::get_defaultGraphicMaterial()
{
    vo_Statics* statics = vo_GetStatics();
    if (IsNullObject(statics->s_DefaultMaterial))
        statics->s_DefaultMaterial = Canvas_o::GetDefaultCanvasMaterial();
    return statics->s_DefaultMaterial;
}

Mesh_o* Graphic_o::get_workerMesh()
{
    vo_Statics* statics = vo_GetStatics();
    if (IsNullObject(statics->s_Mesh))
    {
        Mesh_o* mesh = vo::New<Mesh_o>();
        mesh->set_name(vo::StringNew("UI Worker Mesh"));
        mesh->set_hideFlags(kWorkerMeshHideFlags);
        statics->s_Mesh = mesh;
    }
    return statics->s_Mesh;
}

bool Graphic_o::get_useLegacyMeshGeneration()
{
    return m_UseLegacyMeshGeneration;
}

void Graphic_o::set_useLegacyMeshGeneration(bool value)
{
    m_UseLegacyMeshGeneration = value;
}

void Graphic_o::RegisterDirtyLayoutCallback(DorodAction_o* action)
{
    m_OnDirtyLayoutCallback = DorodAction_o::Combine(m_OnDirtyLayoutCallback, action);
}
void Graphic_o::UnregisterDirtyLayoutCallback(DorodAction_o* action)
{
    m_OnDirtyLayoutCallback = DorodAction_o::Remove(m_OnDirtyLayoutCallback, action);
}
void Graphic_o::RegisterDirtyVerticesCallback(DorodAction_o* action)
{
    m_OnDirtyVertsCallback = DorodAction_o::Combine(m_OnDirtyVertsCallback, action);
}
void Graphic_o::UnregisterDirtyVerticesCallback(DorodAction_o* action)
{
    m_OnDirtyVertsCallback = DorodAction_o::Remove(m_OnDirtyVertsCallback, action);
}
void Graphic_o::RegisterDirtyMaterialCallback(DorodAction_o* action)
{
    m_OnDirtyMaterialCallback = DorodAction_o::Combine(m_OnDirtyMaterialCallback, action);
}
void Graphic_o::UnregisterDirtyMaterialCallback(DorodAction_o* action)
{
    m_OnDirtyMaterialCallback = DorodAction_o::Remove(m_OnDirtyMaterialCallback, action);
}

void Graphic_o::CacheCanvas()
{
    CanvasList* canvases = ListPool<Canvas_o*>::Get();
    Component_GetComponentsInParentOfInto<Canvas_o>(this, false, canvases);
    if (canvases->Count() == 0)
        m_Canvas = nullptr;
    else
        for (int32_t i = 0; i < canvases->Count(); ++i)
            if (canvases->At(i)->get_isActiveAndEnabled())
            {
                m_Canvas = canvases->At(i);
                break;
            }
    ListPool<Canvas_o*>::Release(canvases);
}

Vector2_v Graphic_o::PixelAdjustPoint(Vector2_v point)
{
    Canvas_o* current = canvas();
    if (!SnapsToPixels(current))
        return point;
    return RectTransformUtility_o::PixelAdjustPoint(point, get_transform(), current);
}

Rect_v Graphic_o::GetPixelAdjustedRect()
{
    Canvas_o* current = canvas();
    if (!SnapsToPixels(current))
        return vo::NullCheck(rectTransform())->get_rect();
    return RectTransformUtility_o::PixelAdjustRect(rectTransform(), current);
}
} // namespace DorodEngine::UI
