/*
 * Carries calls from the engine and from other scripts into the managed methods of script
 * components. Engine messages reach DeliverMessage by a numbered method slot, the SendMessage
 * family finds methods by name through LazyMethodCache, and Invoke goes through the delayed-call
 * manager. The calling paths first check that the behaviour still has a live managed instance. A
 * result declared as IEnumerator goes from DeliverMessage or InvokeAndStartCoroutine to the
 * installed coroutine starter. Scripts can destroy objects while they run, so the hierarchy walks
 * hold instance IDs and look the objects up again. The cache, the starter and the collision
 * builders are file-wide state without locks.
 */
#include "Runtime/Mono/ScriptMessages.h"
#include "Modules/Physics2D/IPhysics2D.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"

#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/XXHash.h"

#include <cmath>
#include <cstring>
#include <limits>

// ---------------------------------------------------------------------------
// LazyMethodCache

namespace
{
// Seeds the name hash and the key hash alike.
constexpr uint32_t kMethodCacheSeed = 0x8f37154b;
// Has to be a power of two, because probing wraps with bucketCount - 1 as a bit mask; doubling
// keeps it so.
constexpr size_t kMethodCacheMinBuckets = 32;

// One cached answer, keyed by class and name hash; the text of the name is not kept.
struct MethodCacheEntry
{
    ScriptingClassPtr klass;
    uint32_t nameHash;
    // Null is an answer as well: the class has no such method, and the hierarchy need not be
    // searched again.
    ScriptingMethodPtr method;
};

// Empty is {null, 0}, deleted {null, 1}; a live key always has a class.
inline bool IsEmptyKey(const MethodCacheEntry& e)
{
    return e.klass == nullptr && e.nameHash == 0;
}
// True for empty and deleted buckets alike. A probe may stop only at an empty one, since the key
// it seeks can lie beyond a deleted one.
inline bool IsFreeKey(const MethodCacheEntry& e)
{
    return e.klass == nullptr;
}

struct MethodCacheMap
{
    MethodCacheEntry* buckets = nullptr;
    size_t bucketCount = 0;
    // Live entries, and live plus deleted ones (what the growth rule counts).
    size_t liveCount = 0;
    size_t usedCount = 0;
};
// Has no buckets until Create or the first FindMethod makes them.
MethodCacheMap s_MethodCache;
// Remembers that the domain callback is registered, so that a repeated Create does not add it
// twice.
bool s_MethodCacheHooked = false;

// Returns a table that the caller owns. Each bucket is written as empty here, because a probe for
// an absent key ends only at an empty bucket.
MethodCacheEntry* AllocateBuckets(size_t count)
{
    MethodCacheEntry* buckets = static_cast<MethodCacheEntry*>(
        MemoryAllocate(count * sizeof(MethodCacheEntry), alignof(MethodCacheEntry), kMemLazyScriptCache,
                       kAllocateOptionNone, __FILE__, __LINE__));
    for (size_t i = 0; i < count; ++i)
        buckets[i] = MethodCacheEntry{nullptr, 0, nullptr};
    return buckets;
}

// Puts an empty table of the smallest size in place, whether or not there was one before, and then
// frees the old one. A table that had grown shrinks back to 32 buckets.
void ResetMethodCache()
{
    MethodCacheEntry* old = s_MethodCache.buckets;
    s_MethodCache.buckets = AllocateBuckets(kMethodCacheMinBuckets);
    s_MethodCache.bucketCount = kMethodCacheMinBuckets;
    s_MethodCache.liveCount = 0;
    s_MethodCache.usedCount = 0;
    if (old != nullptr)
        MemoryFree(old, kMemLazyScriptCache);
}

// The bucket where key lives, or the first free bucket of its probe
// sequence (a deleted one when the key is absent and one was passed).
size_t ProbeMethodCache(const MethodCacheMap& map, ScriptingClassPtr klass, uint32_t nameHash, bool* found)
{
    // With 32 buckets the mask is 31, and a probe that starts at 30 goes on to 31, 1, 4 and 8 as
    // the step rises from 1 to 4.
    const size_t mask = map.bucketCount - 1;
    size_t index = LazyMethodCache::HashKey(klass, nameHash) & mask;
    size_t firstDeleted = SIZE_MAX;
    for (size_t step = 1;; ++step)
    {
        const MethodCacheEntry& e = map.buckets[index];
        if (e.klass == klass && e.nameHash == nameHash)
        {
            *found = true;
            return index;
        }
        if (IsEmptyKey(e))
        {
            *found = false;
            return firstDeleted != SIZE_MAX ? firstDeleted : index;
        }
        if (IsFreeKey(e) && firstDeleted == SIZE_MAX)
            firstDeleted = index;
        // Triangular steps visit every bucket of a power-of-two table; the
        // table is never more than half full, so an empty bucket is reached.
        index = (index + step) & mask;
    }
}

// Makes room before an insertion, so that at most half of the buckets are in use afterwards. With
// 32 buckets the sixteenth entry still fits (16 <= 16) and the seventeenth makes the table grow.
void GrowMethodCacheForOneMore()
{
    if (s_MethodCache.usedCount + 1 <= s_MethodCache.bucketCount / 2)
        return;
    // The new size follows from the live entries alone. With 16 live, 17 is not below 16 but is
    // below 32, so the loop stops at 64; with few live entries the size may stay the same, and the
    // rebuild just drops deleted buckets.
    size_t size = kMethodCacheMinBuckets;
    while (!(s_MethodCache.liveCount + 1 < size / 2))
        size *= 2;
    MethodCacheMap grown;
    grown.buckets = AllocateBuckets(size);
    grown.bucketCount = size;
    for (size_t i = 0; i < s_MethodCache.bucketCount; ++i)
    {
        const MethodCacheEntry& e = s_MethodCache.buckets[i];
        if (IsFreeKey(e))
            continue;
        bool found = false;
        // Positions depend on the mask, so each live entry is probed anew in the larger table and
        // cannot be copied to its old index.
        size_t at = ProbeMethodCache(grown, e.klass, e.nameHash, &found);
        grown.buckets[at] = e;
        ++grown.liveCount;
    }
    grown.usedCount = grown.liveCount;
    // The old buckets are freed while s_MethodCache still points at them; the assignment below
    // overwrites that pointer.
    MemoryFree(s_MethodCache.buckets, kMemLazyScriptCache);
    s_MethodCache = grown;
}

// A plain function, so that Create and Destroy can register and unregister the same address.
void ClearMethodCacheCallback()
{
    LazyMethodCache::Clear();
}

void CreateMethodCacheAtStartup(void*)
{
    LazyMethodCache::Create();
}
void DestroyMethodCacheAtShutdown(void*)
{
    LazyMethodCache::Destroy();
}
// The constructor of this static object enters the two functions for runtime start-up and
// clean-up.
RegisterRuntimeInitializeAndCleanup s_MethodCacheRegistrar(&CreateMethodCacheAtStartup, &DestroyMethodCacheAtShutdown, 0);
} // namespace

