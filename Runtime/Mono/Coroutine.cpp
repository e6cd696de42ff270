#include "Runtime/Mono/Coroutine.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Mono/AsyncOperationBindings.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Serialize/AsyncOperation.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <unordered_set>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace
{
// A plain log entry (type log).
constexpr int32_t kPlainLogMode = 4;
// The delayed-call modes of the yields: the next frame's after-Update pass
// at the earliest, the pass after each fixed step, the end of the frame.
constexpr int kNextFrameMode = DelayedCallFramePass | DelayedCallNotThisFrame;
constexpr int kFixedUpdateMode = DelayedCallFixedPass;
constexpr int kEndOfFrameMode = DelayedCallEndOfFrame;

int32_t s_LiveCount = 0;
// The finished records kept as shells for their managed Coroutine objects,
// which free them when collected. Main thread.
std::unordered_set<Coroutine*>& ManagedShells()
{
    static std::unordered_set<Coroutine*> shells;
    return shells;
}

void LogCoroutine(const char* message, int32_t mode, const MonoBehaviour* owner)
{
    LogString(message, __FILE__, __LINE__, mode, owner != nullptr ? owner->GetInstanceID() : 0);
}

} // namespace

// The user data of an awaited operation's completion callback. The operation
// copies its callbacks before it calls them, so the record cannot simply
// remove them while the operation completes: this ticket, owned by the
// operation from the moment it starts calling, tells the callbacks whether
// the record is still there.
struct Coroutine::OperationWait
{
    Coroutine* record;
    // Set when the operation has begun its completion (or its drop): from
    // then on the operation's clean-up frees the ticket.
    bool operationOwns;
};

// ---- List --------------------------------------------------------------------

void CoroutineList::PushBack(Coroutine& coroutine)
{
    coroutine.m_Prev = last;
    coroutine.m_Next = nullptr;
    if (last != nullptr)
        last->m_Next = &coroutine;
    else
        first = &coroutine;
    last = &coroutine;
    coroutine.m_List = this;
}

void CoroutineList::Remove(Coroutine& coroutine)
{
    if (coroutine.m_List != this)
        return;
    if (coroutine.m_Prev != nullptr)
        coroutine.m_Prev->m_Next = coroutine.m_Next;
    else
        first = coroutine.m_Next;
    if (coroutine.m_Next != nullptr)
        coroutine.m_Next->m_Prev = coroutine.m_Prev;
    else
        last = coroutine.m_Prev;
    coroutine.m_Prev = nullptr;
    coroutine.m_Next = nullptr;
    coroutine.m_List = nullptr;
}

void CoroutineList::DetachAll()
{
    while (first != nullptr)
    {
        Coroutine* coroutine = first;
        Remove(*coroutine);
        coroutine->m_Owner = nullptr;
    }
}

// ---- Record ------------------------------------------------------------------

Coroutine::~Coroutine()
{
    --s_LiveCount;
}

int32_t Coroutine::GetLiveCount()
{
    return s_LiveCount;
}

