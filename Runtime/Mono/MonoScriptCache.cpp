#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <map>
#include <new>
#include <string>

namespace
{
const char kSourceName[] = "Runtime/Mono/MonoScriptCache";
// The compile-error bit of the build's messages.
const int32_t kLogModeScriptCompileError = 0x800;

bool CheckOnRenderImage(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* owner);
bool CheckOnSerializeNetworkView(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* owner);
bool CheckOnNetworkInstantiate(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* owner);
bool CheckOnAudioFilterRead(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* owner);

const char* s_SlotNames[kScriptMessageNameTableSize] = {
    "Update", "LateUpdate", "FixedUpdate", "Awake", "__internalAwake", "Start", "Main", "OnRenderObject",
    "OnEnable", "OnDisable", "OnDisableINTERNAL", "Start", "Main", "OnRenderImage", "OnDrawGizmos", "OnGUI",
    "OnValidate", "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead",
    "OnDidApplyAnimationProperties"};
ScriptMessageParameterCheck s_SlotChecks[kScriptMessageNameTableSize] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, &CheckOnRenderImage, nullptr, nullptr, nullptr, &CheckOnSerializeNetworkView,
    &CheckOnNetworkInstantiate, nullptr, &CheckOnAudioFilterRead, nullptr};

FieldTransferCommandCacheDeleter s_CommandListsDeleter = nullptr;

int32_t OwnerID(Object* owner)
{
    return owner != nullptr ? owner->GetInstanceID() : 0;
}

void LogBuildMessage(const core::string& message, Object* owner, bool warning = false)
{
    const int32_t mode = warning ? kLogModeWarning : (kLogModeError | kLogModeScriptCompileError);
    LogStringToConsole(message.c_str(), 0, kSourceName, 0, mode, OwnerID(owner), GetMonoManagerInstanceIDForMessages(),
                       nullptr);
}

const char* ClassName(ScriptingClassPtr klass)
{
    return klass != nullptr ? ScriptingClassGetName(klass) : "";
}

ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int index)
{
    ScriptingTypePtr type = ScriptingMethodGetParameterType(method, index);
    return type != nullptr ? ScriptingClassFromType(type) : nullptr;
}

// The shared check of the slots with parameters: exactly the expected count,
// each parameter System.Object or a base of (or equal to) its expected
// class.
bool CheckParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* owner,
                     const ScriptingClassPtr* expected, int count)
{
    const char* methodName = ScriptingMethodGetName(method);
    if (ScriptingMethodGetParameterCount(method) != count)
    {
        core::string text = Format("Script error (%s): %s.\n", ClassName(klass), methodName);
        text += Format("%sThe function must have exactly %i parameters.\n%s", "", count,
                       "The function will be ignored.");
        LogBuildMessage(text, owner);
        return false;
    }
    ScriptingClassPtr systemObject = GetCorlibScriptingClasses().object;
    for (int i = 0; i < count; ++i)
    {
        ScriptingClassPtr declared = ParameterClass(method, i);
        const bool accepted = declared != nullptr &&
                              ((systemObject != nullptr && declared == systemObject) ||
                               (expected[i] != nullptr && ScriptingClassIsSubclassOf(expected[i], declared)));
        if (accepted)
            continue;
        core::string text = Format("Script error(%s): %s.\n", ClassName(klass), methodName);
        text += "The function parameters have to be of type: ";
        for (int j = 0; j < count; ++j)
        {
            if (j > 0)
                text += " and ";
            text += ClassName(expected[j]);
        }
        text += ".\nThe function will be ignored.";
        LogBuildMessage(text, owner);
        return false;
    }
    return true;
}

bool CheckOnRenderImage(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* owner)
{
    const ScriptingClassPtr expected[] = {GetCoreScriptingClasses().renderTexture,
                                          GetCoreScriptingClasses().renderTexture};
    return CheckParameters(method, klass, owner, expected, 2);
}

bool CheckOnSerializeNetworkView(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* owner)
{
    const ScriptingClassPtr expected[] = {GetCoreScriptingClasses().bitStream,
                                          GetCoreScriptingClasses().networkMessageInfo};
    return CheckParameters(method, klass, owner, expected, ScriptingMethodGetParameterCount(method) == 1 ? 1 : 2);
}