// The name must not be null; its terminator is not part of the hash.
uint32_t LazyMethodCache::HashName(const char* name)
{
    return ComputeXXHash32(name, strlen(name), kMethodCacheSeed);
}

uint32_t LazyMethodCache::HashKey(ScriptingClassPtr klass, uint32_t nameHash)
{
    // The key's 16-byte form: class handle, name hash, four zero bytes.
    unsigned char bytes[16] = {};
    // On a 64-bit platform the handle fills bytes 0 to 7 and the name hash bytes 8 to 11. The rest
    // must be zero, since all 16 bytes are hashed and equal keys have to give equal hashes.
    memcpy(bytes, &klass, sizeof(klass));
    memcpy(bytes + 8, &nameHash, sizeof(nameHash));
    return ComputeXXHash32(bytes, sizeof(bytes), kMethodCacheSeed);
}

// May be called again: an existing table, even one that FindMethod made earlier, is kept, and the
// callback is registered only if it is not yet.
void LazyMethodCache::Create()
{
    if (s_MethodCache.buckets == nullptr)
        ResetMethodCache();
    // A new domain may bring new classes at old addresses: every cached
    // answer goes then.
    if (!s_MethodCacheHooked)
        s_MethodCacheHooked = GetManagedDomainLoadedCallbacks().Register(&ClearMethodCacheCallback);
}

void LazyMethodCache::Destroy()
{
    // The callback goes first, because a domain load after the free would run Clear and allocate a
    // new table.
    if (s_MethodCacheHooked)
    {
        GetManagedDomainLoadedCallbacks().Unregister(&ClearMethodCacheCallback);
        s_MethodCacheHooked = false;
    }
    if (s_MethodCache.buckets != nullptr)
        MemoryFree(s_MethodCache.buckets, kMemLazyScriptCache);
    // Back to the state before Create, with null buckets and zero counts.
    s_MethodCache = MethodCacheMap();
}

// Leaves an empty, usable table behind, unlike Destroy.
void LazyMethodCache::Clear()
{
    ResetMethodCache();
}

