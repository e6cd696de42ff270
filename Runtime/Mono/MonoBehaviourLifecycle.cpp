// MonoBehaviour's lifecycle: the engine's events (load, enable, disable,
// deactivation, destruction, the per-frame passes) turned into calls of the
// script's message methods, and its coroutines' start and stop.
//
// After every script call that could destroy the behaviour, the code asks
// whether the managed instance still points at it (StillAlive) before it
// touches the behaviour again.
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Modules/Audio/Public/IAudio.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/IMGUI/IIMGUI.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/ScriptImageEffectHooks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Platform/ScriptingRuntime/VoApi.h"

namespace
{
// The deferred start runs in the early, fixed and after-Update passes, due at
// once.
constexpr int kDeferredStartMode = DelayedCallFramePass | DelayedCallFixedPass | DelayedCallEarlyPass;
// The delay is negative, so the due time already lies behind the clock when the call is queued,
// and the first of the three passes to come round takes it.
constexpr float kDeferredStartDelay = -10.0f;
// The awake mode bit animation uses after writing animated values.
constexpr int kDidApplyAnimationPropertiesMode = 0x10;

// Objects of these two kinds get their enable and disable messages straight from AwakeAfterLoad,
// GameObjectWillBeDestroyed and NotifyScriptableObjectUnload, because they do not depend on an
// active game object.
bool IsScriptableObjectKind(int kind)
{
    return kind == kScriptKindScriptableObject || kind == kScriptKindScriptableObjectLike;
}
// The awake queue sorts scripts by their class's execution order.
// What a script method called by name or a message does with the
// enumerator it returned.
Coroutine* StartCoroutineForMethod(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator, ScriptingMethodPtr method)
{
    // Create reports through this flag as well, but the starter hands on just the record, so its
    // caller has the returned pointer to go by.
    bool ok = false;
    return Coroutine::Create(behaviour, enumerator, method, &ok);
}

int AwakeOrderOf(const Object& object)
{
    // The cast drops const for ObjectCast's sake; nothing is written. Objects that are not scripts
    // sort as order 0, level with scripts that set no order.
    const MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(const_cast<Object*>(&object));
    return behaviour != nullptr ? behaviour->GetExecutionOrder() : 0;
}
} // namespace

// Both hooks are plain function pointers held outside this class. RemoveLifecycleHooks sets the
// same two back to null, so a hook added here needs its counterpart there.
void MonoBehaviour::InstallLifecycleHooks()
{
    SetAwakeQueueExecutionOrderFunction(&AwakeOrderOf);
    SetScriptCoroutineStarter(&StartCoroutineForMethod);
}

void MonoBehaviour::RemoveLifecycleHooks()
{
    SetAwakeQueueExecutionOrderFunction(nullptr);
    SetScriptCoroutineStarter(nullptr);
}

// The test compares addresses and reads no member of the behaviour, so it can be asked after a
// script call has destroyed it. For the same reason callers fetch the instance before the call and
// pass it in: GetInstance afterwards would read the behaviour itself.
bool MonoBehaviour::StillAlive(ScriptingObjectPtr instance) const
{
    return instance != nullptr && GetCachedPtrFromScriptingWrapper(instance) == this;
}

// A behaviour without a game object, such as a script asset, counts as inactive. That is also what
// makes the coroutine starts refuse it.
bool MonoBehaviour::IsGameObjectActive() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

bool MonoBehaviour::InvokeMessageMethod(ScriptingMethodPtr method)
{
    return InvokeMessageMethodOn(GetInstance(), method);
}

// The result is false just when the method raised. A missing method or instance gives true, so
// callers may pass an empty slot without checking it, as GameObjectWillBeDestroyed does.
bool MonoBehaviour::InvokeMessageMethodOn(ScriptingObjectPtr instance, ScriptingMethodPtr method)
{
    if (method == nullptr || instance == nullptr)
        return true;
    // Message methods take no arguments (the cache admits no other), so the
    // call goes straight to the method's invoker: this runs for every
    // script every frame. The exception is taken here and logged against
    // this behaviour, as a method call with logging on does it.
    if (ScriptingMethodGetParameterCount(method) != 0)
        return true;
    ScriptingExceptionPtr exception = nullptr;
    vo::Vo2ZozObject* thrown = nullptr;
    vo::RuntimeInvoke(method, instance, nullptr, &thrown);
    exception = static_cast<ScriptingExceptionPtr>(thrown);
    if (exception == nullptr)
        return true;
    LogScriptingException(exception, GetInstanceID(), nullptr, true);
    return false;
}

