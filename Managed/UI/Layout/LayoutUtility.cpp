#include "Managed/UI/Layout/LayoutUtility.h"

#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/UI/Utility/ListPool.h"
#include "Platform/ScriptingRuntime/VoDelegate.h"

#include <algorithm>
#include <climits>

namespace DorodEngine::UI
{
namespace
{
LayoutUtility_PropertySelector_o* Selector(LayoutUtility_PropertySelector_o** cache, const char* method)
{
    if (*cache == nullptr)
        *cache = static_cast<LayoutUtility_PropertySelector_o*>(
            vo::DelegateCreate(LayoutUtility_PropertySelector_o::vo_Class(), nullptr,
                               vo::ClassGetMethod(LayoutUtility_o::vo_Class(), method, 1)));
    return *cache;
}

float Size(ILayoutElement_o* e, LayoutElementSlot slot)
{
    return vo::CallInterface<float()>(vo::NullCheck(e), ILayoutElement_o::vo_Class(), static_cast<int>(slot));
}
} // namespace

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
    if (DorodEngine::Object_o::op_Equality(rect, nullptr))
        return 0.0f;
    vo::List<Component_o*>* components = ListPool<Component_o*>::Get();
    rect->GetComponents(vo::ClassGetSystemType(ILayoutElement_o::vo_Class()), components);
    float value = defaultValue;
    int32_t bestPriority = INT32_MIN;
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        auto* element = static_cast<ILayoutElement_o*>(static_cast<vo::Vo2ZozObject*>(components->At(i)));
        auto* behaviour = vo::As<Behaviour_o>(element);
        if (behaviour != nullptr && !behaviour->get_isActiveAndEnabled())
            continue;
        const int32_t elementPriority =
            vo::CallInterface<int32_t()>(vo::NullCheck(element), ILayoutElement_o::vo_Class(),
                                         static_cast<int>(LayoutElementSlot::LayoutPriority));
        if (elementPriority < bestPriority)
            continue;
        const float prop = vo::InvokeDelegate<float(ILayoutElement_o*)>(vo::NullCheck(property), element);
        if (prop < 0.0f)
            continue;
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