// Answers from the cache, or searches the class and its parents once and stores what it finds,
// null included. A null class or name gives null and is not stored.
ScriptingMethodPtr LazyMethodCache::FindMethod(ScriptingClassPtr klass, const char* name)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    // Allows a lookup before Create has run.
    if (s_MethodCache.buckets == nullptr)
        ResetMethodCache();
    const uint32_t nameHash = HashName(name);
    bool found = false;
    size_t at = ProbeMethodCache(s_MethodCache, klass, nameHash, &found);
    if (found)
        return s_MethodCache.buckets[at].method;

    ScriptingMethodPtr method = ScriptingClassFindMethodInHierarchy(klass, name, kScriptingMethodInstanceOnly);
    GrowMethodCacheForOneMore();
    // Growing may have replaced the table, so the index found above no longer holds and the key is
    // probed once more.
    at = ProbeMethodCache(s_MethodCache, klass, nameHash, &found);
    // The key is known to be absent, so a bucket that is not empty here is a deleted one. It is
    // already part of usedCount, and taking it out cancels the increment below.
    if (!IsEmptyKey(s_MethodCache.buckets[at]))
        --s_MethodCache.usedCount; // reusing a deleted bucket
    s_MethodCache.buckets[at] = MethodCacheEntry{klass, nameHash, method};
    ++s_MethodCache.liveCount;
    ++s_MethodCache.usedCount;
    return method;
}

// Counts stored answers, including those that say a method does not exist.
size_t LazyMethodCache::GetEntryCount()
{
    return s_MethodCache.liveCount;
}

size_t LazyMethodCache::GetBucketCount()
{
    return s_MethodCache.bucketCount;
}

// ---------------------------------------------------------------------------
// Calling one method with an optional argument

namespace
{
// While this is null, an enumerator that a script method returns is dropped and no coroutine
// starts.
ScriptCoroutineStarter s_CoroutineStarter = nullptr;

// Logs one error against the behaviour: a first line that names the method and the class, then the
// reason.
void LogFailedCall(const MonoBehaviour& behaviour, ScriptingMethodPtr method, const core::string& reason)
{
    core::string text = Format("Failed to call function %s of class %s\n", ScriptingMethodGetName(method),
                               behaviour.GetScriptClassName().c_str());
    text += reason;
    LogString(text.c_str(), __FILE__, __LINE__, kLogModeError, behaviour.GetInstanceID());
}

// The kinds that AddPrimitiveArgument deals with. Enums are not among them; they are matched by
// class in InvokeWithOptionalArgument.
bool IsPrimitiveKind(int kind)
{
    switch (kind)
    {
    case vo::kTypeBoolean:
    case vo::kTypeChar:
    case vo::kTypeI1:
    case vo::kTypeU1:
    case vo::kTypeI2:
    case vo::kTypeU2:
    case vo::kTypeI4:
    case vo::kTypeU4:
    case vo::kTypeI8:
    case vo::kTypeU8:
    case vo::kTypeR4:
    case vo::kTypeR8:
        return true;
    default:
        return false;
    }
}

// A double or float as the int32 a cast toward zero gives; values outside
// the int32 range saturate and NaN gives 0, where a plain cast would be
// undefined.
int32_t TruncateToInt32(double value)
{
    // NaN has to be caught first: it fails both range comparisons and would reach the cast.
    if (std::isnan(value))
        return 0;
    // Both limits are exact as doubles. 3e9 gives 2147483647, while 2.9 gives 2 and -2.9 gives -2.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The converted values live here for the duration of the call.
union ConvertedArgument
{
    double d;
    float f;
    int32_t i;
};

// Adds X for a primitive parameter of kind target: as it is when X has that
// kind, else through the float, double and int32 conversions. False when no
// conversion exists.
bool AddPrimitiveArgument(ScriptingArgumentList& arguments, int target, ScriptingObjectPtr x,
                          ConvertedArgument& cell)
{
    // The kind is read from the boxed object itself, not from what the caller believes it passed.
    const int source = ScriptingObjectGetClass(x)->byvalType.kind;
    void* data = ScriptingObjectUnbox(x);
    if (source == target)
    {
        arguments.AddStruct(data);
        return true;
    }
    // A boxed int 3 reaches a double parameter as 3.0. The value goes into the caller's cell,
    // because the box holds it in another form.
    if (target == vo::kTypeR8 && (source == vo::kTypeR4 || source == vo::kTypeI4))
    {
        cell.d = source == vo::kTypeR4 ? static_cast<double>(*static_cast<float*>(data))
                                       : static_cast<double>(*static_cast<int32_t*>(data));
        arguments.AddStruct(&cell.d);
        return true;
    }
    // A double may lose precision here, as in any narrowing to float.
    if (target == vo::kTypeR4 && (source == vo::kTypeR8 || source == vo::kTypeI4))
    {
        cell.f = source == vo::kTypeR8 ? static_cast<float>(*static_cast<double*>(data))
                                       : static_cast<float>(*static_cast<int32_t*>(data));
        arguments.AddStruct(&cell.f);
        return true;
    }
    if (target == vo::kTypeI4 && (source == vo::kTypeR8 || source == vo::kTypeR4))
    {
        cell.i = TruncateToInt32(source == vo::kTypeR8 ? *static_cast<double*>(data)
                                                       : static_cast<double>(*static_cast<float*>(data)));
        arguments.AddStruct(&cell.i);
        return true;
    }
    // Other pairs, such as a boxed int for a 64-bit parameter, add nothing, and the caller sees
    // that from the argument count.
    return false;
}
} // namespace

ScriptingObjectPtr GetLiveScriptInstance(const MonoBehaviour& behaviour)
{
    // A handle that resolves is not enough: the managed object must also point back at this
    // behaviour. One that was detached, or that belongs to another object, counts as no instance.
    ScriptingObjectPtr instance = behaviour.GetScriptingHandle().Resolve();
    if (instance == nullptr || GetCachedPtrFromScriptingWrapper(instance) != &behaviour)
        return nullptr;
    return instance;
}

void SetScriptCoroutineStarter(ScriptCoroutineStarter starter)
{
    s_CoroutineStarter = starter;
}

// Prefers the class the behaviour itself records and falls back to that of its live instance; null
// when it has neither.
ScriptingClassPtr GetScriptClassOf(const MonoBehaviour& behaviour)
{
    if (ScriptingClassPtr klass = behaviour.GetClass())
        return klass;
    ScriptingObjectPtr instance = GetLiveScriptInstance(behaviour);
    return instance != nullptr ? ScriptingObjectGetClass(instance) : nullptr;
}

// Checks the parameter count, converts the argument natively where it can and otherwise leaves the
// conversion to managed code. Null comes back for a refused call as well as for a method that
// returned nothing, so the result alone does not tell whether the method ran.
ScriptingObjectPtr MonoBehaviour::InvokeWithOptionalArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument,
                                                             ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingObjectPtr instance = GetLiveScriptInstance(*this);
    if (instance == nullptr || method == nullptr)
        return nullptr;