void MonoBehaviour::RunAwake()
{
    ScriptingObjectPtr instance = GetInstance();
    // Set before any script code runs, because Awake may disable and re-enable its own behaviour.
    // AddToManager then finds the flag set and does not run Awake a second time, and
    // RemoveFromManager sends the OnDisable that belongs to the disabling.
    m_DidAwake = true;
    if (ScriptingMethodPtr internalAwake = GetMethod(kScriptSlotInternalAwake))
    {
        InvokeMessageMethod(internalAwake);
        if (!StillAlive(instance))
            return;
    }
    if (ScriptingMethodPtr awake = GetMethod(kScriptSlotAwake))
    {
        const bool ok = InvokeMessageMethod(awake);
        // Awake is the one message whose exception disables the script. With the behaviour in the
        // managers, the log of a raising Awake reads Awake, OnDisable, with no OnEnable between
        // them. If Awake destroyed the behaviour before raising, there is nothing left to disable.
        if (!ok && StillAlive(instance))
            SetEnabled(false);
    }
}

// Start is reached by two routes, the deferred call and the first per-frame, GUI or render call,
// and whichever comes first does the work. The flag turns the other into a no-op.
void MonoBehaviour::EnsureStarted()
{
    if (m_DidStart)
        return;
    // Raised before the calls below, so a Start that leads back here, for instance through a GUI
    // or render call, does not run twice.
    m_DidStart = true;
    ScriptingObjectPtr instance = GetInstance();
    if (ScriptingMethodPtr main = GetMethod(kScriptSlotCoroutineMain))
    {
        InvokeAndStartCoroutine(main, nullptr);
        if (!StillAlive(instance))
            return;
    }
    // This slot serves both forms of Start. One that returns nothing simply runs; one that returns
    // an enumerator also has its first part run within this call, so its code up to the first
    // yield comes before the first Update.
    if (ScriptingMethodPtr start = GetMethod(kScriptSlotCoroutineStart))
        InvokeAndStartCoroutine(start, nullptr);
}

int MonoBehaviour::DeferredStart(Object* object, void*)
{
    if (MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(object))
        behaviour->EnsureStarted();
    return 1;
}

// Three outcomes are possible. Enabled on an active object: the base call leads to AddToManager,
// which sends the messages. Disabled on an active object: Awake alone. Script asset: Awake and
// OnEnable from here. A component on an inactive object gets neither and waits for activation.
void MonoBehaviour::AwakeAfterLoad(int awakeMode)
{
    // Binding comes first because the message mask and the instance read below both depend on the
    // script being in place.
    BindPendingScript();
    GameObject* gameObject = GetGameObjectPtr();
    // The game object's message mask includes this script's messages.
    if (gameObject != nullptr)
        gameObject->UpdateMessageMask();
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
    {
        Super::AwakeAfterLoad(awakeMode);
        return;
    }
    const bool active = gameObject != nullptr && gameObject->IsActive();
    // Animation wrote animated values into the object.
    if ((awakeMode & kDidApplyAnimationPropertiesMode) != 0 && active)
    {
        // The mode is a set of bits, so this runs whatever else is set: 0x13 contains 0x10 and
        // passes, while a plain load mode of 3 does not.
        if (ScriptingMethodPtr method = GetMethod(kScriptSlotOnDidApplyAnimationProperties))
        {
            InvokeMessageMethodOn(instance, method);
            if (!StillAlive(instance))
                return;
        }
    }
    if (GetEnabled() && active)
    {
        // Awake and OnEnable come from AddToManager.
        Super::AwakeAfterLoad(awakeMode);
        return;
    }
    // An enabled behaviour on an active object has returned above, so this is true just for a
    // disabled one. It gets its Awake now, and OnEnable waits until it is enabled.
    const bool attachedAwake = !m_DidAwake && active;
    // The flag guards OnEnable too: when an asset is awoken a second time, scriptAsset is false
    // and neither message is repeated.
    const bool scriptAsset = !m_DidAwake && IsScriptableObjectKind(GetScriptKind());
    if (attachedAwake || scriptAsset)
    {
        RunAwake();
        if (!StillAlive(instance))
            return;
        if (scriptAsset)
        {
            if (ScriptingMethodPtr onEnable = GetMethod(kScriptSlotOnEnable))
            {
                InvokeMessageMethod(onEnable);
                if (!StillAlive(instance))
                    return;
            }
        }
    }
    Super::AwakeAfterLoad(awakeMode);
}

