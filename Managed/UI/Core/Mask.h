// DorodEngine.UI.Mask: makes the graphic on its object a stencil mask for
// everything below it. A mask at depth d (enabled masks above it up to the
// sorting root) draws with a variant that sets stencil bit d inside the
// masks above, and pops with one that clears it again; the maskable
// graphics below test the bits (MaskableGraphic). The mask graphic's colour
// is drawn only with showMaskGraphic. Depth 8 or more cannot mask (the
// stencil has eight bits): an error is logged and the material is left.
// Raycasts below it hit only inside its rectangle.
//
// Stored scene data: m_ShowMaskGraphic (formerly "m_ShowGraphic"). Needs a
// RectTransform; one mask per object.
#pragma once

#include "Managed/DorodEngine/Camera.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/UI/Core/IMaterialModifier.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/UIModule/ICanvasRaycastFilter.h"

namespace DorodEngine::UI
{
struct Graphic_o;

void Mask_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(Mask, UIBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(ICanvasRaycastFilter_o, IMaterialModifier_o),
    FIELD(Private | NonSerialized, RectTransform_o*, m_RectTransform),
    FIELD(Private, bool, m_ShowMaskGraphic, true),
    FIELD_ATTRIBUTES(m_ShowMaskGraphic, SerializeField_o),
    FIELD(Private | NonSerialized, Graphic_o*, m_Graphic),
    FIELD(Private | NonSerialized, Material_o*, m_MaskMaterial),
    FIELD(Private | NonSerialized, Material_o*, m_UnmaskMaterial),
    CTOR(Protected, ()),
    PROPERTY(Public, RectTransform_o*, rectTransform, get),
    PROPERTY(Public, bool, showMaskGraphic, get, set),
    PROPERTY(Public, Graphic_o*, graphic, get),
    METHOD(Public | Virtual | NewSlot, bool, MaskEnabled, ()),
    METHOD(Public | Virtual | NewSlot, void, OnSiblingGraphicEnabledDisabled, ()),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Public | Virtual | NewSlot, bool, IsRaycastLocationValid, (Vector2_v sp, Camera_o* eventCamera)),
    METHOD(Public | Virtual | NewSlot, Material_o*, GetModifiedMaterial, (Material_o * baseMaterial)),
    HOOK(Mask_Hook),
    CPP(Material_o* maskMaterial() const { return m_MaskMaterial; }
        Material_o* unmaskMaterial() const { return m_UnmaskMaterial; }));

// MaskEnabled through the receiver's override.
bool Mask_MaskEnabled(Mask_o* self);
} // namespace DorodEngine::UI