Coroutine* Coroutine::Create(MonoBehaviour& owner, ScriptingObjectPtr enumerator, ScriptingMethodPtr method,
                             bool* success)
{
    bool ok = false;
    Coroutine* result = nullptr;
    const CorlibScriptingClasses& corlib = GetCorlibScriptingClasses();
    ScriptingMethodPtr moveNext = nullptr;
    ScriptingMethodPtr current = nullptr;
    if (enumerator != nullptr && corlib.iEnumerator != nullptr && corlib.iEnumeratorMoveNext != nullptr &&
        corlib.iEnumeratorGetCurrent != nullptr &&
        ScriptingClassIsSubclassOf(ScriptingObjectGetClass(enumerator), corlib.iEnumerator))
    {
        moveNext = ScriptingObjectGetVirtualMethod(enumerator, corlib.iEnumeratorMoveNext);
        current = ScriptingObjectGetVirtualMethod(enumerator, corlib.iEnumeratorGetCurrent);
    }
    if (moveNext == nullptr || current == nullptr)
    {
        if (method != nullptr)
            LogCoroutine(Format("Coroutine '%s' couldn't be started!", ScriptingMethodGetName(method)).c_str(),
                         kPlainLogMode, &owner);
        else
            LogCoroutine("Coroutine couldn't be started!", kPlainLogMode, &owner);
        if (success != nullptr)
            *success = false;
        return nullptr;
    }

    void* memory = MemoryAllocate(sizeof(Coroutine), alignof(Coroutine) > 16 ? alignof(Coroutine) : 16, kMemMono,
                                  kAllocateOptionNone, __FILE__, __LINE__);
    Coroutine* coroutine = new (memory) Coroutine();
    ++s_LiveCount;
    coroutine->m_RefCount = 1;
    coroutine->m_Owner = &owner;
    coroutine->m_Method = method;
    coroutine->m_MoveNext = moveNext;
    coroutine->m_Current = current;
    coroutine->m_Enumerator.AcquireStrong(enumerator);
    owner.GetCoroutineList().PushBack(*coroutine);

    bool raised = false;
    Step(coroutine, &raised);

    // Drop the creation reference.
    if (coroutine->m_RefCount > 1)
    {
        --coroutine->m_RefCount;
        ok = true;
        result = coroutine;
    }
    else
    {
        Unref(coroutine);
        ok = !raised;
    }
    if (success != nullptr)
        *success = ok;
    return result;
}

int Coroutine::Continue(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (coroutine->m_Owner == nullptr || static_cast<Object*>(coroutine->m_Owner) != object)
    {
        LogString("Coroutine continue failure", __FILE__, __LINE__, kLogModeError,
                  object != nullptr ? object->GetInstanceID() : 0);
        return 1;
    }
    return Step(coroutine);
}

void Coroutine::CleanupCall(void* userData)
{
    Unref(static_cast<Coroutine*>(userData));
}

void Coroutine::Unref(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    if (--coroutine->m_RefCount > 0)
        return;

    coroutine->m_Finished = true;
    // A shell left for its managed Coroutine keeps no owner: the behaviour
    // may go before it.
    coroutine->m_Owner = nullptr;
    if (Coroutine* continuation = coroutine->m_ContinueWhenFinished)
    {
        coroutine->m_ContinueWhenFinished = nullptr;
        if (continuation->m_WaitingFor == coroutine)
            continuation->m_WaitingFor = nullptr;
        Unref(continuation);
    }
    if (Coroutine* awaited = coroutine->m_WaitingFor)
    {
        coroutine->m_WaitingFor = nullptr;
        if (awaited->m_ContinueWhenFinished == coroutine)
            awaited->m_ContinueWhenFinished = nullptr;
    }
    if (coroutine->m_List != nullptr)
        coroutine->m_List->Remove(*coroutine);
    coroutine->ReleaseOperation(true);
    coroutine->m_Enumerator.ReleaseAndClear();
    if (!coroutine->m_HeldByManaged)
    {
        coroutine->~Coroutine();
        MemoryFree(coroutine, kMemMono);
    }
    else
    {
        ManagedShells().insert(coroutine);
    }
}

