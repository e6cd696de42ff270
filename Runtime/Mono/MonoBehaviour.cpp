/*
 * Binds a script component to its script asset and keeps the managed instance that carries the
 * script's fields. Callers enter with an asset (AssignScript), a class (SetScriptFromClass),
 * another behaviour (CopyScriptFrom) or a reference read earlier (BindPendingScript), and these
 * paths meet in CreateManagedInstance, which first releases the old instance and then takes a new
 * cache. m_Script, m_ScriptCache, m_Methods and the managed wrapper are the shared state:
 * m_Methods points into the cache, so it must be cleared before the cache is released. Transfer
 * reads or writes the script reference first and the script's own fields afterwards, because those
 * fields live in the managed instance that the reference produces.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Modules/Audio/Public/IAudio.h"
#include "Runtime/Mono/ScriptMessages.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/IMGUI/IIMGUI.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

DOROD_IMPLEMENT_OBJECT_FACTORY(MonoBehaviour)

namespace
{
const int kAwakeCreatedFromCode = 4;

void LogWarning(const core::string& message, InstanceID instanceID)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeWarning, instanceID);
}

void LogBehaviourError(const core::string& message, InstanceID instanceID)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, instanceID);
}

// The registered object of id without loading it, under the registry's lock.
MonoScript* FindRegisteredScript(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    LockObjectRegistry();
    Object* object = FindObjectInRegistry(id);
    UnlockObjectRegistry();
    // An object of another type under this ID counts as not found, so the cast is reached only for
    // a real MonoScript.
    return object != nullptr && object->Is<MonoScript>() ? static_cast<MonoScript*>(object) : nullptr;
}

// The script of a reference: loaded when needed on the main thread; on the
// loading thread only one already registered (loading from there would
// reenter the loader).
MonoScript* ResolveScript(PPtr<MonoScript> script)
{
    if (Thread::CurrentThreadIsMainThread())
        return script.Get();
    return FindRegisteredScript(script.GetInstanceID());
}

core::string FullNameOfClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return core::string();
    const char* namespaze = ScriptingClassGetNamespace(klass);
    // A class in the global namespace gets no leading dot: "Game" and "Player" give "Game.Player",
    // an empty namespace gives just "Player".
    if (namespaze == nullptr || namespaze[0] == '\0')
        return ScriptingClassGetName(klass);
    return core::string(namespaze) + "." + ScriptingClassGetName(klass);
}
} // namespace

MonoBehaviour::MonoBehaviour(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_Name(label)
{
}

MonoBehaviour::~MonoBehaviour()
{
    // Records that outlive the behaviour (held by managed Coroutine objects)
    // no longer point at it.
    m_Coroutines.DetachAll();
    // Normally released by CleanupBeforeDestroy.
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

void MonoBehaviour::InitializeClass()
{
    InstallLifecycleHooks();
    RegisterScriptMessageCallbacks();
    RegisterMonoBehaviourPropertyBinding();
}

void MonoBehaviour::CleanupClass()
{
    RemoveLifecycleHooks();
    CleanupMonoBehaviourPropertyBinding();
}

void MonoBehaviour::CleanupBeforeDestroy()
{
    // The lists and coroutines go first, while the cache and instance are still there. The managed
    // instance goes last, so the base class cleanup still runs with it attached.
    LeaveListsAndStopCoroutines();
    if (m_AudioCustomFilter != nullptr)
    {
        if (IAudio* audio = GetAudioModule())
            audio->DestroyAudioCustomFilter(m_AudioCustomFilter);
        m_AudioCustomFilter = nullptr;
    }
    // The control IDs the GUI kept for this behaviour go with it.
    if (IIMGUI* gui = GetIMGUIModule())
        gui->ForgetBehaviourObjectState(GetInstanceID());
    Super::CleanupBeforeDestroy();
    ReleaseManagedInstance();
}

const char* MonoBehaviour::GetName() const
{
    // m_Name counts only for a behaviour without a game object. On a game object both the getter
    // and the setter go to the base class and leave m_Name alone.
    return GetGameObjectPtr() != nullptr ? Super::GetName() : m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (GetGameObjectPtr() != nullptr)
        Super::SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

ScriptingClassPtr MonoBehaviour::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetClass() : nullptr;
}

int MonoBehaviour::GetScriptKind() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetScriptKind() : kScriptKindNotInitialized;
}

int32_t MonoBehaviour::GetExecutionOrder() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetExecutionOrder() : 0;
}

ScriptingMethodPtr MonoBehaviour::GetMethod(int slot) const
{
    // A null m_Methods hides the table even when a cache is held: a script of an invalid kind
    // keeps its cache for GetClass and GetScriptKind, but has no callable methods.
    if (m_Methods == nullptr || m_ScriptCache == nullptr)
        return nullptr;
    return m_ScriptCache->GetMethod(slot);
}

core::string MonoBehaviour::GetScriptClassName() const
{
    // The asset is only looked up, never loaded, so asking for a name has no loading side effect.
    // With neither asset nor class the result is empty.
    if (MonoScript* script = FindRegisteredScript(m_Script.GetInstanceID()))
        return script->GetScriptClassName();
    if (ScriptingClassPtr klass = GetClass())
        return ScriptingClassGetName(klass);
    return core::string();
}

core::string MonoBehaviour::GetScriptFullClassName() const
{
    if (MonoScript* script = FindRegisteredScript(m_Script.GetInstanceID()))
        return script->GetScriptFullClassName();
    return FullNameOfClass(GetClass());
}

bool MonoBehaviour::IsScriptAcceptable(PPtr<MonoScript> script) const
{
    if (script.GetInstanceID() == kInstanceIDNone)
        return true;
    return IsScriptAcceptable(script.GetInstanceID(), ResolveScript(script));
}

bool MonoBehaviour::IsScriptAcceptable(InstanceID scriptID, const MonoScript* script) const
{
    if (scriptID == kInstanceIDNone)
        return true;
    // A reference that resolves to nothing gets the not-initialized kind, which passes both tests
    // below. A missing script is therefore accepted and its reference kept, not cleared.
    const int kind = script != nullptr ? script->GetScriptKind() : kScriptKindNotInitialized;
    const bool scriptableKind = kind == kScriptKindScriptableObject || kind == kScriptKindScriptableObjectLike;
    if (GetGameObjectPtr() == nullptr)
    {
        // An asset with no script yet takes any kind. Once it is bound to a ScriptableObject kind,
        // it refuses only MonoBehaviour scripts.
        if (m_Script.GetInstanceID() == kInstanceIDNone)
            return true;
        const int own = GetScriptKind();
        if (own == kScriptKindScriptableObject || own == kScriptKindScriptableObjectLike)
            return kind != kScriptKindMonoBehaviour;
    }
    // Reached by components, and by assets whose own kind is not a ScriptableObject one, including
    // those with a reference but no cache yet. They refuse both ScriptableObject kinds and accept
    // the rest.
    return !scriptableKind;
}

void MonoBehaviour::WarnMissingScript() const
{
    // The test is on the cached class, not on m_Script, so callers may call this without checking
    // first: a bound behaviour logs nothing.
    if (m_ScriptCache != nullptr && m_ScriptCache->GetClass() != nullptr)
        return;
    const GameObject* gameObject = GetGameObjectPtr();
    const char* name = gameObject != nullptr ? gameObject->GetName() : nullptr;
    LogWarning(Format("The referenced script on this Behaviour (Game Object '%s') is missing!",
                      name != nullptr && name[0] != '\0' ? name : "<null>"),
               GetInstanceID());
}

void MonoBehaviour::AssignScript(PPtr<MonoScript> script, ScriptingObjectPtr instance)
{
    // Assigning the current script does not rebind: the existing instance stays and the instance
    // argument is not used.
    if (script == m_Script)
    {
        WarnMissingScript();
        return;
    }
    if (IsScriptAcceptable(script))
        m_Script = script;
    else
    {
        // A refusal does not end the call. The refused script lets go of its cache, m_Script
        // becomes empty, and the Rebind below still releases the old instance.
        if (MonoScript* refused = ResolveScript(script))
            refused->ReleaseScriptCache();
        m_Script = PPtr<MonoScript>();
    }
    MonoScript* bound = ResolveScript(m_Script);
    Rebind(bound != nullptr ? bound->GetClass() : nullptr, instance, bound);
}

void MonoBehaviour::Rebind(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script)
{
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
    {
        // The manager calls are made directly, so the registered flag is set by hand before each.
        // Removal runs while the old cache is still bound and adding runs with the new one, since
        // the script's methods and execution order may differ between them.
        m_IsRegistered = 0;
        RemoveFromManager();
    }
    CreateManagedInstance(klass, instance, script);
    if (wasAdded)
    {
        m_IsRegistered = 1;
        AddToManager();
    }
}

void MonoBehaviour::SetScriptFromClass(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    if (klass == nullptr)
    {
        WarnMissingScript();
        return;
    }
    MonoManager* manager = GetMonoManager();
    // Without a manager or a matching asset the class is bound directly: m_Script stays as it was
    // and the execution order is 0.
    MonoScript* script = manager != nullptr ? MonoScript::FindScriptByClass(manager->m_Scripts, klass) : nullptr;
    if (script != nullptr)
    {
        const int kind = script->GetScriptKind();
        const char* className = ScriptingClassGetName(klass);
        // Each failed check logs its own error and drops only the asset. Control still reaches
        // Rebind with klass, where CreateManagedInstance judges the kind again.
        if (script->GetClass() == nullptr)
        {
            LogBehaviourError(
                Format("Instance of %s couldn't be created. All script needs to successfully compile first!", className),
                GetInstanceID());
            script = nullptr;
        }
        else if (kind == kScriptKindAbstract)
        {
            LogBehaviourError(Format("Can not create instance of abstract class '%s'.", className), GetInstanceID());
            script = nullptr;
        }
        else if (!IsValidScriptKind(kind))
        {
            LogBehaviourError(Format("Instance of %s couldn't be created. The the script class needs to derive from "
                                     "ScriptableObject.",
                                     className),
                              GetInstanceID());
            script = nullptr;
        }
    }
    if (script != nullptr)
        AssignScript(PPtr<MonoScript>(script), instance);
    else
        Rebind(klass, instance, nullptr);
}

void MonoBehaviour::CopyScriptFrom(const MonoBehaviour& other)
{
    // The source may run on a class that has no loaded asset, so its class is used then. If that
    // is null too, SetScriptFromClass only warns and creates nothing.
    if (ResolveScript(other.m_Script) == nullptr)
        SetScriptFromClass(other.GetClass(), nullptr);
    else
        AssignScript(other.m_Script, nullptr);
}

void MonoBehaviour::CreateManagedInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script)
{
    ReleaseManagedInstance();
    if (m_ScriptCache == nullptr)
    {
        // When a script is given, its class and execution order win and klass is ignored.
        if (script != nullptr)
            m_ScriptCache = AcquireScriptCache(script->GetClass(), this, script->GetExecutionOrder());
        else
            m_ScriptCache = AcquireScriptCache(klass, this, 0);
    }
    if (m_ScriptCache == nullptr)
        return;
    const int kind = m_ScriptCache->GetScriptKind();
    // An invalid kind returns with the cache held but no method table and no instance. The next
    // ReleaseManagedInstance gives the cache back.
    if (!IsValidScriptKind(kind))
    {
        core::string message = GetScriptKindMessage(kind, GetScriptFullClassName().c_str());
        if (kind == kScriptKindMissing)
            WarnMissingScript();
        else if (!message.empty())
            LogWarning(message, GetInstanceID());
        return;
    }
    // Set before the constructor runs, so GetMethod already answers for script code called from
    // it. The pointer is borrowed and valid only while the cache reference is held.
    m_Methods = m_ScriptCache->methods.data();

    if (instance != nullptr)
    {
        // A given instance already exists on the managed side, so it is only connected to this
        // behaviour and no constructor is run from here.
        ConnectScriptingWrapper(instance, this);
        return;
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr created =
        CreateScriptingWrapperWithConstructor(m_ScriptCache->GetClass(), this, &exception);
    if (created == nullptr)
    {
        LogWarning(Format("The script behaviour '%s' could not be instantiated!", GetScriptFullClassName().c_str()),
                   GetInstanceID());
        return;
    }
    // An exception that still left an object is logged and the object is kept. Only a null result
    // counts as a failed creation.
    if (exception != nullptr)
        LogScriptingException(exception, GetInstanceID(), nullptr, true);
}

void MonoBehaviour::ReleaseManagedInstance()
{
    if (GetScriptingHandle().HasTarget())
        SetCachedScriptingObject(nullptr);
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
    {
        MonoScriptCache* cache = m_ScriptCache;
        // The member is cleared before Release, so nothing running inside it can reach the cache
        // through this behaviour, and a second call finds nothing to release.
        m_ScriptCache = nullptr;
        cache->Release();
    }
}

void MonoBehaviour::BindPendingScript()
{
    if (m_ScriptCache != nullptr || HasInstance() || m_Script.GetInstanceID() == kInstanceIDNone)
        return;
    MonoScript* script = ResolveScript(m_Script);
    // The reference is kept after the warning, unlike in the refusal below, which clears m_Script.
    if (script == nullptr || script->GetClass() == nullptr)
    {
        WarnMissingScript();
        return;
    }
    // Judged as a behaviour without a script: a component cannot carry a
    // ScriptableObject class, an asset may carry any.
    const int kind = script->GetScriptKind();
    // IsScriptAcceptable would not do here: m_Script is already set and there is no cache, so an
    // asset would fall through to its last rule and have its ScriptableObject script refused.
    if (GetGameObjectPtr() != nullptr &&
        (kind == kScriptKindScriptableObject || kind == kScriptKindScriptableObjectLike))
    {
        script->ReleaseScriptCache();
        m_Script = PPtr<MonoScript>();
        return;
    }
    CreateManagedInstance(script->GetClass(), nullptr, script);
}

void MonoBehaviour::ResetAndAwake(bool awake)
{
    Reset();
    ResetFromSiblings();
    if (awake)
        AwakeAfterLoad(kAwakeCreatedFromCode);
}

template<class TransferFunction>
void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // A local copy is transferred so that m_Script still holds the old reference. Written
        // straight into m_Script, the new value would look unchanged to AssignScript, which would
        // then skip the rebind.
        PPtr<MonoScript> script = m_Script;
        transfer.Transfer(script, "m_Script");
        // A remapper that writes back moves the behaviour to the mapped
        // script.
        if (script != m_Script)
            AssignScript(script, nullptr);
        // The instance is fetched after AssignScript, which may have replaced it, so the fields
        // are remapped on the new one.
        if (ScriptingObjectPtr instance = GetInstance())
            TransferScriptFields(transfer, instance, GetClass(), m_ScriptCache);
    }
    else
    {
        PPtr<MonoScript> script = m_Script;
        transfer.Transfer(script, "m_Script");
        transfer.Transfer(m_Name, "m_Name", kHideInEditorMask);
        // Data without the field keeps the current script, which only warns
        // when it is missing. A reference the loader left for the awake to
        // bind is left to it.
        if constexpr (TransferFunction::IsReading())
        {
            // Example: the loader stored reference 42, the data also holds 42 and nothing is bound
            // yet. All three tests are false, so no warning is logged and BindPendingScript does
            // the work. If the data holds 43, AssignScript binds it at once.
            if (script != m_Script || m_ScriptCache != nullptr || HasInstance())
                AssignScript(script, nullptr);
        }
        // The script's own serialized fields follow, read into and written
        // from the managed instance. Renames of the script's fields are
        // registered under the script class, so a tolerant read looks them up
        // under its name from here on.
        if (ScriptingObjectPtr instance = GetInstance())
        {
            if constexpr (TransferFunction::IsSafeBinaryRead())
                transfer.SetCurrentTypeName(ScriptingClassGetName(GetClass()));
            TransferScriptFields(transfer, instance, GetClass(), m_ScriptCache);
        }
    }
}
DOROD_IMPLEMENT_SERIALIZE(MonoBehaviour)

namespace
{
// One record serves both the attribute table and GetClassAttributeType, so the two give the same
// address.
TypeRecord s_MonoBehaviourClassAttributeType;
const TypeAttribute s_MonoBehaviourAttributes[] = {{&s_MonoBehaviourClassAttributeType, nullptr}};
}

const TypeRecord* MonoBehaviour::GetClassAttributeType()
{
    return &s_MonoBehaviourClassAttributeType;
}

int GetExecutionOrderOfObject(InstanceID id)
{
    Object* object = ResolveInstanceID(id);
    // Other object types and IDs that resolve to nothing count as order 0, so they sort level with
    // scripts that have no order of their own.
    if (object == nullptr || !object->Is<MonoBehaviour>())
        return 0;
    return static_cast<MonoBehaviour*>(object)->GetExecutionOrder();
}

bool CompareExecutionOrder(InstanceID a, InstanceID b)
{
    // Strictly less, as a sort predicate needs: orders -50 and 0 give true, 0 and 0 give false
    // both ways. Each comparison resolves both IDs again.
    return GetExecutionOrderOfObject(a) < GetExecutionOrderOfObject(b);
}

ScriptingArrayPtr GetRequiredComponentsForClass(ScriptingClassPtr klass)
{
    ManagedAttributeQueries queries;
    return klass != nullptr ? queries.GetRequiredComponents(klass) : nullptr;
}

void RegisterClass_MonoBehaviour()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<MonoBehaviour>(114, "MonoBehaviour", "", false, true);
    // The descriptor must be complete before RegisterEngineClass receives it: the callbacks set
    // here are how the lifecycle hooks and message callbacks get installed.
    desc.initializeClass = &MonoBehaviour::InitializeClass;
    desc.cleanupClass = &MonoBehaviour::CleanupClass;
    desc.init.attributes = s_MonoBehaviourAttributes;
    // Must match the number of entries in s_MonoBehaviourAttributes.
    desc.init.attributeCount = 1;
    RegisterEngineClass(desc);
}
