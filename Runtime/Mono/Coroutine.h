// The engine's record of a running coroutine: a script's enumerator stepped
// by MoveNext, each step scheduled by what it yielded (next frame, after some
// seconds, after the fixed step, at the end of the frame, when another
// coroutine or an asynchronous operation has finished).
//
// A record belongs to the MonoBehaviour that started it and sits in that
// behaviour's list while it runs. Its reference count says how many pending
// things will still resume or release it: the creation while its first step
// runs, each running step, a scheduled delayed call (whose clean-up drops
// it), the wait for another coroutine and an awaited operation's callback.
// Membership in the owner's list is not a reference. When the last reference
// goes the record is finished and freed, unless a managed Coroutine object
// still points at it: then it stays as a finished shell until that object
// is finalised (ReleaseFromManaged).
//
// Main thread only.
#pragma once

#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

class AsyncOperation;
class MonoBehaviour;
class Object;
class Coroutine;

// The intrusive list of a behaviour's coroutines, in the order they started.
struct CoroutineList
{
    Coroutine* first = nullptr;
    Coroutine* last = nullptr;

    bool IsEmpty() const { return first == nullptr; }
    void PushBack(Coroutine& coroutine);
    // Unlinks coroutine when it is in this list; otherwise nothing.
    void Remove(Coroutine& coroutine);
    // Unlinks every record and clears their owners, leaving them to their
    // remaining references (a behaviour going away).
    void DetachAll();
};

class Coroutine
{
public:
    // Starts a coroutine of owner on enumerator: finds the enumerator's
    // MoveNext and get_Current, makes the record (in owner's list) and runs
    // the first step now. Returns the record when something will resume it;
    // null when it is already over (then *success says whether the first step
    // ran without an exception) or could not start (*success false, with the
    // message "Coroutine '%s' couldn't be started!" naming method, or
    // "Coroutine couldn't be started!" without one).
    static Coroutine* Create(MonoBehaviour& owner, ScriptingObjectPtr enumerator, ScriptingMethodPtr method,
                             bool* success);

    // The delayed-call callback of every scheduled resumption: the step when
    // object is the record's owner (its answer), else the error "Coroutine
    // continue failure" and 1.
    static int Continue(Object* object, void* userData);
    // The clean-up of a scheduled resumption: drops its reference.
    static void CleanupCall(void* userData);
    // Drops one reference; the last one finishes the record (see above).
    static void Unref(Coroutine* coroutine);
    // One step. Returns 0 when the record no longer exists afterwards, else
    // 1; *exceptionRaised (optional) tells whether MoveNext raised.
    static int Step(Coroutine* coroutine, bool* exceptionRaised = nullptr);
    // Takes the record out of its owner's list and ends its waits; a pending
    // delayed call loses its reference when the caller cancels it.
    static void Stop(Coroutine* coroutine);
    // The managed Coroutine object pointing at the record was finalised.
    static void ReleaseFromManaged(Coroutine* coroutine);
    // Frees the finished records still kept for managed Coroutine objects:
    // once the scripting runtime has stopped, nothing collects those.
    static void FreeManagedShells();

    // The managed Coroutine for a record (marking it held by managed); null
    // for null or when the class is missing.
    static ScriptingObjectPtr Wrap(Coroutine* coroutine);
    // The record behind a managed Coroutine object; null for none.
    static Coroutine* FromManaged(ScriptingObjectPtr coroutineObject);

    // Delayed-call cancel filters: the record is cancelData, or is nested
    // with cancelData as its continuation; the record's enumerator is the
    // object cancelData, or it is nested and its continuation's is.
    static int IsRecordOrNestedIn(void* userData, void* cancelData);
    static int HasEnumerator(void* userData, void* cancelData);

    ScriptingObjectPtr GetEnumerator() const { return m_Enumerator.Resolve(); }
    MonoBehaviour* GetOwner() const { return m_Owner; }
    bool IsFinished() const { return m_Finished; }
    bool IsInList() const { return m_List != nullptr; }
    Coroutine* GetNextInList() const { return m_Next; }
    int32_t GetRefCount() const { return m_RefCount; }

    // Records alive right now (for leak checks in tests).
    static int32_t GetLiveCount();

private:
    friend struct CoroutineList;
    struct OperationWait;

    Coroutine() = default;
    ~Coroutine();

    void HandleYield(ScriptingObjectPtr value);
    void Schedule(int mode, float delay);
    void WaitForOperation(AsyncOperation* operation);
    // Ends the wait for the awaited operation and drops the operation
    // reference. When the operation is not completing, its callback is
    // removed (answer true: the callback's reference is the caller's to
    // drop); when it is, its callbacks skip the record if recordGoes.
    bool ReleaseOperation(bool recordGoes);
    static void OperationCompleted(Object* target, void* userData);
    static void OperationCleanup(void* userData);

    Coroutine* m_Prev = nullptr;
    Coroutine* m_Next = nullptr;
    CoroutineList* m_List = nullptr;
    ScriptingGCHandle m_Enumerator;
    ScriptingMethodPtr m_Method = nullptr;
    ScriptingMethodPtr m_MoveNext = nullptr;
    ScriptingMethodPtr m_Current = nullptr;
    MonoBehaviour* m_Owner = nullptr;
    int32_t m_RefCount = 0;
    bool m_HeldByManaged = false;
    bool m_Finished = false;
    bool m_Nested = false;
    Coroutine* m_ContinueWhenFinished = nullptr;
    Coroutine* m_WaitingFor = nullptr;
    AsyncOperation* m_AsyncOperation = nullptr;
    OperationWait* m_OperationWait = nullptr;
};

// Registers the coroutine natives: "DorodEngine.Coroutine::ReleaseCoroutine"
// and MonoBehaviour's StartCoroutine_Auto_Internal, StartCoroutine (by
// name), StopCoroutineViaEnumerator_Auto, StopCoroutine_Auto and
// StopAllCoroutines. Main thread, before the runtime starts running code.
void RegisterInternalCalls_Coroutine();