int Coroutine::Step(Coroutine* coroutine, bool* exceptionRaised)
{
    ++coroutine->m_RefCount;

    MonoBehaviour* owner = coroutine->m_Owner;
    const int32_t logContext = owner != nullptr ? owner->GetInstanceID() : 0;
    ScriptingObjectPtr enumerator = coroutine->m_Enumerator.Resolve();
    ScriptingExceptionPtr exception = nullptr;
    bool moved = false;
    ScriptingMethodPtr invokeMoveNext = GetCoreScriptingClasses().setupCoroutineInvokeMoveNext;
    if (invokeMoveNext != nullptr)
    {
        ScriptingMethodCall call(invokeMoveNext);
        call.Arguments().AddObject(enumerator);
        call.Arguments().AddIntPtr(&moved);
        call.SetLogContext(logContext);
        call.SetLogExceptions(true);
        call.Invoke(&exception);
    }
    else
    {
        // Without the engine's helper class, MoveNext is called directly.
        ScriptingMethodCall call(enumerator, coroutine->m_MoveNext);
        if (enumerator != nullptr && ScriptingClassIsValueType(ScriptingObjectGetClass(enumerator)))
            call.SetValueTarget(ScriptingObjectUnbox(enumerator));
        call.SetLogContext(logContext);
        call.SetLogExceptions(true);
        moved = call.InvokeBoolean(&exception);
    }
    const bool raised = exception != nullptr;
    moved = moved && !raised;

    const int32_t count = coroutine->m_RefCount;
    Unref(coroutine);
    if (count == 1)
        return 0;

    if (raised)
    {
        if (exceptionRaised != nullptr)
            *exceptionRaised = true;
        return 1;
    }

    if (!moved)
    {
        if (Coroutine* continuation = coroutine->m_ContinueWhenFinished)
        {
            continuation->m_WaitingFor = nullptr;
            coroutine->m_ContinueWhenFinished = nullptr;
            if (continuation->m_Owner != nullptr)
            {
                coroutine->m_Finished = true;
                Step(continuation);
            }
            Unref(continuation);
        }
        return 1;
    }

    if (coroutine->m_Owner != nullptr)
    {
        // Current's value is read under a reference of its own, so that a
        // getter that stops the coroutine cannot free the record under us.
        ++coroutine->m_RefCount;
        ScriptingExceptionPtr currentException = nullptr;
        ScriptingObjectPtr enumeratorNow = coroutine->m_Enumerator.Resolve();
        ScriptingMethodCall call(enumeratorNow, coroutine->m_Current);
        if (enumeratorNow != nullptr && ScriptingClassIsValueType(ScriptingObjectGetClass(enumeratorNow)))
            call.SetValueTarget(ScriptingObjectUnbox(enumeratorNow));
        call.SetLogContext(coroutine->m_Owner->GetInstanceID());
        call.SetLogExceptions(true);
        ScriptingObjectPtr value = call.Invoke(&currentException);
        if (currentException == nullptr && coroutine->m_Owner != nullptr)
            coroutine->HandleYield(value);
        Unref(coroutine);
    }
    return 1;
}

void Coroutine::Schedule(int mode, float delay)
{
    ++m_RefCount;
    DelayedCallManager* calls = GetDelayedCallManager();
    if (calls == nullptr)
    {
        // No manager: nothing will resume it.
        Unref(this);
        return;
    }
    // A refused call runs its clean-up at once, which drops the reference.
    calls->CallDelayed(&Coroutine::Continue, m_Owner->GetInstanceID(), this, &Coroutine::CleanupCall, mode, delay,
                       0.0f);
}

