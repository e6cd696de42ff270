// DorodEngine.UI.MaskableGraphic: a graphic that stencil masks and rect
// masks act on. Its material is the stencil variant that tests the bits of
// the enabled masks above it (counted lazily after any change that can
// alter them; none while an active Mask sits on its own object). It joins
// the nearest usable rect mask above it as a clippable: the mask hands it
// the clip rectangle and asks it to cull itself when it lies wholly outside
// (onCullStateChanged is raised once per change of the renderer's cull
// flag, and the vertices are marked dirty).
//
// Stored scene data: m_Maskable, m_OnCullStateChanged.
#pragma once

#include "Managed/DorodEngine/DorodEvent1.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Core/IClippable.h"
#include "Managed/UI/Core/IMaskable.h"
#include "Managed/UI/Core/IMaterialModifier.h"

namespace DorodEngine::UI
{
struct MaskableGraphic_o;
struct RectMask2D_o;

void MaskableGraphic_CullStateChangedEvent_Hook(vo::ClassInfo* klass);
// MaskableGraphic/CullStateChangedEvent: DorodEvent<bool>.
VO_MANAGED_CLASS(MaskableGraphic_CullStateChangedEvent, DorodEvent1_o, kUIAssembly, "",
                 vo::kClassNestedPublic | vo::kClassSerializable,
    NESTED(MaskableGraphic_o, "CullStateChangedEvent"),
    CTOR(Public, ()),
    HOOK(MaskableGraphic_CullStateChangedEvent_Hook));

using Vector3Array = vo::Array<Vector3_v>;

VO_MANAGED_CLASS(MaskableGraphic, Graphic_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic | vo::kClassAbstract,
    INTERFACES(IClippable_o, IMaskable_o, IMaterialModifier_o),
    FIELD(Protected | NonSerialized, bool, m_ShouldRecalculateStencil, true),
    FIELD(Protected | NonSerialized, Material_o*, m_MaskMaterial),
    FIELD(Private | NonSerialized, RectMask2D_o*, m_ParentMask),
    FIELD(Private, bool, m_Maskable, true),
    FIELD_ATTRIBUTES(m_Maskable, SerializeField_o),
    FIELD(Private, MaskableGraphic_CullStateChangedEvent_o*, m_OnCullStateChanged,
          vo::New<MaskableGraphic_CullStateChangedEvent_o>()),
    FIELD_ATTRIBUTES(m_OnCullStateChanged, SerializeField_o),
    FIELD(Protected | NonSerialized, int32_t, m_StencilValue),
    FIELD(Private | NonSerialized, Vector3Array*, m_Corners, Vector3Array::New(4)),
    CTOR(Protected, ()),
    PROPERTY(Public, MaskableGraphic_CullStateChangedEvent_o*, onCullStateChanged, get, set),
    PROPERTY(Public, bool, maskable, get, set),
    METHOD(Public | Virtual | NewSlot, Material_o*, GetModifiedMaterial, (Material_o * baseMaterial)),
    METHOD(Public | Virtual | NewSlot, void, Cull, (Rect_v clipRect, bool validRect)),
    METHOD(Public | Virtual | NewSlot, void, SetClipRect, (Rect_v clipRect, bool validRect)),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Protected | Virtual, void, OnTransformParentChanged, ()),
    METHOD(Public | Virtual | NewSlot, void, ParentMaskStateChanged, ()),
    METHOD(Protected | Virtual, void, OnCanvasHierarchyChanged, ()),
    PROPERTY(Private, Rect_v, rootCanvasRect, get),
    METHOD(Private, void, UpdateCull, (bool cull)),
    METHOD(Private, void, UpdateClipParent, ()),
    METHOD(Public | Virtual | NewSlot, void, RecalculateClipping, ()),
    METHOD(Public | Virtual | NewSlot, void, RecalculateMasking, ()),
    // The tests read the cached depth, the held variant and the rect mask.
    CPP(int32_t stencilValue() const { return m_StencilValue; }
        Material_o* maskMaterial() const { return m_MaskMaterial; }
        RectMask2D_o* parentMask() const { return m_ParentMask; }));
} // namespace DorodEngine::UI