    ScriptingMethodCall call(instance, method);
    // The exception is handed to the caller, and InvokeAndStartCoroutine logs it there; logging
    // here as well would report it twice.
    call.SetLogExceptions(false);
    call.SetLogContext(GetInstanceID());
    const int parameterCount = ScriptingMethodGetParameterCount(method);
    // An argument that the method has no parameter for is ignored.
    if (parameterCount == 0)
        return call.Invoke(exception);
    // No argument and a null argument look the same here, so a method with parameters is refused
    // even if it could take null.
    if (argument == nullptr)
    {
        LogFailedCall(*this, method,
                      Format("Calling function %s with no parameters but the function requires %d.",
                             ScriptingMethodGetName(method), parameterCount));
        return nullptr;
    }
    if (parameterCount > 1)
    {
        LogFailedCall(*this, method,
                      Format("Calling function %s with 1 parameter but the function requires %d.",
                             ScriptingMethodGetName(method), parameterCount));
        return nullptr;
    }

    ScriptingArgumentList& arguments = call.Arguments();
    // Declared out here so that a converted value still exists when Invoke runs, after
    // AddPrimitiveArgument has returned.
    ConvertedArgument cell;
    const ScriptingTypePtr parameter = ScriptingMethodGetParameterType(method, 0);
    ScriptingClassPtr argumentClass = ScriptingObjectGetClass(argument);
    // -1 stands for a by-reference parameter. It matches none of the branches below, so such a
    // call goes on to the managed fallback.
    const int kind = parameter->byRef ? -1 : ScriptingTypeGetKind(parameter);
    if (IsPrimitiveKind(kind))
        AddPrimitiveArgument(arguments, kind, argument, cell);
    else if (kind == vo::kTypeString)
    {
        if (argumentClass == vo::corlib::String())
            arguments.AddObject(argument);
    }
    else if (kind == vo::kTypeObject)
        arguments.AddObject(argument);
    else if (kind == vo::kTypeValueType || kind == vo::kTypeEnum)
    {
        // The classes must be identical, because the boxed bytes are passed on as the parameter's
        // own layout.
        if (argumentClass == parameter->klass)
            arguments.AddStruct(ScriptingObjectUnbox(argument));
    }
    else if (kind == vo::kTypeClass)
    {
        // An object of a derived class fits a parameter of its base class.
        if (ScriptingClassIsSubclassOf(argumentClass, parameter->klass))
            arguments.AddObject(argument);
    }

    // The count tells whether a branch above accepted the argument. It is 0 for a mismatch and for
    // kinds without a branch, such as arrays.
    if (arguments.GetCount() == 1)
        return call.Invoke(exception);

