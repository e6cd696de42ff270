/*
 * Decides whether a component may be added to or removed from a game object, and creates
 * components together with whatever they require. An add request first runs through
 * CanAddComponent, which changes nothing on the game object but recurses through the requirements
 * and lists what to create, dependencies first; AddComponentByType then creates the list in that
 * order. The native rules live in shared tables that are filled once, on the first check, from
 * pairs of class names. Script rules are asked through a table of callbacks, any of which may be
 * null, and each use handles that case. Removal reads the same requirement table in the other
 * direction.
 */
#include "Runtime/BaseClasses/AddComponent.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>
#include <strings.h>

namespace
{
// Passed to AwakeAfterLoad for everything created here. ResetAndAwake, which works on an existing
// object, passes 0 instead.
const int kCreatedAwakeMode = 4;
// The hide flag of a generated prefab (only an asset post-processor may change
// its components).
const int kHideFlagGeneratedPrefab = 8;
const char kEnginePrefix[] = "DorodEngine.";

// One member of a class's set: the set of a class is the run of entries with
// that owner, kept sorted by (owner, member) record address so that lookups
// and membership are halving searches.
struct RuleEntry
{
    const TypeRecord* owner;
    const TypeRecord* member;
    // Record addresses give an order that holds while the records stay in place, which is all the
    // searches need. It has no other meaning, so nothing should depend on the order in which a set
    // lists its members.
    bool operator<(const RuleEntry& other) const
    {
        if (owner != other.owner)
            return owner < other.owner;
        return member < other.member;
    }
    bool operator==(const RuleEntry& other) const { return owner == other.owner && member == other.member; }
};

// The three tables. The containers exist from runtime initialisation on
// (label Resource); they are filled on the first check.
struct ComponentRequirementTables
{
    dynamic_array<RuleEntry> required{kMemResource};
    dynamic_array<RuleEntry> conflicting{kMemResource};
    dynamic_array<const TypeRecord*> allowMultiple{kMemResource};
    // Belongs to the tables object and not to the process: tables created again after a cleanup
    // start out unfilled, and the next check fills them.
    bool built = false;
};
ComponentRequirementTables* s_Tables = nullptr;

// Does nothing when the tables exist, because InitComponentRequirements may have created them
// before the runtime initialisation gets here. The unused parameter is there to match the callback
// type.
void CreateComponentRequirementTables(void*)
{
    if (s_Tables != nullptr)
        return;
    void* memory = MemoryAllocate(sizeof(ComponentRequirementTables), 16, kMemResource, 0, __FILE__, __LINE__);
    s_Tables = new (memory) ComponentRequirementTables();
}

void DestroyComponentRequirementTables(void*)
{
    if (s_Tables == nullptr)
        return;
    // The memory came from MemoryAllocate and placement new, so the destructor has to be called by
    // hand before the block is freed, with the label it was allocated under.
    s_Tables->~ComponentRequirementTables();
    MemoryFree(s_Tables, kMemResource);
    s_Tables = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_ComponentRequirementRegistrar(&CreateComponentRequirementTables,
                                                                    &DestroyComponentRequirementTables, 0);

// Starts with every callback null. The helpers below then give neutral answers such as null, false
// or an empty name, so native components work without a scripting runtime.
ComponentScriptServices s_Scripts = {};

// The class of a bare name, or null when the registry does not know it.
const TypeRecord* FindRuleClass(const char* name)
{
    return FindTypeByName(name);
}

// Drops a pair that is already there. This happens in normal use, since the rule lists name base
// classes as well as classes derived from them, and both lead to the same pair.
void InsertSorted(dynamic_array<RuleEntry>& table, const RuleEntry& entry)
{
    RuleEntry* position = std::lower_bound(table.begin(), table.end(), entry);
    if (position != table.end() && *position == entry)
        return;
    table.insert(position, entry);
}

// Adds member to the set of owner and of every class derived from it.
void AddToSetsOfDerived(dynamic_array<RuleEntry>& table, const TypeRecord* owner, const TypeRecord* member)
{
    dynamic_array<const TypeRecord*> derived(kMemTempAlloc);
    // Expanding the rule here lets a lookup read a single run, with no walk up the base classes.
    // The price is that a class registered after the tables are filled gets no inherited rules.
    FindAllDerivedClasses(owner, derived, false);
    for (const TypeRecord* type : derived)
        InsertSorted(table, RuleEntry{type, member});
}

// Covers one direction and expands only a. Classes derived from b need no entries, because the
// checks test whether a component derives from the member.
void RegisterConflictingComponents(const TypeRecord* a, const TypeRecord* b)
{
    AddToSetsOfDerived(s_Tables->conflicting, a, b);
}

// The run of entries of owner in table, as a view into the table.
struct SetView
{
    // Both pointers go into the table's storage, so a view must not be kept across an insertion
    // into that table.
    const RuleEntry* first;
    const RuleEntry* last;
    // Matches the exact record: a class derived from a member is not found.
    bool Contains(const TypeRecord* member) const
    {
        const RuleEntry* found =
            std::lower_bound(first, last, member, [](const RuleEntry& e, const TypeRecord* m) { return e.member < m; });
        return found != last && found->member == member;
    }
};

// Entries are sorted by owner first, so the halving search lands on the start of the run and the
// loop walks to its end. A class without rules gives an empty view, first == last.
SetView FindSet(const dynamic_array<RuleEntry>& table, const TypeRecord* owner)
{
    const RuleEntry* first = std::lower_bound(table.begin(), table.end(), owner,
                                              [](const RuleEntry& e, const TypeRecord* o) { return e.owner < o; });
    const RuleEntry* last = first;
    while (last != table.end() && last->owner == owner)
        ++last;
    return SetView{first, last};
}

bool HasComponentOfType(const GameObject& gameObject, const TypeRecord* type)
{
    return gameObject.QueryComponentByType(type) != nullptr;
}

// A derived class counts too, so a pending class derived from Transform meets a Transform
// requirement.
bool HasPendingOfType(const ComponentsToAdd& pending, const TypeRecord* type)
{
    for (const ComponentToAdd& entry : pending)
    {
        if (entry.type->IsDerivedFrom(type))
            return true;
    }
    return false;
}

void SetError(core::string* error, const core::string& text)
{
    if (error != nullptr)
        *error = text;
}

// Returns an empty string in place of null, so the result can go straight into a %s or a name
// lookup.
const char* ScriptClassName(ScriptingClassPtr klass)
{
    if (klass == nullptr || s_Scripts.getClassName == nullptr)
        return "";
    const char* name = s_Scripts.getClassName(klass);
    return name != nullptr ? name : "";
}

// The same class counts as a subclass, even without an isSubclassOf callback. Null on either side
// gives false, so callers can pass the class of a component that has none.
bool ScriptIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    if (klass == nullptr || parent == nullptr)
        return false;
    if (klass == parent)
        return true;
    return s_Scripts.isSubclassOf != nullptr && s_Scripts.isSubclassOf(klass, parent);
}

MonoScript* FindScriptForClass(ScriptingClassPtr klass)
{
    if (klass == nullptr || s_Scripts.findScriptForClass == nullptr)
        return nullptr;
    return s_Scripts.findScriptForClass(klass);
}

// Null for anything that is not a script component, which callers rely on to run over all
// components without testing their kind.
ScriptingClassPtr BehaviourClass(Dorod::Component* component)
{
    if (component == nullptr || !component->Is<MonoBehaviour>() || s_Scripts.getBehaviourClass == nullptr)
        return nullptr;
    return s_Scripts.getBehaviourClass(static_cast<MonoBehaviour*>(component));
}

ScriptingClassPtr ManagedCounterpart(const TypeRecord* type)
{
    if (s_Scripts.getManagedCounterpart == nullptr)
        return nullptr;
    return s_Scripts.getManagedCounterpart(type);
}

// Status 0 means the script can be added, and a missing callback counts as 0. Any other status
// refuses; the chain below only picks the text.
bool CheckScriptCanBeAdded(MonoScript* script, core::string* error)
{
    if (script == nullptr)
    {
        SetError(error, core::string("Can't add script behaviour because the script couldn't be found."));
        return false;
    }
    int status = s_Scripts.getScriptStatus != nullptr ? s_Scripts.getScriptStatus(script) : 0;
    if (status == 0)
        return true;
    if (error == nullptr)
        return false;
    const char* name = script->GetName();
    // The order of the tests decides which reason is shown. A wrong file name comes before the
    // editor script test, and that one before the remaining codes; a status not listed, such as
    // -2, ends in the last text.
    if (status == -3)
        *error = Format("Can't add script behaviour %s. The scripts file name does not match the name of the class "
                        "defined in the script!",
                        name);
    else if (s_Scripts.isEditorScript != nullptr && s_Scripts.isEditorScript(script))
        *error = Format("Can't add script behaviour %s because it is an editor script. To attach a script it needs to "
                        "be outside the 'Editor' folder.",
                        name);
    else if (status == -5)
        *error = Format("Can't add script behaviour %s. The script can't be an interface!", name);
    else if (status == -4)
        *error = Format("Can't add script behaviour %s. The script class can't be abstract!", name);
    else if (status == -1)
        *error = Format("Script %s has not finished compilation yet. Please wait until compilation of the script has "
                        "finished and try again.",
                        name);
    else if (status == -6)
        *error = Format("Can't add script behaviour %s. Generic MonoBehaviours are not supported!", name);
    else
        *error = Format("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!", name);
    return false;
}

// A required class that is abstract cannot be created: the text lists the
// concrete classes that would satisfy it.
bool CanAddRequiredComponent(GameObject& gameObject, const TypeRecord* required, core::string* error)
{
    if (!required->isAbstract)
        return true;
    if (error != nullptr)
    {
        // Built only when the caller wants a text. Two concrete classes Foo and Bar are listed as
        // 'Foo' or 'Bar'.
        dynamic_array<const TypeRecord*> derived(kMemTempAlloc);
        FindAllDerivedClasses(required, derived, true);
        core::string names(kMemTempAlloc);
        for (size_t i = 0; i < derived.size(); ++i)
        {
            if (i != 0)
                names += " or ";
            names += "'";
            names += derived[i]->className;
            names += "'";
        }
        *error = Format("Adding component failed. Add required component of type %s to the game object '%s' first.",
                        names.c_str(), gameObject.GetName());
    }
    return false;
}

// The abstract test comes first because CanAddComponent would also refuse an abstract class, but
// without naming the classes to choose from. The call back into CanAddComponent makes the two
// functions recursive, so a requirement's own requirements are settled as well.
bool AddRequirement(GameObject& gameObject, const TypeRecord* type, ScriptingClassPtr scriptClass,
                    ComponentsToAdd& toAdd, ComponentsToAdd& pending, core::string* error)
{
    if (!CanAddRequiredComponent(gameObject, type, error))
        return false;
    return CanAddComponent(gameObject, type, scriptClass, toAdd, pending, error);
}

// Whether a managed required type T is already there: a pending entry or a
// component whose managed class (its script's, or its native class's
// counterpart) is T or derived.
bool IsScriptRequirementPresent(const GameObject& gameObject, const ComponentsToAdd& pending, ScriptingClassPtr required)
{
    for (const ComponentToAdd& entry : pending)
    {
        // Scripts are compared by their own class and native components by their managed
        // counterpart, so one test serves both. A native class without a counterpart gives null,
        // which matches nothing.
        ScriptingClassPtr klass = entry.scriptClass != nullptr ? entry.scriptClass : ManagedCounterpart(entry.type);
        if (ScriptIsSubclassOf(klass, required))
            return true;
    }
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Dorod::Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        ScriptingClassPtr klass = component->Is<MonoBehaviour>() ? BehaviourClass(component)
                                                                 : ManagedCounterpart(component->GetType());
        if (ScriptIsSubclassOf(klass, required))
            return true;
    }
    return false;
}