// The behaviour joins its lists before Awake and OnEnable run. Awake may disable it, and
// RemoveFromManager must then find the nodes and the deferred Start in place to take them out;
// joining afterwards would leave a disabled script in the passes.
void MonoBehaviour::AddToManager()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return;
    // Queued on each enabling, not just the first. For a script that has started, the call finds
    // m_DidStart set and does nothing.
    if (GetMethod(kScriptSlotCoroutineStart) != nullptr || GetMethod(kScriptSlotCoroutineMain) != nullptr)
    {
        if (DelayedCallManager* calls = GetDelayedCallManager())
            calls->CallDelayed(&MonoBehaviour::DeferredStart, GetInstanceID(), nullptr, nullptr, kDeferredStartMode,
                               kDeferredStartDelay, 0.0f);
    }
    // Lower orders run first, so -5 comes before 0. The value is read at this point, and a change
    // of the class's order later does not move nodes that have already joined.
    const int32_t order = GetExecutionOrder();
    // A behaviour enters just the lists whose message its class has, so a script without Update
    // costs the Update pass nothing.
    if (GetMethod(kScriptSlotUpdate) != nullptr)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (GetMethod(kScriptSlotFixedUpdate) != nullptr)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (GetMethod(kScriptSlotLateUpdate) != nullptr)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    if (GetMethod(kScriptSlotOnGUI) != nullptr)
    {
        if (IIMGUI* gui = GetIMGUIModule())
        {
            m_GUITargetDisplays = gui->GetGUITargetDisplayMask(GetClass());
            gui->AddGUIBehaviour(m_GUINode);
        }
        else
            ConsolePrintf("%s", "OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n");
    }
    AddImageEffectToCamera();
    // This getter does not create a filter. If none exists yet, GetOrCreateAudioCustomFilterDSP
    // lifts the bypass when it makes one.
    if (IAudio* audio = GetAudioModule())
        if (audiolowlevel::DSP* dsp = GetAudioCustomFilterDSP())
            audio->SetFilterDSPBypass(dsp, false);

    if (!m_DidAwake)
    {
        RunAwake();
        // If Awake disabled the behaviour, its OnDisable has been sent from within, so an OnEnable
        // now would leave the script believing it is enabled.
        if (!StillAlive(instance) || !GetEnabled())
            return;
    }
    if (ScriptingMethodPtr onEnable = GetMethod(kScriptSlotOnEnable))
    {
        // Asked apart from the enabled flag, since Awake can deactivate the game object and leave
        // the behaviour's own flag set.
        if (IsGameObjectActive())
            InvokeMessageMethod(onEnable);
    }
}

// The nodes leave their lists before OnDisable runs, so a pass in progress no longer reaches this
// behaviour: a script disabled from another's Update gets OnDisable at once and no Update in that
// pass. This part also runs without a managed instance.
void MonoBehaviour::RemoveFromManager()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
    RemoveImageEffectFromCamera();
    if (IAudio* audio = GetAudioModule())
        if (audiolowlevel::DSP* dsp = GetAudioCustomFilterDSP())
            audio->SetFilterDSPBypass(dsp, true);

    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return;
    // A script that has not had its Awake is not told of a disabling either.
    if (StillAlive(instance) && m_DidAwake)
    {
        if (ScriptingMethodPtr onDisable = GetMethod(kScriptSlotOnDisable))
            InvokeMessageMethod(onDisable);
    }
    if (StillAlive(instance) && m_DidAwake)
    {
        if (ScriptingMethodPtr onDisableInternal = GetMethod(kScriptSlotOnDisableInternal))
            InvokeMessageMethod(onDisableInternal);
    }
    // A Start still waiting is withdrawn, so a script disabled before its first pass does not
    // start while disabled. Enabling it again queues a new call.
    if (StillAlive(instance) &&
        (GetMethod(kScriptSlotCoroutineStart) != nullptr || GetMethod(kScriptSlotCoroutineMain) != nullptr))
    {
        if (DelayedCallManager* calls = GetDelayedCallManager())
            calls->CancelCallDelayed(GetInstanceID(), &MonoBehaviour::DeferredStart, nullptr, nullptr);
    }
}