    // The managed side finds the method by name and converts the argument by
    // reflection; its failure comes back as the call's exception.
    ScriptingMethodPtr invokeMember = GetCoreScriptingClasses().setupCoroutineInvokeMember;
    if (invokeMember == nullptr)
    {
        LogFailedCall(*this, method,
                      Format("Calling function %s with a parameter of type %s that the function does not take.",
                             ScriptingMethodGetName(method), ScriptingClassGetName(argumentClass)));
        return nullptr;
    }
    ScriptingMethodCall fallback(invokeMember);
    fallback.SetLogExceptions(false);
    fallback.SetLogContext(GetInstanceID());
    // The order matters: the target object, the method name, then the argument to convert.
    fallback.Arguments().AddObject(instance);
    fallback.Arguments().AddString(ScriptingMethodGetName(method));
    fallback.Arguments().AddObject(argument);
    return fallback.Invoke(exception);
}

// Returns the started coroutine, or null when the call failed, gave no result or is not a
// coroutine.
Coroutine* MonoBehaviour::InvokeAndStartCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr argument)
{
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeWithOptionalArgument(method, argument, &exception);
    if (exception != nullptr)
    {
        LogScriptingException(exception, GetInstanceID(), nullptr, true);
        return nullptr;
    }
    if (result == nullptr)
        return nullptr;
    ScriptingTypePtr returnType = ScriptingMethodGetReturnType(method);
    ScriptingClassPtr enumerator = GetCorlibScriptingClasses().iEnumerator;
    // The declared return type decides, not the object returned: a method declared to return
    // object starts nothing even if it hands back an enumerator.
    if (enumerator == nullptr || returnType == nullptr || returnType->klass != enumerator ||
        s_CoroutineStarter == nullptr)
        return nullptr;
    return s_CoroutineStarter(*this, result, method);
}

// Looks only for a method without parameters. True means that one was found and called, even if it
// then threw.
bool MonoBehaviour::CallMethodIfAvailable(const char* name)
{
    ScriptingObjectPtr instance = GetLiveScriptInstance(*this);
    if (instance == nullptr || name == nullptr)
        return false;
    ScriptingMethodPtr method =
        ScriptingClassFindMethodInHierarchy(GetScriptClassOf(*this), name, kScriptingMethodNoParameters);
    if (method == nullptr)
        return false;
    // As every message: an exception is logged against this behaviour and
    // play goes on.
    InvokeMessageMethodOn(instance, method);
    return true;
}

// Searches the class hierarchy on each call and does not use LazyMethodCache; methods with
// parameters are found too.
ScriptingMethodPtr MonoBehaviour::FindInstanceMethod(const char* name) const
{
    ScriptingObjectPtr instance = GetLiveScriptInstance(*this);
    if (instance == nullptr || name == nullptr)
        return nullptr;
    return ScriptingClassFindMethodInHierarchy(GetScriptClassOf(*this), name, kScriptingMethodInstanceOnly);
}

// ---------------------------------------------------------------------------
// Engine messages

namespace
{
// The parameter record of "OnControllerColliderHit", whose value reaches
// scripts already built; looked up once (the message list is fixed after
// start-up).
const TypeRecord* ControllerColliderHitParameterType()
{
    static const TypeRecord* s_Type = nullptr;
    // A flag of its own, because null is a possible result: without it, a missing message would be
    // searched for on each call.
    static bool s_LookedUp = false;
    if (!s_LookedUp)
    {
        for (const MessageIdentifier* message : MessageIdentifier::GetRegisteredMessages())
            if (message != nullptr && strcmp(message->messageName, "OnControllerColliderHit") == 0)
                s_Type = message->parameterType;
        s_LookedUp = true;
    }
    // Null when the message is not registered. DeliverMessage compares it with a type that is not
    // null, so null then matches nothing.
    return s_Type;
}

ScriptCollisionArgumentBuilder s_CollisionArgumentBuilder = nullptr;
ScriptCollisionArgumentBuilder s_Collision2DArgumentBuilder = nullptr;

// The kinds of parameter for which DeliverMessage may pass null when it has no value.
bool IsReferenceKind(int kind)
{
    return kind == vo::kTypeClass || kind == vo::kTypeObject || kind == vo::kTypeString ||
           kind == vo::kTypeSZArray || kind == vo::kTypeArray || kind == vo::kTypeGenericInst;
}
} // namespace

void SetScriptCollisionArgumentBuilder(ScriptCollisionArgumentBuilder builder)
{
    s_CollisionArgumentBuilder = builder;
}

void SetScriptCollision2DArgumentBuilder(ScriptCollisionArgumentBuilder builder)
{
    s_Collision2DArgumentBuilder = builder;
}

void RegisterScriptMessageCallbacks()
{
    GetMessageHandler().RegisterAllMessagesCallback(TypeOf<MonoBehaviour>(), &MonoBehaviour::DeliverMessage,
                                                    &MonoBehaviour::CanHandleMessage);
}