void Coroutine::HandleYield(ScriptingObjectPtr value)
{
    if (value == nullptr)
    {
        Schedule(kNextFrameMode, 0.0f);
        return;
    }
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const CorlibScriptingClasses& corlib = GetCorlibScriptingClasses();
    ScriptingClassPtr klass = ScriptingObjectGetClass(value);
    auto is = [klass](ScriptingClassPtr base) { return base != nullptr && ScriptingClassIsSubclassOf(klass, base); };

    if (is(core.waitForSeconds))
    {
        float seconds;
        std::memcpy(&seconds, reinterpret_cast<char*>(value) + vo::kObjectHeaderSize, sizeof(seconds));
        if (std::isnan(seconds))
        {
            LogCoroutine("float.NaN has been passed into WaitForSeconds which will result in an infinite wait time.",
                         kLogModeError, m_Owner);
            // The wait never comes due: the record waits until its owner
            // stops it or goes away. (The delayed-call manager refuses a
            // delay that is not finite, so it waits on the longest one.)
            seconds = std::numeric_limits<float>::max();
        }
        Schedule(kNextFrameMode, seconds);
        return;
    }
    if (is(core.waitForFixedUpdate))
    {
        Schedule(kFixedUpdateMode, 0.0f);
        return;
    }
    if (is(core.waitForEndOfFrame))
    {
        Schedule(kEndOfFrameMode, -1.0f);
        return;
    }
    if (is(core.coroutine))
    {
        Coroutine* awaited = FromManaged(value);
        if (awaited == nullptr || awaited == this)
        {
            // A Coroutine object without a record (or this coroutine itself)
            // has nothing to wait for: continue next frame.
            Schedule(kNextFrameMode, 0.0f);
            return;
        }
        if (awaited->m_Finished)
        {
            Continue(m_Owner, this);
            return;
        }
        if (awaited->m_ContinueWhenFinished != nullptr)
        {
            LogCoroutine("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can "
                         "wait for another coroutine!",
                         kPlainLogMode, m_Owner);
            return;
        }
        ++m_RefCount;
        awaited->m_ContinueWhenFinished = this;
        m_WaitingFor = awaited;
        return;
    }
    if (is(corlib.iEnumerator))
    {
        ++m_RefCount;
        bool ok = false;
        Coroutine* child = Create(*m_Owner, value, nullptr, &ok);
        if (!ok)
        {
            Unref(this);
            return;
        }
        if (child != nullptr)
        {
            child->m_Nested = true;
            m_Nested = true;
            child->m_ContinueWhenFinished = this;
            m_WaitingFor = child;
            return;
        }
        // The child ended in its first step: the reference just taken becomes
        // the next-frame call's.
        --m_RefCount;
        Schedule(kNextFrameMode, 0.0f);
        return;
    }
    if (is(core.asyncOperation) && GetAsyncOperationFromScripting(value) != nullptr)
    {
        AsyncOperation* operation = GetAsyncOperationFromScripting(value);
        if (operation->IsDone())
        {
            Schedule(kNextFrameMode, 0.0f);
            return;
        }
        if (operation->HasCompletionCallback())
        {
            LogCoroutine("This asynchronous operation is already being yielded from another coroutine. An "
                         "asynchronous operation can only be yielded once.",
                         kLogModeError, m_Owner);
            Schedule(kNextFrameMode, 0.0f);
            return;
        }
        WaitForOperation(operation);
        return;
    }
    Schedule(kNextFrameMode, 0.0f);
}

void Coroutine::WaitForOperation(AsyncOperation* operation)
{
    ++m_RefCount;
    // The operation held before lets go of this record. When it is the one
    // completing now, its clean-up still drops its callback's reference;
    // when its callback could be removed, that reference goes here.
    if (ReleaseOperation(false))
        --m_RefCount;
    void* memory = MemoryAllocate(sizeof(OperationWait), 16, kMemMono, kAllocateOptionNone, __FILE__, __LINE__);
    m_OperationWait = new (memory) OperationWait{this, false};
    operation->AddRefThreadSafe();
    m_AsyncOperation = operation;
    operation->SetCompletionCallback(&Coroutine::OperationCompleted, &Coroutine::OperationCleanup, m_OperationWait,
                                     m_Owner->GetInstanceID());
}

bool Coroutine::ReleaseOperation(bool recordGoes)
{
    AsyncOperation* operation = m_AsyncOperation;
    OperationWait* wait = m_OperationWait;
    m_AsyncOperation = nullptr;
    m_OperationWait = nullptr;
    bool removed = false;
    if (wait != nullptr)
    {
        if (wait->operationOwns)
        {
            // The operation is calling its callbacks and frees the ticket.
            if (recordGoes)
                wait->record = nullptr;
        }
        else
        {
            if (operation != nullptr)
                operation->SetCompletionCallback(nullptr, nullptr, nullptr);
            wait->~OperationWait();
            MemoryFree(wait, kMemMono);
            removed = true;
        }
    }
    if (operation != nullptr)
        operation->Release();
    return removed;
}

void Coroutine::OperationCompleted(Object* target, void* userData)
{
    OperationWait* wait = static_cast<OperationWait*>(userData);
    wait->operationOwns = true;
    if (wait->record != nullptr)
    {
        // A step that ends the record answers 0 and clears wait->record; the
        // clean-up then has nothing left to drop.
        Continue(target, wait->record);
    }
}

void Coroutine::OperationCleanup(void* userData)
{
    OperationWait* wait = static_cast<OperationWait*>(userData);
    wait->operationOwns = true;
    if (Coroutine* record = wait->record)
    {
        wait->record = nullptr;
        if (record->m_OperationWait == wait)
        {
            record->m_OperationWait = nullptr;
        }
        Unref(record);
    }
    wait->~OperationWait();
    MemoryFree(wait, kMemMono);
}