// The bare name is compared without regard to case, but the prefix of a nested namespace must
// match exactly. So "dorodengine" and "DorodEngine.UI" are accepted, while "DorodEngineX" and
// "dorodengine.UI" are not.
bool IsEngineNamespace(const char* ns)
{
    if (ns == nullptr)
        return false;
    if (strcasecmp(ns, "DorodEngine") == 0)
        return true;
    return std::strncmp(ns, kEnginePrefix, sizeof(kEnginePrefix) - 1) == 0;
}

// Applies the rules a script class brings along: its script must be usable, it may forbid a second
// instance, and it may require other components. CanAddComponent calls this when the class is
// already in pending, so a script that requires itself finds the requirement met. A null class has
// no rules and passes.
bool CheckScriptRules(GameObject& gameObject, ScriptingClassPtr scriptClass, ComponentsToAdd& toAdd,
                      ComponentsToAdd& pending, core::string* error)
{
    if (scriptClass == nullptr)
        return true;

    if (MonoScript* script = FindScriptForClass(scriptClass))
    {
        if (!CheckScriptCanBeAdded(script, error))
            return false;
    }

    // The class that forbids a second instance may be a base of scriptClass. If Base forbids it
    // and A and B derive from Base, then B is refused on an object that has A, and the longer text
    // below names Base as the reason.
    ScriptingClassPtr single = s_Scripts.getParentTypeDisallowingMultipleInclusion != nullptr
                                   ? s_Scripts.getParentTypeDisallowingMultipleInclusion(scriptClass)
                                   : nullptr;
    if (single != nullptr)
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            ScriptingClassPtr existing = BehaviourClass(gameObject.GetComponentAtIndex(i));
            if (!ScriptIsSubclassOf(existing, single))
                continue;
            if (error != nullptr)
            {
                if (existing == single)
                    *error = Format("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                    ScriptClassName(scriptClass), gameObject.GetName(), ScriptClassName(existing));
                else
                    *error = Format("Can't add '%s' to %s because a '%s' is already added to the game object!\nA "
                                    "GameObject can only contain one '%s' component.",
                                    ScriptClassName(scriptClass), gameObject.GetName(), ScriptClassName(existing),
                                    ScriptClassName(single));
            }
            return false;
        }
    }

    if (s_Scripts.getRequiredComponents == nullptr)
        return true;
    dynamic_array<ScriptingClassPtr> required(kMemTempAlloc);
    s_Scripts.getRequiredComponents(scriptClass, required);
    for (ScriptingClassPtr type : required)
    {
        // Tested anew for each type, because an earlier requirement may have put this one into
        // pending along the way.
        if (type == nullptr || IsScriptRequirementPresent(gameObject, pending, type))
            continue;
        const TypeRecord* nativeType = nullptr;
        ScriptingClassPtr requiredScript = nullptr;
        const char* ns = s_Scripts.getClassNamespace != nullptr ? s_Scripts.getClassNamespace(type) : "";
        if (IsEngineNamespace(ns))
        {
            // The native lookup is limited to engine namespaces, so a user's class that shares its
            // name with a native one is not taken for it. An engine class that is no native
            // component falls through to the script case.
            const TypeRecord* found = FindTypeByName(ScriptClassName(type));
            if (found != nullptr && found->IsDerivedFrom(TypeOf<Dorod::Component>()))
                nativeType = found;
        }
        if (nativeType == nullptr)
        {
            // A managed type without a script asset is no component this
            // game object could get: the requirement is dropped.
            if (FindScriptForClass(type) == nullptr)
                continue;
            // Every script component has this one native type, so the managed class has to travel
            // with the entry to tell them apart.
            nativeType = TypeOf<MonoBehaviour>();
            requiredScript = type;
        }
        if (!AddRequirement(gameObject, nativeType, requiredScript, toAdd, pending, error))
            return false;
    }
    return true;
}

