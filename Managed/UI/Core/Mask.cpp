/*
 * Turns a UI object's graphic into a stencil mask with two material variants: one writes the
 * mask's bit when the graphic draws, the other takes it out when the renderer pops.
 * GetModifiedMaterial derives both from the nesting depth and keeps them in fields until OnDisable
 * gives them back. Enabling, disabling and a changed showMaskGraphic mark the graphic's material
 * dirty instead of rebuilding the variants on the spot.
 */
#include "Managed/UI/Core/Mask.h"

#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Core/MaskUtilities.h"
#include "Managed/UI/Core/StencilMaterial.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

namespace DorodEngine::UI
{
namespace
{
constexpr int32_t kStencilBits = 8;

vo::Vo2ZozArray* MaskAttributes()
{
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Attribute(), 2);
    auto** items = reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array));
    items[0] = vo::New<RequiredComponentAttribute_o>(vo::ClassGetSystemType(RectTransform_o::vo_Class()));
    items[1] = vo::New<DisallowMultipleInclusionAttribute_o>();
    return array;
}
} // namespace

void Mask_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &MaskAttributes);
}

bool Mask_MaskEnabled(Mask_o* self)
{
    // Looked up once, on the first call; the virtual call then picks the receiver's override each
    // time.
    static const vo::MethodInfo* s_Method = vo::FindMethod<bool()>(Mask_o::vo_Class(), "MaskEnabled");
    return vo::CallVirtual<bool()>(vo::NullCheck(self), s_Method);
}

void Mask_o::Constructor() {}

RectTransform_o* Mask_o::get_rectTransform()
{
    // Filled while the cache holds no reference; a destroyed one stays.
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform_o>();
    return m_RectTransform;
}

Graphic_o* Mask_o::get_graphic()
{
    if (m_Graphic == nullptr)
        m_Graphic = GetComponent<Graphic_o>();
    return m_Graphic;
}

bool Mask_o::get_showMaskGraphic()
{
    return m_ShowMaskGraphic;
}

void Mask_o::set_showMaskGraphic(bool value)
{
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    // The colour mask is chosen in GetModifiedMaterial, so a new value shows only after the
    // material is rebuilt.
    if (!IsNull(graphic()))
        Graphic_SetMaterialDirty(graphic());
}

bool Mask_o::MaskEnabled()
{
    return UIBehaviour_IsActive(this) && !IsNull(graphic());
}

void Mask_o::OnSiblingGraphicEnabledDisabled() {}

void Mask_o::OnEnable()
{
    UIBehaviour_o::OnEnable();
    if (!IsNull(graphic()))
    {
        graphic()->canvasRenderer()->set_hasPopInstruction(true);
        Graphic_SetMaterialDirty(graphic());
    }
    MaskUtilities_o::NotifyStencilStateChanged(this);
}

void Mask_o::OnDisable()
{
    UIBehaviour_o::OnDisable();
    if (!IsNull(graphic()))
    {
        Graphic_SetMaterialDirty(graphic());
        graphic()->canvasRenderer()->set_hasPopInstruction(false);
        graphic()->canvasRenderer()->set_popMaterialCount(0);
    }
    // Each variant taken with Add is given back here, and the field is cleared so that it is not
    // given back twice.
    StencilMaterial_o::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
    StencilMaterial_o::Remove(m_UnmaskMaterial);
    m_UnmaskMaterial = nullptr;
    MaskUtilities_o::NotifyStencilStateChanged(this);
}

bool Mask_o::IsRaycastLocationValid(Vector2_v sp, Camera_o* eventCamera)
{
    // A mask that is off filters nothing, so every point is valid.
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility_o::RectangleContainsScreenPoint(rectTransform(), sp, eventCamera);
}

Material_o* Mask_o::GetModifiedMaterial(Material_o* baseMaterial)
{
    if (!Mask_MaskEnabled(this))
        return baseMaterial;
    Transform_o* sortRoot = MaskUtilities_o::FindRootSortOverrideCanvas(get_transform());
    const int32_t depth = MaskUtilities_o::GetStencilDepth(get_transform(), sortRoot);
    // Depth 7 uses the last bit, 128; depth 8 would need 256, which an 8-bit stencil cannot hold.
    if (depth >= kStencilBits)
    {
        Debug_o::LogError(vo::StringNew("A mask nested 8 deep or more cannot mask"), get_gameObject());
        return baseMaterial;
    }
    const ColorWriteMask colour = m_ShowMaskGraphic ? ColorWriteMask::All : ColorWriteMask::None;
    // With no mask above there is nothing to test: the mask writes 1 wherever it draws, and its
    // pop writes zero.
    if (depth == 0)
    {
        Material_o* mask = StencilMaterial_o::Add(baseMaterial, 1, StencilOp::Replace, CompareFunction::Always, colour);
        // The old variant is given back only after the new one has been obtained.
        StencilMaterial_o::Remove(m_MaskMaterial);
        m_MaskMaterial = mask;
        Material_o* unmask = StencilMaterial_o::Add(baseMaterial, 1, StencilOp::Zero, CompareFunction::Always,
                                                    ColorWriteMask::None);
        StencilMaterial_o::Remove(m_UnmaskMaterial);
        m_UnmaskMaterial = unmask;
    }
    else
    {
        // At depth 2, bit is 4: the mask compares the lower bits with 3, the bits of the two masks
        // above, and writes 7.
        const int32_t bit = 1 << depth;
        Material_o* mask = StencilMaterial_o::Add(baseMaterial, bit | (bit - 1), StencilOp::Replace,
                                                  CompareFunction::Equal, colour, bit - 1, bit | (bit - 1));
        StencilMaterial_o::Remove(m_MaskMaterial);
        m_MaskMaterial = mask;
        graphic()->canvasRenderer()->set_hasPopInstruction(true);
        // The pop reads only the lower bits, so it matches whether or not this mask's own bit is
        // set. At depth 2 it writes 3 through write mask 7, which turns 7 back into 3.
        Material_o* unmask = StencilMaterial_o::Add(baseMaterial, bit - 1, StencilOp::Replace, CompareFunction::Equal,
                                                    ColorWriteMask::None, bit - 1, bit | (bit - 1));
        StencilMaterial_o::Remove(m_UnmaskMaterial);
        m_UnmaskMaterial = unmask;
    }
    CanvasRenderer_o* renderer = graphic()->canvasRenderer();
    renderer->set_popMaterialCount(1);
    renderer->SetPopMaterial(m_UnmaskMaterial, 0);
    return m_MaskMaterial;
}
} // namespace DorodEngine::UI
