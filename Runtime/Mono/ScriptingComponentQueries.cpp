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
#include <atomic>
#include <vector>


namespace
{
// Bumped whenever the pairing of managed classes with engine classes may
// have changed (a mono manager rebuilt its tables or went away).
std::atomic<uint32_t> s_PairingGeneration{1};

ScriptingComponentSearchKind ClassifyWithPairing(ScriptingClassPtr klass, const TypeRecord* engineClass)
{
    if (engineClass != nullptr)
        return kComponentSearchEngineClass;
    if (!ScriptingClassIsInterface(klass))
        return kComponentSearchScriptClass;
    return kComponentSearchInterface;
}

// The searches run on whichever thread asks (the main thread in practice),
// so every cache and scratch buffer below belongs to its thread.

// What a searched class is, per thread: the pairing depends on the mono
// manager's tables, so an entry holds for one manager and one generation.
struct SearchClassEntry
{
    ScriptingClassPtr klass = nullptr;
    const MonoManager* manager = nullptr;
    uint32_t generation = 0;
    ScriptingComponentSearchKind kind = kComponentSearchScriptClass;
    const TypeRecord* engineClass = nullptr;
    // For an interface: whether an engine class's managed class implements
    // it; when none does, only scripts can match and engine components are
    // passed over without a look at their class.
    bool engineComponentsMayMatch = false;
};
constexpr size_t kSearchClassSlots = 64;
thread_local SearchClassEntry t_SearchClasses[kSearchClassSlots];

// Whether a component's managed class matches a searched class. A class's
// parents and interfaces are fixed for the class's life and classes are
// never freed, so an answer stays true for good.
struct ClassMatchEntry
{
    ScriptingClassPtr candidate = nullptr;
    ScriptingClassPtr searched = nullptr;
    bool withInterfaces = false;
    bool matches = false;
};
constexpr size_t kClassMatchSlots = 1024;
thread_local ClassMatchEntry t_ClassMatches[kClassMatchSlots];

size_t PointerHash(const void* a, const void* b)
{
    const uintptr_t x = reinterpret_cast<uintptr_t>(a) * 0x9E3779B97F4A7C15ull;
    const uintptr_t y = reinterpret_cast<uintptr_t>(b) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>((x ^ (y >> 7) ^ (x >> 29)));
}

// The last answer, asked first: a search mostly meets one class after another.
thread_local ClassMatchEntry t_LastClassMatch;

bool ClassMatches(ScriptingClassPtr candidate, ScriptingClassPtr searched, bool withInterfaces)
{
    ClassMatchEntry& last = t_LastClassMatch;
    if (last.candidate == candidate && last.searched == searched && last.withInterfaces == withInterfaces)
        return last.matches;
    ClassMatchEntry& entry = t_ClassMatches[PointerHash(candidate, searched) % kClassMatchSlots];
    if (entry.candidate == candidate && entry.searched == searched && entry.withInterfaces == withInterfaces)
    {
        last = entry;
        return entry.matches;
    }
    const bool matches = withInterfaces ? ScriptingClassIsSubclassOf(candidate, searched)
                                        : ScriptingClassHasParent(candidate, searched);
    entry.candidate = candidate;
    entry.searched = searched;
    entry.withInterfaces = withInterfaces;
    entry.matches = matches;
    last = entry;
    return matches;
}

const SearchClassEntry& LookUpSearchClass(ScriptingClassPtr klass)
{
    const MonoManager* manager = GetMonoManager();
    const uint32_t generation = s_PairingGeneration.load(std::memory_order_acquire);
    SearchClassEntry& entry = t_SearchClasses[PointerHash(klass, nullptr) % kSearchClassSlots];
    if (entry.klass == klass && entry.manager == manager && entry.generation == generation)
        return entry;
    entry.engineClass = manager != nullptr ? manager->FindNativeTypeForClass(klass) : nullptr;
    entry.kind = ClassifyWithPairing(klass, entry.engineClass);
    entry.engineComponentsMayMatch = entry.kind == kComponentSearchInterface && manager != nullptr &&
                                     manager->AnyNativeTypeClassIsSubclassOf(klass);
    entry.klass = klass;
    entry.manager = manager;
    entry.generation = generation;
    return entry;
}

// The last class seen to be a List, per thread (classes are never freed).
thread_local ScriptingClassPtr t_LastListClass = nullptr;

bool IsListClass(ScriptingClassPtr klass)
{
    if (klass == t_LastListClass)
        return true;
    if (!ScriptingClassIsCorlibList(klass))
        return false;
    t_LastListClass = klass;
    return true;
}

// One scratch buffer per thread for the matches and one for the pending
// children, reused from search to search; a search that finds one in use
// (it cannot happen today, no script runs during a search) uses its own.
template <class T> struct ScratchBuffer
{
    std::vector<T> items;
    bool inUse = false;
    // A search after the thread's buffers are gone (from a destructor run
    // at exit) finds them in use and takes its own.
    ~ScratchBuffer() { inUse = true; }
};
// A match, with its wrapper when the test already met it (a script's live
// instance, which is what GetOrCreateScriptingWrapper answers for it).
struct FoundComponent
{
    Dorod::Component* component;
    ScriptingObjectPtr wrapper;
};
thread_local ScratchBuffer<FoundComponent> t_FoundScratch;
thread_local ScratchBuffer<Transform*> t_PendingScratch;

template <class T> class ScratchLease
{
public:
    explicit ScratchLease(ScratchBuffer<T>& buffer)
        : m_Buffer(buffer.inUse ? nullptr : &buffer)
    {
        if (m_Buffer != nullptr)
        {
            m_Buffer->inUse = true;
            m_Buffer->items.clear();
        }
    }
    ~ScratchLease()
    {
        if (m_Buffer != nullptr)
        {
            m_Buffer->items.clear();
            m_Buffer->inUse = false;
        }
    }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    std::vector<T>& Items() { return m_Buffer != nullptr ? m_Buffer->items : m_Own; }

private:
    ScratchBuffer<T>* m_Buffer;
    std::vector<T> m_Own;
};

// One classified search: what a component has to be to match.
struct ComponentMatcher
{
    ScriptingComponentSearchKind kind;
    ScriptingClassPtr klass;
    const TypeRecord* engineClass;
    RuntimeTypeIndex monoBehaviourIndex;
    bool engineComponentsMayMatch;