// Returns a copy, so the caller's list does not depend on the table's storage. A null type or a
// class without rules gives an empty list.
dynamic_array<const TypeRecord*> CopySet(const dynamic_array<RuleEntry>& table, const TypeRecord* type)
{
    dynamic_array<const TypeRecord*> members(kMemTempAlloc);
    if (type == nullptr)
        return members;
    SetView set = FindSet(table, type);
    for (const RuleEntry* entry = set.first; entry != set.last; ++entry)
        members.push_back(entry->member);
    return members;
}

// The display name of a component in removal texts: a script component's
// class name with " (Script)", else its class name.
core::string DisplayName(const Dorod::Component& component)
{
    if (component.Is<MonoBehaviour>())
    {
        // The cast is needed because BehaviourClass takes a non-const pointer. A script component
        // whose class can't be found falls back to its native class name.
        ScriptingClassPtr klass = BehaviourClass(const_cast<Dorod::Component*>(&component));
        if (klass != nullptr)
            return Format("%s (Script)", ScriptClassName(klass));
    }
    return core::string(component.GetType()->className);
}

void LogAddError(const core::string& text, const GameObject& gameObject)
{
    LogString(text.c_str(), __FILE__, __LINE__, kLogModeError, gameObject.GetInstanceID());
}

void AddComponentsFromList(GameObject& gameObject, va_list names)
{
    // The list ends at a null pointer, so every caller has to pass one last. A name that fails is
    // logged against the game object and the loop goes on with the next one, with a fresh error
    // text each time.
    while (const char* name = va_arg(names, const char*))
    {
        core::string error(kMemTempAlloc);
        if (AddComponentByName(gameObject, name, &error) == nullptr)
            LogAddError(error, gameObject);
    }
}

