// MonoBehaviour (ClassID 114, final): its registration and its place in the
// class tree; its data and behaviour live with its subsystem.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Mono/ScriptingTypes.h"

class Coroutine;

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

    void AddToManager() override;
    void RemoveFromManager() override;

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
    bool m_IsDestroying = false;
};
