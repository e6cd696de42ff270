// DorodEngine.UI.AspectRatioFitter: keeps its own rect at a width-to-height
// ratio, at once whenever it is enabled, its rect's dimensions change or a
// setting changes (it does nothing in the layout passes): the height from
// the width, the width from the height, the largest rect of the ratio
// inside the parent, or the smallest that covers it (a parent that is no
// rect transform counts as size 0 × 0).
//
// A ratio that is not above 0 or not finite (stored data; the setter takes
// any value) leaves the rect alone, with one warning per fitter.
//
// Stored scene data: m_AspectMode, m_AspectRatio. Needs a RectTransform;
// one per object.
#pragma once

#include "Managed/DorodEngine/DrivenRectTransformTracker.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Layout/ILayoutSelfController.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine::UI
{
struct AspectRatioFitter_o;

VO_MANAGED_ENUM(AspectRatioFitter_AspectMode, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(AspectRatioFitter_o, "AspectMode"), VALUE(None, 0), VALUE(WidthControlsHeight, 1),
    VALUE(HeightControlsWidth, 2), VALUE(FitInParent, 3), VALUE(EnvelopeParent, 4));

void AspectRatioFitter_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(AspectRatioFitter, UIBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(ILayoutController_o, ILayoutSelfController_o),
    FIELD(Private, AspectRatioFitter_AspectMode_v, m_AspectMode),
    FIELD_ATTRIBUTES(m_AspectMode, SerializeField_o),
    FIELD(Private, float, m_AspectRatio, 1.0f),
    FIELD_ATTRIBUTES(m_AspectRatio, SerializeField_o),
    FIELD(Private | NonSerialized, RectTransform_o*, m_Rect),
    FIELD(Private | NonSerialized, DrivenRectTransformTracker_v, m_Tracker),
    FIELD(Private | NonSerialized, bool, m_UnusableRatioReported),
    CTOR(Protected, ()),
    PROPERTY(Public, AspectRatioFitter_AspectMode_v, aspectMode, get, set),
    PROPERTY(Public, float, aspectRatio, get, set),
    PROPERTY(Private, RectTransform_o*, rectTransform, get),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Protected | Virtual, void, OnRectTransformDimensionsChange, ()),
    METHOD(Private, void, UpdateRect, ()),
    METHOD(Private, float, GetSizeDeltaToProduceSize, (float size, int32_t axis)),
    METHOD(Private, Vector2_v, GetParentSize, ()),
    METHOD(Public | Virtual | NewSlot, void, SetLayoutHorizontal, ()),
    METHOD(Public | Virtual | NewSlot, void, SetLayoutVertical, ()),
    METHOD(Protected, void, SetDirty, ()),
    HOOK(AspectRatioFitter_Hook));
} // namespace DorodEngine::UI