GameObject& CreateGameObjectImpl(const char* name, bool activate, bool setHideFlags, int hideFlags, va_list names)
{
    Object* created = Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), kInstanceIDNone, kMemBaseObject,
                                      kCreateObjectDefault);
    GameObject& gameObject = *static_cast<GameObject*>(created);
    // Must happen before components are added, since AddComponentUnchecked copies the game
    // object's hide flags to each new component.
    if (setHideFlags)
        gameObject.SetHideFlags(hideFlags);
    gameObject.Reset();
    gameObject.SetName(name);
    gameObject.AwakeAfterLoad(kCreatedAwakeMode);
    // Activation comes before the components, so with activate set they join an object that has
    // already been activated.
    if (activate)
        gameObject.Activate();
    AddComponentsFromList(gameObject, names);
    return gameObject;
}
} // namespace

// Copies the struct, so the caller need not keep it. Null goes back to the state with no
// callbacks.
void SetComponentScriptServices(const ComponentScriptServices* services)
{
    s_Scripts = services != nullptr ? *services : ComponentScriptServices{};
}

const ComponentScriptServices& GetComponentScriptServices()
{
    return s_Scripts;
}

// Every check calls this first, so it has to be cheap once the tables are filled. The classes
// named below must be in the type registry by the first call: a name that is unknown then is
// skipped, and its rule stays missing for as long as these tables live.
void InitComponentRequirements()
{
    if (s_Tables == nullptr)
        CreateComponentRequirementTables(nullptr);
    if (s_Tables->built)
        return;
    s_Tables->built = true;

    // (class, required class); each class stands for its derived classes too.
    static const char* const kRequired[][2] = {
        {"Camera", "Transform"},
        {"MeshFilter", "Transform"},
        {"Renderer", "Transform"},
        {"LineRenderer", "Transform"},
        {"MeshRenderer", "Transform"},
        {"GUIElement", "Transform"},
        {"Light", "Transform"},
        {"SpriteRenderer", "Transform"},
        {"ParticleSystem", "Transform"},
        {"ParticleSystemRenderer", "Transform"},
        {"Rigidbody", "Transform"},
        {"Collider", "Transform"},
        {"BoxCollider", "Transform"},
        {"SphereCollider", "Transform"},
        {"MeshCollider", "Transform"},
        {"AudioListener", "Transform"},
        {"AudioSource", "Transform"},
        {"EllipsoidParticleEmitter", "Transform"},
        {"ParticleAnimator", "Transform"},
        {"ParticleRenderer", "Transform"},
        {"Rigidbody2D", "Transform"},
        {"Collider2D", "Transform"},
        {"CircleCollider2D", "Transform"},
        {"BoxCollider2D", "Transform"},
        {"EdgeCollider2D", "Transform"},
        {"PolygonCollider2D", "Transform"},
        {"Joint2D", "Transform"},
        {"AnchoredJoint2D", "Transform"},
        {"DistanceJoint2D", "Transform"},
        {"HingeJoint2D", "Transform"},
        {"GUILayer", "Camera"},
        {"Joint", "Rigidbody"},
        {"Canvas", "RectTransform"},
        {"Joint2D", "Rigidbody2D"},
        {"AnchoredJoint2D", "Rigidbody2D"},
        {"DistanceJoint2D", "Rigidbody2D"},
        {"HingeJoint2D", "Rigidbody2D"},
    };
    for (const auto& pair : kRequired)
    {
        const TypeRecord* owner = FindRuleClass(pair[0]);
        const TypeRecord* required = FindRuleClass(pair[1]);
        // A class can collect several requirements: the two Joint2D rows put both Transform and
        // Rigidbody2D into its set.
        if (owner != nullptr && required != nullptr)
            AddToSetsOfDerived(s_Tables->required, owner, required);
    }

    static const char* const kConflicts[][2] = {
        {"MeshFilter", "SpriteRenderer"}, {"MeshRenderer", "SpriteRenderer"}, {"Rigidbody", "Rigidbody2D"},
        {"Rigidbody", "Collider2D"},      {"Rigidbody", "Joint2D"},           {"Collider", "Rigidbody2D"},
        {"Collider", "Collider2D"},       {"Collider", "Joint2D"},            {"Joint", "Rigidbody2D"},
        {"Joint", "Collider2D"},          {"Joint", "Joint2D"},
    };
    for (const auto& pair : kConflicts)
    {
        const TypeRecord* a = FindRuleClass(pair[0]);
        const TypeRecord* b = FindRuleClass(pair[1]);
        if (a == nullptr || b == nullptr)
            continue;
        // Registered both ways so that the order of adding doesn't matter: a Collider2D is refused
        // next to a Rigidbody, and a Rigidbody next to a Collider2D.
        RegisterConflictingComponents(a, b);
        RegisterConflictingComponents(b, a);
    }

    static const char* const kAllowMultiple[] = {
        "DistanceJoint2D", "HingeJoint2D",   "HingeJoint",      "AudioSource",    "MonoBehaviour",    "BoxCollider",
        "SphereCollider",  "MeshCollider",   "CircleCollider2D", "BoxCollider2D", "EdgeCollider2D", "PolygonCollider2D",
    };
    for (const char* name : kAllowMultiple)
    {
        const TypeRecord* type = FindRuleClass(name);
        if (type == nullptr)
            continue;
        // Kept sorted by address and free of duplicates for the binary search in
        // DoesComponentAllowMultipleInclusion. Unlike the two tables above, a listed class does
        // not pass the permission on to its derived classes.
        const TypeRecord** position =
            std::lower_bound(s_Tables->allowMultiple.begin(), s_Tables->allowMultiple.end(), type);
        if (position == s_Tables->allowMultiple.end() || *position != type)
            s_Tables->allowMultiple.insert(position, type);
    }
}

