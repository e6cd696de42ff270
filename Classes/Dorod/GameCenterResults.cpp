#include "Classes/Dorod/GameCenterResults.h"

#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <deque>

namespace
{
const char kGameCenterAssembly[] = "DorodEngine.GameCenterModule.dll";
const char kGameCenterNamespace[] = "DorodEngine.SocialPlatforms.GameCenter";
const char kGameCenterClass[] = "GameCenterPlatform";

struct GameCenterResultRecord
{
    const char* methodName = nullptr;
    // The script's callback, kept alive until delivery (empty for none).
    ScriptingGCHandle callback;
    ScriptingArgumentList arguments;
    // One strong handle per managed reference among the arguments (strings,
    // objects, arrays), by position; empty for values.
    ScriptingGCHandle argumentHandles[ScriptingArgumentList::kMaxArguments];
};

void ReleaseGameCenterRecord(GameCenterResultRecord& record)
{
    record.callback.ReleaseAndClear();
    for (ScriptingGCHandle& handle : record.argumentHandles)
        handle.ReleaseAndClear();
}

// The queue and its lock live for the whole program. At exit the scripting
// runtime is gone, so waiting records' handles are left as they are.
struct GameCenterResultQueue
{
    Mutex mutex;
    std::deque<GameCenterResultRecord> records;
};

GameCenterResultQueue& TheGameCenterResultQueue()
{
    static GameCenterResultQueue queue;
    return queue;
}

// The class table is the main thread's; other threads look the class up.
ScriptingClassPtr GameCenterPlatformClass()
{
    if (Thread::CurrentThreadIsMainThread())
        return GetGameCenterScriptingClasses().gameCenterPlatform;
    return ScriptingFindClassInAssembly(kGameCenterAssembly, kGameCenterNamespace, kGameCenterClass);
}

bool IsGameCenterReferenceKind(int kind)
{
    return kind == ScriptingArgumentList::kString || kind == ScriptingArgumentList::kObject ||
           kind == ScriptingArgumentList::kArray;
}
} // namespace

void GameCenterInvokeMethod(const char* methodName, ScriptingArgumentList& arguments)
{
    AttachScriptingThread(ScriptingDomainGet());
    ScriptingClassPtr klass = GameCenterPlatformClass();
    if (klass != nullptr)
    {
        ScriptingMethodCall call(ScriptingClassFindMethod(klass, methodName));
        if (call.GetMethod() != nullptr)
        {
            call.Arguments().CopyFrom(arguments);
            // Logged by the call; never passed on.
            ScriptingExceptionPtr exception = nullptr;
            call.Invoke(&exception);
        }
    }
    DetachScriptingThread();
}

void GameCenterInvokeIntString(const char* methodName, int32_t value, const char* text)
{
    AttachScriptingThread(ScriptingDomainGet());
    ScriptingArgumentList arguments;
    arguments.AddInt(value);
    if (text != nullptr)
        arguments.AddString(text);
    else
        arguments.AddStringObject(nullptr);
    GameCenterInvokeMethod(methodName, arguments);
}

void GameCenterInvokeAddressInt(const char* methodName, void* record, int32_t value)
{
    ScriptingArgumentList arguments;
    arguments.AddStruct(record);
    arguments.AddInt(value);
    GameCenterInvokeMethod(methodName, arguments);
}

void GameCenterInvokeObjectInt(const char* methodName, ScriptingObjectPtr object, int32_t value)
{
    ScriptingArgumentList arguments;
    arguments.AddObject(object);
    arguments.AddInt(value);
    GameCenterInvokeMethod(methodName, arguments);
}

void GameCenterInvokeObjectArray(const char* methodName, ScriptingObjectPtr object, ScriptingArrayPtr array)
{
    ScriptingArgumentList arguments;
    arguments.AddObject(object);
    arguments.AddArray(array);
    GameCenterInvokeMethod(methodName, arguments);
}

void GameCenterInvokeInt(const char* methodName, int32_t value)
{
    ScriptingArgumentList arguments;
    arguments.AddInt(value);
    GameCenterInvokeMethod(methodName, arguments);
}

