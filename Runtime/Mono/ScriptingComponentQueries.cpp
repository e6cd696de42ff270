#include "Runtime/Mono/ScriptingComponentQueries.h"

#include "Platform/ScriptingRuntime/VoInvoker.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/DynamicArray.h"


namespace
{
const TypeRecord* PairedEngineClass(ScriptingClassPtr klass)
{
    MonoManager* manager = GetMonoManager();
    return manager != nullptr ? manager->FindNativeTypeForClass(klass) : nullptr;
}

// One classified search: what a component has to be to match.
struct ComponentMatcher
{
    ScriptingComponentSearchKind kind;
    ScriptingClassPtr klass;
    const TypeRecord* engineClass;
    RuntimeTypeIndex monoBehaviourIndex;

    bool Matches(Dorod::Component& component) const
    {
        switch (kind)
        {
        case kComponentSearchEngineClass:
            return engineClass->IsBaseOf(component.GetRuntimeTypeIndex());
        case kComponentSearchScriptClass:
        {
            if (component.GetRuntimeTypeIndex() != monoBehaviourIndex)
                return false;
            ScriptingObjectPtr instance = GetLiveScriptInstance(static_cast<MonoBehaviour&>(component));
            return instance != nullptr && ScriptingClassHasParent(ScriptingObjectGetClass(instance), klass);
        }
        case kComponentSearchInterface:
        {
            ScriptingClassPtr managed = nullptr;
            if (component.GetRuntimeTypeIndex() == monoBehaviourIndex)
            {
                ScriptingObjectPtr instance = GetLiveScriptInstance(static_cast<MonoBehaviour&>(component));
                managed = instance != nullptr ? ScriptingObjectGetClass(instance) : nullptr;
            }
            else
                managed = GetScriptingClassForNativeType(component.GetType());
            return managed != nullptr && ScriptingClassIsSubclassOf(managed, klass);
        }
        }
        return false;
    }
};

ComponentMatcher MakeMatcher(ScriptingClassPtr klass)
{
    ComponentMatcher matcher;
    matcher.klass = klass;
    matcher.engineClass = PairedEngineClass(klass);
    matcher.kind = ClassifyComponentSearch(klass);
    matcher.monoBehaviourIndex = TypeOf<MonoBehaviour>()->runtimeTypeIndex;
    return matcher;
}

// Tests one object's components; with first only stops at the first match.
// True when the search is over (first only and found).
bool SearchGameObject(GameObject& gameObject, bool exemptFromActivity, const ComponentMatcher& matcher,
                      bool firstOnly, dynamic_array<Dorod::Component*>& found)
{
    if (!exemptFromActivity && !gameObject.IsActive())
        return false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Dorod::Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || !matcher.Matches(*component))
            continue;
        if (found.capacity() == 0)
            found.reserve(10);
        found.push_back(component);
        if (firstOnly)
            return true;
    }
    return false;
}

void SearchChildren(GameObject& start, bool includeInactive, const ComponentMatcher& matcher, bool firstOnly,
                    dynamic_array<Dorod::Component*>& found)
{
    if (SearchGameObject(start, true, matcher, firstOnly, found))
        return;
    // Depth first in child order with an explicit stack: a deep hierarchy
    // cannot exhaust the thread's stack.
    dynamic_array<Transform*> pending(kMemTempAlloc);
    auto pushChildren = [&pending](GameObject& gameObject) {
        Transform* transform = gameObject.QueryTransform();
        if (transform == nullptr)
            return;
        for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
            if (Transform* child = transform->GetChild(i))
                pending.push_back(child);
    };
    pushChildren(start);
    while (!pending.empty())
    {
        Transform* child = pending.back();
        pending.pop_back();
        GameObject* gameObject = child->GetGameObjectPtr();
        if (gameObject == nullptr || !(gameObject->IsSelfActive() || includeInactive))
            continue;
        if (SearchGameObject(*gameObject, includeInactive, matcher, firstOnly, found))
            return;
        pushChildren(*gameObject);
    }
}

