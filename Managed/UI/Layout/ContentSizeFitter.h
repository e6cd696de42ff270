// DorodEngine.UI.ContentSizeFitter: sizes its own rect, per axis, to the
// minimum or preferred size the layout elements of its object report (a
// group's totals, a text's natural size), inside the layout passes, with
// SetSizeWithCurrentAnchors so the size holds whatever the anchors. An
// unconstrained axis is left alone. Enabling, a change of its dimensions
// and a changed setting mark the layout; disabling asks for it at once.
//
// Stored scene data: m_HorizontalFit, m_VerticalFit. Needs a RectTransform.
#pragma once

#include "Managed/DorodEngine/DrivenRectTransformTracker.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Layout/ILayoutSelfController.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine::UI
{
struct ContentSizeFitter_o;

VO_MANAGED_ENUM(ContentSizeFitter_FitMode, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(ContentSizeFitter_o, "FitMode"), VALUE(Unconstrained, 0), VALUE(MinSize, 1), VALUE(PreferredSize, 2));

void ContentSizeFitter_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(ContentSizeFitter, UIBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(ILayoutController_o, ILayoutSelfController_o),
    FIELD(Protected, ContentSizeFitter_FitMode_v, m_HorizontalFit),
    FIELD_ATTRIBUTES(m_HorizontalFit, SerializeField_o),
    FIELD(Protected, ContentSizeFitter_FitMode_v, m_VerticalFit),
    FIELD_ATTRIBUTES(m_VerticalFit, SerializeField_o),
    FIELD(Private | NonSerialized, RectTransform_o*, m_Rect),
    FIELD(Private | NonSerialized, DrivenRectTransformTracker_v, m_Tracker),
    CTOR(Protected, ()),
    PROPERTY(Public, ContentSizeFitter_FitMode_v, horizontalFit, get, set),
    PROPERTY(Public, ContentSizeFitter_FitMode_v, verticalFit, get, set),
    PROPERTY(Private, RectTransform_o*, rectTransform, get),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Protected | Virtual, void, OnRectTransformDimensionsChange, ()),
    METHOD(Private, void, HandleSelfFittingAlongAxis, (int32_t axis)),
    METHOD(Public | Virtual | NewSlot, void, SetLayoutHorizontal, ()),
    METHOD(Public | Virtual | NewSlot, void, SetLayoutVertical, ()),
    METHOD(Protected, void, SetDirty, ()),
    HOOK(ContentSizeFitter_Hook));
} // namespace DorodEngine::UI
