// MonoBehaviour (ClassID 114, final): its registration and its place in the
// class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingTypes.h"

struct MonoScriptCache;

class MonoBehaviour final : public Behaviour
{
    DOROD_DECLARE_OBJECT(MonoBehaviour, Behaviour)
public:
    // Constructed by the class factory (or a subclass) under label; not
    // registered. Main thread, or the loading thread for mode 1.
    MonoBehaviour(MemLabel label, ObjectCreationMode mode);

    // Class callbacks, run by the type registry at engine start-up and
    // shutdown on the main thread.
    static void InitializeClass();
    static void CleanupClass();

    ~MonoBehaviour() override;

    // The lifecycle (see MonoBehaviourLifecycle.cpp): the engine events turned
    // into calls of the script's message methods. Main thread.
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void CleanupBeforeDestroy() override;
    void GameObjectWillBeDestroyed() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // The bound script class's description (its message methods, kind and
    // execution order), null when no class is bound. The binding sets it;
    // the behaviour does not own the reference here.
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    void SetScriptCache(MonoScriptCache* cache);
    ScriptingClassPtr GetClass() const;
    // The managed instance, null when there is none (or it was collected).
    ScriptingObjectPtr GetInstance() const;
    ScriptingMethodPtr GetMethod(int slot) const;

    // Runs Main and then Start once, before the first per-frame call (or at
    // the deferred-start call, whichever comes first).
    void EnsureStarted();
    // Awake (and __internalAwake); an exception in Awake disables the
    // behaviour.
    void RunAwake();
    // Calls a cached message method without arguments, exceptions logged
    // against this behaviour; true when none was raised.
    bool InvokeMessageMethod(ScriptingMethodPtr method);
    // The same on an instance already at hand (the per-frame calls).
    bool InvokeMessageMethodOn(ScriptingObjectPtr instance, ScriptingMethodPtr method);
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }

    // Coroutines (Coroutine.cpp holds the record). Start returns the
    // managed Coroutine, or null with the message when it cannot start.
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

private:
    // Calls method with an optional argument; when it returns an enumerator
    // (a coroutine method) a coroutine is started on it. Answers the record
    // when one still runs.
    Coroutine* CallMethodStartingCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument);
    // The managed instance still points at this behaviour: a script call may
    // have destroyed it. Reads only the managed instance, so it is safe when
    // this object was freed.
    bool StillAlive(ScriptingObjectPtr instance) const;
    bool IsGameObjectActive() const;
    static int DeferredStart(Object* object, void* userData);

    MonoScriptCache* m_ScriptCache = nullptr;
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
};