dynamic_array<const TypeRecord*> GetRequiredComponents(const TypeRecord* type)
{
    InitComponentRequirements();
    return CopySet(s_Tables->required, type);
}

dynamic_array<const TypeRecord*> GetConflictingComponents(const TypeRecord* type)
{
    InitComponentRequirements();
    return CopySet(s_Tables->conflicting, type);
}

// Looks for the exact class. Null is never put into the table, so it gives false.
bool DoesComponentAllowMultipleInclusion(const TypeRecord* type)
{
    InitComponentRequirements();
    return std::binary_search(s_Tables->allowMultiple.begin(), s_Tables->allowMultiple.end(), type);
}

// Returns the first conflict in component order, or null if there is none. It covers what is
// already on the game object; CanAddComponent checks the pending entries itself.
Dorod::Component* FindConflictingComponent(const GameObject& gameObject, const TypeRecord* type)
{
    InitComponentRequirements();
    if (type == nullptr)
        return nullptr;
    SetView conflicts = FindSet(s_Tables->conflicting, type);
    if (conflicts.first == conflicts.last)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // Works on the type index, so the component itself is fetched only once a conflict is
        // found.
        RuntimeTypeIndex index = gameObject.GetComponentTypeIndexAtIndex(i);
        for (const RuleEntry* entry = conflicts.first; entry != conflicts.last; ++entry)
        {
            if (entry->member->IsBaseOf(index))
                return gameObject.GetComponentAtIndex(i);
        }
    }
    return nullptr;
}

