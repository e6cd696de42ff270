// DorodEngine.UI.LayoutElement: sizes an author sets for a rect transform,
// reported to the layout system at priority 1 (above the priority 0 of
// groups, images and texts), each −1 when unset so that the other elements
// of the object decide; ignoreLayout takes the object out of its parent
// group. It computes nothing. Each setter marks the layout dirty only on a
// change; enabling, a change of parent (before and after), applied
// animation properties and a change of the canvas hierarchy mark it too.
//
// Stored scene data: m_IgnoreLayout, m_MinWidth, m_MinHeight,
// m_PreferredWidth, m_PreferredHeight, m_FlexibleWidth, m_FlexibleHeight,
// m_LayoutPriority. Needs a RectTransform.
#pragma once

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Layout/ILayoutElement.h"
#include "Managed/UI/Layout/ILayoutIgnorer.h"

namespace DorodEngine::UI
{
void LayoutElement_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(LayoutElement, UIBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(ILayoutElement_o, ILayoutIgnorer_o),
    FIELD(Private, bool, m_IgnoreLayout, false),
    FIELD_ATTRIBUTES(m_IgnoreLayout, SerializeField_o),
    FIELD(Private, float, m_MinWidth, -1.0f),
    FIELD_ATTRIBUTES(m_MinWidth, SerializeField_o),
    FIELD(Private, float, m_MinHeight, -1.0f),
    FIELD_ATTRIBUTES(m_MinHeight, SerializeField_o),
    FIELD(Private, float, m_PreferredWidth, -1.0f),
    FIELD_ATTRIBUTES(m_PreferredWidth, SerializeField_o),
    FIELD(Private, float, m_PreferredHeight, -1.0f),
    FIELD_ATTRIBUTES(m_PreferredHeight, SerializeField_o),
    FIELD(Private, float, m_FlexibleWidth, -1.0f),
    FIELD_ATTRIBUTES(m_FlexibleWidth, SerializeField_o),
    FIELD(Private, float, m_FlexibleHeight, -1.0f),
    FIELD_ATTRIBUTES(m_FlexibleHeight, SerializeField_o),
    FIELD(Private, int32_t, m_LayoutPriority, 1),
    FIELD_ATTRIBUTES(m_LayoutPriority, SerializeField_o),
    CTOR(Protected, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, bool, get_ignoreLayout, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_ignoreLayout, (bool value)),
    METHOD(Public | Virtual | NewSlot, void, CalculateLayoutInputHorizontal, ()),
    METHOD(Public | Virtual | NewSlot, void, CalculateLayoutInputVertical, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_minWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_minWidth, (float value)),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_minHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_minHeight, (float value)),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_preferredWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_preferredWidth, (float value)),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_preferredHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_preferredHeight, (float value)),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_flexibleWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_flexibleWidth, (float value)),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_flexibleHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_flexibleHeight, (float value)),
    METHOD(Public | Virtual | NewSlot | SpecialName, int32_t, get_layoutPriority, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_layoutPriority, (int32_t value)),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnTransformParentChanged, ()),
    METHOD(Protected | Virtual, void, OnDidApplyAnimationProperties, ()),
    METHOD(Protected | Virtual, void, OnBeforeTransformParentChanged, ()),
    METHOD(Protected | Virtual, void, OnCanvasHierarchyChanged, ()),
    METHOD(Protected, void, SetDirty, ()),
    HOOK(LayoutElement_Hook));
} // namespace DorodEngine::UI
