// DorodEngine.UI.LayoutUtility: the minimum, preferred and flexible size of a
// rect transform on an axis (0 horizontal, else vertical), polled from every
// enabled ILayoutElement on its object: the highest priority that sets the
// value (0 or more) wins outright, and among elements of that priority the
// largest value; the default stays when none sets it. The preferred size is
// at least the minimum. A null rect measures 0. The property selectors are
// made once, on first use. Main thread.
#pragma once

#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/UI/Layout/ILayoutElement.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace DorodEngine::UI
{
struct LayoutUtility_o;
void LayoutUtility_PropertySelector_Hook(vo::ClassInfo* klass);
// LayoutUtility/PropertySelector: one size of an element.
VO_MANAGED_DELEGATE(LayoutUtility_PropertySelector, kUIAssembly, "", vo::kClassNestedPublic,
                    float(ILayoutElement_o*), LayoutUtility_PropertySelector_Hook);

VO_MANAGED_CLASS(LayoutUtility, vo::Object_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Private, LayoutUtility_PropertySelector_o*, s_MinWidth),
    STATIC_FIELD(Private, LayoutUtility_PropertySelector_o*, s_PreferredWidth),
    STATIC_FIELD(Private, LayoutUtility_PropertySelector_o*, s_FlexibleWidth),
    STATIC_FIELD(Private, LayoutUtility_PropertySelector_o*, s_MinHeight),
    STATIC_FIELD(Private, LayoutUtility_PropertySelector_o*, s_PreferredHeight),
    STATIC_FIELD(Private, LayoutUtility_PropertySelector_o*, s_FlexibleHeight),
    STATIC_METHOD(Public, float, GetMinSize, (RectTransform_o * rect, int32_t axis)),
    STATIC_METHOD(Public, float, GetPreferredSize, (RectTransform_o * rect, int32_t axis)),
    STATIC_METHOD(Public, float, GetFlexibleSize, (RectTransform_o * rect, int32_t axis)),
    STATIC_METHOD(Public, float, GetMinWidth, (RectTransform_o * rect)),
    STATIC_METHOD(Public, float, GetPreferredWidth, (RectTransform_o * rect)),
    STATIC_METHOD(Public, float, GetFlexibleWidth, (RectTransform_o * rect)),
    STATIC_METHOD(Public, float, GetMinHeight, (RectTransform_o * rect)),
    STATIC_METHOD(Public, float, GetPreferredHeight, (RectTransform_o * rect)),
    STATIC_METHOD(Public, float, GetFlexibleHeight, (RectTransform_o * rect)),
    STATIC_METHOD(Public, float, GetLayoutProperty,
                  (RectTransform_o * rect, LayoutUtility_PropertySelector_o* property, float defaultValue)),
    STATIC_METHOD(Public, float, GetLayoutProperty,
                  (RectTransform_o * rect, LayoutUtility_PropertySelector_o* property, float defaultValue,
                   ILayoutElement_o** source)),
    // The selectors' bodies.
    STATIC_METHOD(Private, float, SelectMinWidth, (ILayoutElement_o * e)),
    STATIC_METHOD(Private, float, SelectPreferredWidth, (ILayoutElement_o * e)),
    STATIC_METHOD(Private, float, SelectFlexibleWidth, (ILayoutElement_o * e)),
    STATIC_METHOD(Private, float, SelectMinHeight, (ILayoutElement_o * e)),
    STATIC_METHOD(Private, float, SelectPreferredHeight, (ILayoutElement_o * e)),
    STATIC_METHOD(Private, float, SelectFlexibleHeight, (ILayoutElement_o * e)));

// The min, preferred and flexible size of rect on an axis, as GetMinSize,
// GetPreferredSize and GetFlexibleSize answer them, from one look at rect's
// elements. Answered (true) when every element on rect is a plain
// LayoutElement, whose getters only read its fields, so nothing can change
// between the three questions; otherwise false, with nothing written, and
// the caller asks the three.
bool LayoutUtility_TryGetPlainSizes(RectTransform_o* rect, int32_t axis, float* min, float* preferred,
                                    float* flexible);
} // namespace DorodEngine::UI