void Coroutine::Stop(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    if (coroutine->m_List != nullptr)
        coroutine->m_List->Remove(*coroutine);
    coroutine->m_Owner = nullptr;
    if (Coroutine* awaited = coroutine->m_WaitingFor)
    {
        coroutine->m_WaitingFor = nullptr;
        if (awaited->m_ContinueWhenFinished == coroutine)
            awaited->m_ContinueWhenFinished = nullptr;
        Unref(coroutine);
    }
    else if (OperationWait* wait = coroutine->m_OperationWait)
    {
        // The wait's reference goes now.
        if (!wait->operationOwns)
        {
            // Its callback is removed from the operation with it.
            if (coroutine->ReleaseOperation(true))
                Unref(coroutine);
        }
        else
        {
            // Stopped from the step the operation resumed: the operation's
            // clean-up must not drop the reference a second time. The
            // operation reference itself is kept until the record goes, so
            // the operation is not released while it is completing.
            wait->record = nullptr;
            coroutine->m_OperationWait = nullptr;
            Unref(coroutine);
        }
    }
}

void Coroutine::ReleaseFromManaged(Coroutine* coroutine)
{
    if (coroutine == nullptr || !coroutine->m_HeldByManaged)
        return;
    if (coroutine->m_RefCount == 0)
    {
        if (coroutine->IsInList())
        {
            // Should not happen: a finished record has left its list. Unlink
            // before freeing so the list keeps no dangling link.
            LogString("coroutine->IsInList()", __FILE__, __LINE__, kLogModeError, 0);
            coroutine->m_List->Remove(*coroutine);
        }
        ManagedShells().erase(coroutine);
        coroutine->~Coroutine();
        MemoryFree(coroutine, kMemMono);
    }
    else
    {
        coroutine->m_HeldByManaged = false;
    }
}

void Coroutine::FreeManagedShells()
{
    // The runtime is down: no managed Coroutine will be collected now.
    std::unordered_set<Coroutine*> shells;
    shells.swap(ManagedShells());
    for (Coroutine* coroutine : shells)
    {
        coroutine->~Coroutine();
        MemoryFree(coroutine, kMemMono);
    }
}

ScriptingObjectPtr Coroutine::Wrap(Coroutine* coroutine)
{
    ScriptingClassPtr klass = GetCoreScriptingClasses().coroutine;
    if (coroutine == nullptr || klass == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object == nullptr)
        return nullptr;
    coroutine->m_HeldByManaged = true;
    *reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(object) + vo::kObjectHeaderSize) = coroutine;
    return object;
}

Coroutine* Coroutine::FromManaged(ScriptingObjectPtr coroutineObject)
{
    if (coroutineObject == nullptr)
        return nullptr;
    return *reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(coroutineObject) + vo::kObjectHeaderSize);
}

int Coroutine::IsRecordOrNestedIn(void* userData, void* cancelData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    return coroutine == cancelData || (coroutine->m_Nested && coroutine->m_ContinueWhenFinished == cancelData) ? 1 : 0;
}

int Coroutine::HasEnumerator(void* userData, void* cancelData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    ScriptingObjectPtr enumerator = static_cast<ScriptingObjectPtr>(cancelData);
    if (coroutine->m_Enumerator.Resolve() == enumerator)
        return 1;
    Coroutine* continuation = coroutine->m_ContinueWhenFinished;
    return coroutine->m_Nested && continuation != nullptr && continuation->m_Enumerator.Resolve() == enumerator ? 1 : 0;
}

namespace
{
// "DorodEngine.Coroutine::ReleaseCoroutine()": the managed Coroutine was
// finalised (on the main thread: the runtime runs finalisers only there).
void Coroutine_CUSTOM_ReleaseCoroutine(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    Coroutine** slot = reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(self) + vo::kObjectHeaderSize);
    Coroutine* coroutine = *slot;
    *slot = nullptr;
    Coroutine::ReleaseFromManaged(coroutine);
}
} // namespace