bool MonoBehaviour::CanHandleMessage(Object* receiver, int messageID, MessageData*)
{
    if (receiver == nullptr || !receiver->Is<MonoBehaviour>())
        return false;
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(receiver);
    // Engine messages follow the fixed script slots in the method table, so message 3 is at
    // kScriptMessageSlotCount + 3. DeliverMessage uses the same sum.
    return GetLiveScriptInstance(*behaviour) != nullptr &&
           behaviour->GetMethod(kScriptMessageSlotCount + messageID) != nullptr;
}

// Sums up in 32 bits which mask-using messages this behaviour has methods for; 0 without a live
// instance.
uint32_t MonoBehaviour::GetMessageMask() const
{
    if (GetLiveScriptInstance(*this) == nullptr)
        return 0;
    // Both options have to be set; a message with only one of them adds no bit.
    const int wanted = MessageIdentifier::kSendToScripts | MessageIdentifier::kUseMessageMask;
    uint32_t mask = 0;
    for (const MessageIdentifier* message : MessageIdentifier::GetRegisteredMessages())
    {
        if (message == nullptr || message->messageID < 0 || (message->options & wanted) != wanted)
            continue;
        // IDs that differ by 32 share a bit: 5 and 37 both set bit 5. A set bit therefore means
        // that one of them may be handled, a clear bit that none of these messages is.
        if (GetMethod(kScriptMessageSlotCount + message->messageID) != nullptr)
            mask |= 1u << (message->messageID % 32);
    }
    return mask;
}

// Turns the message's data into the method's single argument according to the data's type, calls
// the method and starts a coroutine if it returns one. Without an instance, a method or a known
// message it does nothing.
void MonoBehaviour::DeliverMessage(Object* receiver, int messageID, MessageData* data)
{
    if (receiver == nullptr || !receiver->Is<MonoBehaviour>())
        return;
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(receiver);
    ScriptingObjectPtr instance = GetLiveScriptInstance(*behaviour);
    ScriptingMethodPtr method = behaviour->GetMethod(kScriptMessageSlotCount + messageID);
    if (instance == nullptr || method == nullptr)
        return;
    const MessageIdentifier* message = GetMessageHandler().GetMessageByID(messageID);
    if (message == nullptr)
        return;
    // A disabled behaviour still receives messages that lack this option.
    if (!behaviour->GetEnabled() && message->HasOption(MessageIdentifier::kDontSendToDisabled))
        return;

    ScriptingMethodCall call(instance, method);
    call.SetLogContext(behaviour->GetInstanceID());
    ScriptingArgumentList& arguments = call.Arguments();
    const int parameterCount = ScriptingMethodGetParameterCount(method);
    const TypeRecord* type = data != nullptr ? data->type : nullptr;
    // A method without parameters is called as it is, and the data is left unread.
    if (parameterCount > 0 && type != nullptr)
    {
        // Integers travel in a 64-bit field and the low 32 bits are the value, so 0xFFFFFFFF
        // arrives as -1.
        if (type == &NonObjectTypes::s_Int)
            arguments.AddInt(static_cast<int32_t>(data->GetData<uint64_t>()));
        else if (type == &NonObjectTypes::s_Float)
            arguments.AddFloat(data->GetData<float>());
        else if (type == &NonObjectTypes::s_Bool)
            arguments.AddBoolean(static_cast<uint32_t>(data->GetData<uint64_t>()) != 0 ? 1 : 0);
        else if (type == &NonObjectTypes::s_Collision || type == &NonObjectTypes::s_Collision2D)
        {
            // The physics module that sent it builds the managed contact;
            // without one the script gets null.
            ScriptingObjectPtr collision = nullptr;
            if (type == &NonObjectTypes::s_Collision2D)
            {
                // The 2D physics module has precedence; the installed builder is used only when
                // there is no module.
                if (IPhysics2D* physics = GetPhysicsManager2D())
                    collision = static_cast<ScriptingObjectPtr>(physics->CreateCollision2D(*data));
                else if (s_Collision2DArgumentBuilder != nullptr)
                    collision = s_Collision2DArgumentBuilder(*data);
            }
            else if (s_CollisionArgumentBuilder != nullptr)
                collision = s_CollisionArgumentBuilder(*data);
            arguments.AddObject(collision);
        }
        else if (type == ControllerColliderHitParameterType())
        {
            ScriptingObjectPtr hit = data->GetScriptingObjectData();
            const ScriptingTypePtr parameter = ScriptingMethodGetParameterType(method, 0);
            // The hit object was made by managed code, so its class is checked against the
            // parameter here. On a mismatch the error is logged and the method is not called.
            if (hit != nullptr && parameter->klass != nullptr &&
                !ScriptingClassHasParent(ScriptingObjectGetClass(hit), parameter->klass))
            {
                core::string text = Format("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                           ScriptingMethodGetName(method), ScriptingClassGetName(parameter->klass),
                                           ScriptingClassGetName(ScriptingObjectGetClass(hit)));
                LogString(text.c_str(), __FILE__, __LINE__, kLogModeError, behaviour->GetInstanceID());
                return;
            }
            arguments.AddObject(hit);
        }
        else if (type->IsDerivedFrom(TypeOf<Object>()))
            arguments.AddObject(GetOrCreateScriptingWrapper(data->GetData<Object*>()));
    }
    // A value that has no managed form for the method's parameter: a
    // reference parameter gets null, a value parameter is never called with
    // nothing in its place.
    if (arguments.GetCount() < parameterCount)
    {
        // With no data, a method that takes one object gets null and one that takes an int is not
        // called. A method with two or more parameters is not called either, since a message fills
        // one at most.
        if (parameterCount != 1 || !IsReferenceKind(ScriptingTypeGetKind(ScriptingMethodGetParameterType(method, 0))))
            return;
        arguments.AddObject(nullptr);
    }

    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = call.Invoke(&exception);
    if (exception != nullptr || result == nullptr)
        return;
    ScriptingTypePtr returnType = ScriptingMethodGetReturnType(method);
    ScriptingClassPtr enumerator = GetCorlibScriptingClasses().iEnumerator;
    // The method itself may have cut the behaviour off from its instance, so the pair is compared
    // again before a coroutine is tied to it.
    if (enumerator != nullptr && returnType != nullptr && returnType->klass == enumerator &&
        s_CoroutineStarter != nullptr && GetLiveScriptInstance(*behaviour) == instance)
        s_CoroutineStarter(*behaviour, result, method);
}