bool CheckOnNetworkInstantiate(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* owner)
{
    const ScriptingClassPtr expected[] = {GetCoreScriptingClasses().networkMessageInfo};
    return CheckParameters(method, klass, owner, expected, 1);
}

bool CheckOnAudioFilterRead(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* owner)
{
    const CorlibScriptingClasses& corlib = GetCorlibScriptingClasses();
    const ScriptingClassPtr expected[] = {corlib.floatSingleArray, corlib.int32};
    return CheckParameters(method, klass, owner, expected, 2);
}

bool ReturnsEnumerator(ScriptingMethodPtr method)
{
    ScriptingClassPtr enumerator = GetCorlibScriptingClasses().iEnumerator;
    ScriptingTypePtr returnType = ScriptingMethodGetReturnType(method);
    return enumerator != nullptr && returnType != nullptr && ScriptingClassFromType(returnType) == enumerator;
}

// Whether a message method's single parameter fits what the message sends.
bool AcceptsMessageParameter(const MessageIdentifier& message, ScriptingClassPtr parameter)
{
    if (parameter == nullptr)
        return false;
    if (message.scriptParamName != nullptr &&
        std::strcmp(ScriptingClassGetName(parameter), message.scriptParamName) == 0 &&
        std::strcmp(ScriptingClassGetNamespace(parameter), "DorodEngine") == 0)
        return true;
    if (parameter == GetCorlibScriptingClasses().object)
        return true;
    const TypeRecord* sent = message.parameterType;
    if (sent == nullptr)
        return false;
    MonoManager* manager = GetMonoManager();
    if (manager != nullptr && manager->FindNativeTypeForClass(parameter) == sent)
        return true;
    if (const TypeRecord* native = FindNativeTypeForScriptingClass(parameter))
        if (sent->IsDerivedFrom(native))
            return true;
    return std::strcmp(message.messageName, "OnControllerColliderHit") == 0;
}

struct ScriptCacheMap
{
    Mutex mutex;
    std::map<uint64_t, MonoScriptCache*> caches;
};

ScriptCacheMap& CacheMap()
{
    // Kept for the process; never destroyed at exit.
    static ScriptCacheMap* s_Map = new ScriptCacheMap();
    return *s_Map;
}
} // namespace


core::string GetScriptKindMessage(int kind, const char* className)
{
    const char* name = className != nullptr && className[0] != '\0' ? className : "Unknown";
    switch (kind)
    {
    case kScriptKindMissing:
        return "The referenced script on this Behaviour is missing!";
    case kScriptKindGeneric:
        return Format("The class named '%s' is generic. Generic MonoBehaviours are not supported!", name);
    case kScriptKindInterface:
        return Format("The class named '%s' is an interface. The script can't be an interface!", name);
    case kScriptKindAbstract:
        return Format("The class named '%s' is abstract. The script class can't be abstract!", name);
    case kScriptKindDoesNotExist:
        return Format("The class named '%s' does not exist!", name);
    case kScriptKindNotDerived:
        return Format("The class named '%s' is not derived from MonoBehaviour or ScriptableObject!", name);
    case kScriptKindNotInitialized:
        return Format("The class named '%s' is not yet initialized!", name);
    default:
        return core::string();
    }
}

