// DorodEngine.UI.LayoutGroup: the base of the layout groups. It lists the
// children that take part (active in the hierarchy, and not left out by
// all of their layout ignorers), keeps the totals the subclass computes per
// axis (padding included) and places children from the group's left edge
// (axis 0) or downwards from its top edge (axis 1). The alignment of a
// TextAnchor value v is column v % 3 on axis 0 and row v / 3 on axis 1,
// each times 0.5 (0 keeps children left, or at the top).
//
// Marking dirty asks for a layout rebuild of the group's rect; while the
// canvas update registry works through its layout queue it is deferred to
// the next frame by a coroutine. Every property setter marks dirty only on
// a change (a new padding record counts as one even with equal numbers).
// Enabling, a change of the children, applied animation properties and,
// for a root group only, a change of its own dimensions mark it dirty;
// disabling asks for the rebuild at once.
//
// Stored scene data: m_Padding, m_ChildAlignment (formerly "m_Alignment").
// Needs a RectTransform; one group per object.
#pragma once

#include "Managed/DorodEngine/DrivenRectTransformTracker.h"
#include "Managed/DorodEngine/RectOffset.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/TextRenderingModule/TextAnchor.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Layout/ILayoutElement.h"
#include "Managed/UI/Layout/ILayoutGroup.h"
#include "Managed/UI/Utility/SetPropertyUtility.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"

#include <type_traits>

namespace DorodEngine::UI
{
using RectTransformList = vo::List<RectTransform_o*>;

void LayoutGroup_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(LayoutGroup, UIBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic | vo::kClassAbstract,
    INTERFACES(ILayoutElement_o, ILayoutController_o, ILayoutGroup_o),
    FIELD(Protected, RectOffset_o*, m_Padding, vo::New<RectOffset_o>()),
    FIELD_ATTRIBUTES(m_Padding, SerializeField_o),
    FIELD(Protected, TextAnchor_v, m_ChildAlignment),
    FIELD_ATTRIBUTES(m_ChildAlignment, SerializeField_o),
    FIELD(Private | NonSerialized, RectTransform_o*, m_Rect),
    FIELD(Protected | NonSerialized, DrivenRectTransformTracker_v, m_Tracker),
    FIELD(Private | NonSerialized, Vector2_v, m_TotalMinSize),
    FIELD(Private | NonSerialized, Vector2_v, m_TotalPreferredSize),
    FIELD(Private | NonSerialized, Vector2_v, m_TotalFlexibleSize),
    FIELD(Private | NonSerialized, RectTransformList*, m_RectChildren, RectTransformList::New()),
    CTOR(Protected, ()),
    PROPERTY(Public, RectOffset_o*, padding, get, set),
    PROPERTY(Public, TextAnchor_v, childAlignment, get, set),
    PROPERTY(Protected, RectTransform_o*, rectTransform, get),
    PROPERTY(Protected, RectTransformList*, rectChildren, get),
    PROPERTY(Private, bool, isRootLayoutGroup, get),
    METHOD(Public | Virtual | NewSlot, void, CalculateLayoutInputHorizontal, ()),
    ABSTRACT(Public, void, CalculateLayoutInputVertical, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_minWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_preferredWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_flexibleWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_minHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_preferredHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_flexibleHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, int32_t, get_layoutPriority, ()),
    ABSTRACT(Public, void, SetLayoutHorizontal, ()),
    ABSTRACT(Public, void, SetLayoutVertical, ()),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Protected | Virtual, void, OnDidApplyAnimationProperties, ()),
    METHOD(Protected | Virtual, void, OnRectTransformDimensionsChange, ()),
    METHOD(Protected | Virtual | NewSlot, void, OnTransformChildrenChanged, ()),
    METHOD(Protected, float, GetTotalMinSize, (int32_t axis)),
    METHOD(Protected, float, GetTotalPreferredSize, (int32_t axis)),
    METHOD(Protected, float, GetTotalFlexibleSize, (int32_t axis)),
    METHOD(Protected, float, GetStartOffset, (int32_t axis, float requiredSpaceWithoutPadding)),
    METHOD(Protected, float, GetAlignmentOnAxis, (int32_t axis)),
    METHOD(Protected, void, SetLayoutInputForAxis, (float totalMin, float totalPreferred, float totalFlexible,
                                                    int32_t axis)),
    METHOD(Protected, void, SetChildAlongAxis, (RectTransform_o * rect, int32_t axis, float pos)),
    METHOD(Protected, void, SetChildAlongAxis, (RectTransform_o * rect, int32_t axis, float pos, float size)),
    METHOD(Protected, void, SetDirty, ()),
    STATIC_METHOD(Private, vo::Enumerator, DelayedSetDirty, (RectTransform_o * rectTransform)),
    HOOK(LayoutGroup_Hook),
    // SetProperty(ref currentValue, newValue): replaces the field and marks
    // dirty unless nothing changed (references: both null or equal by the
    // current value's Equals; values: equal, NaN equal to NaN).
    CPP(template <class T> void SetProperty(T& currentValue, T newValue)
        {
            if constexpr (std::is_pointer_v<T>)
            {
                if ((currentValue == nullptr && newValue == nullptr) ||
                    (currentValue != nullptr && SetPropertyUtility_ObjectEquals(currentValue, newValue)))
                    return;
            }
            else if (vo::EqualityComparer<T>::Equals(currentValue, newValue))
                return;
            currentValue = newValue;
            SetDirty();
        }
        RectTransformList* children() { return m_RectChildren; }
        bool isRoot() { return get_isRootLayoutGroup(); }));
} // namespace DorodEngine::UI