// Checks one class and, through recursion, everything it requires. pending holds what has been
// considered so far, each class before its requirements; toAdd holds what was approved,
// requirements first. For GUILayer on an empty game object pending becomes GUILayer, Camera,
// Transform, while toAdd becomes Transform, Camera, GUILayer. On failure both lists may be partly
// filled, so the caller must discard them.
bool CanAddComponent(GameObject& gameObject, const TypeRecord* type, ScriptingClassPtr scriptClass,
                     ComponentsToAdd& toAdd, ComponentsToAdd& pending, core::string* error)
{
    InitComponentRequirements();
    if (type == nullptr)
    {
        SetError(error, core::string("Can't add component because no class was given."));
        return false;
    }
    const char* className = type->className;
    const char* goName = gameObject.GetName();

    if (gameObject.IsBeingDestroyed())
    {
        SetError(error, core::string("Can't add component to object that is being destroyed."));
        return false;
    }
    if (!type->IsDerivedFrom(TypeOf<Dorod::Component>()))
    {
        if (error != nullptr)
            *error = Format("Can't add component because '%s' is not derived from Component.", className);
        return false;
    }
    if (Dorod::Component* conflict = FindConflictingComponent(gameObject, type))
    {
        if (error != nullptr)
            *error = Format("Can't add component '%s' to %s because it conflicts with the existing '%s' derived "
                            "component!",
                            className, goName, conflict->GetType()->className);
        return false;
    }
    // The game object does not have the pending components yet, so conflicts within the same
    // request have to be looked for separately.
    SetView conflicts = FindSet(s_Tables->conflicting, type);
    for (const ComponentToAdd& entry : pending)
    {
        for (const RuleEntry* conflict = conflicts.first; conflict != conflicts.last; ++conflict)
        {
            if (!entry.type->IsDerivedFrom(conflict->member))
                continue;
            if (error != nullptr)
                *error = Format("Can't add component '%s' to %s because it conflicts with the '%s' derived component!",
                                className, goName, conflict->member->className);
            return false;
        }
    }
    // Looks only at components the game object already has. For required native classes the loop
    // further down tests pending before it recurses.
    if (HasComponentOfType(gameObject, type) && !DoesComponentAllowMultipleInclusion(type))
    {
        if (error != nullptr)
            *error = Format("Can't add component '%s' to %s because such a component is already added to the game "
                            "object!",
                            className, goName);
        return false;
    }
    // Both conditions are needed: a game object that has the flag but is not persistent can still
    // be changed.
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagGeneratedPrefab) != 0)
    {
        if (error != nullptr)
            *error = Format("Can't add component '%s' to %s because the game object is a generated prefab and can "
                            "only be modified through an AssetPostprocessor.",
                            className, goName);
        return false;
    }
    if (type->isAbstract)
    {
        if (error != nullptr)
            *error = Format("Cannot add component of type '%s' because it is abstract. Add component of type that is "
                            "derived from '%s' instead.",
                            className, className);
        return false;
    }

    // Entered before the requirements are walked. Two classes that require each other would
    // otherwise recurse without end, and conflict checks deeper down need to see this class.
    pending.push_back(ComponentToAdd{type, scriptClass});

    // The set is copied: the recursion below may look at other sets.
    SetView requiredSet = FindSet(s_Tables->required, type);
    dynamic_array<const TypeRecord*> required(kMemTempAlloc);
    for (const RuleEntry* entry = requiredSet.first; entry != requiredSet.last; ++entry)
        required.push_back(entry->member);
    for (const TypeRecord* requiredType : required)
    {
        // Looked up again on every round, since an earlier requirement may have pulled in this
        // one.
        if (HasComponentOfType(gameObject, requiredType) || HasPendingOfType(pending, requiredType))
            continue;
        if (!AddRequirement(gameObject, requiredType, nullptr, toAdd, pending, error))
            return false;
    }

    // Script rules come after the native ones, so anything the native rules brought in already
    // counts as present.
    if (type == TypeOf<MonoBehaviour>() && !CheckScriptRules(gameObject, scriptClass, toAdd, pending, error))
        return false;

    // Added after all requirements, so the class that was asked for is always the last entry.
    toAdd.push_back(ComponentToAdd{type, scriptClass});
    return true;
}