void RegisterScriptMessageSlot(int index, ScriptMessageParameterCheck check, const char* name)
{
    if (index < kScriptSlotOnStateEnter || index > kScriptSlotOnStateMachineExit)
    {
        LogString(Format("Script message slot %d cannot be registered: only slots %d to %d are open", index,
                         static_cast<int>(kScriptSlotOnStateEnter), static_cast<int>(kScriptSlotOnStateMachineExit))
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return;
    }
    s_SlotNames[index] = name;
    s_SlotChecks[index] = check;
}

const char* GetScriptMessageSlotName(int index)
{
    return index >= 0 && index < kScriptMessageNameTableSize ? s_SlotNames[index] : nullptr;
}

uint64_t MonoScriptCache::KeyOf(ScriptingClassPtr klass)
{
    return ~static_cast<uint64_t>(reinterpret_cast<uintptr_t>(klass));
}

MonoScriptCache::~MonoScriptCache()
{
    FieldTransferCommandCache* lists = commandLists.exchange(nullptr, std::memory_order_acq_rel);
    if (lists == nullptr)
        return;
    if (s_CommandListsDeleter != nullptr)
        s_CommandListsDeleter(lists);
    else
        DestroyFieldTransferCommandCache(lists);
}

MonoScriptCache* MonoScriptCache::GetOrCreate(ScriptingClassPtr klass, Object* owner, int32_t executionOrder)
{
    if (MonoScriptCache* found = FindScriptCache(KeyOf(klass)))
    {
        if (executionOrder != 0)
            found->executionOrder = executionOrder;
        return found;
    }
    // Under operator new (label NewDelete), as tests make theirs.
    MonoScriptCache* cache = new (std::nothrow) MonoScriptCache();
    if (cache == nullptr)
        return nullptr;
    cache->klass = klass;
    cache->key = KeyOf(klass);
    cache->executionOrder = executionOrder;
    cache->Build(owner);
    GetScriptCacheCreatedCallbacks().Invoke(cache);
    return cache;
}

void MonoScriptCache::Build(Object* owner)
{
    if (klass == nullptr)
    {
        scriptType = kScriptKindMissing;
        return;
    }
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (ScriptingClassIsAbstract(klass) || ScriptingClassIsInterface(klass))
        scriptType = kScriptKindAbstract;
    else if (ScriptingClassIsGenericDefinition(klass) || ScriptingClassIsGenericInstance(klass))
        scriptType = kScriptKindGeneric;
    else if (core.monoBehaviour != nullptr && ScriptingClassIsSubclassOf(klass, core.monoBehaviour))
        scriptType = kScriptKindMonoBehaviour;
    else if (core.scriptableObject != nullptr && ScriptingClassIsSubclassOf(klass, core.scriptableObject))
        scriptType = kScriptKindScriptableObject;
    else
        scriptType = kScriptKindNotDerived;
    if (!IsValidScriptKind(scriptType))
        return;

    MessageIdentifier::RegisteredMessages& messages = MessageIdentifier::GetRegisteredMessages();
    const int messageCount = GetMessageHandler().GetMessageCount();
    methods.resize_initialized(kScriptMessageSlotCount + static_cast<size_t>(messageCount), nullptr);

    // Every method of the class and its bases up to DorodEngine.Object,
    // derived classes first, each class in declaration order. Walked
    // backwards, so a derived method hides a base one and, within a class,
    // the first declared method of a name wins.
    dynamic_array<ScriptingMethodPtr> candidates(kMemTempAlloc);
    for (ScriptingClassPtr c = klass; c != nullptr; c = ScriptingClassGetParent(c))
    {
        ScriptingClassGetMethods(c, candidates);
        if (c == core.object)
            break;
    }
    std::map<std::string, ScriptingMethodPtr> byName;
    for (size_t i = candidates.size(); i-- > 0;)
    {
        if (ScriptingMethodIsInstance(candidates[i]))
            byName[ScriptingMethodGetName(candidates[i])] = candidates[i];
    }
    auto find = [&byName](const char* name) -> ScriptingMethodPtr {
        auto it = byName.find(name);
        return it != byName.end() ? it->second : nullptr;
    };

    const char* className = ScriptingClassGetName(klass);
    for (int slot = 0; slot < kScriptMessageSlotCount; ++slot)
    {
        const char* name = s_SlotNames[slot];
        if (name == nullptr)
            continue;
        ScriptingMethodPtr method = find(name);
        if (method == nullptr)
            continue;
        if (s_SlotChecks[slot] != nullptr)
        {
            if (!s_SlotChecks[slot](method, klass, owner))
                continue;
        }
        else if (ScriptingMethodGetParameterCount(method) != 0)
        {
            LogBuildMessage(Format("Script error (%s): %s() can not take parameters.", className, name), owner);
            continue;
        }
        else if (ReturnsEnumerator(method))
        {
            if (slot == kScriptSlotStart || slot == kScriptSlotMain)
                continue;
            if (slot != kScriptSlotCoroutineStart && slot != kScriptSlotCoroutineMain)
            {
                LogBuildMessage(Format("Script error (%s): %s() can not be a coroutine.", className, name), owner);
                continue;
            }
        }
        methods[slot] = method;
    }

    for (int id = 0; id < messageCount && static_cast<size_t>(id) < messages.size(); ++id)
    {
        const MessageIdentifier* message = messages[id];
        if (message == nullptr || !message->HasOption(MessageIdentifier::kSendToScripts))
            continue;
        ScriptingMethodPtr method = find(message->messageName);
        if (method == nullptr)
            continue;
        const char* name = message->messageName;
        if (std::strcmp(name, "OnLevelWasLoaded") == 0)
            LogBuildMessage(
                Format("%s was found on %s\n%s", name, className,
                       "This message has been deprecated and will be removed in a later version of Dorod.\nAdd a "
                       "delegate to SceneManager.sceneLoaded instead to get notifications after scene loading has "
                       "completed"),
                owner, true);
        const int parameters = ScriptingMethodGetParameterCount(method);
        if (parameters >= 2)
        {
            LogBuildMessage(core::string("Script error: ") + name + "\nThe message must have 0 or 1 parameters.\n" +
                                "The message will be ignored.",
                            owner);
            continue;
        }
        if (parameters == 1)
        {
            if (message->parameterType == nullptr && message->scriptParamName == nullptr)
            {
                LogBuildMessage(core::string("Script error: ") + name +
                                    "\nThe message may not have any parameters.\nThe message will be ignored.",
                                owner);
                continue;
            }
            if (!AcceptsMessageParameter(*message, ParameterClass(method, 0)))
            {
                const char* expected = message->parameterType != nullptr ? message->parameterType->className
                                                                         : message->scriptParamName;
                LogBuildMessage(core::string("Script error: ") + name +
                                    "\nThis message parameter has to be of type: " + expected +
                                    "\nThe message will be ignored.",
                                owner);
                continue;
            }
        }
        methods[kScriptMessageSlotCount + id] = method;
    }

    if (executionOrder == 0)
    {
        ManagedAttributeQueries queries;
        executionOrder = queries.GetDefaultExecutionOrderFor(klass);
    }
}

void MonoScriptCache::Release()
{
    const int32_t left = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
    {
        delete this;
        return;
    }
    ReleaseScriptCache(key);
}

MonoScriptCache* FindScriptCache(uint64_t key)
{
    ScriptCacheMap& map = CacheMap();
    ScopedMutexLock lock(map.mutex);
    auto it = map.caches.find(key);
    return it != map.caches.end() ? it->second : nullptr;
}

void AddScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    bool entered = false;
    {
        ScriptCacheMap& map = CacheMap();
        ScopedMutexLock lock(map.mutex);
        auto it = map.caches.emplace(cache->GetKey(), cache).first;
        entered = it->second == cache;
    }
    // A cache built at the same time as the one entered (two loading
    // threads) gives up the reference it kept for the map.
    if (!entered)
        cache->Release();
}