// False means that Start destroyed the behaviour, and the caller must return without touching it.
bool MonoBehaviour::StartedAndAlive(ScriptingObjectPtr instance)
{
    if (m_DidStart)
        return true;
    EnsureStarted();
    return StillAlive(instance);
}

// The per-frame calls run for every script every frame: the instance, the
// method and the call are read as directly as the layers allow.
template<int kSlot>
void MonoBehaviour::RunPerFrame()
{
    const ScriptingGCHandle& handle = GetScriptingHandle();
    // The cached object is the quick route; Resolve is the fallback when the cache is empty, and
    // if that finds nothing either there is no script to call.
    ScriptingObjectPtr instance = handle.GetCachedObject();
    if (instance == nullptr)
    {
        instance = handle.Resolve();
        if (instance == nullptr)
            return;
    }
    // Start comes before the first per-frame message even when the deferred call has not run yet.
    // The flag is tested here first to spare started scripts a call.
    if (!m_DidStart && !StartedAndAlive(instance))
        return;
    ScriptingMethodPtr method = m_Methods != nullptr && m_ScriptCache != nullptr ? m_Methods[kSlot] : nullptr;
    if (method == nullptr)
        return;
    // Read after Start, which may have deactivated the game object; the message is then dropped.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // The direct call below needs an invoker and a method without parameters. The rest goes
    // through the general path, which does its own parameter check and skips methods that take
    // arguments.
    if (method->parameterCount != 0 || method->methodPointer == nullptr || method->invoker == nullptr)
    {
        InvokeMessageMethodOn(instance, method);
        return;
    }
    vo::Vo2ZozObject* thrown = nullptr;
    method->invoker(method, instance, nullptr, &thrown);
    if (thrown != nullptr)
        LogScriptingException(static_cast<ScriptingExceptionPtr>(thrown), GetInstanceID(), nullptr, true);
}

// The two out parameters may be filled even when the result is false, because Start runs last and
// can destroy the behaviour. They are for use on true alone.
bool MonoBehaviour::PrepareGUICall(ScriptingObjectPtr& instance, ScriptingMethodPtr& onGUI)
{
    instance = GetInstance();
    if (instance == nullptr)
        return false;
    onGUI = GetMethod(kScriptSlotOnGUI);
    if (onGUI == nullptr)
        return false;
    return StartedAndAlive(instance);
}

bool MonoBehaviour::DoGUI(int32_t useLayout, int32_t skinMode, int32_t displayIndex)
{
    IIMGUI* gui = GetIMGUIModule();
    ScriptingObjectPtr instance = nullptr;
    ScriptingMethodPtr onGUI = nullptr;
    if (gui == nullptr || !PrepareGUICall(instance, onGUI))
        return false;
    // The layout state is looked up by instance ID, so it is kept per behaviour and not per class.
    return gui->DoGUI(displayIndex, gui->GetBehaviourObjectState(GetInstanceID()), useLayout, skinMode, onGUI,
                      instance, GetInstanceID());
}

void MonoBehaviour::Update()
{
    RunPerFrame<kScriptSlotUpdate>();
}

void MonoBehaviour::FixedUpdate()
{
    RunPerFrame<kScriptSlotFixedUpdate>();
}

void MonoBehaviour::LateUpdate()
{
    RunPerFrame<kScriptSlotLateUpdate>();
}

void MonoBehaviour::GameObjectWillBeDestroyed()
{
    if (m_DestroyNotified)
    {
        LogString("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour",
                  __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return;
    }
    // Set before any message goes out: an OnDestroy that destroys its own behaviour comes back
    // into this method, meets the check above and gets the error instead of a second OnDestroy.
    m_DestroyNotified = true;
    m_IsDestroying = true;
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || !m_DidAwake)
        return;
    // Components get OnDisable from RemoveFromManager. Assets take no part in the managers, so
    // theirs is sent here, ahead of OnDestroy.
    if (IsScriptableObjectKind(GetScriptKind()))
    {
        InvokeMessageMethod(GetMethod(kScriptSlotOnDisable));
        if (!StillAlive(instance))
            return;
        InvokeMessageMethod(GetMethod(kScriptSlotOnDisableInternal));
        if (!StillAlive(instance))
            return;
    }
    InvokeMessageMethod(GetMethod(kScriptSlotOnDestroy));
}

