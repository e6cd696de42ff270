// MonoBehaviour (ClassID 114, final): the script component. It is bound to
// its script asset (m_Script), shares the script class's MonoScriptCache and
// owns the managed instance that carries the script's fields; that instance
// is the behaviour's managed wrapper.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Utilities/CoreString.h"

class Coroutine;
class MonoScript;
struct MessageData;
struct MonoScriptCache;
class AudioCustomFilter;
namespace audiolowlevel
{
class DSP;
}

class MonoBehaviour final : public Behaviour
{
    DOROD_DECLARE_OBJECT(MonoBehaviour, Behaviour)
    DOROD_DECLARE_SERIALIZE(MonoBehaviour)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    MonoBehaviour(MemLabel label, ObjectCreationMode mode);
    ~MonoBehaviour() override;

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();
    // The lifecycle's engine-wide hooks (the awake queue's script order), run
    // by the class callbacks.
    static void InstallLifecycleHooks();
    static void RemoveLifecycleHooks();

    // The lifecycle (MonoBehaviourLifecycle.cpp): the engine's events turned
    // into calls of the script's message methods. Main thread.
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void GameObjectWillBeDestroyed() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    // Leaves the update lists and stops the coroutines without running
    // script code, then lets go of the managed instance and the cache. Main
    // thread.
    void CleanupBeforeDestroy() override;

    // The audio filter of a script with OnAudioFilterRead: its DSP, the
    // filter made through the audio module on first need (while the game
    // object is active); null without audio or such a method. Enabling and
    // disabling the behaviour lift and set the DSP's bypass; destruction
    // destroys the filter. Main thread.
    audiolowlevel::DSP* GetOrCreateAudioCustomFilterDSP();
    audiolowlevel::DSP* GetAudioCustomFilterDSP() const;
    AudioCustomFilter* GetAudioCustomFilter() const { return m_AudioCustomFilter; }

    // Runs Main and then Start once, before the first per-frame call (or at
    // the deferred-start call, whichever comes first).
    void EnsureStarted();
    // Awake (after __internalAwake); an exception in Awake disables the
    // behaviour.
    void RunAwake();
    // Calls a cached message method without arguments, an exception logged
    // against this behaviour; true when none was raised.
    bool InvokeMessageMethod(ScriptingMethodPtr method);
    // The same on an instance already at hand (the per-frame calls).
    bool InvokeMessageMethodOn(ScriptingObjectPtr instance, ScriptingMethodPtr method);
    // The render manager's OnRenderObject pass for this behaviour: started
    // first, then OnRenderObject while the game object is active.
    void CallRenderObject();
    // With an OnRenderImage method, the script joins the image effects of
    // the Camera on its game object (after-opaque when its class carries
    // ImageEffectOpaque, dropping HDR with ImageEffectTransformsToLDR),
    // through the installed ScriptImageEffectHooks; nothing without the
    // method, a camera or the hooks. AddToManager calls it, and a camera
    // loaded after its scripts. Main thread.
    void AddImageEffectToCamera();
    // Takes the filter out of the camera's lists (when it is there).
    void RemoveImageEffectFromCamera();
    // The filter itself: OnRenderImage(source, destination) with the
    // textures' managed wrappers (null stays null), started first; an
    // exception is logged against this behaviour. Nothing without the
    // managed instance or the method. Main thread.
    void RenderImageFilter(Object* source, Object* destination);
    // Before a script asset nothing references is unloaded: OnDisable (and
    // OnDisableINTERNAL) for script assets; whether the object still lives.
    bool NotifyScriptableObjectUnload();
    bool DidAwake() const { return m_DidAwake; }
    // The immediate-mode GUI: one OnGUI call for the current event of
    // displayIndex through the GUI module (started first); false when the
    // module, the instance or OnGUI is missing, else whether the event was
    // used. The displays whose GUI the behaviour joins (bit d: display d).
    bool DoGUI(int32_t useLayout, int32_t skinMode, int32_t displayIndex);
    // What DoGUI calls, Start run first when it has not run: false (nothing
    // to call) when the instance or OnGUI is missing or Start destroyed the
    // behaviour. The GUI module's own dispatch calls the pass with these.
    bool PrepareGUICall(ScriptingObjectPtr& instance, ScriptingMethodPtr& onGUI);
    int32_t GetGUITargetDisplays() const { return m_GUITargetDisplays; }
    bool DidStart() const { return m_DidStart; }