// Checks the whole request before anything is created, so a refusal leaves the game object as it
// was. Texts are appended to error, not assigned, so whatever the caller already had in it is
// kept.
Dorod::Component* AddComponentByType(GameObject& gameObject, const TypeRecord* type, ScriptingClassPtr scriptClass,
                                     core::string* error)
{
    ComponentsToAdd toAdd(kMemTempAlloc);
    ComponentsToAdd pending(kMemTempAlloc);
    core::string text(kMemTempAlloc);
    if (!CanAddComponent(gameObject, type, scriptClass, toAdd, pending, &text))
    {
        if (error != nullptr)
            *error += text;
        return nullptr;
    }

    // A failed creation ends the request: what comes after it requires it,
    // and the caller must not receive a component of another class.
    Dorod::Component* created = nullptr;
    for (const ComponentToAdd& entry : toAdd)
    {
        // Cleared for each entry, as the text is appended to error below and an old one would be
        // repeated.
        text.clear();
        created = AddComponentUnchecked(gameObject, entry.type, entry.scriptClass, &text);
        if (error != nullptr)
            *error += text;
        // Components created earlier in the list stay on the game object.
        if (created == nullptr)
            return nullptr;
    }
    // The last entry is the requested class, so this is the component the caller asked for and not
    // one of its requirements.
    return created;
}

Dorod::Component* AddComponentByName(GameObject& gameObject, const char* className, core::string* error)
{
    // Null is handled as an empty name, because strncmp and the lookups below need a string.
    if (className == nullptr)
        className = "";
    const char* bareName = className;
    const size_t prefixLength = sizeof(kEnginePrefix) - 1;
    // "DorodEngine.Light" is looked up as "Light". Unlike the namespace test for scripts, this one
    // always respects case.
    if (std::strncmp(bareName, kEnginePrefix, prefixLength) == 0)
        bareName += prefixLength;

    const TypeRecord* type = FindTypeByName(bareName);
    // A native component wins over a script of the same name. A known class that is not a
    // component does not end the search: a script may still have that name.
    if (type != nullptr && type->IsDerivedFrom(TypeOf<Dorod::Component>()))
        return AddComponentByType(gameObject, type, nullptr, error);

    MonoScript* script =
        s_Scripts.findScriptByClassName != nullptr ? s_Scripts.findScriptByClassName(bareName) : nullptr;
    if (script != nullptr)
    {
        ScriptingClassPtr klass = s_Scripts.getScriptClass != nullptr ? s_Scripts.getScriptClass(script) : nullptr;
        // klass may be null here; CheckScriptRules then has nothing to check.
        return AddComponentByType(gameObject, TypeOf<MonoBehaviour>(), klass, error);
    }

    if (error != nullptr)
    {
        if (type != nullptr)
            *error = Format("Can't add component because '%s' is not derived from Component.", bareName);
        else
            *error = Format("Can't add component because class '%s' doesn't exist!", bareName);
    }
    return nullptr;
}

void AddComponents(GameObject* gameObject, ...)
{
    // Returns before va_start, so no va_end is owed on this path.
    if (gameObject == nullptr)
        return;
    va_list names;
    va_start(names, gameObject);
    AddComponentsFromList(*gameObject, names);
    va_end(names);
}

GameObject& CreateGameObject(const char* name, ...)
{
    va_list names;
    va_start(names, name);
    GameObject& gameObject = CreateGameObjectImpl(name, true, false, 0, names);
    va_end(names);
    return gameObject;
}

GameObject& CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags, ...)
{
    va_list names;
    va_start(names, hideFlags);
    GameObject& gameObject = CreateGameObjectImpl(name, activate, true, hideFlags, names);
    va_end(names);
    return gameObject;
}

