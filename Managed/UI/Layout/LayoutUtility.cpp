/*
 * Measures a rect by polling the layout elements on its object and choosing one value by priority,
 * then by size. The public size questions lead to GetLayoutProperty, each with a selector delegate
 * that names the getter to read. Selectors are created on demand and kept in static fields, and
 * their identity lets the poll call the getter directly instead of through the delegate.
 * LayoutUtility_TryGetPlainSizes is a separate route that repeats the same choice for three sizes
 * in one poll, so a change to the selection rule has to be made in both places.
 */
#include "Managed/UI/Layout/LayoutUtility.h"

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/Utility/ListPool.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"

#include <algorithm>
#include <climits>

namespace DorodEngine::UI
{
namespace
{
// Creates the selector on the first request and stores it in the caller's static field. Later
// calls return that same object, which LayoutUtilitySelectorSlot depends on, as it compares
// pointers. The method is looked up by name with one parameter, so the string must match a Select
// method of LayoutUtility; these are static, hence the null target.
LayoutUtility_PropertySelector_o* Selector(LayoutUtility_PropertySelector_o** cache, const char* method)
{
    if (*cache == nullptr)
        *cache = static_cast<LayoutUtility_PropertySelector_o*>(
            vo::DelegateCreate(LayoutUtility_PropertySelector_o::vo_Class(), nullptr,
                               vo::ClassGetMethod(LayoutUtility_o::vo_Class(), method, 1)));
    return *cache;
}

// The enum's value is used as the index of the getter in the interface, so the two must stay in
// the same order.
float Size(ILayoutElement_o* e, LayoutElementSlot slot)
{
    return vo::CallInterface<float()>(vo::NullCheck(e), ILayoutElement_o::vo_Class(), static_cast<int>(slot));
}

// The getter slot one of the cached selectors reads, or -1 for any other
// selector: a cached selector's call is its getter's call, made here without
// the trip through the delegate.
int LayoutUtilitySelectorSlot(LayoutUtility_PropertySelector_o* property)
{
    // Has to come first: selectors not yet created are null fields, and a null property would
    // match the first of them and be read as a minimum width.
    if (property == nullptr)
        return -1;
    LayoutUtility_o::vo_Statics* statics = LayoutUtility_o::vo_GetStatics();
    if (property == statics->s_MinWidth)
        return static_cast<int>(LayoutElementSlot::MinWidth);
    if (property == statics->s_PreferredWidth)
        return static_cast<int>(LayoutElementSlot::PreferredWidth);
    if (property == statics->s_FlexibleWidth)
        return static_cast<int>(LayoutElementSlot::FlexibleWidth);
    if (property == statics->s_MinHeight)
        return static_cast<int>(LayoutElementSlot::MinHeight);
    if (property == statics->s_PreferredHeight)
        return static_cast<int>(LayoutElementSlot::PreferredHeight);
    if (property == statics->s_FlexibleHeight)
        return static_cast<int>(LayoutElementSlot::FlexibleHeight);
    // A delegate that a caller built itself ends here, even one over the same Select method, and
    // is then invoked in the ordinary way.
    return -1;
}
} // namespace

// The delegate is declared beside LayoutUtility in C++ but flagged as a nested class; the hook
// supplies the nested name and the enclosing type.
void LayoutUtility_PropertySelector_Hook(vo::ClassInfo* klass)
{
    klass->name = "PropertySelector";
    klass->declaringType = LayoutUtility_o::vo_Class();
}

float LayoutUtility_o::GetMinSize(RectTransform_o* rect, int32_t axis)
{
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}

float LayoutUtility_o::GetPreferredSize(RectTransform_o* rect, int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}

float LayoutUtility_o::GetFlexibleSize(RectTransform_o* rect, int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

float LayoutUtility_o::GetMinWidth(RectTransform_o* rect)
{
    return GetLayoutProperty(rect, Selector(&vo_GetStatics()->s_MinWidth, "SelectMinWidth"), 0.0f);
}

// The two sizes are chosen separately, so they may come from different elements. With a minimum of
// 100 and a preferred size of 60 the result is 100.
float LayoutUtility_o::GetPreferredWidth(RectTransform_o* rect)
{
    vo_Statics* statics = vo_GetStatics();
    return std::max(GetLayoutProperty(rect, Selector(&statics->s_MinWidth, "SelectMinWidth"), 0.0f),
                    GetLayoutProperty(rect, Selector(&statics->s_PreferredWidth, "SelectPreferredWidth"), 0.0f));
}

float LayoutUtility_o::GetFlexibleWidth(RectTransform_o* rect)
{
    return GetLayoutProperty(rect, Selector(&vo_GetStatics()->s_FlexibleWidth, "SelectFlexibleWidth"), 0.0f);
}

float LayoutUtility_o::GetMinHeight(RectTransform_o* rect)
{
    return GetLayoutProperty(rect, Selector(&vo_GetStatics()->s_MinHeight, "SelectMinHeight"), 0.0f);
}

float LayoutUtility_o::GetPreferredHeight(RectTransform_o* rect)
{
    vo_Statics* statics = vo_GetStatics();
    return std::max(GetLayoutProperty(rect, Selector(&statics->s_MinHeight, "SelectMinHeight"), 0.0f),
                    GetLayoutProperty(rect, Selector(&statics->s_PreferredHeight, "SelectPreferredHeight"), 0.0f));
}

float LayoutUtility_o::GetFlexibleHeight(RectTransform_o* rect)
{
    return GetLayoutProperty(rect, Selector(&vo_GetStatics()->s_FlexibleHeight, "SelectFlexibleHeight"), 0.0f);
}

// For callers that do not need to know which element supplied the value; the answer goes to a
// local and is dropped.
float LayoutUtility_o::GetLayoutProperty(RectTransform_o* rect, LayoutUtility_PropertySelector_o* property,
                                         float defaultValue)
{
    ILayoutElement_o* source = nullptr;
    return GetLayoutProperty(rect, property, defaultValue, &source);
}

float LayoutUtility_o::GetLayoutProperty(RectTransform_o* rect, LayoutUtility_PropertySelector_o* property,
                                         float defaultValue, ILayoutElement_o** source)
{
    *source = nullptr;
    // A null rect gives 0 whatever defaultValue is; the default is for a rect on which no element
    // sets the property.
    if (DorodEngine::Object_o::op_Equality(rect, nullptr))
        return 0.0f;
    // System.Type objects live for the process: the element type is asked once.
    static vo::Vo2ZozReflectionType* const s_ElementType = vo::ClassGetSystemType(ILayoutElement_o::vo_Class());
    vo::ClassInfo* const elementClass = ILayoutElement_o::vo_Class();
    vo::ClassInfo* const behaviourClass = Behaviour_o::vo_Class();
    // Worked out once before the loop, since the selector is the same for all elements.
    const int selectorSlot = LayoutUtilitySelectorSlot(property);
    vo::List<Component_o*>* components = ListPool<Component_o*>::Get();
    rect->GetComponents(s_ElementType, components);
    float value = defaultValue;
    // The lowest possible start, so the first element that sets a value replaces the default even
    // when its priority is negative.
    int32_t bestPriority = INT32_MIN;
    // Consecutive elements mostly share a class: its behaviour test is kept.
    vo::ClassInfo* testedClass = nullptr;
    bool testedIsBehaviour = false;
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        auto* element = static_cast<ILayoutElement_o*>(static_cast<vo::Vo2ZozObject*>(components->At(i)));
        if (element != nullptr)
        {
            vo::ClassInfo* klass = static_cast<vo::Vo2ZozObject*>(element)->klass;
            if (klass != testedClass)
            {
                testedClass = klass;
                testedIsBehaviour = vo::ClassIsAssignableFrom(behaviourClass, klass);
            }
            // Only behaviours can be switched off; an element of another component class takes
            // part without this test.
            if (testedIsBehaviour && !static_cast<Behaviour_o*>(static_cast<vo::Vo2ZozObject*>(element))->get_isActiveAndEnabled())
                continue;
        }
        const int32_t elementPriority = vo::CallInterface<int32_t()>(
            vo::NullCheck(element), elementClass, static_cast<int>(LayoutElementSlot::LayoutPriority));
        // Checked before the size is read, so an outranked element is not asked for it.
        if (elementPriority < bestPriority)
            continue;
        const float prop =
            selectorSlot >= 0
                ? vo::CallInterface<float()>(element, elementClass, selectorSlot)
                : vo::InvokeDelegate<float(ILayoutElement_o*)>(vo::NullCheck(property), element);
        // Skipped before bestPriority is touched, so an unset value does not shut out lower
        // priorities: with (1, 50), (1, 80) and (2, -1) the answer stays 80. Zero passes as a real
        // size.
        if (prop < 0.0f)
            continue;
        // A higher priority takes over without comparing values, so 10 at priority 2 replaces 80
        // at priority 1. At equal priority a value must be strictly larger, so the earlier element
        // stays the source on a tie.
        if (elementPriority > bestPriority)
        {
            value = prop;
            bestPriority = elementPriority;
            *source = element;
        }
        else if (prop > value)
        {
            value = prop;
            *source = element;
        }
    }
    ListPool<Component_o*>::Release(components);
    return value;
}

bool LayoutUtility_TryGetPlainSizes(RectTransform_o* rect, int32_t axis, float* min, float* preferred,
                                    float* flexible)
{
    if (DorodEngine::Object_o::op_Equality(rect, nullptr))
    {
        *min = *preferred = *flexible = 0.0f;
        return true;
    }
    static vo::Vo2ZozReflectionType* const s_ElementType = vo::ClassGetSystemType(ILayoutElement_o::vo_Class());
    vo::ClassInfo* const plainClass = LayoutElement_o::vo_Class();
    vo::List<Component_o*>* components = ListPool<Component_o*>::Get();
    rect->GetComponents(s_ElementType, components);
    const int32_t count = components->Count();
    bool plain = true;
    // The class must match exactly: a derived class could override the getters, and then the sizes
    // might not be plain field reads. With no elements the test holds and all three sizes come out
    // as 0.
    for (int32_t i = 0; plain && i < count; ++i)
        plain = components->At(i) != nullptr && components->At(i)->klass == plainClass;
    if (!plain)
    {
        // The pooled list goes back on this exit too, before the caller starts its own three
        // polls.
        ListPool<Component_o*>::Release(components);
        return false;
    }
    // The selection of GetLayoutProperty, for the three properties at once:
    // the highest priority that sets a value wins, ties go to the larger.
    float values[3] = {0.0f, 0.0f, 0.0f};
    // Each size keeps its own best priority. If one element sets only a flexible 1 at priority 2
    // and another only a minimum of 30 at priority 1, both values count, and the preferred size
    // becomes 30 through the minimum.
    int32_t best[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    for (int32_t i = 0; i < count; ++i)
    {
        auto* element = static_cast<LayoutElement_o*>(static_cast<vo::Vo2ZozObject*>(components->At(i)));
        if (!element->get_isActiveAndEnabled())
            continue;
        const int32_t priority = element->get_layoutPriority();
        const float props[3] = {axis == 0 ? element->get_minWidth() : element->get_minHeight(),
                                axis == 0 ? element->get_preferredWidth() : element->get_preferredHeight(),
                                axis == 0 ? element->get_flexibleWidth() : element->get_flexibleHeight()};
        for (int k = 0; k < 3; ++k)
        {
            // Outranked and unset values are skipped for this size alone; the element can still
            // supply the other two.
            if (priority < best[k] || props[k] < 0.0f)
                continue;
            if (priority > best[k])
            {
                values[k] = props[k];
                best[k] = priority;
            }
            else if (props[k] > values[k])
                values[k] = props[k];
        }
    }
    ListPool<Component_o*>::Release(components);
    *min = values[0];
    *preferred = std::max(values[0], values[1]);
    *flexible = values[2];
    return true;
}

// This and the five selectors below are reached through the names given to Selector, so renaming
// one means changing its string as well. GetLayoutProperty bypasses their bodies for the cached
// delegates, so they must do no more than read the getter.
float LayoutUtility_o::SelectMinWidth(ILayoutElement_o* e)
{
    return Size(e, LayoutElementSlot::MinWidth);
}

float LayoutUtility_o::SelectPreferredWidth(ILayoutElement_o* e)
{
    return Size(e, LayoutElementSlot::PreferredWidth);
}

float LayoutUtility_o::SelectFlexibleWidth(ILayoutElement_o* e)
{
    return Size(e, LayoutElementSlot::FlexibleWidth);
}

float LayoutUtility_o::SelectMinHeight(ILayoutElement_o* e)
{
    return Size(e, LayoutElementSlot::MinHeight);
}

float LayoutUtility_o::SelectPreferredHeight(ILayoutElement_o* e)
{
    return Size(e, LayoutElementSlot::PreferredHeight);
}

float LayoutUtility_o::SelectFlexibleHeight(ILayoutElement_o* e)
{
    return Size(e, LayoutElementSlot::FlexibleHeight);
}
} // namespace DorodEngine::UI