void GameCenterQueueResult(const char* methodName, ScriptingGCHandle* callback, const ScriptingArgumentList& arguments)
{
    AttachScriptingThread(ScriptingDomainGet());
    GameCenterResultRecord record;
    record.methodName = methodName;
    ScriptingObjectPtr callbackObject = nullptr;
    if (callback != nullptr)
    {
        // The record takes the caller's handle over.
        record.callback = *callback;
        *callback = ScriptingGCHandle();
        callbackObject = record.callback.Resolve();
        record.arguments.AddObject(callbackObject);
    }
    for (int i = 0; i < arguments.GetCount() && record.arguments.GetCount() < ScriptingArgumentList::kMaxArguments; ++i)
    {
        const int kind = arguments.GetKind(i);
        switch (kind)
        {
        case ScriptingArgumentList::kString:
            record.arguments.AddStringObject(static_cast<ScriptingStringPtr>(arguments.GetArgument(i)));
            break;
        case ScriptingArgumentList::kObject:
            record.arguments.AddObject(static_cast<ScriptingObjectPtr>(arguments.GetArgument(i)));
            break;
        case ScriptingArgumentList::kArray:
            record.arguments.AddArray(static_cast<ScriptingArrayPtr>(arguments.GetArgument(i)));
            break;
        case ScriptingArgumentList::kBoolean:
            record.arguments.AddBoolean(*static_cast<const uint8_t*>(arguments.GetValueCell(i)));
            break;
        case ScriptingArgumentList::kInt:
        case ScriptingArgumentList::kEnum:
            record.arguments.AddInt(*static_cast<const int32_t*>(arguments.GetValueCell(i)));
            break;
        case ScriptingArgumentList::kFloat:
            record.arguments.AddFloat(*static_cast<const float*>(arguments.GetValueCell(i)));
            break;
        case ScriptingArgumentList::kInt64:
            record.arguments.AddInt64(*static_cast<const int64_t*>(arguments.GetValueCell(i)));
            break;
        default:
            // Addresses into the caller's storage would dangle by delivery.
            LogString(Format("Game centre result %s: argument %d cannot wait for a later frame", methodName, i).c_str(),
                      __FILE__, __LINE__, kLogModeError);
            return;
        }
    }
    for (int i = 0; i < record.arguments.GetCount(); ++i)
    {
        if (IsGameCenterReferenceKind(record.arguments.GetKind(i)) && record.arguments.GetArgument(i) != nullptr)
            record.argumentHandles[i].AcquireStrong(static_cast<ScriptingObjectPtr>(record.arguments.GetArgument(i)));
    }
    GameCenterResultQueue& queue = TheGameCenterResultQueue();
    ScopedMutexLock lock(queue.mutex);
    queue.records.push_back(record);
}

void GameCenterQueueIntString(const char* methodName, int32_t value, const char* text)
{
    AttachScriptingThread(ScriptingDomainGet());
    ScriptingArgumentList arguments;
    arguments.AddInt(value);
    if (text != nullptr)
        arguments.AddString(text);
    else
        arguments.AddStringObject(nullptr);
    GameCenterQueueResult(methodName, nullptr, arguments);
}

void GameCenterQueueCallback(const char* methodName, ScriptingGCHandle& callback)
{
    GameCenterQueueResult(methodName, &callback, ScriptingArgumentList());
}

void GameCenterQueueInt(const char* methodName, int32_t value)
{
    ScriptingArgumentList arguments;
    arguments.AddInt(value);
    GameCenterQueueResult(methodName, nullptr, arguments);
}

void GameCenterQueueCallbackInt(const char* methodName, ScriptingGCHandle& callback, int32_t value)
{
    ScriptingArgumentList arguments;
    arguments.AddInt(value);
    GameCenterQueueResult(methodName, &callback, arguments);
}

void GameCenterDeliverCallbacks()
{
    GameCenterResultQueue& queue = TheGameCenterResultQueue();
    ScopedMutexLock lock(queue.mutex);
    if (queue.records.empty())
        return;
    // The front stays queued (and its references held) while its method
    // runs; a record the method queues goes behind it.
    const char* methodName = queue.records.front().methodName;
    ScriptingArgumentList arguments(queue.records.front().arguments);
    GameCenterInvokeMethod(methodName, arguments);
    ReleaseGameCenterRecord(queue.records.front());
    queue.records.pop_front();
}

void InstallGameCenterDeliveryStep()
{
    GetPlayerLoopCallbacks().gameCenterCallbacks = &GameCenterDeliverCallbacks;
}

size_t GameCenterPendingResultCount()
{
    GameCenterResultQueue& queue = TheGameCenterResultQueue();
    ScopedMutexLock lock(queue.mutex);
    return queue.records.size();
}

void GameCenterDropPendingResults()
{
    GameCenterResultQueue& queue = TheGameCenterResultQueue();
    ScopedMutexLock lock(queue.mutex);
    for (GameCenterResultRecord& record : queue.records)
        ReleaseGameCenterRecord(record);
    queue.records.clear();
}