// Creates and attaches one component without looking at requirements or conflicts, which
// CanAddComponent must have settled before. The steps are produce, reset, attach, reset again,
// announce, awake. Null means that no usable component came out, and not every such case sets a
// text.
Dorod::Component* AddComponentUnchecked(GameObject& gameObject, const TypeRecord* type, ScriptingClassPtr scriptClass,
                                        core::string* error)
{
    if (type == nullptr)
        return nullptr;
    MonoScript* script = FindScriptForClass(scriptClass);

    // Only a second plain Transform is refused here. A class derived from Transform goes on and
    // replaces the existing one.
    if (type == TypeOf<Transform>() && gameObject.QueryComponentExactType(type) != nullptr)
    {
        if (error != nullptr)
            *error = Format("Can't add a %s component because one is already added.", type->className);
        return nullptr;
    }

    Object* produced =
        Object::Produce(TypeOf<Dorod::Component>(), type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    if (produced == nullptr)
    {
        if (error != nullptr)
            *error = Format("Failure to create component of type '%s' (0x%08X)", type->className,
                            static_cast<unsigned>(type->classID));
        return nullptr;
    }
    Dorod::Component* component = static_cast<Dorod::Component*>(produced);
    component->Reset();

    if (type->IsDerivedFrom(TypeOf<Transform>()))
    {
        Transform* transform = static_cast<Transform*>(component);
        if (gameObject.QueryTransform() != nullptr)
        {
            // Children, parent and list entry move over to the new transform
            // and the old one is destroyed.
            gameObject.ReplaceTransformComponent(transform);
            // ReplaceTransformComponent reports nothing, so success is read from the new
            // transform's game object. If it was not attached, nothing else holds it and it has to
            // be destroyed here.
            if (transform->GetGameObjectPtr() != &gameObject)
            {
                if (error != nullptr)
                    *error = Format("Can't add component '%s' to %s because its Transform could not be replaced.",
                                    type->className, gameObject.GetName());
                DestroySingleObject(transform);
                return nullptr;
            }
            transform->ResetAfterReplacement();
        }
        else
        {
            // Attached without the list's own awake: the one awake comes
            // last.
            gameObject.AddComponentAtFrontQuietly(transform);
            // Copied by hand because the component is attached through the quiet call; the other
            // branch does the same.
            transform->SetHideFlags(gameObject.GetHideFlags());
            gameObject.UpdateMessageMask();
            transform->Reset();
            transform->ResetFromSiblings();
        }
    }
    else
    {
        // Attached without the list's own awake, so that a script component
        // is awoken (and joins its managers) only once it has its script.
        gameObject.AppendComponentQuietly(component);
        component->SetHideFlags(gameObject.GetHideFlags());
        gameObject.UpdateMessageMask();
        if (component->Is<MonoBehaviour>())
        {
            // Read before the script is set, because that call may destroy the component.
            // Afterwards the pointer can't be trusted, so the registry is asked by ID.
            InstanceID id = component->GetInstanceID();
            if (s_Scripts.setBehaviourScript != nullptr)
                s_Scripts.setBehaviourScript(static_cast<MonoBehaviour*>(component), script, scriptClass);
            if (FindObjectInRegistry(id) == nullptr)
                return nullptr;
        }
        // The reset before attaching ran without a game object and, for scripts, without a script,
        // so it is repeated now that both are in place.
        component->Reset();
        component->ResetFromSiblings();
    }

    MessageData data;
    data.SetData(component, TypeOf<Dorod::Component>());
    // Sent before the awake, so receivers see a component that is attached but not yet awake.
    gameObject.SendMessageAny(kOnDidAddComponent, &data);

    component->AwakeAfterLoad(kCreatedAwakeMode);
    return component;
}

// A shorter path that trusts the caller completely: it applies no rules, sets no script, copies no
// hide flags and gives no error text. It uses the regular attach call, not the quiet ones. type
// must be a component class.
Dorod::Component* AddComponentWithoutChecks(GameObject& gameObject, const TypeRecord* type)
{
    if (type == nullptr)
        return nullptr;
    Object* produced =
        Object::Produce(TypeOf<Dorod::Component>(), type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    if (produced == nullptr)
        return nullptr;
    Dorod::Component* component = static_cast<Dorod::Component*>(produced);
    gameObject.AddComponentInternal(component);
    component->Reset();
    component->ResetFromSiblings();
    component->AwakeAfterLoad(kCreatedAwakeMode);
    return component;
}

void ResetAndAwake(Object* object)
{
    if (object == nullptr)
        return;
    object->Reset();
    object->ResetFromSiblings();
    object->AwakeAfterLoad(0);
}

// Refuses when removal would leave another component without something it requires. A component
// that is not on a game object also gives false, with error left untouched.
bool CanRemoveComponent(const Dorod::Component& component, core::string* error)
{
    InitComponentRequirements();
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->FindComponentIndex(&component) < 0)
        return false;

    const TypeRecord* type = component.GetType();
    // Compares the exact class, so a transform of a derived class goes on to the dependency test
    // below.
    if (type == TypeOf<Transform>())
    {
        if (error != nullptr)
            *error = Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, please "
                            "call 'Destroy' on the game object instead. Destroying the transform component is not "
                            "allowed.",
                            gameObject->GetName());
        return false;
    }

    const bool isScript = component.Is<MonoBehaviour>();
    ScriptingClassPtr scriptClass = isScript ? BehaviourClass(const_cast<Dorod::Component*>(&component)) : nullptr;
    core::string dependents(kMemTempAlloc);
    int sameKind = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Dorod::Component* other = gameObject->GetComponentAtIndex(i);
        if (other == nullptr)
            continue;
        const TypeRecord* otherType = other->GetType();
        // Asks, for each component on the object, whether the class being removed is in its
        // required set.
        if (FindSet(s_Tables->required, otherType).Contains(type))
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += otherType->className;
        }
        if (isScript)
        {
            // All scripts share one native type, so they are compared by managed class. If the
            // class is unknown nothing is counted, and any dependent then blocks the removal.
            if (scriptClass != nullptr && other->Is<MonoBehaviour>() && BehaviourClass(other) == scriptClass)
                ++sameKind;
        }
        else if (otherType == type)
            ++sameKind;
    }

    // sameKind includes the component itself, so 2 or more means another one remains to satisfy
    // the dependents. Removing the only Camera beside a GUILayer gives sameKind 1 and dependents
    // "GUILayer", and is refused; with a second Camera it would be allowed.
    if (!dependents.empty() && sameKind < 2)
    {
        if (error != nullptr)
            *error = Format("Can't remove %s because %s depends on it", DisplayName(component).c_str(),
                            dependents.c_str());
        return false;
    }
    // Success clears any old text, so an empty error goes with true.
    if (error != nullptr)
        error->clear();
    return true;
}