void MonoBehaviour::Deactivate(int deactivateMode)
{
    // Coroutines end with the game object's deactivation, not with the behaviour's disabling:
    // RemoveFromManager leaves them alone, and a disabled script's coroutines go on.
    StopAllCoroutines();
    Super::Deactivate(deactivateMode);
}

void MonoBehaviour::LeaveListsAndStopCoroutines()
{
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
    // The camera must not keep a filter entry pointing at this behaviour.
    RemoveImageEffectFromCamera();
    // No script runs while the object is torn down: the registration ends
    // here without OnDisable (destruction has sent it already when due).
    m_IsRegistered = 0;
    StopAllCoroutines();
    // A record can outlive the behaviour while a managed Coroutine holds it, so none may stay
    // linked to a list that is about to go. Stopping comes first because it finds the records
    // through that list.
    m_Coroutines.DetachAll();
}

void MonoBehaviour::CallRenderObject()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return;
    if (!StartedAndAlive(instance))
        return;
    ScriptingMethodPtr method = GetMethod(kScriptSlotOnRenderObject);
    if (method != nullptr && IsGameObjectActive())
        InvokeMessageMethodOn(instance, method);
}

// The filter is made on first demand and kept in m_AudioCustomFilter. The conditions on the method
// and the active object apply to that first creation; later calls go straight to the audio module.
audiolowlevel::DSP* MonoBehaviour::GetOrCreateAudioCustomFilterDSP()
{
    IAudio* audio = GetAudioModule();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioCustomFilter == nullptr)
    {
        if (GetMethod(kScriptSlotOnAudioFilterRead) == nullptr || !IsGameObjectActive())
            return nullptr;
        m_AudioCustomFilter = audio->CreateAudioCustomFilter(this);
        // Made bypassed: a behaviour already enabled lifts it here, since
        // its enabling has passed.
        audiolowlevel::DSP* dsp = audio->GetOrCreateFilterDSP(m_AudioCustomFilter);
        // Both conditions are needed: a behaviour that is enabled but not yet in the managers has
        // its bypass lifted by AddToManager when it joins.
        if (dsp != nullptr && GetEnabled() && IsAddedToManager())
            audio->SetFilterDSPBypass(dsp, false);
        return dsp;
    }
    return audio->GetOrCreateFilterDSP(m_AudioCustomFilter);
}

audiolowlevel::DSP* MonoBehaviour::GetAudioCustomFilterDSP() const
{
    IAudio* audio = GetAudioModule();
    return audio != nullptr && m_AudioCustomFilter != nullptr ? audio->GetFilterDSP(m_AudioCustomFilter) : nullptr;
}

void MonoBehaviour::AddImageEffectToCamera()
{
    const ScriptImageEffectHooks& hooks = GetScriptImageEffectHooks();
    if (hooks.addImageEffect == nullptr || GetMethod(kScriptSlotOnRenderImage) == nullptr)
        return;
    ScriptingClassPtr klass = GetClass();
    const CoreScriptingClasses& classes = GetCoreScriptingClasses();
    // An attribute class that was not found leaves its flag false, so the effect is still added,
    // with default treatment.
    const bool afterOpaque = klass != nullptr && classes.imageEffectOpaque != nullptr &&
                             ScriptingClassHasAttribute(klass, classes.imageEffectOpaque);
    const bool transformsToLDR = klass != nullptr && classes.imageEffectTransformsToLDR != nullptr &&
                                 ScriptingClassHasAttribute(klass, classes.imageEffectTransformsToLDR);
    hooks.addImageEffect(*this, afterOpaque, transformsToLDR);
}

// Unlike the adding, this does not look at the OnRenderImage slot, so the hook is also called for
// behaviours that added no effect.
void MonoBehaviour::RemoveImageEffectFromCamera()
{
    const ScriptImageEffectHooks& hooks = GetScriptImageEffectHooks();
    if (hooks.removeImageEffect != nullptr)
        hooks.removeImageEffect(*this);
}