MonoScriptCache* AcquireScriptCache(ScriptingClassPtr klass, Object* owner, int32_t executionOrder)
{
    MonoScriptCache* cache = MonoScriptCache::GetOrCreate(klass, owner, executionOrder);
    if (cache == nullptr)
        return nullptr;
    cache->AddRef();
    AddScriptCache(cache);
    return cache;
}

void ReleaseScriptCache(uint64_t key)
{
    MonoScriptCache* erased = nullptr;
    {
        ScriptCacheMap& map = CacheMap();
        ScopedMutexLock lock(map.mutex);
        auto it = map.caches.find(key);
        if (it == map.caches.end() || it->second->GetRefCount() != 1)
            return;
        erased = it->second;
        map.caches.erase(it);
    }
    erased->Release();
}

void ReleaseAllScriptCaches()
{
    std::map<uint64_t, MonoScriptCache*> caches;
    {
        ScriptCacheMap& map = CacheMap();
        ScopedMutexLock lock(map.mutex);
        caches.swap(map.caches);
    }
    for (auto& entry : caches)
        entry.second->Release();
}

CallbackArray<MonoScriptCache*>& GetScriptCacheCreatedCallbacks()
{
    static CallbackArray<MonoScriptCache*>* s_Callbacks = new CallbackArray<MonoScriptCache*>();
    return *s_Callbacks;
}

int32_t GetMonoManagerInstanceIDForMessages()
{
    MonoManager* manager = GetMonoManager();
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

void SetFieldTransferCommandCacheDeleter(FieldTransferCommandCacheDeleter deleter)
{
    s_CommandListsDeleter = deleter;
}
