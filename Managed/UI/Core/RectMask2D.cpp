/*
 * Keeps a set of clip targets and, on each PerformClipping, hands them the common rectangle of
 * this mask and the masks above it. Changes in the hierarchy or the target set only raise
 * m_ClippersDirty, and the next pass rebuilds the mask list once for all of them. The last
 * rectangle and its validity are stored, so a pass can tell whether targets need new values.
 * Enabling registers the mask with the clipper registry, and disabling empties both collections
 * and takes it out again.
 */
#include "Managed/UI/Core/RectMask2D.h"

#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/UI/Core/ClipperRegistry.h"
#include "Managed/UI/Core/Clipping.h"
#include "Managed/UI/Core/MaskUtilities.h"
#include "Managed/UI/Core/MaskableGraphic.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Managed/UI/Utility/ListPool.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

namespace DorodEngine::UI
{
namespace
{
using CanvasList = vo::List<Canvas_o*>;

vo::Vo2ZozArray* RectMask2DAttributes()
{
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Attribute(), 2);
    // The length above must match the slots filled here, since the array is written through a raw
    // pointer.
    auto** items = reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array));
    items[0] = vo::New<RequiredComponentAttribute_o>(vo::ClassGetSystemType(RectTransform_o::vo_Class()));
    items[1] = vo::New<DisallowMultipleInclusionAttribute_o>();
    return array;
}

IClipper_o* AsClipper(RectMask2D_o* mask)
{
    return static_cast<IClipper_o*>(static_cast<vo::Vo2ZozObject*>(mask));
}

bool SameRect(const Rect_v& a, const Rect_v& b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}
} // namespace

void RectMask2D_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &RectMask2DAttributes);
}

void RectMask2D_o::Constructor() {}

int32_t RectMask2D_o::targetCount() const
{
    return m_ClipTargets->Count();
}

Rect_v RectMask2D_o::get_canvasRect()
{
    CanvasList* canvases = ListPool<Canvas_o*>::Get();
    Component_GetComponentsInParentOfInto<Canvas_o>(this, false, canvases);
    // The search runs upward from this object, so the last canvas found is the outermost. It is
    // read before the list goes back to the pool, where another caller may take and refill it.
    Canvas_o* outermost = canvases->Count() > 0 ? canvases->At(canvases->Count() - 1) : nullptr;
    ListPool<Canvas_o*>::Release(canvases);
    return m_VertexClipper->GetCanvasRect(rectTransform(), outermost);
}

RectTransform_o* RectMask2D_o::get_rectTransform()
{
    // Looked up on first use and kept from then on.
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform_o>();
    return m_RectTransform;
}

void RectMask2D_o::OnEnable()
{
    UIBehaviour_o::OnEnable();
    // OnDisable emptied the mask list, so the first pass after enabling has to collect it again.
    m_ClippersDirty = true;
    ClipperRegistry_o::Register(AsClipper(this));
    MaskUtilities_o::Notify2DMaskStateChanged(this);
}

void RectMask2D_o::OnDisable()
{
    UIBehaviour_o::OnDisable();
    // Both collections are emptied before the notification goes out, so whatever it sets off finds
    // this mask without targets.
    m_ClipTargets->Clear();
    m_Clippers->Clear();
    ClipperRegistry_o::Unregister(AsClipper(this));
    MaskUtilities_o::Notify2DMaskStateChanged(this);
}

bool RectMask2D_o::IsRaycastLocationValid(Vector2_v sp, Camera_o* eventCamera)
{
    // A disabled mask clips nothing, so it must not block hits outside its rectangle either.
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility_o::RectangleContainsScreenPoint(rectTransform(), sp, eventCamera);
}

void RectMask2D_o::PerformClipping()
{
    if (m_ClippersDirty)
    {
        MaskUtilities_o::GetRectMasksForClip(this, m_Clippers);
        m_ClippersDirty = false;
    }
    bool validRect = true;
    const Rect_v clipRect = Clipping_o::FindCullAndClipWorldRect(m_Clippers, &validRect);
    const bool changed = !SameRect(clipRect, m_LastClipRect);
    // An unchanged rectangle skips the loop unless m_ForceClip is set, which is how a newly added
    // target gets its rectangle while the mask stands still.
    if (changed || m_ForceClip)
    {
        for (auto it = m_ClipTargets->Begin(); it.MoveNext();)
            IClippable_SetClipRect(it.Current(), clipRect, validRect);
        m_LastClipRect = clipRect;
        m_LastClipRectValid = validRect;
    }
    for (auto it = m_ClipTargets->Begin(); it.MoveNext();)
    {
        vo::Vo2ZozObject* target = it.Current();
        // Only maskable graphics have a renderer to ask about movement. Any other kind of target
        // goes straight to the cull call in every pass.
        if (target != nullptr && vo::ClassIsAssignableFrom(MaskableGraphic_o::vo_Class(), target->klass))
        {
            auto* graphic = static_cast<MaskableGraphic_o*>(target);
            if (!graphic->canvasRenderer()->hasMoved() && !changed)
                continue;
        }
        // Culling uses the stored pair, so it agrees with what the targets were last handed.
        IClippable_Cull(target, m_LastClipRect, m_LastClipRectValid);
    }
}

void RectMask2D_o::AddClippable(IClippable_o* clippable)
{
    if (clippable == nullptr)
        return;
    m_ClippersDirty = true;
    // The targets form a set, so adding one twice keeps a single entry.
    m_ClipTargets->Add(clippable);
    m_ForceClip = true;
}

void RectMask2D_o::RemoveClippable(IClippable_o* clippable)
{
    if (clippable == nullptr)
        return;
    m_ClippersDirty = true;
    // The false validity flag is what switches clipping off; the zero rectangle is only a filler.
    IClippable_SetClipRect(clippable, Rect_v{}, false);
    m_ClipTargets->Remove(clippable);
    m_ForceClip = true;
}

void RectMask2D_o::OnTransformParentChanged()
{
    UIBehaviour_o::OnTransformParentChanged();
    // A new parent can bring other masks above this one.
    m_ClippersDirty = true;
}

void RectMask2D_o::OnCanvasHierarchyChanged()
{
    UIBehaviour_o::OnCanvasHierarchyChanged();
    m_ClippersDirty = true;
}
} // namespace DorodEngine::UI