// ---------------------------------------------------------------------------
// Invoke and InvokeRepeating

namespace
{
// Lets a delayed call run in the fixed pass as well as in the frame pass.
constexpr int kInvokeMode = DelayedCallFixedPass | DelayedCallFramePass;

// Runs when a delay has passed; userData is the copied method name. Its address also marks an
// entry as an Invoke, which is how CancelInvoke and IsInvoking recognise their own.
int ForwardInvokeDelayed(Object* object, void* userData)
{
    if (object == nullptr || !object->Is<MonoBehaviour>())
        return 1;
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    if (GetLiveScriptInstance(*behaviour) != nullptr)
        behaviour->CallMethodIfAvailable(static_cast<const char*>(userData));
    return 1;
}

void FreeInvokeName(void* userData)
{
    // The label must be the one InvokeDelayed allocated the name with.
    MemoryFree(userData, kMemScriptManager);
}

int InvokeNameMatches(void* userData, void* name)
{
    return strcmp(static_cast<const char*>(userData), static_cast<const char*>(name)) == 0 ? 1 : 0;
}
} // namespace

void MonoBehaviour::InvokeDelayed(const char* name, float delay, float repeatRate)
{
    // Written as a negation so that NaN is refused as well: it fails both comparisons. 0 passes,
    // while negative rates and 0.00001 itself raise the exception.
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
    {
        RaiseDorodException("Invoke repeat rate has to be larger than 0.00001F)");
        return;
    }
    if (name == nullptr)
        return;
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
    {
        LogString("Invoke needs the delayed-call manager, which is not loaded.", __FILE__, __LINE__, kLogModeError,
                  GetInstanceID());
        return;
    }
    // The call runs later, when the caller's string may be gone, so the manager gets a copy with
    // its terminator, and FreeInvokeName to free it.
    const size_t length = strlen(name);
    char* copy = static_cast<char*>(
        MemoryAllocate(length + 1, 1, kMemScriptManager, kAllocateOptionNone, __FILE__, __LINE__));
    memcpy(copy, name, length + 1);
    manager->CallDelayed(&ForwardInvokeDelayed, GetInstanceID(), copy, &FreeInvokeName, kInvokeMode, delay,
                         repeatRate);
}

void MonoBehaviour::CancelInvoke(const char* name)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr || name == nullptr)
        return;
    // Object, function and name must all match. The const_cast only suits the callback's
    // signature; InvokeNameMatches just reads the name.
    manager->CancelCallDelayed(GetInstanceID(), &ForwardInvokeDelayed, &InvokeNameMatches, const_cast<char*>(name));
}

void MonoBehaviour::CancelAllInvokes()
{
    DelayedCallManager* manager = GetDelayedCallManager();
    // With no comparison function the name plays no part, and all of this object's Invoke entries
    // go.
    if (manager != nullptr)
        manager->CancelCallDelayed(GetInstanceID(), &ForwardInvokeDelayed, nullptr, nullptr);
}