void MonoBehaviour::RenderImageFilter(Object* source, Object* destination)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return;
    if (!StartedAndAlive(instance))
        return;
    ScriptingMethodPtr method = GetMethod(kScriptSlotOnRenderImage);
    if (method == nullptr)
        return;
    // OnRenderImage takes two arguments, which InvokeMessageMethodOn would refuse, so the call is
    // built here. A missing source or destination is passed as a managed null.
    ScriptingMethodCall call = ScriptingMethodCall::ScriptingMethodCallOnObject(instance, method);
    call.Arguments().AddObject(source != nullptr ? GetOrCreateScriptingWrapper(source) : nullptr);
    call.Arguments().AddObject(destination != nullptr ? GetOrCreateScriptingWrapper(destination) : nullptr);
    call.SetLogContext(GetInstanceID());
    ScriptingExceptionPtr exception = nullptr;
    // Taking the exception here keeps it from travelling into the rendering code that called; the
    // log context set above ties it to this behaviour.
    call.Invoke(&exception);
}

// Returns whether the behaviour still exists afterwards; on false the caller must not use it.
// Without an instance no script runs, so the answer is true. OnDestroy is not part of this path.
bool MonoBehaviour::NotifyScriptableObjectUnload()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return true;
    if (IsScriptableObjectKind(GetScriptKind()))
    {
        InvokeMessageMethodOn(instance, GetMethod(kScriptSlotOnDisable));
        if (!StillAlive(instance))
            return false;
        InvokeMessageMethodOn(instance, GetMethod(kScriptSlotOnDisableInternal));
    }
    return StillAlive(instance);
}

// ---- Coroutines --------------------------------------------------------------

ScriptingObjectPtr MonoBehaviour::StartCoroutineFromEnumerator(ScriptingObjectPtr enumerator)
{
    // The game object's activity is what counts; the enabled flag is not asked, so a disabled
    // script can still start coroutines.
    if (!IsGameObjectActive())
    {
        LogString(Format("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName())
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return nullptr;
    }
    bool ok = false;
    Coroutine* coroutine = Coroutine::Create(*this, enumerator, nullptr, &ok);
    // An object that is no enumerator gives no record, and the script then receives null.
    return Coroutine::Wrap(coroutine);
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineByName(const char* name, ScriptingObjectPtr argument)
{
    if (!IsGameObjectActive())
    {
        LogString(Format("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name,
                         GetName())
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return nullptr;
    }
    // Instance methods of the class and its bases, any parameter count; the
    // argument is passed (or converted) as calls by name pass it.
    ScriptingMethodPtr method = FindInstanceMethod(name);
    if (method == nullptr)
    {
        LogString(Format("Coroutine '%s' couldn't be started!", name).c_str(), __FILE__, __LINE__, kLogModeError,
                  GetInstanceID());
        return nullptr;
    }
    // The method itself runs during this call, and so does the first step of the enumerator it
    // returns.
    return Coroutine::Wrap(InvokeAndStartCoroutine(method, argument));
}

void MonoBehaviour::StopCoroutineByEnumerator(ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    // The pending resume is withdrawn as well as the record stopped; otherwise a later pass could
    // continue a coroutine that has ended.
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->CancelCallDelayed(GetInstanceID(), &Coroutine::Continue, &Coroutine::HasEnumerator, enumerator);
    Coroutine* found = m_Coroutines.first;
    while (found != nullptr && found->GetEnumerator() != enumerator)
        found = found->GetNextInList();
    // When no record in the list runs this enumerator, the search ends with null and that is what
    // Stop receives.
    Coroutine::Stop(found);
}

void MonoBehaviour::StopCoroutineByRecord(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    // The resume being waited for may belong to a nested coroutine instead of the record itself,
    // so the match covers both.
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->CancelCallDelayed(GetInstanceID(), &Coroutine::Continue, &Coroutine::IsRecordOrNestedIn, coroutine);
    Coroutine::Stop(coroutine);
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_Coroutines.IsEmpty())
        return;
    // With no match function given, the cancel covers each pending Continue of this behaviour.
    // Calls to other functions, such as DeferredStart, stay queued.
    if (DelayedCallManager* calls = GetDelayedCallManager())
        calls->CancelCallDelayed(GetInstanceID(), &Coroutine::Continue, nullptr, nullptr);
    // The head is read afresh each round because Stop changes the list, and stopping one coroutine
    // may end others with it; a saved next pointer could be stale. The loop ends because Stop
    // unlinks the record it is given.
    while (Coroutine* first = m_Coroutines.first)
        Coroutine::Stop(first);
}