    // Whether the component matches; a script's live instance met on the
    // way is left in wrapper.
    // typeIndex is the component's runtime type index, as its game object
    // keeps it beside the component: engine components that cannot match
    // are passed over without a look at the component itself.
    bool Matches(Dorod::Component& component, RuntimeTypeIndex typeIndex, ScriptingObjectPtr& wrapper) const
    {
        wrapper = nullptr;
        switch (kind)
        {
        case kComponentSearchEngineClass:
            return engineClass->IsBaseOf(typeIndex);
        case kComponentSearchScriptClass:
        {
            if (typeIndex != monoBehaviourIndex)
                return false;
            wrapper = GetLiveScriptInstance(static_cast<MonoBehaviour&>(component));
            return wrapper != nullptr && ClassMatches(ScriptingObjectGetClass(wrapper), klass, false);
        }
        case kComponentSearchInterface:
        {
            ScriptingClassPtr managed = nullptr;
            if (typeIndex == monoBehaviourIndex)
            {
                wrapper = GetLiveScriptInstance(static_cast<MonoBehaviour&>(component));
                managed = wrapper != nullptr ? ScriptingObjectGetClass(wrapper) : nullptr;
            }
            else if (engineComponentsMayMatch)
                managed = GetScriptingClassForNativeType(component.GetType());
            return managed != nullptr && ClassMatches(managed, klass, true);
        }
        }
        return false;
    }
};

ComponentMatcher MakeMatcher(ScriptingClassPtr klass)
{
    const SearchClassEntry& entry = LookUpSearchClass(klass);
    ComponentMatcher matcher;
    matcher.klass = klass;
    matcher.engineClass = entry.engineClass;
    matcher.kind = entry.kind;
    matcher.engineComponentsMayMatch = entry.engineComponentsMayMatch;
    matcher.monoBehaviourIndex = TypeOf<MonoBehaviour>()->runtimeTypeIndex;
    return matcher;
}

// Tests one object's components; with first only stops at the first match.
// True when the search is over (first only and found).
bool SearchGameObject(GameObject& gameObject, bool exemptFromActivity, const ComponentMatcher& matcher,
                      bool firstOnly, std::vector<FoundComponent>& found)
{
    if (!exemptFromActivity && !gameObject.IsActive())
        return false;
    // Matching runs no script, so the components stay as they are while
    // they are walked.
    for (const ComponentPair& pair : gameObject.GetComponentContainer())
    {
        Dorod::Component* component = pair.component;
        ScriptingObjectPtr wrapper = nullptr;
        if (component == nullptr || !matcher.Matches(*component, pair.typeIndex, wrapper))
            continue;
        found.push_back(FoundComponent{component, wrapper});
        if (firstOnly)
            return true;
    }
    return false;
}

void SearchChildren(GameObject& start, bool includeInactive, const ComponentMatcher& matcher, bool firstOnly,
                    std::vector<FoundComponent>& found)
{
    if (SearchGameObject(start, true, matcher, firstOnly, found))
        return;
    // Depth first in child order with an explicit stack: a deep hierarchy
    // cannot exhaust the thread's stack.
    ScratchLease<Transform*> lease(t_PendingScratch);
    std::vector<Transform*>& pending = lease.Items();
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
                   std::vector<FoundComponent>& found)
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

ScriptingObjectPtr WrapperOf(const FoundComponent& found)
{
    return found.wrapper != nullptr ? found.wrapper : GetOrCreateScriptingWrapper(found.component);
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
    return LookUpSearchClass(klass).kind;
}

void ComponentSearchPairingChanged()
{
    s_PairingGeneration.fetch_add(1, std::memory_order_acq_rel);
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
        if (!IsListClass(ScriptingObjectGetClass(args.resultList)))
        {
            RaiseArgumentException("The result list of a component search has to be a List.");
            return nullptr;
        }
        list = reinterpret_cast<vo::List<vo::Vo2ZozObject*>*>(args.resultList);
    }

    ScratchLease<FoundComponent> lease(t_FoundScratch);
    std::vector<FoundComponent>& found = lease.Items();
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
        return found.empty() ? nullptr : WrapperOf(found[0]);

    ScriptingClassPtr elementClass = ResultElementClass(args, klass != nullptr ? klass : vo::corlib::Object());
    const size_t count = found.size();
    if (list == nullptr)
    {
        ScriptingArrayPtr array = ScriptingArrayNew(elementClass, sizeof(void*), count);
        if (array == nullptr)
            return nullptr;
        for (size_t i = 0; i < count; ++i)
            ScriptingArraySetRef(array, i, WrapperOf(found[i]));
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
        ScriptingArraySetRef(items, i, WrapperOf(found[i]));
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
    if (const TypeRecord* engineClass = LookUpSearchClass(klass).engineClass)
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
