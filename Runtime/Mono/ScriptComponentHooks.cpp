#include "Runtime/Mono/ScriptComponentHooks.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/LoadedScriptBinder.h"

namespace
{
MonoScript* FindScriptForClass(ScriptingClassPtr klass)
{
    MonoManager* manager = GetMonoManager();
    return manager != nullptr ? MonoScript::FindScriptByClass(manager->m_Scripts, klass) : nullptr;
}

MonoScript* FindScriptByClassName(const char* className)
{
    MonoManager* manager = GetMonoManager();
    return manager != nullptr ? MonoScript::FindScriptByName(manager->m_Scripts, className) : nullptr;
}

ScriptingClassPtr GetScriptClass(MonoScript* script)
{
    return script != nullptr ? script->GetClass() : nullptr;
}

// The component rules' status: 0 usable, -1 not resolved, the kinds below
// as they are, anything else "not a behaviour".
int GetScriptStatus(MonoScript* script)
{
    if (script == nullptr)
        return kScriptKindNotInitialized;
    const int kind = script->GetScriptKind();
    return kind == kScriptKindMonoBehaviour ? 0 : kind;
}

bool IsEditorScript(MonoScript* script)
{
    return script != nullptr && script->IsEditorScript();
}

const char* GetClassName(ScriptingClassPtr klass)
{
    return klass != nullptr ? ScriptingClassGetName(klass) : "";
}

const char* GetClassNamespace(ScriptingClassPtr klass)
{
    return klass != nullptr ? ScriptingClassGetNamespace(klass) : "";
}

bool IsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    return klass != nullptr && parent != nullptr && ScriptingClassIsSubclassOf(klass, parent);
}

ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass)
{
    ManagedAttributeQueries queries;
    return klass != nullptr ? queries.GetParentTypeDisallowingMultipleInclusion(klass) : nullptr;
}

void GetRequiredComponents(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& output)
{
    ScriptingArrayPtr types = GetRequiredComponentsForClass(klass);
    if (types == nullptr)
        return;
    const size_t count = ScriptingArrayLength(types);
    for (size_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr type = ScriptingArrayGetRef(types, i);
        if (ScriptingClassPtr required = type != nullptr ? ScriptingClassFromSystemType(type) : nullptr)
            output.push_back(required);
    }
}

ScriptingClassPtr GetBehaviourClass(MonoBehaviour* behaviour)
{
    return behaviour != nullptr ? behaviour->GetClass() : nullptr;
}

ScriptingClassPtr GetManagedCounterpart(const TypeRecord* type)
{
    return GetScriptingClassForNativeType(type);
}

// A behaviour that could not be given an instance is destroyed again: a
// script component without its script has no place on the game object.
void SetBehaviourScript(MonoBehaviour* behaviour, MonoScript* script, ScriptingClassPtr klass)
{
    if (behaviour == nullptr)
        return;
    if (script != nullptr)
        behaviour->AssignScript(PPtr<MonoScript>(script), nullptr);
    else
        behaviour->SetScriptFromClass(klass, nullptr);
    if (!behaviour->HasInstance())
        DestroyObjectHighLevel(behaviour, false);
}

void SetupBehaviourClone(MonoBehaviour* clone, const MonoBehaviour* source)
{
    if (clone != nullptr && source != nullptr)
        clone->CopyScriptFrom(*source);
}

const ComponentScriptServices kServices = {
    &FindScriptForClass, &FindScriptByClassName, &GetScriptClass, &GetScriptStatus, &IsEditorScript,
    &GetClassName, &GetClassNamespace, &IsSubclassOf, &GetParentTypeDisallowingMultipleInclusion,
    &GetRequiredComponents, &GetBehaviourClass, &GetManagedCounterpart, &SetBehaviourScript,
    &SetupBehaviourClone};

// The loader's side. A script read but not yet awoken has not resolved its
// class: it does so here, on the loading thread, as its own awake would.
void BindBehaviourScript(Object* behaviourObject, InstanceID scriptID, Object* scriptObject)
{
    if (behaviourObject == nullptr || !behaviourObject->Is<MonoBehaviour>())
        return;
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(behaviourObject);
    MonoScript* script =
        scriptObject != nullptr && scriptObject->Is<MonoScript>() ? static_cast<MonoScript*>(scriptObject) : nullptr;
    // A script not in memory yet, or produced but not read (it has no names
    // to resolve): the behaviour keeps the reference and is bound when it
    // awakes, on the main thread, where the script can be loaded.
    if (script == nullptr || (script->GetScriptCache() == nullptr && script->GetScriptClassName().empty()))
    {
        behaviour.SetScriptReference(PPtr<MonoScript>(scriptID));
        return;
    }
    if (script->GetScriptCache() == nullptr)
        script->Rebuild();
    // Judged as the behaviour stands before it takes the reference.
    if (!behaviour.IsScriptAcceptable(scriptID, script))
    {
        script->ReleaseScriptCache();
        scriptID = kInstanceIDNone;
        script = nullptr;
    }
    behaviour.SetScriptReference(PPtr<MonoScript>(scriptID));
    behaviour.CreateManagedInstance(script != nullptr ? script->GetClass() : nullptr, nullptr, script);
}

InstanceID GetBehaviourScriptID(const Object* behaviour)
{
    if (behaviour == nullptr || !behaviour->Is<MonoBehaviour>())
        return kInstanceIDNone;
    return static_cast<const MonoBehaviour*>(behaviour)->GetScriptInstanceID();
}

core::string GetLoadedScriptClassName(Object* script)
{
    if (script == nullptr || !script->Is<MonoScript>())
        return core::string();
    return static_cast<MonoScript*>(script)->GetScriptClassName();
}

const LoadedScriptBinder kBinder = {&BindBehaviourScript, &GetBehaviourScriptID, &GetLoadedScriptClassName, nullptr,
                                    nullptr};
} // namespace

const ComponentScriptServices& GetScriptingComponentScriptServices()
{
    return kServices;
}

const LoadedScriptBinder& GetScriptingLoadedScriptBinder()
{
    return kBinder;
}

void InstallScriptComponentHooks()
{
    SetComponentScriptServices(&kServices);
    SetLoadedScriptBinder(&kBinder);
}

void RemoveScriptComponentHooks()
{
    SetLoadedScriptBinder(nullptr);
    SetComponentScriptServices(nullptr);
}