void SearchParents(GameObject& start, bool includeInactive, const ComponentMatcher& matcher, bool firstOnly,
                   dynamic_array<Dorod::Component*>& found)
{
    GameObject* current = &start;
    while (current != nullptr)
    {
        if (SearchGameObject(*current, includeInactive, matcher, firstOnly, found))
            return;
        Transform* transform = current->QueryTransform();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
}

ScriptingClassPtr ResultElementClass(const ScriptingGetComponentsArgs& args, ScriptingClassPtr searched)
{
    if (args.useSearchTypeAsArrayReturnType)
        return searched;
    ScriptingClassPtr component = GetCoreScriptingClasses().component;
    return component != nullptr ? component : searched;
}
} // namespace

ScriptingComponentSearchKind ClassifyComponentSearch(ScriptingClassPtr klass)
{
    if (PairedEngineClass(klass) != nullptr)
        return kComponentSearchEngineClass;
    if (!ScriptingClassIsInterface(klass))
        return kComponentSearchScriptClass;
    return kComponentSearchInterface;
}

ScriptingObjectPtr GetComponentsImplementation(const ScriptingGetComponentsArgs& args)
{
    if (args.systemType == nullptr)
    {
        RaiseArgumentException("Type cannot be null.");
        return nullptr;
    }
    ScriptingClassPtr klass = ScriptingClassFromSystemType(args.systemType);
    vo::List<vo::Vo2ZozObject*>* list = nullptr;
    if (args.resultList != nullptr)
    {
        if (!ScriptingClassIsCorlibList(ScriptingObjectGetClass(args.resultList)))
        {
            RaiseArgumentException("The result list of a component search has to be a List.");
            return nullptr;
        }
        list = reinterpret_cast<vo::List<vo::Vo2ZozObject*>*>(args.resultList);
    }

    dynamic_array<Dorod::Component*> found(kMemTempAlloc);
    if (klass != nullptr && args.gameObject != nullptr)
    {
        const ComponentMatcher matcher = MakeMatcher(klass);
        if (!args.recursive)
            SearchGameObject(*args.gameObject, true, matcher, args.firstOnly, found);
        else if (args.direction == 1)
            SearchParents(*args.gameObject, args.includeInactive, matcher, args.firstOnly, found);
        else
            SearchChildren(*args.gameObject, args.includeInactive, matcher, args.firstOnly, found);
    }

    if (args.firstOnly)
        return found.empty() ? nullptr : GetOrCreateScriptingWrapper(found[0]);

    ScriptingClassPtr elementClass = ResultElementClass(args, klass != nullptr ? klass : vo::corlib::Object());
    const size_t count = found.size();
    if (list == nullptr)
    {
        ScriptingArrayPtr array = ScriptingArrayNew(elementClass, sizeof(void*), count);
        if (array == nullptr)
            return nullptr;
        for (size_t i = 0; i < count; ++i)
            ScriptingArraySetRef(array, i, GetOrCreateScriptingWrapper(found[i]));
        return reinterpret_cast<ScriptingObjectPtr>(array);
    }

    if (list->_items == nullptr || list->_items->maxLength < count)
    {
        ScriptingArrayPtr items = ScriptingArrayNew(elementClass, sizeof(void*), count);
        if (items == nullptr)
            return nullptr;
        list->_items = reinterpret_cast<vo::Array<vo::Vo2ZozObject*>*>(items);
    }
    ScriptingArrayPtr items = reinterpret_cast<ScriptingArrayPtr>(list->_items);
    for (size_t i = 0; i < count; ++i)
        ScriptingArraySetRef(items, i, GetOrCreateScriptingWrapper(found[i]));
    list->_size = static_cast<int32_t>(count);
    ++list->_version;
    return nullptr;
}

ScriptingObjectPtr GetComponentFastPath(GameObject* gameObject, ScriptingObjectPtr systemType)
{
    if (gameObject == nullptr || systemType == nullptr)
        return nullptr;
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
        return nullptr;
    if (const TypeRecord* engineClass = PairedEngineClass(klass))
    {
        Dorod::Component* component = gameObject->QueryComponentByType(engineClass);
        return GetOrCreateScriptingWrapper(component);
    }
    ScriptingGetComponentsArgs args;
    args.gameObject = gameObject;
    args.systemType = systemType;
    args.firstOnly = true;
    args.includeInactive = true;
    args.useSearchTypeAsArrayReturnType = true;
    return GetComponentsImplementation(args);
}