    // Coroutines (the record is Coroutine.h's). The starts return the
    // managed Coroutine, or null (with the message when it cannot start).
    ScriptingObjectPtr StartCoroutineFromEnumerator(ScriptingObjectPtr enumerator);
    ScriptingObjectPtr StartCoroutineByName(const char* name, ScriptingObjectPtr argument);
    void StopCoroutineByEnumerator(ScriptingObjectPtr enumerator);
    void StopCoroutineByRecord(Coroutine* coroutine);
    void StopAllCoroutines();
    CoroutineList& GetCoroutineList() { return m_Coroutines; }

    // Script components never get a generic managed wrapper, and their
    // serialized layout depends on their script.
    bool NeedsScriptForWrapper() const override { return true; }
    bool HasPerObjectLayout() const override { return true; }

    // Set while this behaviour's own destruction runs (its OnDisable and
    // OnDestroy included), so that a second immediate destruction from those
    // handlers is refused instead of destroying it twice. Main thread.
    bool IsDestroying() const { return m_IsDestroying; }
    void SetIsDestroying(bool destroying) { m_IsDestroying = destroying; }

    // The kind of the class attribute that marks this class for the
    // scripting bridge (never registered, so it keeps the placeholder value).
    static const TypeRecord* GetClassAttributeType();

    // ---------------------------------------------------------------------
    // The script and the managed instance.

    // Binds script (with instance as the managed instance when given, else
    // a new one): refused scripts leave m_Script 0; the behaviour leaves its
    // managers around the change. Main thread (or the loading thread for a
    // behaviour that is not registered yet).
    void AssignScript(PPtr<MonoScript> script, ScriptingObjectPtr instance = nullptr);
    // Binds the script asset of klass, or klass itself when it has none.
    void SetScriptFromClass(ScriptingClassPtr klass, ScriptingObjectPtr instance = nullptr);
    // The clone's binding: other's script, else other's class.
    void CopyScriptFrom(const MonoBehaviour& other);
    // Releases the old instance and takes the cache and a new (or the given)
    // instance; see the source for the messages.
    void CreateManagedInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script);
    void ReleaseManagedInstance();
    // Whether script may be bound to this behaviour (a component on a game
    // object cannot carry a ScriptableObject class).
    bool IsScriptAcceptable(PPtr<MonoScript> script) const;
    // The same for a script at hand (null: a reference to nothing loaded).
    bool IsScriptAcceptable(InstanceID scriptID, const MonoScript* script) const;

    PPtr<MonoScript> GetScript() const { return m_Script; }
    InstanceID GetScriptInstanceID() const { return m_Script.GetInstanceID(); }
    // Stores the reference without binding (the loader, before the data is
    // read).
    void SetScriptReference(PPtr<MonoScript> script) { m_Script = script; }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // The cache's class, kind (-1 without) and execution order (0 without).
    ScriptingClassPtr GetClass() const;
    int GetScriptKind() const;
    int32_t GetExecutionOrder() const;
    // The managed instance (the behaviour's wrapper), or null.
    ScriptingObjectPtr GetInstance() const { return GetScriptingHandle().Resolve(); }
    bool HasInstance() const { return GetScriptingHandle().HasTarget(); }
    // The message method of a slot of the cache's table, or null (no
    // instance, no method).
    ScriptingMethodPtr GetMethod(int slot) const;
    const ScriptingMethodPtr* GetMethods() const { return m_Methods; }

    // For messages: the script's class name (through the registered script
    // asset, else the cached class), and the full "Namespace.Name" form.
    core::string GetScriptClassName() const;
    core::string GetScriptFullClassName() const;

    // A behaviour whose script was not in memory or not read yet when it was
    // produced from a file keeps only the reference: at its awake (main
    // thread) it is bound to the script, loaded when needed; a reference
    // that resolves to no usable class gets the missing-script warning.
    // Nothing for a bound behaviour or one without a reference.
    void BindPendingScript();

    // Reset, ResetFromSiblings, then with awake AwakeAfterLoad (4).
    void ResetAndAwake(bool awake);

    const char* GetName() const override;
    void SetName(const char* name) override;

    // Engine messages to scripts (ScriptMessages.cpp), registered with the
    // message handler as the class's general and can-handle callbacks.
    // DeliverMessage calls the script's method of the message's slot with
    // the message's value converted for scripts (nothing for a disabled
    // behaviour when the message says so); an IEnumerator result starts a
    // coroutine. Main thread.
    static void DeliverMessage(Object* receiver, int messageID, MessageData* data);
    static bool CanHandleMessage(Object* receiver, int messageID, MessageData* data);
    // The mask bits of the masked script messages the script has a method
    // for; 0 without a managed instance.
    uint32_t GetMessageMask() const override;

    // Script methods called by name (ScriptMessages.cpp). Main thread; each
    // may run script code, which may destroy this behaviour: callers check
    // that it still exists before they go on.

    // Calls method on the managed instance with argument when the method
    // takes one: a method without parameters is called without it; one that
    // needs a parameter but gets none, or needs more than one, is not called
    // ("Failed to call function ..." is logged). An argument the parameter
    // does not take as it is (after the float, double and int conversions)
    // goes to the managed reflection fallback. The exception, not logged,
    // comes back in *exception; the result is the method's.
    ScriptingObjectPtr InvokeWithOptionalArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                                  ScriptingExceptionPtr* exception);
    // The same with the exception logged; an IEnumerator result starts a
    // coroutine, whose record is returned (else null).
    Coroutine* InvokeAndStartCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument);
    // Calls the parameterless method name (static or instance, the class
    // then its bases) when there is one; false when there is none.
    bool CallMethodIfAvailable(const char* name);
    // The first instance method name (any parameter count) of the script
    // class or its bases; null without a managed instance.
    ScriptingMethodPtr FindInstanceMethod(const char* name) const;

    // Invoke and InvokeRepeating: calls the parameterless method name after
    // delay seconds (scaled time), then every repeatRate seconds when it is
    // not 0, in the fixed-step and frame passes, while the behaviour has its
    // managed instance. A repeat rate that is neither 0 nor above 0.00001
    // raises a DorodException into managed code.
    void InvokeDelayed(const char* name, float delay, float repeatRate);
    // Removes the pending invokes of name (exact comparison).
    void CancelInvoke(const char* name);
    // Removes every pending invoke of this behaviour.
    void CancelAllInvokes();
    // Whether an invoke of name (any invoke for null) is pending.
    bool IsInvoking(const char* name) const;

