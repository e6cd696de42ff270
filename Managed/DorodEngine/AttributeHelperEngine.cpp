#include "Managed/DorodEngine/AttributeHelperEngine.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"

#include <vector>

namespace DorodEngine
{
namespace
{
vo::ClassInfo* ClassOf(vo::Vo2ZozReflectionType* type)
{
    return type != nullptr && type->type != nullptr ? type->type->klass : nullptr;
}

// The walk up from a type: each class in turn, stopping at null or at
// MonoBehaviour, which is not examined.
template <class Visit> void WalkUpToMonoBehaviour(vo::ClassInfo* klass, Visit visit)
{
    vo::ClassInfo* monoBehaviour = MonoBehaviour_o::vo_Class();
    for (vo::ClassInfo* k = klass; k != nullptr && k != monoBehaviour; k = k->parent)
        if (!visit(k))
            return;
}

vo::Vo2ZozObject* ElementAt(vo::Vo2ZozArray* array, uintptr_t index)
{
    vo::BoundsCheck(array, index);
    return reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array))[index];
}

vo::Vo2ZozArray* TypeArray(const std::vector<vo::ClassInfo*>& classes)
{
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Type(), static_cast<intptr_t>(classes.size()));
    auto** elements = reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array));
    for (size_t i = 0; i < classes.size(); ++i)
        elements[i] = classes[i] != nullptr ? vo::ClassGetSystemType(classes[i]) : nullptr;
    return array;
}
} // namespace

vo::Vo2ZozReflectionType* AttributeHelperEngine_o::GetParentTypeDisallowingMultipleInclusion(vo::Vo2ZozReflectionType* type)
{
    std::vector<vo::ClassInfo*> stack;
    WalkUpToMonoBehaviour(ClassOf(type), [&](vo::ClassInfo* k) {
        stack.push_back(k);
        return true;
    });
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (vo::ClassIsDefined(*it, DisallowMultipleInclusionAttribute_o::vo_Class(), false))
            return vo::ClassGetSystemType(*it);
    return nullptr;
}

vo::Vo2ZozArray* AttributeHelperEngine_o::GetRequiredComponents(vo::Vo2ZozReflectionType* type)
{
    // The types are kept as classes (never collected), so no managed
    // reference lives in native memory during the walk.
    bool haveList = false;
    std::vector<vo::ClassInfo*> list;
    vo::Vo2ZozArray* exact = nullptr;
    vo::ClassInfo* attributeClass = RequiredComponentsAttribute_o::vo_Class();
    WalkUpToMonoBehaviour(ClassOf(type), [&](vo::ClassInfo* k) {
        vo::Vo2ZozArray* attributes = static_cast<vo::Vo2ZozArray*>(vo::CastClass(
            vo::ClassGetCustomAttributes(k, attributeClass, false), vo::ArrayClassGet(attributeClass, 1)));
        vo::ClassInfo* baseClass = k->parent;
        const uintptr_t count = vo::ArrayLength(attributes);
        for (uintptr_t i = 0; i < count; ++i)
        {
            auto* attribute = static_cast<RequiredComponentsAttribute_o*>(ElementAt(attributes, i));
            vo::NullCheck(attribute);
            if (!haveList && count == 1 && baseClass == MonoBehaviour_o::vo_Class())
            {
                exact = TypeArray({ClassOf(attribute->m_Type0), ClassOf(attribute->m_Type1), ClassOf(attribute->m_Type2)});
                return false;
            }
            haveList = true;
            for (vo::Vo2ZozReflectionType* required : {attribute->m_Type0, attribute->m_Type1, attribute->m_Type2})
                if (required != nullptr)
                    list.push_back(ClassOf(required));
        }
        return true;
    });
    if (exact != nullptr)
        return exact;
    return haveList ? TypeArray(list) : nullptr;
}

bool AttributeHelperEngine_o::CheckIsEditorScript(vo::Vo2ZozReflectionType* type)
{
    bool found = false;
    WalkUpToMonoBehaviour(ClassOf(type), [&](vo::ClassInfo* k) {
        found = vo::ClassIsDefined(k, EditModeAttribute_o::vo_Class(), false);
        return !found;
    });
    return found;
}

int32_t AttributeHelperEngine_o::GetDefaultExecutionOrderFor(vo::Vo2ZozReflectionType* type)
{
    DefaultExecutionOrder_o* order = AttributeHelperEngine_GetCustomAttributeOfType<DefaultExecutionOrder_o>(type);
    return order != nullptr ? order->m_Order : 0;
}

vo::Vo2ZozObject* AttributeHelperEngine_GetCustomAttributeOfClass(vo::Vo2ZozReflectionType* type,
                                                                 vo::ClassInfo* attributeClass)
{
    vo::Vo2ZozArray* attributes =
        vo::ClassGetCustomAttributes(vo::NullCheck(ClassOf(vo::NullCheck(type))), attributeClass, true);
    return vo::ArrayLength(attributes) != 0 ? ElementAt(attributes, 0) : nullptr;
}

} // namespace DorodEngine