// A null name asks whether any Invoke of this behaviour is pending.
bool MonoBehaviour::IsInvoking(const char* name) const
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return false;
    for (const DelayedCallEntry& entry : manager->GetEntries())
    {
        // The function is compared before the name, because only in entries of
        // ForwardInvokeDelayed is userData known to be a string.
        if (entry.object == GetInstanceID() && entry.call == &ForwardInvokeDelayed &&
            (name == nullptr || strcmp(static_cast<const char*>(entry.userData), name) == 0))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// SendMessage and BroadcastMessage

bool SendScriptingMessageToGameObject(GameObject& gameObject, const char* name, ScriptingObjectPtr value, int)
{
    if (name == nullptr || !gameObject.IsActive())
        return false;
    // This only warns; the message is still sent.
    if ((GetExecutionRestrictions() & kDisallowSendMessage) != 0)
        LogString("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.", __FILE__, __LINE__,
                  kLogModeWarning, gameObject.GetInstanceID());

    // Taken before any script runs, because afterwards the reference may no longer lead to a live
    // object.
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    const RuntimeTypeIndex monoBehaviourIndex = TypeOf<MonoBehaviour>()->runtimeTypeIndex;
    bool received = false;
    // Scripts may add or remove components while they run: the list is read
    // again at each step.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Dorod::Component* component = gameObject.GetComponentAtIndex(i);
        // Compares the exact runtime type, so a component of a type derived from MonoBehaviour
        // would be passed over.
        if (component == nullptr || component->GetRuntimeTypeIndex() != monoBehaviourIndex)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
        ScriptingObjectPtr instance = GetLiveScriptInstance(*behaviour);
        if (instance == nullptr)
            continue;
        ScriptingMethodPtr method = LazyMethodCache::FindMethod(GetScriptClassOf(*behaviour), name);
        if (method == nullptr)
            continue;
        behaviour->InvokeAndStartCoroutine(method, value);
        // Set once a method was found, even if the call was refused or threw.
        received = true;
        // The script may have destroyed its game object, and the loop condition would then read a
        // dead one.
        if (FindObjectInRegistry(gameObjectID) == nullptr)
            return true;
    }
    return received;
}

bool SendScriptingMessage(GameObject& gameObject, const core::string& name, ScriptingObjectPtr value, int options)
{
    return SendScriptingMessageToGameObject(gameObject, name.c_str(), value, options);
}

namespace
{
// Null when the object is gone or the ID belongs to something other than a game object.
GameObject* FindGameObjectByID(InstanceID id)
{
    Object* object = FindObjectInRegistry(id);
    return object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
}
} // namespace

// Walks the hierarchy depth first, parents before children, with a stack of instance IDs in place
// of recursion. IDs are kept because a script may destroy an object that is still waiting for its
// turn.
bool BroadcastScriptingMessage(GameObject& gameObject, const char* name, ScriptingObjectPtr value, int options)
{
    bool received = false;
    dynamic_array<InstanceID> pending(kMemTempAlloc);
    pending.push_back(gameObject.GetInstanceID());
    while (!pending.empty())
    {
        const InstanceID id = pending.back();
        pending.pop_back();
        GameObject* current = FindGameObjectByID(id);
        if (current == nullptr)
            continue;
        // The |= form calls the function each time, where a short-circuiting || would stop sending
        // after the first receiver.
        received |= SendScriptingMessageToGameObject(*current, name, value, options);
        // Looked up again, since the scripts just called may have destroyed this object.
        current = FindGameObjectByID(id);
        // The object may have gone in its own calls; its children are taken
        // now, before any of them runs, last child pushed first.
        Transform* transform = current != nullptr ? current->QueryTransform() : nullptr;
        if (transform == nullptr)
            continue;
        // For a root with children A and B, where A has a child C, B is pushed before A, and the
        // order of calls is root, A, C, B.
        for (int i = transform->GetChildrenCount() - 1; i >= 0; --i)
        {
            Transform* child = transform->GetChild(i);
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                pending.push_back(child->GetGameObjectPtr()->GetInstanceID());
        }
    }
    return received;
}

// Sends to the object itself and then to each parent up to the root. An inactive object receives
// nothing but does not end the walk.
bool SendScriptingMessageUpwards(GameObject& gameObject, const char* name, ScriptingObjectPtr value, int options)
{
    bool received = false;
    InstanceID currentID = gameObject.GetInstanceID();
    while (GameObject* current = FindGameObjectByID(currentID))
    {
        received |= SendScriptingMessageToGameObject(*current, name, value, options);
        current = FindGameObjectByID(currentID);
        Transform* transform = current != nullptr ? current->QueryTransform() : nullptr;
        // The parent is read after the call, so if a script moved the object, the walk goes on
        // along the new parent.
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        if (parent == nullptr || parent->GetGameObjectPtr() == nullptr)
            break;
        currentID = parent->GetGameObjectPtr()->GetInstanceID();
    }
    return received;
}