private:
    // Step 4 of binding: out of the managers, the new instance, back in.
    void Rebind(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script);
    void WarnMissingScript() const;

    // Lifecycle helpers (MonoBehaviourLifecycle.cpp).
    // The managed instance still points at this behaviour: a script call may
    // have destroyed it. Reads only the managed instance, so it is safe when
    // this object was freed meanwhile.
    bool StillAlive(ScriptingObjectPtr instance) const;
    // Runs Start first when it has not run; false when that destroyed this
    // behaviour (then nothing of it may be used).
    bool StartedAndAlive(ScriptingObjectPtr instance);
    bool IsGameObjectActive() const;
    // One per-frame entry point (Update, FixedUpdate, LateUpdate by slot).
    template<int kSlot>
    void RunPerFrame();
    // Out of the update lists and without coroutines, no script run.
    void LeaveListsAndStopCoroutines();
    static int DeferredStart(Object* object, void* userData);

    PPtr<MonoScript> m_Script;
    core::string m_Name;
    MonoScriptCache* m_ScriptCache = nullptr;
    // The cache's message table while an instance is bound, else null.
    const ScriptingMethodPtr* m_Methods = nullptr;
    CoroutineList m_Coroutines;
    BehaviourNode m_UpdateNode{this};
    BehaviourNode m_FixedUpdateNode{this};
    BehaviourNode m_LateUpdateNode{this};
    BehaviourNode m_GUINode{this};
    BehaviourNode m_RenderObjectNode{this};
    int32_t m_GUITargetDisplays = 1;
    bool m_DidAwake = false;
    bool m_DidStart = false;
    bool m_GUILayout = true;
    bool m_IsDestroying = false;
    // Set once the destroy notification (OnDisable / OnDestroy) has begun.
    bool m_DestroyNotified = false;
    AudioCustomFilter* m_AudioCustomFilter = nullptr;
};

// The execution order of the object of id (loaded when needed): its cache's
// for a script component, 0 for everything else. Main thread.
int GetExecutionOrderOfObject(InstanceID id);
// Whether a sorts before b by execution order.
bool CompareExecutionOrder(InstanceID a, InstanceID b);
// The System.Type array of the components klass requires, or null.
ScriptingArrayPtr GetRequiredComponentsForClass(ScriptingClassPtr klass);