namespace
{
// The receiver of the MonoBehaviour coroutine natives: its engine object,
// which must be a script component.
MonoBehaviour* CoroutineReceiver(ScriptingObjectPtr self, const char* message)
{
    Object* object = GetCachedPtrFromScriptingWrapperOrThrow(self);
    MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(object);
    if (behaviour == nullptr)
        RaiseArgumentException("%s", message);
    return behaviour;
}

// "DorodEngine.MonoBehaviour::StartCoroutine_Auto_Internal(System.Collections.IEnumerator)"
ScriptingObjectPtr MonoBehaviour_CUSTOM_StartCoroutine_Auto_Internal(ScriptingObjectPtr self,
                                                                     ScriptingObjectPtr routine)
{
    if (routine == nullptr)
        RaiseNullReferenceException("(null)");
    MonoBehaviour* behaviour = CoroutineReceiver(self, "Coroutines can only be started from a MonoBehaviour");
    return behaviour->StartCoroutineFromEnumerator(routine);
}

// "DorodEngine.MonoBehaviour::StartCoroutine(System.String,System.Object)"
ScriptingObjectPtr MonoBehaviour_CUSTOM_StartCoroutine(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                                       ScriptingObjectPtr value)
{
    if (methodName == nullptr)
        RaiseNullReferenceException("(null)");
    MonoBehaviour* behaviour = CoroutineReceiver(self, "Coroutines can only be started from a MonoBehaviour");
    // The name's own copy lives until the call returns.
    const core::string name = ScriptingStringToCppString(methodName);
    return behaviour->StartCoroutineByName(name.c_str(), value);
}

// "DorodEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)"
void MonoBehaviour_CUSTOM_StopCoroutineViaEnumerator_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    if (routine == nullptr)
        RaiseNullReferenceException("(null)");
    CoroutineReceiver(self, "Coroutines can only be stopped on a MonoBehaviour")->StopCoroutineByEnumerator(routine);
}

// "DorodEngine.MonoBehaviour::StopCoroutine_Auto(DorodEngine.Coroutine)"
void MonoBehaviour_CUSTOM_StopCoroutine_Auto(ScriptingObjectPtr self, ScriptingObjectPtr routine)
{
    Coroutine* record = Coroutine::FromManaged(routine);
    if (record == nullptr)
        RaiseNullReferenceException("(null)");
    CoroutineReceiver(self, "Coroutines can only be stopped on a MonoBehaviour")->StopCoroutineByRecord(record);
}

// "DorodEngine.MonoBehaviour::StopAllCoroutines()"
void MonoBehaviour_CUSTOM_StopAllCoroutines(ScriptingObjectPtr self)
{
    CoroutineReceiver(self, "Coroutines can only be stopped on a MonoBehaviour")->StopAllCoroutines();
}

const ScriptingInternalCallEntry s_CoroutineEntries[] = {
    {"DorodEngine.Coroutine::ReleaseCoroutine", reinterpret_cast<const void*>(&Coroutine_CUSTOM_ReleaseCoroutine)},
    {"DorodEngine.MonoBehaviour::StartCoroutine_Auto_Internal",
     reinterpret_cast<const void*>(&MonoBehaviour_CUSTOM_StartCoroutine_Auto_Internal)},
    {"DorodEngine.MonoBehaviour::StartCoroutine", reinterpret_cast<const void*>(&MonoBehaviour_CUSTOM_StartCoroutine)},
    {"DorodEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto",
     reinterpret_cast<const void*>(&MonoBehaviour_CUSTOM_StopCoroutineViaEnumerator_Auto)},
    {"DorodEngine.MonoBehaviour::StopCoroutine_Auto",
     reinterpret_cast<const void*>(&MonoBehaviour_CUSTOM_StopCoroutine_Auto)},
    {"DorodEngine.MonoBehaviour::StopAllCoroutines",
     reinterpret_cast<const void*>(&MonoBehaviour_CUSTOM_StopAllCoroutines)},
};
} // namespace

void RegisterInternalCalls_Coroutine()
{
    ScriptingAddInternalCalls(s_CoroutineEntries, sizeof(s_CoroutineEntries) / sizeof(s_CoroutineEntries[0]));
}
