/*
 * Keeps a graphic's stencil material and rect clipping in step with the masks above it. Hierarchy,
 * enable and mask changes only flag the stencil depth as stale and mark the material dirty; the
 * depth is counted again when GetModifiedMaterial next runs. Rect clipping is handled at once:
 * UpdateClipParent finds the current rect mask and moves the graphic's registration to it. The
 * registered mask then drives the graphic through Cull and SetClipRect.
 */
#include "Managed/UI/Core/MaskableGraphic.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Core/Mask.h"
#include "Managed/UI/Core/MaskUtilities.h"
#include "Managed/UI/Core/RectMask2D.h"
#include "Managed/UI/Core/StencilMaterial.h"
#include "Managed/UI/UIModule/UISystemProfilerApi.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Platform/ScriptingRuntime/VoApi.h"

namespace DorodEngine::UI
{
namespace
{
IClippable_o* AsClippable(MaskableGraphic_o* graphic)
{
    return static_cast<IClippable_o*>(static_cast<vo::Vo2ZozObject*>(graphic));
}

// The stencil bits of the masks enclosing a graphic: the low depth bits. The
// stencil has eight bits and masks 8 deep or more do not mask, so no more
// than eight are ever set (a deeper hierarchy from data must not overflow).
int32_t LowBits(int32_t depth)
{
    // Depth 1 gives 1, depth 3 gives (1 << 3) - 1 = 7, and depth 12 is capped to 8 and gives 255.
    // Depth 0 gives 0.
    const int32_t capped = depth < 8 ? depth : 8;
    return (1 << capped) - 1;
}
} // namespace

void MaskableGraphic_CullStateChangedEvent_Hook(vo::ClassInfo* klass)
{
    // Gives the event class the generic event instantiated for Boolean as its runtime parent.
    klass->parent = vo::GenericClassGet(DorodEvent1_o::vo_Class(), vo::corlib::Boolean());
}

void MaskableGraphic_CullStateChangedEvent_o::Constructor() {}

void MaskableGraphic_o::Constructor() {}

MaskableGraphic_CullStateChangedEvent_o* MaskableGraphic_o::get_onCullStateChanged()
{
    return m_OnCullStateChanged;
}

void MaskableGraphic_o::set_onCullStateChanged(MaskableGraphic_CullStateChangedEvent_o* value)
{
    m_OnCullStateChanged = value;
}

bool MaskableGraphic_o::get_maskable()
{
    return m_Maskable;
}

void MaskableGraphic_o::set_maskable(bool value)
{
    if (value == m_Maskable)
        return;
    m_Maskable = value;
    // The flag has to be set along with the dirty mark; without it the rebuild would reuse the
    // cached depth.
    m_ShouldRecalculateStencil = true;
    Graphic_SetMaterialDirty(this);
}

Material_o* MaskableGraphic_o::GetModifiedMaterial(Material_o* baseMaterial)
{
    Material_o* toUse = baseMaterial;
    if (m_ShouldRecalculateStencil)
    {
        Transform_o* rootCanvas = MaskUtilities_o::FindRootSortOverrideCanvas(get_transform());
        // A graphic that is not maskable gets depth 0 and so keeps its base material below. The
        // result is cached until the flag is set again.
        m_StencilValue = m_Maskable ? MaskUtilities_o::GetStencilDepth(get_transform(), rootCanvas) : 0;
        m_ShouldRecalculateStencil = false;
    }
    Mask_o* mask = GetComponent<Mask_o>();
    if (m_StencilValue > 0 && (IsNull(mask) || !UIBehaviour_IsActive(mask)))
    {
        const int32_t bits = LowBits(m_StencilValue);
        // With two masks above, bits is 3, passed both as the value to compare and as a mask, so
        // the Equal test looks only at the bits of those masks. The new variant is taken before
        // the held one is given back, so a variant that stays the same is held throughout.
        Material_o* variant = StencilMaterial_o::Add(toUse, bits, StencilOp::Keep, CompareFunction::Equal,
                                                     ColorWriteMask::All, bits, 0);
        StencilMaterial_o::Remove(m_MaskMaterial);
        m_MaskMaterial = variant;
        toUse = m_MaskMaterial;
    }
    return toUse;
}

void MaskableGraphic_o::Cull(Rect_v clipRect, bool validRect)
{
    // An invalid clip rectangle hides the graphic without working out its own rectangle.
    const bool cull = !validRect || !clipRect.Overlaps(get_rootCanvasRect(), true);
    UpdateCull(cull);
}

void MaskableGraphic_o::UpdateCull(bool cull)
{
    CanvasRenderer_o* renderer = canvasRenderer();
    // The old flag must be read before it is overwritten. Listeners run after the write, so they
    // see the renderer in its new state.
    const bool changed = renderer->cull() != cull;
    renderer->set_cull(cull);
    if (!changed)
        return;
    // Made once, on the first change. The strong handle is never freed, which keeps the collector
    // from taking a string that only this static refers to.
    static vo::Vo2ZozString* const s_Marker = static_cast<vo::Vo2ZozString*>(vo::GCHandleGetTarget(
        vo::GCHandleNew(vo::StringNew("MaskableGraphic.UpdateCull"), vo::kGCHandleKindStrong)));
    UISystemProfilerApi_o::AddMarker(s_Marker, this);
    bool argument = cull;
    DorodEvent1_Invoke(vo::NullCheck(m_OnCullStateChanged), &argument);
    Graphic_SetVerticesDirty(this);
}

void MaskableGraphic_o::SetClipRect(Rect_v clipRect, bool validRect)
{
    // An invalid rectangle turns clipping off here, whereas Cull takes it as a reason to hide the
    // graphic.
    if (validRect)
        canvasRenderer()->EnableRectClipping(clipRect);
    else
        canvasRenderer()->DisableRectClipping();
}

void MaskableGraphic_o::OnEnable()
{
    Graphic_o::OnEnable();
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    Graphic_SetMaterialDirty(this);
    // A mask counts in GetStencilDepth only while its graphic is active, so enabling this graphic
    // can change the depth of everything below. OnDisable notifies for the same reason.
    if (!IsNull(GetComponent<Mask_o>()))
        MaskUtilities_o::NotifyStencilStateChanged(this);
}

void MaskableGraphic_o::OnDisable()
{
    Graphic_o::OnDisable();
    m_ShouldRecalculateStencil = true;
    Graphic_SetMaterialDirty(this);
    // The graphic no longer counts as active, so this finds no parent, leaves the rect mask and
    // clears the cull flag.
    UpdateClipParent();
    StencilMaterial_o::Remove(m_MaskMaterial);
    // Cleared so that the next Remove, in GetModifiedMaterial or here, does not give the same
    // variant back twice.
    m_MaskMaterial = nullptr;
    if (!IsNull(GetComponent<Mask_o>()))
        MaskUtilities_o::NotifyStencilStateChanged(this);
}

void MaskableGraphic_o::OnTransformParentChanged()
{
    Graphic_o::OnTransformParentChanged();
    // Nothing is lost by leaving early: OnEnable sets the flag and finds the clip parent again.
    if (!get_isActiveAndEnabled())
        return;
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    Graphic_SetMaterialDirty(this);
}

void MaskableGraphic_o::ParentMaskStateChanged() {}

void MaskableGraphic_o::OnCanvasHierarchyChanged()
{
    Graphic_o::OnCanvasHierarchyChanged();
    if (!get_isActiveAndEnabled())
        return;
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    Graphic_SetMaterialDirty(this);
}

Rect_v MaskableGraphic_o::get_rootCanvasRect()
{
    // m_Corners is one buffer reused by every call, and its world positions are converted in
    // place. Without a canvas they stay in world space.
    rectTransform()->GetWorldCornersRow(m_Corners);
    Vector3_v* corners = m_Corners->Data();
    Canvas_o* c = canvas();
    if (!IsNull(c))
    {
        Transform_o* root = vo::NullCheck(c->rootCanvas())->get_transform();
        for (int i = 0; i < 4; ++i)
            corners[i] = root->InverseTransformPoint(corners[i]);
    }
    // Corners 0 and 2 are opposite. With (10, 20) and (110, 70) the result is x 10, y 20, width
    // 100, height 50; a graphic mirrored against the canvas gives a negative size.
    return MakeRect(corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y);
}

void MaskableGraphic_o::UpdateClipParent()
{
    RectMask2D_o* newParent =
        m_Maskable && UIBehaviour_IsActive(this) ? MaskUtilities_o::GetRectMaskForClippable(AsClippable(this)) : nullptr;
    // Leaving a mask also clears the cull flag, since that mask will no longer update it and the
    // graphic could stay hidden. A null newParent already differs from m_ParentMask, so the
    // activity test is not reached with null.
    if (!IsNull(m_ParentMask) && (newParent != m_ParentMask || !UIBehaviour_IsActive(newParent)))
    {
        m_ParentMask->RemoveClippable(AsClippable(this));
        UpdateCull(false);
    }
    // Also runs when the parent has not changed, so the same graphic may be added to its mask
    // repeatedly.
    if (!IsNull(newParent) && UIBehaviour_IsActive(newParent))
        newParent->AddClippable(AsClippable(this));
    m_ParentMask = newParent;
}

void MaskableGraphic_o::RecalculateClipping()
{
    UpdateClipParent();
}

void MaskableGraphic_o::RecalculateMasking()
{
    m_ShouldRecalculateStencil = true;
    Graphic_SetMaterialDirty(this);
}
} // namespace DorodEngine::UI
